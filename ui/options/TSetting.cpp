/*
 * Binds a tabbed dialog to the shared settings along two paths. Toggling a generator control
 * writes its setting at once, so those changes stay however the dialog closes. The masking values
 * and the folder are edited as copies: FormShow loads them, and done writes them for an accepted
 * result. Drive picks, tree clicks and the stored path all go through ChooseFolder, which sets
 * currentFolder_, and ShowFolder then redraws the folder page from it.
 */
#include "options/TSetting.h"

#include "common/DialogParts.h"
#include "common/KeeperWindow.h"
#include "common/WindowLook.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Whether folder lies in root (or is root), by whole path components.
bool LiesIn(const QString& folder, const QString& root)
{
    // The root is handled apart because adding a slash to it would give "//", which "/home" does
    // not start with.
    if (root == QLatin1String("/"))
        return folder.startsWith(QLatin1Char('/'));
    // The added slash keeps similar names apart: with root "/data", the folder "/data/x" matches
    // but "/database" does not.
    return folder == root || folder.startsWith(root + QLatin1Char('/'));
}

} // namespace

TSetting::TSetting(Settings& settings, KeeperWindow& window, QWidget* parent)
    : QDialog(parent), settings_(settings), window_(window)
{
    setObjectName(QStringLiteral("TSetting"));
    setWindowTitle(tr("Options"));
    // These flags give a title bar without a close button. Escape still rejects the dialog, and
    // done then stores nothing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFont(DesignFont());

    // The tabs are added in the order of the Page values 0, 1 and 2. FormShow and CurrentPage cast
    // between tab index and Page, so moving a tab means changing the enum too.
    PageControl1 = Named(new QTabWidget(this), "PageControl1");

    // "Masking"
    auto* masking = Named(new QWidget, "TabSheet1");
    auto* maskingLayout = new QVBoxLayout(masking);
    maskingLayout->addWidget(Named(new QLabel(tr("Select the elements that you wish to mask")), "Label3"));
    CheckBox1 = Named(new QCheckBox(tr("User Name or User ID")), "CheckBox1");
    CheckBox2 = Named(new QCheckBox(tr("Password")), "CheckBox2");
    // Fixed on and disabled; done stores no setting for this box.
    CheckBox2->setChecked(true);
    CheckBox2->setEnabled(false);
    CheckBox3 = Named(new QCheckBox(tr("URL")), "CheckBox3");
    CheckBox4 = Named(new QCheckBox(tr("Description")), "CheckBox4");
    maskingLayout->addWidget(CheckBox1);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(CheckBox2);
    passwordRow->addWidget(Named(new QLabel(tr("(this should always be masked)")), "Label5"));
    passwordRow->addStretch();
    maskingLayout->addLayout(passwordRow);
    maskingLayout->addWidget(CheckBox3);
    maskingLayout->addWidget(CheckBox4);
    auto* timeRow = new QHBoxLayout;
    timeRow->addWidget(Named(new QLabel(tr("They will be hidden automatically in")), "Label1"));
    time = Named(new QSpinBox, "time");
    // The spin box clamps what it is given: a stored 0 shows as 2 and a stored 90 as 60, and "&OK"
    // then writes the clamped number back.
    time->setRange(2, 60);
    time->setAccessibleName(tr("Hidden automatically in (seconds)"));
    timeRow->addWidget(time);
    timeRow->addWidget(Named(new QLabel(tr("second(s)")), "Label4"));
    timeRow->addStretch();
    maskingLayout->addSpacing(8);
    maskingLayout->addLayout(timeRow);
    maskingLayout->addStretch();
    PageControl1->addTab(masking, tr("Masking"));

    // "Backup Folder": the drive box offers the roots to start from, the tree
    // is the folder list; its current folder is the one chosen.
    auto* backup = Named(new QWidget, "TabSheet2");
    auto* backupLayout = new QVBoxLayout(backup);
    auto* backupLabel = Named(new QLabel(tr("You can assign the backup folder")), "Label2");
    backupLayout->addWidget(backupLabel);
    DriveComboBox1 = Named(new QComboBox, "DriveComboBox1");
    // The visible text has native separators, while the item data keeps the slash form that
    // DriveChosen and ShowFolder work with.
    for (const QString& root : DriveRoots())
        DriveComboBox1->addItem(QDir::toNativeSeparators(root), root);
    backupLayout->addWidget(DriveComboBox1);
    backupLabel->setBuddy(DriveComboBox1);
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setReadOnly(true);
    folders_->setRootPath(QStringLiteral("/"));
    DirectoryListBox1 = Named(new QTreeView, "DirectoryListBox1");
    DirectoryListBox1->setModel(folders_);
    // Column 0 is the folder name; hiding the others leaves a plain folder list.
    for (int column = 1; column < folders_->columnCount(); ++column)
        DirectoryListBox1->hideColumn(column);
    DirectoryListBox1->setHeaderHidden(true);
    DirectoryListBox1->setMinimumHeight(170);
    DirectoryListBox1->setAccessibleName(tr("Folders"));
    backupLayout->addWidget(DirectoryListBox1, 1);
    FolderPath = Named(new QLineEdit, "FolderPath");
    FolderPath->setReadOnly(true);
    FolderPath->setAccessibleName(tr("Backup folder"));
    backupLayout->addWidget(FolderPath);
    FolderMissing = Named(new QLabel(tr("This folder does not exist any more.")), "FolderMissing");
    FolderMissing->hide();
    backupLayout->addWidget(FolderMissing);
    PageControl1->addTab(backup, tr("Backup Folder"));

    // "Password Generator"
    auto* generator = Named(new QWidget, "TabSheet3");
    auto* generatorLayout = new QVBoxLayout(generator);
    generatorLayout->addWidget(Named(new QLabel(tr("Select the type of characters that will be generated")), "Label6"));
    letters = Named(new QCheckBox(tr("Letters (a,b,c...z)")), "letters");
    generatorLayout->addWidget(letters);
    caps = Named(new QGroupBox, "caps");
    caps->setAccessibleName(tr("Letter case"));
    auto* capsLayout = new QHBoxLayout(caps);
    capsItems_ = new QButtonGroup(this);
    const char* capsNames[] = {QT_TR_NOOP("All caps"), QT_TR_NOOP("Small caps"), QT_TR_NOOP("Mix")};
    // Each button's id is its CapsChoice value, so the toggle handler can cast the id back and
    // SettingsRead can check a button by value. capsNames needs a name for each id below
    // CapsItems.
    for (int i = 0; i < Settings::CapsItems; ++i) {
        auto* item = new QRadioButton(tr(capsNames[i]));
        item->setObjectName(QStringLiteral("caps%1").arg(i));
        capsItems_->addButton(item, i);
        capsLayout->addWidget(item);
    }
    generatorLayout->addWidget(caps);
    numerics = Named(new QCheckBox(tr("Numbers (0,1,2,...9)")), "numerics");
    generatorLayout->addWidget(numerics);
    generatorLayout->addStretch();
    PageControl1->addTab(generator, tr("Password Generator"));

    OK = Named(new QPushButton(tr("&OK")), "OK");
    OK->setDefault(true);
    Help = Named(new QPushButton(tr("&Help")), "Help");
    auto* buttons = new QVBoxLayout;
    buttons->addSpacing(22);
    buttons->addWidget(OK);
    buttons->addWidget(Help);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    // The dialog is held at its size hint, so the user cannot resize it, and the minimum size of
    // the pages decides how large it is.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    PageControl1->setMinimumSize(400, 300);

    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Help, &QPushButton::clicked, this, &TSetting::ShowHelp);
    // toggled also fires when code changes the box, so SettingsRead passes through these handlers
    // too; they then write back the value just read.
    connect(letters, &QCheckBox::toggled, this, [this](bool on) {
        settings_.Letters = on;
        lettersClick();
    });
    connect(numerics, &QCheckBox::toggled, this, [this](bool on) { settings_.Numbers = on; });
    // Switching buttons reports one going off and one going on; only the latter carries the new
    // choice.
    connect(capsItems_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            settings_.Caps = Settings::CapsChoice(id);
    });
    // activated fires for the user's picks only. ShowFolder's setCurrentIndex therefore does not
    // return here as a drive choice, which would replace the chosen folder with its root.
    connect(DriveComboBox1, &QComboBox::activated, this, &TSetting::DriveChosen);
    connect(DirectoryListBox1, &QTreeView::clicked, this, &TSetting::FolderClicked);
    // activated covers the keyboard, typically Enter. Moving the highlight with the arrow keys
    // alone does not change currentFolder_.
    connect(DirectoryListBox1, &QTreeView::activated, this, &TSetting::FolderClicked);

    SettingsRead();
}

