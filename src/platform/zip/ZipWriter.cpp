// Streaming ZIP packer: files from disk through libarchive into the caller's sink.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "platform/Utf8.h"
#include "platform/zip/Utf8Locale.h"
#include "platform/zip/Zip.h"

namespace vorn::platform::zip {

namespace fs = std::filesystem;

namespace {

// Size of each read from a file being packed and of the shared buffer; LooksIncompressible also
// reads its 64 KiB samples into that buffer, so this must stay at least that large.
constexpr std::size_t kReadChunk = 256 * 1024;

// Order-0 entropy in bits per byte: near 8 for random data, well below for anything that
// deflate shrinks noticeably.
double Entropy(const std::uint8_t* data, std::size_t size) {
    // Counts each byte value, then sums -p·log2(p) over the values present. Two values each half
    // the data give 1 bit; all 256 equally often give 8; one repeated byte gives 0.
    std::size_t counts[256] = {};
    for (std::size_t i = 0; i < size; ++i) {
        ++counts[data[i]];
    }
    double bits = 0;
    for (std::size_t c : counts) {
        if (c != 0) {
            const double p = static_cast<double>(c) / static_cast<double>(size);
            bits -= p * std::log2(p);
        }
    }
    return bits;
}

// Three samples (start, a third, two thirds) must all look random; a file that is random
// only in places still gets deflated.
bool LooksIncompressible(int fd, std::uint64_t size, std::vector<std::uint8_t>& buffer) {
    constexpr std::size_t kSample = 64 * 1024;
    // Files under 128 KiB are never sampled and so are always deflated when compression is on.
    if (size < 2 * kSample) {
        return false;
    }
    // For a 300000-byte file the samples start at 0, 100000 and 200000.
    for (const std::uint64_t at : {std::uint64_t{0}, size / 3, size / 3 * 2}) {
        const ssize_t n = ::pread(fd, buffer.data(), kSample, static_cast<off_t>(at));
        // A short read or a pread error (-1) counts as "not random", so any doubt falls back to
        // deflate. The 7.95 threshold sits just under the 8-bit maximum.
        if (n != static_cast<ssize_t>(kSample) || Entropy(buffer.data(), kSample) < 7.95) {
            return false;
        }
    }
    return true;
}

// Builds messages such as "cannot open /x/y: Permission denied" from the errno value passed in,
// not from the current errno.
std::string ErrnoText(const std::string& what, const fs::path& path, int err) {
    return what + " " + path.string() + ": " + std::strerror(err);
}

// Closes the descriptor on every exit from AddRegular, including each throw.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

// All writer state. `written` counts bytes handed to the sink, `read` counts file bytes taken from
// disk; `aborted` and `finished` gate every later call through CheckUsable.
struct ZipWriter::Impl {
    ZipSink sink;
    ZipWriteOptions options;
    archive* a = nullptr;
    std::exception_ptr sinkError;
    bool aborted = false;
    bool finished = false;
    std::uint64_t written = 0;
    std::uint64_t read = 0;
    std::vector<std::uint8_t> buffer;
    // Folders on the current descent (device, inode), so a followed link cannot loop.
    std::set<std::pair<dev_t, ino_t>> descent;

    // Called by libarchive with the Impl registered as client data in Open; its return value is
    // the count libarchive treats as written.
    static la_ssize_t WriteCallback(archive*, void* self, const void* data, size_t size) {
        auto* impl = static_cast<Impl*>(self);
        // After a failure (or an unfinished archive being dropped) libarchive still flushes
        // on close; those bytes would form a misleading tail, so they are swallowed.
        if (impl->aborted) {
            return static_cast<la_ssize_t>(size);
        }
        try {
            impl->sink(static_cast<const std::uint8_t*>(data), size);
            impl->written += size;
            return static_cast<la_ssize_t>(size);
        } catch (...) {
            // A C++ exception must not pass through libarchive's C code, so it is stored and -1 is
            // returned; the failing libarchive call then reports an error and Fail rethrows the
            // stored exception.
            impl->sinkError = std::current_exception();
            impl->aborted = true;
            return -1;
        }
    }

