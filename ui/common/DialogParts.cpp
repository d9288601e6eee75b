/*
 * Small builders for windows placed by pixel or by column, plus a way to set or clear an exclusive
 * button group from code.
 */
#include "common/DialogParts.h"

#include "common/WindowLook.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->move(x, y);
    // Measured once: a caller that changes the text later must adjust the size again.
    label->adjustSize();
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* button = Named(new QPushButton(text, parent), name);
    button->setGeometry(geometry);
    return button;
}

void AddFieldRow(QVBoxLayout* column, QLabel* caption, QWidget* box)
{
    caption->setBuddy(box);
    column->addWidget(caption);
    column->addWidget(box);
    column->addSpacing(6);
}

void CheckOnly(QButtonGroup* group, int item)
{
    if (item >= 0) {
        // The id must belong to the group, since button() returns null for an unknown one.
        group->button(item)->setChecked(true);
        return;
    }
    // An exclusive group cannot be emptied while exclusive.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    // Restored so that checking one button unchecks the others again.
    group->setExclusive(true);
}
