#pragma once

#include <QRect>
#include <QString>

class QButtonGroup;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The pieces the windows are built from, each with its design name.

// A label at (x, y), as wide as its text.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y);

// A push button at its design place; which one is the default stays the
// caller's.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& text, const QRect& geometry);

// A caption over its box in a column of fields, with the gap to the next;
// the caption names the box (its mnemonic and a screen reader reach it).
void AddFieldRow(QVBoxLayout* column, QLabel* caption, QWidget* box);

// Checks the button of id item in an exclusive group; a negative item
// leaves none checked.
void CheckOnly(QButtonGroup* group, int item);
