#pragma once

#include <QIcon>

// The program's own picture (packaging/icons/keymarsh.svg): the window, the
// About box, the tray and the desktop show the same one. Loaded on first use,
// so start-up does not pay for the SVG renderer.
QIcon ProgramIcon();
