// Random-access reading of a container's body on two cores.
#include "operations/container/ContainerBody.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "crypto/Wipe.h"

namespace vorn::operations {

ContainerBody::ContainerBody(ContainerFile& file, crypto::BlockCipher& cipher,
                             const CipherTwin& twin, service::Progress progress)
    : file_(file), cipher_(cipher), twin_(twin()), progress_(std::move(progress)) {
    cipher_.GetChainValue(origin_.data());
    const std::uint64_t inner = file_.InnerSize();
    size_ = inner > kInnerHeaderSize ? inner - kInnerHeaderSize : 0;
}

ContainerBody::~ContainerBody() {
    Stop();
    crypto::SecureZero(origin_.data(), origin_.size());
}

void ContainerBody::Seek(std::uint64_t offset) {
    offset = std::min(offset, size_);
    if (offset != position_) {
        Stop();
        position_ = offset;
    }
}

std::size_t ContainerBody::Read(std::uint8_t* buffer, std::size_t capacity) {
    if (position_ < size_ && !pipe_) {
        Start();
    }
    const std::size_t n = pipe_ ? pipe_->Read(buffer, capacity) : 0;
    position_ += n;
    handedOut_ += n;
    const std::uint64_t total = file_.InnerSize();
    const std::uint64_t done = n == 0 ? total : std::min(kInnerHeaderSize + handedOut_, total);
    if (!service::Report(progress_, done, total)) {
        throw OperationCancelled();
    }
    return n;
}

void ContainerBody::Start() {
    const std::uint64_t from = position_ - position_ % kBlock;
    // Two pieces are deciphered at a time; three waiting keep the reader busy meanwhile.
    pipe_ = std::make_unique<BytePipe>(kPiece, 3);
    turns_.next = 0;
    turns_.stopped = false;
    workers_[0] = std::thread([this, from] { Work(cipher_, from, 0); });
    workers_[1] = std::thread([this, from] { Work(*twin_, from, 1); });
    // The bytes of the first block before the position.
    std::uint8_t skipped[kBlock];
    const std::size_t skip = static_cast<std::size_t>(position_ - from);
    if (skip > 0 && pipe_->Read(skipped, skip) != skip) {
        throw std::runtime_error("the container ended while it was read");
    }
    crypto::SecureZero(skipped, sizeof skipped);
}

void ContainerBody::Stop() {
    if (!pipe_) {
        return;
    }
    pipe_->Abort();
    {
        std::lock_guard lock(turns_.mutex);
        turns_.stopped = true;
    }
    turns_.changed.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    pipe_.reset();
}

void ContainerBody::Work(crypto::BlockCipher& cipher, std::uint64_t from, std::uint64_t first) {
    BytePipe& pipe = *pipe_;
    BytePipe::Chunk piece;
    Chain chain{};
    struct Scrub {
        BytePipe::Chunk& piece;
        Chain& chain;
        ~Scrub() {
            crypto::SecureZero(piece.data(), piece.size());
            crypto::SecureZero(chain.data(), chain.size());
        }
    } scrub{piece, chain};
    // Waits until piece `k` is the next one the reader is to get; false when stopped.
    auto awaitTurn = [this](std::uint64_t k) {
        std::unique_lock lock(turns_.mutex);
        turns_.changed.wait(lock, [&] { return turns_.next == k || turns_.stopped; });
        return !turns_.stopped;
    };
    try {
        for (std::uint64_t k = first;; k += 2) {
            const std::uint64_t at = from + k * kPiece;
            if (at >= size_) {
                return;  // the other worker has the last piece
            }
            // Each piece is read, deciphered in place and handed to the pipe whole: no byte
            // is copied between the file and the reader. It chains from the ciphertext
            // block before it.
            piece = pipe.TakeEmpty();  // kPiece bytes
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size_ - at));
            piece.resize(
                file_.ReadAt(kInnerHeaderSize + at, reinterpret_cast<char*>(piece.data()), want));
            if (at == 0) {
                chain = origin_;
            } else if (file_.ReadAt(kInnerHeaderSize + at - kBlock,
                                    reinterpret_cast<char*>(chain.data()), kBlock) != kBlock) {
                piece.clear();  // the file was cut short meanwhile
            }
            cipher.SetIV(chain.data());
            cipher.Decrypt(piece.data(), piece.data(), piece.size());
            const bool last = at + piece.size() >= size_ || piece.size() < want;
            if (!awaitTurn(k)) {
                return;
            }
            pipe.Push(std::move(piece));
            piece = {};
            if (last) {
                pipe.Close();
            }
            {
                std::lock_guard lock(turns_.mutex);
                turns_.next = k + 1;
            }
            turns_.changed.notify_all();
            if (last) {
                return;
            }
        }
    } catch (const PipeAborted&) {
    } catch (...) {
        pipe.Fail(std::current_exception());
        std::lock_guard lock(turns_.mutex);
        turns_.stopped = true;
        turns_.changed.notify_all();
    }
}

}  // namespace vorn::operations
