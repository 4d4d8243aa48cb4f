// Reads the storage facts under a path from the kernel and turns them into findings.
#include "operations/shredding/OverwriteReach.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vorn::operations {

namespace fs = std::filesystem;

namespace {

// statfs f_type values (linux/magic.h and the file systems' own headers).
constexpr std::uint64_t kBtrfs = 0x9123683E;
constexpr std::uint64_t kZfs = 0x2FC12FC1;
constexpr std::uint64_t kBcachefs = 0xCA451A4E;
constexpr std::uint64_t kNfs = 0x6969;
constexpr std::uint64_t kSmb = 0x517B;
constexpr std::uint64_t kCifs = 0xFF534D42;
constexpr std::uint64_t kSmb2 = 0xFE534D42;
constexpr std::uint64_t kCeph = 0x00C36400;
constexpr std::uint64_t kAfs = 0x6B414653;
constexpr std::uint64_t kKafs = 0x5346414F;
constexpr std::uint64_t kCoda = 0x73757245;
constexpr std::uint64_t k9p = 0x01021997;
constexpr std::uint64_t kFuse = 0x65735546;
constexpr std::uint64_t kTmpfs = 0x01021994;
constexpr std::uint64_t kRamfs = 0x858458F6;
constexpr std::uint64_t kEcryptfs = 0xF15F;

// Only the first line is read, which is enough for single-value sysfs files. A missing file gives
// an empty string, which callers treat as unknown.
std::string ReadSmallFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    std::getline(in, text);
    return text;
}

