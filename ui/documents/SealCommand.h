#pragma once

#include "common/KeeperWindow.h"
#include "common/Prompts.h"
#include "core/AccountDocument.h"
#include "core/DocumentFileOps.h"

#include <QString>

class ChangePasswordCommand;
class DocumentCommands;

// "Seal Document...": saves the open document sealed under NAME.kmd.age
// beside its plain file, after saying how strong its password is (with the
// offer of a new one), then offers to delete the plain file. The save is the
// document commands' own step, so the backup and the last saved file follow.
class SealCommand {
public:
    SealCommand(AccountDocument& document, Prompts& prompts, DocumentFileOps& files, DocumentCommands& documents,
                ChangePasswordCommand& change);

    void Seal();

    // Whether a save to path writes a sealed document.
    static bool IsSealed(const QString& path);
    // The sealed name beside path: "doc.kmd" becomes "doc.kmd.age".
    static QString SealedName(const QString& path);

    static QString StrengthQuestion(const QString& target, const QString& strength);
    static QString ReplaceQuestion(const QString& target);
    static QString DeleteQuestion(const QString& target, const QString& plain);
    static QString AlreadySealedText(const QString& path);

private:
    AccountDocument& document_;
    Prompts& prompts_;
    DocumentFileOps& files_;
    DocumentCommands& documents_;
    ChangePasswordCommand& change_;
};
