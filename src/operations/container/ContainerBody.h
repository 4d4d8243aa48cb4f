// A container's body read as plain ZIP bytes from any position.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "crypto/cipher/BlockCipher.h"
#include "operations/container/BytePipe.h"
#include "operations/container/Container.h"
#include "platform/HugePageAllocator.h"
#include "platform/zip/Zip.h"
#include "service/Progress.h"

namespace vorn::operations {

// CBC deciphers a block from that block and the one before it alone, so the body can be read
// from any position: the archive reader takes the central directory from the end first and
// then reads the entries in order. Reading on from a position runs on two other threads,
// each reading and deciphering every second piece of 2 MiB (one on `cipher`, one on a twin
// keyed alike, each from the ciphertext block before its piece) and handing them to the
// reader in turn; a Seek stops them and starts again at the new place.
// The bytes read are exactly those DecryptStreamTo on `cipher` gives at the same positions.
// `progress` sees the container bytes handed out so far; its "stop" throws
// OperationCancelled from Read. Errors of the reading threads are rethrown from Read.
class ContainerBody : public platform::zip::ZipRandomSource {
  public:
    // `cipher` has just decrypted the check block; it is used until this object goes.
    ContainerBody(ContainerFile& file, crypto::BlockCipher& cipher, const CipherTwin& twin,
                  service::Progress progress);
    ~ContainerBody() override;
    ContainerBody(const ContainerBody&) = delete;
    ContainerBody& operator=(const ContainerBody&) = delete;

    std::uint64_t Size() const override { return size_; }
    void Seek(std::uint64_t offset) override;
    std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override;

  private:
    static constexpr std::size_t kBlock = 16;
    // A multiple of the block size, and a huge page: the pieces are fresh memory at first.
    static constexpr std::size_t kPiece = platform::kHugePage;
    using Chain = std::array<std::uint8_t, kBlock>;

    // The pieces go to the pipe in order, whichever worker finishes first.
    struct Turns {
        std::mutex mutex;
        std::condition_variable changed;
        std::uint64_t next = 0;  // the piece the reader is to get next
        bool stopped = false;
    };

    // Reading threads from the block that holds position_ on.
    void Start();
    void Stop();
    // Deciphers every second piece from `from` (a block boundary) on, beginning with piece
    // `first`, on `cipher`, into the pipe in turn with the other worker.
    void Work(crypto::BlockCipher& cipher, std::uint64_t from, std::uint64_t first);

    ContainerFile& file_;
    crypto::BlockCipher& cipher_;
    std::unique_ptr<crypto::BlockCipher> twin_;
    service::Progress progress_;
    Chain origin_{};  // the chaining value the body starts from
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t handedOut_ = 0;
    std::unique_ptr<BytePipe> pipe_;
    Turns turns_;
    std::array<std::thread, 2> workers_;
};

}  // namespace vorn::operations
