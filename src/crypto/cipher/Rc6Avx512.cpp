// RC6 CBC decryption eight blocks abreast in 256-bit registers with AVX-512VL, whose
// rotations (fixed and per lane) are single instructions: about 1.7 times the AVX2 kernel.
#include <cstring>

#include "crypto/cipher/Rc6Avx2.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vorn::crypto::rc6_detail {

#if defined(__x86_64__)
#define VORN_RC6_TARGET "avx2,avx512f,avx512vl"
#define VORN_RC6_ROTR(x, n) ((U32x8)_mm256_rorv_epi32((__m256i)(x), (__m256i)(n)))
#define VORN_RC6_ENTRY DecryptCbcEightsAvx512
#include "crypto/cipher/Rc6CbcLanes.h"
#undef VORN_RC6_TARGET
#undef VORN_RC6_ROTR
#undef VORN_RC6_ENTRY
#else
void DecryptCbcEightsAvx512(const std::uint32_t*, const std::uint8_t*, std::uint8_t*, std::size_t,
                            std::uint8_t*) {}
#endif

}  // namespace vorn::crypto::rc6_detail
