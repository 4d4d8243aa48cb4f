// One-pass ZIP reading: safe extraction into a folder and a write-nothing integrity test.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <istream>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/PartFiles.h"
#include "platform/Utf8.h"
#include "platform/zip/BackgroundWriter.h"
#include "platform/zip/CentralDirectory.h"
#include "platform/zip/Crc32.h"
#include "platform/zip/EntryNames.h"
#include "platform/zip/Utf8Locale.h"
#include "platform/zip/Zip.h"

namespace vorn::platform::zip {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
// Blocks of the stream kept for the central directory at its end: 4 MiB, enough for tens of
// thousands of entries.
constexpr std::size_t kTailBlocks = 18;
// Room kept below PATH_MAX for the temporary and numbered names made beside an entry.
constexpr std::size_t kPathReserve = 32;

std::string ErrnoText(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

// The process umask without changing it (changing it would race with other threads).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    return 022;
}

bool Within(const fs::path& root, const fs::path& path) {
    const std::string r = root.string();
    const std::string p = path.string();
    if (r == "/") {
        return true;
    }
    return p == r || (p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/');
}

ZipEntryKind KindOf(archive_entry* e) {
    switch (archive_entry_filetype(e)) {
        case AE_IFREG:
            return ZipEntryKind::File;
        case AE_IFDIR:
            return ZipEntryKind::Directory;
        case AE_IFLNK:
            return ZipEntryKind::Symlink;
        default:
            return ZipEntryKind::Other;
    }
}

std::string StoredName(archive_entry* e) {
    const char* name = archive_entry_pathname_utf8(e);
    if (name == nullptr) {
        // Stored bytes as they are when they do not convert (e.g. under the C locale).
        name = archive_entry_pathname(e);
    }
    return name ? name : "";
}

// Splits an entry name into the parts of a path below the target; refuses what could
// leave it. An empty result with no reason is the target folder itself ("./").
std::vector<std::string> SafeParts(const std::string& name, std::string& reason) {
    std::vector<std::string> parts;
    if (name.empty()) {
        reason = "the entry has no name";
        return parts;
    }
    if (name.front() == '/') {
        reason = "absolute path";
        return parts;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            reason = "path leads out of the target folder";
            parts.clear();
            return parts;
        }
        if (part.size() > NAME_MAX) {
            reason = "a name in its path is longer than " + std::to_string(NAME_MAX) + " bytes";
            parts.clear();
            return parts;
        }
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

// "report.txt" -> "report (n).txt"; ".profile" -> ".profile (n)". A name that would grow
// beyond what a folder entry can hold loses the end of its stem, at a character boundary.
std::string NumberedName(const std::string& leaf, std::uint64_t n) {
    const fs::path p(leaf);
    const std::string ext = p.extension().string();
    std::string stem = p.stem().string();
    const std::string number = " (" + std::to_string(n) + ")";
    while (!stem.empty() && stem.size() + number.size() + ext.size() > NAME_MAX) {
        stem.pop_back();
        while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80)
            stem.pop_back();
        if (!stem.empty() && static_cast<unsigned char>(stem.back()) >= 0xC0)
            stem.pop_back();
    }
    return stem + number + ext;
}

class Reader {
  public:
    Reader(const ZipSource& source, const std::string& password)
        : source_(source), tail_(kBufferSize, kTailBlocks) {
        Open([&] {
            archive_read_support_format_zip_streamable(a_);
            if (!password.empty() &&
                archive_read_add_passphrase(a_, password.c_str()) != ARCHIVE_OK) {
                Fail("ZIP password refused");
            }
            return archive_read_open(a_, this, nullptr, &ReadCallback, nullptr);
        });
    }
    // Reads by the central directory of an archive of plain layout, whose entries
    // PlainDirectory gave.
    Reader(ZipRandomSource& source, std::vector<DirectoryEntry> directory)
        : source_(noStream_),
          random_(&source),
          directory_(std::move(directory)),
          tail_(kBufferSize, 3) {
        Open([&] {
            archive_read_support_format_zip_seekable(a_);
            // The CRC is taken where the data is written, off this thread (ExpectedCrc).
            ownCrc_ = archive_read_set_format_option(a_, "zip", "ignorecrc32", "1") == ARCHIVE_OK;
            archive_read_set_callback_data(a_, this);
            archive_read_set_read_callback(a_, &RandomReadCallback);
            archive_read_set_seek_callback(a_, &SeekCallback);
            return archive_read_open1(a_);
        });
    }
    ~Reader() { archive_read_free(a_); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    archive* a() const { return a_; }

    // False at the end of the archive.
    bool Next(archive_entry*& entry) {
        const int status = archive_read_next_header(a_, &entry);
        if (status == ARCHIVE_EOF) {
            return false;
        }
        if (status < ARCHIVE_WARN) {
            Fail("damaged ZIP archive");
        }
        if (random_ != nullptr) {
            // The seeking reader goes through the directory in the order of the data, which
            // for a plain layout is the directory's own order.
            const char* name = archive_entry_pathname(entry);
            if (entry_ >= directory_.size() || name == nullptr || directory_[entry_].name != name) {
                throw ZipError("damaged ZIP archive: its entries are not those of its directory");
            }
            expectedCrc_ = directory_[entry_++].crc;
        }
        return true;
    }

    // The CRC-32 the current entry's data must have, when the caller is to check it (the
    // reader does not); nullopt when the reader checks it itself.
    std::optional<std::uint32_t> ExpectedCrc() const {
        return ownCrc_ ? std::optional<std::uint32_t>(expectedCrc_) : std::nullopt;
    }

    // The next piece of the current entry's data, in libarchive's own buffer (no copy);
    // false at its end, after the CRC was checked.
    bool Block(const std::uint8_t*& data, std::size_t& size, std::uint64_t& offset,
               const std::string& name) {
        const void* block = nullptr;
        la_int64_t at = 0;
        const int status = archive_read_data_block(a_, &block, &size, &at);
        if (status == ARCHIVE_EOF) {
            return false;
        }
        // A warning here is a bad CRC or a wrong size: damage, not a remark.
        if (status != ARCHIVE_OK || at < 0) {
            Fail("damaged ZIP entry " + name);
        }
        data = static_cast<const std::uint8_t*>(block);
        offset = static_cast<std::uint64_t>(at);
        return true;
    }

    void Skip(const std::string& name) {
        if (archive_read_data_skip(a_) < ARCHIVE_WARN) {
            Fail("damaged ZIP entry " + name);
        }
    }

    // Pulls what the archive reader left unread, so the whole source is seen.
    void Drain() {
        while (!eof_ && random_ == nullptr) {
            const std::size_t n = source_(tail_.Take(), kBufferSize);
            tail_.Filled(n);
            eof_ = n == 0;
        }
    }

    // Where the current entry's local header starts in the stream.
    std::uint64_t HeaderPosition() const {
        const la_int64_t at = archive_read_header_position(a_);
        return at < 0 ? UINT64_MAX : static_cast<std::uint64_t>(at);
    }

    // After Drain: the local header offsets of devices, fifos and sockets by the central
    // directory; nullopt when it could not be read.
    std::optional<std::set<std::uint64_t>> SpecialEntries() const {
        if (random_ != nullptr) {
            return std::set<std::uint64_t>{};  // a plain layout has none
        }
        // The end records lie in the last 64 KiB and a little; the directory they point to
        // is usually far smaller than what is kept, so only it is copied out.
        constexpr std::uint64_t kEndRecords = 0xFFFF + 22 + 20;
        const std::uint64_t size = tail_.StreamSize();
        const std::uint64_t kept = tail_.BytesStart();
        const std::uint64_t from = std::max(kept, size > kEndRecords ? size - kEndRecords : 0);
        std::string last = tail_.Bytes(from);
        const std::optional<std::uint64_t> start = CentralDirectoryStart(last);
        if (!start) {
            return SpecialEntryOffsets(tail_.Bytes(kept), kept);  // none, or ZIP64
        }
        if (*start >= from) {
            return SpecialEntryOffsets(last, from);
        }
        return SpecialEntryOffsets(tail_.Bytes(std::max(*start, kept)), std::max(*start, kept));
    }

    // The name the current entry is extracted under (EntryNames.h). libarchive does not
    // tell where an entry was packed, so for a name that is not UTF-8 its local header is
    // looked up in the blocks read last.
    std::string NameOf(archive_entry* e) {
        const std::string stored = StoredName(e);
        // A plain layout has UTF-8 names only; a local header that says otherwise keeps its bytes.
        if (IsValidUtf8(stored) || random_ != nullptr) {
            return stored;
        }
        return NameOnDisk(stored, OriginOfCurrentEntry(stored));
    }

    [[noreturn]] void Fail(const std::string& message) {
        if (sourceError_) {
            std::rethrow_exception(sourceError_);
        }
        const char* detail = archive_error_string(a_);
        throw ZipError(detail ? message + ": " + detail : message);
    }

  private:
    // Makes the handle and lets `setUp` choose the reading and open it (its result is
    // libarchive's status). A constructor that throws runs no destructor: the handle is freed
    // here then.
    template <class SetUp>
    void Open(SetUp setUp) {
        a_ = archive_read_new();
        if (a_ == nullptr) {
            throw ZipError("out of memory for the ZIP reader");
        }
        try {
            if (setUp() != ARCHIVE_OK) {
                Fail("not a ZIP archive");
            }
        } catch (...) {
            archive_read_free(a_);
            throw;
        }
    }

    // Blocks are filled whole straight into the kept end of the stream and handed out from
    // there, so the blocks before the current one (which libarchive no longer uses) still
    // hold the bytes of the last local header, and the central directory is kept without a
    // second copy.
    static la_ssize_t ReadCallback(archive*, void* self, const void** out) {
        auto* r = static_cast<Reader*>(self);
        if (r->pendingError_) {
            // The bytes read before the source failed went out first.
            r->sourceError_ = r->pendingError_;
            return -1;
        }
        if (r->eof_) {
            // At the end nothing is handed out, so the kept blocks stay as they are.
            return 0;
        }
        std::uint8_t* block = r->tail_.Take();
        *out = block;
        std::size_t filled = 0;
        try {
            while (!r->eof_ && filled < kBufferSize) {
                const std::size_t n = r->source_(block + filled, kBufferSize - filled);
                r->eof_ = n == 0;
                filled += n;
            }
        } catch (...) {
            r->tail_.Filled(filled);
            if (filled == 0) {
                r->sourceError_ = std::current_exception();
                return -1;
            }
            r->pendingError_ = std::current_exception();
        }
        r->tail_.Filled(filled);
        return static_cast<la_ssize_t>(filled);
    }

    // Reading by the directory: the blocks only take turns in the tail (a block stays valid
    // while two more are read, as libarchive needs); their positions mean nothing there.
    static la_ssize_t RandomReadCallback(archive*, void* self, const void** out) {
        auto* r = static_cast<Reader*>(self);
        std::uint8_t* block = r->tail_.Take();
        *out = block;
        try {
            const std::size_t n = r->random_->Read(block, kBufferSize);
            r->tail_.Filled(n);
            r->position_ += static_cast<la_int64_t>(n);
            return static_cast<la_ssize_t>(n);
        } catch (...) {
            r->tail_.Filled(0);
            r->sourceError_ = std::current_exception();
            return -1;
        }
    }

    static la_int64_t SeekCallback(archive*, void* self, la_int64_t offset, int whence) {
        auto* r = static_cast<Reader*>(self);
        const auto size = static_cast<la_int64_t>(r->random_->Size());
        la_int64_t to = offset;
        if (whence == SEEK_CUR) {
            to += r->position_;
        } else if (whence == SEEK_END) {
            to += size;
        }
        if (to < 0 || to > size) {
            return ARCHIVE_FATAL;
        }
        try {
            r->random_->Seek(static_cast<std::uint64_t>(to));
        } catch (...) {
            r->sourceError_ = std::current_exception();
            return ARCHIVE_FATAL;
        }
        r->position_ = to;
        return to;
    }

    // The byte at `offset` of the archive, or -1 when it is no longer (or not yet) held.
    int ByteAt(std::uint64_t offset) const { return tail_.ByteAt(offset); }

    bool CopyOut(std::uint64_t offset, std::size_t size, std::vector<std::uint8_t>& out) const {
        out.resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            const int b = ByteAt(offset + i);
            if (b < 0) {
                return false;
            }
            out[i] = static_cast<std::uint8_t>(b);
        }
        return true;
    }

    static std::uint32_t LeAt(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            v = v << 8 | b[at + static_cast<std::size_t>(i)];
        }
        return v;
    }

    // libarchive has consumed exactly the current entry's local header (and a link's
    // target) when it hands the entry out; the header is the nearest one before that point
    // whose name is the stored one and which ends there. Unix when it cannot be found,
    // which keeps the stored bytes.
    EntryOrigin OriginOfCurrentEntry(std::string_view name) const {
        const la_int64_t consumed = archive_filter_bytes(a_, 0);
        // Folders may have had a '/' added by libarchive.
        const std::size_t shortest =
            !name.empty() && name.back() == '/' ? name.size() - 1 : name.size();
        if (consumed < 0 || static_cast<std::uint64_t>(consumed) < 30 + shortest) {
            return EntryOrigin::Unix;
        }
        const auto end = static_cast<std::uint64_t>(consumed);
        // Nothing before the kept blocks is held any more.
        const std::uint64_t lowest =
            std::max(end > kMaxHeaderAndLink ? end - kMaxHeaderAndLink : 0, tail_.BytesStart());
        std::vector<std::uint8_t> header;
        for (std::uint64_t at = end - 30 - shortest; at >= lowest; --at) {
            if (ByteAt(at) == 'P' && ByteAt(at + 1) == 'K' && ByteAt(at + 2) == 3 &&
                ByteAt(at + 3) == 4 && CopyOut(at, 30, header)) {
                const std::size_t nameSize = LeAt(header, 26, 2);
                const std::size_t extraSize = LeAt(header, 28, 2);
                const std::uint64_t headerEnd = at + 30 + nameSize + extraSize;
                const bool endsThere = headerEnd == end || headerEnd + LeAt(header, 18, 4) == end;
                if ((nameSize == name.size() || nameSize == shortest) && endsThere &&
                    CopyOut(at, 30 + nameSize + extraSize, header) &&
                    std::memcmp(name.data(), header.data() + 30, nameSize) == 0) {
                    return OriginOfLocalHeader(header.data(), header.size());
                }
            }
            if (at == 0) {
                break;
            }
        }
        return EntryOrigin::Unix;
    }

    // A local header with the longest name and extra field, and a link target of 64 KiB.
    static constexpr std::uint64_t kMaxHeaderAndLink = 30 + 0xFFFF + 0xFFFF + 0x10000;

    const ZipSource noStream_;
    const ZipSource& source_;
    ZipRandomSource* random_ = nullptr;
    std::vector<DirectoryEntry> directory_;
    std::size_t entry_ = 0;  // the next one of directory_
    bool ownCrc_ = false;
    std::uint32_t expectedCrc_ = 0;
    la_int64_t position_ = 0;  // of the random source, for relative seeks
    archive* a_ = nullptr;
    StreamTail tail_;
    std::exception_ptr sourceError_;
    std::exception_ptr pendingError_;
    bool eof_ = false;
};

// Reading by the directory, the reader leaves the CRC to the extraction: `actual` is what the
// entry's data gave, `expected` what the directory says (nullopt when the reader checked it).
void CheckCrc(std::optional<std::uint32_t> expected, std::uint32_t actual,
              const std::string& name) {
    if (expected && *expected != actual) {
        throw ZipError("damaged ZIP entry " + name + ": CRC does not match");
    }
}

// An archive that inflates beyond the size its header declares is damaged (or a bomb): it
// stops at that size, not gigabytes later when libarchive compares the sizes.
void CheckDeclaredSize(archive_entry* entry, const std::string& name, std::uint64_t total) {
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0 &&
        total > static_cast<std::uint64_t>(archive_entry_size(entry))) {
        throw ZipError("damaged ZIP entry " + name + ": more data than the " +
                       std::to_string(archive_entry_size(entry)) + " bytes it declares");
    }
}

