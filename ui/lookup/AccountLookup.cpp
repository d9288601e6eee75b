#include "AccountLookup.h"

#include "AccountDocument.h"
#include "BrowserLauncher.h"
#include "DocumentSorting.h"
#include "IncrementalSearchBox.h"
#include "Prompts.h"
#include "Settings.h"
#include "TDynForm.h"
#include "TextCompare.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>

#include <limits>

namespace {

// Replaces the whole clipboard content, so the hint of an earlier password
// never stays with text that is not one.
void PutOnClipboard(const QString& text, bool secret)
{
    auto* data = new QMimeData;
    data->setText(text);
    // Clipboard managers that honour the hint keep no history of it.
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

AccountLookup::AccountLookup(AccountDocument& document, const Settings& settings, Prompts& prompts,
                             BrowserLauncher& browser, int& selectedIndex, const LookupControls& controls,
                             QWidget* window)
    : QObject(window), document_(document), settings_(settings), prompts_(prompts), browser_(browser),
      selectedIndex_(selectedIndex), c_(controls), window_(window)
{
    c_.ToolButton8->setText(QLatin1String(Shown));
    c_.ToolButton8->setCheckable(true);
    c_.ToolButton8->setChecked(false);
    c_.Hide1->setCheckable(true);
    c_.Hide1->setChecked(false);
    // A mask shows "*", not the style's bullet, and never the last character typed.
    for (QLineEdit* field : {c_.edit2, c_.edit3, c_.Edit4, c_.Edit5})
        field->setStyleSheet(
            QStringLiteral("QLineEdit { lineedit-password-character: 42; lineedit-password-mask-delay: 0; }"));
}

bool AccountLookup::IsMasked() const { return c_.ToolButton8->text() == QLatin1String(Masked); }

bool AccountLookup::IsFieldMasked(const QLineEdit* field) { return field->echoMode() == QLineEdit::Password; }

void AccountLookup::SetFieldMasked(QLineEdit* field, bool masked)
{
    field->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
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
        if (text != QLatin1String(NoSelection))
            prompts_.message(MessageKind::Warning,
                             QStringLiteral("Search account '") + text + QStringLiteral("' not found."),
                             {PromptButton::OK});
        return;
    }
    c_.edit2->setText(ToScreenText(document_.UserNames()[index]));
    c_.edit3->setText(ToScreenText(document_.Passwords()[index]));
    c_.Edit4->setText(ToScreenText(document_.Urls()[index]));
    c_.Edit5->setText(ToScreenText(document_.Descriptions()[index]));
    for (QLineEdit* field : {c_.edit2, c_.edit3, c_.Edit4, c_.Edit5})
        field->setCursorPosition(0);
    countdown_ = settings_.AutoHide;
    if (!c_.Timer1->isActive())
        c_.Timer1->start();
    Timer1Timer();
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
    // Before the first lookup, and with a hiding time of 0 or less, the
    // countdown runs below zero and never reaches it.
    if (countdown_ == std::numeric_limits<int>::min())
        return;
    --countdown_;
    if (countdown_ == 0) {
        c_.Timer1->stop();
        if (c_.ToolButton8->text() == QLatin1String(Shown))
            Hide_Show();
    }
}

void AccountLookup::CopytoClip()
{
    const bool masked = IsFieldMasked(c_.edit3);
    if (masked)
        SetFieldMasked(c_.edit3, false);
    c_.edit3->selectAll();
    const QString password = c_.edit3->selectedText();
    if (!password.isEmpty())
        PutOnClipboard(password, true);
    if (masked)
        SetFieldMasked(c_.edit3, true);
}

void AccountLookup::BlankClipboard() { PutOnClipboard(QStringLiteral(" "), false); }

void AccountLookup::URL()
{
    const QString address = c_.Edit4->text();
    if (address.isEmpty()) {
        prompts_.plain(QStringLiteral("ERROR"), QStringLiteral("Web site not accessible"));
        return;
    }
    OpenAddressOrReport(browser_, prompts_, address, QStringLiteral("Default browser not found"),
                        QStringLiteral("Unable to visit current site address"));
}

void AccountLookup::RefreshLookup()
{
    c_.Account->ClearAll();
    for (QLineEdit* field : {c_.edit2, c_.edit3, c_.Edit4, c_.Edit5})
        field->clear();
    c_.Account->FillItems(document_.Accounts());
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
    TDynForm form(document_, prompts_, browser_, window_);
    form.SetUpViewAll();
    prompts_.exec(form);
}

void AccountLookup::Zoom()
{
    TDynForm form(document_, prompts_, browser_, window_);
    // The field's own text: a mask only changes what it displays.
    form.SetUpZoom(c_.Edit5->text());
    prompts_.exec(form);
}
