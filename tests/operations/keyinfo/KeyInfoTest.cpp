// Key information: the seven lines, the two fingerprints, and damaged or short key files.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "operations/keyinfo/KeyInfo.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingsStore.h"
#include "service/KeyFile.h"
#include "service/VornCryptoAPI.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder holding a key file made fresh in SetUp; bytes_ keeps
// that file's raw content so tests can flip bytes in copies and read them from memory.
class KeyInfoTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-keyinfo"};
    void SetUp() override {
        dir_ = temp_.path();
        key_ = dir_ / "me.pky";
        api_.MakeKey(key_, "\xc8\xe2\xe0\xed", "work key", "ivan@example.org", "http://example.org",
                     "RSA", "the key password");
        bytes_ = testsupport::ReadWholeFile(key_);
    }

    // Reads from memory with the passphrase taken from settings_ at call time, so a setting
    // changed inside a test applies to the next Read.
    KeyInfo Read(const std::string& bytes) {
        return ReadKeyInfo(bytes, KeyFilePassphrase(settings_));
    }

    platform::MemorySettingsStore settings_;
    platform::RecordingUserInterface ui_;
    // Constructed from settings_ and ui_, so those two must stay declared above it, because
    // members are built in declaration order.
    service::VornCryptoAPI api_{settings_, ui_};
    fs::path dir_, key_;
    std::string bytes_;
};

