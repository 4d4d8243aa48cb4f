// The encrypted container (.enc): its layout and the streaming pieces its writer and reader share.
//
// Layout (little-endian): mask byte K, then every later byte XORed with K:
//   cipher Id (4 bytes, 4 = Rc6) | check block (8) | key stamp (101) | body
// Check block: V,V (V = L + 65536*H, L and H below 65535) encrypted as the first operation of
// an Rc6 keyed from the key's password through Sha1; the body is the ZIP archive of the
// source, encrypted next on the same object, so its chaining runs on from the check block.
// Key stamp: the first 101 bytes of the key file, unencrypted. No length, version or trailer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/cipher/BlockCipher.h"
#include "service/Progress.h"

namespace vorn::operations {

inline constexpr std::size_t kKeyStampSize = 101;
inline constexpr std::size_t kCheckBlockSize = 8;
inline constexpr std::size_t kCipherIdSize = 4;
// Id, check block and key stamp: where the body starts in the unmasked container.
inline constexpr std::size_t kInnerHeaderSize = kCipherIdSize + kCheckBlockSize + kKeyStampSize;
// Draw bounds of the system generator: the mask byte is the low 8 bits of Random(2^32 - 256);
// each 16-bit half of V is Random(65535).
inline constexpr std::uint32_t kMaskDraw = 4294967040u;
inline constexpr std::uint32_t kCheckHalfDraw = 65535;

using KeyStamp = std::array<std::uint8_t, kKeyStampSize>;

// The watcher's progress callback asked to stop.
class OperationCancelled : public std::runtime_error {
  public:
    OperationCancelled() : std::runtime_error("cancelled") {}
};

// The first 101 bytes of the key file; nullopt when it is shorter or cannot be read.
std::optional<KeyStamp> ReadKeyStamp(const std::filesystem::path& keyFile);

struct InnerHeader {
    std::uint32_t cipherId = 0;
    std::array<std::uint8_t, kCheckBlockSize> checkBlock{};
    KeyStamp keyStamp{};
};

// The 8 plain bytes V,V of a check block, V = low + 65536 * high.
std::array<std::uint8_t, kCheckBlockSize> CheckBlockPlain(std::uint32_t low, std::uint32_t high);
// True when the decrypted check block's two 32-bit halves are equal.
bool CheckBlockHalvesEqual(const std::array<std::uint8_t, kCheckBlockSize>& plain);

// Writes bytes XORed with the mask to a file descriptor-like sink, in large pieces.
class MaskWriteBuf : public std::streambuf {
  public:
    using Sink = std::function<void(const void* data, std::size_t size)>;
    MaskWriteBuf(std::uint8_t mask, Sink sink) : mask_(mask), sink_(std::move(sink)) {}
    ~MaskWriteBuf() override;
    std::uint64_t Written() const { return written_; }

  protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;

  private:
    std::uint8_t mask_;
    Sink sink_;
    std::vector<std::uint8_t> scratch_;
    std::uint64_t written_ = 0;
};

// Reads a container file: the mask byte, then everything after it unmasked, as a stream.
class ContainerFile : public std::streambuf {
  public:
    // Opens the file; std::filesystem::filesystem_error when it cannot be opened.
    explicit ContainerFile(const std::filesystem::path& file);
    ~ContainerFile() override;

    // Reads the mask byte; false for an empty file (there is nothing to unmask).
    bool ReadMask();
    // Reads the inner header; bytes the file does not have read as zero.
    InnerHeader ReadHeader();
    // The unmasked bytes after what was read so far.
    std::istream& Stream() { return stream_; }
    // Size of the unmasked inner container (the file less its mask byte).
    std::uint64_t InnerSize() const { return size_ > 0 ? size_ - 1 : 0; }
    // Up to `size` unmasked bytes from `offset` of the inner container on, fewer only at its
    // end; leaves the stream where it is, and may run on any thread.
    std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t size) const;

  protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* s, std::streamsize n) override;

  private:
    std::size_t Fill(char* out, std::size_t size);

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint8_t mask_ = 0;
    std::uint64_t streamPosition_ = 0;  // of Stream() in the inner container
    std::vector<char> buffer_;
    std::istream stream_;
};

// A second cipher object keyed exactly like the body's, for decrypting on two cores.
using CipherTwin = std::function<std::unique_ptr<crypto::BlockCipher>()>;

// Decrypts the body of `file` (on `cipher`, which has just decrypted the check block) from
// its start on other threads, as ContainerBody does, and hands the plain bytes to `consume`,
// which pulls them through the reader function it is given (0 = end). The result is the
// one DecryptStreamTo on `cipher` gives. `progress` sees container bytes read; its "stop"
// reaches the consumer as OperationCancelled. Errors of either side are rethrown here; the
// consumer may stop early (it has all it needs).
void DecryptBody(
    ContainerFile& file, crypto::BlockCipher& cipher, const CipherTwin& twin,
    const std::function<void(const std::function<std::size_t(std::uint8_t*, std::size_t)>&)>&
        consume,
    const service::Progress& progress);

// Outcome of re-reading a finished container before its source is destroyed.
enum class ContainerCheck {
    Ok,
    Empty,          // no mask byte
    WrongKey,       // key stamp differs from the key file's first 101 bytes
    WrongPassword,  // check block halves differ
    DamagedBody,    // the body does not decrypt to a whole ZIP archive
};

// Reads the container back as the decryption does: mask, key stamp, check block, and the
// whole body decrypted into the ZIP reader's test mode (every entry's CRC), by the same
// reader decryption extracts with. Writes nothing.
ContainerCheck CheckContainer(const std::filesystem::path& container, const KeyStamp& stamp,
                              std::string_view password, std::string* detail = nullptr);

// "14:03:27": the time as the statistics labels show it.
std::string TimeText();
// "16.12.2026 14:03:27": the date and time whose digest is a transaction code.
std::string DateTimeText();

}  // namespace vorn::operations
