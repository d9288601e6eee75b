/*
 * Asks for a document's password and tests it by reading the file with it. OK runs the read:
 * success stores the document, the file snapshot and the password, then accepts the dialog. Any
 * other status shows a message and leaves the dialog open for another try. The caller fetches the
 * three results after acceptance.
 */
#include "documents/TCheckForm.h"

#include "common/DialogParts.h"
#include "common/PasswordValidator.h"
#include "common/Prompts.h"
#include "common/WindowLook.h"
#include "core/CodePage.h"
#include "core/DocumentCodec.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TCheckForm::TCheckForm(Prompts& prompts, const QString& path, QWidget* parent)
    : QDialog(parent), prompts_(prompts), path_(path)
{
    setObjectName(QStringLiteral("TCheckForm"));
    setWindowTitle(tr("Password Check"));
    setFont(DesignFont());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(209, 83);

    Label1 = NewLabel(this, "Label1", tr("Enter Document Password :"), 8, 8);

    Edit1 = NewPasswordBox(this, "Edit1");
    Edit1->setGeometry(8, 24, 193, 21);
    Label1->setBuddy(Edit1);
    Edit1->setAccessibleName(tr("Document password"));

    BitBtn1 = NewButton(this, "BitBtn1", tr("OK"), QRect(40, 52, 75, 25));
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);

    BitBtn2 = NewButton(this, "BitBtn2", tr("Cancel"), QRect(126, 52, 75, 25));
    BitBtn2->setAutoDefault(false);

    connect(BitBtn1, &QPushButton::clicked, this, &TCheckForm::CloseQ);
    // Escape and the close box reject the dialog as Cancel does.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

void TCheckForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimized window also sends a show event; skipping those keeps a half-typed
    // password from being cleared.
    if (!event->spontaneous())
        Show();
}

void TCheckForm::Show()
{
    // Runs per showing, not per attempt: after a wrong password the typed text stays in the box
    // for correction.
    Edit1->clear();
    Edit1->setFocus();
}

void TCheckForm::CloseQ()
{
    // The validator lets only storable characters in.
    const QByteArray entered = FromScreenText(Edit1->text()).value_or(QByteArray());
    // Filled in a local first, so a failed attempt leaves the stored snapshot alone.
    FileSnapshot file;
    // The callback takes the snapshot from the very bytes being read, so it describes the same
    // contents as the document even if the file changes right afterwards.
    DocumentCodec::ReadResult result = DocumentCodec::ReadDocumentFile(
        path_, entered, [&](const QByteArray& bytes) { file = FileSnapshot::Of(path_, bytes); });
    switch (result.status) {
    case DocumentCodec::Status::Ok:
        // All three results are stored before accept, so they are in place when the caller sees
        // the dialog close.
        document_ = std::move(result.document);
        file_ = std::move(file);
        entered_ = entered;
        accept();
        return;
    case DocumentCodec::Status::WrongPassword:
        prompts_.plain(tr("Invalid password"), tr("Please enter the password again."));
        Edit1->setFocus();
        return;
    // Any status other than success or a wrong password lands here and shows the reader's own
    // message.
    default:
        prompts_.generalError(result.message);
        Edit1->setFocus();
        return;
    }
}
