// Entry point of vorn-bench: runs the named suites, or all of them.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Bench.h"

namespace vorn::bench {
namespace {

std::vector<Suite>& Registry() {
    static std::vector<Suite> suites;
    return suites;
}

}  // namespace

SuiteRegistration::SuiteRegistration(Suite suite) {
    Registry().push_back(suite);
}

namespace {

// The processor time of this thread: on a machine shared with other work, the time slices
// given to other processes would otherwise count as ours, and by chance more on one side
// of a comparison than on the other. Every figure measured this way is in-memory work of
// one thread, so nothing it waits for goes missing.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

double MegabytesPerSecond(const std::function<void()>& work, std::size_t bytesPerCall,
                          double seconds) {
    for (int i = 0; i < 16; ++i)
        work();  // warm caches and frequency
    double best = 0;
    const double slice = seconds / 5;
    for (int s = 0; s < 5; ++s) {
        std::size_t calls = 0;
        const double start = ThreadSeconds();
        double now = start;
        do {
            for (int i = 0; i < 8; ++i)
                work();
            calls += 8;
            now = ThreadSeconds();
        } while (now - start < slice);
        best = std::max(best, static_cast<double>(calls * bytesPerCall) / (now - start) / 1e6);
    }
    return best;
}

void PrintThroughput(std::string_view label, double ours, std::string_view peer, double theirs) {
    std::printf("%-28.*s ours %9.1f MB/s   %-12.*s %9.1f MB/s   ratio %.2f\n",
                static_cast<int>(label.size()), label.data(), ours, static_cast<int>(peer.size()),
                peer.data(), theirs, theirs > 0 ? ours / theirs : 0.0);
    std::fflush(stdout);
}

double MedianSeconds(const std::function<void()>& work, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace vorn::bench

int main(int argc, char** argv) {
    using namespace vorn::bench;
    std::vector<std::string> wanted(argv + 1, argv + argc);
    if (!wanted.empty() && (wanted[0] == "--help" || wanted[0] == "-h")) {
        std::printf("Usage: vorn-bench [SUITE...]\nSuites:\n");
        for (const Suite& s : Registry())
            std::printf("  %-10.*s %.*s\n", static_cast<int>(s.name.size()), s.name.data(),
                        static_cast<int>(s.summary.size()), s.summary.data());
        return 0;
    }
    int ran = 0;
    for (const Suite& s : Registry()) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), s.name) == wanted.end())
            continue;
        std::printf("== %.*s\n", static_cast<int>(s.name.size()), s.name.data());
        s.run();
        ++ran;
    }
    if (ran == 0) {
        std::fprintf(stderr, "vorn-bench: no such suite; run vorn-bench --help\n");
        return 2;
    }
    return 0;
}
