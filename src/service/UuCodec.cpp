// uuencode and uudecode, streaming, with base names only on the way out of the armour.
#include "service/UuCodec.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/FileExtension.h"
#include "service/AtomicFile.h"
#include "service/MemoryStreams.h"

namespace vorn::service {

namespace fs = std::filesystem;

namespace {

// 45 bytes per line encode as 60 characters, plus the length character.
constexpr std::size_t kLineBytes = 45;
// Longest line kept whole; the rest of a longer line is skipped (a body line needs 61).
constexpr std::size_t kMaxKept = 1024;

char Encode(unsigned sextet) {
    sextet &= 0x3F;
    return sextet == 0 ? '`' : static_cast<char>(0x20 + sextet);
}

// Writes the length character, then four characters per three bytes, padding a short last group
// with zero bytes. The single byte 0x41 gives sextets 0x10, 0x10, 0, 0, so the line is "!00``".
void EncodeLine(const unsigned char* data, std::size_t size, std::string& out) {
    out.push_back(Encode(static_cast<unsigned>(size)));
    for (std::size_t i = 0; i < size; i += 3) {
        const unsigned a = data[i];
        const unsigned b = i + 1 < size ? data[i + 1] : 0;
        const unsigned c = i + 2 < size ? data[i + 2] : 0;
        out.push_back(Encode(a >> 2));
        out.push_back(Encode((a << 4) | (b >> 4)));
        out.push_back(Encode((b << 2) | (c >> 6)));
        out.push_back(Encode(c));
    }
    out.push_back('\n');
}

// Only the permission and special bits survive the mask: 0100644 is written as "644".
std::string ModeText(unsigned mode) {
    std::ostringstream text;
    text << std::oct << (mode & 07777);
    return text.str();
}

// Reads one line without its end (LF, CRLF); false at the end of the input. Lines longer
// than kMaxKept are cut there, so a hostile file cannot make us hold it whole in memory.
bool ReadLine(std::istream& in, std::string& line) {
    line.clear();
    bool any = false;
    std::streambuf* buf = in.rdbuf();
    for (;;) {
        // Reads straight from the stream buffer, one character at a time. `any` separates an empty
        // line from the end of the input, and a last line with no newline still counts.
        const auto c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            break;
        }
        any = true;
        if (c == '\n')
            break;
        // Characters past kMaxKept are consumed but dropped.
        if (line.size() < kMaxKept)
            line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

// "begin <octal mode> <name>": anything else that starts with "begin" is ordinary text.
bool ParseBegin(const std::string& line, UuHeader& header) {
    if (line.rfind("begin ", 0) != 0)
        return false;
    std::size_t pos = 6;
    unsigned mode = 0;
    const std::size_t digitsStart = pos;
    // At most six octal digits are read, so the mode cannot overflow.
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '7' && pos - digitsStart < 6) {
        mode = mode * 8 + static_cast<unsigned>(line[pos] - '0');
        ++pos;
    }
    // Digits are required, followed by one space. "begin 644 " gives an empty name, which is
    // accepted here and refused later by UuSafeName.
    if (pos == digitsStart || pos >= line.size() || line[pos] != ' ')
        return false;
    header.mode = mode;
    header.name = line.substr(pos + 1);
    return true;
}

// Trailing blanks or tabs are tolerated after "end"; leading ones are not.
bool IsEndLine(const std::string& line) {
    std::string_view rest(line);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
    return rest == "end";
}

}  // namespace

void UuEncodeStream(std::istream& in, std::ostream& out, std::string_view name, unsigned mode) {
    // A line break in the name would end the begin line early and corrupt the header.
    if (name.empty() || name.find_first_of("\r\n") != std::string_view::npos)
        throw UuError("the file name cannot be written into the armour's begin line");
    out << "begin " << ModeText(mode) << ' ' << name << '\n';
    // The chunk is a multiple of 45 bytes, so every full chunk yields only full lines; only the
    // last, short read produces a short line.
    std::array<char, kLineBytes * 1024> chunk{};
    std::string text;
    for (;;) {
        in.read(chunk.data(), chunk.size());
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0)
            break;
        text.clear();
        for (std::size_t i = 0; i < got; i += kLineBytes)
            EncodeLine(reinterpret_cast<const unsigned char*>(chunk.data()) + i,
                       std::min(kLineBytes, got - i), text);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (got < chunk.size())
            break;
    }
    // Hitting the end of the input leaves eof and fail set, which is expected here; only bad marks
    // a real read error.
    if (in.bad())
        throw UuError("cannot read the file to armour");
    // The zero-length line "`" closes the data before "end".
    out << "`\nend\n";
}

