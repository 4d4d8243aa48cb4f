// SHA-384: initial words (the ninth to sixteenth primes' square roots) and self-test.
#include "crypto/hash/Sha384.h"

namespace vorn::crypto {

// Only these starting words set SHA-384 apart from SHA-512, whose compression and padding it
// shares.
const std::uint64_t Sha384::kInitialState[8] = {
    0xcbbb9d5dc1059ed8ull, 0x629a292a367cd507ull, 0x9159015a3070dd17ull, 0x152fecd8f70e5939ull,
    0x67332667ffc00b31ull, 0x8eb44a8768581511ull, 0xdb0c2e0d64f98fa7ull, 0x47b5481dbefa4fa4ull};

// "abc" fits one block. The 112-byte message plus 0x80 and a 16-byte length is 129 bytes, so
// padding forces a second block.
bool Sha384::SelfTest() {
    return hash_detail::KnownAnswersMatch<Sha384>(
        {{"abc",
          "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca"
          "134c825a7"},
         {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnop"
          "qrlmnopqrsmnopqrstnopqrstu",
          "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9f"
          "a91746039"}});
}

}  // namespace vorn::crypto
