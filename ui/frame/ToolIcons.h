#pragma once

#include <QIcon>

class QPainter;

// The tool bar's and image buttons' pictures. Drawn in code at build time into
// one strip of 16-pixel squares in enum order, which the program reads by the
// PNG reader at start: drawn at run time, their strokes and curves made Qt's
// stroker call atan2 and sincos, whose code and tables cost a start 0.3 MB.
enum class ToolIcon {
    New,
    Open,
    Save,
    Backup,
    Print,
    Editor,
    Mask,
    ChangePassword,
    Sort,
    Options,
    Help,
    Tray,
    ViewAll,
    Copy,
    Visit,
    Zoom
};

constexpr int kToolIconCount = static_cast<int>(ToolIcon::Zoom) + 1;
constexpr int kToolIconSize = 16;

// The picture, from the strip.
QIcon MakeToolIcon(ToolIcon kind);

// Draws the picture into the square (0, 0, 16, 16) of an antialiased painter.
void DrawToolIcon(QPainter& p, ToolIcon kind);
