/*
 * Answers the program's prompts without a user. Each box is first recorded in `shown`, then
 * answered from the front of its queue, or, for a whole dialog, by a script run against the
 * visible widget. An empty queue or a missing script fails the test and yields a cancelling or
 * default answer, so nothing blocks. Leftover collects what was scripted but not used, and
 * ExpectAllUsed reports and clears it, at the latest from the destructor. The helpers at the end
 * let a script work a dialog's children.
 */
#include "ScriptedPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

const char* FamilyName(ScriptedPrompts::Family f)
{
    switch (f) {
    case ScriptedPrompts::Family::Message: return "message";
    case ScriptedPrompts::Family::Plain: return "plain";
    case ScriptedPrompts::Family::GeneralError: return "generalError";
    case ScriptedPrompts::Family::Input: return "input";
    case ScriptedPrompts::Family::OpenFile: return "openFile";
    case ScriptedPrompts::Family::SaveFile: return "saveFile";
    case ScriptedPrompts::Family::Print: return "print";
    case ScriptedPrompts::Family::Exec: return "exec";
    }
    return "?";
}

const char* ButtonName(PromptButton b)
{
    switch (b) {
    case PromptButton::OK: return "OK";
    case PromptButton::Cancel: return "Cancel";
    case PromptButton::Yes: return "Yes";
    case PromptButton::No: return "No";
    case PromptButton::Abort: return "Abort";
    case PromptButton::Retry: return "Retry";
    case PromptButton::Ignore: return "Ignore";
    case PromptButton::Merge: return "Merge";
    case PromptButton::Replace: return "Replace";
    }
    return "?";
}

// Copies out the plain text, so no optional is moved from the queue.
std::optional<QString> Pop(std::deque<std::optional<QString>>& queue)
{
    // The queue must not be empty; callers check that first. A nullopt entry means the user
    // cancelled, while an empty string is a real answer.
    const bool has = queue.front().has_value();
    const QString text = has ? *queue.front() : QString();
    queue.pop_front();
    if (!has)
        return std::nullopt;
    return text;
}

QString Visible(QString text)
{
    // Keeps a record on one line: "a", CR, LF, "b" prints as the six characters a\r\nb.
    return text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

} // namespace

std::ostream& operator<<(std::ostream& os, const ScriptedPrompts::Shown& s)
{
    // A message box prints as message{"caption", "text" Yes No}.
    os << FamilyName(s.family) << "{\"" << s.caption.toStdString() << "\", \"" << Visible(s.text).toStdString() << "\"";
    for (PromptButton b : s.buttons)
        os << ' ' << ButtonName(b);
    return os << '}';
}

void PrintTo(PromptButton b, std::ostream* os) { *os << "PromptButton::" << ButtonName(b); }

void PrintTo(MessageKind k, std::ostream* os)
{
    // The names are indexed by the enum's value, so they must follow its declaration order. A
    // fifth value would print as MessageKind(4).
    TestPrinters::PrintEnum(os, "MessageKind", k, {"Warning", "Confirm", "Error", "Information"});
}

void PrintTo(SaveOutcome o, std::ostream* os)
{
    TestPrinters::PrintEnum(os, "SaveOutcome", o, {"Saved", "Aborted", "Failed"});
}

ScriptedPrompts::Shown ScriptedPrompts::Message(MessageKind kind, const QString& text,
                                                const QList<PromptButton>& buttons)
{
    // message() builds its own record here too, so expected and recorded captions come from the
    // same rule.
    return {Family::Message, Caption(kind), text, buttons};
}

ScriptedPrompts::Shown ScriptedPrompts::Plain(const QString& caption, const QString& text)
{
    return {Family::Plain, caption, text, {}};
}

ScriptedPrompts::Shown ScriptedPrompts::GeneralError(const QString& text)
{
    return {Family::GeneralError, QString::fromLatin1(ProgramTitle), GeneralErrorText(text), {}};
}

ScriptedPrompts::~ScriptedPrompts() { ExpectAllUsed(); }

