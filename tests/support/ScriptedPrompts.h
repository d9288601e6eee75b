#pragma once

#include "CorePrinters.h"
#include "common/MaybeSave.h"
#include "common/Prompts.h"

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class QAbstractButton;
class QDialog;
class QLineEdit;
class QPrinter;

// A Prompts that records every box and answers from queues, so a test never
// waits on a real modal loop. A box nobody scripted an answer for fails the
// test and is answered as Escape would; an answer or dialog script nobody
// asked for fails it too, when the prompts go (or at ExpectAllUsed), so a
// test cannot pass over a dialog that was skipped.
class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts() = default;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;
    ~ScriptedPrompts() override;

    enum class Family { Message, Plain, GeneralError, Input, OpenFile, SaveFile, Print, Exec };

    struct Shown {
        Family family = Family::Message;
        QString caption;             // box caption, dialog title, or a dialog's window title
        QString text;                // box text, input prompt; for file dialogs the start folder,
                                     // for the print dialog the job's title
        QList<PromptButton> buttons; // message dialogs only
        bool operator==(const Shown&) const = default;
    };

    // Shortcuts for expected records.
    static Shown Message(MessageKind kind, const QString& text, const QList<PromptButton>& buttons);
    static Shown Plain(const QString& caption, const QString& text);
    static Shown GeneralError(const QString& text); // the text before the full-stop rule
    static Shown Print(const QString& jobTitle);    // the print dialog for a job of that title

    std::vector<Shown> shown;
    std::deque<PromptButton> answers;                // message()
    std::deque<std::optional<QString>> inputAnswers; // input()
    std::deque<std::optional<QString>> fileAnswers;  // openFile(), saveFile()
    std::deque<bool> printAnswers;                   // print()
    std::function<void(QPrinter&)> onPrint;          // what the user sets in the print dialog
    std::function<void(const Shown&)> onMessage;     // runs while each message box is up
    std::vector<FileDialogOptions> fileDialogs;      // as each file dialog was set up

    // Drives a dialog passed to exec(): found by its object name (its class's
    // design name). The script runs while the dialog is shown; a dialog still
    // open afterwards is rejected, as its close box would.
    using DialogScript = std::function<void(QDialog&)>;
    void OnDialog(const QString& objectName, DialogScript script);
    // Scripts used once each, in order, before the standing one of OnDialog.
    void OnceDialog(const QString& objectName, DialogScript script);

    PromptButton message(MessageKind kind, const QString& text, const QList<PromptButton>& buttons) override;
    void plain(const QString& caption, const QString& text) override;
    void generalError(const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& initial,
                                 bool password = false) override;
    std::optional<QString> openFile(const FileDialogOptions& options) override;
    std::optional<QString> saveFile(const FileDialogOptions& options) override;
    bool print(QPrinter& printer, QWidget* parent) override;
    int exec(QDialog& dialog) override;

    // Everything recorded since the last call; clears the record.
    std::vector<Shown> take();

    // What was scripted and never used, one line each ("answer Yes",
    // "dialog script TCheckForm", ...).
    std::vector<std::string> Leftover() const;
    // Fails the test with the leftover listed, then forgets it so it is
    // reported once. The destructor calls it too.
    void ExpectAllUsed();

private:
    struct Standing {
        DialogScript script;
        bool used = false;
    };
    std::map<QString, Standing> scripts_;
    std::map<QString, std::deque<DialogScript>> onceScripts_;
    bool printed_ = false;
    std::vector<QString> replacedUnused_; // standing scripts replaced before any dialog used them
};

std::ostream& operator<<(std::ostream& os, const ScriptedPrompts::Shown& s);
// By name in a failed comparison, not as the bytes of the value.
void PrintTo(PromptButton b, std::ostream* os);
void PrintTo(MessageKind k, std::ostream* os);
void PrintTo(SaveOutcome o, std::ostream* os);

// Helpers for dialog scripts: find a child by its design name.
QLineEdit* FindEdit(QWidget& parent, const QString& name);
QAbstractButton* FindButton(QWidget& parent, const QString& name);
void TypeInto(QWidget& parent, const QString& editName, const QString& text);
void Click(QWidget& parent, const QString& buttonName);
