// What only a ZIP's central directory says: which entries are devices, fifos or sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn::platform::zip {

// The last bytes of a stream read block by block, kept without copying: once enough blocks
// are kept, the oldest one is handed out again to be filled. A block handed out stays valid
// until two more have been taken, as the archive reader needs. The blocks lie in one run of
// memory on huge pages (first use is cheap), wiped when the tail goes: the stream may be
// plain data.
class StreamTail {
  public:
    StreamTail(std::size_t blockSize, std::size_t keptBlocks);
    ~StreamTail();
    StreamTail(const StreamTail&) = delete;
    StreamTail& operator=(const StreamTail&) = delete;

    // A block of blockSize bytes to fill next.
    std::uint8_t* Take();
    // How many bytes of the block just taken were filled.
    void Filled(std::size_t size);

    std::uint64_t StreamSize() const { return streamSize_; }
    // The kept bytes from stream position `from` on (all when it lies before them), in
    // order, and the stream position of the first kept byte.
    std::string Bytes(std::uint64_t from = 0) const;
    std::uint64_t BytesStart() const;
    // The byte at stream position `position`, or -1 when it is not kept.
    int ByteAt(std::uint64_t position) const;

  private:
    struct Block {
        std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::uint64_t start = 0;  // stream position of its first byte
    };
    std::size_t blockSize_;
    std::size_t keptBlocks_;
    std::uint8_t* memory_;  // keptBlocks_ blocks, used in turn
    std::deque<Block> blocks_;
    std::uint64_t streamSize_ = 0;
};

// Local header offsets of the entries that the central directory marks as a Unix fifo,
// character or block device or socket. Libarchive's one-pass reader reports such entries as
// empty regular files, because the type is recorded only here. `tail` holds the last bytes
// of the archive, starting at stream position `tailStart`; nullopt when it does not hold the
// whole central directory (or there is none to find).
// Where the central directory starts (a stream position) by the end record found in `tail`,
// the last bytes of the stream; nullopt when there is none, or for ZIP64, whose directory is
// found only through a record further back.
std::optional<std::uint64_t> CentralDirectoryStart(const std::string& tail);

std::optional<std::set<std::uint64_t>> SpecialEntryOffsets(const std::string& tail,
                                                           std::uint64_t tailStart);

// Bytes of an archive from `offset` on, `size` of them unless the archive ends first.
using ArchiveBytesAt = std::function<std::string(std::uint64_t offset, std::size_t size)>;

struct DirectoryEntry {
    std::string name;  // as stored
    std::uint32_t crc = 0;
    unsigned method = 0;            // 0 stored, 8 deflated
    std::uint64_t packed = 0;       // bytes of data as stored
    std::uint64_t size = 0;         // bytes of data once inflated
    std::uint64_t localHeader = 0;  // where its local header starts
};

// The central directory's entries, in order, when an archive of `size` bytes can be read by
// it alone, as libarchive's seeking reader does: one end record (not ZIP64, one disk) right
// after the directory; every entry stored or deflated, not encrypted, not a device, fifo or
// socket, with a UTF-8 name; and the entries in the order of their data, each one's local
// header, name and data ending before the next one starts. Only then can no entry be hidden
// from the directory's reader by overlapping another, and no name be read differently from
// the one-pass reader. nullopt for anything else, which is read in one pass as before.
std::optional<std::vector<DirectoryEntry>> PlainDirectory(std::uint64_t size,
                                                          const ArchiveBytesAt& bytesAt);

}  // namespace vorn::platform::zip
