// The personal key file format (.pky): digest header, filler, two cipher layers, eight lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/SettingNames.h"

namespace vorn::service {

// The built-in pass phrase both layers of every key file are keyed from, the default of the
// setting "KeyFilePassphrase". Every key file ever written depends on it: it must never
// change, or no existing key could be read again.
inline constexpr std::string_view kBuiltInKeyFilePassphrase = "Vx7kqL2!mR9$tK4@z";

// Settings holding the contact values the key creation fills an empty e-mail or web address
// with, and their built-in defaults.
inline constexpr std::string_view kContactEmailSetting = platform::settings::KeyContactEmail;
inline constexpr std::string_view kContactWwwSetting = platform::settings::KeyContactWWW;
inline constexpr std::string_view kBuiltInContactEmail = "nobody@localhost";
inline constexpr std::string_view kBuiltInContactWww = "http://localhost/";

// Fixed offsets: containers copy the first 101 bytes of a key file as its stamp.
inline constexpr std::size_t kKeyHeaderSize = 22;
inline constexpr std::size_t kKeyFillerSize = 20000;
inline constexpr std::size_t kKeyBodyOffset = kKeyHeaderSize + kKeyFillerSize;
// Up to this many of the 22 compared header positions may differ (bytes 19..21 are zeros
// in files we write, anything in older ones).
inline constexpr int kKeyHeaderTolerance = 3;
// A real key text is a few hundred bytes; a larger "key" is not read into memory.
inline constexpr std::size_t kKeyFileMaxSize = 16u << 20;
// The decimal export text of the largest key: at most "255" and CR LF per byte.
inline constexpr std::size_t kKeyExportTextMaxSize = 5 * kKeyFileMaxSize;

// The eight lines of the key text, as 8-bit CP1251 texts. The destructor overwrites them.
struct KeyFileFields {
    std::string date;      // creation date, regional short form
    std::string time;      // creation time, regional long form
    std::string name;      // owner name
    std::string label;     // key label
    std::string email;     // e-mail address
    std::string www;       // web address
    std::string type;      // key type ("RSA" from the key creation dialog)
    std::string password;  // the password every container of this key is keyed from

    KeyFileFields() = default;
    KeyFileFields(const KeyFileFields&) = default;
    KeyFileFields& operator=(const KeyFileFields&) = default;
    ~KeyFileFields();
};

// SHA-1 of the key body.
std::array<std::uint8_t, 20> KeyBodyDigest(std::string_view body);

// Number of positions 0..21 at which the stored header differs from digest bytes 1..19
// followed by three zeros; the file passes the integrity test when it is at most 3.
int CountHeaderDifferences(std::string_view storedHeader,
                           const std::array<std::uint8_t, 20>& digest);

// The whole key file for these fields: header, 20000 filler bytes drawn from the system
// generator (the caller reseeds it), then the body under the outer layer. passphrase is the
// CP1251 pass phrase of both layers.
std::string BuildKeyFile(const KeyFileFields& fields, std::string_view passphrase);

enum class KeyFileStatus {
    Ok,
    TooShort,  // shorter than header and filler: not a key file
    TooLarge,  // beyond kKeyFileMaxSize: not a key file either
    Damaged,   // the body does not match the header (differences says by how much)
};

struct KeyFileReading {
    KeyFileStatus status = KeyFileStatus::TooShort;
    int differences = 0;   // header positions that differ (also for a passing file)
    KeyFileFields fields;  // filled when status is Ok
};

// Checks and decrypts a whole key file held in memory; never touches the disk or the user.
// Any byte string is acceptable input (this is the fuzzing entry point): a body that passes
// the test but decrypts to nonsense yields whatever the lines decrypt to, as it always has.
KeyFileReading ReadKeyFile(std::string_view bytes, std::string_view passphrase);

}  // namespace vorn::service
