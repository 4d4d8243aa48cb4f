// Shared fixture of the container tests: a scratch folder, two personal keys, tree helpers.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crypto/cipher/Rc6.h"
#include "crypto/hash/Sha1.h"
#include "operations/container/Container.h"
#include "operations/decryption/Decryption.h"
#include "operations/encryption/Encryption.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"
#include "support/KeySandbox.h"
#include "support/TestFiles.h"

namespace vorn::operations::testing {

namespace fs = std::filesystem;

using testsupport::ReadWholeFile;
// Testsupport helpers under the names the container tests use.
inline constexpr auto& WriteAll = testsupport::WriteWholeFile;

inline constexpr auto& RandomBytes = testsupport::NoiseBytes;

using testsupport::Snapshot;

// The sandbox is made in SetUp and removed in TearDown, so each test has its own scratch folder.
// root, key and password are not declared here and come through the base class.
class ContainerFixture : public ::testing::Test, protected testsupport::KeySandbox {
  protected:
    void SetUp() override { MakeSandbox("vorn-container"); }
    void TearDown() override { RemoveSandbox(); }

    // A folder with the awkward cases of a real tree.
    fs::path MakeTree(const std::string& name) {
        // Covers a hidden file and folder, an empty file and folder, a Cyrillic name with a space,
        // three nesting levels and 300000 noisy bytes.
        const fs::path dir = root / name;
        WriteAll(dir / "a.txt", "alpha");
        WriteAll(dir / "empty.bin", "");
        WriteAll(dir / ".hidden", "secret");
        WriteAll(dir / "nested/deeper/deepest.txt", "bottom");
        WriteAll(dir / "Привет мир.txt", "unicode");
        WriteAll(dir / "nested/random.bin", RandomBytes(300000, 2));
        fs::create_directories(dir / "empty dir");
        fs::create_directories(dir / ".hidden dir/inner");
        return dir;
    }

    // Uses the fixture key but sets no password, unlike DecryptTo.
    EncryptRequest EncryptTo(const fs::path& source, const fs::path& target) const {
        EncryptRequest r;
        r.source = source;
        r.keyFile = key;
        r.target = target;
        return r;
    }

    // A new Secret copy of the password is made for each request.
    DecryptRequest DecryptTo(const fs::path& container, const fs::path& folder) const {
        DecryptRequest r;
        r.source = container;
        r.keyFile = key;
        r.targetFolder = folder;
        r.password = crypto::Secret::CopyOf(password);
        return r;
    }

    // Files in `dir` whose names show a temporary or half-written file.
    static std::vector<std::string> Leftovers(const fs::path& dir) {
        std::vector<std::string> out;
        // Walks the whole tree. A name counts when it contains "vorn-part" or ".tmp", or starts
        // with a dot and contains "enc". ".hidden" has no "enc", so the tree's own hidden file is
        // never reported.
        for (auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            if (n.find("vorn-part") != std::string::npos || n.find(".tmp") != std::string::npos ||
                (n.size() > 1 && n[0] == '.' && n.find("enc") != std::string::npos)) {
                out.push_back(e.path().string());
            }
        }
        return out;
    }
};

// Builds a container around any ZIP bytes, independently of the production writer, the
// way the layout describes it: K, then Id, check block, key stamp and body, all XOR K.
inline std::string WrapInContainer(const std::string& zip, const fs::path& keyFile,
                                   const std::string& password, std::uint8_t mask = 0x3C) {
    // One Rc6 instance keyed from the password through Sha1 encrypts both the check block and the
    // body.
    crypto::Rc6 cipher;
    cipher.InitFromPassphrase<crypto::Sha1>(password);
    // The Id is four bytes: the first set to 4, the other three zero.
    std::string inner(4, '\0');
    inner[0] = 4;
    std::uint8_t check[8] = {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44};
    cipher.Encrypt(check, check, 8);
    inner.append(reinterpret_cast<const char*>(check), 8);
    // The key stamp is the first 101 bytes of the key file. A 100-byte ZIP gives 1 + 4 + 8 + 101 +
    // 100 = 214 output bytes.
    inner += ReadWholeFile(keyFile).substr(0, 101);
    std::string body = zip;
    cipher.Encrypt(body.data(), body.data(), body.size());
    inner += body;
    // The mask byte is written in clear and every following byte is XORed with it. With the
    // default mask, 0x41 becomes 0x41 ^ 0x3C = 0x7D.
    std::string out(1, static_cast<char>(mask));
    for (char c : inner) {
        out.push_back(static_cast<char>(c ^ static_cast<char>(mask)));
    }
    return out;
}

// A ZIP archive written by libarchive with exactly these names, hostile ones included.
inline std::string CraftZip(const std::vector<std::pair<std::string, std::string>>& files) {
    // The archive is written straight into out through the callback. A block size of 0 turns off
    // libarchive's block padding, so out holds only the ZIP bytes.
    std::string out;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_bytes_per_block(a, 0);
    // Appends the chunk to the string passed as client data and reports every byte as written.
    auto cb = [](archive*, void* self, const void* d, size_t n) -> la_ssize_t {
        static_cast<std::string*>(self)->append(static_cast<const char*>(d), n);
        return static_cast<la_ssize_t>(n);
    };
    archive_write_open2(a, &out, nullptr, cb, nullptr, nullptr);
    // Each name goes into its entry exactly as passed, with no cleanup. Every entry is a regular
    // file with mode 0644 and the given size.
    for (const auto& [name, data] : files) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
        archive_write_header(a, e);
        archive_write_data(a, data.data(), data.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

}  // namespace vorn::operations::testing
