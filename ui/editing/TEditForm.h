#pragma once

#include "common/KeeperWindow.h"
#include "core/AccountDocument.h"
#include "settings/Settings.h"

#include <QDialog>
#include <QList>

class GeneratorSpinBox;
class IncrementalSearchBox;
class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;

// The "Account Editor": changes, renames and deletes the accounts of the open
// document in place, and collects new accounts that are appended on finish.
// Made anew for each opening.
class TEditForm : public QDialog {
    Q_OBJECT
public:
    TEditForm(AccountDocument& document, const Settings& settings, Prompts& prompts, KeeperWindow& window,
              QWidget* parent = nullptr);

    bool CreationMode() const { return creation_; }
    // Position of the current account in the document, -1 for none.
    int CurrentAccount() const { return current_; }
    const QList<AccountEntry>& PendingEntries() const { return pending_; }
    // Accounts in the document plus pending entries.
    int EntryCount() const;

public slots:
    void FormShow();
    void AccountSelect();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool AddPending();
    void FinishCreating();
    void EnterCreation();
    void LeaveCreation(int current);
    void ApplyMode();
    void FieldEdited(AccountField field, const QString& text);
    void ClearFieldBoxes();
    void ShowLimit(const char* sentence);

    AccountDocument& document_;
    const Settings& settings_;
    Prompts& prompts_;
    KeeperWindow& window_;

    bool creation_ = false;
    bool filling_ = false;
    bool opened_ = false;
    int current_ = -1;
    int currentBeforeCreation_ = -1;
    QList<AccountEntry> pending_;

    QLabel* Label1;
    IncrementalSearchBox* Account;
    QLabel* Label2;
    QLineEdit* Enter_acc;
    QLineEdit* Enter_login;
    QLineEdit* Enter_passw;
    QLineEdit* Enter_URL;
    QLineEdit* Enter_Notes;
    QPushButton* Button1;
    QPushButton* Button3;
    QPushButton* Button7;
    GeneratorSpinBox* SpinEdit1;
    QPushButton* Button8;
    QPushButton* Button2;
    QPushButton* Button5;
    QPushButton* Button4;
    QPushButton* Button6;
};