struct DeferredLink {
    std::vector<std::string> parts;
    std::string target;
    ZipReadEvent event;
};

// A file entry without data: a fifo or device looks like one until the central directory at
// the archive's end says otherwise, so it is made only then.
struct DeferredEmpty {
    std::vector<std::string> parts;
    ZipReadEvent event;
    mode_t perm = 0;
    std::optional<timespec> mtime;
    std::uint64_t headerPosition = 0;
};

class Extractor {
  public:
    Extractor(const fs::path& root, const ZipExtractOptions& options)
        : root_(root), options_(options), umask_(CurrentUmask()) {}

    ZipExtractReport Run(Reader& reader) {
        try {
            archive_entry* entry = nullptr;
            while (reader.Next(entry)) {
                One(reader, entry);
            }
            reader.Drain();
        } catch (...) {
            // Empty files and links read whole before the failure are entries extracted
            // whole too.
            try {
                MakeEmptyFiles({});
                MakeLinks();
            } catch (...) {
            }
            throw;
        }
        MakeEmptyFiles(reader.SpecialEntries());
        MakeLinks();
        return report_;
    }

  private:
    void Report(const ZipReadEvent& event) {
        switch (event.outcome) {
            case ZipEntryOutcome::Refused:
                report_.refused.push_back(event);
                break;
            case ZipEntryOutcome::Renamed:
                report_.renamed.push_back(event);
                break;
            default:
                break;
        }
        if (options_.onEntry) {
            options_.onEntry(event);
        }
    }