// mountinfo escapes space, tab, newline and backslash as \ooo.
std::string Unescaped(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash followed by three octal digits becomes one byte, so "/mnt/my\040disk"
        // becomes "/mnt/my disk". Any other backslash is copied as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string octal = field.substr(i + 1, 3);
            if (octal.size() == 3 && octal.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(octal, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Holds one mountinfo line: the device numbers from the third field, the mount point from the
// fifth, and the type and source from after the "-" separator.
struct Mount {
    unsigned major = 0;
    unsigned minor = 0;
    std::string mountPoint;
    std::string type;
    std::string source;
};

std::vector<Mount> ReadMounts(const fs::path& mountInfo) {
    std::vector<Mount> mounts;
    std::ifstream in(mountInfo, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point, options, word;
        // The six fixed fields come first. The optional fields that follow are skipped up to the
        // "-" separator, and lines that run out before the type and source are dropped.
        if (!(fields >> id >> parent >> device >> root >> point >> options))
            continue;
        while (fields >> word && word != "-") {
        }
        Mount m;
        if (!(fields >> m.type >> m.source))
            continue;
        const auto colon = device.find(':');
        // The device field must be "major:minor". For example, "8:2" gives major 8 and minor 2,
        // and a field without a colon drops the line.
        if (colon == std::string::npos)
            continue;
        m.major = static_cast<unsigned>(std::strtoul(device.c_str(), nullptr, 10));
        m.minor = static_cast<unsigned>(std::strtoul(device.c_str() + colon + 1, nullptr, 10));
        m.mountPoint = Unescaped(point);
        m.source = Unescaped(m.source);
        mounts.push_back(std::move(m));
    }
    return mounts;
}

// The prefix must end at a '/' boundary, so "/home2/x" is not within "/home". The mount point "/"
// holds every path.
bool Within(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/")
        return true;
    return path.starts_with(mountPoint) &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The mount of the device st_dev names whose mount point holds the path (the deepest, as a
// later mount over a place hides the earlier ones). btrfs gives each sub-volume a device
// number of its own that mountinfo does not show: then the deepest mount point holding the
// path is taken.
const Mount* MountOf(const std::vector<Mount>& mounts, dev_t dev, const std::string& path) {
    const Mount* byDevice = nullptr;
    const Mount* byPlace = nullptr;
    for (const Mount& m : mounts) {
        if (!Within(path, m.mountPoint))
            continue;
        // Using >= lets a later line with an equally long mount point replace an earlier one, both
        // for the place match and for the device match.
        if (byPlace == nullptr || m.mountPoint.size() >= byPlace->mountPoint.size())
            byPlace = &m;
        if (m.major == major(dev) && m.minor == minor(dev) &&
            (byDevice == nullptr || m.mountPoint.size() >= byDevice->mountPoint.size()))
            byDevice = &m;
    }
    // A match on the device number is preferred. The deepest mount point holding the path is the
    // fallback.
    return byDevice != nullptr ? byDevice : byPlace;
}

// A block device's folder in sysfs (followed through its links when they lead somewhere).
fs::path Resolved(const fs::path& entry) {
    std::error_code ec;
    const fs::path real = fs::canonical(entry, ec);
    // When canonical fails, for example because the entry is missing, the entry is returned
    // unchanged.
    return ec ? entry : real;
}

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Walks a block device and what it is built on (dm slaves), noting dm-crypt.
void NoteEncryptedLayers(const fs::path& sys, const fs::path& device, int depth,
                         StorageFacts& facts) {
    // The depth limit of 8 bounds the walk through stacked device-mapper layers.
    if (depth > 8 || !IsFolder(device))
        return;
    if (ReadSmallFile(device / "dm" / "uuid").starts_with("CRYPT-"))
        facts.encryptedDevice = true;
    std::error_code ec;
    for (const auto& slave : fs::directory_iterator(device / "slaves", ec)) {
        // A slave is looked up by name under class/block when that folder exists. Otherwise the
        // slaves entry itself is followed.
        const fs::path byName = sys / "class" / "block" / slave.path().filename();
        NoteEncryptedLayers(sys, Resolved(IsFolder(byName) ? byName : slave.path()), depth + 1,
                            facts);
    }
}

void ReadBlockDevice(const fs::path& sys, const Mount* mount, StorageFacts& facts) {
    fs::path device;
    // A major number of 0 is the anonymous case described in the branch below, where the source
    // path is used instead.
    if (mount != nullptr && mount->major != 0) {
        device = sys / "dev" / "block" /
                 (std::to_string(mount->major) + ":" + std::to_string(mount->minor));
    } else if (mount != nullptr && mount->source.starts_with("/dev/")) {
        // btrfs and the like show an anonymous device number; their source names the disk.
        std::error_code ec;
        fs::path real = fs::canonical(mount->source, ec);
        if (ec)
            real = mount->source;
        // The disk name is taken after following links. For example, a source that resolves to
        // /dev/dm-0 gives sys/class/block/dm-0.
        device = sys / "class" / "block" / real.filename();
    }
    if (device.empty() || !IsFolder(device))
        return;
    device = Resolved(device);
    facts.device = device.filename().string();
    NoteEncryptedLayers(sys, device, 0, facts);
    // A partition has no queue of its own: its disk (the parent folder) has.
    fs::path queue = device / "queue";
    // For a partition such as sda2, the parent folder (sda) holds the queue.
    if (!IsFolder(queue) && IsFolder(device.parent_path() / "queue"))
        queue = device.parent_path() / "queue";
    const std::string rotational = ReadSmallFile(queue / "rotational");
    // Any text other than "0" or "1", including the empty text from a missing file, leaves
    // rotational as it was.
    if (rotational == "0" || rotational == "1")
        facts.rotational = rotational == "1";
    const std::string discard = ReadSmallFile(queue / "discard_max_bytes");
    // A non-zero discard_max_bytes means the device accepts discard requests.
    facts.discard = !discard.empty() && discard != "0";
}

bool HasSharedExtents(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    constexpr unsigned kBatch = 64;
    // The buffer holds the fiemap header plus room for 64 extents, aligned for the fiemap struct.
    alignas(fiemap) unsigned char buffer[sizeof(fiemap) + kBatch * sizeof(fiemap_extent)] = {};
    auto* map = reinterpret_cast<fiemap*>(buffer);
    std::uint64_t start = 0;
    bool shared = false;
    // A bounded walk: a file of millions of extents is judged by its first few thousand.
    for (int round = 0; round < 64 && !shared; ++round) {
        std::memset(buffer, 0, sizeof buffer);
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_extent_count = kBatch;
        // An ioctl failure or a reply with no extents ends the walk. The result is then whatever
        // was found so far.
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0)
            break;
        bool last = false;
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& e = map->fm_extents[i];
            shared = shared || (e.fe_flags & FIEMAP_EXTENT_SHARED) != 0;
            last = last || (e.fe_flags & FIEMAP_EXTENT_LAST) != 0;
            // start ends up just past the last extent returned, so the next round continues from
            // there.
            start = e.fe_logical + e.fe_length;
        }
        if (last)
            break;
    }
    ::close(fd);
    return shared;
}

// The path itself, or its nearest existing parent.
fs::path Existing(fs::path path) {
    std::error_code ec;
    path = fs::absolute(path, ec);
    // symlink_status counts a dangling link as existing. The loop stops at the root, where the
    // parent path equals the path.
    while (!path.empty() && !fs::exists(fs::symlink_status(path, ec))) {
        if (path == path.parent_path())
            break;
        path = path.parent_path();
    }
    return path;
}

}  // namespace

ReachSources DefaultReachSources() {
    ReachSources sources;
    // The variable is used only when it holds an absolute path. Otherwise the root keeps its
    // default value.
    if (const char* root = std::getenv("VORN_FACTS_ROOT"); root != nullptr && root[0] == '/')
        sources.root = root;
    return sources;
}

StorageFacts ReadStorageFacts(const fs::path& chosen, const ReachSources& sources) {
    StorageFacts facts;
    const fs::path path = Existing(chosen);
    struct stat st {};
    // When nothing along the path exists, or lstat fails, the facts are returned with their
    // defaults.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return facts;
    // A link is destroyed itself: its facts are its folder's.
    const fs::path measured = S_ISLNK(st.st_mode) ? path.parent_path() : path;
    // This stat overwrites st, so st_dev below describes the link's folder.
    if (S_ISLNK(st.st_mode) && ::stat(measured.c_str(), &st) != 0)
        return facts;
    struct statfs sf {};
    if (::statfs(measured.c_str(), &sf) == 0)
        facts.magic = static_cast<std::uint64_t>(static_cast<std::uint32_t>(sf.f_type));
    struct statx sx {};
    if (::statx(AT_FDCWD, measured.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0)
        facts.encryptedFolder = (sx.stx_attributes_mask & STATX_ATTR_ENCRYPTED) != 0 &&
                                (sx.stx_attributes & STATX_ATTR_ENCRYPTED) != 0;
    // Extents are examined only for regular files.
    if (S_ISREG(st.st_mode))
        facts.sharedExtents = HasSharedExtents(measured);

    const std::vector<Mount> mounts = ReadMounts(sources.root / "proc" / "self" / "mountinfo");
    std::error_code ec;
    // weakly_canonical removes links and ".." so the string compares with mountinfo's mount
    // points. It falls back to the measured path on error.
    fs::path real = fs::weakly_canonical(measured, ec);
    if (ec)
        real = measured;
    const Mount* mount = MountOf(mounts, st.st_dev, real.string());
    if (mount != nullptr) {
        facts.fileSystem = mount->type;
        facts.source = mount->source;
    }
    // mount may be null, in which case ReadBlockDevice finds no device folder and returns.
    ReadBlockDevice(sources.root / "sys", mount, facts);
    return facts;
}

std::vector<ReachFinding> FindingsOf(const StorageFacts& facts) {
    std::vector<ReachFinding> found;
    // The name is "?" when the file system type is unknown. The location prefers the mount source,
    // such as a server path for a network mount, over the type.
    const std::string name = facts.fileSystem.empty() ? std::string("?") : facts.fileSystem;
    const std::string where = facts.source.empty() ? name : facts.source;
    const std::uint64_t m = facts.magic;
    const bool fuse = m == kFuse || facts.fileSystem == "fuse" ||
                      facts.fileSystem.starts_with("fuse.") || facts.fileSystem == "fuseblk";
    // Each class is recognised by either the statfs magic or the mountinfo type, so either source
    // of facts suffices.
    if (m == kBtrfs || m == kZfs || m == kBcachefs || facts.fileSystem == "btrfs" ||
        facts.fileSystem == "zfs" || facts.fileSystem == "bcachefs")
        found.push_back({ReachKind::CopyOnWrite, name});
    if (facts.sharedExtents)
        found.push_back({ReachKind::SharedBlocks, name});
    // Network is checked before FUSE, so a mount is never reported both as Network and as
    // UserSpace.
    if (m == kNfs || m == kSmb || m == kCifs || m == kSmb2 || m == kCeph || m == kAfs ||
        m == kKafs || m == kCoda || m == k9p || facts.fileSystem.starts_with("nfs") ||
        facts.fileSystem == "cifs" || facts.fileSystem == "smb3" || facts.fileSystem == "ceph" ||
        facts.fileSystem == "9p")
        found.push_back({ReachKind::Network, where});
    else if (fuse)
        found.push_back({ReachKind::UserSpace, name});
    if (m == kTmpfs || m == kRamfs || facts.fileSystem == "tmpfs" || facts.fileSystem == "ramfs")
        found.push_back({ReachKind::Memory, name});
    // The Flash finding names the block device when one is known, otherwise the location, and
    // carries the discard flag.
    if (facts.rotational == false)
        found.push_back(
            {ReachKind::Flash, facts.device.empty() ? where : facts.device, facts.discard});
    if (m == kEcryptfs || facts.fileSystem == "ecryptfs" || facts.encryptedFolder ||
        facts.encryptedDevice) {
        // dm-crypt takes precedence, then fscrypt, then ecryptfs, so at most one Encrypted finding
        // is added.
        const std::string how = facts.encryptedDevice   ? "dm-crypt"
                                : facts.encryptedFolder ? "fscrypt"
                                                        : "ecryptfs";
        found.push_back({ReachKind::Encrypted, how});
    }
    return found;
}

std::vector<ReachFinding> OverwriteReachOf(const fs::path& path, const ReachSources& sources) {
    return FindingsOf(ReadStorageFacts(path, sources));
}

// Each finding adds one line, in the order the findings were produced. No findings give an empty
// string, even for FreeSpace.
std::string EnglishReachNote(const std::vector<ReachFinding>& findings, ReachScope scope) {
    if (findings.empty())
        return {};
    std::string note;
    for (const ReachFinding& f : findings) {
        switch (f.kind) {
            case ReachKind::CopyOnWrite:
                note += "The file system (" + f.detail +
                        ") writes changes to new blocks (copy-on-write): overwriting cannot "
                        "reach the old blocks, and snapshots may keep them. Store secrets only "
                        "encrypted here, or use full-disk encryption.\n";
                break;
            case ReachKind::SharedBlocks:
                note +=
                    "The file shares its blocks with another file or a snapshot (reflink): "
                    "overwriting this name leaves the shared copy as it was. Destroy the "
                    "other copies too, or store secrets only encrypted.\n";
                break;
            case ReachKind::Flash:
                note += "The disk (" + f.detail +
                        ") is an SSD or flash memory: the drive puts each write where it likes, "
                        "so old data may stay in cells nothing can overwrite" +
                        std::string(f.discard ? " (it is told of freed blocks, but erases them "
                                                "when it sees fit)"
                                              : "") +
                        ". Use full-disk encryption, or store secrets only encrypted.\n";
                break;
            case ReachKind::Network:
                note += "The file is on another machine (" + f.detail +
                        "): the server decides what happens to its blocks, and no overwrite "
                        "from here can promise it. Encrypt secrets before storing them there.\n";
                break;
            case ReachKind::UserSpace:
                note += "The file system (" + f.detail +
                        ") is run by a program (FUSE): where the data really lies, often on "
                        "another machine, is up to it, and no overwrite from here can promise "
                        "it. Encrypt secrets before storing them there.\n";
                break;
            case ReachKind::Memory:
                note += "The file is in memory (" + f.detail +
                        "): it never reached a disk (unless swapped out) and is gone at "
                        "power-off.\n";
                break;
            case ReachKind::Encrypted:
                note += "The data is encrypted underneath (" + f.detail +
                        "): the plaintext never reached the disk; what overwriting cannot "
                        "reach stays as safe as the key.\n";
                break;
        }
    }
    // The free-space sentence is added only after at least one finding, since empty findings
    // returned earlier.
    if (scope == ReachScope::FreeSpace)
        note +=
            "Cleaning free space covers only this file system: copies on other disks, in "
            "snapshots and in swap stay.\n";
    return note;
}

}  // namespace vorn::operations
