// Where overwriting a file (or a volume's free space) cannot reach the old data: copy-on-write
// and shared blocks, flash that remaps writes, blocks on another machine, memory, encryption.
// The facts come from the kernel (statfs, statx, FIEMAP, /proc/self/mountinfo, /sys); the
// findings are what a destroy question and `vorn shred` tell the user. No Qt here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn::operations {

// What the kernel says about the storage under one path.
struct StorageFacts {
    std::uint64_t magic = 0;         // statfs f_type; 0 when unknown
    std::string fileSystem;          // the mount's type as mountinfo names it ("fuse.sshfs")
    std::string source;              // the mount source ("/dev/loop0", "server:/export")
    bool encryptedFolder = false;    // fscrypt: statx STATX_ATTR_ENCRYPTED
    bool sharedExtents = false;      // FIEMAP: a block shared with a reflink or snapshot
    std::optional<bool> rotational;  // the block device's queue/rotational; none: no device
    bool discard = false;            // the device takes discard (queue/discard_max_bytes > 0)
    bool encryptedDevice = false;    // a dm-crypt device (dm uuid "CRYPT-...") underneath
    std::string device;              // the block device's kernel name ("sda", "dm-0")
    bool operator==(const StorageFacts&) const = default;
};

enum class ReachKind {
    CopyOnWrite,   // btrfs, ZFS, bcachefs: a write goes to new blocks, the old ones stay
    SharedBlocks,  // the file's blocks are also another file's or a snapshot's
    Flash,         // an SSD or flash memory: the drive puts a write where it likes
    Network,       // NFS, SMB/CIFS, Ceph, 9p: the blocks are on another machine
    UserSpace,     // FUSE (sshfs and the like): a program decides where the data goes
    Memory,        // tmpfs, ramfs: never on a disk (but swap), gone at power-off
    Encrypted,     // ecryptfs, fscrypt or dm-crypt: the plaintext never reached the disk
};

struct ReachFinding {
    ReachKind kind;
    std::string detail;    // the file system's or the device's name, for the sentence
    bool discard = false;  // Flash: the kernel passes freed blocks on to the drive
    bool operator==(const ReachFinding&) const = default;
};

// Where the facts are read: a root holding sys/ and proc/self/mountinfo ("/" for the real
// ones). Tests hand a folder of their own with the /sys entries they fake.
struct ReachSources {
    std::filesystem::path root = "/";
};

// "/" unless VORN_FACTS_ROOT names another root (the command-line tests' fake devices).
ReachSources DefaultReachSources();

// The facts for a path; a path that does not exist yet is taken by its nearest existing
// parent. What cannot be read stays at its default (no finding from it).
StorageFacts ReadStorageFacts(const std::filesystem::path& path,
                              const ReachSources& sources = DefaultReachSources());

// The findings the facts lead to, most important first; none for a plain rotating disk.
std::vector<ReachFinding> FindingsOf(const StorageFacts& facts);

// ReadStorageFacts then FindingsOf.
std::vector<ReachFinding> OverwriteReachOf(const std::filesystem::path& path,
                                           const ReachSources& sources = DefaultReachSources());

// What a window or command asks for a path; replaceable so tests fake the storage.
using ReachProbe = std::function<std::vector<ReachFinding>(const std::filesystem::path&)>;

// What the findings are about: one file (or a folder's files), or a volume's free space.
enum class ReachScope { Files, FreeSpace };

// The English note for the command line: one paragraph per finding (what happens, what to
// do instead), and for free space the reminder that only this file system is covered.
// Empty when there are no findings.
std::string EnglishReachNote(const std::vector<ReachFinding>& findings, ReachScope scope);

}  // namespace vorn::operations