std::string UuEncodeBytes(std::string_view data, std::string_view name, unsigned mode) {
    ViewSource source(data);
    std::istream in(&source);
    std::string text;
    // The estimate is four characters per three bytes, plus two per line for the length character
    // and newline, plus the name and some slack. 90 bytes reserve 120 + 4 + name + 64.
    StringSink sink(text, data.size() / 3 * 4 + data.size() / kLineBytes * 2 + name.size() + 64);
    std::ostream out(&sink);
    UuEncodeStream(in, out, name, mode);
    return text;
}

UuHeader UuDecodeStream(std::istream& in, std::ostream& out) {
    std::string line;
    UuHeader header;
    bool begun = false;
    std::size_t lineNo = 0;
    while (ReadLine(in, line)) {
        ++lineNo;
        // Base64 armour is refused outright; otherwise it would be skipped as text and end in a
        // misleading "begin missing" error.
        if (line.rfind("begin-base64", 0) == 0)
            throw UuError("base64 armour (uuencode -m) is not supported; only the classic form");
        if (ParseBegin(line, header)) {
            begun = true;
            break;
        }
    }
    if (!begun)
        throw UuError("no uuencoded data: the \"begin\" line is missing");

    while (ReadLine(in, line)) {
        ++lineNo;
        if (IsEndLine(line))
            return header;
        // An empty line is a zero-length line whose blank was stripped.
        const unsigned char lengthChar = line.empty() ? ' ' : static_cast<unsigned char>(line[0]);
        // The length character must lie in the uuencode range ' '..'`'.
        if (lengthChar < 0x20 || lengthChar > 0x60)
            throw UuError("line " + std::to_string(lineNo) + " is not uuencoded text");
        // The length is at most 63 (from '_'). That needs 84 characters, which decode to 63 bytes,
        // fitting the 66-byte buffer.
        const std::size_t length = (lengthChar - 0x20u) & 0x3Fu;
        if (length == 0) {
            if (!ReadLine(in, line) || !IsEndLine(line))
                throw UuError("the armour ends without its \"end\" line");
            return header;
        }
        // Characters needed for `length` bytes: 45 needs 60, and 1 needs 4.
        const std::size_t needed = (length + 2) / 3 * 4;
        // Blanks at the end may have been stripped in transit; they stand for zeros.
        const std::size_t present = line.size() - 1;
        char bytes[66];
        std::size_t produced = 0;
        for (std::size_t i = 0; i < needed; i += 4) {
            unsigned s[4];
            for (std::size_t k = 0; k < 4; ++k) {
                const auto ch =
                    i + k < present ? static_cast<unsigned char>(line[1 + i + k]) : 0x20u;
                if (ch < 0x20 || ch > 0x60)
                    throw UuError("line " + std::to_string(lineNo) +
                                  " holds a character outside the uuencode set");
                s[k] = (ch - 0x20u) & 0x3Fu;
            }
            bytes[produced++] = static_cast<char>((s[0] << 2) | (s[1] >> 4));
            bytes[produced++] = static_cast<char>(((s[1] << 4) | (s[2] >> 2)) & 0xFF);
            bytes[produced++] = static_cast<char>(((s[2] << 6) | s[3]) & 0xFF);
        }
        // Only `length` bytes are written; the padding bytes of the last group are dropped.
        out.write(bytes, static_cast<std::streamsize>(length));
    }
    // The input ran out with neither an "end" line nor a zero-length line.
    throw UuError("the armour is cut short: it ends before its \"end\" line");
}

