/*
 * Turns the program's options into stored text and back, and keeps them in a backend of keys and
 * named values. One table, kOptions, ties each stored name to a member of Settings; reading,
 * writing and access by name all go through it, and the member's type picks the conversion.
 * SettingsStore walks the table and calls the backend, which here maps keys to QSettings groups.
 * Writes are only certain after Commit, so each writing method ends with it and reports its
 * failure.
 */
#include "settings/Settings.h"

#include <QSettings>

#include <array>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <variant>

namespace {

// Reads unsigned digits of base 10 or 16 and gives nothing for empty text, a foreign character or
// a value above 32 bits. The limit is tested after every digit, so the 64-bit sum can never
// overflow however long the text is.
std::optional<qint64> ParseDigits(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
        // isDigit also accepts the decimal digits of other scripts; the bound of 128 leaves only 0
        // to 9.
        const int d = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                      : base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')
                          ? c.toLower().unicode() - 'a' + 10
                          : -1;
        if (d < 0 || d >= base)
            return std::nullopt;
        value = value * base + d;
        if (value > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    return value;
}

} // namespace

// Takes an optional sign, then "$" or "0x" for hexadecimal, else decimal; the whole text must fit
// the form, so "12 " or "" gives fallback. "$FFFFFFFF" becomes -1 and "-$10" becomes -16. A bare
// "0x" is too short for the hexadecimal branch and fails as decimal.
int ParseStoredInteger(const QString& text, int fallback)
{
    QStringView rest(text);
    bool negative = false;
    if (rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char('+'))) {
        negative = rest.front() == QLatin1Char('-');
        rest = rest.mid(1);
    }
    std::optional<qint64> value;
    if (rest.startsWith(QLatin1Char('$'))) {
        value = ParseDigits(rest.mid(1), 16);
        // Hexadecimal takes all 32 bits, as a stored DWORD-sized number would.
        if (value)
            value = qint64(qint32(quint32(*value)));
    } else if (rest.size() > 2 && (rest.startsWith(QLatin1String("0x")) || rest.startsWith(QLatin1String("0X")))) {
        value = ParseDigits(rest.mid(2), 16);
        if (value)
            value = qint64(qint32(quint32(*value)));
    } else {
        value = ParseDigits(rest, 10);
        // The negative range reaches one further: "-2147483648" is taken, "2147483648" gives
        // fallback.
        if (value && *value > qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0))
            return fallback;
    }
    if (!value)
        return fallback;
    // The sign is applied in 64 bits, as 2147483648 has no positive int to negate.
    return int(negative ? -*value : *value);
}

// Holds an index within -1 (no item) to itemCount - 1. With 4 items, 9 becomes 3 and -7 becomes
// -1.
int ClampItemIndex(int index, int itemCount)
{
    if (index >= itemCount)
        return itemCount - 1;
    if (index < -1)
        return -1;
    return index;
}

// ---- the options ----

