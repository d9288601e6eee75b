#pragma once

#include "common/MaybeSave.h"
#include "common/Prompts.h"

#include <QByteArray>
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "Set Password": locks a document without a known password and saves it.
// A standing instance: made once, kept for the whole run.
class TSetForm : public QDialog {
    Q_OBJECT
public:
    // The result "&Abort" closes with.
    static constexpr int AbortResult = 3;

    using SaveStep = std::function<SaveOutcome(const QByteArray& password)>;
    TSetForm(Prompts& prompts, SaveStep saveStep, QWidget* parent = nullptr);

    // The save-file dialog of the save step; its title is set at each use.
    FileDialogOptions SaveDialog1;

    // How the last "&Save now" ended; Aborted when it did not run.
    SaveOutcome LastOutcome() const { return last_; }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPushButton* Button1;
    QPushButton* Button2;

public slots:
    void FormShow();
    void CloseQ();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Prompts& prompts_;
    SaveStep saveStep_;
    SaveOutcome last_ = SaveOutcome::Aborted;
};
