/*
 * Sets up a real main window for tests, and the scripts that fill in its password dialogs. The
 * rig's constructor builds the settings backend, then the store, then the window on top of them.
 * Open queues a script before it starts the password check, because the dialog looks for its
 * script the moment it is run.
 */
#include "Fixtures.h"

#include "core/DocumentCodec.h"
#include "documents/DocumentCommands.h"
#include "frame/TMainForm.h"

#include <QDialog>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

QString StoreFileIn(const QString& folder) { return folder + QStringLiteral("/Keymarsh 2000.conf"); }

std::unique_ptr<SettingsStore> StoreIn(const QString& folder)
{
    return std::make_unique<SettingsStore>(MakeNativeSettingsBackend(StoreFileIn(folder)));
}

MainFormRig::MainFormRig(const QStringList& arguments)
{
    auto refusing = std::make_unique<RefusingBackend>(MakeNativeSettingsBackend(StoreFileIn(dir.path())));
    // Taken before the move, so a test can still set refusals once the store owns the backend.
    backend = refusing.get();
    store = std::make_unique<SettingsStore>(std::move(refusing));
    // Backups land inside the rig's folder, never beside the test program.
    QDir(dir.path()).mkpath(QStringLiteral("backups"));
    {
        // Stored before the window exists, so it is there when the window reads its settings.
        Settings s;
        s.BackupFolder = Path(QStringLiteral("backups"));
        EXPECT_TRUE(store->Write(s).ok());
    }
    form = std::make_unique<TMainForm>(prompts, *store, help, browser, arguments);
    form->SettingsRoutine(QStringLiteral("read"));
    prompts.take();
}

// The window holds references to the prompts and the store, so it goes while they still live.
MainFormRig::~MainFormRig() { form.reset(); }

bool MainFormRig::Open(const QString& path, const QString& password)
{
    prompts.OnceDialog(QStringLiteral("TCheckForm"), EnterPassword(password));
    return form->Documents().RunPasswordCheck(path);
}

ScriptedPrompts::DialogScript EnterPassword(const QString& password)
{
    // Captured by value, since the script runs after this function has returned.
    return [password](QDialog& d) {
        TypeInto(d, QStringLiteral("Edit1"), password);
        Click(d, QStringLiteral("BitBtn1"));
    };
}

ScriptedPrompts::DialogScript SetPassword(const QString& password, const QString& verify)
{
    return [password, verify](QDialog& d) {
        TypeInto(d, QStringLiteral("Edit1"), password);
        TypeInto(d, QStringLiteral("Edit2"), verify);
        Click(d, QStringLiteral("Button1"));
    };
}
