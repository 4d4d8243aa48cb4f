// The SHA-2 round in the fewest operations, in plain C++ for every kernel: one body for the
// 32-bit and the 64-bit words.
#pragma once

#include <bit>

#include "crypto/hash/Hash.h"

namespace vorn::crypto::hash_detail {

// x86 rotates a register in place, unless BMI2's rorx is there to write another; ARM and
// most others always write another. Code built for BMI2 says so itself.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__BMI2__)
inline constexpr bool kRotationsOverwrite = true;
#else
inline constexpr bool kRotationsOverwrite = false;
#endif

// Three rotations by k0 < k1 < k2 xored, either side by side or nested as
// rotr(x ^ rotr(x ^ rotr(x, k2 - k1), k1 - k0), k0). Both take five operations; where a
// rotation overwrites its operand (x86 without BMI2's rorx) the side-by-side form also needs
// three copies of x and the nested form one, but it is a chain of five where the other is
// three deep.
template <int k0, int k1, int k2, bool kNested, class Word>
[[gnu::always_inline]] inline Word ThreeRotations(Word x) {
    if constexpr (kNested)
        return std::rotr(Pin(std::rotr(Pin(std::rotr(x, k2 - k1)) ^ x, k1 - k0)) ^ x, k0);
    else
        return std::rotr(x, k0) ^ std::rotr(x, k1) ^ std::rotr(x, k2);
}

// Sigma0 (rotations kA...) and Sigma1 (kE...) of one word size. Sigma1 lies on the chain
// from e to the next e that bounds a round's latency, so it is never nested; kNestBig0 nests
// Sigma0, which has time to spare, for code whose rotations overwrite their operand.
template <int kA0, int kA1, int kA2, int kE0, int kE1, int kE2, bool kNestBig0 = false>
struct Sha2Sigmas {
    template <class Word>
    [[gnu::always_inline]] static Word Big0(Word a) {
        return ThreeRotations<kA0, kA1, kA2, kNestBig0>(a);
    }
    template <class Word>
    [[gnu::always_inline]] static Word Big1(Word e) {
        return ThreeRotations<kE0, kE1, kE2, false>(e);
    }
};
using Sha256Sigmas = Sha2Sigmas<2, 13, 22, 6, 11, 25>;
using Sha512Sigmas = Sha2Sigmas<28, 34, 39, 14, 18, 41>;

// A schedule sigma, rotr(x, k0) ^ rotr(x, k1) ^ (x >> shift), optionally nested as above.
template <int k0, int k1, int kShift, bool kNested, class Word>
[[gnu::always_inline]] inline Word SmallSigma(Word x) {
    if constexpr (kNested)
        return std::rotr(Pin(std::rotr(x, k1 - k0)) ^ x, k0) ^ (x >> kShift);
    else
        return std::rotr(x, k0) ^ std::rotr(x, k1) ^ (x >> kShift);
}

// One round with the roles given by position; h comes in already holding h plus the round's
// word and constant. T1 is added up once and goes both into d and into the new h. `bc`
// carries b^c on to the next round, whose b^c is this round's a^b, so Majority costs three
// operations and c itself is not read.
template <class Sigmas, class Word>
[[gnu::always_inline]] inline void Sha2LeanRound(Word a, Word b, Word /*c: in bc*/, Word& d, Word e,
                                                 Word f, Word g, Word& h, Word& bc) {
    const Word ch = g ^ (e & (f ^ g));
    h = Pin(Pin(h + ch) + Sigmas::Big1(e));
    d += h;
    const Word ab = a ^ b;
    const Word maj = (ab & bc) ^ b;
    bc = ab;
    h = Pin(h + maj) + Sigmas::Big0(a);
}

}  // namespace vorn::crypto::hash_detail