QStringList TSetting::DriveRoots()
{
    // "/" stays first: index 0 is where ShowFolder's search for a matching root begins.
    QStringList roots{QStringLiteral("/")};
    const QString home = QDir::homePath();
    if (!roots.contains(home))
        roots << home;
    // Real volumes only: the pseudo file systems and files mounted into
    // containers are no place for backups.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (!volume.isValid() || !volume.isReady() || roots.contains(root))
            continue;
        // Requiring a device under /dev also leaves out network shares, whose device reads like
        // "host:/share".
        if (!volume.device().startsWith("/dev/") || !QFileInfo(root).isDir())
            continue;
        if (root.startsWith(QLatin1String("/boot")) || root.startsWith(QLatin1String("/proc"))
            || root.startsWith(QLatin1String("/sys")) || root.startsWith(QLatin1String("/dev")))
            continue;
        roots << root;
    }
    return roots;
}

// Leaves the masking values and the folder alone, since FormShow loads those at each showing.
void TSetting::SettingsRead()
{
    letters->setChecked(settings_.Letters);
    // setChecked signals only on a change. If the box is already off and the setting is off, the
    // handler does not run, and without this call the case group would stay enabled after
    // construction.
    lettersClick();
    numerics->setChecked(settings_.Numbers);
    const Settings::CapsChoice item = ClampItemIndex(settings_.Caps, Settings::CapsItems);
    CheckOnly(capsItems_, static_cast<int>(item));
    // The clamped choice goes into the settings as well as to the buttons, so the two agree even
    // when no button toggles.
    settings_.Caps = item;
}

