// The chaining stored formats rely on: header then stream, stream pieces, texts, key sizes, wiping.
#include <gtest/gtest.h>

#include <sstream>

#include "CipherOracles.h"
#include "crypto/encoding/Base64.h"

namespace vorn::crypto::testing {
namespace {

// A 20-byte (160-bit) key, a size that KeySizeChecks lists as valid for every cipher case.
const Bytes kKey = FromHex("000102030405060708090a0b0c0d0e0f10111213");  // 160 bits

// A source that hands out its bytes in small uneven slices, as a pipe or socket would.
class TricklingBuf : public std::streambuf {
  public:
    // The seed fixes the sequence of slice sizes; the test passes the body size, so each size gets
    // its own slicing.
    TricklingBuf(std::string data, unsigned seed) : data_(std::move(data)), rng_(seed) {}

  protected:
    // Each refill hands out 1 to 700 bytes, capped by what is left. For example, with 1000 bytes
    // left and a draw of 1234, it gives 1 + 1234 % 700 = 535 bytes. It returns the first byte
    // without consuming it, as underflow must, and returns eof once `pos_` reaches the end.
    int_type underflow() override {
        if (pos_ >= data_.size())
            return traits_type::eof();
        const std::size_t n = std::min<std::size_t>(1 + rng_() % 700, data_.size() - pos_);
        // The slice is copied into a member so the get area points at storage that stays valid
        // until the next refill.
        slice_.assign(data_, pos_, n);
        pos_ += n;
        setg(slice_.data(), slice_.data(), slice_.data() + n);
        return traits_type::to_int_type(slice_[0]);
    }

  private:
    std::string data_, slice_;
    std::size_t pos_ = 0;
    std::mt19937 rng_;
};

// A target that refuses bytes after a limit, like a full disk.
class FullBuf : public std::streambuf {
  public:
    // `room_` is the total number of bytes accepted across both write paths.
    explicit FullBuf(std::size_t room) : room_(room) {}

  protected:
    // Accepts at most `room_` bytes and returns how many it took. A short count makes the ostream
    // treat the write as failed.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        const auto take = std::min<std::streamsize>(n, static_cast<std::streamsize>(room_));
        room_ -= static_cast<std::size_t>(take);
        return take;
    }
    // The single-character path refuses once the room is used up.
    int_type overflow(int_type c) override {
        if (room_ == 0)
            return traits_type::eof();
        --room_;
        return c;
    }

  private:
    std::size_t room_;
};

// The text may hold any byte value, zeros included, since it is built from the byte vector's range
// and not from a C string.
std::string RandomText(std::mt19937& rng, std::size_t n) {
    const Bytes b = RandomBytes(rng, n);
    return std::string(b.begin(), b.end());
}

// Runs once per entry of `kCipherCases`. SetUp skips a case whose Rijndael kernel this CPU lacks
// and pins that kernel for the test. TearDown returns to automatic kernel choice, so later tests
// are not pinned.
class ChainingTest : public ::testing::TestWithParam<CipherCase> {
  protected:
    void SetUp() override {
        if (const std::string why = MissingKernel(GetParam().kernel); !why.empty())
            GTEST_SKIP() << why;
        ForceRijndaelKernel(GetParam().kernel);
    }
    void TearDown() override { ForceRijndaelKernel(std::nullopt); }

