// File names in any encoding: packed as their bytes, extracted by origin, never lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Utf8.h"
#include "platform/zip/EntryNames.h"
#include "platform/zip/Zip.h"
#include "platform/zip/ZipFixtures.h"

namespace vorn::platform::zip {
namespace {

using namespace fixtures;

const std::string kCp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2.txt";  // "Привет.txt" in CP1251
const std::string kCp866 = "\x8F\xE0\xA8\xA2\xA5\xE2.txt";   // the same in CP866
const std::string kUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt";

// Little-endian 16-bit field at `at`.
unsigned Le16(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

// Each local header's name and whether it carries the "UTF-8 names" flag.
std::map<std::string, bool> LocalNames(const Bytes& zip) {
    std::map<std::string, bool> out;
    std::size_t at = 0;
    // Walks local headers from offset 0 and stops at the first place not starting with the local
    // header signature.
    while (at + 30 <= zip.size() && zip[at] == 'P' && zip[at + 1] == 'K' && zip[at + 2] == 3 &&
           zip[at + 3] == 4) {
        const std::size_t nameSize = Le16(zip, at + 26);
        const std::size_t extraSize = Le16(zip, at + 28);
        const std::string name(zip.begin() + static_cast<std::ptrdiff_t>(at + 30),
                               zip.begin() + static_cast<std::ptrdiff_t>(at + 30 + nameSize));
        // Bit 11 of the flags at offset 6 is the ZIP flag for UTF-8 names; a name seen twice keeps
        // the later header's flag.
        out[name] = (Le16(zip, at + 6) & 0x0800) != 0;
        // Find the next local header; data descriptors and data lie between.
        std::size_t next = at + 30 + nameSize + extraSize;
        // Sizes may follow the data in a descriptor, so the next signature is searched byte by
        // byte; reaching the central directory's signature ends the walk.
        while (next + 4 <= zip.size() && !(zip[next] == 'P' && zip[next + 1] == 'K' &&
                                           ((zip[next + 2] == 3 && zip[next + 3] == 4) ||
                                            (zip[next + 2] == 1 && zip[next + 3] == 2)))) {
            ++next;
        }
        at = next;
    }
    return out;
}

TEST(ZipNames, AnyNameIsPackedAsItsBytesAndComesBackTheSame) {
    TempDir tmp;
    const fs::path src = tmp.path() / "src";
    fs::create_directories(src / "\xE4\xE8\xF0");  // a folder named in CP1251
    WriteFile(src / kCp1251, "cp1251");
    WriteFile(src / kCp866, "cp866");
    WriteFile(src / kUtf8, "utf-8");
    WriteFile(src / "\xFF", "ff");
    WriteFile(src / "plain.txt", "ascii");
    WriteFile(src / "\xE4\xE8\xF0" / "\xFE\x01\x1B[31m", "control bytes too");
    fs::create_symlink("\xE4\xE8\xF0/\xFE\x01\x1B[31m", src / "link\xC0");

    const Bytes zip = Pack(src);

    // Only valid UTF-8 beyond ASCII claims to be UTF-8; other bytes go out unflagged.
    const std::map<std::string, bool> names = LocalNames(zip);
    // The folder, the five files beside it, the file inside it and the link: one local header
    // each.
    EXPECT_EQ(names.size(), 8u);
    for (const auto& [name, flagged] : names) {
        bool ascii = true;
        for (char c : name)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        // Plain ASCII names must stay unflagged too.
        EXPECT_EQ(flagged, !ascii && IsValidUtf8(name)) << name;
    }
    EXPECT_TRUE(names.at(kUtf8));
    EXPECT_FALSE(names.at(kCp1251));

    const fs::path out = tmp.path() / "out";
    const ZipExtractReport report = ExtractZip(FromBytes(zip), out);
    EXPECT_TRUE(report.refused.empty());
    EXPECT_TRUE(report.renamed.empty());
    // Names come back byte for byte, control bytes and the link's target included.
    EXPECT_EQ(Snapshot(out), Snapshot(src));
}

TEST(ZipNames, NamesTooLongForTheFormatAreRefusedWholeArchiveStaysUsable) {
    Bytes out;
    ZipWriter writer(
        [&](const std::uint8_t* d, std::size_t n) { out.insert(out.end(), d, d + n); });
    // 70000 bytes cannot fit the 16-bit name length of a ZIP header; the writer throws and still
    // takes the next entry.
    EXPECT_THROW(writer.AddData(std::string(70000, 'a'), "x", 1), ZipError);
    writer.AddData("\xFF\xFE", "raw", 3);
    writer.Finish();
    TempDir tmp;
    ExtractZip(FromBytes(out), tmp.path());
    // Entries this writer packs keep their bytes on the way out, so an invalid UTF-8 name arrives
    // unchanged.
    EXPECT_EQ(ReadWholeFile(tmp.path() / "\xFF\xFE"), "raw");
}

// A stored entry as a DOS or Windows archiver of the 1990s wrote it: no Unix extra fields,
// "made by" FAT, the name in whatever bytes it had; `extra` adds an extra field.
struct HandEntry {
    std::string name;
    std::string data;
    std::string extra;
};

// Builds a stored-only archive: each entry's local header and data, then a central record for
// each, then the end record.
Bytes HandMadeZip(const std::vector<HandEntry>& entries) {
    Bytes zip;
    Bytes central;
    auto put16 = [](Bytes& b, unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&](Bytes& b, std::uint32_t v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    // Bitwise CRC-32 with the reflected polynomial 0xEDB88320; 0 - (c & 1) is all ones only when
    // the low bit is set, so the polynomial is applied only then.
    auto crc32 = [](const std::string& s) {
        std::uint32_t c = 0xFFFFFFFF;
        for (unsigned char ch : s) {
            c ^= ch;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
        }
        return ~c;
    };
    for (const HandEntry& e : entries) {
        // Taken before the local header is written, as the central record's pointer to it.
        const auto offset = static_cast<std::uint32_t>(zip.size());
        const std::uint32_t crc = crc32(e.data);
        const auto size = static_cast<std::uint32_t>(e.data.size());
        // One loop writes both headers, so their shared fields cannot drift apart; `local` picks
        // the fields only one of them has.
        for (Bytes* b : {&zip, &central}) {
            const bool local = b == &zip;
            put32(*b, local ? 0x04034b50 : 0x02014b50);
            if (!local)
                put16(*b, 20);      // made by: FAT, version 2.0
            put16(*b, 10);          // needed to extract
            put16(*b, 0);           // flags: no UTF-8
            put16(*b, 0);           // stored
            put32(*b, 0x21000000);  // 1980-01-01 00:00
            put32(*b, crc);
            put32(*b, size);
            put32(*b, size);
            put16(*b, static_cast<unsigned>(e.name.size()));
            // The extra field goes only into the local header; the central record's extra length
            // is 0.
            put16(*b, static_cast<unsigned>(local ? e.extra.size() : 0));
            if (!local) {
                put16(*b, 0);     // comment
                put16(*b, 0);     // disk
                put16(*b, 0);     // internal attributes
                put32(*b, 0x20);  // archive bit
                put32(*b, offset);
            }
            b->insert(b->end(), e.name.begin(), e.name.end());
            if (local) {
                b->insert(b->end(), e.extra.begin(), e.extra.end());
                b->insert(b->end(), e.data.begin(), e.data.end());
            }
        }
    }
    // The directory starts right after the last entry's data.
    const auto cdOffset = static_cast<std::uint32_t>(zip.size());
    zip.insert(zip.end(), central.begin(), central.end());
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    // The entry count on this disk and in total, both 16-bit fields.
    put16(zip, static_cast<unsigned>(entries.size()));
    put16(zip, static_cast<unsigned>(entries.size()));
    put32(zip, static_cast<std::uint32_t>(central.size()));
    put32(zip, cdOffset);
    put16(zip, 0);
    return zip;
}

// The length is passed because the field holds zero bytes that would end a C string early.
const std::string kUxField("ux\x0b\x00\x01\x04\xe8\x03\x00\x00\x04\xe8\x03\x00\x00", 15);
// The host byte is appended as the field's last byte.
std::string XlField(unsigned char host) {
    return std::string("xl\x03\x00\x01\x14", 6) + static_cast<char>(host);
}

TEST(ZipNames, WindowsNamesAreDecodedUnixNamesKeptAsBytes) {
    struct Case {
        const char* what;
        std::string stored;
        std::string extra;
        std::string onDisk;
    };
    const std::vector<Case> cases = {
        {"CP866 from a DOS archiver", kCp866, "", kUtf8},
        {"CP1251 from a Windows archiver", kCp1251, "", kUtf8},
        {"ANSI capitals and a Ё", "\xC0\xC1\xC2\xA8", "", "\xD0\x90\xD0\x91\xD0\x92\xD0\x81"},
        {"a stray byte", "\xFF", "", "\xD1\x8F"},
        {"a tie goes to the OEM page", "\xF0", "", "\xD0\x81"},
        {"UTF-8 without the flag", "\xD1\x8F.txt", "", "\xD1\x8F.txt"},
        {"Unix extra field keeps the bytes", kCp866, kUxField, kCp866},
        {"xl naming a Unix host keeps the bytes", kCp1251, XlField(3), kCp1251},
        {"xl naming NTFS decodes", kCp866, XlField(10), kUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const Bytes zip = HandMadeZip({{c.stored, "data", c.extra}});
        ExtractZip(FromBytes(zip), tmp.path());
        EXPECT_EQ(ReadWholeFile(tmp.path() / c.onDisk), "data");
        // Exactly one item on disk: the entry is not also written under its stored bytes.
        EXPECT_EQ(Snapshot(tmp.path()).size(), 1u);
    }
}

TEST(ZipNames, WindowsBackslashesAreFoldersAndEqualNamesAreBothKept) {
    TempDir tmp;
    // "папка\файл.txt" in CP866, then the same name written in CP1251 and in UTF-8.
    const std::string folder866 = "\xAF\xA0\xAF\xAA\xA0";
    const std::string file866 = "\xE4\xA0\xA9\xAB.txt";
    const std::string folder1251 = "\xEF\xE0\xEF\xEA\xE0";
    const std::string file1251 = "\xF4\xE0\xE9\xEB.txt";
    const std::string folder = "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";
    const std::string file = "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB";
    // The first entry's backslash must act as a folder separator; once decoded, all three entries
    // name the same folder and file.
    const Bytes zip = HandMadeZip({{folder866 + "\\" + file866, "one", ""},
                                   {folder1251 + "/" + file1251, "two", ""},
                                   {folder + "/" + file + ".txt", "three", ""}});
    std::vector<std::string> names;
    ZipExtractOptions options;
    options.onEntry = [&](const ZipReadEvent& e) { names.push_back(e.name); };
    const ZipExtractReport report = ExtractZip(FromBytes(zip), tmp.path(), options);
    EXPECT_EQ(report.files, 3u);
    EXPECT_EQ(ReadWholeFile(tmp.path() / folder / (file + ".txt")), "one");
    // Names made equal by decoding are kept by numbering in archive order, not overwritten.
    EXPECT_EQ(ReadWholeFile(tmp.path() / folder / (file + " (1).txt")), "two");
    EXPECT_EQ(ReadWholeFile(tmp.path() / folder / (file + " (2).txt")), "three");
    ASSERT_EQ(names.size(), 3u);
    // Reported names are the decoded ones.
    for (const std::string& n : names)
        EXPECT_TRUE(IsValidUtf8(n)) << n;
}

// The origin is read from the header's bytes, which the reader must still hold however the
// archive arrives: far behind a large entry, or split between two of its read blocks.
TEST(ZipNames, OriginIsFoundWhereverTheHeaderLies) {
    // The offsets put the second header far past the first block, or across a block boundary at
    // three different cut points.
    const std::size_t block = 256 * 1024;
    for (const std::size_t headerAt : {3 * block + 1000, block - 10, block - 40, 2 * block - 31}) {
        SCOPED_TRACE(headerAt);
        const std::string first = "first.bin";
        // The first local header is 30 bytes plus its 9-byte name, so the second header starts
        // exactly at headerAt: for block - 10, the filler is 262144 - 10 - 39 = 262095 bytes.
        const std::string filler(headerAt - 30 - first.size(), 'z');
        for (const std::string& extra : {std::string(), kUxField}) {
            TempDir tmp;
            ExtractZip(FromBytes(HandMadeZip({{first, filler, ""}, {kCp866, "x", extra}})),
                       tmp.path());
            // With the Unix extra field the stored bytes are kept; without it they are decoded to
            // UTF-8.
            EXPECT_EQ(ReadWholeFile(tmp.path() / (extra.empty() ? kUtf8 : kCp866)), "x");
        }
    }
}

TEST(ZipNames, TestZipReportsTheDecodedNames) {
    const Bytes zip = HandMadeZip({{kCp866, "x", ""}, {kCp1251, "y", kUxField}});
    std::vector<std::string> names;
    TestZip(FromBytes(zip), {}, [&](const ZipReadEvent& e) { names.push_back(e.name); });
    // Names are reported as extraction would write them: the first decoded, the second kept as
    // bytes because of its extra field.
    EXPECT_EQ(names, (std::vector<std::string>{kUtf8, kCp1251}));
}

TEST(ZipNames, Cp1251OrCp866IsChosenByTheLettersTheBytesMake) {
    EXPECT_TRUE(LooksLikeCp1251(kCp1251));
    EXPECT_FALSE(LooksLikeCp1251(kCp866));
    EXPECT_FALSE(LooksLikeCp1251("\xF0"));  // Ё in CP866, р in CP1251: a tie
    EXPECT_TRUE(LooksLikeCp1251("\xFF"));   // я in CP1251, a blank in CP866
    // With a Unix origin the stored bytes come back as they are.
    EXPECT_EQ(NameOnDisk(kCp866, EntryOrigin::Unix), kCp866);
    EXPECT_EQ(NameOnDisk("a\\b", EntryOrigin::DosWindows), "a\\b");  // valid UTF-8: as stored
}

}  // namespace
}  // namespace vorn::platform::zip
