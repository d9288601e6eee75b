#include "Fixtures.h"

#include "DocumentCodec.h"
#include "TMainForm.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

AccountDocument MakeDocument(int n)
{
    AccountDocument doc;
    for (int i = 1; i <= n; ++i) {
        const QByteArray k = QByteArray::number(i).rightJustified(2, '0');
        doc.AddEntry({"Account " + k, "user" + k, "pass" + k, "https://example.org/" + k, "note " + k});
    }
    return doc;
}

void WriteDocument(const QString& path, const AccountDocument& document, const QByteArray& password)
{
    const DocumentCodec::Result r = DocumentCodec::WriteDocumentFile(path, document, password);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QList<AccountEntry> EntriesOf(const AccountDocument& document)
{
    QList<AccountEntry> out;
    for (int i = 0; i < document.EntryCount(); ++i)
        out << document.GetEntry(i);
    return out;
}

QString StoreFileIn(const QString& folder) { return folder + QStringLiteral("/Keymarsh 2000.conf"); }

std::unique_ptr<SettingsStore> StoreIn(const QString& folder)
{
    return std::make_unique<SettingsStore>(MakeNativeSettingsBackend(StoreFileIn(folder)));
}

MainFormRig::MainFormRig(const QStringList& arguments)
{
    auto refusing = std::make_unique<RefusingBackend>(MakeNativeSettingsBackend(StoreFileIn(dir.path())));
    backend = refusing.get();
    store = std::make_unique<SettingsStore>(std::move(refusing));
    // Backups land inside the rig's folder, never beside the test program.
    QDir(dir.path()).mkpath(QStringLiteral("backups"));
    {
        Settings s;
        s.BackupFolder = Path(QStringLiteral("backups"));
        EXPECT_TRUE(store->Write(s).ok());
    }
    form = std::make_unique<TMainForm>(prompts, *store, help, browser, arguments);
    form->SettingsRoutine(QStringLiteral("read"));
    prompts.take();
}

MainFormRig::~MainFormRig() { form.reset(); }

bool MainFormRig::Open(const QString& path, const QString& password)
{
    prompts.OnceDialog(QStringLiteral("TCheckForm"), EnterPassword(password));
    return form->RunPasswordCheck(path);
}

ScriptedPrompts::DialogScript EnterPassword(const QString& password)
{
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
