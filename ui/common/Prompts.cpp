/*
 * Shows the program's messages, questions, file choices and print settings as modal Qt dialogs and
 * turns each outcome into a plain value, with an empty optional where the user gave up. Message
 * boxes draw caption and icon from the MessageKind, and both file dialogs run through
 * RunFileDialog. When a save has typed suffixes, WithTypeSuffix settles the name at up to three
 * points: on a change of type, on accepting, and once more on the path that comes back. Apart from
 * the dialog handed to exec, each dialog lives only for its call.
 */
#include "common/Prompts.h"

#include "common/FieldValidator.h"
#include "core/CodePage.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPrintDialog>
#include <QPushButton>

#include <algorithm>

QString Prompts::Caption(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning: return QCoreApplication::translate("Prompts", "Warning");
    case MessageKind::Confirm: return QCoreApplication::translate("Prompts", "Confirm");
    case MessageKind::Error: return QCoreApplication::translate("Prompts", "Error");
    case MessageKind::Information: return QCoreApplication::translate("Prompts", "Information");
    }
    // Reached only by a value outside the four kinds, which gets an empty caption.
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
    // "Done" ends in 101, above 46 for ".", and becomes "Done."; text ending in "." (46), "!" (33)
    // or ")" (41) stays as it is. A surrogate pair is judged by its first half, at least 0xD800,
    // so it gets the full stop too.
    const uint value = bytes && bytes->size() == 1 ? uint(uchar(bytes->at(0))) : last.at(0).unicode();
    return value > uint('.') ? text + QLatin1Char('.') : text;
}

// Swaps a known suffix for the chosen one instead of stacking them. With "kmd" and "kmd.age"
// known, "a.kmd" becomes "a.kmd.age" when "kmd.age" is chosen, and "a.kmd.age" goes back to
// "a.kmd" by chopping 8 characters, the dot included. A name that already ends in the chosen
// suffix returns unchanged, so a second pass over a settled name does nothing.
QString WithTypeSuffix(const QString& name, const QString& chosen, const QStringList& known)
{
    if (name.isEmpty() || chosen.isEmpty() || name.endsWith(QLatin1Char('.') + chosen, Qt::CaseInsensitive))
        return name;
    // The longest first: "kmd.age" is not read as "age".
    QStringList others = known;
    others.removeAll(chosen);
    std::sort(others.begin(), others.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& other : std::as_const(others))
        if (name.endsWith(QLatin1Char('.') + other, Qt::CaseInsensitive))
            return name.chopped(other.size() + 1) + QLatin1Char('.') + chosen;
    // A suffix outside the known ones survives only under the first type: "a.txt" stays "a.txt"
    // there, but becomes "a.txt.kmd.age" when "kmd.age" is a later type and chosen.
    if (QFileInfo(name).suffix().isEmpty() || known.value(0) != chosen)
        return name + QLatin1Char('.') + chosen;
    return name;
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
    // AddButton deals with these two before it calls here, so its boxes do not get NoButton for
    // them.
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

// The answer for a box closed without a choice, the least committing one first: Yes, No, Cancel
// gives Cancel; Yes, No gives No; Abort, Retry, Ignore has neither and gives its first, Abort.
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
    // An empty list would leave added.front() below without an element, so it stands for a lone
    // OK.
    const QList<PromptButton> offered = buttons.isEmpty() ? QList{PromptButton::OK} : buttons;
    QMessageBox box(ToIcon(kind), Caption(kind), text);
    box.setObjectName(QStringLiteral("MessageDialog"));
    // Runs parallel to offered: the button at an index here answers with the PromptButton at the
    // same index there. Both lists must grow together, whatever order the platform lays the
    // buttons out in.
    QList<QPushButton*> added;
    for (PromptButton b : offered)
        added << AddButton(box, b);
    // The caller's order decides what Enter does: the first button offered is the default.
    box.setDefaultButton(added.front());
    // offered is never empty here, so EscapeAnswer returns one of its members and indexOf cannot
    // give -1.
    box.setEscapeButton(added[offered.indexOf(EscapeAnswer(offered))]);
    box.exec();
    // A box closed with no button of ours clicked gives -1 and falls back to the escape answer.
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
    // Cancelling gives nullopt, while accepting an empty box gives an empty string; callers can
    // tell the two apart.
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
    // This override would hide the base's overload that takes an icon kind; the using line above
    // keeps it callable. Whatever is not a folder gets the plain file icon.
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo& info) const override
    {
        // Folders and other non-files go to the base class; only regular files need the lookup by
        // extension.
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase mimes_;
};

