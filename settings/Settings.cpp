#include "Settings.h"

#include <QSettings>

#include <limits>
#include <optional>

namespace {

const QString kBackupFiles = QStringLiteral("Backup Files");
const QString kBackupFolder = QStringLiteral("Backup Folder");
const QString kAutoHide = QStringLiteral("Auto Hide");
const QString kHideUserName = QStringLiteral("Hide User Name");
const QString kHideUrl = QStringLiteral("Hide URL");
const QString kHideNotes = QStringLiteral("Hide Notes");
const QString kLetters = QStringLiteral("Letters");
const QString kCaps = QStringLiteral("Caps");
const QString kNumbers = QStringLiteral("Numbers");
const QString kFontSize = QStringLiteral("Font Size");
const QString kFont = QStringLiteral("Font");
const QString kPrintUserName = QStringLiteral("Print User Name");
const QString kPrintPassword = QStringLiteral("Print Password");
const QString kPrintUrl = QStringLiteral("Print URL");
const QString kCustom1 = QStringLiteral("Custom 1");
const QString kCustom2 = QStringLiteral("Custom 2");
const QString kCustom3 = QStringLiteral("Custom 3");

// "read" visits the generator values as Letters, Numbers, Caps; a value that
// is not text stops the read, so the order decides what is left unread.
const QStringList& ReadOrder()
{
    static const QStringList order{kBackupFiles, kBackupFolder, kAutoHide, kHideUserName,
                                   kHideUrl, kHideNotes, kLetters, kNumbers, kCaps,
                                   kFontSize, kFont, kPrintUserName, kPrintPassword,
                                   kPrintUrl, kCustom1, kCustom2, kCustom3};
    return order;
}

QString BoolText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

bool ParseBool(const QString& text, bool fallback)
{
    return ParseStoredInteger(text, fallback ? 1 : 0) != 0;
}

std::optional<qint64> ParseDigits(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : digits) {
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
        if (value && *value > qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0))
            return fallback;
    }
    if (!value)
        return fallback;
    return int(negative ? -*value : *value);
}

int ClampItemIndex(int index, int itemCount)
{
    if (index >= itemCount)
        return itemCount - 1;
    if (index < -1)
        return -1;
    return index;
}

const QStringList& Settings::ValueNames()
{
    static const QStringList names{kBackupFiles, kBackupFolder, kAutoHide, kHideUserName,
                                   kHideUrl, kHideNotes, kLetters, kCaps, kNumbers,
                                   kFontSize, kFont, kPrintUserName, kPrintPassword,
                                   kPrintUrl, kCustom1, kCustom2, kCustom3};
    return names;
}

QString Settings::ValueText(const QString& name) const
{
    if (name == kBackupFiles) return QString::number(BackupFiles);
    if (name == kBackupFolder) return BackupFolder;
    if (name == kAutoHide) return QString::number(AutoHide);
    if (name == kHideUserName) return BoolText(HideUserName);
    if (name == kHideUrl) return BoolText(HideUrl);
    if (name == kHideNotes) return BoolText(HideNotes);
    if (name == kLetters) return BoolText(Letters);
    if (name == kCaps) return QString::number(Caps);
    if (name == kNumbers) return BoolText(Numbers);
    if (name == kFontSize) return QString::number(FontSize);
    if (name == kFont) return Font;
    if (name == kPrintUserName) return BoolText(PrintUserName);
    if (name == kPrintPassword) return BoolText(PrintPassword);
    if (name == kPrintUrl) return BoolText(PrintUrl);
    if (name == kCustom1) return Custom1;
    if (name == kCustom2) return Custom2;
    if (name == kCustom3) return Custom3;
    return {};
}

