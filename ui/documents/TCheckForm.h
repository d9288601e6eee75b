#pragma once

#include "core/AccountDocument.h"
#include "core/DocumentFileOps.h"

#include <QDialog>

#include <optional>

class Prompts;
class QLabel;
class QLineEdit;
class QPushButton;

// "Password Check": asks for the password of the document file at a path and
// reads it. Made anew for each use.
class TCheckForm : public QDialog {
    Q_OBJECT
public:
    TCheckForm(Prompts& prompts, const QString& path, QWidget* parent = nullptr);

    // The document read, once "OK" succeeded; the caller installs it.
    const std::optional<AccountDocument>& ReadDocument() const { return document_; }
    QByteArray EnteredPassword() const { return entered_; }
    // The file as it was read, for the change guard.
    const FileSnapshot& ReadFile() const { return file_; }

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

public slots:
    void Show();
    void CloseQ();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Prompts& prompts_;
    QString path_;
    std::optional<AccountDocument> document_;
    FileSnapshot file_;
    QByteArray entered_;
};
