// Published test vectors and the fixed identity of every hash kind.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "crypto/hash/HashKinds.h"
#include "crypto/hash/HashOracle.h"

namespace vorn::crypto::test {
namespace {

// One known answer: the kind id as the engine numbers it (2 for SHA-1, 28 for SHA-256), the text,
// how many times it is fed, and the expected digest in lowercase hex. repeat lets a million "a"
// bytes be fed without building a million-byte string.
struct Vector {
    int id;
    std::string message;
    std::size_t repeat;  // the message is fed this many times
    std::string_view digest;
};

// 56 bytes, or 448 bits. That is one more than fits in a 64-byte block with its 0x80 byte and
// 8-byte length (56+1+8=65), so the padding needs a second block. k896 is 112 bytes and does the
// same for 128-byte blocks (112+1+16=129).
const std::string k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
const std::string k896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
    "nopqrsmnopqrstnopqrstu";
// 62 characters. kDigits is 10 characters and is fed 8 times, 80 bytes in all.
const std::string kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
const std::string kDigits = "1234567890";

// Built once, on the first call, as a function-local static.
const std::vector<Vector>& Vectors() {
    static const std::vector<Vector> v = {
        // SHA-1, FIPS 180-2 appendix A
        {2, "", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {2, "abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {2, k448, 1, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {2, "a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        // SHA-256, FIPS 180-2 appendix B
        {28, "", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {28, "abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {28, k448, 1, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {28, "a", 1000000, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // SHA-384, FIPS 180-2 appendix D
        {29, "", 1,
         "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f1"
         "4898b95b"},
        {29, "abc", 1,
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca1"
         "34c825a7"},
        {29, k896, 1,
         "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa"
         "91746039"},
        {29, "a", 1000000,
         "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd8"
         "7f3d8985"},
        // SHA-512, FIPS 180-2 appendix C
        {30, "", 1,
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2"
         "877eec2f63b931bd47417a81a538327af927da3e"},
        {30, "abc", 1,
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23"
         "a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {30, k896, 1,
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99de"
         "c4b5433ac7d329eeb6dd26545e96e55b874be909"},
        {30, "a", 1000000,
         "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432c"
         "e577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
        // MD5, RFC 1321 appendix A.5
        {16, "", 1, "d41d8cd98f00b204e9800998ecf8427e"},
        {16, "a", 1, "0cc175b9c0f1b6a831c399e269772661"},
        {16, "abc", 1, "900150983cd24fb0d6963f7d28e17f72"},
        {16, "message digest", 1, "f96b697d7cb7938d525a2f31aaf161d0"},
        {16, "abcdefghijklmnopqrstuvwxyz", 1, "c3fcd3d76192e4007dfb496cca67e13b"},
        {16, kAlnum, 1, "d174ab98d277d9f5a5611c2c9f419d9f"},
        {16, kDigits, 8, "57edf4a22be3c955ac49da2e2107b67a"},
        // MD4, RFC 1320 appendix A.5
        {17, "", 1, "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {17, "a", 1, "bde52cb31de33e46245e05fbdbd6fb24"},
        {17, "abc", 1, "a448017aaf21d8525fc10ae87aa6729d"},
        {17, "message digest", 1, "d9130a8164549fe818874806e1c7014b"},
        {17, "abcdefghijklmnopqrstuvwxyz", 1, "d79e1c308aa5bbcdeea8ed63df412da9"},
        {17, kAlnum, 1, "043f8582f241db351ce627e153e7f0e4"},
        {17, kDigits, 8, "e33b4ddc9c38f2199c3e7b164fcc0536"},
        // RIPEMD-160 and RIPEMD-128, the authors' test values
        {10, "", 1, "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {10, "a", 1, "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
        {10, "abc", 1, "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {10, "message digest", 1, "5d0689ef49d2fae572b881b123a85ffa21595f36"},
        {10, "abcdefghijklmnopqrstuvwxyz", 1, "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
        {10, "a", 1000000, "52783243c1697bdbe16d37f97f68f08325dc1528"},
        {27, "", 1, "cdf26213a150dc3ecb610f18f6b38b46"},
        {27, "a", 1, "86be7afa339d0fc7cfc785e72f578d33"},
        {27, "abc", 1, "c14a12199c66e4ba84636b0f69144c77"},
        {27, "message digest", 1, "9e327b3d6e523062afc1132d7df9d1b8"},
        {27, "abcdefghijklmnopqrstuvwxyz", 1, "fd2aa607f71dc8f510714922b371834e"},
        {27, "a", 1000000, "4a7f5723f954eba1216c9d8f6320431f"},
        // Tiger (1996, padding byte 0x01), the authors' test values
        {18, "", 1, "3293ac630c13f0245f92bbb1766e16167a4e58492dde73f3"},
        {18, "abc", 1, "2aab1484e8c158f2bfb8c5ff41b57a525129131c957b5f93"},
        {18, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-", 1,
         "f71c8583902afb879edfe610f82c0d4786a3a534504486b5"},
        {18, "Tiger - A Fast New Hash Function, by Ross Anderson and Eli Biham", 1,
         "8a866829040a410c729ad23f5ada711603b3cdd357e4c15e"},
        // HAVAL, 5 passes, 256 bits
        {14, "", 1, "be417bb4dd5cfb76c7126f4f8eeb1553a449039307b1a3cd451dbfdc0fbbe330"},
        {14, "a", 1, "de8fd5ee72a5e4265af0a756f4e1a1f65c9b2b2f47cf17ecf0d1b88679a3e22f"},
        {14, "abcdefghijklmnopqrstuvwxyz", 1,
         "c9c7d8afa159fd9e965cb83ff5ee6f58aeda352c0eff005548153a61551c38ee"},
        {14, kAlnum, 1, "b45cb6e62f2b1320e4f8f1b0b273d45add47c321fd23999dcf403ac37636d963"},
    };
    return v;
}

// Feeds the text repeat times through UpdateFromText, then lowercases the digest to compare it
// with the table.
std::string DigestOf(const HashKind& kind, const Vector& v) {
    auto h = kind.Create();
    h->Init();
    for (std::size_t i = 0; i < v.repeat; ++i)
        h->UpdateFromText(v.message);
    Bytes out(static_cast<std::size_t>(kind.hashSize / 8));
    h->Final(out.data());
    return LowerHex(out);
}

// The parameter says whether the portable override is on.
class KnownAnswers : public ::testing::TestWithParam<bool> {};

TEST_P(KnownAnswers, EveryPublishedVectorMatches) {
    // The override is on for the Portable instance, and the destructor turns it off after the
    // test.
    PortablePath path(GetParam());
    for (const Vector& v : Vectors()) {
        const HashKind* kind = FindHashKind(v.id);
        // ASSERT ends the test at the first id with no kind, so the digest line never dereferences
        // null.
        ASSERT_NE(kind, nullptr) << v.id;
        // The failure message shows at most 20 characters of the text, plus the repeat count.
        EXPECT_EQ(DigestOf(*kind, v), v.digest)
            << kind->algorithm << " of \"" << v.message.substr(0, 20) << "\" x" << v.repeat;
    }
}

// Names the two instances Default and Portable.
INSTANTIATE_TEST_SUITE_P(Paths, KnownAnswers, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "Default"; });

struct Identity {
    int id;
    std::string_view algorithm;
    int hashSize;
};

// The identities are stored in files and shown to users; they may never drift.
TEST(HashIdentity, KindAndObjectAnswerTheFixedValues) {
    // Only these five kinds are held to fixed values here.
    const Identity expected[] = {
        {2, "SHA1", 160},    {28, "SHA256", 256}, {29, "SHA384", 384},
        {30, "SHA512", 512}, {16, "MD5", 128},
    };
    for (const Identity& e : expected) {
        const HashKind* kind = FindHashKind(e.id);
        ASSERT_NE(kind, nullptr) << e.id;
        EXPECT_EQ(kind->algorithm, e.algorithm);
        EXPECT_EQ(kind->hashSize, e.hashSize);
        // The object a kind creates must report the same id, name and size as the kind, and the
        // kind's own selfTest must pass.
        auto object = kind->Create();
        EXPECT_EQ(object->Id(), e.id);
        EXPECT_EQ(object->Algorithm(), e.algorithm);
        EXPECT_EQ(object->HashSize(), e.hashSize);
        EXPECT_TRUE(kind->selfTest()) << e.algorithm;
    }
}

TEST(HashIdentity, BaseAnswersNoIdentity) {
    // A minimal Hash that overrides only Init, Final, Wipe and Update. The identity methods it
    // inherits must answer -1, empty and -1.
    struct Bare : Hash {
        void Init() override {}
        void Final(void*) override {}
        void Wipe() override {}
        void Update(const void*, std::uint32_t) override {}
    } bare;
    EXPECT_EQ(bare.Id(), -1);
    EXPECT_EQ(bare.Algorithm(), "");
    EXPECT_EQ(bare.HashSize(), -1);
}

TEST(HashIdentity, KindsAreFoundByIdAndByNameInAnyCase) {
    // Names must match whole but in any case: "sha1" and "Md5" are found, while "SHA" is not. An
    // empty name, -1 and the unused id 3 all give nullptr.
    ASSERT_NE(FindHashKind("sha1"), nullptr);
    EXPECT_EQ(FindHashKind("sha1")->id, 2);
    ASSERT_NE(FindHashKind("Md5"), nullptr);
    EXPECT_EQ(FindHashKind("Md5")->id, 16);
    EXPECT_EQ(FindHashKind("SHA"), nullptr);
    EXPECT_EQ(FindHashKind(""), nullptr);
    EXPECT_EQ(FindHashKind(-1), nullptr);
    EXPECT_EQ(FindHashKind(3), nullptr);
}

TEST(HashDigestText, IsUpperCaseHexInDigestOrder) {
    const std::uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff};
    // HexDigest is upper case, two digits per byte in order. A zero length gives empty text even
    // with a valid pointer.
    EXPECT_EQ(HexDigest(bytes, sizeof bytes), "000FA5FF");
    EXPECT_EQ(HexDigest(bytes, 0), "");
}

}  // namespace
}  // namespace vorn::crypto::test

namespace vorn::crypto::test {
namespace {

// No oracle library has HAVAL; these digests around its 118-byte threshold come from a
// separate model of the algorithm that matches every published HAVAL vector above.
TEST(HavalPadding, ThresholdLengthsWholeAndByteByByte) {
    // 245 and 246 are 117 and 118 past the 128-byte mark, so the same threshold is met again in
    // the second block.
    const struct {
        std::size_t length;
        std::string_view digest;
    } cases[] = {
        {117, "8f71e2c36b97fe3f1a45f9cc71d46e3a49baba0f8e96948bb9f45959960920a1"},
        {118, "22093f3820b37dd36b552f16956823df4e154e2510585595e3235741b82d478a"},
        {119, "f322bd9eba31ff04619f57c1e2e25c2a5dc7d3c2cb51b77d72cdffcaaf362ba7"},
        {127, "6b8d987a4db65983f1151c8424d560b6b759fcf9e18ba0645f6769680f88364c"},
        {128, "308a7faf254e964afab17776be9004978c991379d96f78113b64732429f51ba9"},
        {245, "3d55763a04930e7ef8d49ce7ad5ef99cc5e23f88603b4d43a681c93476858a4b"},
        {246, "f89c5d9bafee75c9c990240f179f7dce496fe7fe732c318b517a162d0cfea475"},
    };
    const HashKind* haval = FindHashKind(14);
    ASSERT_NE(haval, nullptr);
    // The rng only sets piece sizes. With maxPiece 1, each Update gets 0 or 1 byte, and the digest
    // must still match.
    std::mt19937_64 rng(3);
    for (const auto& c : cases) {
        // Byte i is (i*7+3) mod 256, giving 3, 10, 17 and so on, so the expected digests stay
        // fixed without random data.
        Bytes message(c.length);
        for (std::size_t i = 0; i < c.length; ++i)
            message[i] = static_cast<std::uint8_t>(i * 7 + 3);
        EXPECT_EQ(LowerHex(OurDigest(*haval, message)), c.digest) << c.length;
        EXPECT_EQ(LowerHex(OurDigestSplit(*haval, message, rng, 1)), c.digest) << c.length;
    }
}

}  // namespace
}  // namespace vorn::crypto::test
