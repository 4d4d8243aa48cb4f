// Checksum lists as sha256sum, md5sum and `--tag` write them: parsing their lines and checking
// the files they name, each file read once for every kind the list asks of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/hash/Hash.h"

namespace vorn::operations {

// One properly formatted line: the kind, the expected digest (lower-case hex) and the file
// name as the list gives it, unescaped.
struct ChecksumEntry {
    const crypto::HashKind* kind = nullptr;
    std::string hex;
    std::string name;
};

// What a list has said so far that changes how later lines read: whether its GNU lines have
// the type mark (`HEX  NAME`, `HEX *NAME`) or are the one-space form `HEX NAME` that
// `md5 -r` writes. The first GNU line decides, as in coreutils.
struct ChecksumListState {
    enum class GnuForm { kUndecided, kMarked, kOneSpace };
    GnuForm gnuForm = GnuForm::kUndecided;
};

// The kind a GNU line's digest of this many hex digits stands for: 32 MD5, 40 SHA-1,
// 64 SHA-256, 96 SHA-384, 128 SHA-512; nullptr for other lengths.
const crypto::HashKind* KindOfHexLength(std::size_t digits);
// The kind a BSD tag names ("MD4", "MD5", "SHA1", "SHA256", "SHA384", "SHA512", "RIPEMD160"
// or "RMD160", "RIPEMD128" or "RMD128"), or nullptr.
const crypto::HashKind* KindOfTag(std::string_view tag);

enum class ChecksumLineKind {
    kEntry,      // a file to check
    kSkipped,    // empty line or comment
    kMalformed,  // neither format
};

struct ParsedChecksumLine {
    ChecksumLineKind kind = ChecksumLineKind::kMalformed;
    ChecksumEntry entry;
};

// Whether a file's name says it is a checksum list, so that dropping or opening it means
// "check by it" rather than "hash it": a name ending in "SUMS" or "sums" (SHA256SUMS,
// MD5SUMS, sha256sums), also with ".txt" after it, or the extension (any case) of a kind the
// lists use: .md5, .sha1, .sha256, .sha384, .sha512.
bool IsChecksumListName(std::string_view fileName);

// One line without its '\n' (a trailing '\r' is dropped).
ParsedChecksumLine ParseChecksumLine(std::string_view line, ChecksumListState& state);

// A name as `sha256sum -c` prints it: a name holding a newline gets a leading '\' and its
// '\', newline and carriage return written as "\\", "\n" and "\r"; other names stand as they are.
std::string EscapedChecksumName(std::string_view name);

enum class ChecksumVerdict {
    kOk,
    kFailed,      // read whole, digest differs
    kUnreadable,  // could not be opened or read (reason in the detail)
    kMissing,     // nothing at the path; counted as unreadable unless missing files are ignored
};

struct ChecksumTotals {
    std::size_t entries = 0;     // properly formatted lines
    std::size_t malformed = 0;   // improperly formatted lines
    std::size_t ok = 0;          // files that matched
    std::size_t mismatched = 0;  // files read whose digest differs
    std::size_t unreadable = 0;  // files that could not be opened or read, missing ones too
    std::size_t missing = 0;     // of those, files that do not exist
    bool stopped = false;        // the check was stopped before the last entry
};

// What a window follows while a list is checked; every member may be left empty.
struct ChecksumProgress {
    // Once the list is read: the entries to check, and the bytes of the distinct files
    // among them that exist (what will be read).
    std::function<void(std::size_t entries, std::uint64_t bytes)> planned;
    // Before a file is read (once per file, however many lines name it).
    std::function<void(const ChecksumEntry&, const std::filesystem::path&)> fileStarted;
    // After each piece read, with its size; false stops the check there: that file and the
    // entries after it get no verdict.
    std::function<bool(std::uint64_t bytes)> bytesRead;
};

// Reads a whole list, then checks its entries in list order, calling report after each.
// Relative names are taken against folder. A file named on several lines, under one or
// more kinds, is read once: the first time it is reached, for every kind the list asks of it.
ChecksumTotals CheckChecksumList(std::istream& list, const std::filesystem::path& folder,
                                 const std::function<void(const ChecksumEntry&, ChecksumVerdict,
                                                          const std::string& detail)>& report,
                                 const ChecksumProgress& progress = {});

}  // namespace vorn::operations
