// Small option parser shared by the commands: options first taken by name, the rest positional.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::cli {

// Bad options or arguments; main prints the message and exits with status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Args {
  public:
    explicit Args(std::vector<std::string> args) : args_(std::move(args)) {}

    // True (and consumed) when --long or -s is present.
    bool Flag(std::string_view longName, std::string_view shortName = {});
    // The value of `--long V`, `--long=V` or `-s V`; UsageError when the value is missing.
    std::optional<std::string> Value(std::string_view longName, std::string_view shortName = {});
    // What is left; UsageError for any leftover option ("-" alone is a positional).
    std::vector<std::string> Positionals() const;

  private:
    std::vector<std::string> args_;
};

}  // namespace vorn::cli
