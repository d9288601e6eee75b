/*
 * Collects the old password and a new one typed twice, and passes them as bytes to the callback
 * given at construction. The dialog judges nothing but empty boxes: whether the old password is
 * right and the new ones match is left to that callback. Its answer decides whether the dialog is
 * accepted or stays open with the boxes as they were.
 */
#include "documents/TChangeForm.h"

#include "common/DialogParts.h"
#include "common/PasswordValidator.h"
#include "common/WindowLook.h"
#include "core/CodePage.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TChangeForm::TChangeForm(OkStep okStep, std::function<void()> help, QWidget* parent)
    : QDialog(parent), okStep_(std::move(okStep)), help_(std::move(help))
{
    setObjectName(QStringLiteral("TChangeForm"));
    setWindowTitle(tr("Change Password"));
    setFont(DesignFont());
    // CustomizeWindowHint drops the default window decorations, leaving the title and close button
    // named here.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(264, 175);

    Label1 = NewLabel(this, "Label1", tr("Old password"), 8, 8);
    Edit1 = NewPasswordBox(this, "Edit1");
    Edit1->setGeometry(8, 24, 248, 21);

    GroupBox1 = Named(new QGroupBox(tr("Enter New Document Password"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 52, 248, 81);
    Label2 = NewLabel(GroupBox1, "Label2", tr("Password"), 8, 24);
    Edit2 = NewPasswordBox(GroupBox1, "Edit2");
    Edit2->setGeometry(64, 20, 176, 21);
    Label3 = NewLabel(GroupBox1, "Label3", tr("Verify"), 8, 52);
    Edit3 = NewPasswordBox(GroupBox1, "Edit3");
    Edit3->setGeometry(64, 48, 176, 21);
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label3->setBuddy(Edit3);

    auto button = [this](const char* name, const QString& text, int x) {
        auto* b = NewButton(this, name, text, QRect(x, 142, 75, 25));
        // Without this, a focused Cancel or Help could take over as the default button, and Enter
        // would no longer mean OK.
        b->setAutoDefault(false);
        return b;
    };
    BitBtn1 = button("BitBtn1", tr("OK"), 8);
    BitBtn1->setDefault(true);
    BitBtn2 = button("BitBtn2", tr("Cancel"), 94);
    BitBtn3 = button("BitBtn3", tr("Help"), 181);

    connect(BitBtn1, &QPushButton::clicked, this, &TChangeForm::FormClose);
    // Escape and the close box reject the dialog as Cancel does.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TChangeForm::Help);
    // The new password boxes sit inside the group box, so the order is spelled out: old, new,
    // verify, OK.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, BitBtn1);
    Edit1->setFocus();
}

void TChangeForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as after minimizing, and must not move
    // the focus.
    if (!event->spontaneous())
        FormShow();
}

void TChangeForm::FormShow() { Edit1->setFocus(); }

void TChangeForm::FormClose()
{
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty() || Edit3->text().isEmpty())
        return;
    // The boxes' validator lets only storable characters in.
    const auto bytes = [](const QLineEdit* box) { return FromScreenText(box->text()).value_or(QByteArray()); };
    if (okStep_(bytes(Edit1), bytes(Edit2), bytes(Edit3)))
        accept();
}

void TChangeForm::Help()
{
    // Calling an empty std::function would throw, so a dialog made without a help callback ignores
    // the button.
    if (help_)
        help_();
}
