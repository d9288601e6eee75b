#pragma once

#include <QString>
#include <QWidget>

class FileOps;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class UpgradePrompts;

// The upgrade tool's one window. The upgrade runs while it closes, once
// "&Upgrade Now" has set its result.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    enum class Result { Unset, Ok };

    TForm1(UpgradePrompts& prompts, FileOps& files, QWidget* parent = nullptr);

    Result ModalResult() const { return result_; }
    // dpkg's file lists, which tell the files a package owns.
    void SetPackageLists(const QString& infoFolder) { packageLists_ = infoFolder; }

public slots:
    void OpenDialog();
    void Upgrade();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Whether the window may close.
    bool FormClose();

    UpgradePrompts& prompts_;
    FileOps& files_;
    Result result_ = Result::Unset;
    QString packageLists_;
    // A failed upgrade keeps the window open for one more try; a second
    // failure in a row lets it close, so a lasting fault cannot trap the user.
    bool failedBefore_ = false;

    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QLabel* Label3;
    QPushButton* Button1;
};
