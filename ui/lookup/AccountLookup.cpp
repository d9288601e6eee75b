#include "lookup/AccountLookup.h"

#include "common/BrowserLauncher.h"
#include "common/IncrementalSearchBox.h"
#include "common/KeeperWindow.h"
#include "common/Prompts.h"
#include "core/AccountDocument.h"
#include "core/CodePage.h"
#include "core/DocumentSorting.h"
#include "core/SecureWipe.h"
#include "lookup/TDynForm.h"
#include "settings/Settings.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <limits>

AccountLookup::AccountLookup(AccountDocument& document, const Settings& settings, Prompts& prompts,
                             BrowserLauncher& browser, KeeperWindow& window, const LookupControls& controls)
    : QObject(window.Widget()), document_(document), settings_(settings), prompts_(prompts), browser_(browser),
      window_(window), c_(controls)
{
    c_.ToolButton8->setText(QLatin1String(Shown));
    c_.ToolButton8->setCheckable(true);
    c_.ToolButton8->setChecked(false);
    c_.Hide1->setCheckable(true);
    c_.Hide1->setChecked(false);
    // A mask shows "*", not the style's bullet, and never the last character typed.
    for (QLineEdit* field : {c_.edit2, c_.edit3, c_.Edit4, c_.Edit5}) {
        field->setStyleSheet(
            QStringLiteral("QLineEdit { lineedit-password-character: 42; lineedit-password-mask-delay: 0; }"));
        connect(field, &QLineEdit::textChanged, this, [field] { DescribeMask(field); });
    }
    clipboardTimer_ = new QTimer(this);
    clipboardTimer_->setObjectName(QStringLiteral("ForgetClipboardTimer"));
    clipboardTimer_->setSingleShot(true);
    connect(clipboardTimer_, &QTimer::timeout, this, [this] { window_.RunCommand([this] { ForgetClipboard(); }); });
    // Another program took the clipboard: the data Qt drops held our password.
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !ClipboardHoldsOurs())
            ForgetShown(clipboardSecret_);
    });
}

// Replaces the whole clipboard content, so the hint of an earlier password
// never stays with text that is not one.
void AccountLookup::PutOnClipboard(const QString& text, bool secret)
{
    auto* data = new QMimeData;
    data->setText(text);
    // Clipboard managers that honour the hint keep no history of it.
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    const QString previous = std::exchange(clipboardSecret_, secret ? text : QString());
    // Ours before Qt reports the change.
    clipboardData_ = data;
    QGuiApplication::clipboard()->setMimeData(data);
    // The data just replaced shared its text with this copy only.
    if (!previous.isSharedWith(clipboardSecret_))
        WipeInPlace(previous);
}

bool AccountLookup::IsMasked() const { return c_.ToolButton8->text() == QLatin1String(Masked); }

bool AccountLookup::IsFieldMasked(const QLineEdit* field) { return field->echoMode() == QLineEdit::Password; }

void AccountLookup::SetFieldMasked(QLineEdit* field, bool masked)
{
    field->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    DescribeMask(field);
}

// A masked field and an empty one would sound the same.
void AccountLookup::DescribeMask(QLineEdit* field)
{
    const QString description = IsFieldMasked(field) && !field->text().isEmpty() ? tr("hidden") : QString();
    if (field->accessibleDescription() != description)
        field->setAccessibleDescription(description);
}

void AccountLookup::AccountSearch()
{
    if (IsMasked())
        Hide_Show();
    const QString text = c_.Account->currentText();
    if (text.isEmpty())
        return;
    // A character no document can hold names no account.
    const auto name = FromScreenText(text);
    const int index = name ? document_.FindAccount(*name) : -1;
    selectedIndex_ = index;
    if (index < 0) {
        if (text != tr(NoSelection))
            prompts_.message(MessageKind::Warning, tr("Search account '%1' not found.").arg(text), {PromptButton::OK});
        return;
    }
    ShowAccount(index);
    countdown_ = settings_.AutoHide;
    // A hiding time of 0 or less never hides: nothing to wake up for.
    if (countdown_ <= 0) {
        c_.Timer1->stop();
        return;
    }
    // A countdown already running keeps its rhythm.
    if (!c_.Timer1->isActive())
        c_.Timer1->start();
    Timer1Timer();
}

void AccountLookup::ShowAccount(int index)
{
    // The texts replaced are wiped first: setText lets them go as they are.
    ClearFields();
    c_.edit2->setText(ToScreenText(document_.UserNames()[index]));
    c_.edit3->setText(ToScreenText(document_.Passwords()[index]));
    c_.Edit4->setText(ToScreenText(document_.Urls()[index]));
    c_.Edit5->setText(ToScreenText(document_.Descriptions()[index]));
    for (QLineEdit* field : {c_.edit2, c_.edit3, c_.Edit4, c_.Edit5})
        field->setCursorPosition(0);
    shownIndex_ = index;
}

