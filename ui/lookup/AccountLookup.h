#pragma once

#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QString>

class AccountDocument;
class BrowserLauncher;
class IncrementalSearchBox;
class KeeperWindow;
class Prompts;
class QAction;
class QLineEdit;
class QTimer;
class QToolButton;
struct Settings;

// The main window's controls that finding and showing an account works on.
struct LookupControls {
    IncrementalSearchBox* Account = nullptr;
    QLineEdit* edit2 = nullptr;         // user name
    QLineEdit* edit3 = nullptr;         // password
    QLineEdit* Edit4 = nullptr;         // URL
    QLineEdit* Edit5 = nullptr;         // description
    QToolButton* ToolButton8 = nullptr; // its caption holds the mask state
    QAction* Hide1 = nullptr;
    QTimer* Timer1 = nullptr;
};

// Finding an account by the search box, showing and masking its fields, the
// hide countdown, copying the password, visiting the URL, the two sorts and
// the two views. The main window's handlers of the same names forward here.
class AccountLookup : public QObject {
    Q_OBJECT

public:
    static constexpr const char* Shown = "notdown";
    static constexpr const char* Masked = "down";
    static constexpr const char* NoSelection = QT_TR_NOOP("no selection");

    // controls: the main window's, which the lookup works on.
    AccountLookup(AccountDocument& document, const Settings& settings, Prompts& prompts, BrowserLauncher& browser,
                  KeeperWindow& window, const LookupControls& controls);

    void AccountSearch();
    void Hide_Show();
    void Timer1Timer();
    void CopytoClip();
    // Replaces the clipboard's content by a single blank, whatever the fields
    // show; the blank is no secret and carries no password-manager hint.
    void BlankClipboard();
    // Blanks the clipboard if it still holds the password this program put
    // there; another program's copy is left alone.
    void ForgetClipboard();
    void URL();
    void SortbyAccount();
    void SortbyName();
    void ViewbyList();
    void Zoom();

    // Empties the search box (text and list) and the four fields, then fills
    // the list with the account names in document order.
    void RefreshLookup();
    // Empties the four fields, overwriting the texts they showed first.
    void ClearFields();
    // While the program hides: the fields forget what they show, and the
    // clipboard our password. ShowFieldsAgain puts the fields' account back.
    void ForgetFields();
    void ShowFieldsAgain();

    bool IsMasked() const;
    int Countdown() const { return countdown_; }
    // Index of the account found by the last lookup; -1 none, 0 at start-up.
    int SelectedIndex() const { return selectedIndex_; }
    static bool IsFieldMasked(const QLineEdit* field);
    // One "*" per character; the text itself stays. A screen reader hears a
    // masked field that holds a text described as "hidden".
    static void SetFieldMasked(QLineEdit* field, bool masked);
    // Overwrites the field's text and what it displays, then empties it.
    static void WipeField(QLineEdit* field);

private:
    AccountDocument& document_;
    const Settings& settings_;
    Prompts& prompts_;
    BrowserLauncher& browser_;
    KeeperWindow& window_;
    LookupControls c_;
    int selectedIndex_ = 0;
    int countdown_ = 0;
    // The account the fields show, -1 for none.
    int shownIndex_ = -1;
    // Our own copy of the password on the clipboard, so it can be wiped
    // whoever lets the clipboard's data go.
    QString clipboardSecret_;
    // The clipboard's data while it is ours; Qt deletes it when replaced.
    QPointer<QMimeData> clipboardData_;
    // Each copy's own time on the clipboard, whatever the countdown does.
    QTimer* clipboardTimer_ = nullptr;

    void PutOnClipboard(const QString& text, bool secret);
    static void DescribeMask(QLineEdit* field);
    bool ClipboardHoldsOurs() const;
    void ShowAccount(int index);
};
