// The built-in helper operations: md5sum records, malloc_trim, and the start-up fill.
#include "service/HelperLibraries.h"

#include <malloc.h>

#include <cerrno>
#include <exception>
#include <fstream>
#include <string>
#include <system_error>

#include "crypto/encoding/Hex.h"
#include "crypto/hash/Md5.h"
#include "service/AtomicFile.h"

namespace vorn::service {

namespace fs = std::filesystem;

namespace {

// md5sum marks a line whose name needs escaping with a leading backslash.
std::string Md5sumLine(const std::string& hex, const std::string& name) {
    std::string escaped;
    bool needsEscape = false;
    for (char c : name) {
        if (c == '\\') {
            escaped += "\\\\";
            needsEscape = true;
        } else if (c == '\n') {
            escaped += "\\n";
            needsEscape = true;
        } else if (c == '\r') {
            escaped += "\\r";
            needsEscape = true;
        } else {
            escaped += c;
        }
    }
    // The leading backslash appears only when some character was escaped. For example, a name
    // "a\nb" gives a line starting "\", then the hex, two spaces and "a\nb" with the newline
    // written as backslash-n.
    return (needsEscape ? "\\" : "") + hex + "  " + escaped + "\n";
}

}  // namespace

// Appends to the whole name rather than replacing the extension, so "disk.img" gets
// "disk.img.md5".
fs::path Md5RecordPath(const fs::path& file) {
    fs::path record = file;
    record += ".md5";
    return record;
}

bool md5summ(const fs::path& file, std::string_view /*programVersion*/, std::string* why,
             ExistingTarget existing) {
    // Any std::exception, including a taken record name under ExistingTarget::Refuse, becomes a
    // false return, with its message in why when why is given.
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            throw fs::filesystem_error("cannot open", file,
                                       std::error_code(errno, std::generic_category()));
        crypto::Md5 md5;
        md5.Init();
        char chunk[65536];
        // A short last read sets failbit but leaves gcount above zero, so the tail is still
        // hashed. A 100000-byte file is hashed as 65536 then 34464 bytes, and the loop ends on a
        // zero-byte read.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            md5.Update(chunk, static_cast<std::uint32_t>(in.gcount()));
        // Tells a read error apart from simply reaching the end.
        if (in.bad())
            throw fs::filesystem_error("cannot read", file,
                                       std::make_error_code(std::errc::io_error));
        unsigned char digest[16];
        md5.Final(digest);
        const std::string hex = crypto::HexText(digest, sizeof digest, crypto::HexCase::Lower);
        // The record holds only the leaf name, so it is checked from the file's own folder.
        WriteFileAtomically(Md5RecordPath(file), Md5sumLine(hex, file.filename().string()), 0666,
                            existing);
        return true;
    } catch (const std::exception& e) {
        if (why != nullptr)
            *why = e.what();
        return false;
    }
}

// A pad of 0 asks malloc_trim to keep no spare memory at the heap's top.
void DefragMemory(int /*megabytes*/) {
    ::malloc_trim(0);
}

FillResult FillFreeSpaceAtStart(const fs::path& scratchFolder, int megabytes,
                                const Progress& progress) {
    return FillFreeSpace(scratchFolder, megabytes, progress);
}

}  // namespace vorn::service
