// ASCII armour: POSIX uuencode text (historical form) for files and byte strings.
#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn::service {

// Malformed or unusable armour, with a message that says what is wrong.
class UuError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The mode of "begin 664 name" that armour written here carries.
inline constexpr unsigned kUuMode = 0664;

struct UuHeader {
    unsigned mode = 0;
    std::string name;  // as the begin line carries it; see UuSafeName before using it
};

struct UuDecoded {
    UuHeader header;
    std::string data;
};

// Writes "begin <mode> <name>", lines of at most 45 bytes, the empty line "`" and "end".
// Zero sextets are written as "`" rather than a blank, so trailing-blank stripping by mail
// and editors cannot damage the text. UuError when the name cannot be carried on one line.
void UuEncodeStream(std::istream& in, std::ostream& out, std::string_view name,
                    unsigned mode = kUuMode);
std::string UuEncodeBytes(std::string_view data, std::string_view name, unsigned mode = kUuMode);

// Skips any text before the begin line, then decodes up to the "end" line into out.
// Blank and "`" are both zero; lines shortened by trailing-blank stripping are accepted.
// UuError for: no begin line, base64 armour, a character outside the uuencode set, and
// armour that ends before its "end" line. The header is returned as read.
UuHeader UuDecodeStream(std::istream& in, std::ostream& out);
// The same on bytes in memory, with no file in sight: the entry point for fuzzing.
UuDecoded UuDecodeBytes(std::string_view armour);

// The file name decoded data may be written under: the last component of the begin line's
// name, cut at "/" and at "\" (armour from other systems carries such paths). A path in the
// armour never chooses the folder. UuError when no usable name remains ("", ".", "..").
std::string UuSafeName(std::string_view nameFromBeginLine);

class AtomicFile;
enum class ExistingTarget;

// The armour's name for file: its extension (from the name's last dot) replaced by ".asc".
std::filesystem::path ArmourPath(const std::filesystem::path& file);

// Armours file into a file beside it with the extension changed to ".asc" (written whole or
// not at all) and returns that path. The begin line carries the file's base name and `mode`;
// the armour file itself gets `permissions` (before the umask): 0600 for a key's armour.
// An existing armour is replaced only when `existing` says the user agreed (AtomicFile).
std::filesystem::path UUEncode(const std::filesystem::path& file, unsigned mode,
                               unsigned permissions, ExistingTarget existing);
std::filesystem::path UUEncode(const std::filesystem::path& file);  // kUuMode, 0666, refused
// The same into out, which is committed; for a caller that keeps the armour's claim (see
// AtomicFile). UuError when out's target is the file itself.
void UUEncodeTo(const std::filesystem::path& file, AtomicFile& out, unsigned mode = kUuMode);

// Decodes the armoured file into folder under UuSafeName of its begin line (written whole or
// not at all) and returns the full path written. An existing file is never replaced: the
// decoded one is then named "stem (1).ext", "stem (2).ext", ... The file gets the begin
// line's mode, at least owner read and write; `permissions`, when not 0, replaces that
// (0600 for a key).
std::filesystem::path UUDecode(const std::filesystem::path& armoured,
                               const std::filesystem::path& folder, unsigned permissions = 0);

}  // namespace vorn::service
