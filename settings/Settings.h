#pragma once

#include "ProgramPlaces.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Every persisted option, each with its default. The dialogs and menus show
// this record; it is the truth.
struct Settings {
    // Value names in the store, in the order "write" stores them.
    static const QStringList& ValueNames();

    int BackupFiles = 0;          // "Backup Files": 0 Always, 1 Never, 2 Ask me later
    QString BackupFolder = ProgramPlaces::DefaultBackupFolder(); // "Backup Folder"
    int AutoHide = 15;            // "Auto Hide", seconds
    bool HideUserName = true;     // "Hide User Name"
    bool HideUrl = true;          // "Hide URL"
    bool HideNotes = true;        // "Hide Notes"
    bool Letters = true;          // "Letters"
    int Caps = 2;                 // "Caps": 0 All caps, 1 Small caps, 2 Mix; -1 none
    bool Numbers = true;          // "Numbers"
    int FontSize = 0;             // "Font Size": 0 " 8", 1 "10", 2 "12", 3 "14"; -1 none
    QString Font = QStringLiteral("Ms Sans Serif"); // "Font"
    bool PrintUserName = true;    // "Print User Name" (first page-setup box, "Account")
    bool PrintPassword = true;    // "Print Password" (second box, "User Name")
    bool PrintUrl = true;         // "Print URL" (third box, "Password")
    QString Custom1 = QStringLiteral("Account");   // "Custom 1"
    QString Custom2 = QStringLiteral("User Name"); // "Custom 2"
    QString Custom3 = QStringLiteral("Password");  // "Custom 3"

    static constexpr int BackupAlways = 0;
    static constexpr int BackupNever = 1;
    static constexpr int BackupAsk = 2;
    static constexpr int CapsItems = 3;
    static constexpr int FontSizeItems = 4;

    // The text form of one value, as "write" stores it ("1"/"0" for booleans).
    QString ValueText(const QString& name) const;
    // Sets one value from its stored text (integers: decimal, "$hex", "0x"hex;
    // booleans: integer not 0). Text that is no number keeps the default of
    // that value. Unknown names are ignored.
    void SetFromText(const QString& name, const QString& text);

    bool operator==(const Settings&) const = default;
};

// Integer text as the store keeps it: decimal with optional "-", hexadecimal
// after "$", or after "0x"/"0X" when the text is longer than two characters.
// Returns fallback for text that is no such number.
int ParseStoredInteger(const QString& text, int fallback);

// A radio group's item index is held within its items: above the last item
// selects the last, below -1 selects none.
int ClampItemIndex(int index, int itemCount);

// Where the store keeps its keys. The store itself only speaks text; a
// backend that refuses a step makes the store report it.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    enum class ReadState { Missing, Text, NotText };
    struct Value {
        ReadState state = ReadState::Missing;
        QString text;
    };
    virtual Value Read(const QString& key, const QString& name) = 0;
    // Makes the key if missing; false when the store refuses.
    virtual bool CreateKey(const QString& key) = 0;
    virtual bool SetText(const QString& key, const QString& name, const QString& text) = 0;
    // Makes the writes since the last Commit durable; false when refused.
    virtual bool Commit() = 0;
    // Whether the key can be opened (created when missing) for reading.
    virtual bool OpenKey(const QString& key) = 0;
};

// QSettings("Orlenbrook", "Keymarsh 2000") in its native format:
// $XDG_CONFIG_HOME/Orlenbrook/Keymarsh 2000.conf on Linux.
// With a file name, the same format in that file (tests give each store its own).
std::unique_ptr<SettingsBackend> MakeNativeSettingsBackend(const QString& fileName = {});

// The Options key with its seventeen values and the Last Saved File key.
class SettingsStore {
public:
    // The key paths as the store names them, used in messages too.
    static const QString OptionsKey;       // "\SOFTWARE\Orlenbrook\Keymarsh 2000\Options"
    static const QString LastSavedFileKey; // "\SOFTWARE\Orlenbrook\Keymarsh 2000\Last Saved File"
    static const QString FileNameValue;    // "filename"

    SettingsStore(); // the native store
    explicit SettingsStore(std::unique_ptr<SettingsBackend> backend);
    ~SettingsStore();

    // Outcome of a read or write: empty message when all went well, else the
    // text to show ("Invalid data type for '%s'", "Failed to create key %s",
    // "Failed to set data for '%s'").
    struct Outcome {
        QString message;
        bool ok() const { return message.isEmpty(); }
    };

    // Reads the Options key into s in store order. A missing value keeps its
    // default; a value that is not text stops the read there, and the values
    // after it keep what s held. Never creates a key.
    Outcome Read(Settings& s);
    // Writes all seventeen values in order; stops at the first refusal.
    Outcome Write(const Settings& s);

    // "filename" of the Last Saved File key; empty when missing.
    QString ReadLastSavedFile();
    // The Reopen command's read: opens (creating when missing) the key; false
    // when it cannot be opened.
    bool OpenLastSavedFile(QString& fileName);
    Outcome WriteLastSavedFile(const QString& path);

    SettingsBackend& Backend() { return *backend_; }

private:
    std::unique_ptr<SettingsBackend> backend_;
};
