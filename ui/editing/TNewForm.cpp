#include "editing/TNewForm.h"

#include "common/DialogParts.h"
#include "common/FieldValidator.h"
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

namespace {

const char* const kCaption = QT_TRANSLATE_NOOP("TNewForm", "Create Database Entry Number %1");
const char* const kDuplicate = QT_TRANSLATE_NOOP("TNewForm", "Account already exists. Please retype a new one.");
const char* const kCreated = QT_TRANSLATE_NOOP("TNewForm", "New document created");

QPushButton* Button(const char* name, const char* caption, const char* hint)
{
    auto* b = Named(new QPushButton(QCoreApplication::translate("TNewForm", caption)), name);
    b->setToolTip(QCoreApplication::translate("TNewForm", hint));
    b->setAutoDefault(false);
    return b;
}

// Text without a stored form would come out as an empty field; the validator that NewFieldBox
// installs keeps such typing out of the boxes.
QByteArray Bytes(const QLineEdit* box) { return StorableFieldText(box->text()).value_or(QByteArray()); }

} // namespace

// Leaves the document alone; it is emptied only when the window is first shown.
TNewForm::TNewForm(AccountDocument& document, const Settings& settings, Prompts& prompts, KeeperWindow& window,
                   QWidget* parent)
    : QDialog(parent), document_(document), settings_(settings), prompts_(prompts), window_(window)
{
    setObjectName(QStringLiteral("TNewForm"));
    setWindowTitle(tr(kCaption).arg(1));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFont(DesignFont());

    Acc = NewFieldBox("Acc");
    login = NewFieldBox("login");
    password = NewFieldBox("password");
    website = NewFieldBox("website");
    Notes = NewFieldBox("Notes");

    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(2);
    // Captions arrive marked but untranslated, so the lookup is made here in the same context they
    // were marked with.
    const auto addRow = [boxes](const char* name, const char* caption, QLineEdit* box) {
        AddFieldRow(boxes, Named(new QLabel(QCoreApplication::translate("TNewForm", caption)), name), box);
    };
    addRow("Label1", QT_TRANSLATE_NOOP("TNewForm", "Enter account of this database entry (required)"), Acc);
    addRow("Label2", QT_TRANSLATE_NOOP("TNewForm", "Enter user name or user ID of this account"), login);
    addRow("Label3", QT_TRANSLATE_NOOP("TNewForm", "Enter password of this account"), password);
    addRow("Label4", QT_TRANSLATE_NOOP("TNewForm", "Enter URL or web site address of this account"), website);
    addRow("Label5", QT_TRANSLATE_NOOP("TNewForm", "Enter description of this account"), Notes);
    boxes->addStretch();

    Button1 = Button("Button1", QT_TRANSLATE_NOOP("TNewForm", "Create &next entry"),
                     QT_TRANSLATE_NOOP("TNewForm", "create next entry"));
    Button2 = Button("Button2", QT_TRANSLATE_NOOP("TNewForm", "&Finish"),
                     QT_TRANSLATE_NOOP("TNewForm", "finish and close this form"));
    Button3 = Button("Button3", QT_TRANSLATE_NOOP("TNewForm", "&Cancel"),
                     QT_TRANSLATE_NOOP("TNewForm", "cancel new document"));
    Button5 = Button("Button5", QT_TRANSLATE_NOOP("TNewForm", "&Generate pwd"),
                     QT_TRANSLATE_NOOP("TNewForm", "generate password"));
    SpinEdit1 = Named(new GeneratorSpinBox, "SpinEdit1");
    SpinEdit1->setToolTip(tr("enter maximum length"));
    SpinEdit1->setAccessibleName(tr("Maximum length"));
    Button6 = Button("Button6", QT_TRANSLATE_NOOP("TNewForm", "&Preferences"),
                     QT_TRANSLATE_NOOP("TNewForm", "click here for preferences"));
    Button4 = Button("Button4", QT_TRANSLATE_NOOP("TNewForm", "&Help"), QT_TRANSLATE_NOOP("TNewForm", "help index"));

    auto* buttons = new QVBoxLayout;
    buttons->addSpacing(16);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    buttons->addSpacing(10);
    buttons->addWidget(Button5);
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(Named(new QLabel(tr("Maximum")), "Label6"));
    lengthRow->addWidget(SpinEdit1);
    buttons->addLayout(lengthRow);
    buttons->addWidget(Button6);
    buttons->addStretch();
    buttons->addWidget(Button4);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Acc->setMinimumWidth(280);

    connect(Button1, &QPushButton::clicked, this, &TNewForm::Button1Click);
    // Finish and Cancel have no handlers of their own. accept and reject both end in the
    // overridden done, where the checks are made, and Escape takes the same way as Cancel.
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button5, &QPushButton::clicked, this, &TNewForm::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TNewForm::Button6Click);
    connect(Button4, &QPushButton::clicked, this, &TNewForm::Button4Click);
}

void TNewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOnScreen(this);
    // The guard matters here: a second FormShow would empty the document and lose the entries made
    // so far.
    if (!opened_)
        FormShow();
}

void TNewForm::ShowStatus(const QString& text) { window_.ShowStatus(text); }

void TNewForm::FormShow()
{
    opened_ = true;
    count_ = 0;
    ShowStatus(QStringLiteral(" "));
    // The main window lets go of its lookup first, so it does not go on showing accounts that the
    // next step removes.
    window_.ClearLookup();
    document_.ClearEntries();
    Acc->setFocus();
}

