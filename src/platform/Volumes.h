// The mounted volumes a user means (disks, removable and optical media, network shares, RAM
// disks), read from /proc/self/mountinfo, and the free space the file system reports for them.
// The file manager's drive box and the disk cleaning window both list these, so they agree.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

enum class VolumeKind { Fixed, Removable, Optical, Network, Memory };

struct Volume {
    std::string mountPoint;  // bytes, as the kernel names it (escapes undone)
    std::string device;      // the mount source ("/dev/sda1", "server:/export", "tmpfs")
    std::string fileSystem;  // "ext4", "nfs4", "iso9660", "fuse.sshfs", "tmpfs"
    VolumeKind kind = VolumeKind::Fixed;
    bool readOnly = false;
    bool operator==(const Volume&) const = default;
};

// Tells whether a block device ("/dev/sdb1") sits on a removable medium.
using RemovableProbe = std::function<bool(std::string_view device)>;

// The volumes in text of the /proc/<pid>/mountinfo form, root first, then by mount point (as
// bytes). Left out: pseudo file systems (proc, sysfs, cgroup, overlay, squashfs and the like),
// the system's own places (/proc, /sys, /dev, /run, except /run/media), and bind mounts of a
// part of a file system (a file or folder of a disk lent elsewhere; btrfs and zfs sub-volumes
// are drives of their own). A mount point mounted over again counts once, as its last mount:
// when that one is left out, so is the point. Media under /media or /run/media, and devices
// the probe names, are removable; tmpfs is a RAM disk.
std::vector<Volume> VolumesInMountInfo(std::string_view mountInfo,
                                       const RemovableProbe& removable = {});

// The volumes of this process's mount namespace. Reading them never touches the mounts
// themselves, so a share that does not answer cannot make it wait.
std::vector<Volume> ListVolumes();

// The kernel's answer for a block device, from /sys/class/block/<name>/removable or its disk's.
bool IsRemovableDevice(std::string_view device);

struct VolumeSpace {
    std::uint64_t freeBytes = 0;   // available to this user (statvfs f_bavail)
    std::uint64_t totalBytes = 0;  // the file system's size
};

// The space of the file system holding path; nothing when it cannot be read.
std::optional<VolumeSpace> SpaceOf(const std::string& path);

}  // namespace vorn::platform
