// Decimal key export and import: the exact text, the three-character rule, bad lines.
#include "service/KeyExport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "platform/RecordingUserInterface.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::service {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

// Each test gets a scratch folder and an API wired to in-memory settings and a recording user
// interface.
class KeyExportTest : public ::testing::Test {
  protected:
    TempDir dir;
    platform::MemorySettingsStore settings;
    platform::RecordingUserInterface ui;
    // Declared after settings and ui so that both exist when the API is built with references to
    // them.
    VornCryptoAPI api{settings, ui};
};

TEST_F(KeyExportTest, ExportWritesOneDecimalLinePerByte) {
    // The key holds bytes 0x00, 0x0A and 0xFF. The export swaps the extension for .txt and writes
    // each byte as decimal text followed by CR LF.
    WriteWholeFile(dir / "k.pky", std::string("\x00\x0A\xFF", 3));
    EXPECT_EQ(api.ExportKey(dir / "k.pky"),
              "Key export sucsessful. File saved as: " + (dir / "k.txt").string());
    EXPECT_EQ(ReadWholeFile(dir / "k.txt"), "0\r\n10\r\n255\r\n");
}

TEST_F(KeyExportTest, ImportGivesTheBytesBackUnderThePkyName) {
    // The import parses each line back into a byte and writes the result under the same stem with
    // .pky.
    WriteWholeFile(dir / "k.txt", "0\r\n10\r\n255\r\n");
    EXPECT_EQ(api.ImportKey(dir / "k.txt"),
              "Key import sucsessful. File saved as: " + (dir / "k.pky").string());
    EXPECT_EQ(ReadWholeFile(dir / "k.pky"), std::string("\x00\x0A\xFF", 3));
}

// Zero bytes export to an empty text, and an empty text imports to an empty key. The .pky is
// removed first so the import writes a fresh file.
TEST_F(KeyExportTest, EmptyFileGivesAnEmptyTextAndBack) {
    WriteWholeFile(dir / "e.pky", "");
    api.ExportKey(dir / "e.pky");
    EXPECT_EQ(ReadWholeFile(dir / "e.txt"), "");
    fs::remove(dir / "e.pky");
    api.ImportKey(dir / "e.txt");
    EXPECT_EQ(ReadWholeFile(dir / "e.pky"), "");
}

TEST_F(KeyExportTest, WholeKeyRoundTrip) {
    // The fixed seed keeps the 20300-byte key the same from run to run.
    std::mt19937 gen(5);
    std::string key(20300, '\0');
    for (char& c : key)
        c = static_cast<char>(gen());
    WriteWholeFile(dir / "big.pky", key);
    api.ExportKey(dir / "big.pky");
    // Moving the source away lets the import write big.pky under a free name, and the result is
    // compared with the string held in memory.
    fs::rename(dir / "big.pky", dir / "original.pky");
    api.ImportKey(dir / "big.txt");
    EXPECT_EQ(ReadWholeFile(dir / "big.pky"), key);
}

TEST_F(KeyExportTest, ExportAndImportAreReadableByTheOwnerOnly) {
    // Whoever reads either file holds the key; a permissive umask must not change that.
    const mode_t saved = ::umask(022);
    // umask returned the previous mask, which is restored once both files exist.
    WriteWholeFile(dir / "k.pky", "key bytes");
    api.ExportKey(dir / "k.pky");
    fs::remove(dir / "k.pky");
    api.ImportKey(dir / "k.txt");
    ::umask(saved);
    for (const char* name : {"k.txt", "k.pky"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs::status(dir / name).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

// Traced cases: "1000" keeps "100", byte 0x64 'd'. "256" keeps its low eight bits, 0. "12345678"
// keeps "123", 0x7B. "-1" gives 0xFF. " 65" parses with its leading space to 65, 'A'.
TEST(ParseKeyExportText, OnlyTheFirstThreeCharactersCountAndTheLowEightBits) {
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"1000\r\n", "d"},  // "100"
        {"256\r\n", std::string(1, '\0')},
        {"255", "\xFF"},     // no line end after the last line
        {"65\n66\n", "AB"},  // bare LF
        {"12345678\r\n7\r\n", std::string("\x7B\x07", 2)},
        {"-1\r\n", "\xFF"},
        {" 65\r\n", "A"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseKeyExportText(c.text), c.bytes) << c.text;
}

TEST(ParseKeyExportText, LineThatIsNoNumberIsAnErrorNamingIt) {
    const struct {
        const char* text;
        std::size_t line;
    } cases[] = {
        {"1\r\n\r\n2\r\n", 2}, {"abc\r\n", 1}, {"1\r\n12a\r\n", 2},   {"1\r\n-\r\n", 2},
        {"\r\n", 1},           {"0x1\r\n", 1}, {"1\r\n2\r\n\r\n", 3},
    };
    for (const auto& c : cases) {
        try {
            ParseKeyExportText(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const KeyImportError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.text;
        }
    }
}

// Parsing fails before anything is written, so the old k.pky is kept and the folder holds only the
// two files it started with.
TEST_F(KeyExportTest, FailedImportWritesNothingAndKeepsAnOldKey) {
    WriteWholeFile(dir / "k.pky", "old key");
    WriteWholeFile(dir / "k.txt", "1\r\nxyz\r\n");
    EXPECT_THROW(api.ImportKey(dir / "k.txt"), KeyImportError);
    EXPECT_EQ(ReadWholeFile(dir / "k.pky"), "old key");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// Both directions throw a filesystem error for a missing source and create no output file.
TEST_F(KeyExportTest, MissingSourceIsAnErrorAndWritesNothing) {
    EXPECT_THROW(api.ExportKey(dir / "absent.pky"), fs::filesystem_error);
    EXPECT_THROW(api.ImportKey(dir / "absent.txt"), fs::filesystem_error);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace vorn::service
