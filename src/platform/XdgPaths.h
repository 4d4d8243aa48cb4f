// The user's and the system's base folders by the XDG rules, and the program's folders in them.
#pragma once

#include <string>
#include <vector>

namespace vorn::platform {

// $XDG_CONFIG_HOME, else $HOME/.config. Throws std::runtime_error when neither is usable.
std::string ConfigHome();
// $XDG_DATA_HOME, else $HOME/.local/share. Throws std::runtime_error when neither is usable.
std::string DataHome();
// $XDG_CONFIG_DIRS (most important first), else /etc/xdg. Relative entries are skipped.
std::vector<std::string> ConfigDirs();
// The program's own data folder, DataHome()/vorn-xp: scratch files and the password store.
std::string UserDataDir();
// Creates UserDataDir() with mode 0700 when missing and returns it; throws on failure.
std::string EnsureUserDataDir();

}  // namespace vorn::platform
