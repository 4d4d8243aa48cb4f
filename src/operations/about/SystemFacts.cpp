// The system line from os-release and uname; the memory from sysconf.
#include "operations/about/SystemFacts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace vorn::tools {
namespace {

// An os-release value: shell-like quoting with double or single quotes and backslashes.
std::string Unquote(std::string_view value) {
    // Matching outer quotes are dropped, so "\"Foo 2\"" becomes Foo 2. A value with only an
    // opening quote keeps that quote.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash is dropped and the character after it kept as is, so a\"b gives a"b. A lone
        // trailing backslash is kept.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        out += value[i];
    }
    return out;
}

}  // namespace

std::string OsReleaseName(std::string_view osRelease) {
    std::map<std::string, std::string> values;
    std::istringstream lines{std::string(osRelease)};
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        // Blank lines, comments and lines without '=' are skipped. A later line for the same key
        // replaces the earlier one.
        if (line.empty() || line.front() == '#' || eq == std::string::npos)
            continue;
        values[line.substr(0, eq)] = Unquote(std::string_view(line).substr(eq + 1));
    }
    // operator[] inserts an empty value for a missing key, so the lookups below need no existence
    // checks.
    if (!values["PRETTY_NAME"].empty())
        return values["PRETTY_NAME"];
    std::string name = values["NAME"];
    // NAME "Foo" with VERSION "2" gives "Foo 2"; VERSION alone gives just "2".
    if (!values["VERSION"].empty())
        name += (name.empty() ? "" : " ") + values["VERSION"];
    return name.empty() ? "Linux" : name;
}

std::string SystemLine() {
    std::string text;
    // The first file that opens is used; if neither opens, the text stays empty and the name falls
    // back to "Linux".
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        if (in) {
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            break;
        }
    }
    std::string line = OsReleaseName(text);
    struct utsname names {};
    // If uname fails, the kernel part is left out.
    if (::uname(&names) == 0)
        line += std::string(" (") + names.sysname + " " + names.release + ")";
    return line;
}

std::uint64_t PhysicalMemoryKb() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf returns -1 when it cannot tell, and then 0 is reported.
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // The multiplication is done in 64 bits before dividing: 4,000,000 pages of 4096 bytes gives
    // 16,000,000 KB.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 1024;
}

}  // namespace vorn::tools
