// Extraction of archives built to hurt: many entries of one name, over-long names, data beyond
// the declared size, and devices or fifos that only the central directory names.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <limits.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/zip/Zip.h"
#include "platform/zip/ZipFixtures.h"

namespace vorn::platform::zip {
namespace {

using namespace fixtures;

std::vector<std::string> Names(const std::vector<ZipReadEvent>& events) {
    std::vector<std::string> names;
    for (const ZipReadEvent& e : events) {
        names.push_back(e.name);
    }
    return names;
}

// Sets the Unix mode that the central directory records for `name`, the only place where
// most packers record a file's type.
void SetCentralMode(Bytes& zip, const std::string& name, std::uint32_t mode) {
    for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
        if (std::memcmp(&zip[at], "PK\x01\x02", 4) != 0) {
            continue;
        }
        const std::size_t nameSize = zip[at + 28] | (zip[at + 29] << 8);
        if (std::string(reinterpret_cast<const char*>(&zip[at + 46]), nameSize) != name) {
            continue;
        }
        ASSERT_EQ(zip[at + 5], 3) << "made on Unix";
        const std::uint32_t attributes = mode << 16;
        for (int i = 0; i < 4; ++i) {
            zip[at + 38 + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(attributes >> (8 * i));
        }
        return;
    }
    FAIL() << "no central entry " << name;
}

TEST(ZipHostileArchive, ThousandsOfEntriesOfOneNameAllArrive) {
    // Past the point where numbering once gave up and dropped the rest.
    constexpr int kCount = 10050;
    Bytes zip;
    {
        ZipWriteOptions options;
        options.level = 0;
        ZipWriter writer(
            [&](const std::uint8_t* d, std::size_t n) { zip.insert(zip.end(), d, d + n); },
            options);
        for (int i = 0; i < kCount; ++i) {
            const std::string text = std::to_string(i);
            writer.AddData("same.txt", text.data(), text.size());
        }
        writer.Finish();
    }
    TempDir tmp;
    const ZipExtractReport report = ExtractZip(FromBytes(zip), tmp.path() / "t");
    EXPECT_EQ(report.files, static_cast<std::uint64_t>(kCount));
    EXPECT_TRUE(report.refused.empty());
    EXPECT_EQ(report.renamed.size(), static_cast<std::size_t>(kCount - 1));
    EXPECT_EQ(ReadWholeFile(tmp.path() / "t/same.txt"), "0");
    EXPECT_EQ(ReadWholeFile(tmp.path() / "t/same (1).txt"), "1");
    EXPECT_EQ(ReadWholeFile(tmp.path() / "t/same (10049).txt"), "10049");
}

TEST(ZipHostileArchive, NamesTooLongForTheSystemAreRefusedAndTheRestGoesOn) {
    const std::string longPart(NAME_MAX + 1, 'n');
    std::string longPath;
    while (longPath.size() < PATH_MAX) {
        longPath += std::string(200, 'p') + "/";
    }
    longPath += "deep.txt";
    std::string farLink;
    while (farLink.size() < PATH_MAX) {
        farLink += "x/";
    }
    const std::string longest(NAME_MAX, 'm');
    const Bytes zip = Craft({
        {"before.txt", AE_IFREG, "b"},
        {longPart, AE_IFREG, "x"},
        {"dir/" + longPart + "/inside.txt", AE_IFREG, "x"},
        {longPath, AE_IFREG, "x"},
        {"far-link", AE_IFLNK, farLink},
        {longest, AE_IFREG, "first"},
        {longest, AE_IFREG, "second"},  // its numbered name must still fit
        {"after.txt", AE_IFREG, "a"},
    });
    TempDir tmp;
    const fs::path target = tmp.path() / "t";
    const ZipExtractReport report = ExtractZip(FromBytes(zip), target);
    EXPECT_EQ(Names(report.refused),
              (std::vector<std::string>{longPart, "dir/" + longPart + "/inside.txt", longPath,
                                        "far-link"}));
    for (const ZipReadEvent& e : report.refused) {
        EXPECT_NE(e.reason.find("long"), std::string::npos) << e.reason;
    }
    EXPECT_EQ(ReadWholeFile(target / "before.txt"), "b");
    EXPECT_EQ(ReadWholeFile(target / "after.txt"), "a");
    EXPECT_EQ(ReadWholeFile(target / longest), "first");
    ASSERT_EQ(report.renamed.size(), 1u);
    EXPECT_EQ(ReadWholeFile(report.renamed[0].writtenTo), "second");
    EXPECT_LE(report.renamed[0].writtenTo.filename().string().size(), std::size_t{NAME_MAX});
}

TEST(ZipHostileArchive, DataBeyondTheDeclaredSizeStopsAtThatSize) {
    // 8 MiB of zeros that the local header claims are 100 bytes: a small bomb.
    Bytes zip =
        Craft({{"bomb.bin", AE_IFREG, std::string(8u << 20, '\0')}, {"after.txt", AE_IFREG, "a"}});
    ASSERT_EQ(zip[22] | (zip[23] << 8) | (zip[24] << 16) | (zip[25] << 24), 8 << 20);
    zip[22] = 100;
    zip[23] = zip[24] = zip[25] = 0;
    TempDir tmp;
    try {
        ExtractZip(FromBytes(zip), tmp.path() / "t");
        ADD_FAILURE() << "the bomb was extracted";
    } catch (const ZipError& e) {
        // Stopped by the declared size as soon as it was passed, not by libarchive's size
        // comparison after the whole entry was inflated and written.
        EXPECT_NE(std::string(e.what()).find("100 bytes it declares"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(fs::is_empty(tmp.path() / "t"));
    EXPECT_THROW(TestZip(FromBytes(zip)), ZipError);
}

TEST(ZipHostileArchive, DevicesAndFifosNamedByTheCentralDirectoryAreRefused) {
    Bytes zip = Craft({
        {"a.txt", AE_IFREG, "a"},
        {"pipe", AE_IFREG, ""},
        {"disk", AE_IFREG, ""},
        {"sock", AE_IFREG, ""},
        {"really-empty.txt", AE_IFREG, ""},
        {"z.txt", AE_IFREG, "z"},
    });
    SetCentralMode(zip, "pipe", 0010644);
    SetCentralMode(zip, "disk", 0060600);
    SetCentralMode(zip, "sock", 0140755);
    TempDir tmp;
    const fs::path target = tmp.path() / "t";
    std::vector<std::string> events;
    ZipExtractOptions options;
    options.onEntry = [&](const ZipReadEvent& e) { events.push_back(e.name); };
    const ZipExtractReport report = ExtractZip(FromBytes(zip), target, options);
    EXPECT_EQ(Names(report.refused), (std::vector<std::string>{"pipe", "disk", "sock"}));
    for (const ZipReadEvent& e : report.refused) {
        EXPECT_NE(e.reason.find("fifos"), std::string::npos) << e.reason;
    }
    EXPECT_EQ(events.size(), 6u) << "every entry is reported once";
    EXPECT_EQ(report.files, 3u);
    EXPECT_EQ(Snapshot(target),
              (std::map<std::string, std::string>{
                  {"a.txt", "f:a"}, {"really-empty.txt", "f:"}, {"z.txt", "f:z"}}));
}

// The same in an archive whose end record sends the reader to the ZIP64 end record for the
// directory's place and size, read in one pass as every ZIP64 archive is.
TEST(ZipHostileArchive, AFifoNamedByAZip64DirectoryIsRefused) {
    Bytes zip =
        Craft({{"a.txt", AE_IFREG, "a"}, {"pipe", AE_IFREG, ""}, {"z.txt", AE_IFREG, "z"}}, true);
    SetCentralMode(zip, "pipe", 0010644);
    // The plain end record's directory offset says "see the ZIP64 record" (as past 4 GiB).
    ASSERT_GE(zip.size(), 22u + 20u + 56u);
    const std::size_t end = zip.size() - 22;
    ASSERT_EQ(std::memcmp(&zip[end], "PK\x05\x06", 4), 0);
    ASSERT_EQ(std::memcmp(&zip[end - 20], "PK\x06\x07", 4), 0) << "a ZIP64 locator";
    for (int i = 0; i < 4; ++i) {
        zip[end + 16 + static_cast<std::size_t>(i)] = 0xFF;
    }
    TempDir tmp;
    const ZipExtractReport report = ExtractZip(FromBytes(zip), tmp.path() / "t");
    EXPECT_EQ(Names(report.refused), std::vector<std::string>{"pipe"});
    EXPECT_EQ(Snapshot(tmp.path() / "t"),
              (std::map<std::string, std::string>{{"a.txt", "f:a"}, {"z.txt", "f:z"}}));
}

}  // namespace
}  // namespace vorn::platform::zip
