// The personal key file: layout, round trips, the integrity test and its tolerance, failures.
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <filesystem>

#include "crypto/cipher/FormatOracles.h"
#include "crypto/random/SystemRandom.h"
#include "platform/Cp1251.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "service/KeyFile.h"
#include "service/VornCryptoAPI.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::service {
namespace {

namespace fs = std::filesystem;
using platform::EncodeCp1251;
using testsupport::ReadWholeFile;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

// The message expected for a key file too short or too large to process, compared as exact text.
constexpr const char* kProcessingError = "Ошибка в обработке ключевой информации!";

// The five fields a test passes to MakeKey; Make always uses "RSA" as the key type.
struct Owner {
    std::string name, label, email, www, password;
};

class KeyFileTest : public ::testing::Test {
  protected:
    // Writes a key into the scratch folder, replacing any file of that name, and returns the key's
    // path.
    fs::path Make(const Owner& o, const std::string& file = "key.pky") {
        api.MakeKey(dir / file, o.name, o.label, o.email, o.www, "RSA", o.password,
                    ExistingTarget::Replace);
        return dir / file;
    }
    // The result still equals start when the call gave no answer. A missing key gives "false".
    std::string Password(const fs::path& key, std::string start = "unchanged") {
        api.UserPassword(key, start);
        return start;
    }
    std::string Data(const fs::path& key, std::string start = "unchanged") {
        api.UserData(key, start);
        return start;
    }
    // XOR with a non-zero mask always changes the byte, so each call makes exactly one difference,
    // at pos.
    static std::string Flip(std::string bytes, std::size_t pos) {
        bytes[pos] = static_cast<char>(bytes[pos] ^ 0x5A);
        return bytes;
    }

