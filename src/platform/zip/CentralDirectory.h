// What only a ZIP's central directory says: which entries are devices, fifos or sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn::platform::zip {

// The last bytes of a stream read block by block, kept without copying: once enough blocks
// are kept, the oldest one is handed out again to be filled. A block handed out stays valid
// until two more have been taken, as the archive reader needs.
class StreamTail {
  public:
    StreamTail(std::size_t blockSize, std::size_t keptBlocks);

    // A block of blockSize bytes to fill next.
    std::uint8_t* Take();
    // How many bytes of the block just taken were filled.
    void Filled(std::size_t size);

    std::uint64_t StreamSize() const { return streamSize_; }
    // The kept bytes in order and the stream position of the first of them.
    std::string Bytes() const;
    std::uint64_t BytesStart() const;
    // The byte at stream position `position`, or -1 when it is not kept.
    int ByteAt(std::uint64_t position) const;

  private:
    struct Block {
        std::vector<std::uint8_t> data;
        std::size_t size = 0;
        std::uint64_t start = 0;  // stream position of its first byte
    };
    std::size_t blockSize_;
    std::size_t keptBlocks_;
    std::deque<Block> blocks_;
    std::uint64_t streamSize_ = 0;
};

// Local header offsets of the entries that the central directory marks as a Unix fifo,
// character or block device or socket. Libarchive's one-pass reader reports such entries as
// empty regular files, because the type is recorded only here. `tail` holds the last bytes
// of the archive, starting at stream position `tailStart`; nullopt when it does not hold the
// whole central directory (or there is none to find).
std::optional<std::set<std::uint64_t>> SpecialEntryOffsets(const std::string& tail,
                                                           std::uint64_t tailStart);

}  // namespace vorn::platform::zip
