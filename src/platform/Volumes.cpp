// Volumes from /proc/self/mountinfo; free space from statvfs.
#include "platform/Volumes.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace vorn::platform {
namespace {

// Kernel-made and container file systems that hold no user data of their own.
constexpr std::array<std::string_view, 30> kPseudo = {
    "proc",        "sysfs",           "devtmpfs",   "devpts",    "cgroup",      "cgroup2",
    "securityfs",  "pstore",          "bpf",        "tracefs",   "debugfs",     "configfs",
    "fusectl",     "mqueue",          "hugetlbfs",  "autofs",    "binfmt_misc", "overlay",
    "nsfs",        "efivarfs",        "rpc_pipefs", "selinuxfs", "squashfs",    "nfsd",
    "fuse.portal", "fuse.gvfsd-fuse", "fuse.lxcfs", "ramfs",     "aufs",        "shiftfs"};

constexpr std::array<std::string_view, 17> kNetwork = {
    "nfs",       "nfs4",   "cifs",        "smb3",           "smbfs",    "ncpfs",
    "afs",       "ceph",   "9p",          "fuse.sshfs",     "davfs",    "fuse.davfs",
    "fuse.s3fs", "lustre", "fuse.rclone", "fuse.glusterfs", "glusterfs"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool Under(std::string_view path, std::string_view folder) {
    return path == folder ||
           (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

bool Inside(std::string_view path, std::string_view folder) {
    return path != folder && Under(path, folder);
}

// The table writes blanks, tabs, new lines and backslashes as a backslash and three octal
// digits; any other byte stands for itself.
std::string Unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos)
            break;
        const auto end = std::min(line.find(' ', start), line.size());
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

bool SystemPlace(std::string_view mountPoint) {
    if (Under(mountPoint, "/run/media"))
        return false;
    for (std::string_view folder : {"/proc", "/sys", "/dev", "/run"})
        if (Under(mountPoint, folder))
            return true;
    return false;
}

// Whether a mount shows a whole file system rather than a part of one lent elsewhere. btrfs
// and zfs name their sub-volumes as the root, and a network share's root is the server's path.
bool WholeFileSystem(std::string_view root, std::string_view fileSystem) {
    return root == "/" || fileSystem == "btrfs" || fileSystem == "zfs" ||
           OneOf(kNetwork, fileSystem);
}

VolumeKind KindOf(const Volume& v, const RemovableProbe& removable) {
    if (OneOf(kNetwork, v.fileSystem))
        return VolumeKind::Network;
    if (v.fileSystem == "iso9660" || v.fileSystem == "udf")
        return VolumeKind::Optical;
    if (v.fileSystem == "tmpfs")
        return VolumeKind::Memory;
    if (Inside(v.mountPoint, "/media") || Inside(v.mountPoint, "/run/media") ||
        (removable && v.device.starts_with("/dev/") && removable(v.device)))
        return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

}  // namespace

std::vector<Volume> VolumesInMountInfo(std::string_view mountInfo,
                                       const RemovableProbe& removable) {
    // The last line for each mount point, listed or not: a later mount hides an earlier one.
    std::vector<std::optional<Volume>> mounts;
    std::size_t at = 0;
    while (at < mountInfo.size()) {
        auto end = mountInfo.find('\n', at);
        if (end == std::string_view::npos)
            end = mountInfo.size();
        const std::vector<std::string_view> f = Fields(mountInfo.substr(at, end - at));
        at = end + 1;
        // id parent major:minor root mount-point options [optional...] - type source super
        const auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
        if (f.size() < 6 || dash == f.end() || f.end() - dash < 3 || dash - f.begin() < 6)
            continue;
        Volume v;
        v.mountPoint = Unescape(f[4]);
        v.fileSystem = std::string(dash[1]);
        v.device = Unescape(dash[2]);
        const std::string options = "," + std::string(f[5]) + ",";
        v.readOnly = options.find(",ro,") != std::string::npos;
        std::erase_if(mounts, [&](const std::optional<Volume>& old) {
            return old && old->mountPoint == v.mountPoint;
        });
        if (OneOf(kPseudo, v.fileSystem) || SystemPlace(v.mountPoint) ||
            !WholeFileSystem(Unescape(f[3]), v.fileSystem)) {
            continue;
        }
        v.kind = KindOf(v, removable);
        mounts.emplace_back(std::move(v));
    }
    std::vector<Volume> volumes;
    for (std::optional<Volume>& v : mounts)
        volumes.push_back(std::move(*v));
    // Every mount point starts with "/", so byte order puts the root first.
    std::sort(volumes.begin(), volumes.end(),
              [](const Volume& a, const Volume& b) { return a.mountPoint < b.mountPoint; });
    return volumes;
}

std::vector<Volume> ListVolumes() {
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return VolumesInMountInfo(text.str(), IsRemovableDevice);
}

bool IsRemovableDevice(std::string_view device) {
    if (!device.starts_with("/dev/"))
        return false;
    const std::string name(device.substr(5));
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    auto readFlag = [](const std::string& file) {
        std::ifstream in(file);
        char c = '0';
        return in >> c && c == '1';
    };
    const std::string base = "/sys/class/block/" + name;
    // A partition has no flag of its own; its disk is the folder above it.
    return readFlag(base + "/removable") || readFlag(base + "/../removable");
}

std::optional<VolumeSpace> SpaceOf(const std::string& path) {
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) != 0)
        return std::nullopt;
    return VolumeSpace{static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize,
                       static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize};
}

}  // namespace vorn::platform
