// The base of every hash kind: calling protocol, errors, stream and text feeding.
#pragma once

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "crypto/ByteOrder.h"

namespace vorn::crypto {

class HashError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A hash object: Init, then any number of Update calls, then Final (which wipes).
// Update and Final outside Init..Final throw HashError("Hash not initialized").
class Hash {
  public:
    Hash() = default;
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    virtual ~Hash() = default;

    // Identity of the object's kind; the base answers -1 / "" / -1.
    virtual int Id() const { return -1; }
    virtual std::string Algorithm() const { return {}; }
    virtual int HashSize() const { return -1; }

    virtual void Init() = 0;
    // Writes HashSize()/8 bytes to digest, then wipes the object.
    virtual void Final(void* digest) = 0;
    virtual void Wipe() = 0;
    virtual void Update(const void* buffer, std::uint32_t size) = 0;

    // Feeds up to size bytes from the stream's position in 8192-byte pieces; a short
    // read is not an error, the bytes that did not arrive are simply not hashed.
    void UpdateFromStream(std::istream& stream, std::uint64_t size);
    // Feeds the bytes of an 8-bit text exactly as stored, no terminator.
    void UpdateFromText(std::string_view text);

    bool Initialized() const { return initialized_; }

  protected:
    void SetInitialized(bool on) { initialized_ = on; }
    // Throws HashError unless Init has run since the last Final/Wipe.
    void RequireInitialized() const;

  private:
    bool initialized_ = false;
};

// A hash kind: what can be asked of a hash class without making an object of it.
struct HashKind {
    int id;
    std::string_view algorithm;
    int hashSize;  // bits
    std::unique_ptr<Hash> (*create)();
    bool (*selfTest)();

    std::unique_ptr<Hash> Create() const { return create(); }
};

// Every hash class H declares `static constexpr int kId`, `kHashSize`,
// `static constexpr std::string_view kAlgorithm` and `static bool SelfTest()`.
template <class H>
const HashKind& HashKindOf() {
    static const HashKind kind{H::kId, H::kAlgorithm, H::kHashSize,
                               []() -> std::unique_ptr<Hash> { return std::make_unique<H>(); },
                               &H::SelfTest};
    return kind;
}

// A digest as shown to the user: two upper-case hexadecimal digits per byte, no separators.
std::string HexDigest(const void* digest, std::size_t size);

// Pieces the hash kinds share; not for use outside the engine's hash classes.
namespace hash_detail {

// Makes a value opaque to the optimiser so that a sum is added up in the order written.
// The round functions use it to keep their dependency chains short: left to itself the
// compiler may add the latest-ready term first and lengthen a chain by a cycle or two.
template <class T>
[[gnu::always_inline]] inline T Pin(T x) {
    asm("" : "+r"(x));
    return x;
}

inline std::uint32_t Rotl32(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}
inline std::uint32_t Rotr32(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}
inline std::uint64_t Rotr64(std::uint64_t x, int n) {
    return (x >> n) | (x << (64 - n));
}

// The byte-order helpers, under the names the hash kinds have always used.
using crypto::LoadBe32;
using crypto::LoadBe64;
using crypto::LoadLe32;
using crypto::LoadLe64;
using crypto::StoreBe32;
using crypto::StoreBe64;
using crypto::StoreLe32;
using crypto::StoreLe64;

// Overwrites a buffer that held message bytes; out of line so the store is never dropped.
void WipeBytes(void* p, std::size_t size);

// Appends message bytes to a kind's block buffer. Whole blocks are compressed straight from
// the caller's memory (compress(blocks, count)); the buffer only holds a partial block, and
// is wiped each time it has been compressed.
template <std::size_t kBlock, class Compress>
void FeedBlocks(std::uint8_t* buffer, std::uint32_t& fill, const std::uint8_t* in, std::size_t size,
                Compress&& compress) {
    if (fill != 0) {
        const std::size_t take = std::min<std::size_t>(kBlock - fill, size);
        std::memcpy(buffer + fill, in, take);
        fill += static_cast<std::uint32_t>(take);
        in += take;
        size -= take;
        if (fill < kBlock)
            return;
        compress(buffer, std::size_t{1});
        WipeBytes(buffer, kBlock);
        fill = 0;
    }
    if (size >= kBlock) {
        const std::size_t blocks = size / kBlock;
        compress(in, blocks);
        in += blocks * kBlock;
        size -= blocks * kBlock;
    }
    if (size != 0) {
        std::memcpy(buffer, in, size);
        fill = static_cast<std::uint32_t>(size);
    }
}

// Closes a digest: the padding byte right after the message, zeros, and the kind's
// trailer (length and, for HAVAL, its parameters) in the last tail.size() bytes of a
// block; an extra block when the trailer no longer fits after the padding byte.
template <std::size_t kBlock, class Compress>
void FinishBlocks(std::uint8_t* buffer, std::uint32_t& fill, std::uint8_t padByte,
                  const std::uint8_t* tail, std::size_t tailSize, Compress&& compress) {
    buffer[fill++] = padByte;
    if (fill > kBlock - tailSize) {
        std::memset(buffer + fill, 0, kBlock - fill);
        compress(buffer, std::size_t{1});
        fill = 0;
    }
    std::memset(buffer + fill, 0, kBlock - tailSize - fill);
    std::memcpy(buffer + kBlock - tailSize, tail, tailSize);
    compress(buffer, std::size_t{1});
    WipeBytes(buffer, kBlock);
    fill = 0;
}

// True when a fresh object of H gives each message's published digest (lower-case hex).
template <class H>
bool KnownAnswersMatch(std::initializer_list<std::pair<std::string_view, std::string_view>> cases) {
    try {
        H hash;
        for (const auto& [message, expected] : cases) {
            std::uint8_t digest[H::kHashSize / 8];
            hash.Init();
            hash.UpdateFromText(message);
            hash.Final(digest);
            std::string hex = HexDigest(digest, sizeof digest);
            for (char& c : hex)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (hex != expected)
                return false;
        }
        return true;
    } catch (const HashError&) {
        return false;
    }
}

}  // namespace hash_detail

}  // namespace vorn::crypto
