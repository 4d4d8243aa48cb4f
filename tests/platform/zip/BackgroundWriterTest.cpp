// The extraction's writing thread: every byte in order and its CRC, errors reported,
// abandoning is safe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <random>
#include <string>

#include "platform/zip/BackgroundWriter.h"
#include "platform/zip/ZipFixtures.h"

namespace vorn::platform::zip::testing {
namespace {

namespace fs = std::filesystem;
using fixtures::RandomText;
using fixtures::ReadWholeFile;
using fixtures::TempDir;

constexpr std::size_t kBuffer = 64;

int OpenNew(const fs::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

// Writes `data` in uneven pieces; returns Finish's result.
int WriteInPieces(BackgroundWriter& writer, int fd, const std::string& data, unsigned seed,
                  bool checksum = false) {
    std::mt19937 gen(seed);
    writer.Start(fd, checksum);
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t n = std::min<std::size_t>(data.size() - at, gen() % (3 * kBuffer) + 1);
        if (const int error = writer.Write(reinterpret_cast<const std::uint8_t*>(&data[at]), n);
            error != 0) {
            return error;
        }
        at += n;
    }
    return writer.Finish();
}

TEST(BackgroundWriter, FilesOfEverySizeArriveWholeOneAfterAnother) {
    TempDir tmp;
    BackgroundWriter writer(kBuffer, 2);
    // Around the buffer's size (written at Finish on the caller's thread, or handed over),
    // and many buffers long (the thread waits for room).
    const std::size_t sizes[] = {0, 1, kBuffer - 1, kBuffer, kBuffer + 1, 40 * kBuffer + 7};
    unsigned seed = 1;
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string data = RandomText(size, seed);
        const fs::path path = tmp.path() / ("f" + std::to_string(size));
        const int fd = OpenNew(path);
        ASSERT_GE(fd, 0);
        // Every second file with its CRC taken on the way: the same bytes either way.
        const bool checksum = seed % 2 == 0;
        EXPECT_EQ(WriteInPieces(writer, fd, data, seed++, checksum), 0);
        ::close(fd);
        EXPECT_EQ(ReadWholeFile(path), data);
        if (checksum) {
            EXPECT_EQ(writer.Crc(), ::crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                            static_cast<uInt>(data.size())));
        }
    }
}

TEST(BackgroundWriter, FailedWriteIsReportedAndTheNextFileIsUnharmed) {
    TempDir tmp;
    BackgroundWriter writer(kBuffer, 2);
    // A full disk, with data small enough for one buffer and long enough for the thread.
    for (const std::size_t size : {std::size_t{10}, 20 * kBuffer}) {
        SCOPED_TRACE(size);
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        EXPECT_EQ(WriteInPieces(writer, full, RandomText(size, 3), 3), ENOSPC);
        writer.Abandon();
        ::close(full);

        const std::string data = RandomText(5 * kBuffer + 3, 4);
        const fs::path path = tmp.path() / ("after" + std::to_string(size));
        const int fd = OpenNew(path);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(WriteInPieces(writer, fd, data, 4), 0);
        ::close(fd);
        EXPECT_EQ(ReadWholeFile(path), data);
    }
}

TEST(BackgroundWriter, AbandonedFileGetsNothingMoreAndTheDescriptorIsFree) {
    TempDir tmp;
    BackgroundWriter writer(kBuffer, 4);
    const fs::path path = tmp.path() / "abandoned";
    const int fd = OpenNew(path);
    ASSERT_GE(fd, 0);
    writer.Start(fd);
    const std::string data = RandomText(10 * kBuffer, 5);
    ASSERT_EQ(writer.Write(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), 0);
    writer.Abandon();
    // Once Abandon returns nothing more reaches the file: what is there stays there.
    const auto size = fs::file_size(path);
    EXPECT_LE(size, data.size());
    EXPECT_EQ(ReadWholeFile(path), data.substr(0, size));
    ::usleep(20000);
    EXPECT_EQ(fs::file_size(path), size);
    ::close(fd);
}

}  // namespace
}  // namespace vorn::platform::zip::testing
