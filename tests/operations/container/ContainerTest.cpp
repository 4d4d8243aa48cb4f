// Container pieces: the two-core body decryption equals one cipher's stream decryption, from
// any position.
#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <thread>

#include "operations/container/BytePipe.h"
#include "operations/container/ContainerBody.h"

#include "operations/container/ContainerFixture.h"
#include "support/TempDir.h"

namespace vorn::operations::testing {
namespace {

TEST(CheckBlock, ValueIsLowPlus65536TimesHighTwiceLittleEndian) {
    // Distinct halves, so a swapped formula (high + 65536 x low) shows.
    using Block = std::array<std::uint8_t, kCheckBlockSize>;
    EXPECT_EQ(CheckBlockPlain(0x1234, 0x0BCD),
              (Block{0x34, 0x12, 0xCD, 0x0B, 0x34, 0x12, 0xCD, 0x0B}));
    EXPECT_EQ(CheckBlockPlain(65534, 0), (Block{0xFE, 0xFF, 0, 0, 0xFE, 0xFF, 0, 0}));
    EXPECT_EQ(CheckBlockPlain(0, 65534), (Block{0, 0, 0xFE, 0xFF, 0, 0, 0xFE, 0xFF}));
}

TEST(CheckBlock, HalvesMustAgreeInEveryByte) {
    const auto block = CheckBlockPlain(0x1234, 0x0BCD);
    EXPECT_TRUE(CheckBlockHalvesEqual(block));
    EXPECT_TRUE(CheckBlockHalvesEqual({9, 8, 7, 6, 9, 8, 7, 6}));
    for (std::size_t i = 0; i < block.size(); ++i) {
        auto changed = block;
        changed[i] ^= 0x01;
        EXPECT_FALSE(CheckBlockHalvesEqual(changed)) << "byte " << i;
    }
}

TEST(ContainerBody, TwoCoreDecryptionMatchesTheStreamDecryption) {
    const std::string password = "pass phrase";
    const testsupport::TempDir temp("vorn-body");
    const fs::path dir = temp.path();
    // Sizes around the 1 MiB pieces and the 16-byte blocks, partial last blocks included.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{7}, std::size_t{16}, (std::size_t{1} << 20) - 3,
          std::size_t{1} << 20, (std::size_t{1} << 20) + 21, (std::size_t{3} << 20) + 16,
          (std::size_t{4} << 20) + 5}) {
        SCOPED_TRACE(size);
        const std::string plain = RandomBytes(size, static_cast<unsigned>(size));
        // The writer's calls: check block, then the body on the same object.
        crypto::Rc6 writer;
        writer.InitFromPassphrase<crypto::Sha1>(password);
        std::uint8_t check[8] = {1, 2, 3, 4, 1, 2, 3, 4};
        writer.Encrypt(check, check, 8);
        std::string body = plain;
        writer.Encrypt(body.data(), body.data(), body.size());
        std::string file(1, '\0');  // K = 0
        file += std::string(4, '\0') + std::string(reinterpret_cast<char*>(check), 8) +
                std::string(101, 'k') + body;
        const fs::path path = dir / "c.enc";
        WriteAll(path, file);

        ContainerFile container(path);
        ASSERT_TRUE(container.ReadMask());
        const InnerHeader header = container.ReadHeader();
        crypto::Rc6 reader;
        reader.InitFromPassphrase<crypto::Sha1>(password);
        auto block = header.checkBlock;
        reader.Decrypt(block.data(), block.data(), 8);
        ASSERT_TRUE(CheckBlockHalvesEqual(block));
        auto twin = [&] {
            auto c = std::make_unique<crypto::Rc6>();
            c->InitFromPassphrase<crypto::Sha1>(password);
            return std::unique_ptr<crypto::BlockCipher>(std::move(c));
        };
        std::string got;
        DecryptBody(container, reader, twin,
                    [&](const auto& read) {
                        std::uint8_t buf[70000];
                        while (const std::size_t n = read(buf, sizeof buf)) {
                            got.append(reinterpret_cast<char*>(buf), n);
                        }
                    },
                    {});
        EXPECT_TRUE(got == plain);
    }
}

