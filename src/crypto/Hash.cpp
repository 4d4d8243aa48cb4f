// Stream and text feeding shared by every hash kind.
#include "crypto/Hash.h"

#include <array>

namespace vorn::crypto {

void Hash::RequireInitialized() const {
    if (!initialized_) throw HashError("Hash not initialized");
}

// Reads size / 8192 full pieces and then the remainder, passing gcount() to Update, so bytes past
// the end of the stream are not hashed. For size 20000 the reads ask for 8192, 8192 and 3616
// bytes.
void Hash::UpdateFromStream(std::istream& stream, std::uint64_t size) {
    RequireInitialized();
    constexpr std::uint64_t kPiece = 8192;
    std::array<char, kPiece> piece;
    auto feed = [&](std::uint64_t want) {
        stream.read(piece.data(), static_cast<std::streamsize>(want));
        Update(piece.data(), static_cast<std::uint32_t>(stream.gcount()));
    };
    for (std::uint64_t i = 0; i < size / kPiece; ++i) feed(kPiece);
    if (size % kPiece != 0) feed(size % kPiece);
}

// An empty text makes no Update call at all.
void Hash::UpdateFromText(std::string_view text) {
    RequireInitialized();
    if (!text.empty()) Update(text.data(), static_cast<std::uint32_t>(text.size()));
}

}  // namespace vorn::crypto
