#pragma once

#include <QByteArray>
#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Change Password": the old password and the new one twice, for the file the
// command re-locks. Made anew for each use; the work of its OK step belongs to
// the command that shows it.
class TChangeForm : public QDialog {
    Q_OBJECT
public:
    // The OK step with the three boxes' texts as stored bytes; true closes
    // the dialog, false keeps it open for another try.
    using OkStep =
        std::function<bool(const QByteArray& oldPassword, const QByteArray& newPassword, const QByteArray& verify)>;
    TChangeForm(OkStep okStep, std::function<void()> help, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1; // old password
    QGroupBox* GroupBox1;
    QLabel* Label2;
    QLineEdit* Edit2; // new password
    QLabel* Label3;
    QLineEdit* Edit3; // verify
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;

public slots:
    void FormShow();
    // The OK step: with a box left empty the dialog just stays.
    void FormClose();
    void Help();

protected:
    void showEvent(QShowEvent* event) override;

private:
    OkStep okStep_;
    std::function<void()> help_;
};
