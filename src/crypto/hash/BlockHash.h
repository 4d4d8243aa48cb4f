// The Merkle-Damgard plumbing every hash kind shares: buffer, length count, padding, output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "crypto/Wipe.h"
#include "crypto/hash/Hash.h"

namespace vorn::crypto {

// The byte order of a kind's message words, length field and digest words alike.
enum class ByteOrder { Little, Big };

// A kind derives from BlockHash<Itself, ...> and supplies only what makes it itself:
//   kId, kAlgorithm, kHashSize (bits; the digest is the first kHashSize/8 bytes of the state)
//   static const Word kInitialState[StateWords]
//   static void Compress(Word* state, const std::uint8_t* blocks, std::size_t count)
//   static bool SelfTest()
// and, where the trailer carries more than the length (HAVAL), kTrailerPrefix: the bytes
// that go in front of the length at the end of the last block.
template <class Derived, class Word, std::size_t StateWords, std::size_t BlockSize,
          std::size_t LengthBytes, ByteOrder Order, std::uint8_t PadByte>
class BlockHash : public Hash {
    static_assert(sizeof(Word) == 4 || sizeof(Word) == 8);
    static_assert(LengthBytes == 8 || LengthBytes == 16);

  public:
    static constexpr std::size_t kBlockSize = BlockSize;

    ~BlockHash() override { BlockHash::Wipe(); }

    int Id() const override { return Derived::kId; }
    std::string Algorithm() const override { return std::string(Derived::kAlgorithm); }
    int HashSize() const override { return Derived::kHashSize; }

    void Init() override {
        Wipe();
        std::memcpy(state_, Derived::kInitialState, sizeof state_);
        SetInitialized(true);
    }

    void Update(const void* buffer, std::uint32_t size) override {
        RequireInitialized();
        if (size == 0)
            return;
        const std::uint64_t add = static_cast<std::uint64_t>(size) * 8;
        bitsLow_ += add;
        if constexpr (LengthBytes == 16) {
            if (bitsLow_ < add)
                ++bitsHigh_;
        }
        hash_detail::FeedBlocks<BlockSize>(
            buffer_, fill_, static_cast<const std::uint8_t*>(buffer), size,
            [this](const std::uint8_t* b, std::size_t n) { Derived::Compress(state_, b, n); });
    }

    void Final(void* digest) override {
        RequireInitialized();
        constexpr std::size_t kPrefixBytes = PrefixBytes();
        constexpr std::size_t kOutputWords = Derived::kHashSize / 8 / sizeof(Word);
        static_assert(kOutputWords * sizeof(Word) * 8 == Derived::kHashSize &&
                      kOutputWords <= StateWords);
        std::uint8_t tail[kPrefixBytes + LengthBytes];
        if constexpr (kPrefixBytes != 0)
            std::memcpy(tail, Derived::kTrailerPrefix, kPrefixBytes);
        std::uint8_t* length = tail + kPrefixBytes;
        if constexpr (LengthBytes == 16) {
            StoreWord64(length, Order == ByteOrder::Big ? bitsHigh_ : bitsLow_);
            StoreWord64(length + 8, Order == ByteOrder::Big ? bitsLow_ : bitsHigh_);
        } else {
            StoreWord64(length, bitsLow_);
        }
        hash_detail::FinishBlocks<BlockSize>(
            buffer_, fill_, PadByte, tail, sizeof tail,
            [this](const std::uint8_t* b, std::size_t n) { Derived::Compress(state_, b, n); });
        auto* out = static_cast<std::uint8_t*>(digest);
        for (std::size_t i = 0; i < kOutputWords; ++i)
            StoreWord(out + sizeof(Word) * i, state_[i]);
        Wipe();
    }

    void Wipe() override {
        SecureZero(state_, sizeof state_);
        SecureZero(buffer_, sizeof buffer_);
        bitsLow_ = 0;
        bitsHigh_ = 0;
        fill_ = 0;
        SetInitialized(false);
    }

  private:
    static constexpr std::size_t PrefixBytes() {
        if constexpr (requires { sizeof Derived::kTrailerPrefix; })
            return sizeof Derived::kTrailerPrefix;
        else
            return 0;
    }

    static void StoreWord64(std::uint8_t* p, std::uint64_t v) {
        if constexpr (Order == ByteOrder::Big)
            hash_detail::StoreBe64(p, v);
        else
            hash_detail::StoreLe64(p, v);
    }
    static void StoreWord(std::uint8_t* p, Word v) {
        if constexpr (sizeof(Word) == 8)
            StoreWord64(p, v);
        else if constexpr (Order == ByteOrder::Big)
            hash_detail::StoreBe32(p, v);
        else
            hash_detail::StoreLe32(p, v);
    }

    Word state_[StateWords] = {};
    std::uint64_t bitsLow_ = 0;
    std::uint64_t bitsHigh_ = 0;  // only for the 128-bit lengths of the 64-bit SHA-2 kinds
    std::uint8_t buffer_[BlockSize] = {};
    std::uint32_t fill_ = 0;
};

}  // namespace vorn::crypto