    // Each call gives a fresh object keyed with `kKey` and no IV, so every object starts from the
    // same default chain value.
    std::unique_ptr<BlockCipher> Keyed() const {
        auto c = GetParam().Make();
        c->InitKey(kKey.data(), 160);
        return c;
    }
};

TEST_P(ChainingTest, HeaderThenStreamIsUndoneBySameCallsOnSecondObject) {
    std::mt19937 rng(42);
    const std::string header = RandomText(rng, 8);
    // An 8-byte header is shorter than a block, and the body's three full 8192-byte stretches plus
    // 77 bytes end in a partial piece.
    const std::string body = RandomText(rng, 3 * 8192 + 77);

    auto writer = Keyed();
    std::string h = header;
    writer->Encrypt(h.data(), h.data(), h.size());
    std::istringstream src(body);
    std::ostringstream dst;
    EXPECT_EQ(writer->EncryptStreamTo(src, dst, body.size()), body.size());

    // The 8-byte call used E(E(0)) as its key stream, and the body chained on from there.
    Bytes zero(16, 0), iv(16), ks(16);
    // EncryptBlock is the plain keyed block function, so it can rebuild the expected key stream
    // even after the stream run: first E(0), then E(E(0)).
    writer->EncryptBlock(zero.data(), iv.data());
    writer->EncryptBlock(iv.data(), ks.data());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(static_cast<std::uint8_t>(h[i]), static_cast<std::uint8_t>(header[i]) ^ ks[i]);
    // The model repeats the same two calls on one buffer, header then body, to show that the
    // stream output equals a buffer Encrypt continuing the same chain.
    auto model = GetParam().Make();
    model->InitKey(kKey.data(), 160);
    std::string whole = header + body;
    model->Encrypt(whole.data(), whole.data(), 8);
    model->Encrypt(whole.data() + 8, whole.data() + 8, body.size());
    EXPECT_EQ(h + dst.str(), whole);

    auto reader = Keyed();
    // Decryption must repeat the same call sequence in the same order, because the chain state
    // carries over from the header call into the stream.
    reader->Decrypt(h.data(), h.data(), h.size());
    EXPECT_EQ(h, header);
    std::istringstream back(dst.str());
    std::ostringstream plain;
    EXPECT_EQ(reader->DecryptStreamTo(back, plain, body.size()), body.size());
    EXPECT_EQ(plain.str(), body);
}

TEST_P(ChainingTest, StreamResultIsIndependentOfHowTheSourceDelivers) {
    std::mt19937 rng(7);
    // The sizes cover an empty body, sizes on either side of 8192, and several multiples of it
    // plus a remainder, so the joins between stream pieces are exercised.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{8191}, std::size_t{8192},
                             std::size_t{8193}, std::size_t{5 * 8192 + 3}}) {
        SCOPED_TRACE(::testing::Message() << "size " << size);
        const std::string body = RandomText(rng, size);
        auto a = Keyed();
        std::istringstream whole(body);
        std::ostringstream outA;
        EXPECT_EQ(a->EncryptStreamTo(whole, outA, size), size);

        auto b = Keyed();
        // A source that delivers uneven slices must give the same ciphertext as a whole in-memory
        // stream.
        TricklingBuf trickle(body, static_cast<unsigned>(size));
        std::istream slices(&trickle);
        std::ostringstream outB;
        EXPECT_EQ(b->EncryptStreamTo(slices, outB, size), size);
        EXPECT_EQ(outA.str(), outB.str());

        // One buffer call gives the same bytes: the pieces are whole blocks.
        auto c = Keyed();
        std::string direct = body;
        c->Encrypt(direct.data(), direct.data(), direct.size());
        EXPECT_EQ(outA.str(), direct);
    }
}

TEST_P(ChainingTest, CountBeyondTheSourceEndBehavesAsTheExactCount) {
    std::mt19937 rng(113);
    // Skipping 113 bytes first mimics a stream whose header has already been read. The stream
    // position is then not zero when the cipher starts reading.
    const std::string prefix = RandomText(rng, 113);  // what a reader has already consumed
    for (std::size_t left : {std::size_t{0}, std::size_t{40}, std::size_t{8192 - 100},
                             std::size_t{8192 - 113}, std::size_t{2 * 8192 + 9}}) {
        SCOPED_TRACE(::testing::Message() << "left " << left);
        const std::string cipher = RandomText(rng, left);
        auto exact = Keyed();
        std::istringstream s1(prefix + cipher);
        s1.ignore(113);
        std::ostringstream o1;
        const auto n1 = exact->DecryptStreamTo(s1, o1, left);

        auto over = Keyed();
        std::istringstream s2(prefix + cipher);
        s2.ignore(113);
        std::ostringstream o2;
        // This count exceeds the bytes left by exactly the skipped prefix, so the source ends
        // before the count is reached. The call must still return `left`, write the same bytes and
        // leave the same chain value.
        const auto n2 = over->DecryptStreamTo(s2, o2, left + 113);
        EXPECT_EQ(n1, left);
        EXPECT_EQ(n2, left);
        EXPECT_EQ(o1.str(), o2.str());
        // Both objects end in the same chaining state.
        Bytes cv1(16), cv2(16);
        exact->GetChainValue(cv1.data());
        over->GetChainValue(cv2.data());
        EXPECT_EQ(cv1, cv2);
    }
}

