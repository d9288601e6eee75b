#include "TForm1.h"

#include "InstallNames.h"
#include "PackageOwner.h"
#include "UpgradeJob.h"
#include "UpgradePrompts.h"
#include "UpgradeTexts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

TForm1::TForm1(UpgradePrompts& prompts, FileOps& files, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      prompts_(prompts), files_(files), packageLists_(PackageOwner::DpkgInfoFolder)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(UpgradeTexts::Caption());
    // The positions and sizes were laid out for a narrow 8-point font; at Qt's default
    // font "&Upgrade Now" does not fit its 75-pixel button.
    QFont designFont = font();
    designFont.setPointSize(8);
    designFont.setStretch(QFont::SemiCondensed);
    setFont(designFont);
    setFixedSize(433, 105);
    move(222, 230);

    Label1 = new QLabel(UpgradeTexts::FolderLabel(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(16, 8);
    Label1->adjustSize();

    Edit1 = new QLineEdit(InstallNames::StartFolder(QCoreApplication::applicationDirPath()), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(16, 24, 361, 21);
    Label1->setBuddy(Edit1);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(UpgradeTexts::BrowseButton());
    SpeedButton1->setGeometry(384, 24, 25, 25);
    SpeedButton1->setAccessibleName(tr("Browse"));
    SpeedButton1->setAccessibleDescription(UpgradeTexts::OpenTitle());
    SpeedButton1->setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus

    Label3 = new QLabel(UpgradeTexts::ReadmeLabel(), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->move(16, 64);
    Label3->adjustSize();

    Button1 = new QPushButton(UpgradeTexts::UpgradeButton(), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // A longer translation widens the button to the left; its right edge stays.
    const int textWidth = Button1->fontMetrics().horizontalAdvance(QString(Button1->text()).remove(QLatin1Char('&')))
                          + 8; // 4 pixels a side, as the design's button leaves its text
    const int buttonWidth = std::max(75, textWidth);
    Button1->setGeometry(411 - buttonWidth, 56, buttonWidth, 25);

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::OpenDialog);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Upgrade);

    Edit1->setFocus();
}

void TForm1::OpenDialog()
{
    const OpenFileRequest request{UpgradeTexts::OpenTitle(), Edit1->text(), InstallNames::ProgramFile,
                                  InstallNames::OpenFilter};
    const std::optional<QString> chosen = prompts_.OpenFile(this, request);
    if (!chosen)
        return;
    const qsizetype slash = chosen->lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || chosen->mid(slash + 1) != InstallNames::ProgramFile)
        return;
    // A program in the root folder keeps its one separator.
    Edit1->setText(slash == 0 ? QStringLiteral("/") : chosen->left(slash));
}

void TForm1::Upgrade()
{
    result_ = Result::Ok;
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

bool TForm1::FormClose()
{
    if (result_ != Result::Ok)
        return true;

    // A package's files are the package manager's to replace, not ours.
    for (const QString& name : {InstallNames::ProgramFile, InstallNames::HelpFile}) {
        const QString path = InstallNames::Join(Edit1->text(), name);
        const QString package = PackageOwner::OwningPackage(path, packageLists_);
        if (!package.isEmpty()) {
            prompts_.Warning(UpgradeTexts::OwnedByPackage().arg(path, package));
            return true;
        }
    }

    UpgradeJob job(files_);
    const UpgradeOutcome outcome = job.Run(Edit1->text());
    switch (outcome.kind) {
    case UpgradeOutcome::Kind::Warning: prompts_.Warning(outcome.texts.constFirst()); return true;
    case UpgradeOutcome::Kind::Done: prompts_.Confirmation(UpgradeTexts::Succeeded()); return true;
    case UpgradeOutcome::Kind::Failed: break;
    }
    for (const QString& text : outcome.texts)
        prompts_.GeneralError(text);
    // The result stays OK: closing again runs the upgrade again. The folder
    // has been put back, so after a second failure the tool may end.
    if (failedBefore_)
        return true;
    failedBefore_ = true;
    return false;
}
