// Container layout helpers, masked streams, the body decryption and the re-read check.
#include "operations/container/Container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "crypto/ByteOrder.h"
#include "crypto/ConstantTime.h"
#include "crypto/Wipe.h"
#include "crypto/cipher/Rc6.h"
#include "crypto/hash/Sha1.h"
#include "operations/container/ContainerBody.h"
#include "platform/zip/Zip.h"

namespace vorn::operations {

namespace fs = std::filesystem;

namespace {

// Size of the read buffer behind the stream face of ContainerFile.
constexpr std::size_t kFileBuffer = 256 * 1024;

// Eight bytes at a time: the mask runs over every byte of a container both ways.
void XorMask(std::uint8_t* p, std::size_t n, std::uint8_t mask) {
    // Example: mask 0xA5 becomes 0xA5A5A5A5A5A5A5A5, and XOR with it equals XOR of each byte with
    // 0xA5.
    const std::uint64_t wide = 0x0101010101010101ull * mask;
    std::size_t i = 0;
    // memcpy avoids unaligned 64-bit access; the tail loop takes the last n mod 8 bytes.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        v ^= wide;
        std::memcpy(p + i, &v, 8);
    }
    for (; i < n; ++i) {
        p[i] ^= mask;
    }
}

}  // namespace

std::optional<KeyStamp> ReadKeyStamp(const fs::path& keyFile) {
    std::ifstream in(keyFile, std::ios::binary);
    KeyStamp stamp{};
    // The stamp is the key file's first bytes; a file shorter than the stamp gives nullopt.
    if (!in.read(reinterpret_cast<char*>(stamp.data()), stamp.size())) {
        return std::nullopt;
    }
    return stamp;
}

std::array<std::uint8_t, kCheckBlockSize> CheckBlockPlain(std::uint32_t low, std::uint32_t high) {
    std::array<std::uint8_t, kCheckBlockSize> block{};
    // The sum wraps modulo 2^32; for example low 5 and high 2 give 5 + 131072 = 131077, stored
    // twice in little-endian.
    const std::uint32_t v = low + 65536u * high;
    crypto::StoreLe32(block.data(), v);
    crypto::StoreLe32(block.data() + 4, v);
    return block;
}

bool CheckBlockHalvesEqual(const std::array<std::uint8_t, kCheckBlockSize>& plain) {
    // Decrypting with the right password gives two equal halves; the compare takes the same time
    // whichever bytes differ.
    return crypto::ConstantTimeEqual(plain.data(), plain.data() + 4, 4);
}

MaskWriteBuf::~MaskWriteBuf() {
    crypto::SecureZero(scratch_.data(), scratch_.size());
}

std::streamsize MaskWriteBuf::xsputn(const char* s, std::streamsize n) {
    const auto size = static_cast<std::size_t>(n);
    if (scratch_.size() < size) {
        // The scratch buffer grows to at least 64 KiB and never shrinks; copying into it leaves
        // the caller's bytes unmasked.
        scratch_.resize(std::max<std::size_t>(size, 64 * 1024));
    }
    std::memcpy(scratch_.data(), s, size);
    XorMask(scratch_.data(), size, mask_);
    sink_(scratch_.data(), size);
    // Counts the bytes handed to the sink.
    written_ += size;
    return n;
}

MaskWriteBuf::int_type MaskWriteBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

ContainerFile::ContainerFile(const fs::path& file) : buffer_(kFileBuffer), stream_(this) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        throw fs::filesystem_error("cannot open the container", file,
                                   std::error_code(errno, std::generic_category()));
    }
    struct stat st {};
    // If fstat fails, size_ keeps its default.
    if (::fstat(fd_, &st) == 0) {
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
    // Read errors reach the cipher as errors, not as an early end.
    stream_.exceptions(std::ios::badbit);
}

ContainerFile::~ContainerFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    crypto::SecureZero(buffer_.data(), buffer_.size());
}

