// Random-access reading of a container's body on two cores.
#include "operations/encryption/ContainerBody.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "crypto/Wipe.h"
#include "platform/HugePageAllocator.h"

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
    Chain chain = origin_;
    if (from > 0) {
        // The ciphertext block before the first one to decipher.
        const std::size_t got = file_.ReadAt(kInnerHeaderSize + from - kBlock,
                                             reinterpret_cast<char*>(chain.data()), kBlock);
        if (got != kBlock) {
            throw std::runtime_error("the container ended while it was read");
        }
    }
    // Two pieces are deciphered at a time; three waiting keep the reader busy meanwhile.
    pipe_ = std::make_unique<BytePipe>(platform::kHugePage, 3);
    producer_ = std::thread([this, from, chain] { Produce(from, chain); });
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
    producer_.join();
    pipe_.reset();
}

void ContainerBody::Produce(std::uint64_t from, Chain chain) {
    // A multiple of the block size, and a huge page: the pieces are fresh memory at first.
    constexpr std::size_t kPiece = platform::kHugePage;
    BytePipe& pipe = *pipe_;
    std::uint64_t at = from;
    // The pieces are read, deciphered in place and handed to the pipe whole: no byte is
    // copied between the file and the reader.
    auto fill = [&](BytePipe::Chunk& piece) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size_ - at));
        piece.resize(kPiece);
        piece.resize(
            file_.ReadAt(kInnerHeaderSize + at, reinterpret_cast<char*>(piece.data()), want));
        at += piece.size();
        return piece.size();
    };
    BytePipe::Chunk first;
    BytePipe::Chunk second;
    struct Scrub {
        BytePipe::Chunk& a;
        BytePipe::Chunk& b;
        Chain& chain;
        ~Scrub() {
            crypto::SecureZero(a.data(), a.size());
            crypto::SecureZero(b.data(), b.size());
            crypto::SecureZero(chain.data(), chain.size());
        }
    } scrub{first, second, chain};
    try {
        cipher_.SetIV(chain.data());
        for (;;) {
            first = pipe.TakeEmpty();
            const std::size_t n1 = fill(first);
            second = pipe.TakeEmpty();
            const std::size_t n2 = n1 == kPiece ? fill(second) : 0;
            if (n2 == 0) {
                cipher_.Decrypt(first.data(), first.data(), n1);
                pipe.Push(std::move(first));
                break;
            }
            // The second piece chains from the last ciphertext block of the first; after
            // it, the chain goes on from its own last whole block.
            std::memcpy(chain.data(), first.data() + n1 - kBlock, kBlock);
            Chain next{};
            if (n2 == kPiece) {
                std::memcpy(next.data(), second.data() + n2 - kBlock, kBlock);
            }
            std::exception_ptr twinError;
            std::thread helper([&] {
                try {
                    twin_->SetIV(chain.data());
                    twin_->Decrypt(second.data(), second.data(), n2);
                } catch (...) {
                    twinError = std::current_exception();
                }
            });
            try {
                cipher_.Decrypt(first.data(), first.data(), n1);
            } catch (...) {
                helper.join();
                throw;
            }
            helper.join();
            if (twinError) {
                std::rethrow_exception(twinError);
            }
            pipe.Push(std::move(first));
            pipe.Push(std::move(second));
            if (n2 < kPiece) {
                break;
            }
            cipher_.SetIV(next.data());
            crypto::SecureZero(next.data(), next.size());
        }
        pipe.Close();
    } catch (const PipeAborted&) {
        pipe.Close();
    } catch (...) {
        pipe.Fail(std::current_exception());
    }
}

}  // namespace vorn::operations