UuDecoded UuDecodeBytes(std::string_view armour) {
    ViewSource source(armour);
    std::istream in(&source);
    UuDecoded decoded;
    // Reserves three quarters of the armour size, enough for the bytes its characters can hold.
    StringSink sink(decoded.data, armour.size() / 4 * 3);
    std::ostream out(&sink);
    decoded.header = UuDecodeStream(in, out);
    return decoded;
}

// Keeps only what follows the last '/' or '\' and drops trailing blanks, so "../../etc/passwd"
// becomes "passwd". Empty, ".", ".." and names containing NUL are refused.
std::string UuSafeName(std::string_view name) {
    const std::size_t cut = name.find_last_of("/\\");
    std::string base(cut == std::string_view::npos ? name : name.substr(cut + 1));
    while (!base.empty() && (base.back() == ' ' || base.back() == '\t'))
        base.pop_back();
    if (base.empty() || base == "." || base == ".." ||
        std::any_of(base.begin(), base.end(), [](char c) { return c == '\0'; }))
        throw UuError("the armour names no usable file (\"" + std::string(name) + "\")");
    return base;
}

fs::path ArmourPath(const fs::path& file) {
    return platform::ChangeFileExt(file, ".asc");
}

void UUEncodeTo(const fs::path& file, AtomicFile& out, unsigned mode) {
    // Refuses when the input is the output's own target. Only the base name goes into the armour,
    // and Commit is reached only after the whole file has been encoded.
    if (IsSameFile(file, out.Target()))
        throw UuError("armouring " + file.string() + " would replace the file itself");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw fs::filesystem_error("cannot open", file,
                                   std::error_code(errno, std::system_category()));
    UuEncodeStream(in, out.Stream(), file.filename().string(), mode);
    out.Commit();
}

fs::path UUEncode(const fs::path& file, unsigned mode, unsigned permissions,
                  ExistingTarget existing) {
    const fs::path target = ArmourPath(file);
    // The check comes before the AtomicFile is created, so a refusal leaves the target untouched.
    if (IsSameFile(file, target))
        throw UuError("armouring " + file.string() + " would replace the file itself");
    AtomicFile out(target, permissions, existing);
    UUEncodeTo(file, out, mode);
    return target;
}

fs::path UUEncode(const fs::path& file) {
    return UUEncode(file, kUuMode, 0666, ExistingTarget::Refuse);
}

fs::path UUDecode(const fs::path& armoured, const fs::path& folder, unsigned permissions) {
    std::ifstream in(armoured, std::ios::binary);
    if (!in)
        throw fs::filesystem_error("cannot open", armoured,
                                   std::error_code(errno, std::system_category()));
    // The name is known only after the begin line, so read that first and start over.
    std::string line;
    UuHeader header;
    bool found = false;
    while (ReadLine(in, line)) {
        if (ParseBegin(line, header)) {
            found = true;
            break;
        }
    }
    // The first pass left eof set; without clear() the seek back to the start would fail.
    in.clear();
    in.seekg(0);
    if (!found) {
        std::ostringstream sink;
        // Decoding into a throwaway sink raises the precise error, the base64 refusal or the
        // missing begin line.
        UuDecodeStream(in, sink);  // raises the error that says what is missing
    }
    // Never over an existing file: armour must not choose to replace, say, the password store.
    AtomicFile out(folder / UuSafeName(header.name),
                   permissions != 0 ? permissions : (header.mode & 0666) | 0600,
                   ExistingTarget::Number);
    // The second pass reads the begin line again and writes the data. When permissions is 0, the
    // armour's mode is cut to its read/write bits plus owner read/write: 0755 gives 0644, and 0400
    // gives 0600.
    UuDecodeStream(in, out.Stream());
    return out.CommitAsNew();
}

}  // namespace vorn::service
