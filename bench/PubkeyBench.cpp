// vorn-bench pubkey: median times of the key creation dialog's RSA pair and the start-up set.
#include <openssl/bn.h>

#include <cstdio>
#include <string_view>

#include "Bench.h"
#include "crypto/pubkey/Dsa.h"
#include "crypto/pubkey/Rsa.h"

namespace vorn::bench {
namespace {

using crypto::Dsa;
using crypto::Rsa;

void PrintMedian(std::string_view label, double seconds, double goalSeconds) {
    std::printf("%-44.*s median %8.2f ms   goal < %.0f ms   %s\n", static_cast<int>(label.size()),
                label.data(), seconds * 1e3, goalSeconds * 1e3,
                seconds < goalSeconds ? "met" : "MISSED");
    std::fflush(stdout);
}

void RunPubkey() {
    // Key creation dialog: 256-bit modulus, 20 rounds.
    const double pair = MedianSeconds(
        [] {
            Rsa rsa;
            rsa.SetKeySize(crypto::aks256);
            rsa.SetPrimeTestIterations(20);
            rsa.GenerateKeyPair();
        },
        41);
    PrintMedian("rsa-256 pair, 20 rounds", pair, 0.050);

    // Start-up warm-up: 128-bit RSA and DSA-512, one round each.
    const double startup = MedianSeconds(
        [] {
            Rsa rsa;
            rsa.SetKeySize(crypto::aks128);
            rsa.SetPrimeTestIterations(1);
            rsa.GenerateKeyPair();
            Dsa dsa;
            dsa.SetKeySize(crypto::aks512);
            dsa.SetPrimeTestIterations(1);
            dsa.GenerateKeyPair();
        },
        21);
    PrintMedian("start-up set (rsa-128 + dsa-512, 1 round)", startup, 0.5);

    // For scale: OpenSSL finding the two 128-bit primes of such a pair.
    const double peer = MedianSeconds(
        [] {
            BIGNUM* p = BN_new();
            for (int i = 0; i < 2; ++i)
                BN_generate_prime_ex(p, 128, 0, nullptr, nullptr, nullptr);
            BN_free(p);
        },
        41);
    std::printf("%-44s median %8.2f ms   (peer)\n", "openssl two 128-bit primes", peer * 1e3);
}

const SuiteRegistration kRegistration{
    {"pubkey", "RSA-256 pair and the start-up RSA/DSA set (median ms)", &RunPubkey}};

}  // namespace
}  // namespace vorn::bench
