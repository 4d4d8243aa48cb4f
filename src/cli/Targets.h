// The one rule for what a command writes: an existing file is replaced only with --force.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "service/AtomicFile.h"

namespace vorn::cli {

// What the writers may do with a file already under a target's name.
inline service::ExistingTarget TargetPolicy(bool force) {
    return force ? service::ExistingTarget::Replace : service::ExistingTarget::Refuse;
}

// Refuses, before any work, a target that exists when --force was not given. The writers
// refuse it again at the end, should the name be taken while the command runs.
inline void RefuseExistingTarget(const std::filesystem::path& target, bool force) {
    if (!force && service::TargetTaken(target))
        throw std::runtime_error(target.string() +
                                 " exists already; nothing was written. Use --force to replace it");
}

}  // namespace vorn::cli
