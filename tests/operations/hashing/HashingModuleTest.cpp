// The hashing module's list, its one-pass digests of files and its failures.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "crypto/hash/HashKinds.h"
#include "operations/hashing/HashingModule.h"
#include "support/TempDir.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

// Each test gets a new fixture, so it starts with its own temporary folder and a new HashingModule
// with no kind checked, as the listing test confirms.
class HashingModuleTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-hashing"};
    void SetUp() override { dir_ = temp_.path(); }
    fs::path Write(const std::string& name, const std::string& content) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    // The content is fixed by the seed, so a failing size can be reproduced. Each byte keeps only
    // the low 8 bits of a 32-bit draw.
    static std::string Random(std::size_t size, unsigned seed) {
        std::mt19937 rng(seed);
        std::string s(size, '\0');
        for (char& c : s)
            c = static_cast<char>(rng());
        return s;
    }
    // The expected output line of one kind, straight from the engine.
    static std::string LineFor(int kindId, const std::string& content) {
        const crypto::HashKind* kind = crypto::FindHashKind(kindId);
        auto h = kind->Create();
        h->Init();
        h->UpdateFromText(content);
        // hashSize is in bits. SHA512's 512 bits give a 64-byte buffer, which HexDigest writes as
        // the 128 characters the list-order test counts.
        std::vector<std::uint8_t> d(static_cast<std::size_t>(kind->hashSize / 8));
        h->Final(d.data());
        return std::string(kind->algorithm) + ": " + crypto::HexDigest(d.data(), d.size());
    }

    fs::path dir_;
    HashingModule module_;
};

// The list is sorted by name, not by digest size. Index 10 is one past the last of the ten lines,
// so both the reader and the setter must throw out_of_range there.
TEST_F(HashingModuleTest, ListsTheTenKindsInNameOrderNoneChecked) {
    const char* expected[] = {
        "Haval (256bit, 5 passes) (Digest size: 256 bits)",
        "MD4 (Digest size: 128 bits)",
        "MD5 (Digest size: 128 bits)",
        "RipeMD-128 (Digest size: 128 bits)",
        "RipeMD-160 (Digest size: 160 bits)",
        "SHA1 (Digest size: 160 bits)",
        "SHA256 (Digest size: 256 bits)",
        "SHA384 (Digest size: 384 bits)",
        "SHA512 (Digest size: 512 bits)",
        "Tiger (Digest size: 192 bits)",
    };
    ASSERT_EQ(module_.LineCount(), std::size(expected));
    for (std::size_t i = 0; i < module_.LineCount(); ++i) {
        EXPECT_EQ(module_.LineText(i), expected[i]);
        EXPECT_FALSE(module_.Checked(i));
    }
    EXPECT_THROW(module_.LineText(10), std::out_of_range);
    EXPECT_THROW(module_.SetChecked(10, true), std::out_of_range);
}

TEST_F(HashingModuleTest, EmptyFileUnderSha1) {
    // LineOf turns a kind id into its place in the list. Id 2 is SHA1 here, as the expected line
    // below shows.
    module_.SetChecked(module_.LineOf(2), true);
    const HashingResult r = module_.HashFile(Write("empty", ""));
    EXPECT_EQ(r.outcome, HashingOutcome::kDone);
    // The hex is upper case. An empty file still yields a line, namely SHA1's well-known digest of
    // no input.
    EXPECT_EQ(r.lines, std::vector<std::string>{"SHA1: DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"});
}

TEST_F(HashingModuleTest, LinesFollowListOrderNotCheckOrder) {
    // SHA512 is checked first, yet MD4 must come out first, because lines follow the place in the
    // list and MD4 sits above SHA512.
    module_.SetChecked(module_.LineOf(30), true);  // SHA512
    module_.SetChecked(module_.LineOf(17), true);  // MD4
    const std::string content = "abc";
    const HashingResult r = module_.HashFile(Write("abc", content));
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0], LineFor(17, content));
    EXPECT_EQ(r.lines[1], LineFor(30, content));
    EXPECT_EQ(r.lines[1].size(), std::string("SHA512: ").size() + 128);
}

