#pragma once

#include <QFont>
#include <QString>

class QImage;
class QStyle;
class QWidget;

// The windows' design font, 8 point "MS Sans Serif", with the narrow face
// Linux desktops carry standing in for it so design sizes hold their texts.
QFont DesignFont();

// Places a top-level window in the middle of its screen.
void CentreOnScreen(QWidget* window);

// Gives a control its design name, so tests and the window find it by that name.
template <typename W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The platform style with the tool bar's and menu bar's extension arrows and
// the group box frame of the program's own: the style reads its own from
// image files by a reader that guesses their format, and the first such read
// makes Qt scan every image plug-in, at start-up.
QStyle* MakeKeeperStyle();

// A PNG file of the program's resources, read by the built-in PNG reader by
// name: asked to guess the format, Qt would first load every image plug-in to
// ask each (the SVG one brings the SVG renderer with it).
QImage ReadPngResource(const QString& path);
