// The words a command goes by outside the program: the message a later start sends to the
// running copy, and (with "--" before them) the command-line options.
#pragma once

#include <optional>
#include <string_view>

#include "gui/Command.h"

namespace vorn::platform {

// "encrypt", "decrypt", "sign", "verify", "key-info", "hash", "shred", "open-note",
// "uu-decode", "compress"; empty for a command no path is handed to from outside.
std::string_view CommandName(Command command);
// The command of a name above; nullopt for any other text (case matters).
std::optional<Command> CommandByName(std::string_view name);

}  // namespace vorn::platform
