// The windows' half of the one target rule: a file is replaced only after a question for it.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

#include "service/AtomicFile.h"

namespace vorn::platform {

class UserInterface;

// Asks, when something stands under target's name, whether the run may replace it. Returns
// the policy the core writes by: Refuse when the name is free (a file that appears meanwhile
// is then kept) or a folder (which the run then refuses with its own message), Replace after "Да"
// (only the file asked about is replaced); nothing after "Нет", when the run must not start.
// question holds "%1" for the name; empty gives the common "Файл «%1» уже существует. Заменить
// его?".
std::optional<service::ExistingTarget> AskToReplace(UserInterface& ui,
                                                    const std::filesystem::path& target,
                                                    const QString& question = {});

}  // namespace vorn::platform
