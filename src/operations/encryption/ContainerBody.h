// A container's body read as plain ZIP bytes from any position.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "crypto/BlockCipher.h"
#include "operations/encryption/BytePipe.h"
#include "operations/encryption/Container.h"
#include "platform/zip/Zip.h"
#include "service/Progress.h"

namespace vorn::operations {

// CBC deciphers a block from that block and the one before it alone, so the body can be read
// from any position: the archive reader takes the central directory from the end first and
// then reads the entries in order. Reading on from a position runs on other threads, two
// pieces at a time (the first on `cipher`, the second on a twin keyed alike, from the last
// ciphertext block of the first); a Seek stops them and starts again at the new place.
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
    using Chain = std::array<std::uint8_t, kBlock>;

    // Reading threads from the block that holds position_ on.
    void Start();
    void Stop();
    // Deciphers the body from `from` (a block boundary) to its end into the pipe.
    void Produce(std::uint64_t from, Chain chain);

    ContainerFile& file_;
    crypto::BlockCipher& cipher_;
    std::unique_ptr<crypto::BlockCipher> twin_;
    service::Progress progress_;
    Chain origin_{};  // the chaining value the body starts from
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t handedOut_ = 0;
    std::unique_ptr<BytePipe> pipe_;
    std::thread producer_;
};

}  // namespace vorn::operations
