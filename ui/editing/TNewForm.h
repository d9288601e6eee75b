#pragma once

#include "common/KeeperWindow.h"
#include "core/AccountDocument.h"
#include "settings/Settings.h"

#include <QDialog>

class GeneratorSpinBox;
class Prompts;
class QLineEdit;
class QPushButton;

// The new-document wizard: empties the document when shown and writes each
// accepted entry straight into it. Made anew for each New command.
class TNewForm : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Open, Created, Aborted, NothingEntered };

    TNewForm(AccountDocument& document, const Settings& settings, Prompts& prompts, KeeperWindow& window,
             QWidget* parent = nullptr);

    Outcome Result() const { return outcome_; }
    int EntryCount() const { return count_; }

public slots:
    void FormShow();
    void Button1Click();
    void Button5Click();
    void Button6Click();
    void Button4Click();

protected:
    void showEvent(QShowEvent* event) override;
    // OK runs the finish step and Cancel the cancel step; either may keep the wizard open.
    void done(int result) override;

private:
    bool Finish();
    bool Cancel();
    void Append();
    void Created();
    void ShowStatus(const QString& text);

    AccountDocument& document_;
    const Settings& settings_;
    Prompts& prompts_;
    KeeperWindow& window_;
    int count_ = 0;
    bool opened_ = false;
    Outcome outcome_ = Outcome::Open;

    QLineEdit* Acc;
    QLineEdit* login;
    QLineEdit* password;
    QLineEdit* website;
    QLineEdit* Notes;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button5;
    GeneratorSpinBox* SpinEdit1;
    QPushButton* Button6;
    QPushButton* Button4;
};
