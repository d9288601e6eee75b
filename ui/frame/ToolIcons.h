#pragma once

#include <QIcon>

// The tool bar's and image buttons' pictures: 16-pixel PNG files of the
// program's resources (frame/pictures/tools/).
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
