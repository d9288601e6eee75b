#pragma once

#include <QFont>

class QWidget;

// The windows' design font, 8 point "MS Sans Serif", with the narrow face
// Linux desktops carry standing in for it so design sizes hold their texts.
QFont DesignFont();

// Places a top-level window in the middle of its screen.
void CentreOnScreen(QWidget* window);
