// Helpers of the ZIP tests: temporary folders, files, archives in memory and crafted ones.
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/zip/Zip.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::platform::zip::fixtures {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using testsupport::TempDir;

// A reference to the support function, so WriteFile takes exactly the arguments of
// testsupport::WriteWholeFile.
inline constexpr auto& WriteFile = testsupport::WriteWholeFile;
using testsupport::ReadWholeFile;

// Each char is the low byte of one mt19937 draw, so any byte, NUL included, may appear; the same
// seed and size always give the same text.
inline std::string RandomText(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(size, '\0');
    for (char& c : s) {
        c = static_cast<char>(gen());
    }
    return s;
}

using testsupport::Snapshot;

inline Bytes Pack(const fs::path& source, ZipWriteOptions options = {}) {
    Bytes out;
    ZipWriter writer([&](const std::uint8_t* d, std::size_t n) { out.insert(out.end(), d, d + n); },
                     std::move(options));
    writer.AddPath(source);
    writer.Finish();
    // The writer's own count must match the bytes it handed to the callback.
    EXPECT_EQ(writer.BytesWritten(), out.size());
    return out;
}

// Delivers `bytes` in small uneven pieces, like a decrypting pipe would.
inline ZipSource FromBytes(const Bytes& bytes, std::size_t limit = SIZE_MAX) {
    // The position lives in a shared_ptr so copies of the returned source share one cursor;
    // `bytes` is captured by reference and must outlive it.
    auto pos = std::make_shared<std::size_t>(0);
    // A limit below the size ends the stream early; from then on each call returns 0.
    const std::size_t end = std::min(limit, bytes.size());
    return [&bytes, pos, end](std::uint8_t* buf, std::size_t cap) {
        // At most 7777 bytes per call, however large `cap` is.
        const std::size_t n = std::min({cap, end - *pos, std::size_t{7777}});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(*pos), n, buf);
        *pos += n;
        return n;
    };
}

inline void SaveBytes(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

struct CraftedEntry {
    std::string name;
    unsigned type;     // AE_IFREG, AE_IFDIR, AE_IFLNK
    std::string data;  // file content or link target
};

// Archives no honest packer makes, written with libarchive directly; zip64 forces the ZIP64
// extensions.
inline Bytes Craft(const std::vector<CraftedEntry>& entries, bool zip64 = false) {
    Bytes out;
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_format_option(a, "zip", "experimental", "1");
    if (zip64) {
        archive_write_set_format_option(a, "zip", "zip64", "1");
    }
    // Zero bytes per block means no block padding, so `out` ends where the archive does.
    archive_write_set_bytes_per_block(a, 0);
    auto cb = [](archive*, void* self, const void* d, size_t n) -> la_ssize_t {
        auto* o = static_cast<Bytes*>(self);
        o->insert(o->end(), static_cast<const std::uint8_t*>(d),
                  static_cast<const std::uint8_t*>(d) + n);
        return static_cast<la_ssize_t>(n);
    };
    archive_write_open2(a, &out, nullptr, cb, nullptr, nullptr);
    for (const CraftedEntry& c : entries) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, c.name.c_str());
        archive_entry_set_filetype(e, c.type);
        archive_entry_set_perm(e, 0644);
        // Links carry their target instead of a size, and only regular files get data written; a
        // directory gets only a size taken from `data`.
        if (c.type == AE_IFLNK) {
            archive_entry_set_symlink(e, c.data.c_str());
        } else {
            archive_entry_set_size(e, static_cast<la_int64_t>(c.data.size()));
        }
        EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << c.name;
        if (c.type == AE_IFREG) {
            archive_write_data(a, c.data.data(), c.data.size());
        }
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

}  // namespace vorn::platform::zip::fixtures
