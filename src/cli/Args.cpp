// Option parsing for the `vorn` commands.
#include "cli/Args.h"

namespace vorn::cli {

namespace {
// An empty name never matches, so a missing short form cannot match an empty argument.
bool Matches(const std::string& arg, std::string_view longName, std::string_view shortName) {
    return (!longName.empty() && arg == longName) || (!shortName.empty() && arg == shortName);
}
}  // namespace

bool Args::Flag(std::string_view longName, std::string_view shortName) {
    bool found = false;
    // Every occurrence before "--" is erased, so a repeated flag still gives true and leaves
    // nothing for Positionals to reject.
    for (auto it = args_.begin(); it != args_.end();) {
        if (*it == "--")
            break;
        if (Matches(*it, longName, shortName)) {
            it = args_.erase(it);
            found = true;
        } else {
            ++it;
        }
    }
    return found;
}

std::optional<std::string> Args::Value(std::string_view longName, std::string_view shortName) {
    std::optional<std::string> value;
    // Each match overwrites `value`, so the last one wins: `--key a --key=b` gives "b".
    for (auto it = args_.begin(); it != args_.end();) {
        if (*it == "--")
            break;
        const std::string prefix = std::string(longName) + "=";
        // The `=` form is checked first and exists only for the long name. Without this test,
        // "--key=x" would be left over as an unknown option.
        if (!longName.empty() && it->starts_with(prefix)) {
            value = it->substr(prefix.size());
            it = args_.erase(it);
        } else if (Matches(*it, longName, shortName)) {
            if (it + 1 == args_.end())
                throw UsageError("option " + *it + " needs a value");
            value = *(it + 1);
            // The name and the next argument are erased together, even when that argument starts
            // with '-', for example `-C -x`.
            it = args_.erase(it, it + 2);
        } else {
            ++it;
        }
    }
    return value;
}

std::vector<std::string> Args::Positionals() const {
    std::vector<std::string> out;
    bool optionsEnded = false;
    for (const std::string& a : args_) {
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else {
            out.push_back(a);
        }
    }
    return out;
}

}  // namespace vorn::cli