void ScriptedPrompts::OnDialog(const QString& objectName, DialogScript script)
{
    // The first call for a name creates an empty entry, which does not count as replaced. A script
    // that no dialog has used yet is noted before it is overwritten, so Leftover can still report
    // it.
    Standing& standing = scripts_[objectName];
    if (standing.script && !standing.used)
        replacedUnused_.push_back(objectName);
    standing = {std::move(script), false};
}

void ScriptedPrompts::OnceDialog(const QString& objectName, DialogScript script)
{
    onceScripts_[objectName].push_back(std::move(script));
}

PromptButton ScriptedPrompts::message(MessageKind kind, const QString& text, const QList<PromptButton>& buttons)
{
    shown.push_back(Message(kind, text, buttons));
    // Runs before the queue is looked at, so the callback may still supply the answer.
    if (onMessage)
        onMessage(Shown(shown.back())); // a copy: the callback may show another box
    if (answers.empty()) {
        ADD_FAILURE() << "unanswered message: " << shown.back();
        // Cancel wins over No, and No over the first button: Yes and No give No, a lone OK gives
        // OK.
        if (buttons.contains(PromptButton::Cancel))
            return PromptButton::Cancel;
        if (buttons.contains(PromptButton::No))
            return PromptButton::No;
        return buttons.isEmpty() ? PromptButton::OK : buttons.front();
    }
    const PromptButton answer = answers.front();
    answers.pop_front();
    // An empty button list accepts any answer. An answer that was not offered fails the test but
    // is still used up and returned.
    EXPECT_TRUE(buttons.contains(answer) || buttons.isEmpty()) << "answer not offered: " << shown.back();
    return answer;
}

void ScriptedPrompts::plain(const QString& caption, const QString& text) { shown.push_back(Plain(caption, text)); }

void ScriptedPrompts::generalError(const QString& text) { shown.push_back(GeneralError(text)); }

std::optional<QString> ScriptedPrompts::input(const QString& caption, const QString& prompt, const QString&, bool)
{
    // Only the caption and prompt are kept; the initial text and the password flag are ignored.
    shown.push_back({Family::Input, caption, prompt, {}});
    if (inputAnswers.empty()) {
        ADD_FAILURE() << "unanswered input: " << shown.back();
        return std::nullopt;
    }
    return Pop(inputAnswers);
}

std::optional<QString> ScriptedPrompts::openFile(const FileDialogOptions& options)
{
    shown.push_back({Family::OpenFile, options.title, options.folder, {}});
    // The record holds just title and folder, so the full options are kept here. Open and save
    // dialogs share one answer queue, so answers must be queued in the order the dialogs appear,
    // whatever their kind.
    fileDialogs.push_back(options);
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unanswered file dialog: " << shown.back();
        return std::nullopt;
    }
    return Pop(fileAnswers);
}

std::optional<QString> ScriptedPrompts::saveFile(const FileDialogOptions& options)
{
    shown.push_back({Family::SaveFile, options.title, options.folder, {}});
    fileDialogs.push_back(options);
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unanswered file dialog: " << shown.back();
        return std::nullopt;
    }
    return Pop(fileAnswers);
}

ScriptedPrompts::Shown ScriptedPrompts::Print(const QString& jobTitle)
{
    return {Family::Print, QStringLiteral("Print"), jobTitle, {}};
}

bool ScriptedPrompts::print(QPrinter& printer, QWidget*)
{
    shown.push_back(Print(printer.docName()));
    if (printAnswers.empty()) {
        ADD_FAILURE() << "unanswered print dialog";
        return false;
    }
    const bool answer = printAnswers.front();
    printAnswers.pop_front();
    // The printer is changed only when the dialog is accepted. If every print is cancelled,
    // onPrint counts as never used.
    if (answer && onPrint) {
        onPrint(printer);
        printed_ = true;
    }
    return answer;
}

