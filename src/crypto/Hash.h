// The base of every hash kind: calling protocol, errors, stream and text feeding.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn::crypto {

class HashError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A hash object: Init, then any number of Update calls, then Final (which wipes).
// Update and Final outside Init..Final throw HashError("Hash not initialized").
class Hash {
public:
    Hash() = default;
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    virtual ~Hash() = default;

    // Identity of the object's kind; the base answers -1 / "" / -1.
    virtual int Id() const { return -1; }
    virtual std::string Algorithm() const { return {}; }
    virtual int HashSize() const { return -1; }

    virtual void Init() = 0;
    // Writes HashSize()/8 bytes to digest, then wipes the object.
    virtual void Final(void* digest) = 0;
    virtual void Wipe() = 0;
    virtual void Update(const void* buffer, std::uint32_t size) = 0;

    // Feeds up to size bytes from the stream's position in 8192-byte pieces; a short
    // read is not an error, the bytes that did not arrive are simply not hashed.
    void UpdateFromStream(std::istream& stream, std::uint64_t size);
    // Feeds the bytes of an 8-bit text exactly as stored, no terminator.
    void UpdateFromText(std::string_view text);

    bool Initialized() const { return initialized_; }

protected:
    void SetInitialized(bool on) { initialized_ = on; }
    // Throws HashError unless Init has run since the last Final/Wipe.
    void RequireInitialized() const;

private:
    bool initialized_ = false;
};

// A hash kind: what can be asked of a hash class without making an object of it.
struct HashKind {
    int id;
    std::string_view algorithm;
    int hashSize;  // bits
    std::unique_ptr<Hash> (*create)();
    bool (*selfTest)();

    std::unique_ptr<Hash> Create() const { return create(); }
};

// Every hash class H declares `static constexpr int kId`, `kHashSize`,
// `static constexpr std::string_view kAlgorithm` and `static bool SelfTest()`.
template <class H>
const HashKind& HashKindOf() {
    static const HashKind kind{H::kId, H::kAlgorithm, H::kHashSize,
                               []() -> std::unique_ptr<Hash> { return std::make_unique<H>(); },
                               &H::SelfTest};
    return kind;
}

}  // namespace vorn::crypto