    // Any failure leaves the archive unusable; rethrows the sink's own error when it was
    // the cause, so "disk full" or a cancel reaches the caller as itself.
    [[noreturn]] void Fail(const std::string& message) {
        aborted = true;
        if (sinkError) {
            std::rethrow_exception(sinkError);
        }
        // archive_error_string may return null when libarchive has no detail; the bare message is
        // used then.
        const char* detail = archive_error_string(a);
        throw ZipError(detail ? message + ": " + detail : message);
    }

    // Each public add and Finish calls this first, so once finished or aborted the writer only
    // throws.
    void CheckUsable() const {
        if (finished) {
            throw ZipError("ZIP archive already finished");
        }
        if (aborted) {
            throw ZipError("ZIP archive is incomplete after an earlier error");
        }
    }

    // Options are scoped to the "zip" format module; a refusal goes through Fail and so also marks
    // the archive aborted.
    void SetOption(const char* name, const std::string& value) {
        if (archive_write_set_format_option(a, "zip", name, value.c_str()) != ARCHIVE_OK) {
            Fail(std::string("ZIP option ") + name + "=" + value + " refused");
        }
    }

    void Open() {
        // Checked before anything is allocated, so a bad level throws with nothing to release.
        if (options.level < 0 || options.level > 9) {
            throw ZipError("ZIP compression level must be 0 to 9");
        }
        a = archive_write_new();
        if (a == nullptr) {
            throw ZipError("out of memory for the ZIP writer");
        }
        if (archive_write_set_format_zip(a) != ARCHIVE_OK) {
            Fail("ZIP format unavailable");
        }
        // Unblocked output: the sink sees the archive exactly, with no padding at the end.
        archive_write_set_bytes_per_block(a, 0);
        // With no blocking, the last block is padded to a multiple of 1 byte, i.e. not at all.
        archive_write_set_bytes_in_last_block(a, 1);
        // Puts the Unix type and mode into each local header too, so a one-pass reader
        // (ours reads from a decrypting pipe) knows links and permissions.
        SetOption("experimental", "1");
        // Level 0 selects store and sets no compression-level; levels 1 to 9 are passed to deflate
        // as text.
        SetOption("compression", options.level == 0 ? "store" : "deflate");
        if (options.level > 0) {
            SetOption("compression-level", std::to_string(options.level));
        }
        // An empty password means no encryption at all; any other one turns on AES-256 before the
        // passphrase is set.
        if (!options.password.empty()) {
            SetOption("encryption", "aes256");
            if (archive_write_set_passphrase(a, options.password.c_str()) != ARCHIVE_OK) {
                Fail("ZIP password refused");
            }
        }
        // Only a write callback is given (no open, close or free callbacks); `this` becomes the
        // client data WriteCallback receives.
        if (archive_write_open2(a, this, nullptr, &WriteCallback, nullptr, nullptr) != ARCHIVE_OK) {
            Fail("cannot start the ZIP archive");
        }
        // Sized only after the archive opened successfully; AddRegular and LooksIncompressible
        // both rely on this size.
        buffer.resize(kReadChunk);
    }

    void Report(const ZipWriteEvent& event) {
        if (options.onEntry) {
            options.onEntry(event);
        }
    }

    // Device, inode and modification time let the onEntry listener recognise the source file; only
    // links and regular files get them, directories and AddData entries do not.
    static void SetIdentity(ZipWriteEvent& event, const struct stat& st) {
        event.device = static_cast<std::uint64_t>(st.st_dev);
        event.inode = static_cast<std::uint64_t>(st.st_ino);
        event.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
        event.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    }

