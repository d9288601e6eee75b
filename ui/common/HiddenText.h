#pragma once

class QObject;

// What a masked line edit holds never leaves for the accessibility bus. Qt's
// password mode keeps the text from a screen reader that asks for it, but its
// text-change events still carry every character typed or set: here each one
// goes out as a bullet instead ("●", the character GTK's entries send), and
// a box that shows nothing at all sends no text change. Installed once, at
// start, before any window exists; events of every other object pass
// unchanged.
void KeepHiddenTextOffTheBus();

// Whether object is a line edit that shows its text masked or not at all.
bool HidesItsText(const QObject* object);