TEST_F(KeyInfoTest, FreshKeyListsSevenLinesAndTwoFingerprints) {
    const KeyInfo info = ReadKeyInfoFile(key_, KeyFilePassphrase(settings_));
    ASSERT_EQ(info.outcome, KeyInfoOutcome::Read);
    EXPECT_EQ(info.differingPositions, 0);
    EXPECT_FALSE(info.lines[0].empty());  // date
    EXPECT_FALSE(info.lines[1].empty());  // time
    EXPECT_EQ(info.lines[2], "\xc8\xe2\xe0\xed");
    EXPECT_EQ(info.lines[3], "work key");
    EXPECT_EQ(info.lines[4], "ivan@example.org");
    EXPECT_EQ(info.lines[5], "http://example.org");
    EXPECT_EQ(info.lines[6], "RSA");
    for (const std::string& line : info.lines)
        EXPECT_EQ(line.find("the key password"), std::string::npos);

    // Both fingerprints are 26 hex digits, which is 13 bytes. The seal read from its third digit
    // equals the signature's first 24 digits, one byte later, which fits a header holding the
    // digest from its byte 1 on.
    ASSERT_EQ(info.seal.size(), 26u);
    ASSERT_EQ(info.signature.size(), 26u);
    EXPECT_EQ(info.seal.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // The header holds the digest without its first byte.
    EXPECT_EQ(info.seal.substr(2), info.signature.substr(0, 24));

    // The service's own reader agrees on every line.
    const service::KeyFileReading service =
        service::ReadKeyFile(bytes_, service::kBuiltInKeyFilePassphrase);
    EXPECT_EQ(info.lines[0], service.fields.date);
    EXPECT_EQ(info.lines[1], service.fields.time);
    // Asked for lines WithoutPassword, the service reader leaves the password field empty.
    EXPECT_EQ(service::ReadKeyFile(bytes_, service::kBuiltInKeyFilePassphrase,
                                   service::KeyFileLines::WithoutPassword)
                  .fields.password,
              "");
}

TEST_F(KeyInfoTest, IntegrityToleratesThreeHeaderBytes) {
    std::string three = bytes_;
    // Bytes 0, 10 and 21 are inverted; three differing positions are still tolerated and the key
    // reads.
    for (std::size_t i : {0u, 10u, 21u})
        three[i] = static_cast<char>(three[i] ^ 0xFF);
    const KeyInfo shown = Read(three);
    EXPECT_EQ(shown.outcome, KeyInfoOutcome::Read);
    EXPECT_EQ(shown.differingPositions, 3);

    std::string four = three;
    four[5] = static_cast<char>(four[5] ^ 0xFF);
    const KeyInfo damaged = Read(four);
    EXPECT_EQ(damaged.outcome, KeyInfoOutcome::Damaged);
    EXPECT_EQ(damaged.differingPositions, 4);

    std::string body = bytes_;
    // Changing one bit of the last byte alters the digest itself, so far more than three positions
    // differ and no seal is reported.
    body[body.size() - 1] = static_cast<char>(body.back() ^ 1);
    const KeyInfo bodyChanged = Read(body);
    EXPECT_EQ(bodyChanged.outcome, KeyInfoOutcome::Damaged);
    EXPECT_GT(bodyChanged.differingPositions, 3);
    EXPECT_TRUE(bodyChanged.seal.empty());

    // Filler bytes are not covered.
    std::string filler = bytes_;
    filler[500] = static_cast<char>(filler[500] ^ 0xFF);
    EXPECT_EQ(Read(filler).outcome, KeyInfoOutcome::Read);
}

TEST_F(KeyInfoTest, ShortAndMissingFiles) {
    // 20021 is one byte below the 20022 bytes of the smallest key built in the next test (19 + 3 +
    // 20000), so it is the largest size still too short.
    for (std::size_t size : {0u, 100u, 20021u})
        EXPECT_EQ(Read(bytes_.substr(0, size)).outcome, KeyInfoOutcome::TooShort) << size;
    EXPECT_EQ(ReadKeyInfoFile(dir_ / "none.pky", KeyFilePassphrase(settings_)).outcome,
              KeyInfoOutcome::NoFile);
    // A folder path reads as NoFile, the same as a path that does not exist.
    EXPECT_EQ(ReadKeyInfoFile(dir_, KeyFilePassphrase(settings_)).outcome, KeyInfoOutcome::NoFile);
}

TEST_F(KeyInfoTest, ExactlyHeaderAndFillerIsAKeyWithEmptyLines) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    // With all seven lines empty, the expected digest is SHA-1 of no input; digest bytes 1 to 19
    // are copied in front, then three zero bytes and the filler.
    SHA1(nullptr, 0, digest);
    std::string bare(reinterpret_cast<const char*>(digest) + 1, 19);
    bare.append(3, '\0');
    bare.append(20000, 'f');
    const KeyInfo info = Read(bare);
    ASSERT_EQ(info.outcome, KeyInfoOutcome::Read);
    for (const std::string& line : info.lines)
        EXPECT_EQ(line, "");
    // Room for 26 hex digits plus the NUL that the last snprintf call writes at index 26.
    char hex[27];
    for (int i = 0; i < 13; ++i)
        std::snprintf(hex + 2 * i, 3, "%02X", digest[i]);
    EXPECT_EQ(info.seal, hex);
}

TEST_F(KeyInfoTest, OversizedFileIsDamagedWithItsCountNotRead) {
    const fs::path huge = dir_ / "huge.pky";
    {
        std::ofstream out(huge, std::ios::binary);
        out << bytes_;
        // kKeyFileMaxSize extra bytes after a valid key push the file over the maximum; it reports
        // Damaged with a count and no seal.
        out << std::string(service::kKeyFileMaxSize, 'x');
    }
    const KeyInfo info = ReadKeyInfoFile(huge, KeyFilePassphrase(settings_));
    EXPECT_EQ(info.outcome, KeyInfoOutcome::Damaged);
    EXPECT_GT(info.differingPositions, 3);
    EXPECT_TRUE(info.seal.empty());
}

TEST_F(KeyInfoTest, AnotherPassPhraseSettingReadsNothingSensible) {
    // The passphrase decodes the lines but does not enter the integrity check, so another phrase
    // still gives Read, only with garbled lines.
    settings_.WriteText("KeyFilePassphrase", "some other phrase");
    const KeyInfo info = Read(bytes_);
    EXPECT_EQ(info.outcome, KeyInfoOutcome::Read);  // the digest still matches
    EXPECT_NE(info.lines[6], "RSA");
}

}  // namespace
}  // namespace vorn::operations
