// The faster CRC-32 and inflate (ISA-L, where the build has it) against zlib's: the same
// values on every length and alignment, the same files, and damage still found.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/zip/CentralDirectory.h"
#include "platform/zip/Crc32.h"
#include "platform/zip/Zip.h"
#include "platform/zip/ZipFixtures.h"
#include "platform/zip/ZipReader.h"

namespace vorn::platform::zip {
namespace {

using namespace fixtures;

// Checks Crc32 against ZlibCrc32 over 1 MiB + 64 bytes of seeded random data; the 64 spare bytes
// let every length start at an offset up to 63 without running past the end.
TEST(ZipCrc32, MatchesZlibOnEveryLengthAlignmentAndSplit) {
    std::mt19937 gen(31);
    std::vector<std::uint8_t> buffer((1u << 20) + 64);
    for (std::uint8_t& b : buffer) {
        b = static_cast<std::uint8_t>(gen());
    }
    // Around the folding widths (16, 64, 128, 256 bytes) and the library's size steps.
    std::vector<std::size_t> lengths;
    // Every length from 0 to 300 covers empty input, tails shorter than one fold, and each folding
    // width with the bytes on either side of it.
    for (std::size_t n = 0; n <= 300; ++n) {
        lengths.push_back(n);
    }
    for (std::size_t n : {511u, 512u, 513u, 1023u, 4096u, 4099u, 65535u, 65536u, 100003u}) {
        lengths.push_back(n);
    }
    lengths.push_back(1u << 20);
    for (const std::size_t length : lengths) {
        // Offsets 0 to 7 start the data off every alignment a word-at-a-time loop could assume.
        for (std::size_t align = 0; align < 8; ++align) {
            const std::uint8_t* data = buffer.data() + align;
            // A random starting CRC checks that continuing from an earlier value, not only from
            // zero, agrees with zlib.
            const std::uint32_t start = static_cast<std::uint32_t>(gen());
            ASSERT_EQ(Crc32(data, length), ZlibCrc32(data, length))
                << "length " << length << " at " << align;
            ASSERT_EQ(Crc32(data, length, start), ZlibCrc32(data, length, start))
                << "length " << length << " at " << align << " continued";
        }
    }
    // Continued piece by piece at random splits, as the writer takes it.
    for (int round = 0; round < 200; ++round) {
        // Totals below 70000 are chained through the running CRC in pieces below 5000, empty
        // pieces included; the result must equal one pass over the same bytes.
        const std::size_t total = gen() % 70000;
        const std::size_t from = gen() % 64;
        std::uint32_t crc = 0;
        for (std::size_t at = 0; at < total;) {
            const std::size_t n = std::min<std::size_t>(total - at, gen() % 5000);
            crc = Crc32(buffer.data() + from + at, n, crc);
            at += n;
        }
        ASSERT_EQ(crc, ZlibCrc32(buffer.data() + from, total)) << "round " << round;
    }
    // An empty input leaves the given CRC unchanged, even with a null pointer.
    EXPECT_EQ(Crc32(nullptr, 0, 0x12345678u), 0x12345678u);
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);  // the check value of CRC-32
}

// An archive in memory read by its directory (as the container's body is).
class MemorySource : public ZipRandomSource {
  public:
    // Holds a reference, not a copy, so the Bytes must outlive the source.
    explicit MemorySource(const Bytes& bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    void Seek(std::uint64_t offset) override {
        // A seek past the end is clamped to the end, so the next Read returns 0 instead of reading
        // out of bounds.
        position_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, bytes_.size()));
    }
    std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override {
        // At most 65000 bytes per call, so a reader that assumes one Read fills its buffer fails
        // here; at the end it returns 0.
        const std::size_t n = std::min({capacity, bytes_.size() - position_, std::size_t{65000}});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), n, buffer);
        position_ += n;
        return n;
    }

  private:
    const Bytes& bytes_;
    std::size_t position_ = 0;
};

