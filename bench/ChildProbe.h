// Figures measured in a child process that runs under another environment.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::bench {

// OpenSSL reads OPENSSL_ia32cap once, while libcrypto initialises before main, and a run
// that shows OpenSSL both with and without an instruction set needs both settings at once:
// the restricted figure therefore comes from a child, this same program started with the
// variable in its environment.

// A probe the child can run: takes its argument and returns a figure.
struct ProbeRegistration {
    ProbeRegistration(std::string_view name, double (*run)(std::string_view argument));
};

// Starts this program with `environment` added, has it run the probe, and returns its figure;
// a negative value when the child failed.
double ProbeInChild(std::string_view name, std::string_view argument,
                    const std::vector<std::pair<std::string, std::string>>& environment);

// Called first thing in main: when this process is such a child, runs its probe, prints the
// figure and returns true.
bool RunProbeIfAsked();

}  // namespace vorn::bench