    TempDir dir;
    platform::MemorySettingsStore settings;
    platform::RecordingUserInterface ui;
    // Declared after settings and ui so that both exist when the API is built with references to
    // them.
    VornCryptoAPI api{settings, ui};
    const Owner owner{"Ivan Petrov", "work key", "ivan@example.org", "http://example.org/",
                      "correct horse battery"};
};

// The cases cover CP1251 text, spaces at the ends, control and high bytes, and a 9000-byte name,
// each read back unchanged. Data joins the fields as "name | E-mail.: email | RSA".
TEST_F(KeyFileTest, PasswordAndOwnerDataRoundTrip) {
    const Owner cases[] = {
        owner,
        {"A", "B", "", "", "  spaces inside and around  "},
        {EncodeCp1251("Иван Ёлкин"), EncodeCp1251("ключ"), "e@x", "w",
         EncodeCp1251("пароль с пробелами Ёё")},
        {"n", "l", "e", "w", std::string("\x01\xFF\x98 every byte kind \x7F", 22)},
        {std::string(9000, 'N'), "l", "e", "w", "after a long line"},
    };
    for (const Owner& o : cases) {
        const fs::path key = Make(o);
        EXPECT_EQ(Password(key), o.password);
        EXPECT_EQ(Data(key), o.name + " | E-mail.: " + o.email + " | RSA");
    }
    // None of these keys caused a message or a beep.
    EXPECT_TRUE(ui.Calls().empty());
}

// The header is bytes 1 to 19 of the SHA-1 of everything from kKeyBodyOffset on, with digest byte
// 0 dropped, then three zero pad bytes: 22 bytes in all.
TEST_F(KeyFileTest, LayoutHeaderIsTheBodyDigestWithoutItsFirstByteThenZeros) {
    const std::string file = ReadWholeFile(Make(owner));
    ASSERT_GT(file.size(), kKeyBodyOffset);
    const std::string body = file.substr(kKeyBodyOffset);
    unsigned char digest[20];
    SHA1(reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest);
    EXPECT_EQ(file.substr(0, 19), std::string(reinterpret_cast<char*>(digest) + 1, 19));
    EXPECT_EQ(file.substr(19, 3), std::string(3, '\0'));
}

TEST_F(KeyFileTest, SizeIsHeaderFillerAndTheKeyTextLength) {
    // Each line is the Base64 form of as many bytes as the field has, then CR LF; the outer
    // layer adds nothing.
    auto line = [](const std::string& field) { return (field.size() + 2) / 3 * 4 + 2; };
    // Worked sizes: "RSA" is 3 bytes, giving 4 Base64 characters plus CR LF = 6. "work key" is 8
    // bytes, giving 12 + 2 = 14.
    const fs::path key = Make(owner);
    // Date and time are the only fields not given; read them back to know their length.
    const KeyFileReading reading = ReadKeyFile(ReadWholeFile(key), kBuiltInKeyFilePassphrase);
    // Reading the file with the built-in passphrase must succeed before its date and time lengths
    // can be used.
    ASSERT_EQ(reading.status, KeyFileStatus::Ok);
    EXPECT_FALSE(reading.fields.date.empty());
    EXPECT_FALSE(reading.fields.time.empty());
    const std::size_t text = line(reading.fields.date) + line(reading.fields.time) +
                             line(owner.name) + line(owner.label) + line(owner.email) +
                             line(owner.www) + line("RSA") + line(owner.password);
    // The 22 header bytes and 20000 filler bytes come before the body, which has exactly the key
    // text's length.
    EXPECT_EQ(fs::file_size(key), 22u + 20000u + text);
}

// The flipped positions are the first body byte, one 100 bytes into the body, and the last byte of
// the file.
TEST_F(KeyFileTest, AnyChangedBodyByteFailsTheIntegrityTest) {
    const fs::path key = Make(owner);
    const std::string good = ReadWholeFile(key);
    for (std::size_t pos : {kKeyBodyOffset, kKeyBodyOffset + 100, good.size() - 1}) {
        SCOPED_TRACE(pos);
        ui.Clear();
        WriteWholeFile(key, Flip(good, pos));
        EXPECT_EQ(Password(key), "unchanged");
        ASSERT_EQ(ui.Messages().size(), 1u);
        const std::string message = ui.Messages()[0];
        // The message is a 33-character prefix followed by the count of differing header
        // positions. A changed body changes the digest, so more than three positions differ.
        ASSERT_EQ(message.rfind("Key file is invalid or destroed! ", 0), 0u) << message;
        EXPECT_GT(std::stoi(message.substr(33)), 3);
        EXPECT_EQ(ui.Beeps(), 1u);
    }
}

TEST_F(KeyFileTest, PadBytesAndFillerAreNotChecked) {
    const fs::path key = Make(owner);
    const std::string good = ReadWholeFile(key);
    // Positions 19 to 21 are the pad bytes and the rest lie in the filler. The filler is outside
    // the digest, and one changed pad byte is a single difference, within the tolerance.
    for (std::size_t pos : {19u, 20u, 21u, 22u, 100u, 12345u, 20021u}) {
        WriteWholeFile(key, Flip(good, pos));
        EXPECT_EQ(Password(key), owner.password) << pos;
    }
    // Making all three pad bytes non-zero is still only three differences, so the key reads.
    std::string padded = good;
    padded[19] = '\x11';
    padded[20] = '\x22';
    padded[21] = '\x33';
    WriteWholeFile(key, padded);
    EXPECT_EQ(Password(key), owner.password);
    EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(KeyFileTest, UpToThreeDifferingHeaderPositionsPassAndFourFail) {
    const fs::path key = Make(owner);
    std::string bytes = ReadWholeFile(key);
    // Three flipped header positions stay within the tolerance.
    bytes = Flip(Flip(Flip(bytes, 0), 7), 18);
    WriteWholeFile(key, bytes);
    EXPECT_EQ(Password(key), owner.password);
    // Non-zero pad bytes count among the differences too.
    bytes[21] = '\x01';
    WriteWholeFile(key, bytes);
    EXPECT_EQ(Password(key), "unchanged");
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Key file is invalid or destroed! 4"});
}

// Match requires exact byte equality. Prefixes, extensions, same-length variants and a trailing
// zero byte give Mismatch. A missing path or a folder gives NoKey. A failed integrity test, a
// short file or a key whose stored password is empty gives DamagedKey.
TEST_F(KeyFileTest, OneCheckOfATypedPasswordForEveryCommand) {
    const fs::path key = Make(owner);
    const fs::path damaged = dir / "damaged.pky";
    WriteWholeFile(damaged, Flip(ReadWholeFile(key), kKeyBodyOffset + 5));
    WriteWholeFile(dir / "short.pky", std::string(100, 'k'));
    // A key with no body holds an empty password: nothing typed may match it.
    unsigned char d[SHA_DIGEST_LENGTH];
    // The header is built from the SHA-1 of zero bytes, so it passes the integrity test with
    // nothing after the filler.
    SHA1(nullptr, 0, d);
    std::string bare(reinterpret_cast<const char*>(d) + 1, 19);
    bare.append(3, '\0');
    bare.append(kKeyFillerSize, 'f');
    WriteWholeFile(dir / "bare.pky", bare);
    fs::create_directories(dir / "folder.pky");

    const std::string& right = owner.password;
    struct Case {
        const char* label;
        fs::path key;
        std::string typed;
        KeyPasswordCheck expected;
    };
    const std::vector<Case> cases = {
        {"the password", key, right, KeyPasswordCheck::Match},
        {"its beginning", key, right.substr(0, right.size() - 1), KeyPasswordCheck::Mismatch},
        {"its first character", key, right.substr(0, 1), KeyPasswordCheck::Mismatch},
        {"empty", key, "", KeyPasswordCheck::Mismatch},
        {"one character more", key, right + "x", KeyPasswordCheck::Mismatch},
        {"another of the same length", key, Flip(right, 3), KeyPasswordCheck::Mismatch},
        {"with a zero byte after it", key, right + std::string(1, '\0'),
         KeyPasswordCheck::Mismatch},
        {"no file", dir / "absent.pky", right, KeyPasswordCheck::NoKey},
        {"a folder", dir / "folder.pky", "false", KeyPasswordCheck::NoKey},
        {"a damaged key, right password", damaged, right, KeyPasswordCheck::DamagedKey},
        {"a damaged key, empty password", damaged, "", KeyPasswordCheck::DamagedKey},
        {"a short file", dir / "short.pky", right, KeyPasswordCheck::DamagedKey},
        {"a key holding no password, empty typed", dir / "bare.pky", "",
         KeyPasswordCheck::DamagedKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ui.Clear();
        EXPECT_EQ(api.CheckKeyPassword(c.key, c.typed), c.expected);
        // A key that cannot be used says why; the other answers say nothing.
        EXPECT_EQ(ui.Messages().empty(), c.expected != KeyPasswordCheck::DamagedKey);
    }
    // ReadKeyPassword fills the secret on Match; for every other answer it clears the old
    // contents.
    crypto::Secret read = crypto::Secret::CopyOf("old");
    EXPECT_EQ(api.ReadKeyPassword(key, read), KeyPasswordCheck::Match);
    EXPECT_EQ(read.View(), right);
    for (const fs::path& unusable : {damaged, dir / "bare.pky", dir / "absent.pky"}) {
        read = crypto::Secret::CopyOf("old");
        EXPECT_NE(api.ReadKeyPassword(unusable, read), KeyPasswordCheck::Match) << unusable;
        EXPECT_TRUE(read.empty()) << unusable;
    }
}

// A missing file answers "false" through both calls and shows nothing.
TEST_F(KeyFileTest, MissingKeyReadsAsFalseAndShowsNothing) {
    EXPECT_EQ(Password(dir / "absent.pky"), "false");
    EXPECT_EQ(Data(dir / "absent.pky"), "false");
    EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(KeyFileTest, ShortFileIsAProcessingErrorAndLeavesNothingBehind) {
    // Sizes 0, 100 and one byte short of the body offset are all too short. Each call shows the
    // processing error once, and only the short file itself stays in the folder.
    for (std::size_t size : {0u, 100u, 20021u}) {
        SCOPED_TRACE(size);
        ui.Clear();
        WriteWholeFile(dir / "short.pky", std::string(size, 'k'));
        EXPECT_EQ(Password(dir / "short.pky"), "unchanged");
        EXPECT_EQ(Data(dir / "short.pky"), "unchanged");
        EXPECT_EQ(ui.Messages(), (std::vector<std::string>{kProcessingError, kProcessingError}));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

TEST_F(KeyFileTest, OversizedFileGetsItsIntegrityCountWithoutBeingHeldInMemory) {
    // The count as the integrity test defines it, computed here with OpenSSL.
    const auto expectedCount = [](const std::string& file) {
        unsigned char d[SHA_DIGEST_LENGTH];
        SHA1(reinterpret_cast<const unsigned char*>(file.data()) + kKeyBodyOffset,
             file.size() - kKeyBodyOffset, d);
        int count = 0;
        for (std::size_t i = 0; i < kKeyHeaderSize; ++i)
            count += static_cast<unsigned char>(file[i]) != (i + 1 < sizeof d ? d[i + 1] : 0);
        return count;
    };
    // The file is one byte over kKeyFileMaxSize.
    std::string huge(kKeyFileMaxSize + 1, 'k');
    huge[kKeyHeaderSize + 5] = 'h';  // header and body differ: not all 22 positions need to
    WriteWholeFile(dir / "huge.pky", huge);
    // The file is too big and its header does not match, so the integrity message with the
    // computed count is shown rather than the processing error.
    EXPECT_EQ(Password(dir / "huge.pky"), "unchanged");
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Key file is invalid or destroed! " +
                                                      std::to_string(expectedCount(huge))});

    // One whose header does match its body is beyond any real key all the same.
    unsigned char d[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(huge.data()) + kKeyBodyOffset,
         huge.size() - kKeyBodyOffset, d);
    // Putting the real digest and a zero pad into the header drops the count to 0.
    huge.replace(0, 19, reinterpret_cast<const char*>(d) + 1, 19);
    huge.replace(19, 3, 3, '\0');
    ASSERT_EQ(expectedCount(huge), 0);
    WriteWholeFile(dir / "huge.pky", huge);
    ui.Clear();
    // The header now passes, yet the size alone makes this a processing error.
    EXPECT_EQ(Password(dir / "huge.pky"), "unchanged");
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{kProcessingError});
}

// Exactly 20022 bytes read as Ok with zero differences. With every field empty, the password is
// empty and the data is " | E-mail.:  | ".
TEST_F(KeyFileTest, KeyOfExactlyHeaderAndFillerReadsAsEightEmptyLines) {
    // No body at all: the header holds the digest of nothing, and every line is empty.
    unsigned char d[SHA_DIGEST_LENGTH];
    SHA1(nullptr, 0, d);
    std::string file(reinterpret_cast<const char*>(d) + 1, 19);
    file.append(3, '\0');
    file.append(kKeyFillerSize, 'f');
    ASSERT_EQ(file.size(), 20022u);
    WriteWholeFile(dir / "bare.pky", file);
    EXPECT_EQ(Password(dir / "bare.pky"), "");
    EXPECT_EQ(Data(dir / "bare.pky"), " | E-mail.:  | ");
    EXPECT_TRUE(ui.Calls().empty());
    const KeyFileReading reading = ReadKeyFile(file, kBuiltInKeyFilePassphrase);
    EXPECT_EQ(reading.status, KeyFileStatus::Ok);
    EXPECT_EQ(reading.differences, 0);
}

// InstallDir points at an empty folder. Reading the password, reading the data and reading a
// damaged key must neither create files there nor leave the named temporaries in the current or
// test folder.
TEST_F(KeyFileTest, NoScratchFileIsEverWritten) {
    fs::create_directory(dir / "scratch");
    settings.WriteText(platform::settings::InstallDir, (dir / "scratch").string());
    const fs::path key = Make(owner);
    EXPECT_EQ(Password(key), owner.password);
    Data(key);
    WriteWholeFile(key, "short");
    Password(key);
    EXPECT_TRUE(fs::is_empty(dir / "scratch"));
    for (const char* name : {"temp.vorn", "vorn.tmp", "temp.vornk", "vorn.tmpk"}) {
        EXPECT_FALSE(fs::exists(name)) << name;
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
}

// A folder under the key's name is treated as a missing key: "false" and no message.
TEST_F(KeyFileTest, FolderInsteadOfAKeyReadsAsNoKeyFile) {
    fs::create_directory(dir / "folder.pky");
    EXPECT_EQ(Password(dir / "folder.pky"), "false");
    EXPECT_EQ(Data(dir / "folder.pky"), "false");
    EXPECT_TRUE(ui.Calls().empty());
}

// Bytes 22 to 20021 are the filler. Two keys made for the same owner differ there yet give the
// same password.
TEST_F(KeyFileTest, TwoKeysInARowDifferAtLeastInTheFiller) {
    const std::string first = ReadWholeFile(Make(owner, "a.pky"));
    const std::string second = ReadWholeFile(Make(owner, "b.pky"));
    EXPECT_NE(first.substr(22, 20000), second.substr(22, 20000));
    EXPECT_EQ(Password(dir / "a.pky"), Password(dir / "b.pky"));
}

TEST_F(KeyFileTest, FillerComesFromTheSystemGenerator) {
    // Every generator call is answered with 0x1234, and every filler byte comes out as its low
    // byte, 0x34. The bound passed to the generator is checked as well.
    crypto::ScopedRandomOverride fixed([](std::uint32_t n) {
        EXPECT_EQ(n, 4294966272u);
        return 0x1234u;
    });
    const std::string file = ReadWholeFile(Make(owner));
    EXPECT_EQ(file.substr(22, 20000), std::string(20000, '\x34'));
}

// MakeKey into a missing folder throws. It must leave the existing key untouched and leave no
// temporary, so the folder holds one entry. The key made earlier is owner read and write only.
TEST_F(KeyFileTest, ReplacingAKeyIsWholeOrNothing) {
    const fs::path key = Make(owner);
    const std::string before = ReadWholeFile(key);
    EXPECT_THROW(api.MakeKey(dir / "no" / "such" / "folder.pky", "n", "l", "e", "w", "RSA", "p"),
                 fs::filesystem_error);
    EXPECT_EQ(ReadWholeFile(key), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// The KeyFilePassphrase setting picks the passphrase for both layers. Set to the built-in value,
// the old key reads. After a change, a key made under the new value reads, the old key no longer
// gives its password, and decrypting the new key with the built-in value yields a different
// password.
TEST_F(KeyFileTest, PassphraseSettingKeysBothLayers) {
    const fs::path builtIn = Make(owner, "builtin.pky");
    settings.WriteText(platform::settings::KeyFilePassphrase, kBuiltInKeyFilePassphrase);
    EXPECT_EQ(Password(builtIn), owner.password);

    settings.WriteText(platform::settings::KeyFilePassphrase, "another pass phrase");
    const fs::path other = Make(owner, "other.pky");
    EXPECT_EQ(Password(other), owner.password);
    EXPECT_NE(Password(builtIn), owner.password);
    const KeyFileReading reading = ReadKeyFile(ReadWholeFile(other), kBuiltInKeyFilePassphrase);
    EXPECT_NE(reading.fields.password, owner.password);
}

TEST(KeyFileFormat, WholeFileEqualsOneAssembledFromOutsidePrimitives) {
    // Both layers built here from OpenSSL and Crypto++ by the layout's recipe: eight lines of
    // RC6 (SHA-1 key) CFB-8 running from line to line, each Base64 and CR LF, under Rijndael
    // (SHA-512 key, i.e. AES-256) over the whole text; the header is the body's SHA-1 without
    // its first byte, then three zeros.
    using namespace crypto::testing;
    KeyFileFields fields;
    fields.date = "16.12.2026";
    fields.time = "09:30:00";
    fields.name = EncodeCp1251("Иван Петров");
    fields.label = "work key";
    fields.email = "ivan@example.org";
    fields.www = "";
    fields.type = "RSA";
    fields.password = "correct horse battery staple";
    const std::string passphrase(kBuiltInKeyFilePassphrase);
    // The generator returns 0x015A, so every filler byte is 0x5A.
    crypto::ScopedRandomOverride filler([](std::uint32_t) { return 0x015Au; });
    const std::string built = BuildKeyFile(fields, passphrase);

    // One mode object encrypts all eight lines in order, so the CFB-8 state carries from one line
    // into the next.
    ModeModel lines = FreshlyKeyed(CryptoppRc6Block(PassphraseKey(EVP_sha1(), passphrase, 20)));
    std::string keyText;
    for (const std::string* f : {&fields.date, &fields.time, &fields.name, &fields.label,
                                 &fields.email, &fields.www, &fields.type, &fields.password})
        keyText += OracleEncryptText(lines, *f) + "\r\n";
    ModeModel outer = FreshlyKeyed(OpenSslAesBlock(PassphraseKey(EVP_sha512(), passphrase, 32)));
    // CBC encryption of the whole key text, with the SHA-512-derived key, forms the body.
    const std::string body = ToString(outer.Run(crypto::cmCBC, true, ToBytes(keyText)));
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest);
    const std::string expected = std::string(reinterpret_cast<const char*>(digest) + 1, 19) +
                                 std::string(3, '\0') + std::string(kKeyFillerSize, '\x5A') + body;

    // Sizes are compared first, then the bytes one by one; ASSERT stops at the first difference,
    // so only that byte is reported.
    EXPECT_EQ(built.size(), expected.size());
    for (std::size_t i = 0; i < std::min(built.size(), expected.size()); ++i)
        ASSERT_EQ(built[i], expected[i]) << "first difference at byte " << i;
    // The assembled file must also read back with the same fields.
    const KeyFileReading reading = ReadKeyFile(expected, passphrase);
    ASSERT_EQ(reading.status, KeyFileStatus::Ok);
    EXPECT_EQ(reading.fields.name, fields.name);
    EXPECT_EQ(reading.fields.www, "");
    EXPECT_EQ(reading.fields.password, fields.password);
}

TEST(KeyFileFormat, GoldenKeyStillReads) {
    // Written once by this program; if this fails, existing keys of users no longer open.
    const std::string bytes =
        ReadWholeFile(fs::path(VORN_TEST_DATA_DIR) / "service" / "golden.pky");
    // Every stored field, including date and time, must decode exactly, and zero differences means
    // the header matches too.
    const KeyFileReading reading = ReadKeyFile(bytes, kBuiltInKeyFilePassphrase);
    ASSERT_EQ(reading.status, KeyFileStatus::Ok);
    EXPECT_EQ(reading.differences, 0);
    EXPECT_EQ(reading.fields.name, EncodeCp1251("Сергей Голден"));
    EXPECT_EQ(reading.fields.label, "golden key");
    EXPECT_EQ(reading.fields.email, "golden@example.org");
    EXPECT_EQ(reading.fields.www, "http://example.org/golden");
    EXPECT_EQ(reading.fields.type, "RSA");
    EXPECT_EQ(reading.fields.password, EncodeCp1251("золотой пароль 12345"));
    EXPECT_EQ(reading.fields.date, "01.02.2026");
    EXPECT_EQ(reading.fields.time, "03:04:05");
}

TEST(KeyFileFormat, AnyBytesGiveAnAnswerNotACrash) {
    // What the fuzz target does, on a few shapes the readers meet in practice.
    std::string big(kKeyBodyOffset + 64, '\0');
    // Each byte is i*31 truncated to a char, which gives a patterned header that fails the
    // integrity test.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31);
    // Empty input is reported as TooShort rather than as a damaged key.
    EXPECT_EQ(ReadKeyFile("", "p").status, KeyFileStatus::TooShort);
    EXPECT_EQ(ReadKeyFile(big, "p").status, KeyFileStatus::Damaged);
    // A body that passes the test but is no key text decrypts to whatever it decrypts to.
    const auto digest = KeyBodyDigest(big.substr(kKeyBodyOffset));
    // Copying digest bytes 1 to 19 into the header and zeroing the pad makes the file pass, so the
    // status is Ok with a body that is no real key text.
    for (std::size_t i = 0; i < 19; ++i)
        big[i] = static_cast<char>(digest[i + 1]);
    big[19] = big[20] = big[21] = '\0';
    EXPECT_EQ(ReadKeyFile(big, "p").status, KeyFileStatus::Ok);
}

}  // namespace
}  // namespace vorn::service
