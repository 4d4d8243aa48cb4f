// Secret overwriting: memset followed by a compiler barrier that claims to read the memory.
#include "crypto/Wipe.h"

#include <algorithm>
#include <cstring>

namespace vorn::crypto {

void SecureFill(void* p, std::size_t size, std::uint8_t value) {
    if (p == nullptr || size == 0)
        return;
    std::memset(p, value, size);
    __asm__ __volatile__("" : : "r"(p) : "memory");
}

void SecureClear(std::string& s) {
    s.resize(s.capacity());
    SecureZero(s.data(), s.size());
    s.clear();
}

void SecureAppend(std::string& s, std::string_view piece) {
    if (s.capacity() - s.size() < piece.size()) {
        std::string grown;
        grown.reserve(std::max(s.size() + piece.size(), 2 * s.capacity()));
        grown.append(s);
        SecureClear(s);
        s.swap(grown);
    }
    s.append(piece);
}

}  // namespace vorn::crypto
