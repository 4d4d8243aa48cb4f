// Settings of a user who has run the program before: every flag and number present, so the
// program starts without the first-run questions.
#pragma once

#include <string_view>

#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"

namespace vorn::test {

inline void WriteReturningUserSettings(platform::SettingsStore& store) {
    namespace names = platform::settings;
    for (std::string_view flag :
         {names::DefragmentMemory, names::RegENC, names::RegPKY, names::RegSIG, names::RegUUE,
          names::Tip, names::Vector, names::cb_close})
        store.WriteFlag(flag, false);
    store.WriteNumber(names::Hash, 5);
    store.WriteNumber(names::ACS, 3);
    store.WriteText(names::FirstRun, "0");
}

}  // namespace vorn::test
