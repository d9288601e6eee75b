#include "editing/TEditForm.h"

#include "common/Announcer.h"

#include "common/DialogParts.h"
#include "common/FieldValidator.h"
#include "common/IncrementalSearchBox.h"
#include "common/Prompts.h"
#include "common/WindowLook.h"
#include "core/CodePage.h"
#include "core/FieldRules.h"
#include "core/PasswordGenerator.h"
#include "editing/GeneratorSpinBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The macro only marks a text for the translation tools. The lookup happens at each use, since a
// static initialiser runs before a translator can be installed.
const char* const kEditorCaption = QT_TRANSLATE_NOOP("TEditForm", "Account Editor");
const char* const kPropertiesCaption = QT_TRANSLATE_NOOP("TEditForm", "Account Properties");
const char* const kCreationCaption = QT_TRANSLATE_NOOP("TEditForm", "Create New Database Entry Number %1");
const char* const kNoName = QT_TRANSLATE_NOOP("TEditForm", "Account does not exist. Please enter a name.");
const char* const kDuplicate = QT_TRANSLATE_NOOP("TEditForm", "Account already exists. Please retype a new one.");

// Takes a caption that is marked but not yet translated; its context must be the TEditForm used
// here, or the lookup finds nothing.
QPushButton* Button(const char* name, const char* caption)
{
    auto* b = Named(new QPushButton(QCoreApplication::translate("TEditForm", caption)), name);
    // Enter in a box must not press a button behind the user's back.
    b->setAutoDefault(false);
    return b;
}

// A box drawn in the colour of the form rather than the window colour.
void DrawInFormColour(QWidget* w, bool formColour)
{
    // Starts from the parent's palette and not the widget's own, so the colour set by an earlier
    // call is not carried along and passing false brings the normal look back.
    QPalette p = w->parentWidget() ? w->parentWidget()->palette() : w->palette();
    if (formColour)
        p.setColor(QPalette::Base, p.color(QPalette::Window));
    w->setPalette(p);
}

} // namespace

