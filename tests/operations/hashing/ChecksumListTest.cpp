// Checksum list lines read as coreutils reads them, and the check of the files they name.
#include "operations/hashing/ChecksumList.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

const std::string kMd5Abc = "900150983cd24fb0d6963f7d28e17f72";
const std::string kSha1Abc = "a9993e364706816aba3e25717850c26c9cd0d89d";
const std::string kSha256Abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const std::string kMd4Abc = "a448017aaf21d8525fc10ae87aa6729d";
const std::string kRmd160Abc = "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc";

struct LineCase {
    std::string line;
    std::string algorithm;  // empty: malformed (or skipped when skipped is set)
    std::string name;
    bool skipped = false;
};

TEST(ChecksumListLine, ReadsGnuAndTagFormsAsCoreutils) {
    const std::string sha512(128, 'a'), sha384(96, 'B');
    const LineCase cases[] = {
        {kSha256Abc + "  a b", "SHA256", "a b"},
        {kSha256Abc + " *a b", "SHA256", "a b"},
        {kSha256Abc + "\t*x", "SHA256", "x"},
        {kMd5Abc + "  f", "MD5", "f"},
        {kSha1Abc + "  f", "SHA1", "f"},
        {sha384 + "  f", "SHA384", "f"},
        {sha512 + "  f", "SHA512", "f"},
        {"  " + kMd5Abc + "  lead", "MD5", "lead"},
        {kMd5Abc + "  crlf\r", "MD5", "crlf"},
        {kMd5Abc + "  trailing  ", "MD5", "trailing  "},
        // Escaped names: "\\", "\n" and "\r" are undone; any other escape is refused.
        {"\\" + kMd5Abc + "  a\\nb\\\\c\\rd", "MD5", "a\nb\\c\rd"},
        {kMd5Abc + "  a\\nb", "MD5", "a\\nb"},
        {"\\" + kMd5Abc + "  a\\qb", "", ""},
        {"\\" + kMd5Abc + "  ab\\", "", ""},
        // BSD tags, also as OpenSSL writes them.
        {"SHA256 (a b) = " + kSha256Abc, "SHA256", "a b"},
        {"SHA256 (x (1)) = " + kSha256Abc, "SHA256", "x (1)"},
        {"\\SHA256 (a\\nb) = " + kSha256Abc, "SHA256", "a\nb"},
        {"MD4(f)= " + kMd4Abc, "MD4", "f"},
        {"RIPEMD160(f)= " + kRmd160Abc, "RipeMD-160", "f"},
        {"RMD160 (f) = " + kRmd160Abc, "RipeMD-160", "f"},
        {"MD5 (f) = " + kSha256Abc, "", ""},    // digest of the wrong length for the tag
        {"SHA224 (f) = " + kMd5Abc, "", ""},    // no such kind here
        {"SHA256 (f) " + kSha256Abc, "", ""},   // no '='
        {"SHA256 (f = " + kSha256Abc, "", ""},  // no ')'
        // Lengths that name no kind, bad digits, no name.
        {std::string(31, 'a') + "  f", "", ""},
        {std::string(31, 'a') + "g  f", "", ""},
        {kMd5Abc + "f", "", ""},
        {kMd5Abc + " ", "", ""},
        {"garbage", "", ""},
        {"", "", "", true},
        {"# comment", "", "", true},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        ChecksumListState state;
        const ParsedChecksumLine parsed = ParseChecksumLine(c.line, state);
        if (c.skipped) {
            EXPECT_EQ(parsed.kind, ChecksumLineKind::kSkipped);
        } else if (c.algorithm.empty()) {
            EXPECT_EQ(parsed.kind, ChecksumLineKind::kMalformed);
        } else {
            ASSERT_EQ(parsed.kind, ChecksumLineKind::kEntry);
            EXPECT_EQ(parsed.entry.kind->algorithm, c.algorithm);
            EXPECT_EQ(parsed.entry.name, c.name);
        }
    }
}

// `md5 -r` writes "HEX NAME" with one space; the first GNU line of a list decides which form
// the others are read in, so a name with a leading space or '*' is never mistaken.
TEST(ChecksumListLine, FirstGnuLineDecidesTheForm) {
    ChecksumListState oneSpace;
    EXPECT_EQ(ParseChecksumLine(kMd5Abc + " f", oneSpace).entry.name, "f");
    EXPECT_EQ(ParseChecksumLine(kMd5Abc + "  g", oneSpace).entry.name, " g");
    EXPECT_EQ(ParseChecksumLine(kMd5Abc + " *h", oneSpace).entry.name, "*h");

    ChecksumListState marked;
    EXPECT_EQ(ParseChecksumLine(kMd5Abc + "  f", marked).entry.name, "f");
    EXPECT_EQ(ParseChecksumLine(kMd5Abc + " g", marked).kind, ChecksumLineKind::kMalformed);
}

TEST(ChecksumListLine, NamesAreEscapedOnlyWhenTheyHoldANewline) {
    EXPECT_EQ(EscapedChecksumName("a b\\c"), "a b\\c");
    EXPECT_EQ(EscapedChecksumName("c\rr"), "c\rr");
    EXPECT_EQ(EscapedChecksumName("m\\i\nx\r"), "\\m\\\\i\\nx\\r");
}

TEST(ChecksumListName, TellsAListFromAFileToHashByItsName) {
    for (const char* list :
         {"SHA256SUMS", "MD5SUMS", "sha256sums", "SHA512SUMS.txt", "/pub/iso/SHA1SUMS",
          "x.iso.sha256", "X.ISO.SHA256", "a.md5", "a.sha1", "a.sha384", "a.sha512"})
        EXPECT_TRUE(IsChecksumListName(list)) << list;
    for (const char* file : {"SUMS", "notes.txt", "sums.doc", "x.iso", "md5", ".md5", "a.md5.enc",
                             "a.sha256.asc", "SUMSx", "/SHA256SUMS/x"})
        EXPECT_FALSE(IsChecksumListName(file)) << file;
}

