// The file list's rules: double-click dispatch, menu enabling and the size line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "operations/filemanager/FileListRules.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

TEST(FileDispatchTest, ExtensionChoosesTheWindowWhateverItsCase) {
    const struct {
        const char* path;
        FileDispatch expected;
    } cases[] = {
        {"/home/u/me.pky", FileDispatch::KeyInfo},
        {"/home/u/ME.PKY", FileDispatch::KeyInfo},
        {"/home/u/doc.txt.enc", FileDispatch::Decrypt},
        {"/home/u/doc.Enc", FileDispatch::Decrypt},
        {"/home/u/key.asc", FileDispatch::UuDecode},
        {"/home/u/doc.fsig", FileDispatch::Verify},
        {"/home/u/note.cred", FileDispatch::OpenNote},
        {"/home/u/NOTE.CRED", FileDispatch::OpenNote},
        {"/home/u/photo.jpg", FileDispatch::Desktop},
        {"/home/u/encfiles/readme", FileDispatch::Desktop},  // no extension
        {"/home/u/dir.pky/readme", FileDispatch::Desktop},   // a folder's "extension"
        {"/home/u/.enc", FileDispatch::Decrypt},             // a hidden file named so
        {"/home/u/doc.encx", FileDispatch::Desktop},
        {"/home/u/\xcf\xf0\xe8.pky", FileDispatch::KeyInfo},  // CP1251 bytes in the name
    };
    for (const auto& c : cases)
        EXPECT_EQ(DispatchFor(c.path), c.expected) << c.path;
}

TEST(FileExtensionTest, IsTheLastDotOfTheName) {
    EXPECT_EQ(FileExtension("/a/b.tar.gz"), ".gz");
    EXPECT_EQ(FileExtension("/a.b/c"), "");
    EXPECT_EQ(FileExtension("c.ENC"), ".ENC");
    EXPECT_EQ(FileExtension(""), "");
}

// Every row of the menu's table, each from two different previous states so that the
// columns "unchanged from the last opening" show as such.
TEST(FileMenuEnablingTest, EveryRowOfTheTable) {
    const FileMenuState allOn{};
    FileMenuState allOff;
    allOff.md5Stamp = allOff.sign = allOff.hash = allOff.encrypt = allOff.decrypt =
        allOff.deleteFile = allOff.refresh = false;
    for (const FileMenuState& previous : {allOn, allOff}) {
        // An existing file, not a container: all file commands, not "Расшифровать".
        FileMenuState plain = allOn;
        plain.decrypt = false;
        EXPECT_EQ(FileMenuEnabling(previous, true, "/d/a.txt"), plain);
        // ".ENC" in capitals is no container for the menu.
        EXPECT_EQ(FileMenuEnabling(previous, true, "/d/a.ENC"), plain);

        // An existing container: "Расшифровать" alone.
        FileMenuState container = allOff;
        container.decrypt = true;
        EXPECT_EQ(FileMenuEnabling(previous, true, "/d/a.enc"), container);
        // A container that is gone: the same.
        EXPECT_EQ(FileMenuEnabling(previous, false, "/d/a.enc"), container);

        // No file (gone, or nothing selected): the file commands off, "Шифровать" and
        // "Обновить" as they were.
        FileMenuState none = allOff;
        none.encrypt = previous.encrypt;
        none.refresh = previous.refresh;
        EXPECT_EQ(FileMenuEnabling(previous, false, "/d/gone.txt"), none);
        EXPECT_EQ(FileMenuEnabling(previous, false, ""), none);
    }
}

TEST(SizeFigureTest, BytesBelowAKilobyteThenWholeKilobytes) {
    using U = SizeFigure::Unit;
    const struct {
        std::uint64_t size;
        SizeFigure expected;
    } cases[] = {
        {0, {U::Bytes, 0}},        {1023, {U::Bytes, 1023}},
        {1024, {U::Kilobytes, 1}}, {2047, {U::Kilobytes, 1}},
        {2048, {U::Kilobytes, 2}}, {5'000'000'000ULL, {U::Kilobytes, 4'882'812}},  // beyond 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeFigureFor(c.size), c.expected) << c.size;
}

TEST(ReadableFileSizeTest, SizeOfAReadableFileNothingOtherwise) {
    const testsupport::TempDir temp("vorn-filelist");
    const fs::path dir = temp.path();
    testsupport::WriteWholeFile(dir / "a.bin", std::string(2047, 'x'));
    EXPECT_EQ(ReadableFileSize(dir / "a.bin"), 2047u);
    EXPECT_EQ(ReadableFileSize(dir / "missing"), std::nullopt);
    EXPECT_EQ(ReadableFileSize(dir), std::nullopt);  // a folder is no file
    // A pipe must not keep the window waiting for a writer.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(ReadableFileSize(dir / "pipe"), std::nullopt);
    if (::geteuid() != 0) {
        testsupport::WriteWholeFile(dir / "locked", "secret");
        fs::permissions(dir / "locked", fs::perms::none);
        EXPECT_EQ(ReadableFileSize(dir / "locked"), std::nullopt);
    }
}

}  // namespace
}  // namespace vorn::operations
