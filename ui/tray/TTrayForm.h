#pragma once

#include <QByteArray>
#include <QDialog>

class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;

// "Safe Tray": sets the tray password before the program hides, and asks for
// it again before it comes back. Made anew for each use.
class TTrayForm : public QDialog {
    Q_OBJECT
public:
    // Set: choose the tray password; Unhide and OpenFile: type it again.
    enum class Mode { Set, Unhide, OpenFile };

    // trayPassword: the password an unhide entry must equal; held by
    // reference, so no second copy of it outlives the caller's.
    TTrayForm(Prompts& prompts, Mode mode, const QByteArray& trayPassword, QWidget* parent = nullptr);
    ~TTrayForm() override;

    // The accepted new tray password (Set mode), handed over once.
    QByteArray TakeEntry();

    QLabel* Label2; // first line
    QLabel* Label1; // second line
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void FormShow();
    // OK: judges the entry; the dialog closes only when it passes.
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Prompts& prompts_;
    Mode mode_;
    const QByteArray& trayPassword_;
    QByteArray entry_;
};
