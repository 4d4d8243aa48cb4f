// Safe extraction of a ZIP archive into a folder, by the rule at the top of Zip.h.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/PartFiles.h"
#include "platform/zip/BackgroundWriter.h"
#include "platform/zip/CentralDirectory.h"
#include "platform/zip/Crc32.h"
#include "platform/zip/Utf8Locale.h"
#include "platform/zip/Zip.h"
#include "platform/zip/ZipReader.h"

namespace vorn::platform::zip {

namespace fs = std::filesystem;

namespace {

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

// Reading by the directory, the reader leaves the CRC to the extraction: `actual` is what the
// entry's data gave, `expected` what the directory says (nullopt when the reader checked it).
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

}  // namespace vorn::platform::zip
