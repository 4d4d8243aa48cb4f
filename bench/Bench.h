// vorn-bench: suites register themselves; each prints our figure beside the peer's.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::bench {

struct Suite {
    std::string_view name;     // `vorn-bench NAME`
    std::string_view summary;  // one line for the list
    void (*run)();
};

struct SuiteRegistration {
    explicit SuiteRegistration(Suite suite);
};

// Megabytes (10^6 bytes) per second of `work`, which processes `bytesPerCall` bytes per call.
// Runs for about `seconds` of this thread's processor time after a short warm-up and reports
// the best of five slices, which is the steadiest figure on a shared machine.
double MegabytesPerSecond(const std::function<void()>& work, std::size_t bytesPerCall,
                          double seconds = 1.0);

// One result line: "<label>  ours <x> MB/s  <peer> <y> MB/s  ratio <x/y>".
void PrintThroughput(std::string_view label, double ours, std::string_view peer, double theirs);

// Median wall time in seconds of `runs` calls.
double MedianSeconds(const std::function<void()>& work, int runs);

}  // namespace vorn::bench
