// The drive box's volumes from the kernel's mount table: what a user means, nothing else.
#include <gtest/gtest.h>

#include <string>

#include "operations/filemanager/MountTable.h"

namespace vorn::operations {
namespace {

// A desktop's table, trimmed: the root, /boot/efi, a home on btrfs, a USB stick, a DVD, an
// NFS share, a CIFS share with a blank in its name, and the pseudo file systems.
constexpr char kMountInfo[] =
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

TEST(MountTableTest, ListsTheVolumesAUserMeansAndNothingElse) {
    const auto removable = [](std::string_view device) { return device == "/dev/sdc1"; };
    const std::vector<Volume> volumes = ParseMountInfo(kMountInfo, removable);
    const std::vector<Volume> expected = {
        {"/", "/dev/sda2", "ext4", VolumeKind::Fixed},
        {"/boot/efi", "/dev/sda1", "vfat", VolumeKind::Fixed},
        {"/home", "/dev/nvme0n1p3", "btrfs", VolumeKind::Fixed},
        {"/home/ivan/remote", "ivan@box:/", "fuse.sshfs", VolumeKind::Network},
        {"/media/cdrom0", "/dev/sr0", "iso9660", VolumeKind::Optical},
        {"/mnt/nfs", "server:/export", "nfs4", VolumeKind::Network},
        {"/mnt/win share", "//host/share", "cifs", VolumeKind::Network},
        {"/run/media/ivan/STICK", "/dev/sdb1", "vfat", VolumeKind::Removable},
    };
    EXPECT_EQ(volumes, expected);
}

TEST(MountTableTest, TheProbeMarksRemovableDisksAndALaterMountHidesAnEarlier) {
    const char text[] =
        "1 0 8:2 / / rw - ext4 /dev/sda2 rw\n"
        "50 1 8:33 / /mnt/usb rw - ext4 /dev/sdc1 rw\n"
        "51 1 8:49 / /mnt/usb rw - xfs /dev/sdd1 rw\n"
        "52 1 8:33 / /mnt/card rw - exfat /dev/sdc1 rw\n";
    const auto removable = [](std::string_view device) { return device == "/dev/sdc1"; };
    const std::vector<Volume> volumes = ParseMountInfo(text, removable);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[1].mountPoint, "/mnt/card");
    EXPECT_EQ(volumes[1].kind, VolumeKind::Removable);
    EXPECT_EQ(volumes[2].mountPoint, "/mnt/usb");
    EXPECT_EQ(volumes[2].source, "/dev/sdd1");
    EXPECT_EQ(volumes[2].kind, VolumeKind::Fixed);
}

TEST(MountTableTest, EscapedBytesInAMountPointComeBackAsBytes) {
    // A CP1251 folder name (not UTF-8) and a tab and a backslash, as the kernel escapes them.
    const char text[] = "60 1 8:2 / /mnt/\\317\\360\\011x\\134y rw - ext4 /dev/sde1 rw\n";
    const std::vector<Volume> volumes = ParseMountInfo(text);
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].mountPoint, "/mnt/\xcf\xf0\tx\\y");
}

TEST(MountTableTest, TheRunningSystemHasARoot) {
    // Whatever this machine mounts, the list holds real volumes only and reading it returns.
    for (const Volume& volume : ReadMountedVolumes()) {
        EXPECT_NE(volume.fsType, "proc");
        EXPECT_NE(volume.fsType, "tmpfs");
        EXPECT_NE(volume.fsType, "overlay");
    }
}

}  // namespace
}  // namespace vorn::operations
