// Part files: locked and marked with their writer's pid; only a dead writer's are swept.
#include "platform/PartFiles.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vorn::platform {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fresh temporary folder, whose path is copied into dir before the test
// body runs.
class PartFilesTest : public ::testing::Test {
  protected:
    testsupport::TempDir temp_{"vorn-parts"};
    void SetUp() override { dir = temp_.path(); }

    // A pid that certainly ran and is gone now.
    static pid_t DeadPid() {
        // The child exits at once and is reaped by waitpid, so the returned pid no longer names
        // any process unless the system hands it out again.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }
    fs::path Planted(const std::string& name) {
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before the path is returned, with no lock held on it.
        std::ofstream(dir / name) << "half written";
        return dir / name;
    }

    fs::path dir;
};

TEST_F(PartFilesTest, ANewPartFileIsLockedAndNamedForItsWriter) {
    fs::path path;
    const int fd = CreatePartFile(dir, ".t.enc", 0600, path);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(path.parent_path(), dir);
    // rfind starting at position 0 only matches at the very start, so this checks that the name
    // begins with the given suffix followed by the writer's own pid mark.
    EXPECT_EQ(
        path.filename().string().rfind(".t.enc.vorn-part-" + std::to_string(::getpid()) + "-", 0),
        0u)
        << path;
    // flock locks belong to an open file description, so this second, separate open must fail a
    // non-blocking exclusive lock while fd still holds its lock.
    const int other = ::open(path.c_str(), O_RDONLY);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    ::close(fd);
}

TEST_F(PartFilesTest, OnlyLeftoversOfDeadWritersAreRemoved) {
    const pid_t dead = DeadPid();
    const std::string deadMark = ".vorn-part-" + std::to_string(dead) + "-";
    const fs::path stale = Planted(deadMark + "abcdEFGH");
    const fs::path staleTarget = Planted(".report.pdf" + deadMark + "12345678");
    // The parent pid is the live test runner, so its mark must survive the sweep, as must the
    // calling process's own mark below.
    const fs::path live = Planted(".vorn-part-" + std::to_string(::getppid()) + "-abcdEFGH");
    const fs::path mine = Planted(".vorn-part-" + std::to_string(::getpid()) + "-abcdEFGH");
    // The pid may be reused or belong to another pid namespace: a held lock still says "live".
    const fs::path locked = Planted(".x" + deadMark + "lockedXX");
    const int holder = ::open(locked.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // This name has no pid in its mark, and the next one does not start with a dot; the sweep must
    // leave both alone.
    const fs::path unrelated = Planted(".vorn-part-notours");
    const fs::path visible = Planted("notes" + deadMark + "abcdEFGH");

    RemoveStalePartFiles(dir);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(staleTarget));
    for (const fs::path& kept : {live, mine, locked, unrelated, visible})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    ::close(holder);
}

TEST_F(PartFilesTest, CreatingAPartFileSweepsItsFolderFirst) {
    const fs::path stale = Planted(".vorn-part-" + std::to_string(DeadPid()) + "-abcdEFGH");
    fs::path path;
    ::close(CreatePartFile(dir, "", 0600, path));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(path));
}

}  // namespace
}  // namespace vorn::platform
