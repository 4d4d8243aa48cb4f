// Property: whatever bytes the names in a folder hold, a container gives back the same tree.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "operations/container/ContainerFixture.h"

namespace vorn::operations::testing {
namespace {

// A name of 1..40 random bytes: anything but NUL and '/', and not "." or "..".
std::string RandomName(std::mt19937& gen) {
    // The length is 1 + gen() % 40, so 1 to 40 bytes; a draw of 83 gives 1 + 3 = 4 bytes.
    std::string name(1 + gen() % 40, '\0');
    for (char& c : name) {
        // Each byte is drawn again until it is neither NUL nor '/', the two bytes a path component
        // cannot hold.
        do {
            c = static_cast<char>(gen());
        } while (c == '\0' || c == '/');
    }
    // Appending "x" turns "." into ".x" and ".." into "..x", which are ordinary names.
    return name == "." || name == ".." ? name + "x" : name;
}

class NameRoundTrip : public ContainerFixture {};

TEST_F(NameRoundTrip, RandomByteNamesSurviveEncryptAndDecrypt) {
    // A fixed seed builds the same twelve trees on every run, so a failing round can be
    // reproduced.
    std::mt19937 gen(20261216);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const fs::path source = root / ("tree" + std::to_string(round));
        fs::create_directories(source);
        std::vector<fs::path> folders{source};
        std::set<std::string> used;
        for (int i = 0; i < 24; ++i) {
            // The parent is picked from the folders made so far, and the list grows as subfolders
            // are made, so trees can nest deeply.
            const fs::path parent = folders[gen() % folders.size()];
            std::string name = RandomName(gen);
            // A name already used under the same parent is skipped, since writing it again would
            // overwrite a file or clash with a folder.
            if (!used.insert((parent / name).native()).second) {
                continue;
            }
            // About one new name in four becomes a folder; the rest become files whose content is
            // their own name.
            if (gen() % 4 == 0) {
                fs::create_directories(parent / name);
                folders.push_back(parent / name);
            } else {
                WriteAll(parent / name, name);
            }
        }
        const fs::path container = root / ("tree" + std::to_string(round) + ".enc");
        const EncryptResult encrypted = Encrypt(*api, EncryptTo(source, container));
        ASSERT_EQ(encrypted.outcome, EncryptOutcome::Done) << encrypted.detail;
        const fs::path out = root / ("out" + std::to_string(round));
        const DecryptResult decrypted = Decrypt(*api, DecryptTo(container, out));
        ASSERT_EQ(decrypted.outcome, DecryptOutcome::Done) << decrypted.detail;
        // A round trip counts only if no entry was refused or renamed and the output snapshot
        // equals the source.
        EXPECT_TRUE(decrypted.extracted.refused.empty());
        EXPECT_TRUE(decrypted.extracted.renamed.empty());
        EXPECT_EQ(Snapshot(out), Snapshot(source));
    }
}

}  // namespace
}  // namespace vorn::operations::testing
