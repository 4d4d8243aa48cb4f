// Volumes from /proc/self/mountinfo; free space from statvfs.
#include "platform/Volumes.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vorn::platform {
namespace {

// Kernel-made file systems that hold no user data.
constexpr std::array<std::string_view, 30> kPseudo = {
    "proc",        "sysfs",           "devtmpfs",   "devpts",    "cgroup",      "cgroup2",
    "securityfs",  "pstore",          "bpf",        "tracefs",   "debugfs",     "configfs",
    "fusectl",     "mqueue",          "hugetlbfs",  "autofs",    "binfmt_misc", "overlay",
    "nsfs",        "efivarfs",        "rpc_pipefs", "selinuxfs", "squashfs",    "nfsd",
    "fuse.portal", "fuse.gvfsd-fuse", "fuse.lxcfs", "ramfs",     "aufs",        "shiftfs"};

constexpr std::array<std::string_view, 9> kNetwork = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "davfs", "fuse.rclone"};

bool Under(std::string_view path, std::string_view folder) {
    return path == folder ||
           (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

// Mount points escape blanks, tabs, new lines and backslashes as three octal digits.
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string_view digits = text.substr(i + 1, 3);
            if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(),
                                                  [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                         (digits[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

VolumeKind KindOf(const std::string& fileSystem, const std::string& mountPoint) {
    if (std::find(kNetwork.begin(), kNetwork.end(), fileSystem) != kNetwork.end())
        return VolumeKind::Network;
    if (fileSystem == "iso9660" || fileSystem == "udf")
        return VolumeKind::Optical;
    if (fileSystem == "tmpfs")
        return VolumeKind::Memory;
    if (Under(mountPoint, "/media") || Under(mountPoint, "/run/media"))
        return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

bool SystemPlace(const std::string& mountPoint) {
    if (Under(mountPoint, "/run/media"))
        return false;
    for (std::string_view folder : {"/proc", "/sys", "/dev", "/run"})
        if (Under(mountPoint, folder))
            return true;
    return false;
}

}  // namespace

std::vector<Volume> VolumesInMountInfo(std::string_view mountInfo) {
    std::vector<Volume> volumes;
    std::istringstream lines{std::string(mountInfo)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        const std::vector<std::string> fields{std::istream_iterator<std::string>(words),
                                              std::istream_iterator<std::string>()};
        // id parent major:minor root mount-point options [optional...] - type source super
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 6 || dash == fields.end() || fields.end() - dash < 3 ||
            dash - fields.begin() < 6)
            continue;
        Volume v;
        v.mountPoint = Unescape(fields[4]);
        v.fileSystem = *(dash + 1);
        v.device = Unescape(*(dash + 2));
        const std::string options = "," + fields[5] + ",";
        v.readOnly = options.find(",ro,") != std::string::npos;
        if (std::find(kPseudo.begin(), kPseudo.end(), v.fileSystem) != kPseudo.end() ||
            SystemPlace(v.mountPoint))
            continue;
        v.kind = KindOf(v.fileSystem, v.mountPoint);
        std::erase_if(volumes, [&](const Volume& old) { return old.mountPoint == v.mountPoint; });
        volumes.push_back(std::move(v));
    }
    return volumes;
}

std::vector<Volume> ListVolumes() {
    std::ifstream in("/proc/self/mountinfo");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<Volume> volumes;
    for (Volume& v : VolumesInMountInfo(text)) {
        // Containers bind single files (resolv.conf, hostname) over the tree.
        struct stat st {};
        if (::stat(v.mountPoint.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            volumes.push_back(std::move(v));
    }
    return volumes;
}

std::optional<VolumeSpace> SpaceOf(const std::string& path) {
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) != 0)
        return std::nullopt;
    return VolumeSpace{static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize,
                       static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize};
}

}  // namespace vorn::platform
