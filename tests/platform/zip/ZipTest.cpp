// ZIP layer: round trips, interop with unzip/7-Zip, hostile archives, breaks and overwrites.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/zip/Zip.h"
#include "platform/zip/ZipFixtures.h"

namespace vorn::platform::zip {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;

// Silences output and returns std::system's raw status, so callers compare only against 0.
int Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// `command -v` exits 0 only when the tool is found.
bool Have(const std::string& tool) {
    return Shell("command -v " + tool) == 0;
}

// A folder with the awkward cases: empty file and folder, nesting, hidden and non-ASCII
// names, an executable, a link inside, and a file larger than one read chunk.
class ZipTree : public ::testing::Test {
  protected:
    void SetUp() override {
        src = tmp.path() / "src";
        WriteFile(src / "a.txt", "alpha");
        WriteFile(src / "empty.bin", "");
        WriteFile(src / ".hidden", "secret");
        WriteFile(src / "nested/deeper/deepest.txt", "bottom");
        WriteFile(src / "Привет мир.txt", "unicode");
        // 700 KiB of RandomText followed by 300 KiB of 'z' mixes incompressible and compressible
        // data in one file.
        WriteFile(src / "big.bin", RandomText(700 * 1024, 1) + std::string(300 * 1024, 'z'));
        WriteFile(src / "run.sh", "#!/bin/sh\n");
        // Mode 0755 lets the round trip check that the owner execute bit survives.
        fs::permissions(src / "run.sh", fs::perms(0755));
        fs::create_directories(src / "empty dir");
        fs::create_directories(src / ".hidden dir/inner");
        // A relative target, so the link resolves inside the output after extraction.
        fs::create_symlink("nested/deeper/deepest.txt", src / "shortcut");
    }
    TempDir tmp;
    fs::path src;
};

TEST_F(ZipTree, RoundTripKeepsEveryEntryUnderEachOption) {
    struct Case {
        const char* label;
        int level;
        const char* password;
    };
    // Levels 6, 1 and 0 differ only in compression, with 0 meaning stored; the AES case adds a
    // non-ASCII password.
    for (const Case& c : {Case{"deflate", 6, ""}, Case{"fastest", 1, ""}, Case{"stored", 0, ""},
                          Case{"aes", 9, "pässword"}}) {
        SCOPED_TRACE(c.label);
        ZipWriteOptions options;
        options.level = c.level;
        options.password = c.password;
        std::vector<std::string> packed;
        std::uint64_t progress = 0;
        options.onEntry = [&](const ZipWriteEvent& e) { packed.push_back(e.name); };
        // Keeps the last reported value, which must equal the total bytes of the source.
        options.onProgress = [&](std::uint64_t done) { progress = done; };
        const Bytes zip = Pack(src, options);
        EXPECT_EQ(progress, MeasureSource(src).bytes);
        EXPECT_EQ(packed.size(), MeasureSource(src).files + MeasureSource(src).folders);

        const fs::path out = tmp.path() / (std::string("out-") + c.label);
        ZipExtractOptions read;
        // The same password must be supplied to read the archive back.
        read.password = c.password;
        const ZipExtractReport report = ExtractZip(FromBytes(zip), out, read);
        EXPECT_TRUE(report.refused.empty());
        EXPECT_TRUE(report.renamed.empty());
        // The single link in the tree must arrive as a link.
        EXPECT_EQ(report.links, 1u);
        EXPECT_EQ(Snapshot(out), Snapshot(src));
        // Masking with owner_exec isolates that one permission bit.
        EXPECT_EQ(fs::status(out / "run.sh").permissions() & fs::perms::owner_exec,
                  fs::perms::owner_exec);

        // Testing must count the same entries that onEntry reported and the same bytes that the
        // source holds.
        const ZipTestReport test = TestZip(FromBytes(zip), c.password);
        EXPECT_EQ(test.entries, packed.size());
        EXPECT_EQ(test.bytes, MeasureSource(src).bytes);
    }
}

TEST_F(ZipTree, SingleFileIsStoredUnderItsOwnName) {
    // Packing a single file stores only its file name, not the folders above it.
    const Bytes zip = Pack(src / "nested/deeper/deepest.txt");
    const fs::path out = tmp.path() / "out";
    ExtractZip(FromBytes(zip), out);
    EXPECT_EQ(Snapshot(out), (std::map<std::string, std::string>{{"deepest.txt", "f:bottom"}}));

    // Non-ASCII names carry the ZIP "UTF-8 name" flag (bit 11), so other systems read them
    // as UTF-8 rather than an old code page.
    const Bytes named = Pack(src / "Привет мир.txt");
    ASSERT_GT(named.size(), 8u);
    // Byte 7 is the high byte of the flags at offset 6; bit 11 is 0x0800, which shows as 0x08
    // there.
    EXPECT_TRUE(named[7] & 0x08);
}

TEST_F(ZipTree, RandomFilesAreStoredTextIsDeflated) {
    // The compression method of the first local header, at offset 8: 0 stored, 8 deflated.
    WriteFile(src / "noise.bin", RandomText(400 * 1024, 3));
    WriteFile(src / "prose.txt", std::string(400 * 1024, 'p'));
    // A single-file archive begins with that file's local header, so byte 8 is the low byte of its
    // method.
    EXPECT_EQ(Pack(src / "noise.bin")[8], 0);
    EXPECT_EQ(Pack(src / "prose.txt")[8], 8);
    ZipWriteOptions keep;
    // With storeIncompressible off, even random data is deflated.
    keep.storeIncompressible = false;
    EXPECT_EQ(Pack(src / "noise.bin", keep)[8], 8);
}

TEST_F(ZipTree, FollowingLinksPacksWhatTheyPointTo) {
    ZipWriteOptions options;
    options.followSymlinks = true;
    // "loop" inside nested points at nested itself, so following links would recurse without end.
    fs::create_directory_symlink(".", src / "nested/loop");
    EXPECT_THROW(Pack(src, options), ZipError);  // a folder link back up is a loop
    fs::remove(src / "nested/loop");
    const fs::path out = tmp.path() / "out";
    ExtractZip(FromBytes(Pack(src, options)), out);
    EXPECT_EQ(ReadWholeFile(out / "shortcut"), "bottom");
    // With links followed, "shortcut" arrives as a regular file holding the target's content.
    EXPECT_FALSE(fs::is_symlink(out / "shortcut"));
}

TEST_F(ZipTree, OtherToolsReadOurArchives) {
    if (!Have("unzip") || !Have("7zz")) {
        GTEST_SKIP() << "unzip or 7zz missing";
    }
    const fs::path plain = tmp.path() / "plain.zip";
    SaveBytes(plain, Pack(src));
    // Both commands test integrity and exit 0 only when they find no error.
    EXPECT_EQ(Shell("unzip -t " + plain.string()), 0);
    EXPECT_EQ(Shell("7zz t " + plain.string()), 0);
    const fs::path listing = tmp.path() / "list.txt";
    // `-Z1` lists one name per line, with folders ending in '/', which is why the searched names
    // include the newline.
    ASSERT_EQ(std::system(("unzip -Z1 " + plain.string() + " > " + listing.string()).c_str()), 0);
    const std::string names = ReadWholeFile(listing);
    for (const char* name : {"Привет мир.txt\n", ".hidden\n", "empty dir/\n", "nested/deeper/\n"}) {
        EXPECT_NE(names.find(name), std::string::npos) << name;
    }

    ZipWriteOptions aes;
    aes.password = "correct horse";
    const fs::path locked = tmp.path() / "locked.zip";
    SaveBytes(locked, Pack(src, aes));
    // The quotes keep the space inside the password; a wrong password must make 7zz fail.
    EXPECT_EQ(Shell("7zz t '-pcorrect horse' " + locked.string()), 0);
    EXPECT_NE(Shell("7zz t -pwrong " + locked.string()), 0);
}

TEST_F(ZipTree, WeReadArchivesOfOtherTools) {
    if (!Have("zip") || !Have("7zz")) {
        GTEST_SKIP() << "zip or 7zz missing";
    }
    // Their links are recorded only in the central directory, which a one-pass reader
    // never sees; such links arrive as files holding the link text.
    fs::remove(src / "shortcut");
    const fs::path infoZip = tmp.path() / "infozip.zip";
    // -r recurses, -y stores links as links, and -q is quiet; running inside src keeps the names
    // relative.
    ASSERT_EQ(Shell("cd " + src.string() + " && zip -qry " + infoZip.string() + " ."), 0);
    const fs::path sevenZip = tmp.path() / "7z.zip";
    // -tzip selects the ZIP format, and -mem=AES256 encrypts with the password sesame.
    ASSERT_EQ(Shell("cd " + src.string() + " && 7zz a -tzip -mem=AES256 -psesame " +
                    sevenZip.string() + " ."),
              0);
    for (const auto& [archive, password] :
         {std::pair{infoZip, std::string()}, std::pair{sevenZip, std::string("sesame")}}) {
        SCOPED_TRACE(archive.string());
        std::ifstream in(archive, std::ios::binary);
        const fs::path out = tmp.path() / ("from-" + archive.stem().string());
        ZipExtractOptions options;
        options.password = password;
        // SourceFromStream gives the one-pass reader.
        ExtractZip(SourceFromStream(in), out, options);
        EXPECT_EQ(Snapshot(out), Snapshot(src));
    }
}

TEST(ZipExtract, HostileEntriesWriteNothingOutsideTheTarget) {
    TempDir tmp;
    const fs::path target = tmp.path() / "box/target";
    fs::create_directories(target);
    fs::create_directories(tmp.path() / "outside");
    // A link the user already had in the target, leading away.
    fs::create_directory_symlink(tmp.path() / "outside", target / "mine");
    const Bytes zip = Craft({
        {"ok.txt", AE_IFREG, "fine"},
        {"../escape.txt", AE_IFREG, "x"},
        {"sub/../../escape2.txt", AE_IFREG, "x"},
        {(tmp.path() / "absolute.txt").string(), AE_IFREG, "x"},
        {"mine/through.txt", AE_IFREG, "x"},
        {"abs-link", AE_IFLNK, "/etc"},
        {"up-link", AE_IFLNK, "../../.."},
        {"here", AE_IFLNK, "."},
        {"bent", AE_IFLNK, "here/.."},  // inside on paper, outside once "here" exists
        {"bent/escape3.txt", AE_IFREG, "x"},
        {"inner-link", AE_IFLNK, "ok.txt"},
        {"./dot/./file.txt", AE_IFREG, "dotted"},
    });
    std::vector<std::string> events;
    ZipExtractOptions options;
    options.onEntry = [&](const ZipReadEvent& e) { events.push_back(e.name); };
    const ZipExtractReport report = ExtractZip(FromBytes(zip), target, options);

    std::vector<std::string> refused;
    for (const auto& e : report.refused) {
        refused.push_back(e.name);
        // Every refusal must carry a reason.
        EXPECT_FALSE(e.reason.empty());
    }
    // Both lists are sorted, so the order of refusals is not checked.
    std::sort(refused.begin(), refused.end());
    std::vector<std::string> expected = {"../escape.txt",
                                         "sub/../../escape2.txt",
                                         (tmp.path() / "absolute.txt").string(),
                                         "mine/through.txt",
                                         "abs-link",
                                         "up-link",
                                         "bent"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(refused, expected);
    EXPECT_EQ(events.size(), 12u);  // "bent/escape3.txt" is written inside as a plain folder

    // An empty "outside" folder shows nothing was written through the user's "mine" link.
    EXPECT_TRUE(fs::is_empty(tmp.path() / "outside"));
    EXPECT_FALSE(fs::exists(tmp.path() / "absolute.txt"));
    EXPECT_FALSE(fs::exists(tmp.path() / "box/escape.txt"));
    EXPECT_FALSE(fs::exists(tmp.path() / "escape2.txt"));
    EXPECT_EQ(ReadWholeFile(target / "ok.txt"), "fine");
    // The inner link resolves to ok.txt inside the target.
    EXPECT_EQ(ReadWholeFile(target / "inner-link"), "fine");
    // The "." segments are dropped, so the file lands at dot/file.txt.
    EXPECT_EQ(ReadWholeFile(target / "dot/file.txt"), "dotted");
    EXPECT_EQ(ReadWholeFile(target / "bent/escape3.txt"), "x");
    // With "bent" refused as a link, the later entry creates it as a real folder.
    EXPECT_FALSE(fs::is_symlink(target / "bent"));
}

TEST(ZipExtract, ExistingFilesAreNeverOverwritten) {
    TempDir tmp;
    const fs::path target = tmp.path() / "t";
    WriteFile(target / "report.txt", "old");
    WriteFile(target / "report (1).txt", "older");
    WriteFile(target / "blocker", "a file where a folder is wanted");
    const Bytes zip = Craft({
        {"report.txt", AE_IFREG, "new"},
        {"twice", AE_IFREG, "first"},
        {"twice", AE_IFREG, "second"},
        {"blocker/inside.txt", AE_IFREG, "x"},
    });
    const ZipExtractReport report = ExtractZip(FromBytes(zip), target);
    EXPECT_EQ(ReadWholeFile(target / "report.txt"), "old");
    EXPECT_EQ(ReadWholeFile(target / "report (1).txt"), "older");
    // Both report.txt and report (1).txt are taken, so the suffix counts on to (2).
    EXPECT_EQ(ReadWholeFile(target / "report (2).txt"), "new");
    EXPECT_EQ(ReadWholeFile(target / "twice"), "first");
    // The second entry with the same name is renamed like a clash with an existing file.
    EXPECT_EQ(ReadWholeFile(target / "twice (1)"), "second");
    ASSERT_EQ(report.renamed.size(), 2u);
    EXPECT_EQ(report.renamed[0].writtenTo, target / "report (2).txt");
    ASSERT_EQ(report.refused.size(), 1u);
    // A file where a folder is needed leads to a refusal, not a rename.
    EXPECT_EQ(report.refused[0].name, "blocker/inside.txt");
}

// No ".vorn-part-" leftovers and nothing else besides `expected` below `dir`.
void ExpectOnly(const fs::path& dir, const std::map<std::string, std::string>& expected) {
    // A leftover temporary file would appear in the snapshot and make the maps differ.
    EXPECT_EQ(Snapshot(dir), expected);
}

TEST(ZipExtract, BrokenOffSourceKeepsWholeEntriesAndNoHalfFile) {
    // A file written in one piece, and one long enough to be written beside the reading.
    for (const std::size_t size : {std::size_t{200000}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        TempDir tmp;
        const std::string second = RandomText(size, 7);
        const Bytes zip = Craft({{"first.txt", AE_IFREG, "complete"},
                                 {"dir/", AE_IFDIR, ""},
                                 {"second.bin", AE_IFREG, second}});
        // Cut inside the second file's data.
        const std::size_t cut = zip.size() - second.size() / 2;
        const fs::path target = tmp.path() / "t";
        // The cut source delivers only `cut` bytes before ending.
        EXPECT_THROW(ExtractZip(FromBytes(zip, cut), target), ZipError);
        ExpectOnly(target, {{"first.txt", "f:complete"}, {"dir", "d"}});

        // A source failing with its own error (a decryption error, a cancel) passes it on.
        struct SourceBroke {};
        const fs::path target2 = tmp.path() / "t2";
        auto good = FromBytes(zip);
        std::size_t delivered = 0;
        // The throw comes on the first call after more than half has been delivered, so one
        // further chunk may pass before it.
        ZipSource failing = [&](std::uint8_t* b, std::size_t c) -> std::size_t {
            if (delivered > zip.size() / 2) {
                throw SourceBroke{};
            }
            const std::size_t n = good(b, c);
            delivered += n;
            return n;
        };
        // The extractor must let SourceBroke through unchanged, not turn it into a ZipError.
        EXPECT_THROW(ExtractZip(failing, target2), SourceBroke);
        ExpectOnly(target2, {{"first.txt", "f:complete"}, {"dir", "d"}});

        // Whole, it is extracted byte for byte.
        const fs::path target3 = tmp.path() / "t3";
        ExtractZip(FromBytes(zip), target3);
        // The same archive, delivered whole, shows that the failures above came from the breaks.
        EXPECT_EQ(ReadWholeFile(target3 / "second.bin"), second);
    }
}

TEST(ZipExtract, DamageIsReported) {
    const Bytes good = Craft({{"a.txt", AE_IFREG, RandomText(5000, 3)}});
    Bytes flipped = good;
    flipped[good.size() / 3] ^= 0x40;  // inside the file's data: the CRC no longer matches
    // One repeated byte with no ZIP structure at all.
    const Bytes junk(4096, 0x55);
    struct Case {
        const char* label;
        const Bytes* bytes;
        std::size_t limit;
    };
    for (const Case& c : {Case{"crc", &flipped, SIZE_MAX}, Case{"junk", &junk, SIZE_MAX},
                          Case{"empty", &good, 0}, Case{"header only", &good, 20}}) {
        SCOPED_TRACE(c.label);
        TempDir tmp;
        EXPECT_THROW(TestZip(FromBytes(*c.bytes, c.limit)), ZipError);
        EXPECT_THROW(ExtractZip(FromBytes(*c.bytes, c.limit), tmp.path() / "t"), ZipError);
        // The target must exist and hold nothing after the failure.
        EXPECT_TRUE(fs::is_empty(tmp.path() / "t"));
    }
}

TEST(ZipExtract, EmptyArchiveAndWrongPassword) {
    TempDir tmp;
    Bytes empty;
    {
        // Finish with no entries writes an archive with no entries, and the scope ends the writer
        // before the bytes are read.
        ZipWriter writer(
            [&](const std::uint8_t* d, std::size_t n) { empty.insert(empty.end(), d, d + n); });
        writer.Finish();
    }
    EXPECT_EQ(TestZip(FromBytes(empty)).entries, 0u);
    EXPECT_EQ(ExtractZip(FromBytes(empty), tmp.path() / "e").files, 0u);

    Bytes locked;
    {
        ZipWriteOptions options;
        options.password = "right";
        ZipWriter writer(
            [&](const std::uint8_t* d, std::size_t n) { locked.insert(locked.end(), d, d + n); },
            options);
        writer.AddData("x.txt", "data", 4);
        writer.Finish();
    }
    EXPECT_THROW(TestZip(FromBytes(locked), "wrong"), ZipError);
    // A missing password fails just as a wrong one does.
    EXPECT_THROW(TestZip(FromBytes(locked)), ZipError);
    EXPECT_EQ(TestZip(FromBytes(locked), "right").bytes, 4u);
}

TEST(ZipWrite, FailingSinkStopsPackingAndIsNotCalledAgain) {
    TempDir tmp;
    WriteFile(tmp.path() / "src/a.bin", RandomText(3 << 20, 5));
    struct DiskFull {};
    std::size_t calls = 0;
    std::size_t callsAtFailure = 0;
    {
        ZipWriter writer([&](const std::uint8_t*, std::size_t) {
            // The third call to the sink fails, as a full disk would.
            if (++calls == 3) {
                callsAtFailure = calls;
                throw DiskFull{};
            }
        });
        EXPECT_THROW(writer.AddPath(tmp.path() / "src"), DiskFull);
        // After the failure, Finish refuses with a ZipError.
        EXPECT_THROW(writer.Finish(), ZipError);
    }
    // The count stays at 3, so nothing called the sink after the failure, including the writer's
    // destruction at the end of the block.
    EXPECT_EQ(calls, callsAtFailure);

    // A path that does not exist makes AddPath throw on a temporary writer.
    EXPECT_THROW(ZipWriter([](const std::uint8_t*, std::size_t) {}).AddPath(tmp.path() / "none"),
                 ZipError);
}

}  // namespace
}  // namespace vorn::platform::zip
