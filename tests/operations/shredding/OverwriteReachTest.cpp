// Where overwriting cannot reach: findings from faked facts, facts from a faked /sys and
// mountinfo, and the file systems this machine can make (tmpfs, loop-mounted btrfs and ext4).
#include "operations/shredding/OverwriteReach.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <fstream>

#include "support/LoopMount.h"
#include "support/TempDir.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;
using testsupport::LoopMount;
using testsupport::TempDir;

// Creates the parent folders first, so a deep fake /sys or /proc path is written in one call.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Keeps only the kinds, in order, so cases compare lists of kinds.
std::vector<ReachKind> Kinds(const std::vector<ReachFinding>& findings) {
    std::vector<ReachKind> kinds;
    for (const ReachFinding& f : findings)
        kinds.push_back(f.kind);
    return kinds;
}

// The storage this machine cannot make, faked as the kernel would describe it.
// Facts in the order StorageFacts declares them; the ones not given are unknown or off.
StorageFacts Facts(std::uint64_t magic, std::string fileSystem, std::string source,
                   bool encryptedFolder = false, bool sharedExtents = false,
                   std::optional<bool> rotational = {}, bool discard = false,
                   bool encryptedDevice = false, std::string device = {}) {
    StorageFacts facts;
    facts.magic = magic;
    facts.fileSystem = std::move(fileSystem);
    facts.source = std::move(source);
    facts.encryptedFolder = encryptedFolder;
    facts.sharedExtents = sharedExtents;
    facts.rotational = rotational;
    facts.discard = discard;
    facts.encryptedDevice = encryptedDevice;
    facts.device = std::move(device);
    return facts;
}

TEST(OverwriteReach, FindingsFollowTheFacts) {
    using K = ReachKind;
    struct Case {
        const char* what;
        StorageFacts facts;
        std::vector<ReachKind> kinds;
        std::string detail;  // the first finding's
    };
    const auto rotating = std::optional<bool>(true);
    const auto solid = std::optional<bool>(false);
    // Each case gives the expected kinds in order and the first finding's detail. That detail is
    // the file system name for copy-on-write, shared-block, user-space, memory and encrypted file
    // systems, the source for network mounts, fscrypt for an encrypted folder and the device name
    // for flash. ext4 gives nothing whether its disk rotates or is unknown, so an unknown disk is
    // not taken as flash. Shared extents add SharedBlocks after CopyOnWrite on btrfs, and give it
    // alone on XFS.
    const Case cases[] = {
        {"ext4 on a rotating disk",
         Facts(0xEF53, "ext4", "/dev/sda1", false, false, rotating),
         {},
         ""},
        {"ext4, no block device known", Facts(0xEF53, "ext4", "/dev/sda1"), {}, ""},
        {"btrfs",
         Facts(0x9123683E, "btrfs", "/dev/sdb", false, false, rotating),
         {K::CopyOnWrite},
         "btrfs"},
        {"btrfs reflink",
         Facts(0x9123683E, "btrfs", "/dev/sdb", false, true, rotating),
         {K::CopyOnWrite, K::SharedBlocks},
         "btrfs"},
        {"ZFS", Facts(0x2FC12FC1, "zfs", "tank/home"), {K::CopyOnWrite}, "zfs"},
        {"bcachefs", Facts(0xCA451A4E, "bcachefs", "/dev/sdc"), {K::CopyOnWrite}, "bcachefs"},
        {"XFS reflink",
         Facts(0x58465342, "xfs", "/dev/sdd", false, true, rotating),
         {K::SharedBlocks},
         "xfs"},
        {"NFS", Facts(0x6969, "nfs4", "server:/export"), {K::Network}, "server:/export"},
        {"SMB", Facts(0xFF534D42, "cifs", "//server/share"), {K::Network}, "//server/share"},
        {"sshfs", Facts(0x65735546, "fuse.sshfs", "me@host:/"), {K::UserSpace}, "fuse.sshfs"},
        {"tmpfs", Facts(0x01021994, "tmpfs", "tmpfs"), {K::Memory}, "tmpfs"},
        {"ramfs", Facts(0x858458F6, "ramfs", "ramfs"), {K::Memory}, "ramfs"},
        {"ecryptfs", Facts(0xF15F, "ecryptfs", "/home/.me"), {K::Encrypted}, "ecryptfs"},
        {"fscrypt folder",
         Facts(0xEF53, "ext4", "/dev/sda1", true, false, rotating),
         {K::Encrypted},
         "fscrypt"},
        {"SSD with discard",
         Facts(0xEF53, "ext4", "/dev/nvme0n1p2", false, false, solid, true, false, "nvme0n1"),
         {K::Flash},
         "nvme0n1"},
        {"btrfs on dm-crypt on an SSD",
         Facts(0x9123683E, "btrfs", "/dev/mapper/root", false, false, solid, true, true, "dm-0"),
         {K::CopyOnWrite, K::Flash, K::Encrypted},
         "btrfs"},
    };
    for (const Case& c : cases) {
        const std::vector<ReachFinding> found = FindingsOf(c.facts);
        // Only the first finding's detail is checked; an empty list has none.
        EXPECT_EQ(Kinds(found), c.kinds) << c.what;
        if (!found.empty()) {
            EXPECT_EQ(found[0].detail, c.detail) << c.what;
        }
    }
    // The second-to-last case is the SSD with discard, and its finding carries that flag.
    EXPECT_TRUE(FindingsOf(cases[std::size(cases) - 2].facts)[0].discard);
}

