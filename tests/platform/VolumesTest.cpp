// Which mounts are volumes a user means, how their names are read, and the free space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Volumes.h"

namespace vorn::platform {
namespace {

std::string Line(const std::string& mountPoint, const std::string& type, const std::string& source,
                 const std::string& options = "rw,relatime") {
    return "36 25 8:1 / " + mountPoint + " " + options + " shared:1 - " + type + " " + source +
           " rw\n";
}

std::vector<std::string> MountPoints(const std::vector<Volume>& volumes) {
    std::vector<std::string> out;
    for (const Volume& v : volumes)
        out.push_back(v.mountPoint);
    return out;
}

TEST(VolumesTest, KeepsDisksMediaSharesAndRamDisksOnly) {
    const std::string info =
        Line("/", "ext4", "/dev/vda1") + Line("/proc", "proc", "proc") +
        Line("/sys", "sysfs", "sysfs") + Line("/sys/fs/cgroup", "cgroup2", "cgroup2") +
        Line("/dev", "devtmpfs", "udev") + Line("/dev/shm", "tmpfs", "tmpfs") +
        Line("/run", "tmpfs", "tmpfs") + Line("/run/user/1000", "tmpfs", "tmpfs") +
        Line("/var/lib/docker/overlay2/x/merged", "overlay", "overlay") +
        Line("/home", "btrfs", "/dev/sda2") + Line("/media/usb", "vfat", "/dev/sdb1") +
        Line("/run/media/ann/STICK", "exfat", "/dev/sdc1") +
        Line("/mnt/share", "cifs", "//server/share") + Line("/mnt/nfs", "nfs4", "srv:/export") +
        Line("/tmp", "tmpfs", "tmpfs") + Line("/media/cdrom", "iso9660", "/dev/sr0", "ro") +
        Line("/snap/core/1", "squashfs", "/dev/loop0", "ro");
    const std::vector<Volume> volumes = VolumesInMountInfo(info);
    EXPECT_EQ(MountPoints(volumes),
              (std::vector<std::string>{"/", "/home", "/media/usb", "/run/media/ann/STICK",
                                        "/mnt/share", "/mnt/nfs", "/tmp", "/media/cdrom"}));
    const struct {
        std::size_t index;
        VolumeKind kind;
        bool readOnly;
    } expected[] = {
        {0, VolumeKind::Fixed, false},     {1, VolumeKind::Fixed, false},
        {2, VolumeKind::Removable, false}, {3, VolumeKind::Removable, false},
        {4, VolumeKind::Network, false},   {5, VolumeKind::Network, false},
        {6, VolumeKind::Memory, false},    {7, VolumeKind::Optical, true},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(volumes[e.index].mountPoint);
        EXPECT_EQ(volumes[e.index].kind, e.kind);
        EXPECT_EQ(volumes[e.index].readOnly, e.readOnly);
    }
    EXPECT_EQ(volumes[4].device, "//server/share");
    EXPECT_EQ(volumes[4].fileSystem, "cifs");
}

TEST(VolumesTest, ReadsEscapedNamesAndOptionalFields) {
    const std::string info =
        "40 25 8:17 / /media/My\\040Disk rw,nosuid master:3 propagate_from:2 - ext4 "
        "/dev/sdb1 rw\n"
        "41 25 8:18 / /mnt/back\\134slash rw - xfs /dev/sdb2 rw\n";
    const std::vector<Volume> volumes = VolumesInMountInfo(info);
    EXPECT_EQ(MountPoints(volumes),
              (std::vector<std::string>{"/media/My Disk", "/mnt/back\\slash"}));
}

TEST(VolumesTest, AMountPointMountedAgainIsListedOnceWithItsLastMount) {
    const std::string info = Line("/data", "ext4", "/dev/sda3") + Line("/", "ext4", "/dev/sda1") +
                             Line("/data", "xfs", "/dev/sdb1", "ro");
    const std::vector<Volume> volumes = VolumesInMountInfo(info);
    ASSERT_EQ(MountPoints(volumes), (std::vector<std::string>{"/", "/data"}));
    EXPECT_EQ(volumes[1].device, "/dev/sdb1");
    EXPECT_TRUE(volumes[1].readOnly);
}

TEST(VolumesTest, SkipsBrokenLines) {
    EXPECT_TRUE(VolumesInMountInfo("garbage\n36 25 8:1 / /x rw\n\n").empty());
}

TEST(VolumesTest, ThisProcessSeesItsRootAndItsFreeSpace) {
    const std::vector<Volume> volumes = ListVolumes();
    ASSERT_FALSE(volumes.empty());
    const auto space = SpaceOf("/");
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->totalBytes, 0u);
    EXPECT_LE(space->freeBytes, space->totalBytes);
    EXPECT_FALSE(SpaceOf("/no/such/folder/here").has_value());
}

}  // namespace
}  // namespace vorn::platform