void AccountLookup::Hide_Show()
{
    if (c_.ToolButton8->text() == QLatin1String(Shown)) {
        c_.ToolButton8->setChecked(true);
        c_.Hide1->setChecked(true);
        SetFieldMasked(c_.edit2, settings_.HideUserName);
        SetFieldMasked(c_.edit3, true);
        SetFieldMasked(c_.Edit4, settings_.HideUrl);
        SetFieldMasked(c_.Edit5, settings_.HideNotes);
        c_.ToolButton8->setText(QLatin1String(Masked));
    } else {
        for (QLineEdit* field : {c_.edit2, c_.edit3, c_.Edit4, c_.Edit5})
            SetFieldMasked(field, false);
        c_.ToolButton8->setText(QLatin1String(Shown));
        c_.ToolButton8->setChecked(false);
        c_.Hide1->setChecked(false);
    }
}

void AccountLookup::Timer1Timer()
{
    // The timer runs only while a countdown does; a tick outside one does nothing.
    if (countdown_ <= 0)
        return;
    if (--countdown_ == 0) {
        c_.Timer1->stop();
        if (c_.ToolButton8->text() == QLatin1String(Shown))
            Hide_Show();
        ForgetClipboard();
    }
}

void AccountLookup::CopytoClip()
{
    const bool masked = IsFieldMasked(c_.edit3);
    if (masked)
        SetFieldMasked(c_.edit3, false);
    c_.edit3->selectAll();
    const QString selected = c_.edit3->selectedText();
    // A buffer of its own: the field's text is wiped when the field is
    // cleared, and the clipboard's copy is not the field's to wipe.
    if (!selected.isEmpty()) {
        PutOnClipboard(QString(selected.constData(), selected.size()), true);
        // The hiding time, or with none (the fields never mask themselves)
        // its default: a copy made after the countdown is forgotten too.
        const int seconds = settings_.AutoHide >= 1 ? settings_.AutoHide : Settings().AutoHide;
        clipboardTimer_->start(std::min(seconds, std::numeric_limits<int>::max() / 1000) * 1000);
    }
    if (masked)
        SetFieldMasked(c_.edit3, true);
}

void AccountLookup::BlankClipboard() { PutOnClipboard(QStringLiteral(" "), false); }

bool AccountLookup::ClipboardHoldsOurs() const
{
    // Compared by the data itself: not every platform reports who owns it.
    return clipboardData_ && QGuiApplication::clipboard()->mimeData() == clipboardData_.data();
}

void AccountLookup::ForgetClipboard()
{
    if (clipboardSecret_.isEmpty())
        return;
    if (ClipboardHoldsOurs())
        BlankClipboard();
    ForgetShown(clipboardSecret_);
}

void AccountLookup::URL()
{
    const QString address = c_.Edit4->text();
    if (address.isEmpty()) {
        prompts_.plain(tr("ERROR"), tr("Web site not accessible"));
        return;
    }
    OpenAddressOrReport(browser_, prompts_, address, tr("Default browser not found"),
                        tr("Unable to visit current site address"));
}

void AccountLookup::RefreshLookup()
{
    c_.Account->ClearAll();
    ClearFields();
    c_.Account->FillItems(document_.Accounts());
}

void AccountLookup::WipeField(QLineEdit* field)
{
    // Both buffers: the text and the copy the field draws. setText, unlike
    // clear(), keeps no undo record of the characters removed.
    WipeInPlace(field->text());
    WipeInPlace(field->displayText());
    field->setText(QString());
}

void AccountLookup::ClearFields()
{
    for (QLineEdit* field : {c_.edit2, c_.edit3, c_.Edit4, c_.Edit5})
        WipeField(field);
    shownIndex_ = -1;
}

void AccountLookup::ForgetFields()
{
    ForgetClipboard();
    const int shown = shownIndex_;
    ClearFields();
    shownIndex_ = shown;
}

void AccountLookup::ShowFieldsAgain()
{
    if (shownIndex_ >= 0 && shownIndex_ < document_.EntryCount())
        ShowAccount(shownIndex_);
}

void AccountLookup::SortbyAccount()
{
    DocumentSorting::SortbyAccount(document_);
    RefreshLookup();
}

void AccountLookup::SortbyName()
{
    DocumentSorting::SortbyName(document_);
    RefreshLookup();
}

void AccountLookup::ViewbyList()
{
    TDynForm form(document_, prompts_, browser_, window_.Widget());
    form.SetUpViewAll();
    prompts_.exec(form);
}

void AccountLookup::Zoom()
{
    TDynForm form(document_, prompts_, browser_, window_.Widget());
    // The field's own text: a mask only changes what it displays.
    form.SetUpZoom(c_.Edit5->text());
    prompts_.exec(form);
}