TEST(OverwriteReach, TheEnglishNoteSaysWhatToDoInstead) {
    // No findings give no note, whatever the scope.
    EXPECT_EQ(EnglishReachNote({}, ReachScope::FreeSpace), "");
    const std::string cow =
        EnglishReachNote({{ReachKind::CopyOnWrite, "btrfs"}}, ReachScope::Files);
    EXPECT_NE(cow.find("copy-on-write"), std::string::npos) << cow;
    EXPECT_NE(cow.find("encrypt"), std::string::npos) << cow;
    EXPECT_EQ(cow.find("free space"), std::string::npos) << cow;
    // For free space on a memory file system, the note speaks of loss at power-off and limits
    // itself to this file system.
    const std::string ram = EnglishReachNote({{ReachKind::Memory, "tmpfs"}}, ReachScope::FreeSpace);
    EXPECT_NE(ram.find("gone at power-off"), std::string::npos) << ram;
    EXPECT_NE(ram.find("only this file system"), std::string::npos) << ram;
}

// A root with a fake /sys and mountinfo for the device a real folder lies on.
class FakeSystem {
  public:
    FakeSystem(const fs::path& on, const std::string& type, const std::string& source) {
        // The fake entries are keyed by the real folder's device number, written as major:minor,
        // the way mountinfo and /sys/dev/block name devices.
        struct stat st {};
        ::stat(on.c_str(), &st);
        number = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
        // One mountinfo line: mount id, parent id, device number, root, mount point, options, the
        // - separator, then type, source and super options.
        Write(root.path() / "proc/self/mountinfo",
              "1 0 " + number + " / / rw - " + type + " " + source + " rw\n");
    }
    // The device as a partition of a disk, its queue on the disk.
    fs::path Partition(const std::string& rotational, const std::string& discard) {
        // The partition sdz1 is a folder inside the disk sdz, and sys/dev/block/<number> links to
        // it; the queue files exist only on the disk, so the reader has to climb from the
        // partition to its disk.
        const fs::path disk = root.path() / "sys/devices/virtual/block/sdz";
        Write(disk / "queue/rotational", rotational + "\n");
        Write(disk / "queue/discard_max_bytes", discard + "\n");
        Write(disk / "sdz1/partition", "1\n");
        fs::create_directories(root.path() / "sys/dev/block");
        fs::create_directory_symlink(disk / "sdz1", root.path() / "sys/dev/block" / number);
        return disk;
    }
    // The fake root stands in for / when facts are read.
    ReachSources sources() const { return {root.path()}; }

    TempDir root{"vorn-fakesys"};
    std::string number;
};

TEST(OverwriteReach, FactsComeFromTheDevicesQueueAndItsLayers) {
    TempDir place;
    Write(place / "file", "x");
    {
        FakeSystem rotating(place.path(), "ext4", "/dev/sdz1");
        rotating.Partition("1", "0");
        const StorageFacts facts = ReadStorageFacts(place / "file", rotating.sources());
        EXPECT_EQ(facts.fileSystem, "ext4");
        EXPECT_EQ(facts.source, "/dev/sdz1");
        // The device name is that of the folder the device number links to.
        EXPECT_EQ(facts.device, "sdz1");
        EXPECT_EQ(facts.rotational, std::optional<bool>(true));
        EXPECT_FALSE(facts.discard);
        EXPECT_FALSE(facts.encryptedDevice);
    }
    {
        FakeSystem ssd(place.path(), "ext4", "/dev/sdz1");
        // A nonzero discard_max_bytes means the device accepts discard.
        ssd.Partition("0", "2147450880");
        // A file not there yet is judged by its folder.
        const StorageFacts facts = ReadStorageFacts(place / "later" / "file", ssd.sources());
        EXPECT_EQ(facts.rotational, std::optional<bool>(false));
        EXPECT_TRUE(facts.discard);
    }
    {
        // LVM over dm-crypt over a partition: the crypt layer is found below.
        FakeSystem crypt(place.path(), "ext4", "/dev/mapper/vg-home");
        const fs::path sys = crypt.root.path() / "sys";
        const fs::path lvm = sys / "devices/virtual/block/dm-1";
        const fs::path luks = sys / "devices/virtual/block/dm-0";
        // dm-1 is the LVM layer, marked by its uuid. Its slaves folder points to dm-0, whose
        // CRYPT- uuid marks the encrypted layer, and dm-1's own queue gives rotational.
        Write(lvm / "dm/uuid", "LVM-abc\n");
        Write(lvm / "queue/rotational", "0\n");
        Write(luks / "dm/uuid", "CRYPT-LUKS2-0123-luks\n");
        fs::create_directories(lvm / "slaves");
        fs::create_directories(sys / "class/block");
        // class/block/dm-0 lets the layer below be found by name as well as through slaves.
        fs::create_directory_symlink(luks, sys / "class/block/dm-0");
        fs::create_directory_symlink(luks, lvm / "slaves/dm-0");
        fs::create_directories(sys / "dev/block");
        fs::create_directory_symlink(lvm, sys / "dev/block" / crypt.number);
        const StorageFacts facts = ReadStorageFacts(place / "file", crypt.sources());
        EXPECT_EQ(facts.device, "dm-1");
        EXPECT_TRUE(facts.encryptedDevice);
        EXPECT_EQ(facts.rotational, std::optional<bool>(false));
    }
    {
        // Nothing readable: no facts beyond what statfs tells, and no finding from them.
        FakeSystem empty(place.path(), "ext4", "/dev/sdz1");
        EXPECT_EQ(ReadStorageFacts(place / "file", empty.sources()).rotational, std::nullopt);
    }
}