namespace {

// The stored form of an option.
enum class Kind {
    Int,    // decimal text
    Bool,   // "1" or "0"; read as an integer, true when not 0
    Text,   // as it stands
    Choice, // an enumerator as its integer
};

using Member = std::variant<int Settings::*, bool Settings::*, QString Settings::*, Settings::BackupChoice Settings::*,
                            Settings::CapsChoice Settings::*, Settings::FontSizeChoice Settings::*>;

// One row per stored value. The member pointer lets the same code reach that member in any
// Settings object, such as the one being read and the one holding the defaults.
struct Option {
    const char* name; // the value name in the Options key
    Member member;
    // Used only by the compile-time check; at run time the type of the member decides the
    // conversion.
    Kind kind;
    int items;     // a Choice read from the store is held within this many items; 0: kept as read
    int readOrder; // its place in "read"
};

// The seventeen values of the Options key, in the order "write" stores them.
// "read" visits the generator values as Letters, Numbers, Caps; a value that
// is not text stops the read, so the order decides what is left unread.
constexpr Option kOptions[] = {
    // The backup choice and folder.
    {"Backup Files", &Settings::BackupFiles, Kind::Choice, 0, 0},
    {"Backup Folder", &Settings::BackupFolder, Kind::Text, 0, 1},
    // Hiding and masking in the main window.
    {"Auto Hide", &Settings::AutoHide, Kind::Int, 0, 2},
    {"Hide User Name", &Settings::HideUserName, Kind::Bool, 0, 3},
    {"Hide URL", &Settings::HideUrl, Kind::Bool, 0, 4},
    {"Hide Notes", &Settings::HideNotes, Kind::Bool, 0, 5},
    // The password generator's character classes.
    {"Letters", &Settings::Letters, Kind::Bool, 0, 6},
    {"Caps", &Settings::Caps, Kind::Choice, Settings::CapsItems, 8},
    {"Numbers", &Settings::Numbers, Kind::Bool, 0, 7},
    // The page setup of printing.
    {"Font Size", &Settings::FontSize, Kind::Choice, Settings::FontSizeItems, 9},
    {"Font", &Settings::Font, Kind::Text, 0, 10},
    // The three print boxes by position, not by caption.
    {"Print User Name", &Settings::PrintUserName, Kind::Bool, 0, 11},
    {"Print Password", &Settings::PrintPassword, Kind::Bool, 0, 12},
    {"Print URL", &Settings::PrintUrl, Kind::Bool, 0, 13},
    // The titles of the three print columns.
    {"Custom 1", &Settings::Custom1, Kind::Text, 0, 14},
    {"Custom 2", &Settings::Custom2, Kind::Text, 0, 15},
    {"Custom 3", &Settings::Custom3, Kind::Text, 0, 16},
};
constexpr int kOptionCount = int(std::size(kOptions));

// Takes the value type out of a member pointer: int Settings::* gives int.
template <typename M>
struct HeldBy;
template <typename T>
struct HeldBy<T Settings::*> {
    using Type = T;
};

template <typename T>
constexpr Kind KindOf()
{
    if constexpr (std::is_enum_v<T>)
        return Kind::Choice;
    else if constexpr (std::is_same_v<T, bool>)
        return Kind::Bool;
    else if constexpr (std::is_same_v<T, int>)
        return Kind::Int;
    else
        return Kind::Text;
}

// Checks the table while compiling. Seventeen rows with distinct places from 0 to 16 must fill
// every place; a gap would leave a null pointer in kReadOrder, which SettingsStore::Read follows
// without a test.
constexpr bool RowsAreSound()
{
    std::array<bool, kOptionCount> placed{};
    for (int i = 0; i < kOptionCount; ++i) {
        const Option& o = kOptions[i];
        const Kind held = std::visit([](auto m) { return KindOf<typename HeldBy<decltype(m)>::Type>(); }, o.member);
        if (held != o.kind || (o.items != 0 && o.kind != Kind::Choice))
            return false;
        // The range tests come first, since placed is indexed with the same number.
        if (o.readOrder < 0 || o.readOrder >= kOptionCount || placed[o.readOrder])
            return false;
        placed[o.readOrder] = true;
        for (int j = 0; j < i; ++j)
            if (std::string_view(kOptions[j].name) == o.name)
                return false;
    }
    return true;
}
static_assert(kOptionCount == 17, "the Options key holds seventeen values");
static_assert(RowsAreSound(), "each kind matches its member, names are unique, read places are a permutation");

// Inverts readOrder into a list to walk: Numbers has place 7 and Caps 8, so Numbers comes first
// here though its row stands after Caps.
constexpr std::array<const Option*, kOptionCount> ReadOrder()
{
    std::array<const Option*, kOptionCount> order{};
    for (const Option& o : kOptions)
        order[o.readOrder] = &o;
    return order;
}
constexpr std::array<const Option*, kOptionCount> kReadOrder = ReadOrder();

// The match is exact, letter case included; null when no row has the name.
const Option* FindOption(const QString& name)
{
    for (const Option& o : kOptions)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

// Integers appear only here, where a value turns into its stored text and back.
QString TextOf(int value) { return QString::number(value); }
QString TextOf(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
QString TextOf(const QString& value) { return value; }
template <typename Choice>
requires std::is_enum_v<Choice> QString TextOf(Choice value) { return QString::number(static_cast<int>(value)); }

// Text that is no number gives fallback.
void FromText(int& value, const QString& text, int fallback, int) { value = ParseStoredInteger(text, fallback); }
// "7" reads as true and "0" as false; "yes" is no number and leaves the default.
void FromText(bool& value, const QString& text, bool fallback, int)
{
    value = ParseStoredInteger(text, fallback ? 1 : 0) != 0;
}
// Any text is valid here, the empty one too, so the default is not used.
void FromText(QString& value, const QString& text, const QString&, int) { value = text; }
template <typename Choice>
requires std::is_enum_v<Choice>
void FromText(Choice& value, const QString& text, Choice fallback, int items)
{
    const int index = ParseStoredInteger(text, static_cast<int>(fallback));
    // The fallback passes through the clamp as well. With items 0 the integer is kept even if it
    // names no enumerator.
    value = Choice(items > 0 ? ClampItemIndex(index, items) : index);
}

// The visit hands over a pointer of the member's real type, and overload resolution then picks the
// matching TextOf.
QString StoredText(const Settings& s, const Option& o)
{
    return std::visit([&s](auto m) { return TextOf(s.*m); }, o.member);
}

// The same member of defaults serves as the fallback, so unreadable number text ends up as the
// option's own default.
void SetFromStored(Settings& s, const Option& o, const QString& text, const Settings& defaults)
{
    std::visit([&](auto m) { FromText(s.*m, text, defaults.*m, o.items); }, o.member);
}

// For a value the store lacks.
void SetToDefault(Settings& s, const Option& o, const Settings& defaults)
{
    std::visit([&](auto m) { s.*m = defaults.*m; }, o.member);
}

} // namespace

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// The order is that of the table.
const QStringList& Settings::ValueNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Option& o : kOptions)
            list << QLatin1String(o.name);
        return list;
    }();
    return names;
}