void TSetting::lettersClick() { caps->setEnabled(letters->isChecked()); }

void TSetting::ShowHelp() { window_.OpenHelp(QStringLiteral("Preferences")); }

void TSetting::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// The dialog object is reused, so this also discards edits left in the masking controls and the
// folder by an earlier showing that was not accepted.
void TSetting::FormShow()
{
    time->setValue(settings_.AutoHide);
    CheckBox1->setChecked(settings_.HideUserName);
    CheckBox2->setChecked(true);
    CheckBox3->setChecked(settings_.HideUrl);
    CheckBox4->setChecked(settings_.HideNotes);
    ChooseFolder(settings_.BackupFolder);
    PageControl1->setCurrentIndex(int(startPage_));
    startPage_ = Page::PasswordGenerator;
}

TSetting::Page TSetting::CurrentPage() const { return Page(PageControl1->currentIndex()); }

// accept and reject both end here, which makes it the one place that stores the copied values.
void TSetting::done(int result)
{
    if (result == QDialog::Accepted) {
        settings_.BackupFolder = currentFolder_;
        settings_.AutoHide = time->value();
        settings_.HideUserName = CheckBox1->isChecked();
        settings_.HideUrl = CheckBox3->isChecked();
        settings_.HideNotes = CheckBox4->isChecked();
        // Emitted after the settings are written, so a directly connected slot reads the new
        // values, and before the base class hides the dialog and ends exec.
        emit HideTimeCustomised();
    }
    QDialog::done(result);
}

// Takes the path as it is, existing or not; ShowFolder reports a missing folder but does not
// change the choice.
void TSetting::ChooseFolder(const QString& path)
{
    currentFolder_ = path;
    ShowFolder();
}

void TSetting::DriveChosen(int item)
{
    // A negative index has no item data and would set an empty folder.
    if (item >= 0)
        ChooseFolder(DriveComboBox1->itemData(item).toString());
}

void TSetting::FolderClicked()
{
    const QModelIndex index = DirectoryListBox1->currentIndex();
    if (index.isValid())
        ChooseFolder(folders_->filePath(index));
}

void TSetting::ShowFolder()
{
    FolderPath->setText(QDir::toNativeSeparators(currentFolder_));
    // A folder that is gone stays the choice until the user picks another;
    // the list shows the nearest folder that still exists.
    QString shown = QDir::cleanPath(QDir(currentFolder_).absolutePath());
    const bool missing = !QFileInfo(shown).isDir();
    FolderMissing->setVisible(missing);
    // If only "/data" is left of "/data/backup/old", this steps to "/data/backup" and then to
    // "/data", where it stops. The test for "/" ends the climb at the top.
    while (!QFileInfo(shown).isDir() && shown != QLatin1String("/"))
        shown = QFileInfo(shown).absolutePath();
    const QModelIndex index = folders_->index(shown);
    if (index.isValid()) {
        DirectoryListBox1->setCurrentIndex(index);
        DirectoryListBox1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    // The longest root that holds the folder wins: for "/home/me/docs", "/" has length 1 and
    // "/home/me" has 8, so the latter is selected.
    int best = 0;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        const QString root = DriveComboBox1->itemData(i).toString();
        if (LiesIn(shown, root) && root.size() >= DriveComboBox1->itemData(best).toString().size())
            best = i;
    }
    DriveComboBox1->setCurrentIndex(best);
}