std::size_t ContainerFile::ReadAt(std::uint64_t offset, char* out, std::size_t size) const {
    std::size_t done = 0;
    while (done < size) {
        // The mask byte comes first in the file.
        const ssize_t n =
            ::pread(fd_, out + done, size - done, static_cast<off_t>(1 + offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "cannot read the container");
        }
        // A return of 0 means end of file; the count returned is then short.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Only the bytes actually read are unmasked.
    XorMask(reinterpret_cast<std::uint8_t*>(out), done, mask_);
    return done;
}

std::size_t ContainerFile::Fill(char* out, std::size_t size) {
    const std::size_t done = ReadAt(streamPosition_, out, size);
    streamPosition_ += done;
    return done;
}

bool ContainerFile::ReadMask() {
    char k = 0;
    ssize_t n = 0;
    do {
        // read uses the descriptor's own position, which pread never moves, so a first call after
        // opening reads byte 0.
        n = ::read(fd_, &k, 1);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot read the container");
    }
    if (n == 0) {
        // An empty file has no mask byte, and the check reports it as Empty.
        return false;
    }
    mask_ = static_cast<std::uint8_t>(k);
    return true;
}

InnerHeader ContainerFile::ReadHeader() {
    std::array<std::uint8_t, kInnerHeaderSize> raw{};
    stream_.read(reinterpret_cast<char*>(raw.data()), raw.size());
    // A short file leaves the rest of the header zero, as plain reads of it would.
    stream_.clear(stream_.rdstate() & ~(std::ios::eofbit | std::ios::failbit));
    InnerHeader header;
    // The layout is a 32-bit little-endian cipher id, then the check block, then the key stamp.
    header.cipherId = crypto::LoadLe32(raw.data());
    std::memcpy(header.checkBlock.data(), raw.data() + kCipherIdSize, kCheckBlockSize);
    std::memcpy(header.keyStamp.data(), raw.data() + kCipherIdSize + kCheckBlockSize,
                kKeyStampSize);
    return header;
}

ContainerFile::int_type ContainerFile::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    const std::size_t n = Fill(buffer_.data(), buffer_.size());
    if (n == 0) {
        return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(*gptr());
}

std::streamsize ContainerFile::xsgetn(char* s, std::streamsize n) {
    std::streamsize done = std::min<std::streamsize>(n, egptr() - gptr());
    // Before the first fill there is no get area at all (null pointers), not even an empty one.
    if (done > 0) {
        std::memcpy(s, gptr(), static_cast<std::size_t>(done));
        gbump(static_cast<int>(done));
    }
    if (done < n) {
        done += static_cast<std::streamsize>(Fill(s + done, static_cast<std::size_t>(n - done)));
    }
    return done;
}

void DecryptBody(
    ContainerFile& file, crypto::BlockCipher& cipher, const CipherTwin& twin,
    const std::function<void(const std::function<std::size_t(std::uint8_t*, std::size_t)>&)>&
        consume,
    const service::Progress& progress) {
    ContainerBody body(file, cipher, twin, progress);
    // consume gets a reader function and pulls decrypted bytes through it; the body lives only for
    // this call.
    consume([&body](std::uint8_t* buffer, std::size_t capacity) {
        return body.Read(buffer, capacity);
    });
}

ContainerCheck CheckContainer(const fs::path& container, const KeyStamp& stamp,
                              std::string_view password, std::string* detail) {
    ContainerFile file(container);
    if (!file.ReadMask()) {
        return ContainerCheck::Empty;
    }
    const InnerHeader header = file.ReadHeader();
    // The stamp is compared before any key is derived, so another key file is told apart from a
    // wrong password.
    if (!crypto::ConstantTimeEqual(header.keyStamp.data(), stamp.data(), stamp.size())) {
        return ContainerCheck::WrongKey;
    }
    // A factory that builds a second RC6 from the same password, for the body reader to use.
    auto twin = [password] {
        auto c = std::make_unique<crypto::Rc6>();
        c->InitFromPassphrase<crypto::Sha1>(password);
        return std::unique_ptr<crypto::BlockCipher>(std::move(c));
    };
    crypto::Rc6 cipher;
    cipher.InitFromPassphrase<crypto::Sha1>(password);
    auto check = header.checkBlock;
    // Decrypts a copy in place, so the header itself is left as read.
    cipher.Decrypt(check.data(), check.data(), check.size());
    if (!CheckBlockHalvesEqual(check)) {
        // The cipher is wiped on each return path after it has been keyed.
        cipher.Wipe();
        return ContainerCheck::WrongPassword;
    }
    try {
        // Exactly the reading decryption does (by the central directory where the layout
        // allows): a container that passes here is one decryption opens.
        ContainerBody body(file, cipher, twin, {});
        // Any exception while the ZIP is tested becomes DamagedBody, with its message passed back
        // when detail is given.
        platform::zip::TestZip(body);
    } catch (const std::exception& e) {
        cipher.Wipe();
        if (detail != nullptr) {
            *detail = e.what();
        }
        return ContainerCheck::DamagedBody;
    }
    cipher.Wipe();
    return ContainerCheck::Ok;
}

namespace {
std::string FormatNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct instead of a shared static one.
    localtime_r(&now, &local);
    char text[64] = {};
    // The longest format used gives 19 characters; if the text did not fit, strftime would return
    // 0 and the result could not be relied on.
    std::strftime(text, sizeof text, format, &local);
    return text;
}
}  // namespace

std::string TimeText() {
    return FormatNow("%H:%M:%S");
}
std::string DateTimeText() {
    return FormatNow("%d.%m.%Y %H:%M:%S");
}

}  // namespace vorn::operations
