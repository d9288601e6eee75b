/*
 * Shows one account as the two sides of a merge hold it, in columns of read-only boxes, and
 * records which side the user keeps. Both constructors only decide the question, the columns, the
 * differing fields and the button texts; Build then turns these into widgets. Columns, object
 * names and button texts are matched by position, This before Other, so their order carries
 * meaning. A keep button stores its answer through Choose and accepts the dialog, while Cancel
 * rejects it and leaves the choice empty.
 */
#include "sync/TConflictForm.h"

#include "core/CodePage.h"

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
    // The name goes to QLabel as well, although paintEvent draws it from name_: the base class
    // measures its own text for the size hints below.
    FileNameLabel(const QString& name, QWidget* parent) : QLabel(name, parent), name_(name)
    {
        setToolTip(name);
        setAccessibleName(name);
        setMinimumWidth(0);
    }
    // A minimum width of zero lets the layout make the label narrower than its text; the height is
    // still that of the text.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override
    {
        // As wide as a box at most: the boxes, not the name, size the column.
        const QSize whole = QLabel::sizeHint();
        // A name 500 wide asks for 220 and is elided, one 90 wide asks for 90.
        return {std::min(whole.width(), kBoxWidth), whole.height()};
    }
    // Build also gives this to the boxes as their minimum width, so heading and boxes agree on the
    // column.
    static constexpr int kBoxWidth = 220;

protected:
    // Replaces QLabel's painting, so the name is elided anew for whatever width the label has at
    // each paint. The font set on the label still counts, but its alignment and word wrap do not.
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

// entry may be null for a side that deleted the account; it is passed on as it is and Build
// handles it. The third member, set only where the heading is a file name, makes Build choose the
// label that elides.
TConflictForm::Side TConflictForm::SideOf(const AccountEntry* entry, VersionNames::Name name, const QString& fileName)
{
    switch (name) {
    case VersionNames::ThisDocument: return {entry, QCoreApplication::translate("TConflictForm", "This document")};
    case VersionNames::OtherFile: return {entry, fileName, true};
    case VersionNames::YourLastSave:
        return {entry, QCoreApplication::translate("TConflictForm", "Your last save on this machine")};
    case VersionNames::OtherMachine:
        return {entry, QCoreApplication::translate("TConflictForm", "The version from the other machine")};
    }
    return {entry, fileName, true};
}

// OtherFile leaves the switch and shares the general text at the end. The letters after & differ
// between these texts and from those of "Keep both", "Delete it" and "Show passwords", so in the
// source texts no two of these controls share a shortcut.
QString TConflictForm::KeepText(VersionNames::Name name)
{
    switch (name) {
    case VersionNames::ThisDocument: return QCoreApplication::translate("TConflictForm", "Keep &this");
    case VersionNames::OtherFile: break;
    case VersionNames::YourLastSave: return QCoreApplication::translate("TConflictForm", "Keep your &last save");
    case VersionNames::OtherMachine: return QCoreApplication::translate("TConflictForm", "Keep the other &machine's");
    }
    return QCoreApplication::translate("TConflictForm", "Keep the &other");
}

QString TConflictForm::InText(VersionNames::Name name)
{
    // Each after "in" in the sentences below.
    switch (name) {
    // The last argument is a note for translators: it keeps this phrase apart from headings with
    // similar words and lets a language inflect it after "in".
    case VersionNames::ThisDocument: return QCoreApplication::translate("TConflictForm", "this document", "in …");
    case VersionNames::OtherFile: break;
    case VersionNames::YourLastSave:
        return QCoreApplication::translate("TConflictForm", "your last save on this machine", "in …");
    case VersionNames::OtherMachine:
        return QCoreApplication::translate("TConflictForm", "the version from the other machine", "in …");
    }
    return QCoreApplication::translate("TConflictForm", "the other version", "in …");
}

// The merge without a common base: nothing tells which side changed a field, so the fields are
// compared here, there is no "Was" column and all three buttons are offered.
TConflictForm::TConflictForm(const AccountEntry& mine, const AccountEntry& other, const VersionNames& names,
                             int position, int count, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TConflictForm"));
    setWindowTitle(QCoreApplication::translate("TConflictForm", "Merge Conflict (%1 of %2)").arg(position).arg(count));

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
    const AccountField all[] = {AccountField::AccountName, AccountField::UserName, AccountField::Password,
                                AccountField::Url, AccountField::Description};
    // The stored values are compared, not their ToScreenText form. When only Url and Description
    // differ, the list holds those two and Build sets their captions in bold.
    QList<AccountField> differs;
    for (const AccountField field : all)
        if (FieldOf(mine, field) != FieldOf(other, field))
            differs << field;
    Build(question, {SideOf(&mine, names.mine, names.fileName), SideOf(&other, names.theirs, names.fileName)}, differs,
          {KeepText(names.mine), KeepText(names.theirs), QCoreApplication::translate("TConflictForm", "Keep &both")});
}