// An unknown name gives an empty text, which a caller cannot tell from a Text option that is
// empty.
QString Settings::ValueText(const QString& name) const
{
    const Option* o = FindOption(name);
    return o ? StoredText(*this, *o) : QString();
}

// An unknown name changes nothing; a fresh Settings supplies the fallback.
void Settings::SetFromText(const QString& name, const QString& text)
{
    if (const Option* o = FindOption(name))
        SetFromStored(*this, *o, text, Settings());
}

// ---- the native backend ----

namespace {

// Keeps what follows the last backslash: OptionsKey gives "Options", so its font is stored at
// "Options/Font". Two keys with the same last part would share a group.
QString GroupOf(const QString& key) { return key.section(QLatin1Char('\\'), -1); }

class NativeBackend : public SettingsBackend {
public:
    explicit NativeBackend(const QString& fileName)
        : settings_(fileName.isEmpty() ? new QSettings(QStringLiteral("Orlenbrook"), QStringLiteral("Keymarsh 2000"))
                                       : new QSettings(fileName, QSettings::IniFormat))
    {
    }

    Value Read(const QString& key, const QString& name) override
    {
        const QString path = GroupOf(key) + QLatin1Char('/') + name;
        if (!settings_->contains(path))
            return {};
        const QVariant v = settings_->value(path);
        // QSettings can give back other types from an INI file; an unquoted value with a comma,
        // for instance, comes back as a string list.
        if (v.typeId() != QMetaType::QString)
            return {ReadState::NotText, {}};
        return {ReadState::Text, v.toString()};
    }

    bool CreateKey(const QString&) override
    {
        // A group exists as soon as a value is in it; what can be refused is
        // the file that holds it.
        return settings_->isWritable();
    }

    bool SetText(const QString& key, const QString& name, const QString& text) override
    {
        // setValue changes the copy in memory; trouble with the file itself may only show at
        // Commit.
        settings_->setValue(GroupOf(key) + QLatin1Char('/') + name, text);
        return settings_->status() == QSettings::NoError;
    }

    bool Commit() override
    {
        settings_->sync();
        return settings_->status() == QSettings::NoError;
    }