// A save dialog whose types decide the suffix: the name box follows a change
// of type, and the name is settled before the dialog's own overwrite question.
class TypedFileDialog : public QFileDialog {
public:
    // Over the window it was asked from: a dialog of no window is a window
    // of its own, which a tiling compositor (sway) spreads over the screen.
    TypedFileDialog(const FileDialogOptions& options, bool save)
        : QFileDialog(QApplication::activeWindow(), options.title, options.folder, options.filter),
          suffixes_(options.typeSuffixes)
    {
        // Open dialogs, and saves without typed suffixes, leave the name to Qt and need neither
        // connection.
        if (!save || suffixes_.isEmpty())
            return;
        // This is a widget of Qt's own dialog, found by its object name; where there is none, the
        // name is not recorded on a type change.
        auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (types)
            // Before the dialog's own change of the name, which knows one-part suffixes only.
            connect(types, &QComboBox::currentIndexChanged, this, [this] {
                if (QLineEdit* edit = NameBox())
                    nameBefore_ = edit->text();
            });
        // Works from the recorded name, not from what the dialog has since made of it: "a.kmd"
        // switched to the "kmd.age" type shows "a.kmd.age".
        connect(this, &QFileDialog::filterSelected, this, [this] {
            setDefaultSuffix(ChosenSuffix());
            QLineEdit* edit = NameBox();
            if (edit && !nameBefore_.isEmpty())
                edit->setText(WithTypeSuffix(nameBefore_, ChosenSuffix(), suffixes_));
        });
    }

    // The type whose suffix name ends with, if any; otherwise the first.
    void SelectTypeOf(const QString& name)
    {
        // Filters and suffixes are paired by position: suffix i belongs to filter i, so callers
        // must list both in the same order.
        const QStringList filters = nameFilters();
        qsizetype best = 0;
        for (qsizetype i = 0; i < suffixes_.size() && i < filters.size(); ++i)
            if (name.endsWith(QLatin1Char('.') + suffixes_[i], Qt::CaseInsensitive)
                && suffixes_[i].size() > suffixes_[best].size())
                best = i;
        if (best < filters.size())
            selectNameFilter(filters[best]);
        // Set by hand because filterSelected reports the user's choices, not this call. It also
        // replaces the default suffix RunFileDialog set earlier.
        setDefaultSuffix(ChosenSuffix());
    }

    QString ChosenSuffix() const
    {
        // A filter that is not in the list counts as the first; with no suffixes at all, value()
        // gives an empty string instead of reading out of range.
        const qsizetype index = nameFilters().indexOf(selectedNameFilter());
        return suffixes_.value(index < 0 ? 0 : index);
    }
    const QStringList& Suffixes() const { return suffixes_; }

    void accept() override
    {
        // The base accept() checks the name as the box then holds it, so the suffix must go in
        // first. An empty box stays empty, or it would turn into a bare suffix.
        if (QLineEdit* edit = NameBox();
            edit && !suffixes_.isEmpty() && acceptMode() == AcceptSave && !edit->text().isEmpty())
            edit->setText(WithTypeSuffix(edit->text(), ChosenSuffix(), suffixes_));
        QFileDialog::accept();
    }

private:
    QLineEdit* NameBox() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    QStringList suffixes_;
    // The name box's text at the last change of type; while empty, the filterSelected handler
    // leaves the name alone.
    QString nameBefore_;
};

std::optional<QString> RunFileDialog(const FileDialogOptions& options, bool save)
{
    // The dialog does not own its icon provider, so this is declared first and destroyed after the
    // dialog.
    NameOnlyIconProvider icons;
    TypedFileDialog dialog(options, save);
    dialog.setIconProvider(&icons);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog1") : QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(options.defaultSuffix);
    if (save && !options.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const bool typed = save && !options.typeSuffixes.isEmpty();
    // The type is chosen before the file name goes in, so that the dialog's own reaction to a
    // filter change cannot rewrite the suggested name.
    if (typed)
        dialog.SelectTypeOf(options.selectedFile);
    if (!options.selectedFile.isEmpty())
        dialog.selectFile(options.selectedFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    if (!typed)
        return chosen;
    // A desktop's own dialog settles the name without the step above.
    const QString named = WithTypeSuffix(chosen, dialog.ChosenSuffix(), dialog.Suffixes());
    // Any overwrite question the dialog asked was about chosen, not about this new name, so an
    // existing file under it needs its own question. Where accept() already settled the name, the
    // two are equal and nothing is asked twice.
    if (named != chosen && options.confirmOverwrite && QFileInfo::exists(named)) {
        QMessageBox box(QMessageBox::Warning, options.title,
                        QCoreApplication::translate("Prompts", "%1 already exists.\nDo you want to replace it?")
                            .arg(QFileInfo(named).fileName()),
                        QMessageBox::Yes | QMessageBox::No);
        // Enter keeps the existing file; any answer but Yes ends the whole save as if it had been
        // cancelled, without returning to the dialog.
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return std::nullopt;
    }
    return named;
}

} // namespace

std::optional<QString> QtPrompts::openFile(const FileDialogOptions& options) { return RunFileDialog(options, false); }

std::optional<QString> QtPrompts::saveFile(const FileDialogOptions& options) { return RunFileDialog(options, true); }

bool QtPrompts::print(QPrinter& printer, QWidget* parent)
{
    // The dialog writes the user's choices into the caller's printer; true means only that they
    // were accepted, and the printing is left to the caller.
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    // Jobs go to a printer; the print dialog offers no printing to a file.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

int QtPrompts::exec(QDialog& dialog) { return dialog.exec(); }