void Settings::SetFromText(const QString& name, const QString& text)
{
    const Settings d; // a missing or unreadable number falls back to the default
    if (name == kBackupFiles) BackupFiles = ParseStoredInteger(text, d.BackupFiles);
    else if (name == kBackupFolder) BackupFolder = text;
    else if (name == kAutoHide) AutoHide = ParseStoredInteger(text, d.AutoHide);
    else if (name == kHideUserName) HideUserName = ParseBool(text, d.HideUserName);
    else if (name == kHideUrl) HideUrl = ParseBool(text, d.HideUrl);
    else if (name == kHideNotes) HideNotes = ParseBool(text, d.HideNotes);
    else if (name == kLetters) Letters = ParseBool(text, d.Letters);
    else if (name == kCaps) Caps = ClampItemIndex(ParseStoredInteger(text, d.Caps), CapsItems);
    else if (name == kNumbers) Numbers = ParseBool(text, d.Numbers);
    else if (name == kFontSize) FontSize = ClampItemIndex(ParseStoredInteger(text, d.FontSize), FontSizeItems);
    else if (name == kFont) Font = text;
    else if (name == kPrintUserName) PrintUserName = ParseBool(text, d.PrintUserName);
    else if (name == kPrintPassword) PrintPassword = ParseBool(text, d.PrintPassword);
    else if (name == kPrintUrl) PrintUrl = ParseBool(text, d.PrintUrl);
    else if (name == kCustom1) Custom1 = text;
    else if (name == kCustom2) Custom2 = text;
    else if (name == kCustom3) Custom3 = text;
}

// ---- the native backend ----

namespace {

QString GroupOf(const QString& key)
{
    return key.section(QLatin1Char('\\'), -1);
}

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
        settings_->setValue(GroupOf(key) + QLatin1Char('/') + name, text);
        return settings_->status() == QSettings::NoError;
    }

    bool Commit() override
    {
        settings_->sync();
        return settings_->status() == QSettings::NoError;
    }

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
const QString SettingsStore::LastSavedFileKey = QStringLiteral("\\SOFTWARE\\Orlenbrook\\Keymarsh 2000\\Last Saved File");
const QString SettingsStore::FileNameValue = QStringLiteral("filename");

SettingsStore::SettingsStore() : backend_(MakeNativeSettingsBackend()) {}

SettingsStore::SettingsStore(std::unique_ptr<SettingsBackend> backend) : backend_(std::move(backend)) {}

SettingsStore::~SettingsStore() = default;

SettingsStore::Outcome SettingsStore::Read(Settings& s)
{
    // Pick up what another copy of the program stored meanwhile.
    backend_->Commit();
    for (const QString& name : ReadOrder()) {
        const SettingsBackend::Value v = backend_->Read(OptionsKey, name);
        if (v.state == SettingsBackend::ReadState::NotText)
            return {QStringLiteral("Invalid data type for '%1'").arg(name)};
        if (v.state == SettingsBackend::ReadState::Text)
            s.SetFromText(name, v.text);
        else
            s.SetFromText(name, Settings().ValueText(name));
    }
    return {};
}

SettingsStore::Outcome SettingsStore::Write(const Settings& s)
{
    for (const QString& name : Settings::ValueNames()) {
        if (!backend_->CreateKey(OptionsKey))
            return {QStringLiteral("Failed to create key %1").arg(OptionsKey)};
        if (!backend_->SetText(OptionsKey, name, s.ValueText(name)))
            return {QStringLiteral("Failed to set data for '%1'").arg(name)};
    }
    if (!backend_->Commit())
        return {QStringLiteral("Failed to create key %1").arg(OptionsKey)};
    return {};
}

QString SettingsStore::ReadLastSavedFile()
{
    const SettingsBackend::Value v = backend_->Read(LastSavedFileKey, FileNameValue);
    return v.state == SettingsBackend::ReadState::Text ? v.text : QString();
}

bool SettingsStore::OpenLastSavedFile(QString& fileName)
{
    if (!backend_->OpenKey(LastSavedFileKey))
        return false;
    fileName = ReadLastSavedFile();
    return true;
}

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
