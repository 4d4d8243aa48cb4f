// What the about box tells of the computer: the system's name and kernel, and its memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::tools {

// The distribution's name from os-release text: PRETTY_NAME, else NAME and VERSION, else
// "Linux". Quotes and backslash escapes are removed.
std::string OsReleaseName(std::string_view osRelease);

// "<distribution> (<kernel name> <kernel release>)", from /etc/os-release (or
// /usr/lib/os-release) and uname.
std::string SystemLine();

// The total physical memory in kilobytes of 1024 bytes.
std::uint64_t PhysicalMemoryKb();

}  // namespace vorn::tools
