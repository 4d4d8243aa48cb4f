// The shared libraries loaded into a process, as /proc/<pid>/maps lists them, with versions.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::tools {

struct LoadedLibrary {
    std::string path;     // as mapped
    std::string name;     // the file name without its folder
    std::string version;  // from the file name or the ELF soname; empty when neither has one
    bool operator==(const LoadedLibrary&) const = default;
};

// The files of the mappings whose name is a shared library ("libz.so", "libz.so.1.3"), once
// each, in the order of their first mapping; the program itself and "[vdso]" are left out.
std::vector<std::string> SharedLibraryPaths(std::string_view maps);

// The version a library's file name carries: what follows ".so." ("libQt6Core.so.6.4.2" is
// "6.4.2"), or the number before ".so" after a dash ("libfoo-2.1.so" is "2.1"); else empty.
std::string VersionFromFileName(std::string_view name);

// The DT_SONAME of an ELF shared object ("libc.so.6"); empty when it has none or is no ELF
// file of this machine's byte order.
std::string ElfSoname(const std::filesystem::path& file);

// The libraries of maps text with their versions: from the file name, else from the soname.
std::vector<LoadedLibrary> LoadedLibraries(std::string_view maps);

// The same for this process.
std::vector<LoadedLibrary> LoadedLibrariesOfThisProcess();

}  // namespace vorn::tools
