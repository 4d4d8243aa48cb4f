// Restores environment variables that a test case changes, whatever way the case ends.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn::platform {

// Records the named variables when constructed and puts them back when destroyed, unsetting any
// that were absent. The restore runs whether the case passes, fails or throws.
class EnvGuard {
  public:
    explicit EnvGuard(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // Copies the value at once, because the storage getenv returns may change after a
            // later setenv.
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    ~EnvGuard() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    // Copying is deleted so that two guards never restore the same variables.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

  private:
    // Keeps the name pointers as given, so each name passed in must outlive the guard, as string
    // literals do.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace vorn::platform
