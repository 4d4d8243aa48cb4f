// The SHA-2 round of the vector kernels, whose words plus round constants are worked out
// ahead into memory, in the fewest operations; one body for the 32-bit and the 64-bit words.
#pragma once

#include <bit>

#include "crypto/Hash.h"
#include "crypto/HashVector.h"

namespace vorn::crypto::hash_detail {

// The rotations of Sigma0 (kA...) and Sigma1 (kE...) of one word size.
template <int kA0, int kA1, int kA2, int kE0, int kE1, int kE2>
struct Sha2Sigmas {
    template <class Word>
    [[gnu::always_inline]] static Word Big0(Word a) {
        return std::rotr(a, kA0) ^ std::rotr(a, kA1) ^ std::rotr(a, kA2);
    }
    template <class Word>
    [[gnu::always_inline]] static Word Big1(Word e) {
        return std::rotr(e, kE0) ^ std::rotr(e, kE1) ^ std::rotr(e, kE2);
    }
};
using Sha256Sigmas = Sha2Sigmas<2, 13, 22, 6, 11, 25>;
using Sha512Sigmas = Sha2Sigmas<28, 34, 39, 14, 18, 41>;

// One round with the roles given by position. T1 is added up once and goes both into d and
// into the new h. `bc` carries b^c on to the next round, whose b^c is this round's a^b, so
// Majority costs three operations and c itself is not read.
template <class Sigmas, class Word>
[[gnu::always_inline]] inline void Sha2LeanRound(Word a, Word b, Word /*c: in bc*/, Word& d, Word e,
                                                 Word f, Word g, Word& h, const Word* kw,
                                                 Word& bc) {
    h = AddFrom(h, kw);
    const Word ch = g ^ (e & (f ^ g));
    h = Pin(Pin(h + ch) + Sigmas::Big1(e));
    d += h;
    const Word ab = a ^ b;
    const Word maj = (ab & bc) ^ b;
    bc = ab;
    h = Pin(h + maj) + Sigmas::Big0(a);
}

}  // namespace vorn::crypto::hash_detail
