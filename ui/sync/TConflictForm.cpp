#include "sync/TConflictForm.h"

#include "CodePage.h"

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// A file name that gives way in its middle to the column it heads, whole in
// its tool tip and to a screen reader: a long conflict copy's name must not
// push the dialog past the screen.
class FileNameLabel : public QLabel {
public:
    FileNameLabel(const QString& name, QWidget* parent) : QLabel(name, parent), name_(name)
    {
        setToolTip(name);
        setAccessibleName(name);
        setMinimumWidth(0);
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override
    {
        // As wide as a box at most: the boxes, not the name, size the column.
        const QSize whole = QLabel::sizeHint();
        return {std::min(whole.width(), kBoxWidth), whole.height()};
    }
    static constexpr int kBoxWidth = 220;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().windowText().color());
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(name_, Qt::ElideMiddle, area.width()));
    }

private:
    QString name_;
};

} // namespace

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
    auto* otherHead = new FileNameLabel(otherName, this);
    otherHead->setObjectName(QStringLiteral("OtherName"));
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
    // The field names of the document's format, in the user's language.
    const char* captions[] = {QT_TRANSLATE_NOOP("TConflictForm", "Account"),
                              QT_TRANSLATE_NOOP("TConflictForm", "User Name"),
                              QT_TRANSLATE_NOOP("TConflictForm", "Password"), QT_TRANSLATE_NOOP("TConflictForm", "URL"),
                              QT_TRANSLATE_NOOP("TConflictForm", "Description")};
    for (int row = 0; row < 5; ++row) {
        const bool differs = mine.*members[row] != other.*members[row];
        const QString name = QCoreApplication::translate("TConflictForm", captions[row]);
        auto* caption = new QLabel(name, this);
        // What the bold caption shows, said to a screen reader by both boxes.
        const QString difference =
            differs ? QCoreApplication::translate("TConflictForm", "differs between the versions") : QString();
        if (differs)
            caption->setFont(bold);
        grid->addWidget(caption, row + 1, 0);
        for (int side = 0; side < 2; ++side) {
            auto* box = new QLineEdit(ToScreenText((side == 0 ? mine : other).*members[row]), this);
            box->setObjectName(QLatin1String(side == 0 ? "This" : "Other") + QLatin1String(names[row]));
            box->setReadOnly(true);
            // Two boxes per caption: a screen reader says which side each is.
            box->setAccessibleName(QCoreApplication::translate("TConflictForm", "%1, %2")
                                       .arg(name, side == 0 ? thisHead->text() : otherName));
            box->setAccessibleDescription(difference);
            box->setCursorPosition(0);
            box->setMinimumWidth(FileNameLabel::kBoxWidth);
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

void TConflictForm::showEvent(QShowEvent* event)
{
    // Never wider or taller than the free part of its screen.
    if (const QScreen* screen = this->screen()) {
        const QSize room = screen->availableGeometry().size();
        setMaximumSize(room);
        if (width() > room.width() || height() > room.height())
            resize(size().boundedTo(room));
    }
    QDialog::showEvent(event);
}

void TConflictForm::Choose(DocumentMerge::Keep keep)
{
    choice_ = keep;
    accept();
}