// Sizes at and around the read piece: a whole-piece file ends with an empty read, and every
// checked kind must have seen every piece.
TEST_F(HashingModuleTest, EveryKindDigestsWholeFilesAroundThePieceSize) {
    module_.CheckAll(true);
    // Every size seeds its own content, so each file differs and all ten kinds are compared with
    // the engine on every size.
    for (std::size_t size : {std::size_t{1}, std::size_t{16383}, std::size_t{16384},
                             std::size_t{16385}, std::size_t{32768}, std::size_t{100000}}) {
        const std::string content = Random(size, static_cast<unsigned>(size));
        std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
        const HashingResult r = module_.HashFile(Write("f" + std::to_string(size), content),
                                                 [&](std::uint64_t done, std::uint64_t total) {
                                                     reports.emplace_back(done, total);
                                                     return true;
                                                 });
        ASSERT_EQ(r.outcome, HashingOutcome::kDone);
        ASSERT_EQ(r.lines.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_EQ(r.lines[i], LineFor(module_.LineKind(i).id, content)) << size;
        ASSERT_FALSE(reports.empty());
        // The last progress report must read (size, size): done ends at the whole file and the
        // total equals it.
        EXPECT_EQ(reports.back(), std::make_pair(std::uint64_t{size}, std::uint64_t{size}));
    }
}

TEST_F(HashingModuleTest, RunsAgainFromAFreshStart) {
    module_.SetChecked(module_.LineOf(16), true);
    const fs::path f = Write("f", "hello");
    const HashingResult first = module_.HashFile(f);
    const HashingResult second = module_.HashFile(f);
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(second.lines, std::vector<std::string>{LineFor(16, "hello")});
}

TEST_F(HashingModuleTest, NothingCheckedReadsTheFileAndWritesNothing) {
    std::uint64_t seen = 0;
    // With no kind checked the module still reads the whole file, so progress reaches all 40000
    // bytes, but it returns no line.
    const HashingResult r =
        module_.HashFile(Write("f", Random(40000, 1)), [&](std::uint64_t done, std::uint64_t) {
            seen = done;
            return true;
        });
    EXPECT_EQ(r.outcome, HashingOutcome::kDone);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(seen, 40000u);
}

TEST_F(HashingModuleTest, MissingFileEmptyPathAndFolderAreNotFiles) {
    module_.CheckAll(true);
    // An absent name, an empty path and the folder itself all count as kFileMissing, not as access
    // errors.
    for (const fs::path& p : {dir_ / "absent", fs::path(), dir_}) {
        const HashingResult r = module_.HashFile(p);
        EXPECT_EQ(r.outcome, HashingOutcome::kFileMissing) << p;
        EXPECT_TRUE(r.lines.empty());
    }
}

TEST_F(HashingModuleTest, UnreadableFileIsAnAccessError) {
    // Root ignores permission bits, so mode 0 would not block the read and the expected error
    // would not occur.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    module_.CheckAll(true);
    const fs::path f = Write("locked", "secret");
    ASSERT_EQ(chmod(f.c_str(), 0), 0);
    const HashingResult r = module_.HashFile(f);
    EXPECT_EQ(r.outcome, HashingOutcome::kAccessError);
    EXPECT_TRUE(r.lines.empty());
    // An access error must carry a message in detail, not just the outcome.
    EXPECT_FALSE(r.detail.empty());
}

TEST_F(HashingModuleTest, FileThatCannotBeOpenedIsAnAccessError) {
    // A socket exists in the file system but cannot be opened for reading, even by root.
    const fs::path p = dir_ / "sock";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path has a fixed size, and strcpy needs the path and its terminator to fit, so a long
    // temporary path ends the test here instead of overflowing.
    ASSERT_LT(p.string().size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, p.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    module_.CheckAll(true);
    const HashingResult r = module_.HashFile(p);
    // The descriptor is closed only after HashFile, so the socket stays bound while the module
    // tries to open it.
    close(fd);
    EXPECT_EQ(r.outcome, HashingOutcome::kAccessError);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_FALSE(r.detail.empty());
}

TEST_F(HashingModuleTest, ReadErrorMidwayIsAnAccessErrorAndTheNextRunIsClean) {
    // A stream that delivers one piece and then fails, as a failing disk would.
    struct FailingBuffer : std::streambuf {
        std::string data = std::string(HashingModule::kReadPiece, 'x');
        int refills = 0;
        // The first refill hands over exactly one kReadPiece of 'x'. Every later refill throws, so
        // reading fails after one whole piece.
        int_type underflow() override {
            if (refills++ > 0)
                throw std::runtime_error("I/O error");
            setg(data.data(), data.data(), data.data() + data.size());
            return traits_type::to_int_type(data[0]);
        }
    } buffer;
    std::istream failing(&buffer);
    module_.SetChecked(module_.LineOf(2), true);
    // A total of 0 marks the size as unknown. The module must turn the failure into kAccessError
    // and drop any partial lines.
    const HashingResult r = module_.HashStream(failing, 0);
    EXPECT_EQ(r.outcome, HashingOutcome::kAccessError);
    EXPECT_TRUE(r.lines.empty());

    std::istringstream fine("abc");
    // The same module then hashes a good stream correctly, which shows the failed run left no
    // digest state behind.
    EXPECT_EQ(module_.HashStream(fine, 3).lines, std::vector<std::string>{LineFor(2, "abc")});
}

TEST_F(HashingModuleTest, CancelStopsWithoutOutputAndTheNextRunIsClean) {
    module_.CheckAll(true);
    const std::string content = Random(5 * HashingModule::kReadPiece, 2);
    const fs::path f = Write("big", content);
    int calls = 0;
    const HashingResult r =
        module_.HashFile(f, [&](std::uint64_t, std::uint64_t) { return ++calls < 2; });
    EXPECT_EQ(r.outcome, HashingOutcome::kCancelled);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(calls, 2);

    const HashingResult again = module_.HashFile(f);
    ASSERT_EQ(again.lines.size(), 10u);
    // Index 5 is SHA1, the sixth name in the sorted list. A match shows the cancelled run left no
    // state behind.
    EXPECT_EQ(again.lines[5], LineFor(2, content));
}

TEST_F(HashingModuleTest, StreamWithUnknownSizeIsReadToItsEnd) {
    module_.SetChecked(module_.LineOf(28), true);
    const std::string content = Random(3 * HashingModule::kReadPiece + 5, 3);
    std::istringstream in(content);
    // lastTotal starts at 1, so the final check only passes if the callback really overwrote it.
    std::uint64_t lastTotal = 1;
    // With size 0 the total is unknown. By the last report it must equal the bytes read, which
    // here is three whole pieces plus 5, and done never exceeds it.
    const HashingResult r = module_.HashStream(in, 0, [&](std::uint64_t done, std::uint64_t total) {
        lastTotal = total;
        return done <= total;
    });
    EXPECT_EQ(r.lines, std::vector<std::string>{LineFor(28, content)});
    EXPECT_EQ(lastTotal, content.size());
}

}  // namespace
}  // namespace vorn::operations