    void Refuse(ZipReadEvent event, const std::string& reason) {
        event.outcome = ZipEntryOutcome::Refused;
        event.reason = reason;
        Report(event);
    }

    // Makes (or finds) the folder of parts[0..count) below the root. Empty with `reason`
    // set when the way is blocked or leads out; I/O failures throw.
    std::optional<fs::path> Folder(const std::vector<std::string>& parts, std::size_t count,
                                   std::string& reason) {
        fs::path p = root_;
        for (std::size_t i = 0; i < count; ++i) {
            p /= parts[i];
            struct stat st {};
            if (::lstat(p.c_str(), &st) != 0) {
                if (errno != ENOENT) {
                    throw ZipError(ErrnoText("cannot read", p, errno));
                }
                if (::mkdir(p.c_str(), 0777) != 0 && errno != EEXIST) {
                    throw ZipError(ErrnoText("cannot create the folder", p, errno));
                }
                if (::lstat(p.c_str(), &st) != 0) {
                    throw ZipError(ErrnoText("cannot create the folder", p, errno));
                }
            }
            if (S_ISLNK(st.st_mode)) {
                std::error_code ec;
                const fs::path real = fs::canonical(p, ec);
                if (ec || !Within(root_, real) || !fs::is_directory(real, ec)) {
                    reason = "a link on its way leads out of the target folder";
                    return std::nullopt;
                }
            } else if (!S_ISDIR(st.st_mode)) {
                reason = "a file of the same name stands where a folder is needed";
                return std::nullopt;
            }
        }
        return p;
    }