int ScriptedPrompts::exec(QDialog& dialog)
{
    shown.push_back({Family::Exec, dialog.windowTitle(), dialog.objectName(), {}});
    DialogScript script;
    auto once = onceScripts_.find(dialog.objectName());
    if (once != onceScripts_.end() && !once->second.empty()) {
        // Taken off the queue before it runs, so a script that opens the same dialog again gets
        // the next one.
        script = std::move(once->second.front());
        once->second.pop_front();
    } else if (auto it = scripts_.find(dialog.objectName()); it != scripts_.end()) {
        // A copy, so the script may replace itself through OnDialog while it runs.
        script = it->second.script;
        it->second.used = true;
    }
    if (!script) {
        ADD_FAILURE() << "unscripted dialog " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    // Clears any result from an earlier run, so a dialog that is merely hidden counts as rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QApplication::processEvents();
    script(dialog);
    // A script that accepted the dialog has already hidden it, and its result stands.
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

std::vector<ScriptedPrompts::Shown> ScriptedPrompts::take()
{
    std::vector<Shown> out;
    // Empties only `shown`; queued answers and `fileDialogs` stay.
    out.swap(shown);
    return out;
}

std::vector<std::string> ScriptedPrompts::Leftover() const
{
    std::vector<std::string> out;
    auto text = [](const std::optional<QString>& answer) {
        // Tells a cancel from an empty answer, which prints as "".
        return answer ? "\"" + Visible(*answer).toStdString() + "\"" : std::string("cancel");
    };
    for (PromptButton b : answers)
        out.push_back(std::string("answer ") + ButtonName(b));
    for (const auto& a : inputAnswers)
        out.push_back("input answer " + text(a));
    for (const auto& a : fileAnswers)
        out.push_back("file answer " + text(a));
    for (bool a : printAnswers)
        out.push_back(std::string("print answer ") + (a ? "print" : "cancel"));
    if (onPrint && !printed_)
        out.push_back("print settings (onPrint)");
    // A used-up queue stays in the map but is empty and adds no line.
    for (const auto& [name, queue] : onceScripts_)
        for (std::size_t i = 0; i < queue.size(); ++i)
            out.push_back("once dialog script " + name.toStdString());
    // One use is enough for a standing script, however many dialogs follow.
    for (const auto& [name, standing] : scripts_)
        if (standing.script && !standing.used)
            out.push_back("dialog script " + name.toStdString());
    for (const QString& name : replacedUnused_)
        out.push_back("dialog script " + name.toStdString() + " (replaced before use)");
    return out;
}

void ScriptedPrompts::ExpectAllUsed()
{
    const std::vector<std::string> left = Leftover();
    // A test stopped by a fatal failure leaves its later answers unused.
    if (!left.empty() && !::testing::Test::HasFatalFailure()) {
        std::string list;
        for (const std::string& line : left)
            list += "\n  " + line;
        ADD_FAILURE() << "scripted but never used:" << list;
    }
    // Cleared even when the report was held back, so a later call, such as the destructor's, does
    // not list the same items again.
    answers.clear();
    inputAnswers.clear();
    fileAnswers.clear();
    printAnswers.clear();
    onPrint = nullptr;
    onceScripts_.clear();
    // Standing scripts stay registered and go on answering dialogs; they are only no longer
    // reported. Once scripts and onPrint are dropped.
    for (auto& [name, standing] : scripts_)
        standing.used = true;
    replacedUnused_.clear();
}

QLineEdit* FindEdit(QWidget& parent, const QString& name)
{
    // Searches nested children too. A miss is a non-fatal failure that returns null, so callers
    // must check the pointer.
    auto* e = parent.findChild<QLineEdit*>(name);
    EXPECT_NE(e, nullptr) << "no line edit " << name.toStdString();
    return e;
}

QAbstractButton* FindButton(QWidget& parent, const QString& name)
{
    auto* b = parent.findChild<QAbstractButton*>(name);
    EXPECT_NE(b, nullptr) << "no button " << name.toStdString();
    return b;
}

void TypeInto(QWidget& parent, const QString& editName, const QString& text)
{
    if (QLineEdit* e = FindEdit(parent, editName)) {
        e->clear();
        // Unlike setText(), insert() lets the edit's validator refuse the text, as it would for
        // typing.
        e->insert(text);
    }
}

void Click(QWidget& parent, const QString& buttonName)
{
    if (QAbstractButton* b = FindButton(parent, buttonName))
        b->click();
}
