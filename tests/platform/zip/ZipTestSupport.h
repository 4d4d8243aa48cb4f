// Scratch folders, file helpers and a pipe-like source shared by the ZIP layer's tests.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/zip/Zip.h"

namespace vorn::platform::zip::testing {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Creates a fresh, uniquely named folder under the system temporary directory and deletes it, with
// everything in it, when the object goes out of scope.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp replaces the trailing XXXXXX in place, so the template must sit in a writable
        // buffer.
        std::string tmpl = (fs::temp_directory_path() / "vorn-zip-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if the removal fails.
        fs::remove_all(path, ec);
    }
};

inline void WriteFile(const fs::path& p, const std::string& content) {
    // Missing parent folders are created first, so a test can write a nested path in one call.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Delivers `bytes` in small uneven pieces, like a decrypting pipe would.
inline ZipSource FromBytes(const Bytes& bytes, std::size_t limit = SIZE_MAX) {
    // The position is shared, so every copy of the returned source reads on from the same place.
    // The vector is captured by reference and must outlive the source.
    auto pos = std::make_shared<std::size_t>(0);
    const std::size_t end = std::min(limit, bytes.size());
    return [&bytes, pos, end](std::uint8_t* buf, std::size_t cap) {
        // Each call yields at most 7777 bytes. For example, with 20000 bytes and a 65536-byte
        // buffer the calls return 7777, 7777, 4446, then 0 at the end.
        const std::size_t n = std::min({cap, end - *pos, std::size_t{7777}});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(*pos), n, buf);
        *pos += n;
        return n;
    };
}

}  // namespace vorn::platform::zip::testing