    // Makes `leaf` in `folder`, or the first free numbered name, with `make` (which returns
    // 0 or an errno value and must never replace anything) and returns the path made. Each
    // name remembers the number it reached, so many entries of one name cost one attempt
    // each, not one per earlier one. Any failure but EEXIST throws, saying `what` failed.
    template <typename Make>
    fs::path Claim(const fs::path& folder, const std::string& leaf, Make make, bool& renamed,
                   const char* what) {
        std::uint64_t& next = nextNumber_[(folder / leaf).string()];
        for (;; ++next) {
            const fs::path dest = folder / (next == 0 ? leaf : NumberedName(leaf, next));
            const int error = make(dest);
            if (error == 0) {
                renamed = next > 0;
                ++next;
                return dest;
            }
            if (error != EEXIST) {
                throw ZipError(ErrnoText(what, dest, error));
            }
        }
    }

    // Renames the finished temporary file to `leaf` or the first free numbered name.
    // Never replaces anything, also not a file that appeared meanwhile.
    fs::path Place(const fs::path& temp, const fs::path& folder, const std::string& leaf,
                   bool& renamed) {
        return Claim(
            folder, leaf,
            [&](const fs::path& dest) {
                if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) ==
                    0) {
                    return 0;
                }
                if (errno == EINVAL || errno == ENOSYS) {
                    // File systems without no-replace rename: a hard link fails just as safely.
                    if (::link(temp.c_str(), dest.c_str()) == 0) {
                        ::unlink(temp.c_str());
                        return 0;
                    }
                }
                return errno;
            },
            renamed, "cannot name the extracted file");
    }

    // The entry's next piece of data, within its declared size.
    bool Block(Reader& reader, archive_entry* entry, const std::string& name,
               const std::uint8_t*& data, std::size_t& n, std::uint64_t& offset,
               std::uint64_t total) {
        if (!reader.Block(data, n, offset, name)) {
            return false;
        }
        CheckDeclaredSize(entry, name, total + n);
        return true;
    }

    static mode_t PermissionOf(archive_entry* entry) {
        const mode_t perm = archive_entry_perm(entry) & 0777;
        return perm == 0 ? 0644 : perm;
    }

    void File(Reader& reader, archive_entry* entry, ZipReadEvent event,
              const std::vector<std::string>& parts, const fs::path& folder) {
        const std::string& leaf = parts.back();
        const std::uint8_t* data = nullptr;
        std::size_t n = 0;
        std::uint64_t offset = 0;
        // Deflated entries may hand out empty pieces before their end.
        bool more = Block(reader, entry, event.name, data, n, offset, 0);
        while (more && n == 0) {
            more = Block(reader, entry, event.name, data, n, offset, 0);
        }
        const std::optional<std::uint32_t> crc = reader.ExpectedCrc();
        if (!more) {
            CheckCrc(crc, 0, event.name);  // no data
            std::optional<timespec> mtime;
            if (archive_entry_mtime_is_set(entry)) {
                mtime = timespec{archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)};
            }
            empties_.push_back({parts, event, PermissionOf(entry), mtime, reader.HeaderPosition()});
            return;
        }
        fs::path temp;
        int fd = -1;
        try {
            fd = CreatePartFile(folder, "", 0600, temp);
        } catch (const fs::filesystem_error& e) {
            throw ZipError(ErrnoText("cannot create a file in", folder, e.code().value()));
        }
        bool placed = false;
        bool open = true;
        auto cleanup = [&] {
            if (open) {
                writer_.Abandon();
                ::close(fd);
            }
            if (!placed) {
                ::unlink(temp.c_str());
            }
        };
        try {
            std::uint64_t total = 0;
            writer_.Start(fd, crc.has_value());
            do {
                if (offset != total) {
                    // ZIP data is one run; anything else is a damaged or hostile archive.
                    throw ZipError("damaged ZIP entry " + event.name + ": data out of order");
                }
                if (const int error = writer_.Write(data, n); error != 0) {
                    throw ZipError(ErrnoText("cannot write", folder / leaf, error));
                }
                total += n;
            } while (Block(reader, entry, event.name, data, n, offset, total));
            if (const int error = writer_.Finish(); error != 0) {
                throw ZipError(ErrnoText("cannot write", folder / leaf, error));
            }
            CheckCrc(crc, writer_.Crc(), event.name);
            ::fchmod(fd, PermissionOf(entry) & ~umask_);
            if (archive_entry_mtime_is_set(entry)) {
                const timespec times[2] = {
                    {0, UTIME_OMIT}, {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)}};
                ::futimens(fd, times);
            }
            if (options_.syncFiles && ::fsync(fd) != 0) {
                throw ZipError(ErrnoText("cannot write", folder / leaf, errno));
            }
            open = false;
            if (::close(fd) != 0) {
                throw ZipError(ErrnoText("cannot write", folder / leaf, errno));
            }
            bool renamed = false;
            event.writtenTo = Place(temp, folder, leaf, renamed);
            placed = true;
            event.size = total;
            event.outcome = renamed ? ZipEntryOutcome::Renamed : ZipEntryOutcome::Extracted;
            ++report_.files;
            report_.bytes += total;
        } catch (...) {
            cleanup();
            throw;
        }
        Report(event);
    }

    void One(Reader& reader, archive_entry* entry) {
        ZipReadEvent event;
        event.name = reader.NameOf(entry);
        event.kind = KindOf(entry);
        event.size = archive_entry_size_is_set(entry)
                         ? static_cast<std::uint64_t>(archive_entry_size(entry))
                         : 0;
        std::string reason;
        const std::vector<std::string> parts = SafeParts(event.name, reason);
        if (!reason.empty()) {
            reader.Skip(event.name);
            return Refuse(event, reason);
        }
        if (archive_entry_hardlink(entry) != nullptr) {
            reader.Skip(event.name);
            return Refuse(event, "hard links are not extracted");
        }
        if (parts.empty()) {
            reader.Skip(event.name);
            return;  // the target folder itself
        }
        std::size_t length = root_.string().size();
        for (const std::string& part : parts) {
            length += 1 + part.size();
        }
        if (length + kPathReserve >= PATH_MAX) {
            reader.Skip(event.name);
            return Refuse(event, "its path is too long for this system");
        }
        switch (event.kind) {
            case ZipEntryKind::Directory: {
                reader.Skip(event.name);
                const auto folder = Folder(parts, parts.size(), reason);
                if (!folder) {
                    return Refuse(event, reason);
                }
                event.writtenTo = *folder;
                event.outcome = ZipEntryOutcome::Extracted;
                ++report_.folders;
                return Report(event);
            }
            case ZipEntryKind::File: {
                const auto folder = Folder(parts, parts.size() - 1, reason);
                if (!folder) {
                    reader.Skip(event.name);
                    return Refuse(event, reason);
                }
                return File(reader, entry, event, parts, *folder);
            }
            case ZipEntryKind::Symlink: {
                const char* target = archive_entry_symlink_utf8(entry);
                if (target == nullptr) {
                    target = archive_entry_symlink(entry);
                }
                reader.Skip(event.name);
                const std::string text = target ? target : "";
                const char* stored = archive_entry_symlink(entry);
                CheckCrc(reader.ExpectedCrc(), Crc32(stored, stored ? std::strlen(stored) : 0),
                         event.name);
                if (text.empty() || text.front() == '/') {
                    return Refuse(event, "the link points to an absolute path");
                }
                if (text.size() >= PATH_MAX) {
                    return Refuse(event, "the link's target is too long for this system");
                }
                // Lexically first; the links are checked again once they all exist.
                int depth = static_cast<int>(parts.size()) - 1;
                std::size_t start = 0;
                while (start <= text.size()) {
                    std::size_t end = text.find('/', start);
                    if (end == std::string::npos) {
                        end = text.size();
                    }
                    const std::string part = text.substr(start, end - start);
                    if (part == "..") {
                        --depth;
                    } else if (!part.empty() && part != ".") {
                        ++depth;
                    }
                    if (depth < 0) {
                        return Refuse(event, "the link points out of the target folder");
                    }
                    start = end + 1;
                }
                links_.push_back({parts, text, event});
                return;
            }
            case ZipEntryKind::Other:
                reader.Skip(event.name);
                return Refuse(event, "devices, fifos and sockets are not extracted");
        }
    }

    bool LinkStaysInside(const fs::path& link) const {
        std::error_code ec;
        const fs::path target = fs::read_symlink(link, ec);
        if (ec) {
            return false;
        }
        const fs::path resolved = fs::weakly_canonical(link.parent_path() / target, ec);
        return !ec && Within(root_, resolved);
    }

    // Makes the files without data, except those the central directory calls devices, fifos
    // or sockets. Without a readable central directory (`special` empty), every one is made.
    void MakeEmptyFiles(const std::optional<std::set<std::uint64_t>>& special) {
        std::vector<DeferredEmpty> empties = std::move(empties_);
        empties_.clear();
        for (DeferredEmpty& e : empties) {
            if (special && special->count(e.headerPosition) != 0) {
                Refuse(e.event, "devices, fifos and sockets are not extracted");
                continue;
            }
            std::string reason;
            const auto folder = Folder(e.parts, e.parts.size() - 1, reason);
            if (!folder) {
                Refuse(e.event, reason);
                continue;
            }
            bool renamed = false;
            e.event.writtenTo = Claim(
                *folder, e.parts.back(),
                [&](const fs::path& d) {
                    const int fd = ::open(d.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                          e.perm & ~umask_);
                    if (fd < 0) {
                        return errno;
                    }
                    if (e.mtime) {
                        const timespec times[2] = {{0, UTIME_OMIT}, *e.mtime};
                        ::futimens(fd, times);
                    }
                    const bool synced = !options_.syncFiles || ::fsync(fd) == 0;
                    const int error = errno;
                    ::close(fd);
                    return synced ? 0 : error;
                },
                renamed, "cannot create");
            e.event.size = 0;
            e.event.outcome = renamed ? ZipEntryOutcome::Renamed : ZipEntryOutcome::Extracted;
            ++report_.files;
            Report(e.event);
        }
    }

    void MakeLinks() {
        struct Made {
            fs::path path;
            ZipReadEvent event;
        };
        std::vector<Made> made;
        std::vector<DeferredLink> links = std::move(links_);
        links_.clear();
        for (DeferredLink& link : links) {
            std::string reason;
            const auto folder = Folder(link.parts, link.parts.size() - 1, reason);
            if (!folder) {
                Refuse(link.event, reason);
                continue;
            }
            bool renamed = false;
            link.event.writtenTo = Claim(
                *folder, link.parts.back(),
                [&](const fs::path& d) {
                    return ::symlink(link.target.c_str(), d.c_str()) == 0 ? 0 : errno;
                },
                renamed, "cannot create the link");
            link.event.outcome = renamed ? ZipEntryOutcome::Renamed : ZipEntryOutcome::Extracted;
            made.push_back({link.event.writtenTo, link.event});
        }
        // One link can bend another (a link to "." makes "x/.." climb out), so every link
        // is judged with all of them in place, until no more are taken away.
        bool changed = true;
        while (changed) {
            changed = false;
            for (auto it = made.begin(); it != made.end();) {
                if (LinkStaysInside(it->path)) {
                    ++it;
                    continue;
                }
                ::unlink(it->path.c_str());
                it->event.writtenTo.clear();
                Refuse(it->event, "the link points out of the target folder");
                it = made.erase(it);
                changed = true;
            }
        }
        for (const Made& m : made) {
            ++report_.links;
            Report(m.event);
        }
    }

    fs::path root_;
    const ZipExtractOptions& options_;
    mode_t umask_;
    std::vector<DeferredLink> links_;
    std::vector<DeferredEmpty> empties_;
    std::unordered_map<std::string, std::uint64_t> nextNumber_;
    ZipExtractReport report_;
    // Writing goes on beside inflating and checking the next piece.
    BackgroundWriter writer_;
};

