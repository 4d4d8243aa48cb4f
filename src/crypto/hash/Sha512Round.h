// One round of the 64-bit SHA-2 compression for the AVX-512 kernel, whose words plus
// constants come from the vector schedule.
#pragma once

#include <cstdint>

#include "crypto/hash/Hash.h"

namespace vorn::crypto::hash_detail {

// The roles of the eight working variables are given by position: eight calls in a row,
// each with the roles moved on by one, bring every variable back to its own role without
// any moves. Inlined into each kernel, so it takes on that kernel's instruction set (one
// rorx per rotation with BMI2).
[[gnu::always_inline]] inline void Sha512Round(std::uint64_t a, std::uint64_t b, std::uint64_t c,
                                               std::uint64_t& d, std::uint64_t e, std::uint64_t f,
                                               std::uint64_t g, std::uint64_t& h,
                                               std::uint64_t kw) {
    const std::uint64_t hk = h + kw;
    const std::uint64_t ch = g ^ (e & (f ^ g));
    const std::uint64_t s1 = Rotr64(e, 14) ^ Rotr64(e, 18) ^ Rotr64(e, 41);
    d = Pin(Pin(d + hk) + ch) + s1;
    // Majority as (a & (b ^ c)) + (b & c), whose second term is ready before a is.
    const std::uint64_t t = Pin(Pin(Pin(hk + (b & c)) + ch) + s1) + (a & (b ^ c));
    h = Pin(t) + (Rotr64(a, 28) ^ Rotr64(a, 34) ^ Rotr64(a, 39));
}

}  // namespace vorn::crypto::hash_detail
