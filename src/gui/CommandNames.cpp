// The words a command goes by outside the program.
#include "gui/CommandNames.h"

#include <array>
#include <utility>

namespace vorn::platform {

namespace {
// Both lookups scan this table in order. Each command and each name should appear once, since the
// first match wins.
constexpr std::array<std::pair<Command, std::string_view>, 11> kNames = {{
    {Command::Encrypt, "encrypt"},
    {Command::Decrypt, "decrypt"},
    {Command::Sign, "sign"},
    {Command::Verify, "verify"},
    {Command::KeyInfo, "key-info"},
    {Command::HashFile, "hash"},
    {Command::CheckSums, "check-sums"},
    {Command::Shred, "shred"},
    {Command::OpenNote, "open-note"},
    {Command::UuDecode, "uu-decode"},
    {Command::Compress, "compress"},
}};
}  // namespace

// A command without an entry here, such as Exit or Settings, gets an empty view.
std::string_view CommandName(Command command) {
    for (const auto& [known, name] : kNames)
        if (known == command)
            return name;
    return {};
}

// The match is exact, so "Encrypt" or "encrypt " yields nullopt.
std::optional<Command> CommandByName(std::string_view name) {
    for (const auto& [command, known] : kNames)
        if (known == name)
            return command;
    return std::nullopt;
}

}  // namespace vorn::platform