// Creates the target folder when missing; its real path.
fs::path PrepareTarget(const fs::path& target) {
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) {
        throw ZipError(ErrnoText("cannot create the folder", target, ec.value()));
    }
    fs::path root = fs::canonical(target, ec);
    if (ec || !fs::is_directory(root)) {
        throw ZipError("not a folder: " + target.string());
    }
    return root;
}

}  // namespace

ZipExtractReport ExtractZip(const ZipSource& source, const fs::path& target,
                            const ZipExtractOptions& options) {
    const fs::path root = PrepareTarget(target);
    Utf8Locale utf8;
    Reader reader(source, options.password);
    Extractor extractor(root, options);
    return extractor.Run(reader);
}

namespace {
// The directory of a plain layout (CentralDirectory.h), or nullopt: read in one pass then.
std::optional<std::vector<DirectoryEntry>> DirectoryOf(ZipRandomSource& source) {
    const std::uint64_t size = source.Size();
    auto bytesAt = [&source](std::uint64_t offset, std::size_t count) {
        std::string bytes(count, '\0');
        source.Seek(offset);
        std::size_t done = 0;
        while (done < count) {
            const std::size_t n =
                source.Read(reinterpret_cast<std::uint8_t*>(bytes.data()) + done, count - done);
            if (n == 0) {
                break;
            }
            done += n;
        }
        bytes.resize(done);
        return bytes;
    };
    return PlainDirectory(size, bytesAt);
}

ZipSource SequentialSource(ZipRandomSource& source) {
    source.Seek(0);
    return [&source](std::uint8_t* buffer, std::size_t capacity) {
        return source.Read(buffer, capacity);
    };
}

// Reads every entry of reader and checks its data without writing anything: by the CRC the
// directory gives where the reader leaves that to its caller.
ZipTestReport TestEntries(Reader& reader, const std::function<void(const ZipReadEvent&)>& onEntry) {
    ZipTestReport report;
    archive_entry* entry = nullptr;
    while (reader.Next(entry)) {
        ZipReadEvent event;
        event.name = reader.NameOf(entry);
        event.kind = KindOf(entry);
        event.outcome = ZipEntryOutcome::Tested;
        std::uint64_t total = 0;
        std::uint32_t crc = 0;
        const std::uint8_t* data = nullptr;
        std::size_t n = 0;
        std::uint64_t offset = 0;
        while (reader.Block(data, n, offset, event.name)) {
            total += n;
            CheckDeclaredSize(entry, event.name, total);
            crc = Crc32(data, n, crc);
        }
        if (event.kind == ZipEntryKind::Symlink) {
            const char* stored = archive_entry_symlink(entry);
            crc = Crc32(stored, stored ? std::strlen(stored) : 0);
        }
        CheckCrc(reader.ExpectedCrc(), crc, event.name);
        event.size = total;
        ++report.entries;
        report.bytes += total;
        if (onEntry) {
            onEntry(event);
        }
    }
    reader.Drain();
    return report;
}
}  // namespace

