// Key creation: the checks in their order, the written key, the pair, stopping and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "crypto/pubkey/BigInt.h"
#include "operations/keycreation/KeyCreation.h"
#include "platform/Cp1251.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "service/KeyFile.h"
#include "service/VornCryptoAPI.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;

// The settings live only in memory. InstallDir points to a scratch folder inside the temporary
// folder, and the contact values are the defaults for a request that leaves them empty. api is
// declared after settings and ui, so both exist before it is built.
class KeyCreationTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-keycreation"};
    void SetUp() override {
        dir = temp_.path();
        settings.WriteText(platform::settings::InstallDir, (dir / "scratch").string());
        fs::create_directories(dir / "scratch");
        settings.WriteText(platform::settings::KeyContactEmail, "me@example.org");
        settings.WriteText(platform::settings::KeyContactWWW, "http://example.org/");
    }

    // This request passes every check: a Cyrillic name inside code page 1251, a label, contacts, a
    // key path and the same twelve-character password twice.
    KeyCreationRequest Filled() {
        KeyCreationRequest r;
        r.keyFile = dir / "mine.pky";
        r.name = "Иван Петров";
        r.label = "work";
        r.email = "ivan@example.org";
        r.www = "http://ivan.example.org/";
        r.password = crypto::Secret::CopyOf("twelve chars");
        r.repeated = crypto::Secret::CopyOf("twelve chars");
        return r;
    }
    fs::path dir;
    platform::MemorySettingsStore settings;
    platform::RecordingUserInterface ui;
    service::VornCryptoAPI api{settings, ui};
};

TEST_F(KeyCreationTest, ChecksReportTheFirstFailureInTheirOrder) {
    // Each case changes one field of a valid request and names the first check that must fail.
    // field is set only when text falls outside code page 1251.
    const struct {
        const char* what;
        void (*change)(KeyCreationRequest&);
        KeyCreationCheck expected;
        KeyTextField field;
    } cases[] = {
        {"all fine", [](KeyCreationRequest&) {}, KeyCreationCheck::Ok, KeyTextField::None},
        {"name and label empty", [](KeyCreationRequest& r) { r.name.clear(), r.label.clear(); },
         KeyCreationCheck::NoName, KeyTextField::None},
        {"label empty", [](KeyCreationRequest& r) { r.label.clear(); }, KeyCreationCheck::NoLabel,
         KeyTextField::None},
        {"no key file and no password",
         [](KeyCreationRequest& r) { r.keyFile.clear(), r.password.Clear(); },
         KeyCreationCheck::NoKeyFile, KeyTextField::None},
        {"repetition empty", [](KeyCreationRequest& r) { r.repeated.Clear(); },
         KeyCreationCheck::NoPassword, KeyTextField::None},
        {"password empty", [](KeyCreationRequest& r) { r.password.Clear(); },
         KeyCreationCheck::NoPassword, KeyTextField::None},
        {"letter case differs",
         [](KeyCreationRequest& r) { r.repeated = crypto::Secret::CopyOf("Twelve chars"); },
         KeyCreationCheck::PasswordMismatch, KeyTextField::None},
        {"short and different",
         [](KeyCreationRequest& r) { r.repeated = crypto::Secret::CopyOf("short"); },
         KeyCreationCheck::PasswordMismatch, KeyTextField::None},
        {"eleven characters",
         [](KeyCreationRequest& r) {
             // Length is counted in characters, not bytes. Eleven ASCII characters and eleven
             // Cyrillic letters (22 bytes in UTF-8) are both too short, while twelve Cyrillic
             // letters pass.
             r.password = crypto::Secret::CopyOf("eleven char");
             r.repeated = crypto::Secret::CopyOf("eleven char");
         },
         KeyCreationCheck::PasswordTooShort, KeyTextField::None},
        {"eleven Cyrillic letters",
         [](KeyCreationRequest& r) {
             r.password = crypto::Secret::CopyOf("одиннадцать");
             r.repeated = crypto::Secret::CopyOf("одиннадцать");
         },
         KeyCreationCheck::PasswordTooShort, KeyTextField::None},
        {"twelve Cyrillic letters",
         [](KeyCreationRequest& r) {
             r.password = crypto::Secret::CopyOf("двенадцатьбб");
             r.repeated = crypto::Secret::CopyOf("двенадцатьбб");
         },
         KeyCreationCheck::Ok, KeyTextField::None},
        {"password outside the code page",
         [](KeyCreationRequest& r) {
             // This password is long enough and repeated exactly, so only the code page can fail,
             // and the result names the Password field.
             r.password = crypto::Secret::CopyOf("password 中 long");
             r.repeated = crypto::Secret::CopyOf("password 中 long");
         },
         KeyCreationCheck::NotCp1251, KeyTextField::Password},
        {"name outside the code page", [](KeyCreationRequest& r) { r.name = "名前"; },
         KeyCreationCheck::NotCp1251, KeyTextField::Name},
        {"web address outside the code page", [](KeyCreationRequest& r) { r.www = "http://例/"; },
         KeyCreationCheck::NotCp1251, KeyTextField::Www},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyCreationRequest r = Filled();
        c.change(r);
        // The request is passed as a non-const lvalue, and the check may fill in its empty
        // contacts, as the next test shows.
        const KeyCreationCheckResult result = CheckKeyCreation(r, settings);
        EXPECT_EQ(result.check, c.expected);
        EXPECT_EQ(result.field, c.field);
    }
}