    // A name that is valid UTF-8 is written under the UTF-8 locale, where libarchive marks
    // it with the ZIP "UTF-8 names" flag. Any other bytes (a name copied from old Windows
    // media) are written under the "C" locale, where libarchive stores them as they are and
    // without the flag, so that extracting on Linux gives the same bytes back. Asking
    // libarchive to turn such bytes into UTF-8 would fail, and its writer does not survive
    // that failure.
    void WriteHeader(archive_entry* entry, const std::string& name) {
        // The "C" locale is held only while libarchive writes the header, which is where it
        // converts the name; valid UTF-8 names keep the UTF-8 locale the public method set.
        std::optional<ByteLocale> bytes;
        if (!IsValidUtf8(name)) {
            bytes.emplace();
        }
        // Warnings are accepted; only results worse than ARCHIVE_WARN (failed or fatal) end the
        // archive.
        if (archive_write_header(a, entry) < ARCHIVE_WARN) {
            Fail("cannot add " + name + " to the ZIP archive");
        }
    }

    struct EntryGuard {
        // Frees the entry on every exit; libarchive has taken what it needs once the header is
        // written.
        archive_entry* e = archive_entry_new();
        ~EntryGuard() { archive_entry_free(e); }
    };

    // Names go in as their bytes; WriteHeader decides how libarchive sees them.
    static void SetName(archive_entry* e, const std::string& name) {
        // The ZIP header holds a name's length in 16 bits; a longer one would corrupt it.
        if (name.size() > 0xFFFF) {
            // Only the first 200 bytes of the name go into the message.
            throw ZipError("the name is too long for a ZIP archive: " + name.substr(0, 200) +
                           "...");
        }
        archive_entry_copy_pathname(e, name.c_str());
    }

    void FillCommon(archive_entry* e, const std::string& name, const struct stat& st) {
        SetName(e, name);
        // Keeps the rwx bits and the sticky bit but drops set-user-ID and set-group-ID: 04755
        // becomes 0755.
        archive_entry_set_perm(e, st.st_mode & 07777 & ~(S_ISUID | S_ISGID));
        archive_entry_set_mtime(e, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    }

    void AddDirectory(const std::string& name, const struct stat& st) {
        std::string dirName = name;
        // AddTree already passes names ending in "/", so no slash is doubled; an empty name
        // becomes "/".
        if (dirName.empty() || dirName.back() != '/') {
            dirName += '/';
        }
        // The difference in `written` reported below is what the sink received while this entry
        // was added.
        const std::uint64_t before = written;
        EntryGuard g;
        FillCommon(g.e, dirName, st);
        archive_entry_set_filetype(g.e, AE_IFDIR);
        archive_entry_set_size(g.e, 0);
        WriteHeader(g.e, dirName);
        if (archive_write_finish_entry(a) < ARCHIVE_WARN) {
            Fail("cannot add " + dirName + " to the ZIP archive");
        }
        Report({dirName, ZipEntryKind::Directory, 0, written - before, false});
    }

    void AddLink(const fs::path& path, const std::string& name, const struct stat& st) {
        std::error_code ec;
        // Reads the link itself, never following it.
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) {
            throw ZipError(ErrnoText("cannot read the link", path, ec.value()));
        }
        const std::uint64_t before = written;
        EntryGuard g;
        FillCommon(g.e, name, st);
        archive_entry_set_filetype(g.e, AE_IFLNK);
        // The target's bytes as they are, UTF-8 or not: a conversion would lose it.
        archive_entry_copy_symlink(g.e, target.c_str());
        // A link carries no data; its target travels in the entry's symlink field.
        archive_entry_set_size(g.e, 0);
        WriteHeader(g.e, name);
        if (archive_write_finish_entry(a) < ARCHIVE_WARN) {
            Fail("cannot add " + name + " to the ZIP archive");
        }
        ZipWriteEvent event{name, ZipEntryKind::Symlink, 0, written - before, false};
        SetIdentity(event, st);
        Report(event);
    }