// The merge over a common base. The kind of conflict decides the wording, the buttons and whether
// the base gets a column.
TConflictForm::TConflictForm(const DocumentMerge::Conflict3& conflict, const VersionNames& names, int position,
                             int count, QWidget* parent)
    : QDialog(parent)
{
    using DocumentMerge::ConflictKind;
    setObjectName(QStringLiteral("TConflictForm"));
    setWindowTitle(QCoreApplication::translate("TConflictForm", "Merge Conflict (%1 of %2)").arg(position).arg(count));
    // These pointers reach into conflict itself and are null where a side has no entry. They are
    // needed only until Build has copied the texts into the boxes.
    const AccountEntry* mine = conflict.mine ? &*conflict.mine : nullptr;
    const AccountEntry* theirs = conflict.theirs ? &*conflict.theirs : nullptr;
    const QString keepThis = KeepText(names.mine);
    const QString keepOther = KeepText(names.theirs);
    const QString keepBoth = QCoreApplication::translate("TConflictForm", "Keep &both");
    const QString remove = QCoreApplication::translate("TConflictForm", "&Delete it");
    QString question;
    QStringList choices;
    QList<AccountField> differs = conflict.fields;
    switch (conflict.kind) {
    case ConflictKind::Fields:
        question = QCoreApplication::translate("TConflictForm",
                                               "Both versions changed the account \"%1\", each its own way, in the "
                                               "fields in bold; the other changes are merged. Which one do you keep?")
                       .arg(ToScreenText(conflict.base.AccountName));
        choices = {keepThis, keepOther, keepBoth};
        break;
    case ConflictKind::DeletedHere:
        // All three texts go in with one call of arg, so an account name that itself contains %2
        // is not filled in by a later replacement.
        question = QCoreApplication::translate("TConflictForm", "The account \"%1\" was deleted in %2 and changed in "
                                                                "%3. Do you delete it or keep the changed one?")
                       .arg(ToScreenText(conflict.base.AccountName), InText(names.mine), InText(names.theirs));
        // The place in the list is the answer given: the first button returns Keep::This. This
        // side deleted the account, so keeping this side means deleting it. The empty third text
        // leaves out "Keep both".
        choices = {remove, keepOther, QString()};
        break;
    case ConflictKind::DeletedThere:
        question = QCoreApplication::translate("TConflictForm", "The account \"%1\" was changed in %2 and deleted in "
                                                                "%3. Do you keep the changed one or delete it?")
                       .arg(ToScreenText(conflict.base.AccountName), InText(names.mine), InText(names.theirs));
        // The mirror of the case above: the other side deleted the account, so "Delete it" takes
        // the second place and returns Keep::Other.
        choices = {keepThis, remove, QString()};
        break;
    case ConflictKind::AddedBoth:
        // The name is taken from a side here, not from the base. At least one side must be set, as
        // theirs is dereferenced when mine is null.
        question = QCoreApplication::translate(
                       "TConflictForm", "The account \"%1\" was added in both versions, with other fields. Which "
                                        "one do you keep?")
                       .arg(ToScreenText(mine ? mine->AccountName : theirs->AccountName));
        choices = {keepThis, keepOther, keepBoth};
        break;
    }
    QList<Side> sides{SideOf(mine, names.mine, names.fileName), SideOf(theirs, names.theirs, names.fileName)};
    // The base comes third, after This and Other, to match the order of names in Build. An account
    // added on both sides has no earlier state to show.
    if (conflict.kind != ConflictKind::AddedBoth)
        sides << Side{&conflict.base, QCoreApplication::translate("TConflictForm", "Was")};
    // When the conflict names no fields, they are worked out here. A missing side is compared as a
    // default-built entry, so the fields in which the remaining account differs from such an entry
    // are marked.
    if (differs.isEmpty()) {
        const AccountField all[] = {AccountField::AccountName, AccountField::UserName, AccountField::Password,
                                    AccountField::Url, AccountField::Description};
        const AccountEntry none;
        for (const AccountField field : all)
            if (FieldOf(mine ? *mine : none, field) != FieldOf(theirs ? *theirs : none, field))
                differs << field;
    }
    Build(question, sides, differs, choices);
}