// A body of `size` random bytes enciphered as a container would hold it, behind a K = 0 mask
// byte and a header; the file opened and read up to the body, with its two ciphers.
struct BodyOnDisk {
    BodyOnDisk(const fs::path& path, std::size_t size, const std::string& password)
        : plain(RandomBytes(size, 5)) {
        crypto::Rc6 writer;
        writer.InitFromPassphrase<crypto::Sha1>(password);
        std::string body = plain;
        writer.Encrypt(body.data(), body.data(), body.size());
        WriteAll(path, std::string(1 + 4 + 8 + 101, '\0') + body);
        container.emplace(path);
        container->ReadMask();
        container->ReadHeader();
        reader.InitFromPassphrase<crypto::Sha1>(password);
    }
    std::string plain;
    std::optional<ContainerFile> container;
    crypto::Rc6 reader;
};

TEST(ContainerBody, ReadsTheSameBytesFromAnyPosition) {
    const testsupport::TempDir temp("vorn-body");
    const fs::path dir = temp.path();
    // Two 2 MiB pieces, a few blocks and a partial last block.
    const std::size_t size = (std::size_t{4} << 20) + 16 * 3 + 5;
    BodyOnDisk disk(dir / "c.enc", size, "pw");
    auto twin = [] {
        auto c = std::make_unique<crypto::Rc6>();
        c->InitFromPassphrase<crypto::Sha1>("pw");
        return std::unique_ptr<crypto::BlockCipher>(std::move(c));
    };
    std::uint64_t lastDone = 0;
    ContainerBody body(*disk.container, disk.reader, twin,
                       [&](std::uint64_t done, std::uint64_t) { return lastDone = done, true; });
    ASSERT_EQ(body.Size(), size);
    // In the order the archive reader goes: the end first, then back; block boundaries, the
    // piece boundary, inside the partial last block and at the very end.
    const std::size_t piece = std::size_t{2} << 20;
    const std::vector<std::pair<std::size_t, std::size_t>> reads = {
        {size - 22, 22}, {size - 3, 3}, {size - 5, 5},   {0, 100},    {17, 40},
        {16, 16},        {15, 2},       {piece - 7, 30}, {piece, 16}, {piece + 1, piece + 60},
        {size, 0}};
    for (const auto& [offset, length] : reads) {
        SCOPED_TRACE(::testing::Message() << "offset " << offset << ", length " << length);
        body.Seek(offset);
        std::string got(length + 10, '\0');
        std::size_t done = 0;
        while (const std::size_t n = body.Read(reinterpret_cast<std::uint8_t*>(got.data()) + done,
                                               got.size() - done)) {
            done += n;
            if (done == got.size()) {
                break;
            }
        }
        got.resize(std::min(done, length));
        EXPECT_EQ(done, std::min(length + 10, size - offset));
        EXPECT_TRUE(got == disk.plain.substr(offset, length));
    }
    // Reading on after a read goes on where it stopped.
    body.Seek(5);
    std::string a(11, '\0');
    std::string b(7, '\0');
    body.Read(reinterpret_cast<std::uint8_t*>(a.data()), a.size());
    body.Read(reinterpret_cast<std::uint8_t*>(b.data()), b.size());
    EXPECT_TRUE(a + b == disk.plain.substr(5, 18));
    EXPECT_LE(lastDone, disk.container->InnerSize());
}

TEST(ContainerBody, AnErrorOnTheDecipheringThreadsReachesTheReader) {
    const testsupport::TempDir temp("vorn-body");
    const fs::path dir = temp.path();
    BodyOnDisk body(dir / "c.enc", (std::size_t{3} << 20) + 5, "pw");
    // The twin has no key, so deciphering on its thread fails; the error must reach whoever
    // reads, not vanish with the thread.
    auto twin = [] { return std::unique_ptr<crypto::BlockCipher>(new crypto::Rc6()); };
    std::size_t got = 0;
    try {
        DecryptBody(*body.container, body.reader, twin,
                    [&](const auto& read) {
                        std::uint8_t buf[4096];
                        while (const std::size_t n = read(buf, sizeof buf)) {
                            got += n;
                        }
                    },
                    {});
        ADD_FAILURE() << "no error came through";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("not initialized"), std::string::npos) << e.what();
    }
    // Only the keyed worker's first piece can come out before the twin's first one fails.
    EXPECT_LE(got, std::size_t{2} << 20);
}