class ChecksumListCheck : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-checksum-list"};
    fs::path Write(const std::string& name, const std::string& content) {
        const fs::path p = temp_.path() / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    struct Seen {
        std::string name;
        ChecksumVerdict verdict;
    };
    ChecksumTotals Check(const std::string& list, std::vector<Seen>& seen) {
        std::istringstream in(list);
        return CheckChecksumList(
            in, temp_.path(), [&](const ChecksumEntry& e, ChecksumVerdict v, const std::string&) {
                seen.push_back({e.name, v});
            });
    }
};

TEST_F(ChecksumListCheck, ReportsEachLineInOrderAndCountsEachOutcome) {
    Write("abc", "abc");
    Write("other", "xyz");
    fs::create_directory(temp_.path() / "folder");
    const std::string absolute = Write("abs", "abc").string();
    std::vector<Seen> seen;
    const ChecksumTotals t =
        Check(kMd5Abc + "  abc\n" + "SHA256 (abc) = " + kSha256Abc + "\n" + "nonsense\n" +
                  kSha1Abc + "  other\n" + kMd5Abc + "  missing\n" + kMd5Abc + "  folder\n" +
                  kSha1Abc + "  " + absolute + "\n" + "# note\n",
              seen);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].verdict, ChecksumVerdict::kOk);
    EXPECT_EQ(seen[1].verdict, ChecksumVerdict::kOk);
    EXPECT_EQ(seen[2].verdict, ChecksumVerdict::kFailed);
    EXPECT_EQ(seen[3].verdict, ChecksumVerdict::kMissing);
    EXPECT_EQ(seen[4].verdict, ChecksumVerdict::kUnreadable);
    EXPECT_EQ(seen[5].verdict, ChecksumVerdict::kOk);
    EXPECT_EQ(t.entries, 6u);
    EXPECT_EQ(t.malformed, 1u);
    EXPECT_EQ(t.ok, 3u);
    EXPECT_EQ(t.mismatched, 1u);
    EXPECT_EQ(t.unreadable, 2u);
    EXPECT_EQ(t.missing, 1u);
}

// A named pipe gives its bytes once: a second open of it for another kind would read nothing
// and fail to match, so two kinds matching shows the file was read once for both.
TEST_F(ChecksumListCheck, ReadsAFileOnceForAllItsKinds) {
    const fs::path fifo = temp_.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> finished{false};
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "abc", 3), 3);
            ::close(fd);
        }
        // Any later reader gets an empty stream instead of waiting for ever.
        while (!finished) {
            const int again = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (again >= 0)
                ::close(again);
            std::this_thread::yield();
        }
    });
    std::vector<Seen> seen;
    const ChecksumTotals t =
        Check(kMd5Abc + "  pipe\n" + kSha1Abc + "  pipe\n" + "SHA256 (pipe) = " + kSha256Abc + "\n",
              seen);
    finished = true;
    writer.join();
    EXPECT_EQ(t.ok, 3u);
}

// What a window follows: the plan (entries, bytes of the distinct files that exist), each
// file's start once however many lines name it, every byte read; a stop leaves the file being
// read and the rest without a verdict.
TEST_F(ChecksumListCheck, TellsItsProgressAndStopsWhenAsked) {
    Write("big", std::string(200000, 'b'));
    Write("abc", "abc");
    const std::string list = kMd5Abc + "  abc\n" + kSha1Abc + "  abc\n" + kMd5Abc + "  gone\n" +
                             kMd5Abc + "  big\n" + kMd5Abc + "  abc\n";
    std::size_t plannedEntries = 0;
    std::uint64_t plannedBytes = 0, read = 0;
    std::vector<std::string> started;
    std::vector<Seen> seen;
    ChecksumProgress progress;
    progress.planned = [&](std::size_t entries, std::uint64_t bytes) {
        plannedEntries = entries;
        plannedBytes = bytes;
    };
    progress.fileStarted = [&](const ChecksumEntry& e, const fs::path&) {
        started.push_back(e.name);
    };
    progress.bytesRead = [&](std::uint64_t bytes) {
        read += bytes;
        return true;
    };
    auto report = [&](const ChecksumEntry& e, ChecksumVerdict v, const std::string&) {
        seen.push_back({e.name, v});
    };
    {
        std::istringstream in(list);
        const ChecksumTotals t = CheckChecksumList(in, temp_.path(), report, progress);
        EXPECT_FALSE(t.stopped);
    }
    EXPECT_EQ(plannedEntries, 5u);
    EXPECT_EQ(plannedBytes, 200003u);
    EXPECT_EQ(read, 200003u);
    EXPECT_EQ(started, (std::vector<std::string>{"abc", "gone", "big"}));
    EXPECT_EQ(seen.size(), 5u);

    // Stopped inside "big": the two "abc" lines and "gone" have their verdicts, nothing else.
    seen.clear();
    read = 0;
    progress.bytesRead = [&](std::uint64_t bytes) {
        read += bytes;
        return read < 100000;
    };
    std::istringstream in(list);
    const ChecksumTotals t = CheckChecksumList(in, temp_.path(), report, progress);
    EXPECT_TRUE(t.stopped);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].name, "gone");
    EXPECT_EQ(t.ok, 2u);
    EXPECT_EQ(t.missing, 1u);
}

}  // namespace
}  // namespace vorn::operations
