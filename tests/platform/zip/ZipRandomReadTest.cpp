// Reading an archive by its central directory: the same result as one pass, and only for
// archives whose directory can hide nothing.
#include <archive.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/zip/CentralDirectory.h"
#include "platform/zip/Zip.h"
#include "platform/zip/ZipFixtures.h"

namespace vorn::platform::zip {
namespace {

using namespace fixtures;

// An archive in memory that hands out uneven pieces, like the container's reader; it can
// be told to fail after a number of bytes.
class BytesSource : public ZipRandomSource {
  public:
    explicit BytesSource(const Bytes& bytes, std::size_t failAfter = SIZE_MAX)
        : bytes_(bytes), failAfter_(failAfter) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    // Counting seeks lets a test tell a read driven by the central directory, which jumps between
    // records, from one forward pass.
    void Seek(std::uint64_t offset) override {
        position_ = static_cast<std::size_t>(offset);
        ++seeks;
    }
    std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override {
        // Each call hands out the smallest of the room asked for, the bytes left and 7777, so
        // callers must loop; for example, a capacity of 65536 with 100000 bytes left yields 7777.
        const std::size_t n = std::min({capacity, bytes_.size() - position_, std::size_t{7777}});
        // The limit counts bytes already delivered, and the check runs before copying: with
        // failAfter 10, a first 7-byte piece passes, and the next 7-byte piece (total 14) throws
        // without touching the buffer.
        if (handedOut_ + n > failAfter_) {
            throw std::runtime_error("source broke off");
        }
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), n, buffer);
        position_ += n;
        handedOut_ += n;
        return n;
    }
    // Public so that a test can inspect it after extraction.
    int seeks = 0;

  private:
    // A reference, so the caller's buffer must outlive the source.
    const Bytes& bytes_;
    std::size_t failAfter_;
    std::size_t position_ = 0;
    std::size_t handedOut_ = 0;
};

// Runs PlainDirectory over a reader that clamps every requested range to the buffer. An offset
// past the end starts at the end and gives an empty string, and a range that overruns is cut
// short; for example, offset 90 and size 20 on a 100-byte archive give 10 bytes. True means the
// directory was accepted.
bool ByDirectory(const Bytes& zip) {
    return PlainDirectory(zip.size(),
                          [&zip](std::uint64_t offset, std::size_t size) {
                              const std::size_t from = std::min<std::size_t>(offset, zip.size());
                              const std::size_t n = std::min(size, zip.size() - from);
                              return std::string(reinterpret_cast<const char*>(zip.data()) + from,
                                                 n);
                          })
        .has_value();
}

// Builds a little-endian value from its highest byte down; the bytes 0x34 and 0x12 give 0x1234.
// The caller must keep at + bytes inside the buffer.
std::uint32_t Le(const Bytes& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | b[at + static_cast<std::size_t>(i)];
    }
    return v;
}