TEST_P(ChainingTest, CountOfTheLargestSizeStopsAtTheSourceEnd) {
    // Callers that do not know the length pass the largest count; the end of the source,
    // not the count, ends the work.
    std::mt19937 rng(64);
    const std::string body = RandomText(rng, 3 * 8192 + 5);
    auto exact = Keyed();
    std::istringstream s1(body);
    std::ostringstream o1;
    exact->EncryptStreamTo(s1, o1, body.size());
    auto open = Keyed();
    std::istringstream s2(body);
    std::ostringstream o2;
    // The largest possible count must return the real body size rather than fail or wait for more
    // input.
    EXPECT_EQ(open->EncryptStreamTo(s2, o2, UINT64_MAX), body.size());
    EXPECT_EQ(o1.str(), o2.str());
}

TEST_P(ChainingTest, ZeroCountReadsAndWritesNothing) {
    auto c = Keyed();
    std::istringstream src("abc");
    std::ostringstream dst;
    EXPECT_EQ(c->EncryptStreamTo(src, dst, 0), 0u);
    EXPECT_EQ(dst.str(), "");
    // A `tellg` of 0 shows that no byte was pulled from the source.
    EXPECT_EQ(src.tellg(), 0);
}

TEST_P(ChainingTest, TargetThatRefusesBytesIsAnErrorNotSuccess) {
    const std::string body(20000, 'x');
    auto c = Keyed();
    std::istringstream src(body);
    FullBuf full(10000);
    std::ostream dst(&full);
    // 20000 bytes meet room for 10000, and the refusal must surface as `std::ios_base::failure`,
    // not as a short count.
    EXPECT_THROW(c->EncryptStreamTo(src, dst, body.size()), std::ios_base::failure);
}

TEST_P(ChainingTest, TextsChainFromOneToTheNext) {
    auto c = Keyed();
    const std::string first = c->EncryptText("owner name");
    const std::string second = c->EncryptText("second line");
    auto fresh = Keyed();
    // The second text continues the chain left by the first, so it differs from the same text
    // encrypted by a fresh object.
    EXPECT_NE(second, fresh->EncryptText("second line"));

    auto r = Keyed();
    EXPECT_EQ(r->DecryptText(first), "owner name");
    EXPECT_EQ(r->DecryptText(second), "second line");
    // Out of order, the second line does not come back.
    auto wrongOrder = Keyed();
    // Decrypting the second text on a fresh object starts from the wrong chain value.
    EXPECT_NE(wrongOrder->DecryptText(second), "second line");
}

TEST_P(ChainingTest, TextIsEightBitCfbAndBase64WhateverTheMode) {
    // The length is given explicitly because the literal holds a zero byte, where a C-string
    // constructor would stop.
    const std::string text = std::string("\xcf\xf0\xe8\xe2\xe5\xf2\0end", 10);
    auto cbc = Keyed();
    const std::string expected = cbc->EncryptText(text);
    for (ChainingMode mode : {cmCFB8bit, cmCFBblock, cmOFB, cmCTR}) {
        auto c = Keyed();
        c->SetCipherMode(mode);
        // Texts ignore SetCipherMode: every mode gives the same result as the default object.
        EXPECT_EQ(c->EncryptText(text), expected);
    }
    auto manual = Keyed();
    std::string bytes = text;
    manual->EncryptCFB8bit(bytes.data(), bytes.data(), bytes.size());
    // The text result is 8-bit CFB over the bytes, then Base64.
    EXPECT_EQ(expected, Base64Encode(bytes));
    EXPECT_EQ(Keyed()->DecryptText(expected), text);
}

