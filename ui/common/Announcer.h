#pragma once

#include <QString>

class QWidget;

// Says text to a screen reader, as a notification of the window of near: for
// results that show nowhere a screen reader looks (the status bar, a field
// that has not the focus). Never a secret: the text goes to every client of
// the accessibility bus.
void Announce(QWidget* near, const QString& text);

// What the window of near last announced (empty for none); for tests.
QString LastAnnouncement(QWidget* near);
