// Which mounts are volumes a user means, how their names are read, and the free space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Volumes.h"

namespace vorn::platform {
namespace {

// Builds one mountinfo line: mount id, parent id, major:minor, the root inside the file system,
// mount point, mount options, one optional field, the "-" separator, then type, source and
// file-system options. For example, Line("/tmp", "tmpfs", "tmpfs") gives "36 25 8:1 / /tmp
// rw,relatime shared:1 - tmpfs tmpfs rw". Every built line shares ids 36 25 and device 8:1, so
// these cases tell mounts apart only by mount point, root, type and source.
std::string Line(const std::string& mountPoint, const std::string& type, const std::string& source,
                 const std::string& options = "rw,relatime", const std::string& root = "/") {
    return "36 25 8:1 " + root + " " + mountPoint + " " + options + " shared:1 - " + type + " " +
           source + " rw\n";
}

// Short aliases that keep the expected tables readable.
constexpr VolumeKind kFixed = VolumeKind::Fixed;
constexpr VolumeKind kRemovable = VolumeKind::Removable;
constexpr VolumeKind kOptical = VolumeKind::Optical;
constexpr VolumeKind kNetwork = VolumeKind::Network;
constexpr VolumeKind kMemory = VolumeKind::Memory;

// A desktop's table, trimmed: the root, /boot/efi, a home on btrfs, a USB stick, a DVD, an
// NFS share, a CIFS share with a blank in its name, and the pseudo file systems.
constexpr char kDesktop[] =
    "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
    "23 1 0:22 / /sys rw,nosuid - sysfs sysfs rw\n"
    "26 23 0:25 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "25 1 0:5 / /dev rw,nosuid master:2 - devtmpfs udev rw,size=8G\n"
    "27 25 0:26 / /dev/pts rw - devpts devpts rw\n"
    "28 1 0:27 / /run rw - tmpfs tmpfs rw\n"
    "1 0 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
    "31 1 8:1 / /boot/efi rw shared:5 - vfat /dev/sda1 rw,fmask=0077\n"
    "32 1 0:33 /@home /home rw shared:6 - btrfs /dev/nvme0n1p3 rw,subvol=/@home\n"
    "40 28 8:17 / /run/media/ivan/STICK rw shared:9 - vfat /dev/sdb1 rw\n"
    "41 28 11:0 / /media/cdrom0 ro - iso9660 /dev/sr0 ro\n"
    "42 1 0:50 / /mnt/nfs rw shared:10 - nfs4 server:/export rw,vers=4.2\n"
    "43 1 0:51 / /mnt/win\\040share rw - cifs //host/share rw\n"
    "44 1 0:52 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw\n"
    "45 1 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
    "46 1 8:2 /var/lib/x/hosts /etc/hosts rw - ext4 /dev/sda2 rw\n"
    "47 1 0:53 / /home/ivan/remote rw - fuse.sshfs ivan@box:/ rw\n"
    "48 22 0:54 / /proc/sys/fs/binfmt_misc rw - binfmt_misc binfmt_misc rw\n"
    "malformed line without the separator\n";

// One scenario: a mountinfo text and the volumes expected from it. Each Volume lists mount point,
// source, type, kind, and read-only last.
struct Case {
    const char* what;
    std::string mountInfo;
    // Compared as a whole vector, so order matters: every list is sorted by mount point, which
    // puts "/" first.
    std::vector<Volume> expected;
};

// In the desktop table, proc, sysfs, cgroup2, devtmpfs, devpts, the tmpfs on /run, overlay,
// squashfs and binfmt_misc are all dropped. So is /etc/hosts, whose root is a file path inside
// sda2, and so is the line without "-". The btrfs /home keeps its "/@home" root, and the sshfs
// mount counts as Network. The tmpfs under /dev/shm, /run/user and /sys/fs/cgroup is left out,
// while /tmp and a folder below it are Memory.
std::vector<Case> Cases() {
    // "/mediaplayer" stays Fixed, so a media folder must match as a whole name. When one point is
    // mounted twice, the last mount wins: /mnt/usb ends up as xfs on sdd1, and /srv is lost under
    // an overlay. A bind inside ext4, xfs or tmpfs is dropped, but btrfs, zfs and nfs roots are
    // kept. "\040" reads as a blank and "\134" as a backslash. "\400" is over one byte, "\08"
    // holds a non-octal digit and the trailing "\04" is short, so all three stay as written.
    // Escaped bytes come back raw, not as UTF-8.
    return {
        {"a desktop: disks, media, shares; no pseudo file systems, no system places, no binds",
         kDesktop,
         {{"/", "/dev/sda2", "ext4", kFixed, false},
          {"/boot/efi", "/dev/sda1", "vfat", kFixed, false},
          {"/home", "/dev/nvme0n1p3", "btrfs", kFixed, false},
          {"/home/ivan/remote", "ivan@box:/", "fuse.sshfs", kNetwork, false},
          {"/media/cdrom0", "/dev/sr0", "iso9660", kOptical, true},
          {"/mnt/nfs", "server:/export", "nfs4", kNetwork, false},
          {"/mnt/win share", "//host/share", "cifs", kNetwork, false},
          {"/run/media/ivan/STICK", "/dev/sdb1", "vfat", kRemovable, false}}},
        {"RAM disks a user mounted are listed, the system's own are not",
         Line("/", "ext4", "/dev/vda1") + Line("/dev/shm", "tmpfs", "tmpfs") +
             Line("/run/user/1000", "tmpfs", "tmpfs") + Line("/tmp", "tmpfs", "tmpfs") +
             Line("/tmp/e2e-1/small", "tmpfs", "tmpfs", "rw,size=8m") +
             Line("/mnt/ram", "ramfs", "ramfs") + Line("/sys/fs/cgroup", "tmpfs", "tmpfs"),
         {{"/", "/dev/vda1", "ext4", kFixed, false},
          {"/tmp", "tmpfs", "tmpfs", kMemory, false},
          {"/tmp/e2e-1/small", "tmpfs", "tmpfs", kMemory, false}}},
        {"media folders make removables; a share or a disc there keeps its own kind",
         Line("/media/usb", "vfat", "/dev/sdb1") +
             Line("/run/media/ann/STICK", "exfat", "/dev/sdc9") +
             Line("/media/nas", "nfs", "nas:/data") +
             Line("/run/media/ann/DVD", "udf", "/dev/sr0", "ro,nosuid") +
             Line("/mediaplayer", "ext4", "/dev/sdd1") + Line("/run/mediax", "ext4", "/dev/sde1"),
         {{"/media/nas", "nas:/data", "nfs", kNetwork, false},
          {"/media/usb", "/dev/sdb1", "vfat", kRemovable, false},
          {"/mediaplayer", "/dev/sdd1", "ext4", kFixed, false},
          {"/run/media/ann/DVD", "/dev/sr0", "udf", kOptical, true},
          {"/run/media/ann/STICK", "/dev/sdc9", "exfat", kRemovable, false}}},
        {"the probe marks a removable disk wherever it is mounted; a later mount hides an earlier",
         "1 0 8:2 / / rw - ext4 /dev/sda2 rw\n"
         "50 1 8:33 / /mnt/usb rw - ext4 /dev/sdc1 rw\n"
         "51 1 8:49 / /mnt/usb rw - xfs /dev/sdd1 rw\n"
         "52 1 8:33 / /mnt/card rw - exfat /dev/sdc1 rw\n"
         "53 1 0:60 / /mnt/sdc1 rw - nfs4 /dev/sdc1 rw\n",
         {{"/", "/dev/sda2", "ext4", kFixed, false},
          {"/mnt/card", "/dev/sdc1", "exfat", kRemovable, false},
          {"/mnt/sdc1", "/dev/sdc1", "nfs4", kNetwork, false},
          {"/mnt/usb", "/dev/sdd1", "xfs", kFixed, false}}},
        {"root first whatever the mount order; a point mounted again counts once, as its last",
         Line("/data", "ext4", "/dev/sda3") + Line("/", "ext4", "/dev/sda1") +
             Line("/data", "xfs", "/dev/sdb1", "ro"),
         {{"/", "/dev/sda1", "ext4", kFixed, false}, {"/data", "/dev/sdb1", "xfs", kFixed, true}}},
        {"a point mounted again with something not listed is gone: its first volume is hidden",
         Line("/", "ext4", "/dev/sda1") + Line("/srv", "ext4", "/dev/sda3") +
             Line("/srv", "overlay", "overlay") + Line("/opt", "ext4", "/dev/sda4") +
             Line("/opt", "ext4", "/dev/sda1", "rw", "/var/opt"),
         {{"/", "/dev/sda1", "ext4", kFixed, false}}},
        {"binds of a part of a file system are left out; sub-volumes and share paths are not",
         Line("/", "ext4", "/dev/sda1") + Line("/etc/hostname", "ext4", "/dev/sda1", "rw", "/h") +
             Line("/srv/www", "xfs", "/dev/sdb1", "rw", "/exports/www") +
             Line("/srv/tmp", "tmpfs", "tmpfs", "rw", "/part") +
             Line("/home", "btrfs", "/dev/sda2", "rw", "/@home") +
             Line("/tank", "zfs", "tank/data", "rw", "/data") +
             Line("/mnt/sub", "nfs", "srv:/export/sub", "rw", "/export/sub"),
         {{"/", "/dev/sda1", "ext4", kFixed, false},
          {"/home", "/dev/sda2", "btrfs", kFixed, false},
          {"/mnt/sub", "srv:/export/sub", "nfs", kNetwork, false},
          {"/tank", "tank/data", "zfs", kFixed, false}}},
        {"escaped names and optional fields are read",
         "40 25 8:17 / /media/My\\040Disk rw,nosuid master:3 propagate_from:2 - ext4 "
         "/dev/sdb1 rw\n"
         "41 25 8:18 / /mnt/back\\134slash rw - xfs /dev/sdb2 rw\n"
         "42 25 0:70 / /mnt/odd\\400\\08x\\04 rw - xfs /dev/sdb3 rw\n",
         {{"/media/My Disk", "/dev/sdb1", "ext4", kRemovable, false},
          {"/mnt/back\\slash", "/dev/sdb2", "xfs", kFixed, false},
          {"/mnt/odd\\400\\08x\\04", "/dev/sdb3", "xfs", kFixed, false}}},
        {"escaped bytes come back as bytes, not UTF-8",
         // A CP1251 folder name, a tab and a backslash, as the kernel escapes them.
         "60 1 8:2 / /mnt/\\317\\360\\011x\\134y rw - ext4 /dev/sde1 rw\n",
         {{"/mnt/\xcf\xf0\tx\\y", "/dev/sde1", "ext4", kFixed, false}}},
        {"read-only is the mount's own option, not the file system's",
         "70 1 8:2 / /a ro,relatime - ext4 /dev/sdf1 rw\n"
         "71 1 8:3 / /b rw,relatime - ext4 /dev/sdf2 ro\n"
         "72 1 8:4 / /c rw,nosuid,ro - ext4 /dev/sdf3 rw\n"
         "73 1 8:5 / /d rw,errors=remount-ro - ext4 /dev/sdf4 rw\n",
         {{"/a", "/dev/sdf1", "ext4", kFixed, true},
          {"/b", "/dev/sdf2", "ext4", kFixed, false},
          {"/c", "/dev/sdf3", "ext4", kFixed, true},
          {"/d", "/dev/sdf4", "ext4", kFixed, false}}},
        {"broken lines are skipped",
         "garbage\n36 25 8:1 / /x rw\n\n36 25 8:1 / /y rw - ext4\n - ext4 /dev/sda1 rw\n",
         {}},
    };
}

TEST(VolumesTest, ListsTheVolumesAUserMeansAndNothingElse) {
    // The probe answers true only for /dev/sdc1. That makes /mnt/card Removable outside any media
    // folder, while the nfs4 mount whose source reads /dev/sdc1 stays Network.
    const auto removable = [](std::string_view device) { return device == "/dev/sdc1"; };
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VolumesInMountInfo(c.mountInfo, removable), c.expected);
    }
}

