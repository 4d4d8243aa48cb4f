// `vorn-bench service`: armour throughput beside OpenSSL's Base64, and key file timings.
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "Bench.h"
#include "crypto/random/SystemRandom.h"
#include "service/KeyFile.h"
#include "service/UuCodec.h"

namespace vorn::bench {
namespace {

// 1 MiB of input per timed call, so MB/s counts input bytes on both sides.
constexpr std::size_t kBuffer = 1 << 20;

std::string RandomBytes(std::size_t n) {
    // A fixed seed gives the same bytes on every run.
    std::mt19937 rng(11);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// uuencode has no library peer; OpenSSL's Base64 does the same 3-to-4 work per byte and
// shows whether the armour costs what an armour should.
void Run() {
    const std::string data = RandomBytes(kBuffer);
    // Encoded once up front, so the decode timing starts from a ready armour.
    const std::string armour = service::UuEncodeBytes(data, "f");
    // Room for Base64 of 1 MiB: 4 characters per 3 input bytes rounded up, plus the terminating
    // zero. (1048576 + 2) / 3 = 349526 groups gives 1398104 characters, and 1398105 with the zero.
    std::string base64(4 * ((kBuffer + 2) / 3) + 1, '\0');
    // EVP_DecodeBlock writes whole 3-byte groups: 349526 groups are 1048578 bytes, 2 past kBuffer,
    // which the extra 3 bytes cover.
    std::string decoded(kBuffer + 3, '\0');
    // The encoded length is kept so that the decode side is timed on valid input of the exact
    // size.
    const int base64Size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                           reinterpret_cast<const unsigned char*>(data.data()),
                                           static_cast<int>(data.size()));
    double a = 0, b = 0;
    // Each side gets the best of two half-second slices. Both count kBuffer, the raw size, even
    // when decoding, so the figures compare data rates rather than text rates.
    for (int round = 0; round < 2; ++round) {
        a = std::max(
            a, MegabytesPerSecond([&] { (void)service::UuEncodeBytes(data, "f"); }, kBuffer, 0.5));
        b = std::max(b, MegabytesPerSecond(
                            [&] {
                                EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                                reinterpret_cast<const unsigned char*>(data.data()),
                                                static_cast<int>(data.size()));
                            },
                            kBuffer, 0.5));
    }
    PrintThroughput("uuencode 1 MiB (vs Base64)", a, "OpenSSL", b);
    a = b = 0;
    for (int round = 0; round < 2; ++round) {
        a = std::max(
            a, MegabytesPerSecond([&] { (void)service::UuDecodeBytes(armour); }, kBuffer, 0.5));
        b = std::max(b, MegabytesPerSecond(
                            [&] {
                                EVP_DecodeBlock(
                                    reinterpret_cast<unsigned char*>(decoded.data()),
                                    reinterpret_cast<const unsigned char*>(base64.data()),
                                    base64Size);
                            },
                            kBuffer, 0.5));
    }
    PrintThroughput("uudecode 1 MiB (vs Base64)", a, "OpenSSL", b);

    service::KeyFileFields fields;
    fields.date = "01.01.2026";
    fields.time = "12:00:00";
    fields.name = "Owner";
    fields.label = "label";
    fields.email = "e@example.org";
    fields.www = "http://example.org/";
    fields.type = "RSA";
    fields.password = "a password of some length";
    // Built once so that ReadKeyFile has input; the timed builds discard their results.
    const std::string key = service::BuildKeyFile(fields, service::kBuiltInKeyFilePassphrase);
    // Each figure is the median of 50 calls, printed in milliseconds.
    const double make = MedianSeconds(
        [&] { (void)service::BuildKeyFile(fields, service::kBuiltInKeyFilePassphrase); }, 50);
    const double read = MedianSeconds(
        [&] { (void)service::ReadKeyFile(key, service::kBuiltInKeyFilePassphrase); }, 50);
    std::printf("key file build  %.3f ms   key file read  %.3f ms\n", make * 1e3, read * 1e3);
}

const SuiteRegistration kService({"service", "UU armour beside Base64, key file build and read",
                                  &Run});

}  // namespace
}  // namespace vorn::bench