// Only builds and wires the window; the accounts are filled in at the first show. The dialog keeps
// references to all four objects, so they must outlive it.
TEditForm::TEditForm(AccountDocument& document, const Settings& settings, Prompts& prompts, KeeperWindow& window,
                     QWidget* parent)
    : QDialog(parent), document_(document), settings_(settings), prompts_(prompts), window_(window)
{
    setObjectName(QStringLiteral("TEditForm"));
    setWindowTitle(tr(kEditorCaption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFont(DesignFont());

    Label1 = Named(new QLabel(tr("Search account that you wish to edit")), "Label1");
    Account = Named(new IncrementalSearchBox, "Account");
    // The text typed here is converted to stored bytes for the lookup, so it is held to the same
    // characters as the fields.
    InstallFieldValidator(Account->lineEdit());
    Label2 = Named(new QLabel(tr("Enter new account")), "Label2");
    Enter_acc = NewFieldBox("Enter_acc");
    Enter_login = NewFieldBox("Enter_login");
    Enter_passw = NewFieldBox("Enter_passw");
    Enter_URL = NewFieldBox("Enter_URL");
    Enter_Notes = NewFieldBox("Enter_Notes");

    auto* fields = new QVBoxLayout;
    fields->setSpacing(2);
    AddFieldRow(fields, Label1, Account);
    AddFieldRow(fields, Label2, Enter_acc);
    AddFieldRow(fields, Named(new QLabel(tr("User Name or User ID of this account")), "Label3"), Enter_login);
    AddFieldRow(fields, Named(new QLabel(tr("Password of this account")), "Label4"), Enter_passw);
    AddFieldRow(fields, Named(new QLabel(tr("URL or web site address of this account")), "Label5"), Enter_URL);
    AddFieldRow(fields, Named(new QLabel(tr("Description of this account")), "Label6"), Enter_Notes);
    fields->addStretch();

    Button1 = Button("Button1", QT_TRANSLATE_NOOP("TEditForm", "Create &new account"));
    Button3 = Button("Button3", QT_TRANSLATE_NOOP("TEditForm", "Create ne&xt entry"));
    Button7 = Button("Button7", QT_TRANSLATE_NOOP("TEditForm", "&Generate Password"));
    SpinEdit1 = Named(new GeneratorSpinBox, "SpinEdit1");
    Button8 = Button("Button8", QT_TRANSLATE_NOOP("TEditForm", "&Preferences"));
    Button2 = Button("Button2", QT_TRANSLATE_NOOP("TEditForm", "&Delete current account"));
    Button5 = Button("Button5", QT_TRANSLATE_NOOP("TEditForm", "&Edit account name"));
    Button4 = Button("Button4", QT_TRANSLATE_NOOP("TEditForm", "&Close"));
    Button6 = Button("Button6", QT_TRANSLATE_NOOP("TEditForm", "&Help"));

    // The two buttons whose captions change by mode keep one width, so the
    // window keeps its size.
    for (auto [button, other] : {std::pair{Button1, QT_TR_NOOP("&Cancel all new accounts")},
                                 std::pair{Button4, QT_TR_NOOP("&Finish creating account")}}) {
        // Sets the other mode's caption for a moment just to measure it, then puts the button's
        // own back; the wider of the two becomes the minimum width.
        const QString own = button->text();
        button->setText(tr(other));
        const int width = button->sizeHint().width();
        button->setText(own);
        button->setMinimumWidth(std::max(width, button->sizeHint().width()));
    }

    auto* buttons = new QVBoxLayout;
    buttons->addSpacing(16);
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addSpacing(10);
    buttons->addWidget(Button7);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(Named(new QLabel(tr("Maximum")), "Label7"));
    SpinEdit1->setAccessibleName(tr("Maximum length"));
    lengthRow->addWidget(SpinEdit1);
    buttons->addLayout(lengthRow);
    buttons->addWidget(Button8);
    buttons->addSpacing(10);
    buttons->addWidget(Button2);
    buttons->addWidget(Button5);
    buttons->addStretch();
    buttons->addWidget(Button4);
    buttons->addWidget(Button6);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Ties the window to its size hint, so the user cannot resize it and its width follows from
    // the minimum widths of the widgets inside.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Account->setMinimumWidth(280);
    Account->setAccessibleName(Label1->text());
    Account->lineEdit()->setAccessibleName(Label1->text());

    // Disabled boxes drop out of the tab chain, so the box of the mode at hand comes first.
    setTabOrder(Account, Enter_acc);
    setTabOrder(Enter_acc, Enter_login);
    setTabOrder(Enter_login, Enter_passw);
    setTabOrder(Enter_passw, Enter_URL);
    setTabOrder(Enter_URL, Enter_Notes);

    connect(Account, &IncrementalSearchBox::selected, this, &TEditForm::AccountSelect);
    // textChanged also fires when code sets the text, unlike textEdited. That is how a generated
    // password gets stored, and why filling a box from the document needs the filling_ flag.
    connect(Enter_login, &QLineEdit::textChanged, this,
            [this](const QString& t) { FieldEdited(AccountField::UserName, t); });
    connect(Enter_passw, &QLineEdit::textChanged, this,
            [this](const QString& t) { FieldEdited(AccountField::Password, t); });
    connect(Enter_URL, &QLineEdit::textChanged, this, [this](const QString& t) { FieldEdited(AccountField::Url, t); });
    connect(Enter_Notes, &QLineEdit::textChanged, this,
            [this](const QString& t) { FieldEdited(AccountField::Description, t); });
    connect(Button1, &QPushButton::clicked, this, &TEditForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TEditForm::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TEditForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TEditForm::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TEditForm::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TEditForm::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TEditForm::Button7Click);
    connect(Button8, &QPushButton::clicked, this, &TEditForm::Button8Click);

    // creation_ is still false, so the window starts in edit mode with the box for a new name
    // disabled.
    ApplyMode();
}

// Pending entries count as if already stored: 10 accounts in the document and 2 pending make 12.
// Captions and the limit message build on this number.
int TEditForm::EntryCount() const { return document_.EntryCount() + int(pending_.size()); }

void TEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOnScreen(this);
    // Later show events centre the window again but must not refill it, which would throw away the
    // chosen account.
    if (!opened_)
        FormShow();
}

void TEditForm::FormShow()
{
    opened_ = true;
    Account->ClearAll();
    Account->FillItems(document_.Accounts());
    const QString mainText = window_.LookupText();
    // The main window's text is taken over only while an account is selected there; otherwise the
    // editor begins with the first account in its own list.
    const int selected = window_.SelectedIndex();
    if (!mainText.isEmpty() && selected != -1)
        Account->setEditText(mainText);
    else if (Account->count() > 0)
        Account->setCurrentIndex(0);
    Account->setFocus();
    // Called directly, so the fields are filled however the text got into the box. With no
    // accounts the box is empty and the call returns at once.
    AccountSelect();
}

// Makes the account named in the search box current and shows its fields. The lookup goes by name
// and not by list row, so the order of the list need not match the document's.
void TEditForm::AccountSelect()
{
    const QString text = Account->currentText();
    // Empty text is no search: there is no message and current_ stays as it is.
    if (text.isEmpty())
        return;
    const std::optional<QByteArray> name = FromScreenText(text);
    // Text that has no stored form cannot name an account, so it counts as not found.
    const int found = name ? document_.FindAccount(*name) : -1;
    if (found < 0) {
        // With no current account, FieldEdited ignores the boxes, which still show the texts from
        // before the failed search.
        current_ = -1;
        prompts_.plain(tr("Error"), tr("Search account not found."));
        return;
    }
    current_ = found;
    // Showing an account is no edit: the document stays as it was.
    filling_ = true;
    const AccountEntry entry = document_.GetEntry(found);
    // Each setText calls FieldEdited before it returns, so filling_ has to stay set across all
    // four; otherwise merely looking at an account would mark the document as modified.
    Enter_login->setText(ToScreenText(entry.UserName));
    Enter_passw->setText(ToScreenText(entry.Password));
    Enter_URL->setText(ToScreenText(entry.Url));
    Enter_Notes->setText(ToScreenText(entry.Description));
    filling_ = false;
}

void TEditForm::FieldEdited(AccountField field, const QString& text)
{
    if (filling_ || creation_ || current_ < 0 || current_ >= document_.EntryCount())
        return;
    const std::optional<QByteArray> bytes = StorableFieldText(text);
    if (!bytes)
        return;
    document_.SetField(current_, field, *bytes);
    document_.MarkModified();
}

// Clearing a filled box calls FieldEdited too. Callers must therefore have creation_ set or
// current_ at -1 beforehand, or the current account would lose its fields.
void TEditForm::ClearFieldBoxes()
{
    Enter_login->clear();
    Enter_passw->clear();
    Enter_URL->clear();
    Enter_Notes->clear();
}

void TEditForm::ApplyMode()
{
    Button1->setText(creation_ ? tr("&Cancel all new accounts") : tr("Create &new account"));
    Button4->setText(creation_ ? tr("&Finish creating account") : tr("&Close"));
    // Delete and rename work on stored accounts, so they are off while new ones are collected.
    // Generate, Preferences and Help stay available in both modes.
    Button3->setEnabled(creation_);
    Button2->setEnabled(!creation_);
    Button5->setEnabled(!creation_);
    Label1->setEnabled(!creation_);
    Label2->setEnabled(creation_);
    // Of the two name boxes exactly one is enabled at a time; the other takes the form's colour
    // below to look inactive.
    Enter_acc->setEnabled(creation_);
    Account->setEnabled(!creation_);
    DrawInFormColour(Enter_acc, !creation_);
    DrawInFormColour(Account, creation_);
}

// "Create &new account" / "&Cancel all new accounts"
void TEditForm::Button1Click()
{
    if (creation_) {
        // The typed texts stay; the account current before is current again.
        LeaveCreation(currentBeforeCreation_);
        return;
    }
    EnterCreation();
}

void TEditForm::EnterCreation()
{
    pending_.clear();
    // Kept so that cancelling can make the same account current again.
    currentBeforeCreation_ = current_;
    creation_ = true;
    ApplyMode();
    ClearFieldBoxes();
    // pending_ is empty at this point, so a document of 12 accounts announces number 13.
    setWindowTitle(tr(kCreationCaption).arg(EntryCount() + 1));
    Enter_acc->setFocus();
}

// Ends creation mode and drops what is pending, so entries worth keeping must be in the document
// before the call. The position passed in is the earlier account after a cancel and -1 after a
// finish. The earlier one still fits, because the editor changes nothing in the document during
// creation mode.
void TEditForm::LeaveCreation(int current)
{
    pending_.clear();
    creation_ = false;
    current_ = current;
    ApplyMode();
    setWindowTitle(tr(kPropertiesCaption));
}

// The sentence comes in marked but untranslated and is looked up here. The number shown includes
// the pending entries.
void TEditForm::ShowLimit(const char* sentence)
{
    prompts_.message(MessageKind::Warning,
                     tr("Database Limit. You have entered %1 accounts.\r\n").arg(EntryCount()) + tr(sentence),
                     {PromptButton::OK});
}

// Checks the typed account and queues it in pending_. On false nothing was queued and the boxes
// keep their texts for correction; on true they are empty and ready for the next account.
bool TEditForm::AddPending()
{
    using enum NewEntryProblem;
    // pending_ is passed along so that queued entries take part in the check as well as the stored
    // ones.
    switch (CheckNewEntryName(document_, Enter_acc->text(), {Full, EmptyName, Duplicate}, pending_)) {
    case Full:
        ShowLimit(QT_TR_NOOP("Please save this file. If you still have accounts, you may create a new file."));
        return false;
    case EmptyName:
        prompts_.message(MessageKind::Warning, tr(kNoName), {PromptButton::OK});
        Enter_acc->setFocus();
        return false;
    case Duplicate:
        prompts_.message(MessageKind::Warning, tr(kDuplicate), {PromptButton::OK});
        Enter_acc->setFocus();
        return false;
    case None: break;
    }
    AccountEntry entry;
    entry.AccountName = StorableFieldText(Enter_acc->text()).value_or(QByteArray());
    entry.UserName = StorableFieldText(Enter_login->text()).value_or(QByteArray());
    entry.Password = StorableFieldText(Enter_passw->text()).value_or(QByteArray());
    entry.Url = StorableFieldText(Enter_URL->text()).value_or(QByteArray());
    entry.Description = StorableFieldText(Enter_Notes->text()).value_or(QByteArray());
    // Two are added because this entry is not queued yet: with 12 stored and none pending, the
    // entry at hand is number 13 and the caption must announce 14.
    setWindowTitle(tr(kCreationCaption).arg(EntryCount() + 2));
    pending_.append(entry);
    Enter_acc->clear();
    ClearFieldBoxes();
    Enter_acc->setFocus();
    return true;
}

// "Create ne&xt entry"
void TEditForm::Button3Click()
{
    // The button is disabled in edit mode, but the slot is public, so the mode is checked here as
    // well.
    if (creation_)
        AddPending();
}

// "&Finish creating account" / "&Close"
void TEditForm::Button4Click()
{
    if (creation_)
        FinishCreating();
    else
        accept();
}

void TEditForm::FinishCreating()
{
    const bool anyField = !Enter_login->text().isEmpty() || !Enter_passw->text().isEmpty()
                          || !Enter_URL->text().isEmpty() || !Enter_Notes->text().isEmpty();
    if (IsDocumentFull(document_, pending_)) {
        ShowLimit(QT_TR_NOOP("The last account will not be saved. You must create a new file."));
    } else if (!Enter_acc->text().isEmpty()) {
        if (!AddPending())
            return;
    } else if (anyField) {
        if (prompts_.message(MessageKind::Warning, tr("Account does not exist.\r\nCancel this account ?"),
                             {PromptButton::Yes, PromptButton::No})
            != PromptButton::Yes)
            return;
    }
    for (const AccountEntry& entry : std::as_const(pending_)) {
        document_.AddEntry(entry);
        Account->addItem(ToScreenText(entry.AccountName));
    }
    if (!pending_.isEmpty())
        document_.MarkModified();
    Account->setEditText(QString());
    Enter_acc->clear();
    ClearFieldBoxes();
    LeaveCreation(-1);
}

// "&Delete current account"
void TEditForm::Button2Click()
{
    if (creation_)
        return;
    const QString text = Account->currentText();
    if (text.isEmpty()) {
        prompts_.plain(tr("Cannot delete"), tr("Choose account that you wish to delete."));
        return;
    }
    if (prompts_.message(MessageKind::Confirm, tr("Delete %1 ?").arg(text), {PromptButton::Yes, PromptButton::No})
        != PromptButton::Yes)
        return;
    current_ = -1;
    const std::optional<QByteArray> name = FromScreenText(text);
    const int found = name ? document_.FindAccount(*name) : -1;
    if (found >= 0)
        document_.DeleteEntry(found);
    ClearFieldBoxes();
    Account->ClearAll();
    window_.ShowStatus(tr("Modified"));
    document_.MarkModified();
    Account->FillItems(document_.Accounts());
}

// "&Edit account name"
void TEditForm::Button5Click()
{
    if (creation_)
        return;
    for (;;) {
        const QString text = Account->currentText();
        const std::optional<QByteArray> oldName = FromScreenText(text);
        const int found = !text.isEmpty() && oldName ? document_.FindAccount(*oldName) : -1;
        if (found < 0)
            return;
        current_ = found;
        const std::optional<QString> value = prompts_.input(tr("Edit '%1'").arg(text), tr("Enter new account"), text);
        if (!value)
            return;
        // An empty name can always be stored, so it is refused below as empty.
        const std::optional<QByteArray> newName = StorableFieldText(*value);
        if (!newName) {
            prompts_.plain(tr("Warning"), FieldValidator::RefusalText(*value));
            continue;
        }
        // The account's own name counts as taken: a rename must change it.
        // A rename adds no entry, so the document being full does not matter.
        using enum NewEntryProblem;
        const char* refusal = nullptr;
        switch (CheckNewEntry(document_, *newName, NewEntryOrder({EmptyName, Duplicate}, {Full}))) {
        case EmptyName: refusal = kNoName; break;
        case Duplicate: refusal = kDuplicate; break;
        case Full:
        case None: break;
        }
        if (refusal) {
            prompts_.plain(tr("Warning"), tr(refusal));
            continue;
        }
        document_.SetField(current_, AccountField::AccountName, *newName);
        document_.MarkModified();
        Account->FillItems(document_.Accounts());
        Account->setEditText(ToScreenText(*newName));
        return;
    }
}

// "&Help"
void TEditForm::Button6Click() { window_.OpenHelp(QStringLiteral("Account Editor")); }

// "&Generate Password"
void TEditForm::Button7Click()
{
    const int length = SpinEdit1->Length();
    if (!Enter_passw->text().isEmpty()
        && prompts_.message(MessageKind::Confirm, tr("Password already exists. Replace with a new one ?"),
                            {PromptButton::Yes, PromptButton::No})
               != PromptButton::Yes)
        return;
    const QByteArray password = PasswordGenerator::Generate(
        length, settings_.Letters, CapsModeFromIndex(static_cast<int>(settings_.Caps)), settings_.Numbers);
    Enter_passw->setText(ToScreenText(password));
    // The box has not the focus; a screen reader hears that it changed, not what it holds.
    Announce(this, tr("New password generated"));
}

// "&Preferences"
void TEditForm::Button8Click() { window_.OpenPreferences(); }
