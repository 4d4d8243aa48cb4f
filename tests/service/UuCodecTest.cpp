// uuencode armour: exact form, round trips, sharutils interop both ways, hostile begin lines.
#include "service/UuCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::service {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

// Seeded, so each seed gives the same bytes on every run; only the low eight bits of each draw are
// kept.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(gen() & 0xFF);
    return s;
}

// Returns std::system's raw status, so 0 means the command ran and exited with 0.
int Shell(const std::string& command) {
    return std::system(command.c_str());
}

// Single quotes keep a path with spaces as one shell word.
std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

TEST(UuEncode, ExactHistoricalForm) {
    // A data line starts with 32 plus its byte count, "#" for the three bytes of "Cat"; empty
    // input has only the closing "`" line, and mode 664 is the default.
    EXPECT_EQ(UuEncodeBytes("Cat", "x"), "begin 664 x\n#0V%T\n`\nend\n");
    // The 46 zero bytes split into a full line, "M" (32 + 45) with 60 characters, and a one-byte
    // line, "!" with four characters because the byte is padded to a group of three.
    EXPECT_EQ(UuEncodeBytes("", "empty.bin"), "begin 664 empty.bin\n`\nend\n");
    // Zero sextets as "`", 45 bytes per full line.
    EXPECT_EQ(UuEncodeBytes(std::string(46, '\0'), "z", 0644),
              "begin 644 z\nM" + std::string(60, '`') + "\n!````\n`\nend\n");
}

TEST(UuEncode, NameThatWouldBreakTheBeginLineIsRefused) {
    // A newline in the name, or an empty name, throws UuError.
    EXPECT_THROW(UuEncodeBytes("x", "two\nlines"), UuError);
    EXPECT_THROW(UuEncodeBytes("x", ""), UuError);
}

TEST(UuCodec, RoundTripOfEveryLineBoundary) {
    // Sizes sit around one and two 45-byte lines; 46080 is exactly 1024 full lines and 46081 one
    // byte more. The size doubles as the seed.
    for (std::size_t size : {0, 1, 2, 3, 4, 44, 45, 46, 89, 90, 91, 1000, 46080, 46081}) {
        const std::string data = RandomBytes(size, static_cast<unsigned>(size));
        const UuDecoded back = UuDecodeBytes(UuEncodeBytes(data, "f.bin"));
        EXPECT_EQ(back.data, data) << size;
        EXPECT_EQ(back.header.name, "f.bin");
        EXPECT_EQ(back.header.mode, 0664u);
    }
}

TEST(UuDecode, ToleratesMailAroundItCrLfAndStrippedBlanks) {
    // The trailing zeros make the last data lines end in zero sextets, so stripping blanks really
    // shortens them.
    const std::string data = RandomBytes(200, 7) + std::string(50, '\0');
    std::string armour = UuEncodeBytes(data, "f");
    // Old encoders wrote blanks for zero, and mail strips blanks at line ends.
    std::string blanks;
    // Each "`" becomes a space; the loop below cuts trailing spaces and ends lines with CR LF.
    for (char c : armour)
        blanks += c == '`' ? ' ' : c;
    std::string stripped, line;
    for (char c : blanks) {
        if (c == '\n') {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            stripped += line + "\r\n";
            line.clear();
        } else {
            line += c;
        }
    }
    // "begin with this text" has no mode, so the decoder must pass over it to the real begin line
    // and ignore headers and signature.
    const std::string mail = "From: someone\r\nSubject: key\r\n\r\nbegin with this text\r\n" +
                             stripped + "-- \r\nsignature\r\n";
    EXPECT_EQ(UuDecodeBytes(mail).data, data);
}

TEST(UuDecode, MalformedArmourIsAnError) {
    // "cut short" drops the last six characters, the "`" line and "end".
    const std::string good = UuEncodeBytes("some content here", "f");
    const struct {
        const char* what;
        std::string armour;
    } cases[] = {
        {"no begin line", "just text\nend\n"},
        {"begin without mode", "begin f\n#0V%T\n`\nend\n"},
        {"base64 form", "begin-base64 644 f\nQ2F0\n====\n"},
        {"character outside the set", "begin 644 f\n#0v%T\n`\nend\n"},
        {"cut short", good.substr(0, good.size() - 6)},
        {"no end after the empty line", "begin 644 f\n#0V%T\n`\n"},
        {"empty input", ""},
    };
    for (const auto& c : cases)
        EXPECT_THROW(UuDecodeBytes(c.armour), UuError) << c.what;
}

TEST(UuSafeName, KeepsOnlyTheLastComponent) {
    // Only the text after the last "/" or "\" is kept; a name that leaves nothing, or only "." or
    // "..", throws.
    EXPECT_EQ(UuSafeName("key.pky"), "key.pky");
    EXPECT_EQ(UuSafeName("../../etc/cron.d/evil"), "evil");
    EXPECT_EQ(UuSafeName("/absolute/path/file name.enc"), "file name.enc");
    EXPECT_EQ(UuSafeName("c:\\Vorn XP\\key.pky"), "key.pky");
    for (const char* bad : {"", ".", "..", "dir/", "../..", "a\\..", "/"})
        EXPECT_THROW(UuSafeName(bad), UuError) << bad;
}