    // archive_write_data may take fewer bytes than offered, so it is called until all are
    // consumed; 0 is treated as failure too, since looping on it would never end.
    void WriteData(const void* data, std::size_t size, const std::string& name) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        while (size > 0) {
            const la_ssize_t n = archive_write_data(a, p, size);
            if (n <= 0) {
                Fail("cannot pack " + name);
            }
            p += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    void Progress() {
        if (options.onProgress) {
            options.onProgress(read);
        }
    }

    // The type and size come from fstat on the opened descriptor, so they describe the very file
    // that is read, not whatever the path names later.
    void AddRegular(const fs::path& path, const std::string& name) {
        Fd f;
        f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (f.fd < 0) {
            throw ZipError(ErrnoText("cannot open", path, errno));
        }
        struct stat st {};
        if (::fstat(f.fd, &st) != 0) {
            throw ZipError(ErrnoText("cannot read", path, errno));
        }
        if (!S_ISREG(st.st_mode)) {
            // Swapped for something else since it was listed.
            throw ZipError("not a regular file any more: " + path.string());
        }
        const std::uint64_t before = written;
        EntryGuard g;
        FillCommon(g.e, name, st);
        archive_entry_set_filetype(g.e, AE_IFREG);
        archive_entry_set_size(g.e, st.st_size);
        // Sampling uses pread, which leaves the file offset at 0 for the read loop below.
        const bool store =
            options.level > 0 && options.storeIncompressible &&
            LooksIncompressible(f.fd, static_cast<std::uint64_t>(st.st_size), buffer);
        // Store is set just before the header and deflate restored right after it, so only this
        // entry is stored and the following ones are deflated again.
        if (store && archive_write_zip_set_compression_store(a) != ARCHIVE_OK) {
            Fail("cannot store " + name);
        }
        WriteHeader(g.e, name);
        if (store && archive_write_zip_set_compression_deflate(a) != ARCHIVE_OK) {
            Fail("cannot pack " + name);
        }
        std::uint64_t total = 0;
        for (;;) {
            // Reads in kReadChunk pieces; EINTR is retried, any other error ends the archive.
            const ssize_t n = ::read(f.fd, buffer.data(), buffer.size());
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw ZipError(ErrnoText("cannot read", path, errno));
            }
            if (n == 0) {
                break;
            }
            total += static_cast<std::uint64_t>(n);
            // The header already declared st_size, so more data cannot be written into this entry;
            // aborted is set by hand because this throw bypasses Fail.
            if (total > static_cast<std::uint64_t>(st.st_size)) {
                aborted = true;
                throw ZipError("file grew while it was packed: " + path.string());
            }
            WriteData(buffer.data(), static_cast<std::size_t>(n), name);
            // Cumulative over all entries, so onProgress sees a running total, not a per-file
            // count.
            read += static_cast<std::uint64_t>(n);
            Progress();
        }
        if (total != static_cast<std::uint64_t>(st.st_size)) {
            // The header already promised the old size; a short entry would be corrupt.
            aborted = true;
            throw ZipError("file shrank while it was packed: " + path.string());
        }
        if (archive_write_finish_entry(a) < ARCHIVE_WARN) {
            Fail("cannot pack " + name);
        }
        ZipWriteEvent event{name, ZipEntryKind::File, total, written - before, false};
        SetIdentity(event, st);
        Report(event);
    }

    // lstat first so a link is seen as a link. When links are followed, stat replaces st with the
    // target's metadata and the target is packed under the link's name.
    void AddOne(const fs::path& path, const std::string& name) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            throw ZipError(ErrnoText("cannot read", path, errno));
        }
        if (S_ISLNK(st.st_mode)) {
            if (!options.followSymlinks) {
                AddLink(path, name, st);
                return;
            }
            if (::stat(path.c_str(), &st) != 0) {
                // A dangling link has nothing to follow; keep it as a link.
                AddLink(path, name, st);
                return;
            }
        }
        // Devices, fifos and sockets are reported with their last flag set and nothing written for
        // them.
        if (S_ISREG(st.st_mode)) {
            AddRegular(path, name);
        } else if (S_ISDIR(st.st_mode)) {
            AddDirectory(name, st);
        } else {
            Report({name, ZipEntryKind::Other, 0, 0, true});
        }
    }

