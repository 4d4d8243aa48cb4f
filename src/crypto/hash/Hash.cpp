// Stream and text feeding shared by every hash kind.
#include "crypto/hash/Hash.h"

#include <array>

#include "crypto/Wipe.h"
#include "crypto/encoding/Hex.h"

namespace vorn::crypto {

void Hash::RequireInitialized() const {
    if (!initialized_)
        throw HashError("Hash not initialized");
}

void Hash::UpdateFromStream(std::istream& stream, std::uint64_t size) {
    RequireInitialized();
    constexpr std::uint64_t kPiece = 8192;
    std::array<char, kPiece> piece;
    // Once a read comes back short the stream has nothing more to give, so the remaining
    // pieces would all be empty; stopping there keeps a huge size from spinning.
    auto feed = [&](std::uint64_t want) {
        stream.read(piece.data(), static_cast<std::streamsize>(want));
        const auto got = static_cast<std::uint64_t>(stream.gcount());
        Update(piece.data(), static_cast<std::uint32_t>(got));
        return got == want;
    };
    bool more = true;
    for (std::uint64_t i = 0; more && i < size / kPiece; ++i)
        more = feed(kPiece);
    if (more && size % kPiece != 0)
        feed(size % kPiece);
    SecureZero(piece.data(), piece.size());
}

void Hash::UpdateFromText(std::string_view text) {
    RequireInitialized();
    if (!text.empty())
        Update(text.data(), static_cast<std::uint32_t>(text.size()));
}

std::string HexDigest(const void* digest, std::size_t size) {
    return HexText(digest, size, HexCase::Upper);
}

namespace hash_detail {
void WipeBytes(void* p, std::size_t size) {
    SecureZero(p, size);
}
}  // namespace hash_detail

}  // namespace vorn::crypto
