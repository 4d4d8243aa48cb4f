// The mounted volumes a user means (disks, removable media, network shares, RAM disks), read
// from /proc/self/mountinfo, and the free space the file system reports for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

enum class VolumeKind { Fixed, Removable, Network, Optical, Memory };

struct Volume {
    std::string mountPoint;  // where it is mounted, unescaped
    std::string device;      // the mount source ("/dev/sda1", "server:/share", "tmpfs")
    std::string fileSystem;  // "ext4", "nfs4", "tmpfs"
    VolumeKind kind = VolumeKind::Fixed;
    bool readOnly = false;
    bool operator==(const Volume&) const = default;
};

// The volumes in mountinfo text, in mount order, leaving out pseudo file systems (proc, sysfs,
// cgroup, overlay and the like) and the system's own places (/proc, /sys, /dev, /run, except
// /run/media). A mount point mounted over again is listed once, with its last mount.
std::vector<Volume> VolumesInMountInfo(std::string_view mountInfo);

// The volumes of this process's mount namespace whose mount point is a folder.
std::vector<Volume> ListVolumes();

struct VolumeSpace {
    std::uint64_t freeBytes = 0;   // available to this user (statvfs f_bavail)
    std::uint64_t totalBytes = 0;  // the file system's size
};

// The space of the file system holding path; nothing when it cannot be read.
std::optional<VolumeSpace> SpaceOf(const std::string& path);

}  // namespace vorn::platform
