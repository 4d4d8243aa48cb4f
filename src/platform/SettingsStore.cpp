// Typed access to settings over text values, the in-memory store and the settings paths.
#include "platform/SettingsStore.h"

#include <charconv>
#include <stdexcept>

#include "platform/SettingNames.h"
#include "platform/XdgPaths.h"

namespace vorn::platform {

namespace {

// Wraps a name in double quotes so an error message shows where a name with spaces, such as "First
// Run", begins and ends.
std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

}  // namespace

std::optional<std::int32_t> ParseSettingNumber(std::string_view text) {
    // QSettings trims blanks around unquoted INI values; a hand-edited file may still have them.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // from_chars takes a minus sign but not a plus, so one plus sign is removed here; a second
    // one, as in "++5", still fails to parse.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    // A value that is empty, or only blanks, is not a number; it does not read as zero.
    if (text.empty())
        return std::nullopt;
    std::int32_t value = 0;
    // from_chars reports out of range for "2147483648", so a value that does not fit in 32 bits
    // gives nullopt rather than a wrapped number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test rejects a partial parse: "12abc" stops at 'a' and would otherwise read as 12,
    // and "0x10" stops after the 0.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::string> SettingsStore::ReadText(std::string_view name) const {
    return ReadRaw(name);
}

// Flags reuse the number parser, so "1", "-1" and "7" read as on and "0" as off; "yes" or "true"
// throw instead of quietly reading as off.
std::optional<bool> SettingsStore::ReadFlag(std::string_view name) const {
    const std::optional<std::string> raw = ReadRaw(name);
    if (!raw)
        return std::nullopt;
    const std::optional<std::int32_t> value = ParseSettingNumber(*raw);
    if (!value)
        throw SettingsError("setting " + Quoted(name) + " is not a flag (0 or 1): " + *raw);
    return *value != 0;
}

// A missing name gives nullopt without parsing; only a present value that is not a number throws.
std::optional<std::int32_t> SettingsStore::ReadNumber(std::string_view name) const {
    const std::optional<std::string> raw = ReadRaw(name);
    if (!raw)
        return std::nullopt;
    const std::optional<std::int32_t> value = ParseSettingNumber(*raw);
    if (!value)
        throw SettingsError("setting " + Quoted(name) + " is not a 32-bit number: " + *raw);
    return value;
}

void SettingsStore::WriteText(std::string_view name, std::string_view value) {
    WriteRaw(name, value);
}

// Stores only "1" or "0", which ReadFlag and ParseSettingNumber read back.
void SettingsStore::WriteFlag(std::string_view name, bool on) {
    WriteRaw(name, on ? "1" : "0");
}

// to_string of an int32 gives plain decimal digits with an optional minus, the form
// ParseSettingNumber accepts.
void SettingsStore::WriteNumber(std::string_view name, std::int32_t value) {
    WriteRaw(name, std::to_string(value));
}

// Removing a name that has no value does nothing.
void MemorySettingsStore::Remove(std::string_view name) {
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(name); it != values_.end())
        values_.erase(it);
}

// values_ is a std::map, so the names come out sorted, as the base class promises.
std::vector<std::string> MemorySettingsStore::Names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& entry : values_)
        names.push_back(entry.first);
    return names;
}

// The transparent std::less<> comparator lets find look up the string_view directly, without
// building a std::string first.
std::optional<std::string> MemorySettingsStore::ReadRaw(std::string_view name) const {
    std::lock_guard lock(mutex_);
    if (auto it = values_.find(name); it != values_.end())
        return it->second;
    return std::nullopt;
}

// An empty name is refused before the lock is taken. An empty value is stored as present, which
// Exists and ReadText tell apart from a missing one.
void MemorySettingsStore::WriteRaw(std::string_view name, std::string_view value) {
    if (name.empty())
        throw SettingsError("a setting needs a name");
    std::lock_guard lock(mutex_);
    // insert_or_assign replaces a value already held under the same name.
    values_.insert_or_assign(std::string(name), std::string(value));
}

// The runtime_error from ConfigHome is rethrown as SettingsError, so callers of the settings code
// catch a single error type.
std::string UserSettingsPath() {
    try {
        return ConfigHome() + "/vorn-xp/vorn.conf";
    } catch (const std::runtime_error& e) {
        throw SettingsError(e.what());
    }
}

// The order of ConfigDirs is kept, so the paths keep the priority order that ConfigDirs gives.
std::vector<std::string> SystemSettingsPaths() {
    std::vector<std::string> paths;
    for (const std::string& dir : ConfigDirs())
        paths.push_back(dir + "/vorn-xp/vorn.conf");
    return paths;
}

std::unique_ptr<SettingsStore> OpenUserSettings() {
    return OpenSettingsFiles(UserSettingsPath(), SystemSettingsPaths());
}

namespace {

// Only Hash (1 to 5) and ACS (3 to 300) narrow the default int32 range, and only the three
// passphrase entries are marked secret.
constexpr SettingInfo kKnown[] = {
    {settings::DefaultKey, SettingType::Text},
    {settings::DefragmentMemory, SettingType::Flag},
    {settings::RegENC, SettingType::Flag},
    {settings::RegPKY, SettingType::Flag},
    {settings::RegSIG, SettingType::Flag},
    {settings::RegUUE, SettingType::Flag},
    {settings::Tip, SettingType::Flag},
    {settings::Vector, SettingType::Flag},
    {settings::cb_close, SettingType::Flag},
    {settings::Hash, SettingType::Number, 1, 5},
    {settings::ACS, SettingType::Number, 3, 300},
    {settings::Alarm, SettingType::Text},
    {settings::AlarmDir, SettingType::Text},
    {settings::InstallDir, SettingType::Text},
    {settings::FirstRun, SettingType::Text},
    {settings::Server, SettingType::Text},
    {settings::Language, SettingType::Text},
    {settings::KeyContactEmail, SettingType::Text},
    {settings::KeyContactWWW, SettingType::Text},
    {settings::MainWindowPosition, SettingType::Text},
    {settings::DesktopRegistration, SettingType::Flag},
    {settings::KeyFilePassphrase, SettingType::Text, INT32_MIN, INT32_MAX, true},
    {settings::SignLinePassphrase, SettingType::Text, INT32_MIN, INT32_MAX, true},
    {settings::SignFilePassphrase, SettingType::Text, INT32_MIN, INT32_MAX, true},
};

}  // namespace

std::span<const SettingInfo> KnownSettings() {
    return kKnown;
}

// A linear scan with case-sensitive comparison, so "hash" finds nothing. The matching entry is
// returned by value.
std::optional<SettingInfo> FindSetting(std::string_view name) {
    for (const SettingInfo& info : kKnown)
        if (info.name == name)
            return info;
    return std::nullopt;
}

}  // namespace vorn::platform