// Runs once, as the last step of either constructor, since it installs the dialog's layout and
// fills passwords_. sides may hold three entries at most, the number of names in sideNames.
void TConflictForm::Build(const QString& question, const QList<Side>& sides, const QList<AccountField>& differs,
                          const QStringList& choiceTexts)
{
    auto* top = new QVBoxLayout(this);
    auto* intro = new QLabel(question, this);
    intro->setObjectName(QStringLiteral("Intro"));
    intro->setWordWrap(true);
    top->addWidget(intro);

    auto* grid = new QGridLayout;
    QFont bold = font();
    bold.setBold(true);
    const char* sideNames[] = {"This", "Other", "Base"};
    for (qsizetype side = 0; side < sides.size(); ++side) {
        // A column headed by a file name gives way; the names of the
        // versions wrap.
        QLabel* head =
            sides[side].fileName ? new FileNameLabel(sides[side].head, this) : new QLabel(sides[side].head, this);
        // FileNameLabel draws a single line by itself and would ignore both settings. Aligned to
        // the bottom, a short heading stays next to its boxes when its neighbour wraps to more
        // lines.
        if (!sides[side].fileName) {
            head->setWordWrap(true);
            head->setAlignment(Qt::AlignLeading | Qt::AlignBottom);
        }
        // The second heading is named "OtherName"; the others become "ThisHead" and "BaseHead".
        head->setObjectName(side == 1 ? QStringLiteral("OtherName")
                                      : QLatin1String(sideNames[side]) + QLatin1String("Head"));
        head->setFont(bold);
        grid->addWidget(head, 0, int(side) + 1);
    }

    // fields, names and captions are read with the same row index, so they must keep one order and
    // one length, which the loop's 5 repeats.
    const AccountField fields[] = {AccountField::AccountName, AccountField::UserName, AccountField::Password,
                                   AccountField::Url, AccountField::Description};
    const char* names[] = {"Account", "UserName", "Password", "Url", "Description"};
    // The field names of the document's format, in the user's language.
    const char* captions[] = {QT_TRANSLATE_NOOP("TConflictForm", "Account"),
                              QT_TRANSLATE_NOOP("TConflictForm", "User Name"),
                              QT_TRANSLATE_NOOP("TConflictForm", "Password"), QT_TRANSLATE_NOOP("TConflictForm", "URL"),
                              QT_TRANSLATE_NOOP("TConflictForm", "Description")};
    for (int row = 0; row < 5; ++row) {
        const bool differing = differs.contains(fields[row]);
        // QT_TRANSLATE_NOOP only marked the captions for translation; the lookup takes place here.
        const QString name = QCoreApplication::translate("TConflictForm", captions[row]);
        auto* caption = new QLabel(name, this);
        // What the bold caption shows, said to a screen reader by the boxes.
        const QString difference =
            differing ? QCoreApplication::translate("TConflictForm", "differs between the versions") : QString();
        if (differing)
            caption->setFont(bold);
        grid->addWidget(caption, row + 1, 0);
        for (qsizetype side = 0; side < sides.size(); ++side) {
            const AccountEntry* entry = sides[side].entry;
            auto* box = new QLineEdit(entry ? ToScreenText(FieldOf(*entry, fields[row])) : QString(), this);
            box->setObjectName(QLatin1String(sideNames[side]) + QLatin1String(names[row]));
            box->setReadOnly(true);
            // Disabled, not just empty, so that a side without the account can be told from an
            // account whose field is blank.
            box->setEnabled(entry != nullptr);
            // Several boxes per caption: a screen reader says which side each is.
            box->setAccessibleName(QCoreApplication::translate("TConflictForm", "%1, %2").arg(name, sides[side].head));
            box->setAccessibleDescription(difference);
            // Setting the text leaves the cursor at its end, which would show the tail of a long
            // value; this shows its beginning.
            box->setCursorPosition(0);
            box->setMinimumWidth(FileNameLabel::kBoxWidth);
            // Hidden from the start, in step with the unchecked box below. The password boxes of
            // all sides are collected, so the one check box switches them together.
            if (fields[row] == AccountField::Password) {
                box->setEchoMode(QLineEdit::Password);
                passwords_ << box;
            }
            // Row 0 holds the headings and column 0 the captions, hence both offsets: the other
            // side's password, row 2 and side 1, lands in cell (3, 2).
            grid->addWidget(box, row + 1, int(side) + 1);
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
    // buttonNames, keeps and choiceTexts share the index c: the position of a text decides which
    // Keep its button returns.
    const char* buttonNames[] = {"KeepThis", "KeepOther", "KeepBoth"};
    const DocumentMerge::Keep keeps[] = {DocumentMerge::Keep::This, DocumentMerge::Keep::Other,
                                         DocumentMerge::Keep::Both};
    for (int c = 0; c < 3; ++c) {
        // value() gives an empty string past the end of the list, so a shorter list also just
        // means fewer buttons.
        if (choiceTexts.value(c).isEmpty())
            continue;
        QPushButton* b = buttons->addButton(choiceTexts[c], QDialogButtonBox::ActionRole);
        b->setObjectName(QLatin1String(buttonNames[c]));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // pick a version the user did not mean to choose.
        b->setAutoDefault(false);
        const DocumentMerge::Keep keep = keeps[c];
        connect(b, &QPushButton::clicked, this, [this, keep] { Choose(keep); });
    }
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(buttons);
}

// Done when the dialog is shown, once its layout and screen are known, and again at each later
// show.
void TConflictForm::showEvent(QShowEvent* event)
{
    // Never wider or taller than the free part of its screen.
    if (const QScreen* screen = this->screen()) {
        const QSize room = screen->availableGeometry().size();
        // The limit stays in force afterwards, so the user cannot enlarge the dialog beyond it
        // either. Each dimension is bounded on its own: 1400 x 500 with 1280 x 720 free becomes
        // 1280 x 500.
        setMaximumSize(room);
        if (width() > room.width() || height() > room.height())
            resize(size().boundedTo(room));
    }
    QDialog::showEvent(event);
}

void TConflictForm::Choose(DocumentMerge::Keep keep)
{
    // Stored before accept(), which ends the dialog: whoever reacts to that must already find the
    // answer in Choice().
    choice_ = keep;
    accept();
}
