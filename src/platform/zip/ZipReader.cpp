// One-pass ZIP reading through libarchive (ZipReader.h), and the write-nothing integrity test.
#include "platform/zip/ZipReader.h"

#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <istream>

#if defined(VORN_HAVE_ISAL)
#include <isa-l/igzip_lib.h>
#endif

#include "crypto/Wipe.h"
#include "platform/Utf8.h"
#include "platform/zip/Crc32.h"
#include "platform/zip/Utf8Locale.h"

namespace vorn::platform::zip {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
// Blocks of the stream kept for the central directory at its end: 4 MiB, enough for tens of
// thousands of entries.
constexpr std::size_t kTailBlocks = 18;

// A local header with the longest name and extra field, and a link target of 64 KiB.
constexpr std::uint64_t kMaxHeaderAndLink = 30 + 0xFFFF + 0xFFFF + 0x10000;

std::string StoredName(archive_entry* e) {
    const char* name = archive_entry_pathname_utf8(e);
    if (name == nullptr) {
        // Stored bytes as they are when they do not convert (e.g. under the C locale).
        name = archive_entry_pathname(e);
    }
    return name ? name : "";
}

std::uint32_t LeAt(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | b[at + static_cast<std::size_t>(i)];
    }
    return v;
}

}  // namespace

// Makes the handle and lets `setUp` choose the reading and open it (its result is
// libarchive's status). A constructor that throws runs no destructor: the handle is freed
// here then.
template <class SetUp>
void Reader::Open(SetUp setUp) {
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

Reader::Reader(const ZipSource& source, const std::string& password)
    : source_(source), tail_(kBufferSize, kTailBlocks) {
    Open([&] {
        archive_read_support_format_zip_streamable(a_);
        if (!password.empty() && archive_read_add_passphrase(a_, password.c_str()) != ARCHIVE_OK) {
            Fail("ZIP password refused");
        }
        return archive_read_open(a_, this, nullptr, &ReadCallback, nullptr);
    });
}
Reader::Reader(ZipRandomSource& source, std::vector<DirectoryEntry> directory)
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
// ISA-L's raw-deflate state with its own buffers for the packed and the inflated bytes,
// which are wiped when the reader goes (they hold plain data).
struct Reader::Inflater {
    static constexpr std::size_t kIn = 256 * 1024;
    static constexpr std::size_t kOut = 512 * 1024;
#if defined(VORN_HAVE_ISAL)
    inflate_state state{};
#endif
    std::vector<std::uint8_t> in = std::vector<std::uint8_t>(kIn);
    std::vector<std::uint8_t> out = std::vector<std::uint8_t>(kOut);
    std::size_t inAt = 0, inEnd = 0;  // unused bytes of `in`
    bool started = false;             // the local header was read
    std::uint64_t packedLeft = 0;     // packed bytes not yet given to the inflater
    std::uint64_t total = 0;          // inflated so far
    bool finished = false;            // the deflate stream ended
    ~Inflater() {
        crypto::SecureZero(in.data(), in.size());
        crypto::SecureZero(out.data(), out.size());
    }
};

Reader::~Reader() {
    archive_read_free(a_);
}

namespace {
std::atomic<std::uint64_t> fastInflated{0};
}  // namespace

std::uint64_t Reader::FastInflatedEntries() {
    return fastInflated.load();
}

bool Reader::FastInflate() {
#if defined(VORN_HAVE_ISAL)
    return true;
#else
    return false;
#endif
}

bool Reader::Next(archive_entry*& entry) {
    inflating_ = false;
    current_ = nullptr;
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
        current_ = &directory_[entry_++];
        expectedCrc_ = current_->crc;
        // The directory gave its sizes, which the one-pass reader would not know.
        inflating_ = FastInflate() && current_->method == 8 &&
                     current_->packed >= kFastInflateFrom && KindOf(entry) == ZipEntryKind::File;
        if (inflating_) {
            if (!inflater_) {
                inflater_ = std::make_unique<Inflater>();
            }
            Inflater& f = *inflater_;
            f.inAt = f.inEnd = 0;
            f.started = false;
            f.packedLeft = current_->packed;
            f.total = 0;
            f.finished = false;
#if defined(VORN_HAVE_ISAL)
            isal_inflate_init(&f.state);
#endif
        }
    }
    return true;
}

// The source is read here behind libarchive's back, but libarchive only ever asks for
// positions of its own (SeekCallback goes by its account), so it finds the next entry
// where it expects it.
bool Reader::TakePacked(const std::string& name) {
    Inflater& f = *inflater_;
    if (!f.started) {
        // The data starts after the local header's name and extra field.
        random_->Seek(current_->localHeader);
        std::size_t got = 0;
        while (got < 30) {
            const std::size_t n = random_->Read(f.in.data() + got, f.in.size() - got);
            if (n == 0) {
                break;
            }
            got += n;
        }
        if (got < 30 || f.in[0] != 'P' || f.in[1] != 'K' || f.in[2] != 3 || f.in[3] != 4) {
            throw ZipError("damaged ZIP entry " + name +
                           ": no local header where the "
                           "directory puts it");
        }
        const std::uint64_t dataAt = 30 + std::uint64_t{f.in[26]} + (std::uint64_t{f.in[27]} << 8) +
                                     f.in[28] + (std::uint64_t{f.in[29]} << 8);
        f.started = true;
        if (dataAt <= got) {
            f.inAt = static_cast<std::size_t>(dataAt);
            f.inEnd = got;
        } else {
            random_->Seek(current_->localHeader + dataAt);
        }
    }
    if (f.inAt == f.inEnd) {
        if (f.packedLeft == 0) {
            return false;
        }
        f.inAt = 0;
        f.inEnd = random_->Read(f.in.data(), static_cast<std::size_t>(std::min<std::uint64_t>(
                                                 f.in.size(), f.packedLeft)));
        if (f.inEnd == 0) {
            throw ZipError("damaged ZIP entry " + name + ": its data is cut short");
        }
    }
    const auto give =
        static_cast<std::size_t>(std::min<std::uint64_t>(f.inEnd - f.inAt, f.packedLeft));
    if (give == 0) {
        return false;
    }
#if defined(VORN_HAVE_ISAL)
    f.state.next_in = f.in.data() + f.inAt;
    f.state.avail_in = static_cast<std::uint32_t>(give);
#endif
    f.inAt += give;
    f.packedLeft -= give;
    return true;
}

