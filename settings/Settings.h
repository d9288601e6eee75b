#pragma once

#include "settings/ProgramPlaces.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <type_traits>

// Every persisted option, each with its default. The dialogs and menus show
// this record; it is the truth. The table in Settings.cpp names each member
// in the store and gives its stored form.
struct Settings {
    // Value names in the store, in the order "write" stores them.
    static const QStringList& ValueNames();

    // The choices are stored as these integers. A stored integer that no
    // enumerator names is kept as it is; Caps and FontSize are first held
    // within their items, as their radio groups hold them.
    enum class BackupChoice : int { Always = 0, Never = 1, Ask = 2 }; // "Ask me later"
    enum class CapsChoice : int { All = 0, Small = 1, Mix = 2, None = -1 };
    enum class FontSizeChoice : int { Points8 = 0, Points10 = 1, Points12 = 2, Points14 = 3, None = -1 };
    static constexpr int CapsItems = 3;
    static constexpr int FontSizeItems = 4;

    BackupChoice BackupFiles = BackupChoice::Always;
    QString BackupFolder = ProgramPlaces::DefaultBackupFolder();
    int AutoHide = 15; // seconds
    bool HideUserName = true;
    bool HideUrl = true;
    bool HideNotes = true;
    bool Letters = true;
    CapsChoice Caps = CapsChoice::Mix;
    bool Numbers = true;
    FontSizeChoice FontSize = FontSizeChoice::Points8;
    QString Font = QStringLiteral("Ms Sans Serif");
    bool PrintUserName = true; // the first page-setup box, captioned "Account"
    bool PrintPassword = true; // the second box, captioned "User Name"
    bool PrintUrl = true;      // the third box, captioned "Password"
    QString Custom1 = QStringLiteral("Account");
    QString Custom2 = QStringLiteral("User Name");
    QString Custom3 = QStringLiteral("Password");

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

// The same for a choice held as its item index.
template <typename Choice>
requires std::is_enum_v<Choice> Choice ClampItemIndex(Choice choice, int itemCount)
{
    return Choice(ClampItemIndex(static_cast<int>(choice), itemCount));
}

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

private:
    std::unique_ptr<SettingsBackend> backend_;
};