// Adds the boxes as one entry and clears them for the next. It checks nothing itself, so callers
// must have had the name accepted first.
void TNewForm::Append()
{
    // count_ does not include this entry yet: at the first call it is 0, the entry at hand is
    // number 1 and the caption moves on to 2.
    setWindowTitle(tr(kCaption).arg(count_ + 2));
    // The values are matched to the members of AccountEntry by position, so their order must not
    // change.
    document_.AddEntry({Bytes(Acc), Bytes(login), Bytes(password), Bytes(website), Bytes(Notes)});
    ++count_;
    for (QLineEdit* box : {Acc, login, password, website, Notes})
        box->clear();
    Acc->setFocus();
}

// "Create &next entry"
void TNewForm::Button1Click()
{
    using enum NewEntryProblem;
    // Accepted entries are already in the document, so checking against it alone also catches a
    // name used earlier in this run. Each refusal returns with the boxes untouched.
    switch (CheckNewEntryName(document_, Acc->text(), {Full, EmptyName, Duplicate})) {
    case Full:
        prompts_.message(MessageKind::Warning,
                         tr("Database limit. You have entered %1 accounts.\r\n"
                            "Please save this file. If you still have accounts, you may create a new file.")
                             .arg(count_),
                         {PromptButton::OK});
        return;
    case EmptyName:
        prompts_.message(MessageKind::Warning, tr("Account does not exists. Please enter a name."), {PromptButton::OK});
        return;
    case Duplicate:
        prompts_.message(MessageKind::Warning, tr(kDuplicate), {PromptButton::OK});
        Acc->setFocus();
        return;
    case None: break;
    }
    Append();
}

void TNewForm::Created()
{
    ShowStatus(tr(kCreated));
    document_.MarkModified();
    outcome_ = Outcome::Created;
}

// Tells whether the dialog may close. False means the typed entry has to be corrected first, and
// outcome_ is then left unchanged.
bool TNewForm::Finish()
{
    const bool othersEmpty =
        login->text().isEmpty() && password->text().isEmpty() && website->text().isEmpty() && Notes->text().isEmpty();
    // Empty boxes are the usual state right after "Create next entry", so they are no error.
    // Whether the document holds entries then decides between a created document and nothing
    // entered.
    if (Acc->text().isEmpty() && othersEmpty) {
        if (document_.EntryCount() > 0) {
            Created();
        } else {
            ShowStatus(QString());
            outcome_ = Outcome::NothingEntered;
        }
        return true;
    }
    using enum NewEntryProblem;
    // Something was typed to get here. Fields without a name are refused as EmptyName, so they are
    // not dropped silently.
    switch (CheckNewEntryName(document_, Acc->text(), {EmptyName, Full, Duplicate})) {
    case EmptyName:
        prompts_.message(MessageKind::Warning, tr("Account does not exist. Please enter a name."), {PromptButton::OK});
        return false;
    case Full:
        prompts_.message(MessageKind::Warning,
                         tr("Database limit. You have entered %1 accounts.\r\n"
                            "Your last account will not be saved")
                             .arg(count_),
                         {PromptButton::OK});
        // A full document still closes as created: only the texts in the boxes are lost, the
        // entries added before stay.
        Created();
        return true;
    case Duplicate:
        prompts_.message(MessageKind::Warning, tr(kDuplicate), {PromptButton::OK});
        Acc->setFocus();
        return false;
    case None: break;
    }
    // The entry still in the boxes counts as well: with two added and a third typed, Finish leaves
    // three.
    Append();
    Created();
    return true;
}

bool TNewForm::Cancel()
{
    const bool warn = document_.EntryCount() > 0 && !Acc->text().isEmpty();
    const PromptButton answer = warn ? prompts_.message(MessageKind::Warning,
                                                        tr("You are about to cancel new document.\r"
                                                           "All new entries will be aborted. Are you sure ?"),
                                                        {PromptButton::Yes, PromptButton::No})
                                     : prompts_.message(MessageKind::Confirm, tr("Cancel new document ?"),
                                                        {PromptButton::Yes, PromptButton::No});
    if (answer != PromptButton::Yes)
        return false;
    document_.ClearEntries();
    document_.MarkUnmodified();
    ShowStatus(tr("New document aborted"));
    outcome_ = Outcome::Aborted;
    return true;
}

// Each way of closing arrives here, and whatever is not Accepted is treated as a cancel. When the
// check says no, the base class is not called and the dialog stays open with its texts.
void TNewForm::done(int result)
{
    const bool close = result == QDialog::Accepted ? Finish() : Cancel();
    if (close)
        QDialog::done(result);
}

// "&Generate pwd": replaces the box's text without asking.
void TNewForm::Button5Click()
{
    // Length and settings are read at each press, so a change to either counts from the next
    // password on.
    const QByteArray generated = PasswordGenerator::Generate(
        SpinEdit1->Length(), settings_.Letters, CapsModeFromIndex(static_cast<int>(settings_.Caps)), settings_.Numbers);
    // The password only waits in the box; it reaches the document when Append reads the boxes.
    password->setText(ToScreenText(generated));
}

// "&Preferences"
void TNewForm::Button6Click() { window_.OpenPreferences(); }

// "&Help"
void TNewForm::Button4Click() { window_.OpenHelp(QStringLiteral("New Database Entry")); }
