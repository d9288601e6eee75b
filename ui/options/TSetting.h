#pragma once

#include "settings/Settings.h"

#include <QDialog>
#include <QString>

class KeeperWindow;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTreeView;

// The "Options" dialog, one standing instance for the whole run. The masking
// values and the backup folder are copied in at each showing and back only on
// "&OK"; the generator controls are the generator settings themselves.
class TSetting : public QDialog {
    Q_OBJECT
public:
    enum class Page { Masking = 0, BackupFolder = 1, PasswordGenerator = 2 };

    // window: who starts the help program on a topic.
    TSetting(Settings& settings, KeeperWindow& window, QWidget* parent = nullptr);

    // The page the next showing starts on; every showing after it starts on
    // "Password Generator" again unless its opener asks otherwise.
    void SetStartPage(Page page) { startPage_ = page; }

    // The folder that "&OK" would store as the backup folder.
    QString CurrentFolder() const { return currentFolder_; }
    void ChooseFolder(const QString& path);
    // The roots the drive box offers: "/", the home folder, mounted volumes.
    static QStringList DriveRoots();

    Page CurrentPage() const;

public slots:
    // The settings were read from the store: the generator controls follow.
    void SettingsRead();
    void FormShow();
    void lettersClick();
    void ShowHelp();

signals:
    // "&OK" closed the dialog: the hide-time menus tick their "Custom" items.
    void HideTimeCustomised();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void DriveChosen(int item);
    void FolderClicked();
    void ShowFolder();

    Settings& settings_;
    KeeperWindow& window_;
    Page startPage_ = Page::PasswordGenerator;
    QString currentFolder_;

    QTabWidget* PageControl1;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QSpinBox* time;
    QComboBox* DriveComboBox1;
    QTreeView* DirectoryListBox1;
    QFileSystemModel* folders_;
    QLineEdit* FolderPath;
    QLabel* FolderMissing;
    QCheckBox* letters;
    QGroupBox* caps;
    QButtonGroup* capsItems_;
    QCheckBox* numerics;
    QPushButton* OK;
    QPushButton* Help;
};
