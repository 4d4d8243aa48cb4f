// Reading the end of central directory record and the central file headers of a ZIP archive.
#include "platform/zip/CentralDirectory.h"

#include <algorithm>

#include "crypto/Wipe.h"
#include "platform/HugePageAllocator.h"
#include "platform/Utf8.h"

namespace vorn::platform::zip {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr unsigned kUnixSystem = 3;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

std::uint64_t Le(const std::string& s, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// Where the end record lies in `tail`, the last bytes of an archive: the one nearest the end
// whose comment reaches exactly to the end; nullopt when there is none.
std::optional<std::size_t> FindEndRecord(const std::string& tail) {
    if (tail.size() < kEndSize)
        return std::nullopt;
    const std::size_t lowest =
        tail.size() > kEndSize + kMaxCommentSize ? tail.size() - kEndSize - kMaxCommentSize : 0;
    for (std::size_t at = tail.size() - kEndSize + 1; at-- > lowest;) {
        if (Le(tail, at, 4) == kEndSignature && at + kEndSize + Le(tail, at + 20, 2) == tail.size())
            return at;
    }
    return std::nullopt;
}

// The size of the central entry at `at` of `cd` (fixed part, name, extra field, comment);
// 0 when there is no whole entry there.
std::size_t CentralEntrySize(const std::string& cd, std::size_t at) {
    if (at + kCentralSize > cd.size() || Le(cd, at, 4) != kCentralSignature)
        return 0;
    const std::size_t size =
        kCentralSize + Le(cd, at + 28, 2) + Le(cd, at + 30, 2) + Le(cd, at + 32, 2);
    return at + size <= cd.size() ? size : 0;
}

bool IsSpecial(std::uint32_t externalAttributes) {
    switch ((externalAttributes >> 16) & 0170000) {
        case 0010000:  // fifo
        case 0020000:  // character device
        case 0060000:  // block device
        case 0140000:  // socket
            return true;
        default:
            return false;
    }
}

// True when the central entry at `at` of `cd` is a Unix fifo, device or socket.
bool IsSpecialEntry(const std::string& cd, std::size_t at) {
    const unsigned system = static_cast<unsigned>(Le(cd, at + 4, 2) >> 8);
    return system == kUnixSystem && IsSpecial(static_cast<std::uint32_t>(Le(cd, at + 38, 4)));
}

struct Directory {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The central directory's place from the end records; nullopt when there are none.
std::optional<Directory> FindDirectory(const std::string& tail) {
    const std::optional<std::size_t> end = FindEndRecord(tail);
    if (!end)
        return std::nullopt;
    const std::size_t at = *end;
    Directory d{Le(tail, at + 16, 4), Le(tail, at + 12, 4)};
    if ((d.offset == 0xFFFFFFFF || d.size == 0xFFFFFFFF) && at >= kZip64LocatorSize &&
        Le(tail, at - kZip64LocatorSize, 4) == kZip64LocatorSignature) {
        // The ZIP64 record's position is a stream position; it must lie in the tail too.
        return Directory{Le(tail, at - kZip64LocatorSize + 8, 8), 0xFFFFFFFFFFFFFFFF};
    }
    return d;
}

// The local header offset of a central entry, from its ZIP64 extra field when the 32-bit
// field is full.
std::uint64_t LocalOffset(const std::string& cd, std::size_t at) {
    std::uint64_t offset = Le(cd, at + 42, 4);
    if (offset != 0xFFFFFFFF)
        return offset;
    const std::size_t nameSize = Le(cd, at + 28, 2);
    const std::size_t extraSize = Le(cd, at + 30, 2);
    std::size_t p = at + kCentralSize + nameSize;
    const std::size_t end = p + extraSize;
    while (p + 4 <= end) {
        const auto id = static_cast<std::uint16_t>(Le(cd, p, 2));
        const std::size_t size = Le(cd, p + 2, 2);
        if (p + 4 + size > end)
            break;
        if (id == kZip64ExtraId) {
            // Present in this order, each only when its 32-bit field is full.
            std::size_t q = p + 4;
            if (Le(cd, at + 24, 4) == 0xFFFFFFFF)
                q += 8;
            if (Le(cd, at + 20, 4) == 0xFFFFFFFF)
                q += 8;
            if (q + 8 <= p + 4 + size)
                return Le(cd, q, 8);
        }
        p += 4 + size;
    }
    return offset;
}

}  // namespace

StreamTail::StreamTail(std::size_t blockSize, std::size_t keptBlocks)
    : blockSize_(blockSize),
      keptBlocks_(std::max<std::size_t>(keptBlocks, 3)),
      memory_(HugePageAllocator<std::uint8_t>().allocate(blockSize_ * keptBlocks_)) {}

StreamTail::~StreamTail() {
    // Only the blocks ever handed out were written.
    crypto::SecureZero(memory_, blockSize_ * blocks_.size());
    HugePageAllocator<std::uint8_t>().deallocate(memory_, blockSize_ * keptBlocks_);
}

std::uint8_t* StreamTail::Take() {
    Block block;
    if (blocks_.size() >= keptBlocks_) {
        block = blocks_.front();
        blocks_.pop_front();
    } else {
        block.data = memory_ + blockSize_ * blocks_.size();
    }
    block.size = 0;
    block.start = streamSize_;
    blocks_.push_back(std::move(block));
    return blocks_.back().data;
}

void StreamTail::Filled(std::size_t size) {
    blocks_.back().size = size;
    streamSize_ += size;
}

std::string StreamTail::Bytes(std::uint64_t from) const {
    std::size_t size = 0;
    for (const Block& b : blocks_)
        if (b.start + b.size > from)
            size += b.size - static_cast<std::size_t>(from > b.start ? from - b.start : 0);
    std::string bytes;
    bytes.reserve(size);
    for (const Block& b : blocks_) {
        if (b.start + b.size <= from)
            continue;
        const std::size_t skip = static_cast<std::size_t>(from > b.start ? from - b.start : 0);
        bytes.append(reinterpret_cast<const char*>(b.data) + skip, b.size - skip);
    }
    return bytes;
}

std::uint64_t StreamTail::BytesStart() const {
    std::uint64_t kept = 0;
    for (const Block& b : blocks_)
        kept += b.size;
    return streamSize_ - kept;
}

int StreamTail::ByteAt(std::uint64_t position) const {
    // Newest first: callers look just behind what was read last.
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
        if (position >= it->start && position - it->start < it->size) {
            return it->data[static_cast<std::size_t>(position - it->start)];
        }
        if (position >= it->start) {
            return -1;
        }
    }
    return -1;
}

std::optional<std::uint64_t> CentralDirectoryStart(const std::string& tail) {
    const std::optional<Directory> directory = FindDirectory(tail);
    if (!directory || directory->size == 0xFFFFFFFFFFFFFFFF)
        return std::nullopt;
    return directory->offset;
}

std::optional<std::set<std::uint64_t>> SpecialEntryOffsets(const std::string& tail,
                                                           std::uint64_t tailStart) {
    std::optional<Directory> directory = FindDirectory(tail);
    if (!directory)
        return std::nullopt;
    if (directory->size == 0xFFFFFFFFFFFFFFFF) {
        // ZIP64: the locator gave the position of the ZIP64 end record.
        if (directory->offset < tailStart || directory->offset - tailStart + 56 > tail.size())
            return std::nullopt;
        const std::size_t at = directory->offset - tailStart;
        if (Le(tail, at, 4) != kZip64EndSignature)
            return std::nullopt;
        directory = Directory{Le(tail, at + 48, 8), Le(tail, at + 40, 8)};
    }
    if (directory->offset < tailStart || directory->offset - tailStart > tail.size() ||
        directory->size > tail.size() - (directory->offset - tailStart))
        return std::nullopt;
    const std::string cd = tail.substr(directory->offset - tailStart, directory->size);
    std::set<std::uint64_t> special;
    for (std::size_t at = 0, entry; (entry = CentralEntrySize(cd, at)) != 0; at += entry) {
        if (IsSpecialEntry(cd, at))
            special.insert(LocalOffset(cd, at));
    }
    return special;
}

std::optional<std::vector<DirectoryEntry>> PlainDirectory(std::uint64_t size,
                                                          const ArchiveBytesAt& bytesAt) {
    // A directory beyond this is read in one pass: it would cost more memory than it saves.
    constexpr std::uint64_t kMaxDirectory = std::uint64_t{64} << 20;
    constexpr std::uint16_t kEncrypted = 0x0001 | 0x0040;
    constexpr unsigned kStored = 0;
    constexpr unsigned kDeflated = 8;
    constexpr std::size_t kLocalSize = 30;
    const std::uint64_t tailStart =
        size > kEndSize + kMaxCommentSize ? size - kEndSize - kMaxCommentSize : 0;
    const std::string tail = bytesAt(tailStart, static_cast<std::size_t>(size - tailStart));
    if (tail.size() != size - tailStart)
        return std::nullopt;
    const std::optional<std::size_t> end = FindEndRecord(tail);
    if (!end)
        return std::nullopt;
    const std::size_t e = *end;
    const std::uint64_t entries = Le(tail, e + 10, 2);
    const std::uint64_t directorySize = Le(tail, e + 12, 4);
    const std::uint64_t directoryOffset = Le(tail, e + 16, 4);
    if (Le(tail, e + 4, 2) != 0 || Le(tail, e + 6, 2) != 0 || Le(tail, e + 8, 2) != entries ||
        entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF ||
        directorySize > kMaxDirectory || directoryOffset + directorySize != tailStart + e)
        return std::nullopt;
    const std::string cd = bytesAt(directoryOffset, static_cast<std::size_t>(directorySize));
    if (cd.size() != directorySize)
        return std::nullopt;
    std::uint64_t dataEnd = 0;  // where the previous entry's data ends at the least
    std::vector<DirectoryEntry> found;
    std::size_t at = 0;
    for (std::size_t entry; (entry = CentralEntrySize(cd, at)) != 0; at += entry) {
        const std::size_t nameSize = Le(cd, at + 28, 2);
        const std::uint64_t packed = Le(cd, at + 20, 4);
        const std::uint64_t offset = Le(cd, at + 42, 4);
        const unsigned method = static_cast<unsigned>(Le(cd, at + 10, 2));
        if ((Le(cd, at + 8, 2) & kEncrypted) != 0 || (method != kStored && method != kDeflated) ||
            packed == 0xFFFFFFFF || Le(cd, at + 24, 4) == 0xFFFFFFFF || offset == 0xFFFFFFFF ||
            Le(cd, at + 34, 2) != 0 || offset < dataEnd || IsSpecialEntry(cd, at) ||
            !IsValidUtf8(std::string_view(cd).substr(at + kCentralSize, nameSize)))
            return std::nullopt;
        dataEnd = offset + kLocalSize + nameSize + packed;
        found.push_back({cd.substr(at + kCentralSize, nameSize),
                         static_cast<std::uint32_t>(Le(cd, at + 16, 4)), method, packed,
                         Le(cd, at + 24, 4), offset});
    }
    if (at != cd.size() || found.size() != entries || dataEnd > directoryOffset)
        return std::nullopt;
    // An archive without entries is its end record alone (an empty folder packed).
    if (found.empty() && directoryOffset != 0)
        return std::nullopt;
    return found;
}

}  // namespace vorn::platform::zip
