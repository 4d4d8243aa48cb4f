// The SHA-2 round of the vector kernels, whose words plus round constants are worked out
// ahead into memory.
#pragma once

#include "crypto/hash/HashVector.h"
#include "crypto/hash/Sha2Round.h"

namespace vorn::crypto::hash_detail {

// The lean round with its word plus constant added straight from memory.
template <class Sigmas, class Word>
[[gnu::always_inline]] inline void Sha2LeanRound(Word a, Word b, Word c, Word& d, Word e, Word f,
                                                 Word g, Word& h, const Word* kw, Word& bc) {
    h = AddFrom(h, kw);
    Sha2LeanRound<Sigmas>(a, b, c, d, e, f, g, h, bc);
}

}  // namespace vorn::crypto::hash_detail