// Sorted, /media/card comes before /mnt/card. Only the media folder makes it Removable; the same
// kind of stick under /mnt is Fixed when no probe is given.
TEST(VolumesTest, WithoutAProbeOnlyTheMediaFoldersMakeRemovables) {
    const std::vector<Volume> volumes = VolumesInMountInfo(
        Line("/mnt/card", "exfat", "/dev/sdc1") + Line("/media/card", "exfat", "/dev/sdc2"));
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].kind, kRemovable);
    EXPECT_EQ(volumes[1].kind, kFixed);
}

// The probe is asked only about /dev/sda1; the nfs source, the fuse pool and the tmpfs are never
// passed to it.
TEST(VolumesTest, TheProbeIsAskedAboutBlockDevicesOnly) {
    std::vector<std::string> asked;
    VolumesInMountInfo(Line("/a", "ext4", "/dev/sda1") + Line("/b", "nfs", "srv:/x") +
                           Line("/c", "fuse.mergerfs", "pool") + Line("/d", "tmpfs", "tmpfs"),
                       [&](std::string_view device) {
                           asked.emplace_back(device);
                           return false;
                       });
    EXPECT_EQ(asked, (std::vector<std::string>{"/dev/sda1"}));
}

// Reads this process's live mount table, so the checks stay loose: no pseudo file systems, no
// /proc or /sys mounts, free space within the total, and nullopt for a path that does not exist.
TEST(VolumesTest, ThisProcessSeesItsRootAndItsFreeSpace) {
    const std::vector<Volume> volumes = ListVolumes();
    ASSERT_FALSE(volumes.empty());
    for (const Volume& v : volumes) {
        SCOPED_TRACE(v.mountPoint);
        EXPECT_NE(v.fileSystem, "proc");
        EXPECT_NE(v.fileSystem, "overlay");
        EXPECT_FALSE(v.mountPoint.starts_with("/proc") || v.mountPoint.starts_with("/sys/"));
    }
    const auto space = SpaceOf("/");
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->totalBytes, 0u);
    EXPECT_LE(space->freeBytes, space->totalBytes);
    EXPECT_FALSE(SpaceOf("/no/such/folder/here").has_value());
}

// Each of these gives false: sources that are not under /dev, the bare /dev/ folder, paths that
// climb out with "..", and a device name that does not exist.
TEST(VolumesTest, OnlyANamedBlockDeviceCanBeRemovable) {
    for (const char* device : {"//host/share", "server:/export", "/dev/", "/dev/..",
                               "/dev/../../etc", "/dev/no-such-device-here", "tmpfs"}) {
        SCOPED_TRACE(device);
        EXPECT_FALSE(IsRemovableDevice(device));
    }
}

}  // namespace
}  // namespace vorn::platform
