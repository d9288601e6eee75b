#pragma once

#include <QIcon>

class QWidget;

// The program's own picture (packaging/icons/keymarsh.svg): the window, the
// About box, the tray and the desktop show the same one. Loaded on first use,
// so start-up does not pay for the SVG renderer.
QIcon ProgramIcon();

// Makes ProgramIcon() the icon of every window of the program (the main
// window, its dialogs, the task bar) once `window` has been drawn for the
// first time: loading and drawing the SVG then no longer delays the first
// picture.
void SetProgramIconAfterFirstPaint(QWidget& window);
