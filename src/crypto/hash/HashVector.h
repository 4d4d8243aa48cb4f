// SIMD pieces of the hash kernels' message schedules, written with the compiler's vector
// types so that one body serves 128-bit registers (one block) and 256-bit registers (two
// blocks side by side, one in each 128-bit lane). Every shuffle stays within its lane.
// Only include this where the helpers are inlined into functions that carry a target
// attribute; they exist nowhere out of line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "crypto/Wipe.h"

#if defined(__GNUC__)
// The helpers pass wide vectors by value; they are always inlined, so the calling
// convention this warns about is never used (GCC and clang both warn).
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace vorn::crypto::hash_detail {

using U32x4 = std::uint32_t __attribute__((vector_size(16)));
using U32x8 = std::uint32_t __attribute__((vector_size(32)));
using U64x2 = std::uint64_t __attribute__((vector_size(16)));
using U64x4 = std::uint64_t __attribute__((vector_size(32)));
using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U8x32 = std::uint8_t __attribute__((vector_size(32)));

// How many blocks a vector of this type works on at once.
template <class V>
inline constexpr std::size_t kBlocksSideBySide = sizeof(V) / 16;

#define VORN_HASH_VECTOR [[gnu::always_inline]] inline
// The same for the lambdas of a kernel: left out of line, a lambda that takes the schedule
// ring by reference would move the ring from registers to the stack.
#define VORN_HASH_LAMBDA __attribute__((always_inline))

// Index of element i of the pair (a, b) as __builtin_shufflevector counts it, for the
// 128-bit lane `lane`; i counts within a lane, a's n elements first, then b's.
constexpr int InLane(int i, int lane, int n) {
    return i < n ? i + n * lane : i + n + n * lane;
}

// Four 32-bit words picked from a and b in every lane alike: 0-3 name a's, 4-7 b's.
template <int I0, int I1, int I2, int I3, class V>
VORN_HASH_VECTOR V Pick(V a, V b) {
    if constexpr (sizeof(V) == 16)
        return __builtin_shufflevector(a, b, I0, I1, I2, I3);
    else
        return __builtin_shufflevector(a, b, InLane(I0, 0, 4), InLane(I1, 0, 4), InLane(I2, 0, 4),
                                       InLane(I3, 0, 4), InLane(I0, 1, 4), InLane(I1, 1, 4),
                                       InLane(I2, 1, 4), InLane(I3, 1, 4));
}

// Two 64-bit words picked from a and b in every lane alike: 0-1 name a's, 2-3 b's.
template <int I0, int I1, class V>
VORN_HASH_VECTOR V Pick(V a, V b) {
    if constexpr (sizeof(V) == 16)
        return __builtin_shufflevector(a, b, I0, I1);
    else
        return __builtin_shufflevector(a, b, InLane(I0, 0, 2), InLane(I1, 0, 2), InLane(I0, 1, 2),
                                       InLane(I1, 1, 2));
}

template <int N, class V>
VORN_HASH_VECTOR V Rotl(V x) {
    constexpr int kBits = static_cast<int>(sizeof(x[0]) * 8);
    return (x << N) | (x >> (kBits - N));
}
// Rotation by whole bytes as one byte shuffle instead of two shifts and an or.
template <int N, class V, std::size_t... I>
VORN_HASH_VECTOR V RotrBytes(V x, std::index_sequence<I...>) {
    constexpr std::size_t kWord = sizeof(x[0]);
    constexpr std::size_t kBytes = N / 8;
    using Bytes = std::conditional_t<sizeof(V) == 16, U8x16, U8x32>;
    const Bytes b = reinterpret_cast<Bytes>(x);
    return reinterpret_cast<V>(__builtin_shufflevector(
        b, b, static_cast<int>(I / kWord * kWord + (I % kWord + kBytes) % kWord)...));
}

template <int N, class V>
VORN_HASH_VECTOR V Rotr(V x) {
    constexpr int kBits = static_cast<int>(sizeof(x[0]) * 8);
    if constexpr (N % 8 == 0)
        return RotrBytes<N>(x, std::make_index_sequence<sizeof(V)>{});
    else
        return (x >> N) | (x << (kBits - N));
}

// Sixteen message bytes of each block (one block, or two side by side) as big-endian words.
template <class V>
VORN_HASH_VECTOR V LoadBigEndian(const std::uint8_t* first, const std::uint8_t* second) {
    constexpr bool k64 = sizeof(V{}[0]) == 8;
    U8x16 lo;
    std::memcpy(&lo, first, 16);
    if constexpr (sizeof(V) == 16) {
        if constexpr (k64)
            return reinterpret_cast<V>(__builtin_shufflevector(lo, lo, 7, 6, 5, 4, 3, 2, 1, 0, 15,
                                                               14, 13, 12, 11, 10, 9, 8));
        else
            return reinterpret_cast<V>(__builtin_shufflevector(lo, lo, 3, 2, 1, 0, 7, 6, 5, 4, 11,
                                                               10, 9, 8, 15, 14, 13, 12));
    } else {
        U8x16 hi;
        std::memcpy(&hi, second, 16);
        const U8x32 both =
            __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        if constexpr (k64)
            return reinterpret_cast<V>(__builtin_shufflevector(
                both, both, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 23, 22, 21, 20,
                19, 18, 17, 16, 31, 30, 29, 28, 27, 26, 25, 24));
        else
            return reinterpret_cast<V>(__builtin_shufflevector(
                both, both, 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 19, 18, 17, 16,
                23, 22, 21, 20, 27, 26, 25, 24, 31, 30, 29, 28));
    }
}

// Sixteen bytes of constants (round constants) repeated in every lane.
template <class V>
VORN_HASH_VECTOR V RepeatInLanes(const void* constants) {
    U8x16 lane;
    std::memcpy(&lane, constants, 16);
    if constexpr (sizeof(V) == 16)
        return reinterpret_cast<V>(lane);
    else
        return reinterpret_cast<V>(__builtin_shufflevector(
            lane, lane, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
            21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31));
}

template <class V, class Word>
VORN_HASH_VECTOR void StoreWords(Word* out, V v) {
    std::memcpy(out, &v, sizeof v);
}

// x plus a schedule word read back for a scalar round. Written out, the add takes the word
// straight from memory: one instruction, where a load and an add are two, and the compiler
// cannot hand the word over by extracting it from a vector register (two operations a word
// and vector registers tied up).
template <class Word>
VORN_HASH_VECTOR Word AddFrom(Word x, const Word* p) {
    asm("add %1, %0" : "+r"(x) : "m"(*p));
    return x;
}

// Compresses whole blocks a pass at a time: one block with 128-bit vectors, two side by side
// with 256-bit ones. While the rounds of one pass run, the schedule of the next pass (words
// plus round constants) is worked out into the other half of wk, so no round ever waits for
// its words and the vector work hides behind the scalar rounds. With two blocks side by
// side, each block's rounds carry half of the next pass's schedule. Kind supplies
//   Word, kRounds, kRing (how many groups of words its schedule keeps in registers),
//   kSlots (how many places in one block's rounds take a share of the schedule),
//   Constants<V>(group): the round constants of the words of one group, in every lane,
//   NextGroup<V>(ring, group): the words of a group past the loaded ones, kept in the ring,
//   Rounds<V>(state, wk, stride, schedule): the rounds of one block whose words plus
//     constants sit in groups `stride` words apart, calling schedule(slot) for every slot.
template <class Kind, class V>
VORN_HASH_VECTOR void CompressInPasses(typename Kind::Word* state, const std::uint8_t* blocks,
                                       std::size_t count) {
    using Word = typename Kind::Word;
    constexpr std::size_t kSide = kBlocksSideBySide<V>;
    constexpr std::size_t kGroupWords = 16 / sizeof(Word);
    constexpr std::size_t kStride = kGroupWords * kSide;
    constexpr std::size_t kBlockBytes = 16 * sizeof(Word);
    constexpr int kLoadedGroups = static_cast<int>(kBlockBytes / 16);
    constexpr int kGroups = static_cast<int>(Kind::kRounds / kGroupWords);
    constexpr int kWorkedOut = kGroups - kLoadedGroups;
    constexpr int kShare = (kWorkedOut + static_cast<int>(kSide) - 1) / static_cast<int>(kSide);
    if (count == 0)
        return;
    alignas(32) Word wk[2][Kind::kRounds * kSide];
    V ring[Kind::kRing];
    auto load = [&ring](const std::uint8_t* first, const std::uint8_t* second, Word* out)
                    VORN_HASH_LAMBDA {
#pragma GCC unroll 8
                        for (int i = 0; i < kLoadedGroups; ++i) {
                            ring[i] = LoadBigEndian<V>(first + 16 * i, second + 16 * i);
                            StoreWords(out + kStride * static_cast<std::size_t>(i),
                                       ring[i] + Kind::template Constants<V>(i));
                        }
                    };
    auto group = [&ring](int g, Word* out) VORN_HASH_LAMBDA {
        StoreWords(out + kStride * static_cast<std::size_t>(g),
                   Kind::template NextGroup<V>(ring, g) + Kind::template Constants<V>(g));
    };
    // Slot s of a block's rounds takes the groups of its share in proportion.
    auto spread = [&group](int slot, int first, int last, Word* out) VORN_HASH_LAMBDA {
        const int n = last - first;
        for (int g = first + slot * n / Kind::kSlots; g < first + (slot + 1) * n / Kind::kSlots;
             ++g)
            group(g, out);
    };
    // A lone block fills both lanes rather than read past the input.
    auto secondOf = [](const std::uint8_t* first, std::size_t left)
                        VORN_HASH_LAMBDA { return left >= 2 ? first + kBlockBytes : first; };
    load(blocks, secondOf(blocks, count), wk[0]);
#pragma GCC unroll 40
    for (int g = kLoadedGroups; g < kGroups; ++g)
        group(g, wk[0]);
    int now = 0;
    while (count != 0) {
        const std::size_t pass = count >= kSide ? kSide : 1;
        const std::size_t left = count - pass;
        // The last pass works out its own schedule again rather than read past the input.
        const std::uint8_t* following = left != 0 ? blocks + kBlockBytes * pass : blocks;
        Word* next = wk[now ^ 1];
        load(following, secondOf(following, left != 0 ? left : count), next);
        // A lone last block of a two-block pass needs no second share: nothing follows it.
        Kind::template Rounds<V>(state, wk[now], kStride,
                                 [&spread, next](int slot) VORN_HASH_LAMBDA {
                                     spread(slot, kLoadedGroups, kLoadedGroups + kShare, next);
                                 });
        if (pass == 2)
            Kind::template Rounds<V>(state, wk[now] + kGroupWords, kStride,
                                     [&spread, next](int slot) VORN_HASH_LAMBDA {
                                         spread(slot, kLoadedGroups + kShare, kGroups, next);
                                     });
        blocks += kBlockBytes * pass;
        count = left;
        now ^= 1;
    }
    SecureZero(wk, sizeof wk);
}

}  // namespace vorn::crypto::hash_detail