class UuFiles : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(UuFiles, EncodeWritesBesideTheFileWithTheExtensionReplaced) {
    const auto key = dir / "my key.pky";
    WriteWholeFile(key, RandomBytes(20100, 1));
    // The armour lands in the same folder under the stem plus ".asc", while the begin line carries
    // the full original name.
    const fs::path asc = UUEncode(key);
    EXPECT_EQ(asc, dir / "my key.asc");
    EXPECT_EQ(ReadWholeFile(asc).substr(0, 21), "begin 664 my key.pky\n");

    // A hidden file's name is all extension: ".profile" armours as ".asc".
    WriteWholeFile(dir / ".profile", "settings");
    // ".profile" has an empty stem, so the result is ".asc".
    EXPECT_EQ(UUEncode(dir / ".profile"), dir / ".asc");
    EXPECT_EQ(ReadWholeFile(dir / ".asc").substr(0, 19), "begin 664 .profile\n");
}

TEST_F(UuFiles, EncodingAnArmourOntoItselfIsRefused) {
    WriteWholeFile(dir / "a.asc", "content");
    // Replacing the extension of a.asc gives a.asc again, which would overwrite the input;
    // UUEncode throws and the content stays.
    EXPECT_THROW(UUEncode(dir / "a.asc"), UuError);
    EXPECT_EQ(ReadWholeFile(dir / "a.asc"), "content");
}

TEST_F(UuFiles, SharutilsDecodesOurArmour) {
    const std::string data = RandomBytes(12345, 2);
    WriteWholeFile(dir / "data.bin", data);
    const fs::path asc = UUEncode(dir / "data.bin");
    // Needs the system uudecode; the ASSERT stops the test if the command fails.
    ASSERT_EQ(Shell("uudecode -o " + Quote(dir / "out.bin") + " " + Quote(asc)), 0);
    EXPECT_EQ(ReadWholeFile(dir / "out.bin"), data);
}

TEST_F(UuFiles, WeDecodeSharutilsArmourIntoTheFolderUnderItsName) {
    const std::string data = RandomBytes(5000, 3);
    WriteWholeFile(dir / "src.bin", data);
    ASSERT_EQ(
        Shell("uuencode " + Quote(dir / "src.bin") + " carried.name > " + Quote(dir / "s.asc")), 0);
    fs::create_directory(dir / "scratch");
    // The output takes its name from the begin line, not from the armour file.
    const fs::path out = UUDecode(dir / "s.asc", dir / "scratch");
    EXPECT_EQ(out, dir / "scratch" / "carried.name");
    EXPECT_EQ(ReadWholeFile(out), data);
}

TEST_F(UuFiles, BeginLineWithAPathWritesOnlyTheBaseNameInTheFolder) {
    fs::create_directory(dir / "scratch");
    WriteWholeFile(dir / "evil.asc", "begin 644 ../outside/planted\n#0V%T\n`\nend\n");
    fs::create_directory(dir / "outside");
    // "../outside/planted" reduces to "planted" inside scratch, so outside stays empty.
    const fs::path out = UUDecode(dir / "evil.asc", dir / "scratch");
    EXPECT_EQ(out, dir / "scratch" / "planted");
    EXPECT_EQ(ReadWholeFile(out), "Cat");
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
}

TEST_F(UuFiles, FailedDecodeLeavesNothingAndKeepsAnOldFile) {
    fs::create_directory(dir / "scratch");
    WriteWholeFile(dir / "scratch" / "f", "old");
    // A full-length "M" line with no closing lines is truncated armour.
    WriteWholeFile(dir / "cut.asc", "begin 644 f\nM" + std::string(60, '0') + "\n");
    EXPECT_THROW(UUDecode(dir / "cut.asc", dir / "scratch"), UuError);
    EXPECT_EQ(ReadWholeFile(dir / "scratch" / "f"), "old");
    // scratch still holds only the old f, so no partial output or temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "scratch"), fs::directory_iterator()), 1);
    EXPECT_THROW(UUDecode(dir / "missing.asc", dir / "scratch"), fs::filesystem_error);
}

TEST_F(UuFiles, DecodeNeverReplacesAnExistingFile) {
    // Armour that names the password store must not land on it.
    fs::create_directory(dir / "scratch");
    WriteWholeFile(dir / "scratch" / "pm.dat", "the store");
    ::chmod((dir / "scratch" / "pm.dat").c_str(), 0600);
    WriteWholeFile(dir / "e.asc", "begin 644 pm.dat\n#0V%T\n`\nend\n");
    // Each collision inserts " (n)" before the extension, counting up, while the existing file
    // keeps its content and its 0600 rights.
    EXPECT_EQ(UUDecode(dir / "e.asc", dir / "scratch"), dir / "scratch" / "pm (1).dat");
    EXPECT_EQ(UUDecode(dir / "e.asc", dir / "scratch"), dir / "scratch" / "pm (2).dat");
    EXPECT_EQ(ReadWholeFile(dir / "scratch" / "pm.dat"), "the store");
    EXPECT_EQ(fs::status(dir / "scratch" / "pm.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadWholeFile(dir / "scratch" / "pm (2).dat"), "Cat");
}

}  // namespace
}  // namespace vorn::service