    // stat follows links, so a followed link back to a folder on the current path yields the same
    // (device, inode) pair and is refused.
    void AddTree(const fs::path& folder, const std::string& prefix) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) {
            throw ZipError(ErrnoText("cannot read", folder, errno));
        }
        const auto id = std::make_pair(st.st_dev, st.st_ino);
        if (!descent.insert(id).second) {
            throw ZipError("folder link loop at " + folder.string());
        }
        std::vector<std::string> names;
        std::error_code ec;
        // The error code stops the loop on the first failure, which is then thrown below instead
        // of packing a partial folder.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            names.push_back(it->path().filename().string());
        }
        if (ec) {
            throw ZipError(ErrnoText("cannot list", folder, ec.value()));
        }
        // Sorting by bytes gives the same entry order on every run, whatever order the file system
        // lists them in.
        std::sort(names.begin(), names.end());
        for (const std::string& leaf : names) {
            const fs::path path = folder / leaf;
            const std::string name = prefix + leaf;
            struct stat lst {};
            if (::lstat(path.c_str(), &lst) != 0) {
                throw ZipError(ErrnoText("cannot read", path, errno));
            }
            // Without following, a link to a folder is not a folder here and AddOne stores it as a
            // link; with following, a dangling link is not a folder either.
            bool isDir = S_ISDIR(lst.st_mode);
            if (S_ISLNK(lst.st_mode) && options.followSymlinks) {
                struct stat tst {};
                isDir = ::stat(path.c_str(), &tst) == 0 && S_ISDIR(tst.st_mode);
            }
            // The folder's entry is written before its contents; the name already ends in "/" so
            // AddDirectory adds nothing.
            if (isDir) {
                AddOne(path, name + "/");
                AddTree(path, name + "/");
            } else {
                AddOne(path, name);
            }
        }
        // Only the current descent is tracked, so one folder reached through two separate sibling
        // links is still packed twice.
        descent.erase(id);
    }
};

ZipWriter::ZipWriter(ZipSink sink, ZipWriteOptions options) : impl_(std::make_unique<Impl>()) {
    // Every public method holds the UTF-8 locale while it calls libarchive, which is what
    // WriteHeader expects when it does not switch to "C".
    Utf8Locale utf8;
    impl_->sink = std::move(sink);
    impl_->options = std::move(options);
    impl_->Open();
}

ZipWriter::ZipWriter(std::ostream& out, ZipWriteOptions options)
    : ZipWriter(SinkToStream(out), std::move(options)) {}

// archive_write_free closes an unclosed archive; marking it aborted first makes WriteCallback
// swallow that closing output, so a dropped writer never emits a complete-looking tail.
ZipWriter::~ZipWriter() {
    Utf8Locale utf8;
    if (impl_->a != nullptr) {
        if (!impl_->finished) {
            impl_->aborted = true;
        }
        archive_write_free(impl_->a);
    }
    // The password copy in the options is a secret.
    std::fill(impl_->options.password.begin(), impl_->options.password.end(), '\0');
}

// fs::status follows links, so a link to a folder is packed as that folder's tree.
void ZipWriter::AddPath(const fs::path& source) {
    Utf8Locale utf8;
    impl_->CheckUsable();
    std::error_code ec;
    const auto status = fs::status(source, ec);
    if (ec || !fs::exists(status)) {
        throw ZipError("no such file or folder: " + source.string());
    }
    if (fs::is_directory(status)) {
        // The folder itself gets no entry; its contents are placed at the archive root.
        impl_->AddTree(source, {});
    } else {
        fs::path leaf = source.filename();
        // A path ending in "/" has an empty filename; the parent's filename is used instead, so
        // "/data/photos/" names the entry "photos".
        if (leaf.empty()) {
            leaf = source.parent_path().filename();
        }
        // A link named by the caller stands for what it points to.
        if (fs::is_regular_file(status)) {
            // open follows the link, so the target's data is packed under the name the caller
            // gave.
            impl_->AddRegular(source, leaf.string());
        } else {
            impl_->AddOne(source, leaf.string());
        }
    }
}

