#pragma once

#include "DocumentFixtures.h"
#include "RecordingLaunchers.h"
#include "ScriptedPrompts.h"
#include "core/AccountDocument.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TMainForm;

// A native store in a file of its own.
std::unique_ptr<SettingsStore> StoreIn(const QString& folder);
QString StoreFileIn(const QString& folder);

// A backend that passes everything to a real one, but refuses as told.
class RefusingBackend : public SettingsBackend {
public:
    explicit RefusingBackend(std::unique_ptr<SettingsBackend> inner) : inner_(std::move(inner)) {}
    QString refuseKey;   // CreateKey of this key fails
    QString refuseValue; // SetText of this value name fails
    bool refuseCommit = false;
    bool refuseOpen = false;
    QStringList written; // value names stored, in order

    Value Read(const QString& key, const QString& name) override { return inner_->Read(key, name); }
    bool CreateKey(const QString& key) override { return key != refuseKey && inner_->CreateKey(key); }
    bool SetText(const QString& key, const QString& name, const QString& text) override
    {
        if (name == refuseValue)
            return false;
        written << name;
        return inner_->SetText(key, name, text);
    }
    bool Commit() override { return !refuseCommit && inner_->Commit(); }
    bool OpenKey(const QString& key) override { return !refuseOpen && inner_->OpenKey(key); }

private:
    std::unique_ptr<SettingsBackend> inner_;
};

// A main window wired to recorders, in a temporary folder of its own; its
// store lives in that folder and backups go to its "backups" folder.
struct MainFormRig {
    explicit MainFormRig(const QStringList& arguments = {});
    ~MainFormRig();
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Opens path through the Password Check with password.
    bool Open(const QString& path, const QString& password);

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    RecordingHelpLauncher help;
    RecordingBrowserLauncher browser;
    std::unique_ptr<SettingsStore> store;
    RefusingBackend* backend = nullptr; // owned by store
    std::unique_ptr<TMainForm> form;
};

// A dialog script that types password into the Password Check and presses OK.
ScriptedPrompts::DialogScript EnterPassword(const QString& password);
// The Set Password dialog: both boxes, then "&Save now".
ScriptedPrompts::DialogScript SetPassword(const QString& password, const QString& verify);
