// The words a path action goes by outside the program.
#include "gui/FileActionNames.h"

#include <array>
#include <utility>

namespace vorn::platform {

namespace {
// All ten FileAction values have an entry. Both lookups scan in order, and the first match wins if
// a value or name appears twice.
constexpr std::array<std::pair<FileAction, std::string_view>, 10> kNames = {{
    {FileAction::Encrypt, "encrypt"},
    {FileAction::Decrypt, "decrypt"},
    {FileAction::Sign, "sign"},
    {FileAction::Verify, "verify"},
    {FileAction::KeyInfo, "key-info"},
    {FileAction::Hash, "hash"},
    {FileAction::Shred, "shred"},
    {FileAction::OpenNote, "open-note"},
    {FileAction::UuDecode, "uu-decode"},
    {FileAction::Compress, "compress"},
}};
}  // namespace

// The result is empty only for a value that no entry holds.
std::string_view FileActionName(FileAction action) {
    for (const auto& [known, name] : kNames)
        if (known == action)
            return name;
    return {};
}

// The match is exact, so "Hash" or "hash " yields nullopt.
std::optional<FileAction> FileActionByName(std::string_view name) {
    for (const auto& [action, known] : kNames)
        if (known == name)
            return action;
    return std::nullopt;
}

}  // namespace vorn::platform