ZipExtractReport ExtractZip(ZipRandomSource& source, const fs::path& target,
                            const ZipExtractOptions& options) {
    std::optional<std::vector<DirectoryEntry>> directory;
    if (options.password.empty()) {
        directory = DirectoryOf(source);
    }
    if (!directory) {
        return ExtractZip(SequentialSource(source), target, options);
    }
    const fs::path root = PrepareTarget(target);
    if (directory->empty()) {
        return {};  // the end record alone: nothing to extract
    }
    Utf8Locale utf8;
    Reader reader(source, std::move(*directory));
    Extractor extractor(root, options);
    return extractor.Run(reader);
}

ZipTestReport TestZip(const ZipSource& source, const std::string& password,
                      const std::function<void(const ZipReadEvent&)>& onEntry) {
    Utf8Locale utf8;
    Reader reader(source, password);
    return TestEntries(reader, onEntry);
}

ZipTestReport TestZip(ZipRandomSource& source,
                      const std::function<void(const ZipReadEvent&)>& onEntry) {
    std::optional<std::vector<DirectoryEntry>> directory = DirectoryOf(source);
    if (!directory) {
        return TestZip(SequentialSource(source), {}, onEntry);
    }
    if (directory->empty()) {
        return {};
    }
    Utf8Locale utf8;
    Reader reader(source, std::move(*directory));
    return TestEntries(reader, onEntry);
}

ZipSource SourceFromStream(std::istream& in) {
    return [&in](std::uint8_t* buffer, std::size_t capacity) -> std::size_t {
        in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(capacity));
        if (in.bad()) {
            throw ZipError("cannot read the ZIP archive from its stream");
        }
        return static_cast<std::size_t>(in.gcount());
    };
}

}  // namespace vorn::platform::zip
