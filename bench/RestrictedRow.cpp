// Child processes for rows whose OpenSSL side must be held to given instruction sets.
#include "RestrictedRow.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace vorn::bench {

namespace {

using crypto::CpuFeatureSet;

// Bits of OpenSSL's capability vector (x86): the first word holds CPUID leaf 1 EDX in its
// low half and ECX in its high half, the second leaf 7 EBX in its low half and ECX in its
// high half.
constexpr std::uint64_t kLeaf1Ssse3 = 1ull << (32 + 9);
constexpr std::uint64_t kLeaf1Aes = 1ull << (32 + 25);
constexpr std::uint64_t kLeaf1Avx = 1ull << (32 + 28);
constexpr std::uint64_t kLeaf7Bmi1 = 1ull << 3;
constexpr std::uint64_t kLeaf7Avx2 = 1ull << 5;
constexpr std::uint64_t kLeaf7Bmi2 = 1ull << 8;
// AVX-512 F, DQ, IFMA, PF, ER, CD, BW, VL
constexpr std::uint64_t kLeaf7Avx512 = (1ull << 16) | (1ull << 17) | (1ull << 21) | (1ull << 26) |
                                       (1ull << 27) | (1ull << 28) | (1ull << 30) | (1ull << 31);
constexpr std::uint64_t kLeaf7Sha = 1ull << 29;

}  // namespace

// The order matters: AVX-512 reaches SSSE3 only because the AVX2 added first is tested next. Needs
// of AVX-512 end as AVX-512, AVX2, BMI2 and SSSE3.
CpuFeatureSet RowFeatures(CpuFeatureSet needs) {
    using namespace crypto;
    if (needs & kCpuAvx512)
        needs |= kCpuAvx2 | kCpuBmi2;
    if (needs & (kCpuAvx2 | kCpuShaNi))
        needs |= kCpuSsse3;
    return needs;
}

// Sets a bit for each extension outside allowed, and the ~ before each word has OpenSSL clear
// those bits from what CPUID reports. allowed = SSSE3 hides AVX, AVX2, BMI, AVX-512, SHA and AES
// but leaves SSSE3.
std::string OpenSslCapMask(CpuFeatureSet allowed) {
    using namespace crypto;
    std::uint64_t leaf1 = 0, leaf7 = 0;
    if (!(allowed & kCpuSsse3))
        leaf1 |= kLeaf1Ssse3;
    // OpenSSL's one-block AVX paths would otherwise run where our kernel uses SSSE3.
    if (!(allowed & kCpuAvx2))
        leaf1 |= kLeaf1Avx, leaf7 |= kLeaf7Avx2;
    // BMI1 and BMI2 are hidden together under our single BMI2 flag.
    if (!(allowed & kCpuBmi2))
        leaf7 |= kLeaf7Bmi1 | kLeaf7Bmi2;
    if (!(allowed & kCpuAvx512))
        leaf7 |= kLeaf7Avx512;
    if (!(allowed & kCpuShaNi))
        leaf7 |= kLeaf7Sha;
    if (!(allowed & kCpuAesNi))
        leaf1 |= kLeaf1Aes;
    // Two 64-bit words in hex, with their prefixes and separator, fit well within 64 characters.
    char text[64];
    std::snprintf(text, sizeof text, "~0x%llx:~0x%llx", static_cast<unsigned long long>(leaf1),
                  static_cast<unsigned long long>(leaf7));
    return text;
}

// 0 maps to "portable". Otherwise the feature description is used with its spaces turned into
// commas, so two names separated by a space become two names separated by a comma.
std::string KernelSetting(CpuFeatureSet allowed) {
    if (allowed == 0)
        return "portable";
    std::string names = crypto::DescribeCpuFeatures(allowed);
    for (char& c : names)
        if (c == ' ')
            c = ',';
    return names;
}

bool RunRestrictedRow(std::string_view suite, std::string_view row, CpuFeatureSet allowed) {
    std::vector<std::string> env;
    // Drops any inherited value of the four variables so that each appears exactly once, with the
    // values chosen below.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view v(*e);
        if (!v.starts_with("OPENSSL_ia32cap=") && !v.starts_with("VORN_CRYPTO_KERNEL=") &&
            !v.starts_with("VORN_PORTABLE_CRYPTO=") && !v.starts_with("VORN_BENCH_ROW="))
            env.emplace_back(v);
    }
    env.push_back("OPENSSL_ia32cap=" + OpenSslCapMask(allowed));
    env.push_back("VORN_CRYPTO_KERNEL=" + KernelSetting(allowed));
    env.push_back("VORN_BENCH_ROW=" + std::string(row));
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    // These are strings rather than literals because argv takes non-const char*. /proc/self/exe
    // starts this same binary again, with the suite name as its only argument.
    std::string self = "/proc/self/exe", suiteArg(suite);
    char* argv[] = {self.data(), suiteArg.data(), nullptr};

    int fds[2];
    if (pipe(fds) != 0)
        return false;
    // The file actions make the pipe's write end the child's stdout and close both original
    // descriptors in the child only.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end before checking the spawn result. fgets can then reach end
    // of file, and the failure path leaks neither end.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return false;
    }
    // Pass the child's result lines on as they come, without its suite heading.
    FILE* out = fdopen(fds[0], "r");
    // If fdopen fails, the descriptor is closed by hand, out stays null, the loop is skipped, and
    // the child is still waited for.
    if (out == nullptr)
        close(fds[0]);
    char line[512];
    while (out != nullptr && std::fgets(line, sizeof line, out) != nullptr) {
        // Only lines starting with "== " are dropped; the child's mismatch and no-such-row
        // messages pass through.
        if (std::strncmp(line, "== ", 3) != 0) {
            std::fputs(line, stdout);
            std::fflush(stdout);
        }
    }
    if (out != nullptr)
        std::fclose(out);
    int status = 0;
    waitpid(pid, &status, 0);
    // Success means only a normal exit with status 0; a child that printed a mismatch note and
    // exited 1 counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string_view RequestedRow() {
    const char* row = std::getenv("VORN_BENCH_ROW");
    // An unset variable gives an empty view, which callers treat as a normal run. Otherwise the
    // view points into the environment.
    return row != nullptr ? std::string_view(row) : std::string_view();
}

void PrintCpu() {
    std::string model = "unknown CPU";
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);) {
        if (line.starts_with("model name")) {
            // Skips the colon and the one space that follows it.
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    std::printf("CPU: %s\nextensions our kernels can use: %s\n", model.c_str(),
                crypto::DescribeCpuFeatures(crypto::CpuFeaturesPresent()).c_str());
    if (crypto::CryptoFeatures() != crypto::CpuFeaturesPresent())
        std::printf("allowed by VORN_CRYPTO_KERNEL / VORN_PORTABLE_CRYPTO: %s\n",
                    crypto::DescribeCpuFeatures(crypto::CryptoFeatures()).c_str());
}

}  // namespace vorn::bench
