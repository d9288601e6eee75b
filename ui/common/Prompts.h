#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QPrinter;
class QWidget;

// The buttons a message dialog may offer; the answer is the one pressed.
// Merge and Replace answer a file another program changed meanwhile.
enum class PromptButton { OK, Cancel, Yes, No, Abort, Retry, Ignore, Merge, Replace };

// Message dialogs of a kind, captioned "Warning", "Confirm", "Error" or
// "Information", with the kind's icon, centred on the screen.
enum class MessageKind { Warning, Confirm, Error, Information };

// A file dialog's set-up; the dialog itself is made anew at each use.
struct FileDialogOptions {
    QString title;
    QString folder;        // where the dialog starts; empty: its own choice
    QString selectedFile;  // proposed file name
    QString filter;        // e.g. "Keymarsh Document (*.kmd)"; types apart by ";;"
    QString defaultSuffix; // e.g. "kmd"
    // Save dialogs with several types: the suffix each type of filter gives,
    // in order ("kmd", "kmd.age"). The chosen type decides the name's suffix.
    QStringList typeSuffixes;
    bool confirmOverwrite = true; // save dialogs: ask before replacing
};

// name with the suffix of the chosen type among the known ones: another
// known type's suffix is replaced, a name without a suffix gains it; any other
// suffix stays for the first type and gains the chosen one for the others.
QString WithTypeSuffix(const QString& name, const QString& chosen, const QStringList& known);

// The one door through which every message box, input box, file dialog,
// print dialog and modal run passes, so tests can answer them.
class Prompts {
public:
    virtual ~Prompts() = default;

    static constexpr const char* ProgramTitle = "Keymarsh 2000";

    // "Warning", "Confirm", "Error", "Information".
    static QString Caption(MessageKind kind);
    // The general error box's text: a full stop is appended when the byte
    // value of the last character is greater than that of ".".
    static QString GeneralErrorText(const QString& text);

    // A message dialog of a kind; Escape or the close box answers Cancel when
    // offered, otherwise No, otherwise the first button.
    virtual PromptButton message(MessageKind kind, const QString& text, const QList<PromptButton>& buttons) = 0;
    // The plain box: no owner, the caption given, one "OK", no icon.
    virtual void plain(const QString& caption, const QString& text) = 0;
    // Caption "Keymarsh 2000", error icon, "OK", text by GeneralErrorText.
    virtual void generalError(const QString& text) = 0;
    // An input box; nullopt when cancelled. password: shows "*" per character.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt, const QString& initial,
                                         bool password = false) = 0;
    // nullopt when cancelled; otherwise the chosen path.
    virtual std::optional<QString> openFile(const FileDialogOptions& options) = 0;
    virtual std::optional<QString> saveFile(const FileDialogOptions& options) = 0;
    // The print dialog for printer, without printing to a file; true when
    // the user confirmed it.
    virtual bool print(QPrinter& printer, QWidget* parent) = 0;
    // Runs a dialog modally; its result code (QDialog::Accepted, ...).
    virtual int exec(QDialog& dialog) = 0;
};

// Real boxes and dialogs.
class QtPrompts : public Prompts {
public:
    PromptButton message(MessageKind kind, const QString& text, const QList<PromptButton>& buttons) override;
    void plain(const QString& caption, const QString& text) override;
    void generalError(const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& initial,
                                 bool password = false) override;
    std::optional<QString> openFile(const FileDialogOptions& options) override;
    std::optional<QString> saveFile(const FileDialogOptions& options) override;
    bool print(QPrinter& printer, QWidget* parent) override;
    int exec(QDialog& dialog) override;
};