TEST_P(ChainingTest, EmptyAndOneByteTexts) {
    auto c = Keyed();
    Bytes cvBefore(16), cvAfter(16);
    c->GetChainValue(cvBefore.data());
    EXPECT_EQ(c->EncryptText(""), "");
    c->GetChainValue(cvAfter.data());
    // An empty text returns "" and leaves the chain value untouched.
    EXPECT_EQ(cvBefore, cvAfter);
    const std::string one = c->EncryptText("a");
    // One byte becomes a single Base64 group with two padding characters.
    ASSERT_EQ(one.size(), 4u);
    EXPECT_EQ(one.substr(2), "==");
    EXPECT_EQ(c->DecryptText(""), "");
    auto r = Keyed();
    EXPECT_EQ(r->DecryptText(one), "a");
}

TEST_P(ChainingTest, ChainValueIvAndModeChanges) {
    const Bytes iv = FromHex("f0e0d0c0b0a090807060504030201000");
    auto c = GetParam().Make();
    c->InitKey(kKey.data(), 160, iv.data());
    Bytes cv(16);
    c->GetChainValue(cv.data());
    EXPECT_EQ(cv, iv);
    Bytes data(20, 1);
    c->Encrypt(data.data(), data.data(), data.size());
    c->GetChainValue(cv.data());
    EXPECT_NE(cv, iv);
    const Bytes running = cv;
    // Changing the mode keeps the running chain value.
    c->SetCipherMode(cmOFB);
    c->GetChainValue(cv.data());
    EXPECT_EQ(cv, running);
    // ResetChain returns to the IV given when keying, not to the default one.
    c->ResetChain();
    c->GetChainValue(cv.data());
    EXPECT_EQ(cv, iv);
    const Bytes other(16, 0x5A);
    c->SetIV(other.data());
    c->GetChainValue(cv.data());
    EXPECT_EQ(cv, other);
    // Keying again restores the default IV, E(0).
    c->InitKey(kKey.data(), 160);
    Bytes zero(16, 0), e0(16);
    c->EncryptBlock(zero.data(), e0.data());
    c->GetChainValue(cv.data());
    EXPECT_EQ(cv, e0);
}

TEST_P(ChainingTest, KeySizeChecks) {
    const Bytes key(300, 0x11);
    // Refused sizes include zero, values above MaxKeySize and several in between. 260 is skipped
    // when the cipher's maximum is above it, since it would then be accepted.
    const auto maxBits = static_cast<std::uint32_t>(GetParam().Make()->MaxKeySize());
    for (std::uint32_t bad : {0u, 130u, 2u, 127u, maxBits + 4, maxBits + 1, 2052u, 260u}) {
        if (bad == 260u && maxBits > 260)
            continue;
        SCOPED_TRACE(::testing::Message() << bad << " bits");
        // The object is keyed first, so the test shows that a refused keying also drops an earlier
        // key.
        auto c = Keyed();
        try {
            c->InitKey(key.data(), bad);
            ADD_FAILURE() << "accepted";
        } catch (const CipherError& e) {
            EXPECT_STREQ(e.what(), "Invalid key size");
        }
        // A failed keying leaves even a keyed object not keyed.
        EXPECT_FALSE(c->Initialized());
        // Even a zero-length Encrypt throws once the object is unkeyed.
        EXPECT_THROW(c->Encrypt(key.data(), nullptr, 0), BlockCipherError);
    }
    for (std::uint32_t good : {4u, 8u, 12u, 128u, 160u, maxBits}) {
        SCOPED_TRACE(::testing::Message() << good << " bits");
        auto c = GetParam().Make();
        EXPECT_NO_THROW(c->InitKey(key.data(), good));
        EXPECT_TRUE(c->Initialized());
        // 37 bytes is not a whole number of blocks, so the round trip also covers a trailing
        // part-block.
        Bytes data(37, 3);
        c->Encrypt(data.data(), data.data(), data.size());
        c->ResetChain();
        c->Decrypt(data.data(), data.data(), data.size());
        EXPECT_EQ(data, Bytes(37, 3));
    }
}

