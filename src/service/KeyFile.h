// The personal key file format (.pky): digest header, filler, two cipher layers, eight lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/SettingNames.h"

namespace vorn::platform {
class SettingsStore;
}

namespace vorn::service {

// The built-in pass phrase both layers of every key file are keyed from, the default of the
// setting "KeyFilePassphrase". Every key file ever written depends on it: it must never
// change, or no existing key could be read again.
inline constexpr std::string_view kBuiltInKeyFilePassphrase = "Vx7kqL2!mR9$tK4@z";

// The pass phrase of both layers as CP1251 bytes: the setting "KeyFilePassphrase", or the
// built-in value when it is missing.
std::string KeyFilePassphrase(const platform::SettingsStore& settings);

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
    NoFile,    // no file at the path, or a folder (only from ReadKeyFileAt)
    TooShort,  // shorter than header and filler: not a key file
    TooLarge,  // beyond kKeyFileMaxSize though its header matches: not read
    Damaged,   // the body does not match the header (differences says by how much)
};

// Which of the eight lines a reader decrypts: the key information never decrypts the
// password line, so it cannot show or leave it anywhere.
enum class KeyFileLines { All, WithoutPassword };

struct KeyFileReading {
    KeyFileStatus status = KeyFileStatus::TooShort;
    // Header positions that differ from the body's digest (0 to 22); set once the header and
    // body were read, also for a damaged or too large file.
    int differences = 0;
    // The stored header and the SHA-1 of the body; set with differences for a file held in
    // memory (the key information shows the first 13 bytes of each).
    std::array<std::uint8_t, kKeyHeaderSize> header{};
    std::array<std::uint8_t, 20> bodyDigest{};
    KeyFileFields fields;  // filled when status is Ok (password empty for WithoutPassword)

    KeyFileReading() = default;
    KeyFileReading(const KeyFileReading&) = default;
    KeyFileReading& operator=(const KeyFileReading&) = default;
    ~KeyFileReading();
};

// The status of a file whose header differs from its body's digest in `differences`
// positions: the integrity test first, then the size cap.
KeyFileStatus KeyFileStatusOf(int differences, bool tooLarge);

// Checks and decrypts a whole key file held in memory; never touches the disk or the user.
// Any byte string is acceptable input (this is the fuzzing entry point): a body that passes
// the test but decrypts to nonsense yields whatever the lines decrypt to, as it always has.
// The key text splits into lines as a text file does (CR LF, CR or LF); a line missing at
// the end reads as the empty text.
KeyFileReading ReadKeyFile(std::string_view bytes, std::string_view passphrase,
                           KeyFileLines lines = KeyFileLines::All);

}  // namespace vorn::service
