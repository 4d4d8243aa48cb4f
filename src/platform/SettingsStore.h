// The program's persistent options: typed named values, readable without any Qt header.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// The store cannot be written, or a value does not have the type it is read as.
class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every value is kept as text, as in the INI file; a flag is the integer 0 or 1 (any non-zero
// integer reads as on) and a number a signed 32-bit integer. A missing value is nullopt, which
// is not the same as an empty text. Reading a present value as the wrong type throws
// SettingsError rather than passing off a hand-edited "yes" as off.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    std::optional<std::string> ReadText(std::string_view name) const;
    std::optional<bool> ReadFlag(std::string_view name) const;
    std::optional<std::int32_t> ReadNumber(std::string_view name) const;

    void WriteText(std::string_view name, std::string_view value);
    void WriteFlag(std::string_view name, bool on);
    void WriteNumber(std::string_view name, std::int32_t value);

    bool Exists(std::string_view name) const { return ReadRaw(name).has_value(); }
    // Removes the user's own value; a system-wide default of that name shows through again.
    virtual void Remove(std::string_view name) = 0;
    // Every name that has a value, sorted.
    virtual std::vector<std::string> Names() const = 0;

  protected:
    virtual std::optional<std::string> ReadRaw(std::string_view name) const = 0;
    // Throws SettingsError when the value could not be stored.
    virtual void WriteRaw(std::string_view name, std::string_view value) = 0;
};

// Parses a stored number strictly: optional sign and decimal digits within 32 bits.
std::optional<std::int32_t> ParseSettingNumber(std::string_view text);

// Values held in memory only: for tests, and for callers that must not touch the disk.
class MemorySettingsStore : public SettingsStore {
  public:
    void Remove(std::string_view name) override;
    std::vector<std::string> Names() const override;

  protected:
    std::optional<std::string> ReadRaw(std::string_view name) const override;
    void WriteRaw(std::string_view name, std::string_view value) override;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> values_;
};

// Where the user's settings file lives: $XDG_CONFIG_HOME/vorn-xp/vorn.conf, by default
// ~/.config/vorn-xp/vorn.conf.
std::string UserSettingsPath();
// The system-wide defaults, most important first: vorn-xp/vorn.conf in each of
// $XDG_CONFIG_DIRS (default /etc/xdg).
std::vector<std::string> SystemSettingsPaths();

// The user's settings with the system-wide defaults beneath them.
std::unique_ptr<SettingsStore> OpenUserSettings();
// The same over explicit files; the user file is created (mode 0600) on the first write.
std::unique_ptr<SettingsStore> OpenSettingsFiles(std::string userFile,
                                                 std::vector<std::string> systemFiles);

}  // namespace vorn::platform
