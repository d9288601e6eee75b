#pragma once

#include <QIcon>

class QWidget;

// The program's own picture (packaging/icons/keymarsh.svg, kept as PNG files
// in common/pictures/program/): the window, the About box, the tray and the
// desktop show the same one. Read at its first use.
QIcon ProgramIcon();

// The picture at the About box's 89 pixels, for a screen of that ratio.
QPixmap AboutPicture(qreal devicePixelRatio);

// Makes ProgramIcon() the icon of every window of the program (the main
// window, its dialogs, the task bar) once `window` has been drawn for the
// first time: reading and drawing it then no longer delays the first picture.
void SetProgramIconAfterFirstPaint(QWidget& window);
