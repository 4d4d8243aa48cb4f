// A throw-away folder with the service set up in it and two personal keys of one password:
// the ground of every test that makes or opens containers, through a core or a window.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"
#include "support/TempDir.h"

namespace vorn::testsupport {

// Repeatable bytes that do not compress, of any length.
inline std::string NoiseBytes(std::size_t size, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t v = gen();
        std::memcpy(&s[i], &v, std::min<std::size_t>(8, size - i));
    }
    return s;
}

class KeySandbox {
  protected:
    // Makes the folder (named from prefix under the system's temporary folder), points the
    // service's scratch space into it and writes the two keys.
    void MakeSandbox(const std::string& prefix) {
        temp_.emplace(prefix);
        root = temp_->path();
        scratch = root / "scratch";
        std::filesystem::create_directories(scratch);
        store.WriteText(platform::settings::InstallDir, scratch.string());
        api = std::make_unique<service::VornCryptoAPI>(store, ui);
        key = root / "keys/mine.pky";
        otherKey = root / "keys/other.pky";
        std::filesystem::create_directories(key.parent_path());
        api->MakeKey(key, "Owner", "label", "owner@example.org", "example.org", "RSA", password);
        // Same password, another key file: only the key stamp tells them apart.
        api->MakeKey(otherKey, "Owner", "label", "owner@example.org", "example.org", "RSA",
                     password);
    }

    void RemoveSandbox() { temp_.reset(); }

    std::optional<TempDir> temp_;
    std::filesystem::path root, scratch, key, otherKey;
    const std::string password = "correct horse battery";
    platform::MemorySettingsStore store;
    platform::RecordingUserInterface ui;
    std::unique_ptr<service::VornCryptoAPI> api;  // last: it holds on to store and ui
};

}  // namespace vorn::testsupport