TEST(OverwriteReach, TmpfsIsMemory) {
    struct statfs sf {};
    // statfs reports tmpfs with f_type 0x01021994, the value the faked tmpfs case uses; any other
    // file system skips the test.
    if (::statfs("/dev/shm", &sf) != 0 || static_cast<std::uint32_t>(sf.f_type) != 0x01021994)
        GTEST_SKIP() << "/dev/shm is not a tmpfs here";
    // The file need not exist; its folder decides.
    const std::vector<ReachFinding> found = OverwriteReachOf("/dev/shm/vorn-not-there");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].kind, ReachKind::Memory);
}

TEST(OverwriteReach, LoopMountedBtrfsIsCopyOnWriteAndAReflinkShared) {
    LoopMount btrfs("btrfs");
    // When the loop mount could not be made, the test is skipped with why() as the reason.
    if (!btrfs.mounted())
        GTEST_SKIP() << btrfs.why();
    const fs::path plain = btrfs.mountPoint() / "plain";
    Write(plain, std::string(100000, 'p'));
    // sync writes the data out first. cp --reflink=always fails unless the copy can share the
    // blocks, so a zero exit means a real reflink exists.
    ASSERT_EQ(std::system(("sync; cp --reflink=always " + plain.string() + " " +
                           (btrfs.mountPoint() / "copy").string())
                              .c_str()),
              0);
    // Without sources, facts come from the real system.
    const StorageFacts facts = ReadStorageFacts(plain);
    EXPECT_EQ(facts.fileSystem, "btrfs");
    EXPECT_TRUE(facts.source.starts_with("/dev/loop")) << facts.source;
    EXPECT_TRUE(facts.device.starts_with("loop")) << facts.device;
    EXPECT_EQ(Kinds(FindingsOf(facts))[0], ReachKind::CopyOnWrite);
    EXPECT_TRUE(facts.sharedExtents);

    Write(btrfs.mountPoint() / "alone", std::string(100000, 'a'));
    std::system("sync");
    // A file written on its own and synced shares no extents.
    EXPECT_FALSE(ReadStorageFacts(btrfs.mountPoint() / "alone").sharedExtents);
    // The copy gets CopyOnWrite first and SharedBlocks second, as in the btrfs reflink case above.
    EXPECT_EQ(Kinds(OverwriteReachOf(btrfs.mountPoint() / "copy"))[1], ReachKind::SharedBlocks);
}

// ext4 on what /sys calls a rotating disk is where overwriting works: no finding at all.
TEST(OverwriteReach, LoopMountedExt4OnARotatingDiskHasNoFinding) {
    LoopMount ext4("ext4");
    if (!ext4.mounted())
        GTEST_SKIP() << ext4.why();
    const fs::path file = ext4.mountPoint() / "file";
    Write(file, std::string(100000, 'e'));
    TempDir root{"vorn-fakesys"};
    // The fake root copies the real mountinfo, so the ext4 line is real; its queue files sit
    // directly under sys/dev/block/<number>, with no partition link.
    fs::create_directories(root / "proc/self");
    testsupport::CopyMountInfo(root / "proc/self/mountinfo");
    Write(root / "sys/dev/block" / ext4.DeviceNumber() / "queue/rotational", "1\n");
    Write(root / "sys/dev/block" / ext4.DeviceNumber() / "queue/discard_max_bytes", "0\n");
    const StorageFacts facts = ReadStorageFacts(file, {root.path()});
    EXPECT_EQ(facts.fileSystem, "ext4");
    EXPECT_EQ(facts.rotational, std::optional<bool>(true));
    EXPECT_EQ(FindingsOf(facts), std::vector<ReachFinding>{});
    // The same disk said to be an SSD is found.
    Write(root / "sys/dev/block" / ext4.DeviceNumber() / "queue/rotational", "0\n");
    EXPECT_EQ(Kinds(OverwriteReachOf(file, {root.path()})), std::vector{ReachKind::Flash});
}

}  // namespace
}  // namespace vorn::operations