bool Reader::InflateBlock(const std::uint8_t*& data, std::size_t& size, std::uint64_t& offset,
                          const std::string& name) {
    Inflater& f = *inflater_;
#if defined(VORN_HAVE_ISAL)
    const auto damaged = [&name](const char* why) {
        return ZipError("damaged ZIP entry " + name + ": " + why);
    };
    while (!f.finished) {
        f.state.next_out = f.out.data();
        f.state.avail_out = static_cast<std::uint32_t>(f.out.size());
        // A call may end having taken input without giving output (a block's tables).
        while (f.state.avail_out == f.out.size() && !f.finished) {
            if (f.state.avail_in == 0) {
                TakePacked(name);
            }
            const std::uint32_t inBefore = f.state.avail_in;
            if (isal_inflate(&f.state) < 0) {
                throw damaged("bad deflate data");
            }
            f.finished = f.state.block_state == ISAL_BLOCK_FINISH;
            if (!f.finished && f.state.avail_out == f.out.size() && f.state.avail_in == inBefore) {
                // Nothing taken and nothing given: the stream stops short of its end.
                throw damaged(inBefore == 0 ? "its deflate data ends too soon"
                                            : "bad deflate data");
            }
        }
        size = f.out.size() - f.state.avail_out;
        if (f.total + size > current_->size) {
            throw damaged("more data than the directory declares");
        }
        if (size > 0) {
            data = f.out.data();
            offset = f.total;
            f.total += size;
            return true;
        }
    }
    if (f.total != current_->size) {
        throw damaged("less data than the directory declares");
    }
    inflating_ = false;
    fastInflated.fetch_add(1);
    return false;
#else
    (void)data;
    (void)size;
    (void)offset;
    (void)f;
    throw ZipError("damaged ZIP entry " + name);
#endif
}

bool Reader::Block(const std::uint8_t*& data, std::size_t& size, std::uint64_t& offset,
                   const std::string& name) {
    if (inflating_) {
        return InflateBlock(data, size, offset, name);
    }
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

void Reader::Skip(const std::string& name) {
    if (archive_read_data_skip(a_) < ARCHIVE_WARN) {
        Fail("damaged ZIP entry " + name);
    }
}

void Reader::Drain() {
    while (!eof_ && random_ == nullptr) {
        const std::size_t n = source_(tail_.Take(), kBufferSize);
        tail_.Filled(n);
        eof_ = n == 0;
    }
}

std::optional<std::set<std::uint64_t>> Reader::SpecialEntries() const {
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

std::string Reader::NameOf(archive_entry* e) {
    const std::string stored = StoredName(e);
    // A plain layout has UTF-8 names only; a local header that says otherwise keeps its bytes.
    if (IsValidUtf8(stored) || random_ != nullptr) {
        return stored;
    }
    return NameOnDisk(stored, OriginOfCurrentEntry(stored));
}

void Reader::Fail(const std::string& message) {
    if (sourceError_) {
        std::rethrow_exception(sourceError_);
    }
    const char* detail = archive_error_string(a_);
    throw ZipError(detail ? message + ": " + detail : message);
}

// Blocks are filled whole straight into the kept end of the stream and handed out from
// there, so the blocks before the current one (which libarchive no longer uses) still
// hold the bytes of the last local header, and the central directory is kept without a
// second copy.
la_ssize_t Reader::ReadCallback(archive*, void* self, const void** out) {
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
la_ssize_t Reader::RandomReadCallback(archive*, void* self, const void** out) {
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

la_int64_t Reader::SeekCallback(archive*, void* self, la_int64_t offset, int whence) {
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

bool Reader::CopyOut(std::uint64_t offset, std::size_t size, std::vector<std::uint8_t>& out) const {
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

// libarchive has consumed exactly the current entry's local header (and a link's
// target) when it hands the entry out; the header is the nearest one before that point
// whose name is the stored one and which ends there. Unix when it cannot be found,
// which keeps the stored bytes.
EntryOrigin Reader::OriginOfCurrentEntry(std::string_view name) const {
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

void CheckDeclaredSize(archive_entry* entry, const std::string& name, std::uint64_t total) {
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0 &&
        total > static_cast<std::uint64_t>(archive_entry_size(entry))) {
        throw ZipError("damaged ZIP entry " + name + ": more data than the " +
                       std::to_string(archive_entry_size(entry)) + " bytes it declares");
    }
}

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

void CheckCrc(std::optional<std::uint32_t> expected, std::uint32_t actual,
              const std::string& name) {
    if (expected && *expected != actual) {
        throw ZipError("damaged ZIP entry " + name + ": CRC does not match");
    }
}

namespace {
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
