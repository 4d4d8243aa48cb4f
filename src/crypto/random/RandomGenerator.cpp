// The MD5-based generator: seeding from a shift register and counter-mode output.
#include "crypto/random/RandomGenerator.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "crypto/Wipe.h"
#include "crypto/hash/Md5.h"
#include "crypto/random/SeedRegister.h"

namespace vorn::crypto {

namespace {

// MD5 of 16 seed bytes followed by `size` more bytes.
void Md5Of(const RandomGenerator::Block& seed, const void* tail, std::uint32_t size,
           std::uint8_t digest[16]) {
    Md5 md5;
    md5.Init();
    // The full 16-byte seed always goes in first and the tail after it, so every digest depends on
    // the whole seed.
    md5.Update(seed.data(), 16);
    md5.Update(tail, size);
    md5.Final(digest);
}

// Fills from getrandom(2); a system without it cannot make keys, which is an error.
void SystemEntropy(std::uint8_t* out, std::size_t size) {
    // getrandom may return fewer bytes than asked, so the loop advances by what it got until
    // nothing is left; EINTR retries without moving.
    while (size > 0) {
        const ssize_t got = getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("No system random source");
        }
        out += got;
        size -= static_cast<std::size_t>(got);
    }
}

}  // namespace

RandomGenerator::RandomGenerator() {
    // The OS bytes are the starting seed and SeedFrom folds register bytes on top, so two
    // registers with identical output still give different seeds.
    SystemEntropy(seed_.data(), seed_.size());
    SeedRegister source;
    SeedFrom(source);
}

RandomGenerator::RandomGenerator(SeedRegister& source, const Block& startSeed) : seed_(startSeed) {
    SeedFrom(source);
}

void RandomGenerator::SeedFrom(SeedRegister& source) {
    std::uint8_t drawn[16];
    source.Fill(drawn, sizeof drawn);
    // Each of the five rounds replaces the seed with MD5(seed || drawn), using the same 16 drawn
    // bytes every round.
    for (int i = 0; i < 5; ++i) {
        std::uint8_t next[16];
        Md5Of(seed_, drawn, sizeof drawn, next);
        std::memcpy(seed_.data(), next, 16);
        SecureZero(next, sizeof next);
    }
    SecureZero(drawn, sizeof drawn);
}

RandomGenerator::~RandomGenerator() {
    // Wiping the seed here keeps a finished generator's state out of freed memory.
    SecureZero(seed_.data(), seed_.size());
    counter_ = 0;
}

void RandomGenerator::Fill(void* out, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(out);
    std::uint8_t piece[16];
    while (size > 0) {
        // The counter goes in low byte first: counter_ 258 becomes bytes 2, 1, 0, 0.
        const std::uint8_t counter[4] = {
            static_cast<std::uint8_t>(counter_), static_cast<std::uint8_t>(counter_ >> 8),
            static_cast<std::uint8_t>(counter_ >> 16), static_cast<std::uint8_t>(counter_ >> 24)};
        Md5Of(seed_, counter, sizeof counter, piece);
        // A 20-byte Fill hashes counters 0 and 1 and copies 16 then 4 bytes; the next Fill starts
        // at counter 2, so calls on one generator do not reuse a piece.
        ++counter_;
        const std::size_t n = std::min<std::size_t>(size, sizeof piece);
        std::memcpy(p, piece, n);
        p += n;
        size -= n;
    }
    SecureZero(piece, sizeof piece);
}

}  // namespace vorn::crypto
