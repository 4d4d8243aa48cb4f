// RC6 CBC decryption eight blocks abreast in 256-bit registers, with AVX2 alone: the
// variable rotations are two shifts and an or.
#include <cstring>

#include "crypto/cipher/Rc6Avx2.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vorn::crypto::rc6_detail {

#if defined(__x86_64__)
#define VORN_RC6_TARGET "avx2"
// A count of 0 leaves the lane as it is, since then both halves are the lane itself.
#define VORN_RC6_ROTR(x, n) (((x) >> ((n)&31)) | ((x) << ((32 - ((n)&31)) & 31)))
#define VORN_RC6_ENTRY DecryptCbcEights
#include "crypto/cipher/Rc6CbcLanes.h"
#undef VORN_RC6_TARGET
#undef VORN_RC6_ROTR
#undef VORN_RC6_ENTRY
#else
void DecryptCbcEights(const std::uint32_t*, const std::uint8_t*, std::uint8_t*, std::size_t,
                      std::uint8_t*) {}
#endif

}  // namespace vorn::crypto::rc6_detail
