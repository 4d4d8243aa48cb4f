// The mounted volumes a user means by "drives", from the kernel's mount table.
#include "operations/filemanager/MountTable.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace vorn::operations {

namespace {

// "\040" and the like stand for blanks, tabs, newlines and backslashes in the table.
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

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// File systems that hold a user's files on a local block device.
const std::set<std::string_view>& DiskFileSystems() {
    static const std::set<std::string_view> names = {
        "ext2", "ext3",     "ext4",    "xfs",   "btrfs", "vfat",     "msdos",     "exfat",
        "ntfs", "ntfs3",    "fuseblk", "f2fs",  "jfs",   "reiserfs", "hfs",       "hfsplus",
        "zfs",  "bcachefs", "nilfs2",  "minix", "ufs",   "apfs",     "fuse.exfat"};
    return names;
}

const std::set<std::string_view>& NetworkFileSystems() {
    static const std::set<std::string_view> names = {
        "nfs",         "nfs4",           "cifs",       "smb3",
        "smbfs",       "ncpfs",          "afs",        "ceph",
        "9p",          "fuse.sshfs",     "fuse.davfs", "davfs",
        "fuse.rclone", "fuse.glusterfs", "glusterfs",  "lustre",
        "fuse.s3fs",   "fuse.gvfsd-fuse"};
    return names;
}

bool IsOptical(std::string_view fsType) {
    return fsType == "iso9660" || fsType == "udf";
}

}  // namespace

std::vector<Volume> ParseMountInfo(std::string_view text, const RemovableProbe& removable) {
    std::map<std::string, Volume> byMountPoint;
    std::size_t at = 0;
    while (at < text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::vector<std::string_view> f = Fields(text.substr(at, end - at));
        at = end + 1;
        // id parent major:minor root mount-point options [optional...] - type source super
        const auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
        if (f.size() < 6 || dash == f.end() || f.end() - dash < 3 || dash - f.begin() < 6)
            continue;
        Volume volume;
        const std::string root = Unescape(f[3]);
        volume.mountPoint = Unescape(f[4]);
        volume.fsType = std::string(dash[1]);
        volume.source = Unescape(dash[2]);
        const std::string_view type = volume.fsType;

        if (NetworkFileSystems().count(type)) {
            volume.kind = VolumeKind::Network;
        } else if (IsOptical(type)) {
            volume.kind = VolumeKind::Optical;
        } else if (DiskFileSystems().count(type)) {
            // A part of a disk lent somewhere else by a bind mount is not a drive; btrfs and
            // zfs name their sub-volumes as the root, which are drives of their own.
            if (root != "/" && type != "btrfs" && type != "zfs")
                continue;
            const bool onMedia = StartsWith(volume.mountPoint, "/media/") ||
                                 StartsWith(volume.mountPoint, "/run/media/");
            volume.kind = onMedia || (removable && StartsWith(volume.source, "/dev/") &&
                                      removable(volume.source))
                              ? VolumeKind::Removable
                              : VolumeKind::Fixed;
        } else {
            continue;  // proc, sysfs, cgroup, tmpfs, overlay, squashfs and the rest
        }
        byMountPoint[volume.mountPoint] = std::move(volume);
    }
    std::vector<Volume> volumes;
    for (auto& [point, volume] : byMountPoint)
        volumes.push_back(std::move(volume));
    // std::map sorts by bytes, so "/" is first already.
    return volumes;
}

std::vector<Volume> ReadMountedVolumes() {
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return ParseMountInfo(text.str(), IsRemovableDevice);
}

bool IsRemovableDevice(std::string_view device) {
    if (!StartsWith(device, "/dev/"))
        return false;
    std::string name(device.substr(5));
    if (name.empty() || name.find('/') != std::string::npos)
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

}  // namespace vorn::operations