// Reads a little-endian field of `bytes` bytes at `at`, highest byte first: for {0x34, 0x12} with
// 2 bytes, v becomes 0x12, then 0x1234.
std::uint32_t Le(const Bytes& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | b[at + static_cast<std::size_t>(i)];
    }
    return v;
}

// The inverse of Le: stores the low `bytes` bytes of v, least significant first; higher bits are
// dropped.
void PutLe(Bytes& b, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Where the named entry's central record starts.
std::size_t CentralOf(const Bytes& zip, const std::string& name) {
    // Assumes the archive ends in a 22-byte end record with no comment; that record's field at
    // offset 16 is where the central directory starts.
    const std::size_t end = zip.size() - 22;
    for (std::size_t at = Le(zip, end + 16, 4); at < end;
         at += 46 + Le(zip, at + 28, 2) + Le(zip, at + 30, 2) + Le(zip, at + 32, 2)) {
        if (std::string(reinterpret_cast<const char*>(&zip[at + 46]), Le(zip, at + 28, 2)) ==
            name) {
            return at;
        }
    }
    ADD_FAILURE() << "no entry " << name;
    // 0 after the failure is recorded, so the test fails but the caller still runs.
    return 0;
}

// Log-like text: packs several times smaller, so it takes the inflater many calls.
std::string LogText(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    const char* words[] = {"request", "served", "cache", "miss", "retry", "commit", "index"};
    std::string s;
    while (s.size() < size) {
        s += "2026-12-17T" + std::to_string(gen() % 24) + ":" + std::to_string(gen() % 60) +
             " INFO " + words[gen() % 7] + " latency=" + std::to_string(gen() % 2000) + "ms\n";
    }
    // The last line is cut so the text is exactly `size` bytes, which keeps sizes such as
    // kFastInflateFrom * 12 + 17 exact.
    s.resize(size);
    return s;
}

class ZipFastInflate : public ::testing::Test {
  protected:
    // Runs before each test, so every test gets its own folder and freshly packed archives, keyed
    // by level in `packed`.
    void SetUp() override {
        src = tmp.path() / "src";
        // Sizes on both sides of where the reader takes an entry over, packed and not.
        WriteFile(src / "a-log.txt", LogText(3 << 20, 1));
        // Seeded random bytes barely compress, so this entry is just above kFastInflateFrom
        // unpacked at every level.
        WriteFile(src / "b-noise.bin", RandomText(Reader::kFastInflateFrom + 1, 2));
        WriteFile(src / "c-small.txt", LogText(100000, 3));
        // Compressible text, incompressible noise and a long run of one byte in one entry.
        WriteFile(src / "d-mixed.bin",
                  LogText(700000, 4) + RandomText(400000, 5) + std::string(900000, 'z'));
        WriteFile(src / "e-empty.txt", "");
        WriteFile(src / "f-log.txt", LogText(Reader::kFastInflateFrom * 12 + 17, 6));
        for (int level : {1, 6, 9}) {
            ZipWriteOptions options;
            options.level = level;
            packed[level] = Pack(src, options);
        }
    }
    TempDir tmp;
    fs::path src;
    std::map<int, Bytes> packed;
};

TEST_F(ZipFastInflate, GivesTheFilesZlibGives) {
    for (const auto& [level, zip] : packed) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Bytes& z = zip;
        // The directory must parse through the callback, which returns at most n bytes from `at`,
        // clamped to the archive's end.
        ASSERT_TRUE(PlainDirectory(z.size(), [&z](std::uint64_t at, std::size_t n) {
                        const std::size_t from = std::min<std::size_t>(at, z.size());
                        return std::string(reinterpret_cast<const char*>(z.data()) + from,
                                           std::min(n, z.size() - from));
                    }).has_value());
        // The one-pass reader inflates with libarchive's zlib: the reference.
        const fs::path once = tmp.path() / ("once" + std::to_string(level));
        const fs::path direct = tmp.path() / ("direct" + std::to_string(level));
        // FromBytes feeds the one-pass reader; the MemorySource below feeds the reader that seeks
        // by the directory, where large entries may take the faster inflater.
        ExtractZip(FromBytes(zip), once);
        MemorySource source(zip);
        // The counter is global, so only its growth during this extraction is checked.
        const std::uint64_t before = Reader::FastInflatedEntries();
        const ZipExtractReport report = ExtractZip(source, direct);
        // a-log, d-mixed and f-log pack above the bound at every level; b-noise may be stored.
        if (Reader::FastInflate()) {
            EXPECT_GE(Reader::FastInflatedEntries() - before, 3u);
        }
        // Both readers must agree with each other and with the files they were packed from.
        EXPECT_EQ(Snapshot(direct), Snapshot(once));
        EXPECT_EQ(Snapshot(direct), Snapshot(src));
        EXPECT_EQ(report.files, 6u);
        MemorySource again(zip);
        EXPECT_EQ(TestZip(again).entries, 6u);
    }
}

