// Origins of ZIP entries and the names they are extracted under.
#include "platform/zip/EntryNames.h"

#include <algorithm>

#include "platform/Cp1251.h"
#include "platform/Cp866.h"
#include "platform/Utf8.h"

namespace vorn::platform::zip {

namespace {

constexpr std::size_t kFixedHeader = 30;

unsigned Le16(const std::uint8_t* p) {
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

// "Version made by" hosts of DOS and Windows file systems: FAT, NTFS, VFAT (two codes).
bool IsDosWindowsHost(unsigned host) {
    return host == 0 || host == 10 || host == 11 || host == 14;
}

bool IsRussianLetter1251(std::uint8_t b) {
    return b >= 0xC0 || b == 0xA8 || b == 0xB8;
}

bool IsRussianLetter866(std::uint8_t b) {
    return (b >= 0x80 && b <= 0xAF) || (b >= 0xE0 && b <= 0xF1);
}

}  // namespace

// A header shorter than its fixed part, or than its own name and extra lengths, counts as Unix so
// the name's bytes are kept. Otherwise the extra field is walked record by record, each a 2-byte
// id and a 2-byte length. A record whose length runs past the field ends the walk, keeping what
// was seen so far.
EntryOrigin OriginOfLocalHeader(const std::uint8_t* header, std::size_t size) {
    if (size < kFixedHeader) {
        return EntryOrigin::Unix;
    }
    const std::size_t nameSize = Le16(header + 26);
    const std::size_t extraSize = Le16(header + 28);
    if (size < kFixedHeader + nameSize + extraSize) {
        return EntryOrigin::Unix;
    }
    const std::uint8_t* p = header + kFixedHeader + nameSize;
    const std::uint8_t* end = p + extraSize;
    bool unixField = false;
    while (end - p >= 4) {
        const unsigned id = Le16(p);
        const std::size_t length = Le16(p + 2);
        p += 4;
        if (static_cast<std::size_t>(end - p) < length) {
            break;
        }
        switch (id) {
            case 0x7875:  // Info-ZIP "ux"
            case 0x5855:  // Info-ZIP "UX"
            case 0x7855:  // Info-ZIP "Ux"
            case 0x000D:  // PKWARE Unix
                unixField = true;
                break;
            // The bitmap's bytes go on while their high bit is set. `at` stops on the last bitmap
            // byte, so the two "version made by" bytes follow it and p[at + 2] is their high byte,
            // the host.
            case 0x6C78: {  // libarchive "xl": a bitmap, then "version made by" if bit 0
                std::size_t at = 0;
                while (at < length && (p[at] & 0x80) != 0) {
                    ++at;  // further bitmap bytes
                }
                if (at < length && (p[0] & 0x01) != 0 && at + 3 <= length) {
                    const unsigned host = p[at + 2];
                    // An "xl" field decides at once, even after a Unix field was seen earlier in
                    // the walk.
                    return IsDosWindowsHost(host) ? EntryOrigin::DosWindows : EntryOrigin::Unix;
                }
                break;
            }
            default:
                break;
        }
        p += length;
    }
    // With no Unix field and no "xl" host, the entry counts as packed on DOS/Windows.
    return unixField ? EntryOrigin::Unix : EntryOrigin::DosWindows;
}

bool LooksLikeCp1251(std::string_view bytes) {
    std::size_t in1251 = 0;
    std::size_t in866 = 0;
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        in1251 += IsRussianLetter1251(b) ? 1 : 0;
        in866 += IsRussianLetter866(b) ? 1 : 0;
    }
    // Strictly more is needed, so a tie decodes as CP866. For example, 0xC0 0xE0 counts two
    // letters in CP1251 (both are at least 0xC0) against one in CP866 (only 0xE0), giving CP1251.
    return in1251 > in866;
}

std::string NameOnDisk(std::string_view stored, EntryOrigin origin) {
    if (origin != EntryOrigin::DosWindows || IsValidUtf8(stored)) {
        return std::string(stored);
    }
    std::string name = LooksLikeCp1251(stored) ? DecodeCp1251(stored) : DecodeCp866(stored);
    // A name that already holds a '/' keeps each '\' as an ordinary character.
    if (name.find('/') == std::string::npos) {
        std::replace(name.begin(), name.end(), '\\', '/');
    }
    return name;
}

}  // namespace vorn::platform::zip
