// HAVAL (Zheng, Pieprzyk, Seberry) block compression and padding: version 1, 5 passes,
// 256-bit fingerprint, no output folding.
#include "crypto/hash/Haval.h"

#include "crypto/Wipe.h"

namespace vorn::crypto {

using namespace hash_detail;

namespace {

// Words 9 to 136 of the fraction of pi (the first eight are the initial state), 32 per pass
// from the second pass on.
constexpr std::uint32_t kPassConstant[128] = {
    0x452821e6u, 0x38d01377u, 0xbe5466cfu, 0x34e90c6cu, 0xc0ac29b7u, 0xc97c50ddu, 0x3f84d5b5u,
    0xb5470917u, 0x9216d5d9u, 0x8979fb1bu, 0xd1310ba6u, 0x98dfb5acu, 0x2ffd72dbu, 0xd01adfb7u,
    0xb8e1afedu, 0x6a267e96u, 0xba7c9045u, 0xf12c7f99u, 0x24a19947u, 0xb3916cf7u, 0x0801f2e2u,
    0x858efc16u, 0x636920d8u, 0x71574e69u, 0xa458fea3u, 0xf4933d7eu, 0x0d95748fu, 0x728eb658u,
    0x718bcd58u, 0x82154aeeu, 0x7b54a41du, 0xc25a59b5u, 0x9c30d539u, 0x2af26013u, 0xc5d1b023u,
    0x286085f0u, 0xca417918u, 0xb8db38efu, 0x8e79dcb0u, 0x603a180eu, 0x6c9e0e8bu, 0xb01e8a3eu,
    0xd71577c1u, 0xbd314b27u, 0x78af2fdau, 0x55605c60u, 0xe65525f3u, 0xaa55ab94u, 0x57489862u,
    0x63e81440u, 0x55ca396au, 0x2aab10b6u, 0xb4cc5c34u, 0x1141e8ceu, 0xa15486afu, 0x7c72e993u,
    0xb3ee1411u, 0x636fbc2au, 0x2ba9c55du, 0x741831f6u, 0xce5c3e16u, 0x9b87931eu, 0xafd6ba33u,
    0x6c24cf5cu, 0x7a325381u, 0x28958677u, 0x3b8f4898u, 0x6b4bb9afu, 0xc4bfe81bu, 0x66282193u,
    0x61d809ccu, 0xfb21a991u, 0x487cac60u, 0x5dec8032u, 0xef845d5du, 0xe98575b1u, 0xdc262302u,
    0xeb651b88u, 0x23893e81u, 0xd396acc5u, 0x0f6d6ff3u, 0x83f44239u, 0x2e0b4482u, 0xa4842004u,
    0x69c8f04au, 0x9e1f9b5eu, 0x21c66842u, 0xf6e96c9au, 0x670c9c61u, 0xabd388f0u, 0x6a51a0d2u,
    0xd8542f68u, 0x960fa728u, 0xab5133a3u, 0x6eef0b6cu, 0x137a3be4u, 0xba3bf050u, 0x7efb2a98u,
    0xa1f1651du, 0x39af0176u, 0x66ca593eu, 0x82430e88u, 0x8cee8619u, 0x456f9fb4u, 0x7d84a5c3u,
    0x3b8b5ebeu, 0xe06f75d8u, 0x85c12073u, 0x401a449fu, 0x56c16aa6u, 0x4ed3aa62u, 0x363f7706u,
    0x1bfedf72u, 0x429b023du, 0x37d0d724u, 0xd00a1248u, 0xdb0fead3u, 0x49f1c09bu, 0x075372c9u,
    0x80991b7bu, 0x25d479d8u, 0xf6e8def7u, 0xe3fe501au, 0xb6794c3bu, 0x976ce0bdu, 0x04c006bau,
    0xc1a94fb6u, 0x409f60c4u,
};

// Message word order of passes two to five; pass one takes the words in order.
constexpr std::uint8_t kOrder[4][32] = {
    {5,  14, 26, 18, 11, 28, 7,  16, 0,  23, 20, 22, 1, 10, 4,  8,
     30, 3,  21, 9,  17, 24, 29, 6,  19, 12, 15, 13, 2, 25, 31, 27},
    {19, 9,  4, 20, 28, 17, 8,  22, 29, 14, 25, 12, 24, 30, 16, 26,
     31, 15, 7, 3,  1,  0,  18, 27, 13, 6,  21, 10, 23, 11, 5,  2},
    {24, 4,  0,  14, 2, 7,  28, 23, 26, 6,  30, 20, 18, 25, 19, 3,
     22, 11, 31, 21, 8, 27, 12, 9,  1,  29, 5,  15, 17, 10, 16, 13},
    {27, 3, 21, 26, 17, 11, 20, 29, 19, 0,  12, 7,  13, 8, 31, 10,
     5,  9, 14, 30, 18, 6,  28, 24, 2,  23, 16, 22, 4,  1, 25, 15},
};

using W = std::uint32_t;

// The five Boolean functions of x6..x0, factored from their algebraic normal forms.
inline W F1(W x6, W x5, W x4, W x3, W x2, W x1, W x0) {
    // Each of the five functions works bit by bit on whole words: bit k of the result depends only
    // on bit k of the seven inputs.
    return (x1 & (x0 ^ x4)) ^ (x2 & x5) ^ (x3 & x6) ^ x0;
}
inline W F2(W x6, W x5, W x4, W x3, W x2, W x1, W x0) {
    return (x2 & ((x1 & ~x3) ^ (x4 & x5) ^ x6 ^ x0)) ^ (x4 & (x1 ^ x5)) ^ (x3 & x5) ^ x0;
}
inline W F3(W x6, W x5, W x4, W x3, W x2, W x1, W x0) {
    return (x3 & ((x1 & x2) ^ x6 ^ x0)) ^ (x1 & x4) ^ (x2 & x5) ^ x0;
}
inline W F4(W x6, W x5, W x4, W x3, W x2, W x1, W x0) {
    return (x4 & ((x5 & ~x2) ^ (x3 & ~x6) ^ x1 ^ x6 ^ x0)) ^ (x3 & ((x1 & x2) ^ x5 ^ x6)) ^
           (x2 & x6) ^ x0;
}
inline W F5(W x6, W x5, W x4, W x3, W x2, W x1, W x0) {
    return (x0 & ((x1 & x2 & x3) ^ ~x5)) ^ (x1 & x4) ^ (x2 & x5) ^ (x3 & x6);
}

// Each pass of the five-pass variant first permutes the seven inputs.
inline W Phi(int pass, W x6, W x5, W x4, W x3, W x2, W x1, W x0) {
    // Pass numbers run from 0 to 4, and any other value falls to the default and uses F5. Each
    // case hands the same seven words to its function in a different order, so Step and Compress
    // call every pass the same way.
    switch (pass) {
        case 0:
            return F1(x3, x4, x1, x0, x5, x2, x6);
        case 1:
            return F2(x6, x2, x1, x0, x3, x4, x5);
        case 2:
            return F3(x2, x6, x0, x4, x3, x1, x5);
        case 3:
            return F4(x1, x5, x3, x2, x0, x4, x6);
        default:
            return F5(x2, x5, x0, x6, x4, x3, x1);
    }
}

// Only x7 is written: it becomes Phi's result rotated right by 7, plus the old x7 rotated right by
// 11, plus the message word, all modulo 2^32. The other seven are read-only copies.
inline void Step(int pass, W& x7, W x6, W x5, W x4, W x3, W x2, W x1, W x0, W word) {
    x7 = Rotr32(Phi(pass, x6, x5, x4, x3, x2, x1, x0), 7) + Rotr32(x7, 11) + word;
}

}  // namespace

// The first eight words of the fraction of pi.
const std::uint32_t Haval::kInitialState[8] = {0x243F6A88u, 0x85A308D3u, 0x13198A2Eu, 0x03707344u,
                                               0xA4093822u, 0x299F31D0u, 0x082EFA98u, 0xEC4E6C89u};

// Version 1 and 5 passes in the low six bits, then the fingerprint length in bits / 4 spread
// over the rest; the message length follows.
namespace {
// kFingerprintBits comes from the class's digest size, so the trailer always states the number of
// bits that Final writes.
constexpr int kVersion = 1, kPasses = 5, kFingerprintBits = Haval::kHashSize;
}  // namespace
// Byte 0 holds the version in bits 0-2, the pass count in bits 3-5 and the low two bits of
// kFingerprintBits in bits 6-7; byte 1 holds kFingerprintBits shifted right by two. For 256 bits,
// byte 0 is (0 << 6) | (5 << 3) | 1 = 0x29 and byte 1 is 256 >> 2 = 0x40. BlockHash puts these two
// bytes right in front of the length at the end of the last block.
const std::uint8_t Haval::kTrailerPrefix[2] = {
    static_cast<std::uint8_t>(((kFingerprintBits & 3) << 6) | (kPasses << 3) | kVersion),
    static_cast<std::uint8_t>(kFingerprintBits >> 2)};

// Each block gives 32 words; 160 steps (five passes of 32) rewrite eight working words, which are
// then added into the state before the next block. With count 0 the state is left as it was.
void Haval::Compress(std::uint32_t* state, const std::uint8_t* blocks, std::size_t count) {
    W w[32];
    for (; count != 0; --count, blocks += kBlockSize) {
#pragma GCC unroll 32
        // Message words are little-endian: word i is bytes 4i to 4i+3 of the block, with the first
        // byte the least significant.
        for (int i = 0; i < 32; ++i)
            w[i] = LoadLe32(blocks + 4 * i);
        // These are working copies: state keeps the block's starting values until every step has
        // run, so the additions at the end combine the start and the end of the block.
        W t0 = state[0], t1 = state[1], t2 = state[2], t3 = state[3];
        W t4 = state[4], t5 = state[5], t6 = state[6], t7 = state[7];
        // Pass 0 takes the words in order with no constant. Later passes take the word named by
        // kOrder plus kPassConstant at 32 * (pass - 1) + i; for example, pass 2 with i = 3 gives
        // w[20] + kPassConstant[35].
        auto word = [&w](int pass, int i) {
            return pass == 0 ? w[i] : w[kOrder[pass - 1][i]] + kPassConstant[32 * (pass - 1) + i];
        };
        // Eight steps bring the register roles back round; unrolled, the pass and step
        // numbers fold into constants.
#pragma GCC unroll 5
        for (int pass = 0; pass < 5; ++pass) {
#pragma GCC unroll 4
            // Within a group, each step shifts the argument list one place, so the word just
            // written becomes the next step's x0, and t7 to t0 are each written once; four groups
            // cover a pass's 32 words.
            for (int i = 0; i < 32; i += 8) {
                Step(pass, t7, t6, t5, t4, t3, t2, t1, t0, word(pass, i));
                Step(pass, t6, t5, t4, t3, t2, t1, t0, t7, word(pass, i + 1));
                Step(pass, t5, t4, t3, t2, t1, t0, t7, t6, word(pass, i + 2));
                Step(pass, t4, t3, t2, t1, t0, t7, t6, t5, word(pass, i + 3));
                Step(pass, t3, t2, t1, t0, t7, t6, t5, t4, word(pass, i + 4));
                Step(pass, t2, t1, t0, t7, t6, t5, t4, t3, word(pass, i + 5));
                Step(pass, t1, t0, t7, t6, t5, t4, t3, t2, word(pass, i + 6));
                Step(pass, t0, t7, t6, t5, t4, t3, t2, t1, word(pass, i + 7));
            }
        }
        // The feed-forward adds modulo 2^32, word by word; the eight additions are independent of
        // one another.
        state[0] += t0;
        state[1] += t1;
        state[2] += t2;
        state[3] += t3;
        state[4] += t4;
        state[5] += t5;
        state[6] += t6;
        state[7] += t7;
    }
    // w held message words; it is cleared once, after the last block, and also when count was
    // zero.
    SecureZero(w, sizeof w);
}

// Builds a new string on each call by joining three pieces with no separator, instead of returning
// the single kAlgorithm that BlockHash returns.
std::string Haval::Algorithm() const {
    std::string name(kAlgorithmFamily);
    name += kAlgorithmLength;
    name += kAlgorithmPasses;
    return name;
}

// Both messages run through one object, each from a fresh Init. The first mismatch, or any
// HashError thrown, makes the test return false, and the digests are compared as lower-case hex.
bool Haval::SelfTest() {
    return KnownAnswersMatch<Haval>(
        {{"abcdefghijklmnopqrstuvwxyz",
          "c9c7d8afa159fd9e965cb83ff5ee6f58aeda352c0eff005548153a61551c38ee"},
         {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
          "b45cb6e62f2b1320e4f8f1b0b273d45add47c321fd23999dcf403ac37636d963"}});
}

}  // namespace vorn::crypto
