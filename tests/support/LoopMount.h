// A small file system of a given type in an image file, loop-mounted for one test (only root
// may mount; a test that cannot have one skips with the reason).
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace vorn::testsupport {

class LoopMount {
  public:
    // type: "btrfs" or "ext4"; the image is 128 MiB of holes (btrfs wants 109 at least).
    explicit LoopMount(const std::string& type) {
        if (::geteuid() != 0) {
            why_ = "mounting a loop device needs root";
            return;
        }
        const std::filesystem::path image = temp_ / "image";
        const std::string mkfs = "mkfs." + type;
        if (std::system(("command -v " + mkfs + " >/dev/null 2>&1").c_str()) != 0) {
            why_ = mkfs + " is not installed (btrfs-progs, e2fsprogs)";
            return;
        }
        std::filesystem::create_directories(mountPoint());
        { std::ofstream(image, std::ios::binary); }
        std::filesystem::resize_file(image, 128u << 20);
        const std::string quiet = type == "btrfs" ? " -q -f " : " -q -F ";
        if (std::system((mkfs + quiet + image.string() + " >/dev/null 2>&1").c_str()) != 0) {
            why_ = mkfs + " failed";
            return;
        }
        if (std::system(("mount -o loop " + image.string() + " " + mountPoint().string() +
                         " >/dev/null 2>&1")
                            .c_str()) != 0) {
            why_ = "mount -o loop is not allowed here";
            return;
        }
        mounted_ = true;
    }
    ~LoopMount() {
        if (mounted_)
            ::umount2(mountPoint().c_str(), MNT_DETACH);
    }
    LoopMount(const LoopMount&) = delete;
    LoopMount& operator=(const LoopMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    std::filesystem::path mountPoint() const { return temp_ / "mnt"; }
    // The mounted file system's device number as mountinfo and /sys/dev/block name it.
    std::string DeviceNumber() const {
        struct stat st {};
        ::stat(mountPoint().c_str(), &st);
        return std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    }

  private:
    TempDir temp_{"vorn-loop"};
    bool mounted_ = false;
    std::string why_;
};

// This process's mountinfo copied to a fake root (the /proc file has no size to copy by).
inline void CopyMountInfo(const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    std::ofstream(to, std::ios::binary) << in.rdbuf();
}

}  // namespace vorn::testsupport
