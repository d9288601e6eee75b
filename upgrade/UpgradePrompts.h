#pragma once

#include <QString>

#include <optional>

class QWidget;

enum class MessageKind { Warning, Confirmation, Error };

struct OpenFileRequest {
    QString title;
    QString folder;   // where the dialog starts
    QString fileName; // offered at start
    QString filter;
};

// Every box and dialog the tool shows passes through here, so tests can answer them.
class UpgradePrompts {
public:
    virtual ~UpgradePrompts() = default;
    virtual void Message(MessageKind kind, const QString& caption, const QString& text) = 0;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<QString> OpenFile(QWidget* parent, const OpenFileRequest& request) = 0;

    void Warning(const QString& text);
    void Confirmation(const QString& text);
    // The general error box: the program's title as caption, and a full stop after the text.
    void GeneralError(const QString& text);
};

// The full stop goes after a text whose last character sorts after ".".
QString GeneralErrorText(const QString& text);

class QtUpgradePrompts : public UpgradePrompts {
public:
    void Message(MessageKind kind, const QString& caption, const QString& text) override;
    std::optional<QString> OpenFile(QWidget* parent, const OpenFileRequest& request) override;
};