TEST(ContainerBody, AReaderThatStopsEarlyEndsTheDecipheringToo) {
    const testsupport::TempDir temp("vorn-body");
    const fs::path dir = temp.path();
    // Far more than the pipe holds, so the deciphering side is blocked when the reader stops.
    BodyOnDisk body(dir / "c.enc", std::size_t{24} << 20, "pw");
    auto twin = [] {
        auto c = std::make_unique<crypto::Rc6>();
        c->InitFromPassphrase<crypto::Sha1>("pw");
        return std::unique_ptr<crypto::BlockCipher>(std::move(c));
    };
    std::string got;
    int reports = 0;
    EXPECT_THROW(DecryptBody(
                     *body.container, body.reader, twin,
                     [&](const auto& read) {
                         std::uint8_t buf[65536];
                         while (const std::size_t n = read(buf, sizeof buf)) {
                             got.append(reinterpret_cast<char*>(buf), n);
                         }
                     },
                     [&](std::uint64_t, std::uint64_t) { return ++reports < 40; }),
                 OperationCancelled);
    // What was read before the stop was right.
    EXPECT_GT(got.size(), 0u);
    EXPECT_LT(got.size(), body.plain.size());
    EXPECT_TRUE(body.plain.compare(0, got.size(), got) == 0);
}

TEST(BytePipe, WholeChunksAndCopiedBytesArriveInTheOrderWritten) {
    BytePipe pipe(8, 2);
    std::thread writer([&] {
        pipe.Write(reinterpret_cast<const std::uint8_t*>("abc"), 3);  // a part-filled chunk
        for (const char* piece : {"defgh", "", "ijklmnopq"}) {
            BytePipe::Chunk chunk = pipe.TakeEmpty();
            chunk.assign(piece, piece + std::strlen(piece));
            pipe.Push(std::move(chunk));
        }
        pipe.Write(reinterpret_cast<const std::uint8_t*>("rst"), 3);
        pipe.Close();
    });
    std::string got;
    std::uint8_t buf[5];
    while (const std::size_t n = pipe.Read(buf, sizeof buf)) {
        got.append(reinterpret_cast<char*>(buf), n);
    }
    writer.join();
    EXPECT_EQ(got, "abcdefghijklmnopqrst");
}

TEST(BytePipe, ChunksComeBackWholeForReuseWithACutEndCleared) {
    constexpr std::size_t kChunk = 16;
    BytePipe pipe(kChunk, 2);
    BytePipe::Chunk chunk = pipe.TakeEmpty();
    ASSERT_EQ(chunk.size(), kChunk);  // ready to fill in place
    std::copy_n("secret secret ab", kChunk, chunk.begin());
    chunk.resize(2);  // only "se" was filled this time
    const std::uint8_t* memory = chunk.data();
    pipe.Push(std::move(chunk));
    std::uint8_t buf[kChunk];
    ASSERT_EQ(pipe.Read(buf, 2), 2u);
    pipe.Close();
    ASSERT_EQ(pipe.Read(buf, kChunk), 0u);  // the reader is done with the chunk
    BytePipe::Chunk again = pipe.TakeEmpty();
    ASSERT_EQ(again.data(), memory);  // the same memory, not a new allocation
    ASSERT_EQ(again.size(), kChunk);
    // What lay beyond the handed-over bytes is not brought back.
    for (std::size_t i = 2; i < kChunk; ++i) {
        EXPECT_EQ(again[i], 0) << i;
    }
}

}  // namespace
}  // namespace vorn::operations::testing
