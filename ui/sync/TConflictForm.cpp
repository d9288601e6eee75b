#include "sync/TConflictForm.h"

#include "core/CodePage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TConflictForm::TConflictForm(const AccountEntry& mine, const AccountEntry& other, const QString& otherName,
                             int position, int count, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TConflictForm"));
    setWindowTitle(QCoreApplication::translate("TConflictForm", "Merge Conflict (%1 of %2)").arg(position).arg(count));

    auto* top = new QVBoxLayout(this);
    // Names that differ in letter case only are two accounts to the editors
    // but one to the lookups: said so, as the user may not see it at once.
    const QString question =
        mine.AccountName == other.AccountName
            ? QCoreApplication::translate(
                  "TConflictForm", "The account \"%1\" is in both versions, with other fields. Which one do you keep?")
                  .arg(ToScreenText(mine.AccountName))
            : QCoreApplication::translate("TConflictForm",
                                          "The account \"%1\" is \"%2\" in the other version: the names differ "
                                          "only in letter case. Which one do you keep?")
                  .arg(ToScreenText(mine.AccountName), ToScreenText(other.AccountName));
    auto* intro = new QLabel(question, this);
    intro->setObjectName(QStringLiteral("Intro"));
    intro->setWordWrap(true);
    top->addWidget(intro);

    auto* grid = new QGridLayout;
    auto* thisHead = new QLabel(QCoreApplication::translate("TConflictForm", "This document"), this);
    auto* otherHead = new QLabel(otherName, this);
    QFont bold = font();
    bold.setBold(true);
    thisHead->setFont(bold);
    otherHead->setFont(bold);
    grid->addWidget(thisHead, 0, 1);
    grid->addWidget(otherHead, 0, 2);

    const AccountField fields[] = {AccountField::AccountName, AccountField::UserName, AccountField::Password,
                                   AccountField::Url, AccountField::Description};
    const QByteArray AccountEntry::*members[] = {&AccountEntry::AccountName, &AccountEntry::UserName,
                                                 &AccountEntry::Password, &AccountEntry::Url,
                                                 &AccountEntry::Description};
    const char* names[] = {"Account", "UserName", "Password", "Url", "Description"};
    for (int row = 0; row < 5; ++row) {
        const bool differs = mine.*members[row] != other.*members[row];
        auto* caption = new QLabel(FieldCaption(fields[row]), this);
        if (differs)
            caption->setFont(bold);
        grid->addWidget(caption, row + 1, 0);
        for (int side = 0; side < 2; ++side) {
            auto* box = new QLineEdit(ToScreenText((side == 0 ? mine : other).*members[row]), this);
            box->setObjectName(QLatin1String(side == 0 ? "This" : "Other") + QLatin1String(names[row]));
            box->setReadOnly(true);
            // Two boxes per caption: a screen reader says which side each is.
            box->setAccessibleName(QCoreApplication::translate("TConflictForm", "%1, %2")
                                       .arg(FieldCaption(fields[row]), side == 0 ? thisHead->text() : otherName));
            box->setCursorPosition(0);
            box->setMinimumWidth(220);
            if (fields[row] == AccountField::Password) {
                box->setEchoMode(QLineEdit::Password);
                passwords_ << box;
            }
            grid->addWidget(box, row + 1, side + 1);
        }
    }
    top->addLayout(grid);

    show_ = new QCheckBox(QCoreApplication::translate("TConflictForm", "&Show passwords"), this);
    show_->setObjectName(QStringLiteral("ShowPasswords"));
    connect(show_, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* box : passwords_)
            box->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    });
    top->addWidget(show_);

    auto* buttons = new QDialogButtonBox(this);
    const struct {
        const char* text;
        const char* name;
        DocumentMerge::Keep keep;
    } choices[] = {{QT_TRANSLATE_NOOP("TConflictForm", "Keep &this"), "KeepThis", DocumentMerge::Keep::This},
                   {QT_TRANSLATE_NOOP("TConflictForm", "Keep the &other"), "KeepOther", DocumentMerge::Keep::Other},
                   {QT_TRANSLATE_NOOP("TConflictForm", "Keep &both"), "KeepBoth", DocumentMerge::Keep::Both}};
    for (const auto& c : choices) {
        QPushButton* b =
            buttons->addButton(QCoreApplication::translate("TConflictForm", c.text), QDialogButtonBox::ActionRole);
        b->setObjectName(QLatin1String(c.name));
        b->setAutoDefault(false);
        const DocumentMerge::Keep keep = c.keep;
        connect(b, &QPushButton::clicked, this, [this, keep] { Choose(keep); });
    }
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(buttons);
}

void TConflictForm::Choose(DocumentMerge::Keep keep)
{
    choice_ = keep;
    accept();
}
