// AES-NI kernels: CBC encryption one block after another, the rest eight or sixteen abreast.
#include "crypto/cipher/RijndaelAesNi.h"

// x86 only: elsewhere Rijndael never calls these.
#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

#include "crypto/CpuFeatures.h"

// The functions carry their own target so the rest of the build stays portable; they run
// only after the CPU check.
#define VORN_AESNI __attribute__((target("aes,sse4.1")))
// Two blocks per instruction where the CPU has 256-bit AES (VAES with AVX2).
#define VORN_VAES __attribute__((target("aes,sse4.1,avx2,vaes")))

namespace vorn::crypto::aesni {

namespace {

constexpr int kLanes = 8;

template <int R>
struct Keys {
    __m128i k[R + 1];

    VORN_AESNI explicit Keys(const std::uint32_t* rk) {
        for (int i = 0; i <= R; ++i)
            k[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk + 4 * i));
    }
};

VORN_AESNI inline __m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

VORN_AESNI inline void Store(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

template <int R, int N>
VORN_AESNI inline void EncryptLanes(const Keys<R>& key, __m128i* x) {
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j)
        x[j] = _mm_xor_si128(x[j], key.k[0]);
#pragma GCC unroll 14
    for (int r = 1; r < R; ++r) {
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j)
            x[j] = _mm_aesenc_si128(x[j], key.k[r]);
    }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j)
        x[j] = _mm_aesenclast_si128(x[j], key.k[R]);
}

// Decrypts N lanes; the last round key is given per lane so CBC can fold its XOR into it.
template <int R, int N>
VORN_AESNI inline void DecryptLanes(const Keys<R>& key, __m128i* x, const __m128i* last) {
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j)
        x[j] = _mm_xor_si128(x[j], key.k[0]);
#pragma GCC unroll 14
    for (int r = 1; r < R; ++r) {
#pragma GCC unroll 8
        for (int j = 0; j < N; ++j)
            x[j] = _mm_aesdec_si128(x[j], key.k[r]);
    }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j)
        x[j] = _mm_aesdeclast_si128(x[j], last[j]);
}

template <int R>
VORN_AESNI void Ecb(const std::uint32_t* rk, const std::uint8_t* in, std::uint8_t* out,
                    std::size_t blocks, bool encrypt) {
    const Keys<R> key(rk);
    __m128i x[kLanes], last[kLanes];
    for (int j = 0; j < kLanes; ++j)
        last[j] = key.k[R];
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes) {
        for (int j = 0; j < kLanes; ++j)
            x[j] = Load(in + 16 * j);
        if (encrypt)
            EncryptLanes<R, kLanes>(key, x);
        else
            DecryptLanes<R, kLanes>(key, x, last);
        for (int j = 0; j < kLanes; ++j)
            Store(out + 16 * j, x[j]);
    }
    for (; blocks != 0; --blocks, in += 16, out += 16) {
        x[0] = Load(in);
        if (encrypt)
            EncryptLanes<R, 1>(key, x);
        else
            DecryptLanes<R, 1>(key, x, last);
        Store(out, x[0]);
    }
}

template <int R>
VORN_AESNI void CbcEncrypt(const std::uint32_t* rk, const std::uint8_t* in, std::uint8_t* out,
                           std::size_t blocks, std::uint8_t* cv) {
    const Keys<R> key(rk);
    __m128i c = Load(cv);
    for (std::size_t n = 0; n < blocks; ++n, in += 16, out += 16) {
        // The plaintext's XOR with the first round key does not wait for the previous block;
        // the empty asm keeps the compiler from regrouping it onto the chain.
        __m128i p = _mm_xor_si128(Load(in), key.k[0]);
        __asm__("" : "+x"(p));
        c = _mm_xor_si128(c, p);
#pragma GCC unroll 14
        for (int r = 1; r < R; ++r)
            c = _mm_aesenc_si128(c, key.k[r]);
        c = _mm_aesenclast_si128(c, key.k[R]);
        Store(out, c);
    }
    Store(cv, c);
}

template <int R>
VORN_AESNI void CbcDecrypt(const std::uint32_t* rk, const std::uint8_t* in, std::uint8_t* out,
                           std::size_t blocks, std::uint8_t* cv) {
    const Keys<R> key(rk);
    __m128i prev = Load(cv);
    __m128i x[kLanes];
    for (; blocks >= kLanes; blocks -= kLanes, in += 16 * kLanes, out += 16 * kLanes) {
#pragma GCC unroll 8
        for (int j = 0; j < kLanes; ++j)
            x[j] = _mm_xor_si128(Load(in + 16 * j), key.k[0]);
#pragma GCC unroll 14
        for (int r = 1; r < R; ++r) {
#pragma GCC unroll 8
            for (int j = 0; j < kLanes; ++j)
                x[j] = _mm_aesdec_si128(x[j], key.k[r]);
        }
        // aesdeclast XORs its key last, so the chaining XOR rides along in it. The previous
        // ciphertexts are read again from the input, which is not overwritten until below.
        x[0] = _mm_aesdeclast_si128(x[0], _mm_xor_si128(key.k[R], prev));
#pragma GCC unroll 8
        for (int j = 1; j < kLanes; ++j)
            x[j] = _mm_aesdeclast_si128(x[j], _mm_xor_si128(key.k[R], Load(in + 16 * (j - 1))));
        prev = Load(in + 16 * (kLanes - 1));
#pragma GCC unroll 8
        for (int j = 0; j < kLanes; ++j)
            Store(out + 16 * j, x[j]);
    }
    for (; blocks != 0; --blocks, in += 16, out += 16) {
        const __m128i c = Load(in);
        const __m128i last = _mm_xor_si128(key.k[R], prev);
        x[0] = c;
        DecryptLanes<R, 1>(key, x, &last);
        Store(out, x[0]);
        prev = c;
    }
    Store(cv, prev);
}