    // Only refused access counts as failure. A key that does not exist still opens, and reading
    // its value then reports it absent.
    bool OpenKey(const QString&) override
    {
        settings_->sync();
        return settings_->status() != QSettings::AccessError;
    }

    void Refresh() { settings_->sync(); }

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace

std::unique_ptr<SettingsBackend> MakeNativeSettingsBackend(const QString& fileName)
{
    return std::make_unique<NativeBackend>(fileName);
}

// ---- the store ----

const QString SettingsStore::OptionsKey = QStringLiteral("\\SOFTWARE\\Orlenbrook\\Keymarsh 2000\\Options");
const QString SettingsStore::LastSavedFileKey =
    QStringLiteral("\\SOFTWARE\\Orlenbrook\\Keymarsh 2000\\Last Saved File");
const QString SettingsStore::FileNameValue = QStringLiteral("filename");

SettingsStore::SettingsStore() : backend_(MakeNativeSettingsBackend()) {}

// Takes ownership; the methods use the backend without a null test, so it must not be null.
SettingsStore::SettingsStore(std::unique_ptr<SettingsBackend> backend) : backend_(std::move(backend)) {}

SettingsStore::~SettingsStore() = default;

// Fills s option by option in kReadOrder, with the default for each absent value. A value that is
// not text ends the read with an error: options already visited keep their new values, later ones
// what s held before. If "Numbers" is at fault, Letters is already set and Caps is untouched.
SettingsStore::Outcome SettingsStore::Read(Settings& s)
{
    // Pick up what another copy of the program stored meanwhile.
    backend_->Commit();
    const Settings defaults;
    for (const Option* o : kReadOrder) {
        const QString name = QLatin1String(o->name);
        const SettingsBackend::Value v = backend_->Read(OptionsKey, name);
        if (v.state == SettingsBackend::ReadState::NotText)
            return {QStringLiteral("Invalid data type for '%1'").arg(name)};
        if (v.state == SettingsBackend::ReadState::Text)
            SetFromStored(s, *o, v.text, defaults);
        else
            SetToDefault(s, *o, defaults);
    }
    return {};
}

// Stores in table order and stops at the first failure; values set before it are not taken back.
SettingsStore::Outcome SettingsStore::Write(const Settings& s)
{
    for (const Option& o : kOptions) {
        const QString name = QLatin1String(o.name);
        if (!backend_->CreateKey(OptionsKey))
            return {QStringLiteral("Failed to create key %1").arg(OptionsKey)};
        if (!backend_->SetText(OptionsKey, name, StoredText(s, o)))
            return {QStringLiteral("Failed to set data for '%1'").arg(name)};
    }
    // The native backend syncs its file here, so a failure at this point concerns all the values
    // and names the key, not one option.
    if (!backend_->Commit())
        return {QStringLiteral("Failed to create key %1").arg(OptionsKey)};
    return {};
}

// An absent value and one that is not text both give an empty name.
QString SettingsStore::ReadLastSavedFile()
{
    const SettingsBackend::Value v = backend_->Read(LastSavedFileKey, FileNameValue);
    return v.state == SettingsBackend::ReadState::Text ? v.text : QString();
}

// False means the key could not be opened, and fileName is left as it was. True with an empty name
// means there was no usable value.
bool SettingsStore::OpenLastSavedFile(QString& fileName)
{
    if (!backend_->OpenKey(LastSavedFileKey))
        return false;
    fileName = ReadLastSavedFile();
    return true;
}

// Goes through the same three steps as Write, for a single value under its own key.
SettingsStore::Outcome SettingsStore::WriteLastSavedFile(const QString& path)
{
    if (!backend_->CreateKey(LastSavedFileKey))
        return {QStringLiteral("Failed to create key %1").arg(LastSavedFileKey)};
    if (!backend_->SetText(LastSavedFileKey, FileNameValue, path))
        return {QStringLiteral("Failed to set data for '%1'").arg(FileNameValue)};
    if (!backend_->Commit())
        return {QStringLiteral("Failed to create key %1").arg(LastSavedFileKey)};
    return {};
}