// Stores the low `bytes` bytes of v, lowest first, and drops higher bits; 0x12345 written as 2
// bytes becomes 0x45, 0x23.
void PutLe(Bytes& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Positions of the end record and of each central entry of an archive without a comment.
struct Layout {
    // With no comment, the end-of-central-directory record is the last 22 bytes, and its 4-byte
    // field at offset 16 gives where the central directory starts.
    explicit Layout(const Bytes& zip) : end(zip.size() - 22) {
        std::size_t at = Le(zip, end + 16, 4);
        while (at < end) {
            central.push_back(at);
            // A central header is 46 fixed bytes followed by the name, extra field and comment,
            // whose lengths sit at offsets 28, 30 and 32; the sum steps to the next header until
            // the end record is reached.
            at += 46 + Le(zip, at + 28, 2) + Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
        }
    }
    std::size_t end;
    // Offsets of the central headers in directory order.
    std::vector<std::size_t> central;
};

// Replaces every occurrence of `from` (local and central name alike) by `to`, same length.
void Rename(Bytes& zip, const std::string& from, const std::string& to) {
    // Equal lengths keep every offset and length field of the archive valid.
    ASSERT_EQ(from.size(), to.size());
    for (auto it = zip.begin();
         (it = std::search(it, zip.end(), from.begin(), from.end())) != zip.end();) {
        // The search resumes after the replaced bytes, so the new text is never matched again.
        it = std::copy(to.begin(), to.end(), it);
    }
}

class ZipRandomRead : public ::testing::Test {
  protected:
    // The tree gives one entry of each kind the extractor handles: a long compressible file, 300
    // KiB of RandomText, an empty file, a non-ASCII name in a subfolder, an empty folder and a
    // relative link.
    void SetUp() override {
        src = tmp.path() / "src";
        WriteFile(src / "abc.txt", std::string(50000, 'a'));
        WriteFile(src / "noise.bin", RandomText(300 * 1024, 4));
        WriteFile(src / "empty.bin", "");
        WriteFile(src / "nested/Привет.txt", "unicode");
        fs::create_directories(src / "empty dir");
        fs::create_symlink("nested/Привет.txt", src / "shortcut");
    }

    // Extracts `zip` in one pass and by the directory into two folders and checks that both
    // give the same files, refusals and renames.
    void ExpectSameTree(const Bytes& zip, const std::string& label) {
        const fs::path once = tmp.path() / ("once-" + label);
        const fs::path random = tmp.path() / ("random-" + label);
        // FromBytes feeds the one-pass reader, while the BytesSource offers random access, so the
        // second extraction may go by the directory.
        const ZipExtractReport a = ExtractZip(FromBytes(zip), once);
        BytesSource source(zip);
        const ZipExtractReport b = ExtractZip(source, random);
        EXPECT_EQ(Snapshot(random), Snapshot(once));
        EXPECT_EQ(b.files, a.files);
        EXPECT_EQ(b.folders, a.folders);
        EXPECT_EQ(b.links, a.links);
        EXPECT_EQ(b.bytes, a.bytes);
        // Only the counts of refusals and renames are compared, not their contents.
        EXPECT_EQ(b.refused.size(), a.refused.size());
        EXPECT_EQ(b.renamed.size(), a.renamed.size());
    }

    TempDir tmp;
    fs::path src;
};

TEST_F(ZipRandomRead, GivesWhatTheOnePassReaderGives) {
    struct Case {
        const char* label;
        Bytes zip;
        bool byDirectory;
    };
    // Level 0 packs without compression, so this case covers the stored method.
    ZipWriteOptions stored;
    stored.level = 0;
    Bytes foreignName = Pack(src);
    // The same-length replacement keeps the archive consistent, and the case table expects this
    // name to make the directory path decline.
    Rename(foreignName, "abc.txt", "\xE0\xE1\xE2.txt");
    const std::vector<Case> cases = {
        {"deflated", Pack(src), true},
        {"stored", Pack(src, stored), true},
        {"hostile names",
         Craft({{"good.txt", AE_IFREG, "good"},
                {"../evil.txt", AE_IFREG, "evil"},
                {"/abs.txt", AE_IFREG, "evil"},
                {"out", AE_IFLNK, "../.."},
                {"same.txt", AE_IFREG, "1"},
                {"same.txt", AE_IFREG, "2"}}),
         true},
        {"name not UTF-8", foreignName, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The first check pins which path is taken; ExpectSameTree then shows the result is
        // identical either way, which makes a false case check the fallback.
        EXPECT_EQ(ByDirectory(c.zip), c.byDirectory);
        ExpectSameTree(c.zip, c.label);
        // The test reads as the extraction does, entry by entry, each against its own CRC.
        BytesSource source(c.zip);
        EXPECT_EQ(TestZip(source).entries, TestZip(FromBytes(c.zip)).entries);
    }
    // The random-read extraction still writes the entry under its raw name bytes.
    EXPECT_TRUE(fs::exists(tmp.path() / "random-name not UTF-8" / "\xE0\xE1\xE2.txt"));
}

TEST_F(ZipRandomRead, OnlyADirectoryThatCanHideNothingIsUsed) {
    const Bytes packed = Pack(src);
    // Layout needs Pack's output to end with a 22-byte end record.
    const Layout layout(packed);
    // At least three entries, so that first and second are both central records ahead of the end
    // record.
    ASSERT_GE(layout.central.size(), 3u);
    const std::size_t first = layout.central[0];
    const std::size_t second = layout.central[1];
    struct Case {
        const char* label;
        std::function<void(Bytes&)> change;
        bool byDirectory;
    };
    const std::vector<Case> cases = {
        {"as packed", [](Bytes&) {}, true},
        {"a comment after the end record",
         [&](Bytes& z) {
             // Sets the comment length at offset 20 to 5 and appends exactly 5 bytes, so the end
             // record is valid but no longer the last 22 bytes.
             PutLe(z, layout.end + 20, 5, 2);
             z.insert(z.end(), {'h', 'e', 'l', 'l', 'o'});
         },
         true},
        {"bytes before the archive", [](Bytes& z) { z.insert(z.begin(), 10, 'x'); }, false},
        {"two entries on the same data",
         [&](Bytes& z) { PutLe(z, second + 42, Le(z, first + 42, 4), 4); }, false},
        {"an entry in the other's data",
         [&](Bytes& z) { PutLe(z, second + 42, Le(z, first + 42, 4) + 31, 4); }, false},
        {"an encrypted entry", [&](Bytes& z) { z[first + 8] |= 1; }, false},
        {"a method other than store or deflate", [&](Bytes& z) { PutLe(z, first + 10, 12, 2); },
         false},
        {"a ZIP64 offset", [&](Bytes& z) { PutLe(z, second + 42, 0xFFFFFFFF, 4); }, false},
        {"a fifo", [&](Bytes& z) { PutLe(z, first + 38, 0010644u << 16, 4); }, false},
        {"one entry more counted",
         [&](Bytes& z) {
             // Raises both the per-disk count (offset 8) and the total count (offset 10) by one,
             // so the end record claims an entry that the directory does not hold.
             PutLe(z, layout.end + 8, Le(z, layout.end + 8, 2) + 1, 2);
             PutLe(z, layout.end + 10, Le(z, layout.end + 10, 2) + 1, 2);
         },
         false},
        {"no end record", [](Bytes& z) { z.resize(z.size() - 22); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case mutates a fresh copy, so changes never accumulate.
        Bytes zip = packed;
        c.change(zip);
        EXPECT_EQ(ByDirectory(zip), c.byDirectory);
    }
}

// An empty folder packs as the end record alone; read by the directory it extracts and
// tests as nothing, not as "not a ZIP archive". With bytes before it, it is no plain layout.
TEST_F(ZipRandomRead, AnArchiveWithoutEntriesOpens) {
    fs::create_directories(tmp.path() / "empty");
    const Bytes zip = Pack(tmp.path() / "empty");
    // With no entries, the directory offset is 0 and the directory is empty.
    EXPECT_TRUE(ByDirectory(zip));
    BytesSource source(zip);
    const ZipExtractReport report = ExtractZip(source, tmp.path() / "out");
    EXPECT_EQ(report.files + report.folders + report.links, 0u);
    EXPECT_TRUE(fs::is_empty(tmp.path() / "out"));
    BytesSource again(zip);
    EXPECT_EQ(TestZip(again).entries, 0u);
    Bytes prefixed = zip;
    prefixed.insert(prefixed.begin(), 10, 'x');
    // After the prefix, the directory really starts at 10; writing 10 into offset 16 makes the
    // record self-consistent, yet data still precedes the archive.
    PutLe(prefixed, prefixed.size() - 22 + 16, 10, 4);
    EXPECT_FALSE(ByDirectory(prefixed));
}

// The overlap check at its exact boundary: an entry whose local header starts on the last
// byte of the entry before (header, name and data) is refused; one right after it is taken.
TEST_F(ZipRandomRead, AnEntryMayStartRightAfterTheDataBeforeItAndNotOneByteSooner) {
    ZipWriteOptions stored;
    stored.level = 0;
    const Bytes packed = Pack(src, stored);
    const Layout layout(packed);
    ASSERT_GE(layout.central.size(), 3u);
    const std::size_t first = layout.central[0];
    const std::size_t second = layout.central[1];
    // The first entry ends at its local offset plus 30 fixed header bytes, the name length (28)
    // and the compressed size (20); for example, offset 0, a 7-byte name and 50000 bytes give
    // 50037.
    const std::uint32_t firstEnd =
        Le(packed, first + 42, 4) + 30 + Le(packed, first + 28, 2) + Le(packed, first + 20, 4);
    // Guards that the packed second entry does not already start before that point.
    ASSERT_LE(firstEnd, Le(packed, second + 42, 4));
    for (const auto& [at, byDirectory] :
         std::vector<std::pair<std::uint32_t, bool>>{{firstEnd - 1, false}, {firstEnd, true}}) {
        Bytes zip = packed;
        PutLe(zip, second + 42, at, 4);
        // The difference is unsigned, so the refused case prints 4294967295 rather than -1.
        EXPECT_EQ(ByDirectory(zip), byDirectory) << at - firstEnd;
    }
}

// The entry's central record, by name.
std::size_t CentralOf(const Bytes& zip, const std::string& name) {
    // The name follows the 46-byte header, and its length is at offset 28.
    for (const std::size_t at : Layout(zip).central) {
        if (std::string(reinterpret_cast<const char*>(&zip[at + 46]), Le(zip, at + 28, 2)) ==
            name) {
            return at;
        }
    }
    // Records a non-fatal failure and returns 0, so the test goes on to report its own checks.
    ADD_FAILURE() << "no entry " << name;
    return 0;
}

TEST_F(ZipRandomRead, DamageFoundByTheCrcLeavesNoFileOfTheEntry) {
    // The reader leaves the CRC to the extraction when it reads by the directory; each kind
    // of entry must still be checked.
    const Bytes packed = Pack(src);
    struct Case {
        const char* label;
        const char* entry;
        std::function<void(Bytes&, std::size_t central)> change;
    };
    const std::vector<Case> cases = {
        {"a byte of stored data", "noise.bin",
         [](Bytes& z, std::size_t c) {
             const std::size_t local = Le(z, c + 42, 4);
             // Skips the 30-byte local header plus the local name (26) and extra (28) lengths to
             // reach the data, then flips one bit 1000 bytes in.
             z[local + 30 + Le(z, local + 26, 2) + Le(z, local + 28, 2) + 1000] ^= 0x40;
         }},
        {"the CRC of a deflated file", "abc.txt",
         [](Bytes& z, std::size_t c) { PutLe(z, c + 16, Le(z, c + 16, 4) ^ 1, 4); }},
        {"the CRC of an empty file", "empty.bin",
         [](Bytes& z, std::size_t c) { PutLe(z, c + 16, 7, 4); }},
        {"the CRC of a link", "shortcut",
         [](Bytes& z, std::size_t c) { PutLe(z, c + 16, Le(z, c + 16, 4) ^ 1, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes zip = packed;
        c.change(zip, CentralOf(zip, c.entry));
        // The damage must leave the directory accepted, or the one-pass path would be tested
        // instead.
        ASSERT_TRUE(ByDirectory(zip));
        const fs::path target = tmp.path() / c.label;
        BytesSource source(zip);
        try {
            ExtractZip(source, target);
            ADD_FAILURE() << "the damage went unseen";
        } catch (const ZipError& e) {
            EXPECT_NE(std::string(e.what()).find(c.entry), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("CRC"), std::string::npos) << e.what();
        }
        // symlink_status also counts a dangling link as existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(target / c.entry)));
        for (const auto& entry : fs::recursive_directory_iterator(target)) {
            // rfind with position 0 matches only names that begin with ".vorn-part".
            EXPECT_EQ(entry.path().filename().string().rfind(".vorn-part", 0), std::string::npos)
                << entry.path();
        }
    }
}

TEST_F(ZipRandomRead, ASourceThatBreaksOffKeepsWholeEntriesAndNoHalfFile) {
    // A large extra entry makes room for the break to fall inside one entry's data.
    WriteFile(src / "zz-large.bin", RandomText(900 * 1024, 9));
    const Bytes zip = Pack(src);
    ASSERT_TRUE(ByDirectory(zip));
    // The directory is read first; the break comes in the middle of the large entry.
    BytesSource source(zip, zip.size() / 2 + 300 * 1024);
    const fs::path target = tmp.path() / "t";
    try {
        ExtractZip(source, target);
        ADD_FAILURE() << "no error came through";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "source broke off");
    }
    // More than one seek shows that the extractor jumped by the directory instead of reading once
    // forward.
    EXPECT_GT(source.seeks, 1) << "read by the directory";
    for (const auto& entry : fs::recursive_directory_iterator(target)) {
        EXPECT_EQ(entry.path().filename().string().rfind(".vorn-part", 0), std::string::npos)
            << entry.path();
    }
    // The interrupted entry leaves no file, while the entry finished before the break stays whole.
    EXPECT_FALSE(fs::exists(target / "zz-large.bin"));
    EXPECT_EQ(ReadWholeFile(target / "abc.txt"), std::string(50000, 'a'));
}

}  // namespace
}  // namespace vorn::platform::zip
