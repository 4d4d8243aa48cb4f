// Names, types and ranges of the program's settings, spelt exactly as they are stored.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vorn::platform {

enum class SettingType { Text, Flag, Number };

namespace settings {

inline constexpr std::string_view InstallDir = "Install_Dir";
inline constexpr std::string_view FirstRun = "First Run";
inline constexpr std::string_view Server = "Server";
inline constexpr std::string_view Language = "Language";
inline constexpr std::string_view DefaultKey = "Default Key";
inline constexpr std::string_view DefragmentMemory = "DefragmentMemory";
inline constexpr std::string_view RegENC = "RegENC";
inline constexpr std::string_view RegPKY = "RegPKY";
inline constexpr std::string_view RegSIG = "RegSIG";
inline constexpr std::string_view RegUUE = "RegUUE";
inline constexpr std::string_view Tip = "Tip";
inline constexpr std::string_view Vector = "Vector";
inline constexpr std::string_view cb_close = "cb_close";
inline constexpr std::string_view Hash = "Hash";
inline constexpr std::string_view ACS = "ACS";
inline constexpr std::string_view Alarm = "Alarm";
inline constexpr std::string_view AlarmDir = "Alarm dir";
// What key creation fills an empty e-mail or web address with; defaults in service/KeyFile.h.
inline constexpr std::string_view KeyContactEmail = "KeyContactEmail";
inline constexpr std::string_view KeyContactWWW = "KeyContactWWW";
// Where the user left the main window: "x,y" of its top-left corner.
inline constexpr std::string_view MainWindowPosition = "MainWindowPosition";
// Built-in pass phrases; their defaults belong to the code that uses them.
inline constexpr std::string_view KeyFilePassphrase = "KeyFilePassphrase";
inline constexpr std::string_view SignLinePassphrase = "SignLinePassphrase";
inline constexpr std::string_view SignFilePassphrase = "SignFilePassphrase";
// Whether the program writes its per-user desktop registrations (file types, desktop entry,
// right-click entries) when it starts; missing counts as on. `vorn register-types --remove`
// turns it off, so that a removal lasts; `vorn register-types` turns it on again.
inline constexpr std::string_view DesktopRegistration = "DesktopRegistration";

}  // namespace settings

struct SettingInfo {
    std::string_view name;
    SettingType type;
    // Inclusive range the program accepts for a number; the store itself holds any value.
    std::int32_t minimum = INT32_MIN;
    std::int32_t maximum = INT32_MAX;
    // Pass phrases: never shown in lists, never taken from a command line.
    bool secret = false;
};

// Every setting the program knows, in the order the settings dialog writes them, then the rest.
std::span<const SettingInfo> KnownSettings();
// The entry of a known name (exact case), or nullopt.
std::optional<SettingInfo> FindSetting(std::string_view name);

}  // namespace vorn::platform