void ZipWriter::AddEntry(const fs::path& path, std::string_view entryName) {
    Utf8Locale utf8;
    impl_->CheckUsable();
    // The name is used exactly as given; for a folder only its own entry is written, not its
    // contents.
    impl_->AddOne(path, std::string(entryName));
}

void ZipWriter::AddFolderContent(const fs::path& folder, std::string_view prefix) {
    Utf8Locale utf8;
    impl_->CheckUsable();
    // "docs" becomes "docs/", giving names like "docs/a.txt"; an empty prefix puts the contents at
    // the root.
    std::string p(prefix);
    if (!p.empty() && p.back() != '/') {
        p += '/';
    }
    impl_->AddTree(folder, p);
}

void ZipWriter::AddData(std::string_view entryName, const void* data, std::size_t size) {
    Utf8Locale utf8;
    impl_->CheckUsable();
    const std::string name(entryName);
    const std::uint64_t before = impl_->written;
    Impl::EntryGuard g;
    Impl::SetName(g.e, name);
    archive_entry_set_filetype(g.e, AE_IFREG);
    // Data from memory has no file to copy from, so it gets mode 0644 and the current time.
    archive_entry_set_perm(g.e, 0644);
    archive_entry_set_mtime(g.e, ::time(nullptr), 0);
    archive_entry_set_size(g.e, static_cast<la_int64_t>(size));
    impl_->WriteHeader(g.e, name);
    impl_->WriteData(data, size, name);
    if (archive_write_finish_entry(impl_->a) < ARCHIVE_WARN) {
        impl_->Fail("cannot pack " + name);
    }
    impl_->Report({name, ZipEntryKind::File, size, impl_->written - before, false});
}

void ZipWriter::Finish() {
    Utf8Locale utf8;
    impl_->CheckUsable();
    // Closing writes the central directory through the sink; a failure marks the archive aborted.
    if (archive_write_close(impl_->a) != ARCHIVE_OK) {
        impl_->Fail("cannot finish the ZIP archive");
    }
    // Set only on success, so the destructor then frees without swallowing anything and later
    // calls are refused.
    impl_->finished = true;
}

std::uint64_t ZipWriter::BytesWritten() const {
    return impl_->written;
}
std::uint64_t ZipWriter::BytesRead() const {
    return impl_->read;
}

ZipSourceSize MeasureSource(const fs::path& source, bool followSymlinks) {
    ZipSourceSize size;
    std::error_code ec;
    // Any error returns all zeros.
    const auto status = followSymlinks ? fs::status(source, ec) : fs::symlink_status(source, ec);
    if (ec) {
        return size;
    }
    // The second status always follows links, so a link to a folder is walked as one; anything
    // else counts as a single file, with bytes only when it is a regular file.
    if (!fs::is_directory(fs::status(source, ec))) {
        size.files = 1;
        size.bytes = fs::is_regular_file(status) ? fs::file_size(source, ec) : 0;
        return size;
    }
    // Unreadable folders are skipped; any other error ends the walk and the counts so far are
    // returned.
    auto opts = fs::directory_options::skip_permission_denied;
    if (followSymlinks) {
        opts |= fs::directory_options::follow_directory_symlink;
    }
    for (fs::recursive_directory_iterator it(source, opts, ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto st = followSymlinks ? it->status(ec) : it->symlink_status(ec);
        if (fs::is_directory(st)) {
            ++size.folders;
        } else {
            ++size.files;
            if (fs::is_regular_file(st)) {
                size.bytes += it->file_size(ec);
            }
        }
    }
    return size;
}

ZipSink SinkToStream(std::ostream& out) {
    // The stream is captured by reference and must outlive the writer; the throw here reaches the
    // caller through WriteCallback and Fail.
    return [&out](const std::uint8_t* data, std::size_t size) {
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            throw ZipError("cannot write the ZIP archive to its stream");
        }
    };
}

}  // namespace vorn::platform::zip