TEST_F(KeyCreationTest, EmptyContactsAreFilledBeforeTheKeyPathIsChecked) {
    KeyCreationRequest r = Filled();
    r.email.clear();
    r.www.clear();
    r.keyFile.clear();
    // The check fails at NoKeyFile, yet email and www have already taken the settings' defaults,
    // so filling happens before the key path is checked.
    EXPECT_EQ(CheckKeyCreation(r, settings).check, KeyCreationCheck::NoKeyFile);
    EXPECT_EQ(r.email, "me@example.org");
    EXPECT_EQ(r.www, "http://example.org/");
    // A missing name stops before the contacts are touched.
    KeyCreationRequest noName = Filled();
    noName.name.clear();
    noName.email.clear();
    EXPECT_EQ(CheckKeyCreation(noName, settings).check, KeyCreationCheck::NoName);
    // A missing name returns before any filling, so the email stays empty.
    EXPECT_EQ(noName.email, "");
}

TEST_F(KeyCreationTest, CreateWritesTheKeyAndShowsA256BitPair) {
    KeyCreationRequest r = Filled();
    ASSERT_TRUE(CheckKeyCreation(r, settings).ok());
    std::vector<KeyCreationStage> stages;
    unsigned primes = 0;
    KeyCreationHooks hooks;
    // The stages are recorded in order. onPrime returns true to keep going, and at least two
    // primes must be found.
    hooks.onStage = [&](KeyCreationStage s) { stages.push_back(s); };
    hooks.onPrime = [&](unsigned found) {
        primes = found;
        return true;
    };
    const KeyCreationResult result = CreateKey(api, r, hooks);
    ASSERT_EQ(result.outcome, KeyCreationOutcome::Done) << result.detail;
    EXPECT_EQ(stages,
              (std::vector{KeyCreationStage::WritingKey, KeyCreationStage::GeneratingPair}));
    EXPECT_GE(primes, 2u);

    // The key is read back with the built-in passphrase. The name is stored in CP1251, and the
    // password the user chose is among the stored fields.
    const service::KeyFileReading reading =
        service::ReadKeyFile(ReadWholeFile(r.keyFile), service::kBuiltInKeyFilePassphrase);
    ASSERT_EQ(reading.status, service::KeyFileStatus::Ok);
    EXPECT_EQ(reading.fields.name, platform::EncodeCp1251("Иван Петров"));
    EXPECT_EQ(reading.fields.label, "work");
    EXPECT_EQ(reading.fields.email, "ivan@example.org");
    EXPECT_EQ(reading.fields.www, "http://ivan.example.org/");
    EXPECT_EQ(reading.fields.type, "RSA");
    EXPECT_EQ(reading.fields.password, "twelve chars");
    // Only the owner may read or write the written key.
    EXPECT_EQ(fs::status(r.keyFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Least significant byte first: a 32-byte modulus is 64 digits, the small prime e four.
    EXPECT_EQ(result.pair.publicModulus.size(), 64u);
    // Both halves of the pair share one modulus, and every number is written in upper-case hex
    // digits.
    EXPECT_EQ(result.pair.privateModulus, result.pair.publicModulus);
    EXPECT_EQ(result.pair.publicExponent.size(), 4u);
    EXPECT_FALSE(result.pair.privateExponent.empty());
    EXPECT_EQ(result.pair.publicModulus.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST_F(KeyCreationTest, StoppingThePairKeepsTheWrittenKey) {
    KeyCreationRequest r = Filled();
    KeyCreationHooks hooks;
    // Refusing the first prime stops the pair. Because the key is written first, it survives with
    // an empty pair and PairSkipped.
    hooks.onPrime = [](unsigned) { return false; };
    const KeyCreationResult result = CreateKey(api, r, hooks);
    EXPECT_EQ(result.outcome, KeyCreationOutcome::PairSkipped);
    EXPECT_TRUE(result.pair.publicModulus.empty());
    EXPECT_TRUE(result.pair.privateExponent.empty());
    EXPECT_TRUE(fs::is_regular_file(r.keyFile));
}

TEST_F(KeyCreationTest, AKeyThatCannotBeWrittenIsAFailureAndNoPairIsMade) {
    KeyCreationRequest r = Filled();
    // The parent folder does not exist, so writing fails. The pair stage must never start and no
    // file may remain.
    r.keyFile = dir / "no such folder" / "k.pky";
    bool pairStarted = false;
    KeyCreationHooks hooks;
    hooks.onStage = [&](KeyCreationStage s) {
        pairStarted |= s == KeyCreationStage::GeneratingPair;
    };
    const KeyCreationResult result = CreateKey(api, r, hooks);
    EXPECT_EQ(result.outcome, KeyCreationOutcome::WriteFailed);
    EXPECT_FALSE(result.detail.empty());
    EXPECT_FALSE(pairStarted);
    EXPECT_FALSE(fs::exists(r.keyFile));
}

TEST_F(KeyCreationTest, AnExistingKeyIsReplacedWhole) {
    KeyCreationRequest r = Filled();
    ASSERT_EQ(CreateKey(api, r).outcome, KeyCreationOutcome::Done);
    r.password = crypto::Secret::CopyOf("another password");
    r.repeated = crypto::Secret::CopyOf("another password");
    // Only when the user agreed to replace it.
    EXPECT_EQ(CreateKey(api, r).outcome, KeyCreationOutcome::WriteFailed);
    r.existing = service::ExistingTarget::Replace;
    ASSERT_EQ(CreateKey(api, r).outcome, KeyCreationOutcome::Done);
    std::string stored;
    // UserPassword reads the stored password back, which shows the second key's content replaced
    // the first.
    api.UserPassword(r.keyFile, stored);
    EXPECT_EQ(stored, "another password");
    // Two entries confirm that no temporary or backup file is left beside the key.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
        << "only the key and the scratch folder";
}

}  // namespace
}  // namespace vorn::operations
