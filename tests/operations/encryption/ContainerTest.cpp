// Container pieces: the two-core body decryption equals one cipher's stream decryption.
#include <sstream>

#include "operations/encryption/ContainerFixture.h"

namespace vorn::operations::testing {
namespace {

// Each half is the low 16-bit value and then the high one, two bytes each in little-endian order.
// 0x1234 gives 34 12 and 0x0BCD gives CD 0B, and those four bytes appear twice.
TEST(CheckBlock, ValueIsLowPlus65536TimesHighTwiceLittleEndian) {
    // Distinct halves, so a swapped formula (high + 65536 x low) shows.
    using Block = std::array<std::uint8_t, kCheckBlockSize>;
    EXPECT_EQ(CheckBlockPlain(0x1234, 0x0BCD),
              (Block{0x34, 0x12, 0xCD, 0x0B, 0x34, 0x12, 0xCD, 0x0B}));
    // 65534 fills its two bytes as FE FF, while the zero half stays 00 00.
    EXPECT_EQ(CheckBlockPlain(65534, 0), (Block{0xFE, 0xFF, 0, 0, 0xFE, 0xFF, 0, 0}));
    EXPECT_EQ(CheckBlockPlain(0, 65534), (Block{0, 0, 0xFE, 0xFF, 0, 0, 0xFE, 0xFF}));
}

TEST(CheckBlock, HalvesMustAgreeInEveryByte) {
    const auto block = CheckBlockPlain(0x1234, 0x0BCD);
    EXPECT_TRUE(CheckBlockHalvesEqual(block));
    EXPECT_TRUE(CheckBlockHalvesEqual({9, 8, 7, 6, 9, 8, 7, 6}));
    // Flipping the lowest bit of any one of the eight bytes must break the equality, so no byte is
    // left out of the comparison.
    for (std::size_t i = 0; i < block.size(); ++i) {
        auto changed = block;
        changed[i] ^= 0x01;
        EXPECT_FALSE(CheckBlockHalvesEqual(changed)) << "byte " << i;
    }
}

TEST(ContainerBody, TwoCoreDecryptionMatchesTheStreamDecryption) {
    const std::string password = "pass phrase";
    // mkdtemp replaces XXXXXX with unique characters and creates the folder, which is removed at
    // the end.
    std::string tmpl = (fs::temp_directory_path() / "vorn-body-XXXXXX").string();
    const fs::path dir = ::mkdtemp(tmpl.data());
    // Sizes around the 1 MiB pieces and the 16-byte blocks, partial last blocks included.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{7}, std::size_t{16}, (std::size_t{1} << 20) - 3,
          std::size_t{1} << 20, (std::size_t{1} << 20) + 21, (std::size_t{3} << 20) + 16,
          (std::size_t{4} << 20) + 5}) {
        SCOPED_TRACE(size);
        // The size doubles as the seed, so each size gets different bytes.
        const std::string plain = RandomBytes(size, static_cast<unsigned>(size));
        // The writer's calls: check block, then the body on the same object.
        crypto::Rc6 writer;
        writer.InitFromPassphrase<crypto::Sha1>(password);
        // The plaintext halves are equal, so CheckBlockHalvesEqual holds after decryption only
        // when the reader's key matches.
        std::uint8_t check[8] = {1, 2, 3, 4, 1, 2, 3, 4};
        writer.Encrypt(check, check, 8);
        std::string body = plain;
        writer.Encrypt(body.data(), body.data(), body.size());
        // The file holds the mask byte, four zero bytes, the 8 encrypted check bytes, 101 filler
        // bytes in the key stamp's place, and then the body.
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
        // The reader decrypts the check block first, in the writer's order, before the same object
        // goes on to the body.
        reader.Decrypt(block.data(), block.data(), 8);
        ASSERT_TRUE(CheckBlockHalvesEqual(block));
        // A factory for a second cipher keyed with the same password, which DecryptBody uses
        // alongside reader.
        auto twin = [&] {
            auto c = std::make_unique<crypto::Rc6>();
            c->InitFromPassphrase<crypto::Sha1>(password);
            return std::unique_ptr<crypto::BlockCipher>(std::move(c));
        };
        std::string got;
        DecryptBody(container, reader, twin,
                    [&](const auto& read) {
                        // The sink pulls until read returns 0. 70000 does not divide a 1 MiB
                        // piece, so reads straddle piece boundaries.
                        std::uint8_t buf[70000];
                        while (const std::size_t n = read(buf, sizeof buf)) {
                            got.append(reinterpret_cast<char*>(buf), n);
                        }
                    },
                    {});
        EXPECT_TRUE(got == plain);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vorn::operations::testing