// VAES needs AVX2 and an OS that saves the 256-bit registers (XCR0 bits 1 and 2).
bool DetectVaes() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool osxsave = (c & bit_OSXSAVE) != 0, avx = (c & bit_AVX) != 0;
    if (!osxsave || !avx)
        return false;
    unsigned lo = 0, hi = 0;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    if ((lo & 0x6) != 0x6)
        return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    constexpr unsigned kVaes = 1u << 9;  // CPUID.7.0:ECX
    return (b & bit_AVX2) != 0 && (c & kVaes) != 0;
}

constexpr int kWideLanes = 8;  // of two blocks each
constexpr std::size_t kWideBlocks = 2 * kWideLanes;

VORN_VAES inline __m256i Load256(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// CBC decryption sixteen blocks at a time; returns with fewer than sixteen blocks left and
// the pointers and chaining value moved on, for the 128-bit kernel to finish.
template <int R>
VORN_VAES void CbcDecryptWide(const std::uint32_t* rk, const std::uint8_t*& in, std::uint8_t*& out,
                              std::size_t& blocks, std::uint8_t* cv) {
    __m256i k[R + 1];
    for (int i = 0; i <= R; ++i)
        k[i] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk + 4 * i)));
    __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cv));
    __m256i x[kWideLanes];
    for (; blocks >= kWideBlocks;
         blocks -= kWideBlocks, in += 16 * kWideBlocks, out += 16 * kWideBlocks) {
#pragma GCC unroll 8
        for (int j = 0; j < kWideLanes; ++j)
            x[j] = _mm256_xor_si256(Load256(in + 32 * j), k[0]);
#pragma GCC unroll 14
        for (int r = 1; r < R; ++r) {
#pragma GCC unroll 8
            for (int j = 0; j < kWideLanes; ++j)
                x[j] = _mm256_aesdec_epi128(x[j], k[r]);
        }
        // Each lane's two blocks chain from the two ciphertexts just before them.
        const __m256i first =
            _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), prev);
        x[0] = _mm256_aesdeclast_epi128(x[0], _mm256_xor_si256(k[R], first));
#pragma GCC unroll 8
        for (int j = 1; j < kWideLanes; ++j)
            x[j] =
                _mm256_aesdeclast_epi128(x[j], _mm256_xor_si256(k[R], Load256(in + 32 * j - 16)));
        prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * (kWideBlocks - 1)));
#pragma GCC unroll 8
        for (int j = 0; j < kWideLanes; ++j)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * j), x[j]);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cv), prev);
    _mm256_zeroupper();
}

}  // namespace

bool CpuHasVaes() {
    static const bool has = DetectVaes();
    return has;
}

void EncryptBlocks(const std::uint32_t* ek, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks) {
    ClearUpperHalvesForSse();
    if (rounds == 10)
        return Ecb<10>(ek, in, out, blocks, true);
    if (rounds == 12)
        return Ecb<12>(ek, in, out, blocks, true);
    Ecb<14>(ek, in, out, blocks, true);
}

void DecryptBlocks(const std::uint32_t* dk, int rounds, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks) {
    ClearUpperHalvesForSse();
    if (rounds == 10)
        return Ecb<10>(dk, in, out, blocks, false);
    if (rounds == 12)
        return Ecb<12>(dk, in, out, blocks, false);
    Ecb<14>(dk, in, out, blocks, false);
}

void EncryptCbc(const std::uint32_t* ek, int rounds, const std::uint8_t* in, std::uint8_t* out,
                std::size_t blocks, std::uint8_t* cv) {
    ClearUpperHalvesForSse();
    if (rounds == 10)
        return CbcEncrypt<10>(ek, in, out, blocks, cv);
    if (rounds == 12)
        return CbcEncrypt<12>(ek, in, out, blocks, cv);
    CbcEncrypt<14>(ek, in, out, blocks, cv);
}

void DecryptCbc(const std::uint32_t* dk, int rounds, const std::uint8_t* in, std::uint8_t* out,
                std::size_t blocks, std::uint8_t* cv, bool wide) {
    // The wide kernel clears the upper halves when it is done.
    if (wide && blocks >= kWideBlocks) {
        if (rounds == 10)
            CbcDecryptWide<10>(dk, in, out, blocks, cv);
        else if (rounds == 12)
            CbcDecryptWide<12>(dk, in, out, blocks, cv);
        else
            CbcDecryptWide<14>(dk, in, out, blocks, cv);
    } else {
        ClearUpperHalvesForSse();
    }
    if (rounds == 10)
        return CbcDecrypt<10>(dk, in, out, blocks, cv);
    if (rounds == 12)
        return CbcDecrypt<12>(dk, in, out, blocks, cv);
    CbcDecrypt<14>(dk, in, out, blocks, cv);
}

}  // namespace vorn::crypto::aesni

#else

namespace vorn::crypto::aesni {

bool CpuHasVaes() {
    return false;
}

}  // namespace vorn::crypto::aesni

#endif  // x86
