#include "common/Prompts.h"

#include "common/FieldValidator.h"
#include "core/CodePage.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPushButton>

QString Prompts::Caption(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QCoreApplication::translate("Prompts", "Warning");
    case MessageKind::Confirm: return QCoreApplication::translate("Prompts", "Confirm");
    case MessageKind::Error: return QCoreApplication::translate("Prompts", "Error");
    case MessageKind::Information: return QCoreApplication::translate("Prompts", "Information");
    }
    return {};
}

QString Prompts::GeneralErrorText(const QString& text)
{
    if (text.isEmpty())
        return text;
    // The rule is about the byte the last character is stored as; a character
    // with no single-byte form is judged by its code, which is above "." too.
    const QString last = text.right(text.back().isLowSurrogate() && text.size() > 1 ? 2 : 1);
    const std::optional<QByteArray> bytes = FromScreenText(last);
    const uint value = bytes && bytes->size() == 1 ? uint(uchar(bytes->at(0))) : last.at(0).unicode();
    return value > uint('.') ? text + QLatin1Char('.') : text;
}

namespace {

QMessageBox::StandardButton ToStandard(PromptButton b)
{
    switch (b) {
    case PromptButton::OK: return QMessageBox::Ok;
    case PromptButton::Cancel: return QMessageBox::Cancel;
    case PromptButton::Yes: return QMessageBox::Yes;
    case PromptButton::No: return QMessageBox::No;
    case PromptButton::Abort: return QMessageBox::Abort;
    case PromptButton::Retry: return QMessageBox::Retry;
    case PromptButton::Ignore: return QMessageBox::Ignore;
    case PromptButton::Merge:
    case PromptButton::Replace: break;
    }
    return QMessageBox::NoButton;
}

// The buttons without a standard one of their own.
QPushButton* AddButton(QMessageBox& box, PromptButton b)
{
    switch (b) {
    case PromptButton::Merge:
        return box.addButton(QCoreApplication::translate("Prompts", "&Merge"), QMessageBox::AcceptRole);
    case PromptButton::Replace:
        return box.addButton(QCoreApplication::translate("Prompts", "&Replace"), QMessageBox::DestructiveRole);
    default: return box.addButton(ToStandard(b));
    }
}

QMessageBox::Icon ToIcon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Confirm: return QMessageBox::Question;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

PromptButton EscapeAnswer(const QList<PromptButton>& buttons)
{
    if (buttons.contains(PromptButton::Cancel))
        return PromptButton::Cancel;
    if (buttons.contains(PromptButton::No))
        return PromptButton::No;
    return buttons.isEmpty() ? PromptButton::OK : buttons.front();
}

void ShowOkBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}

} // namespace

PromptButton QtPrompts::message(MessageKind kind, const QString& text, const QList<PromptButton>& buttons)
{
    const QList<PromptButton> offered = buttons.isEmpty() ? QList{PromptButton::OK} : buttons;
    QMessageBox box(ToIcon(kind), Caption(kind), text);
    box.setObjectName(QStringLiteral("MessageDialog"));
    QList<QPushButton*> added;
    for (PromptButton b : offered)
        added << AddButton(box, b);
    box.setDefaultButton(added.front());
    box.setEscapeButton(added[offered.indexOf(EscapeAnswer(offered))]);
    box.exec();
    const qsizetype answer = added.indexOf(box.clickedButton());
    return answer >= 0 ? offered[answer] : EscapeAnswer(offered);
}

void QtPrompts::plain(const QString& caption, const QString& text) { ShowOkBox(QMessageBox::NoIcon, caption, text); }

void QtPrompts::generalError(const QString& text)
{
    ShowOkBox(QMessageBox::Critical, QString::fromLatin1(ProgramTitle), GeneralErrorText(text));
}

std::optional<QString> QtPrompts::input(const QString& caption, const QString& prompt, const QString& initial,
                                        bool password)
{
    QInputDialog dialog;
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    // The box may start with a whole field (a name to rename): lifted before
    // it takes the text.
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        HoldWholeField(edit);
    dialog.setTextValue(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

namespace {

// Icons and types by name alone: the default ones read the first bytes of
// every file a listed folder holds, and a password keeper has no business
// loading other files into its memory.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase mimes_;
};

std::optional<QString> RunFileDialog(const FileDialogOptions& options, bool save)
{
    NameOnlyIconProvider icons;
    QFileDialog dialog(nullptr, options.title, options.folder, options.filter);
    dialog.setIconProvider(&icons);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (save && !options.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!options.selectedFile.isEmpty())
        dialog.selectFile(options.selectedFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

std::optional<QString> QtPrompts::openFile(const FileDialogOptions& options) { return RunFileDialog(options, false); }

std::optional<QString> QtPrompts::saveFile(const FileDialogOptions& options) { return RunFileDialog(options, true); }

bool QtPrompts::print(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    // Jobs go to a printer; the print dialog offers no printing to a file.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

int QtPrompts::exec(QDialog& dialog) { return dialog.exec(); }