TEST_F(ZipFastInflate, DamageInALargeDeflatedEntryIsFound) {
    const Bytes& zip = packed[6];
    const std::string entry = "a-log.txt";
    struct Case {
        const char* label;
        std::function<void(Bytes&, std::size_t central)> change;
        // Sizes are held against the directory's only by the inflater here; libarchive's
        // seeking reader takes the data's own end (and its CRC still matches).
        bool inflatedHereOnly = false;
    };
    // Start of an entry's data: the local header offset from central field 42, plus 30 fixed bytes
    // and the name and extra lengths at local offsets 26 and 28.
    const auto dataOf = [](const Bytes& z, std::size_t c) {
        const std::size_t local = Le(z, c + 42, 4);
        return local + 30 + Le(z, local + 26, 2) + Le(z, local + 28, 2);
    };
    // In the central record, field 20 is the packed size and field 24 the unpacked size.
    const std::vector<Case> cases = {
        {"a byte in the middle of the deflate data",
         [&](Bytes& z, std::size_t c) { z[dataOf(z, c) + Le(z, c + 20, 4) / 2] ^= 0x5A; }},
        {"the deflate data's first byte (the block type)",
         [&](Bytes& z, std::size_t c) { z[dataOf(z, c)] |= 0x06; }},
        {"the packed size short by half",
         [](Bytes& z, std::size_t c) { PutLe(z, c + 20, Le(z, c + 20, 4) / 2, 4); }},
        {"the size declared larger",
         [](Bytes& z, std::size_t c) { PutLe(z, c + 24, Le(z, c + 24, 4) + 1, 4); }, true},
        {"the size declared smaller",
         [](Bytes& z, std::size_t c) { PutLe(z, c + 24, Le(z, c + 24, 4) - 1, 4); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without the faster inflater these cases would go unseen, so they are skipped rather than
        // failed.
        if (c.inflatedHereOnly && !Reader::FastInflate()) {
            continue;
        }
        // A fresh copy per case, so one case's damage never carries into the next.
        Bytes damaged = zip;
        c.change(damaged, CentralOf(damaged, entry));
        const fs::path target = tmp.path() / c.label;
        MemorySource source(damaged);
        try {
            ExtractZip(source, target);
            ADD_FAILURE() << "the damage went unseen";
        } catch (const ZipError& e) {
            EXPECT_NE(std::string(e.what()).find("damaged ZIP entry " + entry), std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(fs::exists(target / entry));
        if (fs::exists(target)) {
            for (const auto& file : fs::recursive_directory_iterator(target)) {
                // rfind from position 0 matches only at the start, so no name beginning with
                // ".vorn-part" may remain.
                EXPECT_EQ(file.path().filename().string().rfind(".vorn-part", 0), std::string::npos)
                    << file.path();
            }
        }
        MemorySource again(damaged);
        // The test-only pass must find the same damage as extraction.
        EXPECT_THROW(TestZip(again), ZipError);
    }
}

}  // namespace
}  // namespace vorn::platform::zip
