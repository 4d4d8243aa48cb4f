// The calling protocol every hash kind shares: errors, restarts, stream and text feeding.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>

#include "crypto/hash/HashKinds.h"
#include "crypto/hash/HashOracle.h"

namespace vorn::crypto::test {
namespace {

// Fixture run once for each HashKind pointer that AllHashKinds yields, so every test below checks
// the same calling rules against every algorithm.
class HashProtocol : public ::testing::TestWithParam<const HashKind*> {
  protected:
    const HashKind& Kind() const { return *GetParam(); }
    // hashSize is treated as a bit count here: a kind with hashSize 256 gets a 32-byte output
    // buffer.
    Bytes Out() const { return Bytes(static_cast<std::size_t>(Kind().hashSize / 8)); }
};

// gtest parameter names may hold only letters, digits and underscores, so all other characters of
// the algorithm name are dropped; "SHA-256" becomes "SHA256". The unsigned char cast keeps isalnum
// defined for bytes above 0x7F.
std::string KindName(const ::testing::TestParamInfo<const HashKind*>& info) {
    std::string name;
    for (char c : info.param->algorithm)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

// Passes only when the call throws a HashError with exactly this message; a call that returns
// normally is a failure, and any other exception type escapes and fails the test.
template <class F>
void ExpectNotInitialized(F&& call) {
    try {
        call();
        ADD_FAILURE() << "no HashError";
    } catch (const HashError& e) {
        EXPECT_STREQ(e.what(), "Hash not initialized");
    }
}

TEST_P(HashProtocol, FeedingOrFinishingOutsideInitFails) {
    auto h = Kind().Create();
    Bytes out = Out();
    std::istringstream stream("data");
    const char byte = 'x';
    ExpectNotInitialized([&] { h->Update(&byte, 1); });
    // A zero-length Update is refused too, so the initialised check must come before any early
    // return for empty input.
    ExpectNotInitialized([&] { h->Update(&byte, 0); });
    ExpectNotInitialized([&] { h->UpdateFromText("abc"); });
    ExpectNotInitialized([&] { h->UpdateFromStream(stream, 4); });
    ExpectNotInitialized([&] { h->Final(out.data()); });
    // A position still at 0 shows the refusal happens before anything is read from the stream.
    EXPECT_EQ(stream.tellg(), 0) << "a refused call must not consume the stream";

    h->Init();
    h->UpdateFromText("abc");
    h->Final(out.data());
    // Final ends the session; the object must be initialised again before it accepts more input.
    EXPECT_FALSE(h->Initialized());
    ExpectNotInitialized([&] { h->Update(&byte, 1); });
    ExpectNotInitialized([&] { h->Final(out.data()); });

    h->Init();
    // Wipe also ends the session, and a second Wipe on an already wiped object must not throw.
    h->Wipe();
    ExpectNotInitialized([&] { h->UpdateFromText("abc"); });
    h->Wipe();  // again after a wipe is allowed
}

TEST_P(HashProtocol, FinalRightAfterInitIsTheEmptyDigest) {
    auto h = Kind().Create();
    Bytes out = Out();
    h->Init();
    h->Final(out.data());
    EXPECT_EQ(out, OurDigest(Kind(), {}));
    // Only kinds with a non-empty OracleName are also compared with the independent OracleDigest.
    if (!OracleName(Kind().id).empty()) {
        EXPECT_EQ(out, OracleDigest(Kind().id, {}));
    }
}

TEST_P(HashProtocol, InitDiscardsADigestInProgressAndAnObjectIsReusable) {
    const Bytes message = {'h', 'e', 'l', 'l', 'o'};
    auto h = Kind().Create();
    Bytes out = Out();
    h->Init();
    h->UpdateFromText(
        "something else, long enough to fill more than one block of any kind "
        "we have, so that the restart has real state to throw away..........");
    // If this Init kept any buffered or compressed state from the long text, the digest below
    // would differ from the digest of "hello" alone.
    h->Init();
    h->Update(message.data(), static_cast<std::uint32_t>(message.size()));
    h->Final(out.data());
    EXPECT_EQ(out, OurDigest(Kind(), message));

    // After Final the same object is reused through Init and must give the same digest for the
    // same input.
    h->Init();
    h->Update(message.data(), static_cast<std::uint32_t>(message.size()));
    Bytes again = Out();
    h->Final(again.data());
    EXPECT_EQ(again, out);
}

TEST_P(HashProtocol, FinalWritesExactlyTheDigestSize) {
    auto h = Kind().Create();
    // The buffer has 16 guard bytes of 0xEE past the digest; any of them changing means Final
    // wrote too far.
    Bytes out(static_cast<std::size_t>(Kind().hashSize / 8) + 16, 0xEE);
    h->Init();
    h->UpdateFromText("abc");
    h->Final(out.data());
    for (std::size_t i = static_cast<std::size_t>(Kind().hashSize / 8); i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xEE) << "wrote past the digest at " << i;
}

TEST_P(HashProtocol, TextIsFedAsItsBytesWithoutTerminator) {
    // The explicit length of 4 keeps the embedded NUL and the 0xFF byte; all four must be hashed,
    // and the empty text fed after them must change nothing.
    const std::string text("a\0b\xff", 4);
    auto h = Kind().Create();
    Bytes out = Out();
    h->Init();
    h->UpdateFromText(text);
    h->UpdateFromText("");
    h->Final(out.data());
    EXPECT_EQ(out, OurDigest(Kind(), Bytes(text.begin(), text.end())));
}

TEST_P(HashProtocol, StreamIsFedFromItsPositionAcrossPieceBoundaries) {
    // Fixed seeds keep the data reproducible. The sizes sit at 0, 1, one below, at and one above
    // 8192, and past two pieces, so the loop that reads the stream in pieces is checked at each
    // edge.
    std::mt19937_64 rng(7);
    const Bytes all = RandomBytes(rng, 3 * 8192 + 100);
    const std::string data(all.begin(), all.end());
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{8191}, std::size_t{8192},
                             std::size_t{8193}, std::size_t{2 * 8192 + 57}}) {
        std::istringstream stream(data);
        // Reading starts at offset 5, so the expected digest covers bytes 5 to 5 + size and the
        // stream must not be rewound first.
        stream.seekg(5);
        auto h = Kind().Create();
        Bytes out = Out();
        h->Init();
        h->UpdateFromStream(stream, size);
        h->Final(out.data());
        EXPECT_EQ(out, OurDigest(Kind(), Bytes(all.begin() + 5, all.begin() + 5 + size)))
            << "size " << size;
        // The stream must end exactly size bytes further on, so nothing beyond the requested count
        // is read.
        EXPECT_EQ(static_cast<std::size_t>(stream.tellg()), 5 + size);
    }
}

TEST_P(HashProtocol, StreamShorterThanAskedHashesWhatWasThere) {
    std::mt19937_64 rng(8);
    const Bytes all = RandomBytes(rng, 8192 + 300);
    // Each count is more than the 8492 bytes on hand, from one byte over to 2^62; all of them must
    // hash the whole stream without an error.
    for (std::uint64_t asked :
         {std::uint64_t{8192 + 301}, std::uint64_t{5 * 8192 + 1}, std::uint64_t{1} << 62}) {
        std::istringstream stream(std::string(all.begin(), all.end()));
        auto h = Kind().Create();
        Bytes out = Out();
        h->Init();
        h->UpdateFromStream(stream, asked);
        h->Final(out.data());
        EXPECT_EQ(out, OurDigest(Kind(), all)) << "asked " << asked;
    }
}

TEST_P(HashProtocol, StreamErrorsPropagateAndKeepWhatWasFed) {
    // A stream whose buffer throws on the second refill, after one full piece.
    struct FailingBuffer : std::streambuf {
        std::string data = std::string(8192, 'q');
        int refills = 0;
        int_type underflow() override {
            // The post-increment lets the first call through with refills at 0 and throws once it
            // is 1 or more.
            if (refills++ > 0)
                throw std::runtime_error("device gone");
            setg(data.data(), data.data(), data.data() + data.size());
            return traits_type::to_int_type(data[0]);
        }
    } buffer;
    std::istream stream(&buffer);
    // With badbit in the exception mask, istream rethrows an exception raised inside the buffer
    // instead of only setting badbit.
    stream.exceptions(std::ios::badbit);
    auto h = Kind().Create();
    h->Init();
    // Asking for three pieces forces the second refill, so the error arrives after one full piece
    // has been fed.
    EXPECT_THROW(h->UpdateFromStream(stream, 3 * 8192), std::runtime_error);
    // The error must leave the session open with the 8192 bytes already fed, so Final gives the
    // digest of exactly those.
    ASSERT_TRUE(h->Initialized());
    Bytes out = Out();
    h->Final(out.data());
    EXPECT_EQ(out, OurDigest(Kind(), Bytes(8192, 'q')));
}

TEST_P(HashProtocol, SelfTestPasses) {
    EXPECT_TRUE(Kind().selfTest());
}

// Runs every TEST_P above once per kind, and KindName labels each run.
INSTANTIATE_TEST_SUITE_P(AllKinds, HashProtocol, ::testing::ValuesIn(AllHashKinds()), KindName);

}  // namespace
}  // namespace vorn::crypto::test
