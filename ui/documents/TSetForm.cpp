/*
 * Takes a new password typed twice and, once it passes the checks, hands it to the save callback.
 * The dialog is reused, so each showing clears the boxes and the last outcome. Closing does not by
 * itself mean saved: the caller has to read LastOutcome.
 */
#include "documents/TSetForm.h"

#include "common/DialogParts.h"
#include "common/PasswordValidator.h"
#include "common/WindowLook.h"
#include "core/CodePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TSetForm::TSetForm(Prompts& prompts, SaveStep saveStep, QWidget* parent)
    : QDialog(parent), prompts_(prompts), saveStep_(std::move(saveStep))
{
    setObjectName(QStringLiteral("TSetForm"));
    setWindowTitle(tr("Set Password"));
    setFont(DesignFont());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(281, 124);

    SaveDialog1.filter = tr("Keymarsh Document (*.kmd)") + QLatin1String(";;") + tr("Sealed document (*.kmd.age)");
    SaveDialog1.defaultSuffix = QStringLiteral("kmd");
    // Listed in the same order as the two types in the filter above; keep them in step.
    SaveDialog1.typeSuffixes = {QStringLiteral("kmd"), QStringLiteral("kmd.age")};
    SaveDialog1.confirmOverwrite = true;

    Label1 = NewLabel(this, "Label1", tr("For security purpose, you have to lock your document"), 8, 8);
    Label2 = NewLabel(this, "Label2", tr("Password"), 8, 36);
    Label3 = NewLabel(this, "Label3", tr("Verify"), 8, 64);

    auto edit = [this](const char* name, int y) {
        auto* e = NewPasswordBox(this, name);
        e->setGeometry(64, y, 209, 21);
        return e;
    };
    Edit1 = edit("Edit1", 32);
    Edit2 = edit("Edit2", 60);
    Label2->setBuddy(Edit1);
    Label3->setBuddy(Edit2);

    Button1 = NewButton(this, "Button1", tr("&Save now"), QRect(64, 92, 75, 25));
    Button1->setDefault(true);
    Button2 = NewButton(this, "Button2", tr("&Abort"), QRect(150, 92, 75, 25));
    Button2->setAutoDefault(false);

    connect(Button1, &QPushButton::clicked, this, &TSetForm::CloseQ);
    // Closes with a code of its own, distinct from the Rejected that Escape gives.
    connect(Button2, &QPushButton::clicked, this, [this] { done(AbortResult); });
}

void TSetForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TSetForm::FormShow()
{
    Edit1->clear();
    Edit2->clear();
    // Reset so that a showing ended without a save does not report the outcome of an earlier one.
    last_ = SaveOutcome::Aborted;
    Edit1->setFocus();
}

void TSetForm::CloseQ()
{
    // Checked first, so a short password is reported before the verify box is looked at: "abc" is
    // refused, "abcd" goes on.
    if (Edit1->text().size() < 4) {
        prompts_.plain(tr("Invalid password"), tr("You must enter at least four characters."));
        return;
    }
    // An empty verify box gets no message; the dialog simply waits for it.
    if (Edit2->text().isEmpty())
        return;
    if (Edit1->text() != Edit2->text()) {
        prompts_.plain(tr("Not matched"), tr("Please verify the password."));
        return;
    }
    // Stored before the dialog closes. Every outcome except Failed goes on to accept, so an
    // aborted save closes the dialog too.
    last_ = saveStep_(FromScreenText(Edit1->text()).value_or(QByteArray()));
    // A write that failed keeps the dialog open for another try.
    if (last_ == SaveOutcome::Failed)
        return;
    accept();
}
