// Checksum list lines in the GNU and BSD tag forms, and the check of the files they name.
#include "operations/hashing/ChecksumList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "crypto/hash/HashKinds.h"
#include "crypto/hash/Md4.h"
#include "crypto/hash/Md5.h"
#include "crypto/hash/Ripemd128.h"
#include "crypto/hash/Ripemd160.h"
#include "crypto/hash/Sha1.h"
#include "crypto/hash/Sha256.h"
#include "crypto/hash/Sha384.h"
#include "crypto/hash/Sha512.h"

namespace vorn::operations {

namespace {

bool IsWhite(char c) {
    return c == ' ' || c == '\t';
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Only A to F are lowered, which is all a hex digest can hold.
std::string Lower(std::string_view hex) {
    std::string out(hex);
    for (char& c : out)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Undoes the list's escapes ("\\", "\n", "\r"); nothing for any other escape, a lone
// trailing backslash or a NUL, which coreutils also refuses.
std::optional<std::string> Unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\0')
            return std::nullopt;
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++i == s.size())
            return std::nullopt;
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

// The name part of a line, unescaped when the line began with '\'; nothing when it cannot be
// a file name.
std::optional<std::string> NameOf(std::string_view raw, bool escaped) {
    // A NUL can never be part of a file name, and an empty name names nothing.
    if (raw.empty() || raw.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (!escaped)
        return std::string(raw);
    return Unescape(raw);
}

// `TAG (NAME) = HEX` from just after the '('.
ParsedChecksumLine ParseTagged(const crypto::HashKind& kind, std::string_view rest, bool escaped) {
    ParsedChecksumLine parsed;
    // The last ')' is used, so a name that holds ')' stays whole: "SHA1 (a)b) = …" gives the name
    // "a)b".
    const std::size_t close = rest.rfind(')');
    if (close == std::string_view::npos)
        return parsed;
    std::optional<std::string> name = NameOf(rest.substr(0, close), escaped);
    std::size_t i = close + 1;
    while (i < rest.size() && IsWhite(rest[i]))
        ++i;
    if (!name || i == rest.size() || rest[i] != '=')
        return parsed;
    ++i;
    while (i < rest.size() && IsWhite(rest[i]))
        ++i;
    const std::string_view hex = rest.substr(i);
    // hashSize is in bits, and each hex digit carries four, so SHA-256's 256 bits need exactly 64
    // digits.
    if (hex.size() != static_cast<std::size_t>(kind.hashSize / 4))
        return parsed;
    for (char c : hex)
        if (!IsHexDigit(c))
            return parsed;
    parsed.kind = ChecksumLineKind::kEntry;
    parsed.entry = {&kind, Lower(hex), std::move(*name)};
    return parsed;
}

// Owns the descriptor so that it is closed on every return from DigestFile, failures included.
struct Piece {
    int fd = -1;
    ~Piece() {
        if (fd >= 0)
            ::close(fd);
    }
};

// One per path, kept by CheckChecksumList and shared by every entry that names the path, a failure
// included.
struct FileDigests {
    ChecksumVerdict failure = ChecksumVerdict::kOk;  // kOk when the file was read whole
    std::string detail;
    std::map<const crypto::HashKind*, std::string> hex;
};

// Reads the file once and digests it under every kind given.
FileDigests DigestFile(const std::filesystem::path& path,
                       const std::set<const crypto::HashKind*>& kinds,
                       const std::function<bool(std::uint64_t)>& bytesRead, bool& stopped) {
    FileDigests result;
    // ENOENT becomes kMissing; any other error becomes kUnreadable. In both cases the system's
    // message goes into the detail.
    auto fail = [&](int error) {
        result.failure = error == ENOENT ? ChecksumVerdict::kMissing : ChecksumVerdict::kUnreadable;
        result.detail = std::strerror(error);
        return result;
    };
    Piece file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0)
        return fail(errno);
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        return fail(errno);
    // Opening a folder read-only succeeds, so a folder is caught here and reported as the EISDIR
    // failure.
    if (S_ISDIR(st.st_mode))
        return fail(EISDIR);

    // The hashes are made in the set's order, and the final loop walks the same set in the same
    // order, so hashes[at] belongs to that kind.
    std::vector<std::unique_ptr<crypto::Hash>> hashes;
    for (const crypto::HashKind* kind : kinds) {
        hashes.push_back(kind->Create());
        hashes.back()->Init();
    }
    std::vector<std::uint8_t> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(file.fd, buffer.data(), buffer.size());
        if (got < 0) {
            // A read interrupted by a signal is retried and does not count as a failure.
            if (errno == EINTR)
                continue;
            const int error = errno;
            for (auto& h : hashes)
                h->Wipe();
            return fail(error);
        }
        if (got == 0)
            break;
        for (auto& h : hashes)
            h->Update(buffer.data(), static_cast<std::uint32_t>(got));
        // When stopped, the result still says kOk and has no digests, so the caller has to test
        // stopped before it uses the result.
        if (bytesRead && !bytesRead(static_cast<std::uint64_t>(got))) {
            for (auto& h : hashes)
                h->Wipe();
            stopped = true;
            return result;
        }
    }
    std::size_t at = 0;
    for (const crypto::HashKind* kind : kinds) {
        // One byte per 8 bits of the kind's hash size.
        std::vector<std::uint8_t> digest(static_cast<std::size_t>(kind->hashSize / 8));
        hashes[at++]->Final(digest.data());
        result.hex[kind] = Lower(crypto::HexDigest(digest.data(), digest.size()));
    }
    return result;
}

}  // namespace

const crypto::HashKind* KindOfHexLength(std::size_t digits) {
    // A 32-digit line could be MD4, MD5 or RIPEMD-128 and a 40-digit one SHA-1 or
    // RIPEMD-160: such lists come from md5sum and sha1sum, so those are what the lengths mean
    // (as for cksum -c); the other kinds are reached by their tags. 64 digits is SHA-256,
    // not HAVAL, for the same reason.
    switch (digits) {
        case 32:
            return &crypto::HashKindOf<crypto::Md5>();
        case 40:
            return &crypto::HashKindOf<crypto::Sha1>();
        case 64:
            return &crypto::HashKindOf<crypto::Sha256>();
        case 96:
            return &crypto::HashKindOf<crypto::Sha384>();
        case 128:
            return &crypto::HashKindOf<crypto::Sha512>();
        default:
            return nullptr;
    }
}

// The match is exact and case-sensitive, so "sha256" names no kind. Captureless lambdas become
// plain function pointers in the constexpr table, and a kind is fetched only for the tag that
// matched.
const crypto::HashKind* KindOfTag(std::string_view tag) {
    struct Tag {
        std::string_view tag;
        const crypto::HashKind* (*kind)();
    };
    static constexpr Tag kTags[] = {
        {"MD4", [] { return &crypto::HashKindOf<crypto::Md4>(); }},
        {"MD5", [] { return &crypto::HashKindOf<crypto::Md5>(); }},
        {"SHA1", [] { return &crypto::HashKindOf<crypto::Sha1>(); }},
        {"SHA256", [] { return &crypto::HashKindOf<crypto::Sha256>(); }},
        {"SHA384", [] { return &crypto::HashKindOf<crypto::Sha384>(); }},
        {"SHA512", [] { return &crypto::HashKindOf<crypto::Sha512>(); }},
        {"RIPEMD160", [] { return &crypto::HashKindOf<crypto::Ripemd160>(); }},
        {"RMD160", [] { return &crypto::HashKindOf<crypto::Ripemd160>(); }},
        {"RIPEMD128", [] { return &crypto::HashKindOf<crypto::Ripemd128>(); }},
        {"RMD128", [] { return &crypto::HashKindOf<crypto::Ripemd128>(); }},
    };
    for (const Tag& t : kTags)
        if (t.tag == tag)
            return t.kind();
    return nullptr;
}

// For example, "SHA256SUMS.TXT" loses ".txt" (matched in any case) and leaves "SHA256SUMS", which
// is true. A bare "SUMS" or ".md5" is false because it has nothing before the suffix, and "Sums"
// is false because that ending counts only in all upper or all lower case.
bool IsChecksumListName(std::string_view name) {
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    std::string lower;
    for (char c : name)
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::string_view stem = name;
    if (lower.ends_with(".txt"))
        stem.remove_suffix(4);
    if (stem.size() > 4 && (stem.ends_with("SUMS") || stem.ends_with("sums")))
        return true;
    for (std::string_view extension : {".md5", ".sha1", ".sha256", ".sha384", ".sha512"})
        if (lower.size() > extension.size() && lower.ends_with(extension))
            return true;
    return false;
}

ParsedChecksumLine ParseChecksumLine(std::string_view line, ChecksumListState& state) {
    ParsedChecksumLine parsed;
    // Lists written with CRLF line ends read the same as those with LF.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // Only a '#' in the first column marks a comment. "  # x" goes on to the parsers and comes
    // back malformed.
    if (line.empty() || line.front() == '#') {
        parsed.kind = ChecksumLineKind::kSkipped;
        return parsed;
    }
    std::size_t i = 0;
    while (i < line.size() && IsWhite(line[i]))
        ++i;
    bool escaped = false;
    // A leading backslash marks a name in the escaped form that EscapedChecksumName writes.
    if (i < line.size() && line[i] == '\\') {
        escaped = true;
        ++i;
    }

    // BSD tag: letters and digits up to an optional space and '('.
    std::size_t t = i;
    while (t < line.size() &&
           ((line[t] >= 'A' && line[t] <= 'Z') || (line[t] >= '0' && line[t] <= '9')))
        ++t;
    // The run may also be the start of a hex digest ("ABCDEF…"). When it is not a known tag
    // followed by '(', the line is tried as a GNU line instead.
    if (const crypto::HashKind* tagged = KindOfTag(line.substr(i, t - i))) {
        std::size_t p = t;
        if (p < line.size() && line[p] == ' ')
            ++p;
        if (p < line.size() && line[p] == '(')
            return ParseTagged(*tagged, line.substr(p + 1), escaped);
    }

    // GNU: HEX, one blank, then a type mark (' ' or '*') and the name, or straight the name.
    std::size_t h = i;
    while (h < line.size() && IsHexDigit(line[h]))
        ++h;
    const crypto::HashKind* kind = KindOfHexLength(h - i);
    // After the digest there has to be one blank and at least one more character, for the name.
    if (!kind || h >= line.size() || !IsWhite(line[h]) || line.size() - h < 2)
        return parsed;
    const std::string_view hex = line.substr(i, h - i);
    std::size_t n = h + 1;
    // For "HEX  a" or "HEX *a" the mark is skipped and the name is "a"; "HEX a" is the one-space
    // form. When only one character follows the blank, that character is the name, even if it is '
    // ' or '*'. Once a list is one-space, "HEX  a" gives the name " a".
    if (line.size() - n == 1 || (line[n] != ' ' && line[n] != '*')) {
        // Mixing the one-space form with marked lines could turn a name with a leading
        // space into another file, so a list keeps to the form its first line has.
        if (state.gnuForm == ChecksumListState::GnuForm::kMarked)
            return parsed;
        state.gnuForm = ChecksumListState::GnuForm::kOneSpace;
    } else if (state.gnuForm != ChecksumListState::GnuForm::kOneSpace) {
        state.gnuForm = ChecksumListState::GnuForm::kMarked;
        ++n;
    }
    std::optional<std::string> name = NameOf(line.substr(n), escaped);
    if (!name)
        return parsed;
    parsed.kind = ChecksumLineKind::kEntry;
    parsed.entry = {kind, Lower(hex), std::move(*name)};
    return parsed;
}

// Trace for "a", newline, "b": the output is a backslash followed by a, backslash, n, b. A '\r' or
// '\' is written escaped only in a name that also holds a newline.
std::string EscapedChecksumName(std::string_view name) {
    if (name.find('\n') == std::string_view::npos)
        return std::string(name);
    std::string out = "\\";
    for (char c : name) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

ChecksumTotals CheckChecksumList(std::istream& list, const std::filesystem::path& folder,
                                 const std::function<void(const ChecksumEntry&, ChecksumVerdict,
                                                          const std::string& detail)>& report,
                                 const ChecksumProgress& progress) {
    ChecksumTotals totals;
    ChecksumListState state;
    std::vector<ChecksumEntry> entries;
    std::string line;
    // The whole list is parsed before any file is read, so planned can report the full count and
    // size first.
    while (std::getline(list, line)) {
        ParsedChecksumLine parsed = ParseChecksumLine(line, state);
        if (parsed.kind == ChecksumLineKind::kMalformed)
            ++totals.malformed;
        else if (parsed.kind == ChecksumLineKind::kEntry)
            entries.push_back(std::move(parsed.entry));
    }
    totals.entries = entries.size();

    // Absolute names are used as they are, and relative ones are joined to folder. Paths compare
    // as text, so "a" and "./a" count as two files.
    auto pathOf = [&](const ChecksumEntry& e) {
        const std::filesystem::path p(e.name);
        return p.is_absolute() ? p : folder / p;
    };
    // Every kind asked of a path is collected here, so DigestFile computes all of them in one
    // read.
    std::map<std::filesystem::path, std::set<const crypto::HashKind*>> kindsOf;
    for (const ChecksumEntry& e : entries)
        kindsOf[pathOf(e)].insert(e.kind);

    if (progress.planned) {
        std::uint64_t bytes = 0;
        for (const auto& [path, kinds] : kindsOf) {
            std::error_code ec;
            // A missing file or one that is not a regular file adds 0, and so does a size that
            // cannot be read; each distinct path is counted once.
            const std::uint64_t size = std::filesystem::is_regular_file(path, ec)
                                           ? std::filesystem::file_size(path, ec)
                                           : 0;
            bytes += ec ? 0 : size;
        }
        progress.planned(entries.size(), bytes);
    }

    std::map<std::filesystem::path, FileDigests> digests;
    for (const ChecksumEntry& e : entries) {
        const std::filesystem::path path = pathOf(e);
        // The first entry to reach a path reads the file; later entries reuse that result, whether
        // success or failure.
        auto found = digests.find(path);
        if (found == digests.end()) {
            if (progress.fileStarted)
                progress.fileStarted(e, path);
            bool stopped = false;
            FileDigests file = DigestFile(path, kindsOf[path], progress.bytesRead, stopped);
            // The entry being read when the stop came gets no verdict, and neither it nor any
            // later entry is counted.
            if (stopped) {
                totals.stopped = true;
                break;
            }
            found = digests.emplace(path, std::move(file)).first;
        }
        const FileDigests& file = found->second;
        ChecksumVerdict verdict = file.failure;
        if (verdict == ChecksumVerdict::kOk)
            verdict =
                file.hex.at(e.kind) == e.hex ? ChecksumVerdict::kOk : ChecksumVerdict::kFailed;
        switch (verdict) {
            case ChecksumVerdict::kOk:
                ++totals.ok;
                break;
            case ChecksumVerdict::kFailed:
                ++totals.mismatched;
                break;
            case ChecksumVerdict::kMissing:
                ++totals.missing;
                // A missing file counts under both missing and unreadable: one missing file gives
                // missing 1 and unreadable 1.
                [[fallthrough]];
            case ChecksumVerdict::kUnreadable:
                ++totals.unreadable;
                break;
        }
        // Called after the totals include this entry.
        report(e, verdict, file.detail);
    }
    return totals;
}

}  // namespace vorn::operations