TEST_P(ChainingTest, FourBitKeyUsesNoKeyByte) {
    // Only whole key bytes count: a 4-bit key is the empty key (for Rijndael, all zeros).
    const Bytes a(4, 0xFF), b(4, 0x00), zero16(16, 0);
    auto x = GetParam().Make();
    auto y = GetParam().Make();
    x->InitKey(a.data(), 4);
    y->InitKey(b.data(), 4);
    Bytes bx(16), by(16);
    x->EncryptBlock(zero16.data(), bx.data());
    y->EncryptBlock(zero16.data(), by.data());
    EXPECT_EQ(bx, by);
    // For the Rijndael case (kind 1), the result is also checked against the OpenSSL oracle.
    if (GetParam().kind == 1) {
        EXPECT_EQ(ToHex(bx), ToHex(OpenSslAes(zero16, "ECB", {}, zero16, true)));
    }
}

TEST_P(ChainingTest, EverythingFailsWhenNotKeyedOrAfterWipe) {
    for (bool wiped : {false, true}) {
        SCOPED_TRACE(wiped ? "after Wipe" : "never keyed");
        auto c = GetParam().Make();
        if (wiped) {
            c->InitKey(kKey.data(), 160);
            c->Wipe();
        }
        EXPECT_FALSE(c->Initialized());
        std::uint8_t buf[32] = {};
        std::istringstream src("data");
        std::ostringstream dst;
        // Every call, including zero-length ones, must refuse. "eA==" is valid Base64, so the
        // refusal comes from the key state and not from decoding.
        const std::vector<std::pair<const char*, std::function<void()>>> calls = {
            {"Encrypt", [&] { c->Encrypt(buf, buf, 8); }},
            {"Decrypt", [&] { c->Decrypt(buf, buf, 16); }},
            {"Encrypt0", [&] { c->Encrypt(buf, buf, 0); }},
            {"EncryptBlock", [&] { c->EncryptBlock(buf, buf); }},
            {"DecryptBlock", [&] { c->DecryptBlock(buf, buf); }},
            {"ResetChain", [&] { c->ResetChain(); }},
            {"SetIV", [&] { c->SetIV(buf); }},
            {"GetChainValue", [&] { c->GetChainValue(buf); }},
            {"EncryptCBC", [&] { c->EncryptCBC(buf, buf, 32); }},
            {"DecryptCBC", [&] { c->DecryptCBC(buf, buf, 32); }},
            {"EncryptCFB8bit", [&] { c->EncryptCFB8bit(buf, buf, 1); }},
            {"DecryptCFB8bit", [&] { c->DecryptCFB8bit(buf, buf, 1); }},
            {"EncryptCFBblock", [&] { c->EncryptCFBblock(buf, buf, 16); }},
            {"DecryptCFBblock", [&] { c->DecryptCFBblock(buf, buf, 16); }},
            {"EncryptOFB", [&] { c->EncryptOFB(buf, buf, 16); }},
            {"DecryptOFB", [&] { c->DecryptOFB(buf, buf, 16); }},
            {"EncryptCTR", [&] { c->EncryptCTR(buf, buf, 16); }},
            {"DecryptCTR", [&] { c->DecryptCTR(buf, buf, 16); }},
            {"EncryptStreamTo", [&] { c->EncryptStreamTo(src, dst, 4); }},
            {"DecryptStreamTo0", [&] { c->DecryptStreamTo(src, dst, 0); }},
            {"EncryptText", [&] { c->EncryptText("x"); }},
            {"DecryptText", [&] { c->DecryptText("eA=="); }},
        };
        for (const auto& [name, call] : calls) {
            SCOPED_TRACE(name);
            try {
                call();
                ADD_FAILURE() << "no error";
            } catch (const BlockCipherError& e) {
                EXPECT_STREQ(e.what(), "Cipher not initialized");
            }
        }
        // No refused call may write to the target or read from the source.
        EXPECT_EQ(dst.str(), "");
        EXPECT_EQ(src.tellg(), 0);
    }
}

TEST_P(ChainingTest, RekeyingAfterWipeWorksAgain) {
    auto c = Keyed();
    const std::string first = c->EncryptText("again");
    c->Wipe();
    c->InitKey(kKey.data(), 160);
    // After Wipe and a fresh InitKey, the object behaves like a newly keyed one and gives the same
    // first text again.
    EXPECT_EQ(c->EncryptText("again"), first);
}

// Test names come from each cipher case's name.
INSTANTIATE_TEST_SUITE_P(Ciphers, ChainingTest, ::testing::ValuesIn(kCipherCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn::crypto::testing
