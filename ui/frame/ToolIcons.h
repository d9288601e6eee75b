#pragma once

#include <QIcon>

// The tool bar's and image buttons' pictures, drawn in code: no image files
// to find or decode at start-up.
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

QIcon MakeToolIcon(ToolIcon kind);
