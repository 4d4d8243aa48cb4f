// The mounted volumes a user means by "drives", read from the kernel's mount table: local
// disks, removable and optical media, network shares; never the pseudo file systems.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::operations {

enum class VolumeKind { Fixed, Removable, Optical, Network };

struct Volume {
    std::string mountPoint;  // bytes, as the kernel names it (escapes undone)
    std::string source;      // "/dev/sda1", "server:/export", "//host/share"
    std::string fsType;      // "ext4", "nfs4", "iso9660", "fuse.sshfs"
    VolumeKind kind = VolumeKind::Fixed;

    bool operator==(const Volume&) const = default;
};

// Tells whether a block device ("/dev/sdb1") sits on a removable medium.
using RemovableProbe = std::function<bool(std::string_view device)>;

// The volumes in text of the /proc/<pid>/mountinfo form, root first, then by mount point.
// A mount point mounted twice counts once, as the later mount hides the earlier. Bind
// mounts of a part of a file system (a single file or folder of a disk lent to a container)
// are left out. Media under /media or /run/media count as removable, whatever the probe says.
std::vector<Volume> ParseMountInfo(std::string_view text, const RemovableProbe& removable = {});

// The calling process's own table; reading it never touches the mounts themselves, so a
// share that does not answer cannot make it wait.
std::vector<Volume> ReadMountedVolumes();

// The kernel's answer for a block device, from /sys/class/block/<name>/removable or its disk's.
bool IsRemovableDevice(std::string_view device);

}  // namespace vorn::operations
