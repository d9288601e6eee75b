/*
 * Funnels three kinds of notice into the one virtual Message call, so a subclass replaces all of
 * them by overriding Message and OpenFile. The Qt versions block in exec() until the user closes
 * the window.
 */
#include "UpgradePrompts.h"

#include "UpgradeTexts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

void UpgradePrompts::Warning(const QString& text)
{
    Message(MessageKind::Warning, QCoreApplication::translate("UpgradePrompts", "Warning"), text);
}

void UpgradePrompts::Confirmation(const QString& text)
{
    Message(MessageKind::Confirmation, QCoreApplication::translate("UpgradePrompts", "Confirm"), text);
}

void UpgradePrompts::GeneralError(const QString& text)
{
    Message(MessageKind::Error, UpgradeTexts::ProgramTitle, GeneralErrorText(text));
}

QString GeneralErrorText(const QString& text)
{
    // back() needs at least one character, hence the empty test first. Character codes are
    // compared: a final "t" (0x74) gains a full stop, a final "." (0x2E) or "!" (0x21) does not.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

void QtUpgradePrompts::Message(MessageKind kind, const QString& caption, const QString& text)
{
    QMessageBox::Icon icon = QMessageBox::Warning;
    if (kind == MessageKind::Confirmation)
        icon = QMessageBox::Question;
    else if (kind == MessageKind::Error)
        icon = QMessageBox::Critical;
    // No owner: Qt centres an ownerless box on the screen.
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    // OK is the only button, even for a confirmation, so there is no answer to return.
    box.exec();
}

std::optional<QString> QtUpgradePrompts::OpenFile(QWidget* parent, const OpenFileRequest& request)
{
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.selectFile(request.fileName);
    // The emptiness test also protects constFirst(), which needs an element.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
