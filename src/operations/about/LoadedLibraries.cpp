// Reading /proc/self/maps and the soname of ELF shared objects.
#include "operations/about/LoadedLibraries.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vorn::tools {
namespace {

// Accepts text that starts with a digit and holds only digits and dots: "6.4.2" and "1" pass; "",
// ".1" and "1a" fail.
bool IsVersion(std::string_view text) {
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
           });
}

// Matches "libz.so" and "libz.so.1.3" but not "libz.sox".
bool IsSharedLibraryName(std::string_view name) {
    return name.ends_with(".so") || name.find(".so.") != std::string_view::npos;
}

// Reads exactly size bytes at offset; false when the file is shorter.
bool ReadAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
    auto* out = static_cast<char*>(into);
    std::size_t done = 0;
    while (done < size) {
        // pread may return fewer bytes than asked, so the loop resumes where it stopped. A return
        // of 0 (end of file) or -1 fails the whole read.
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One template serves the 32- and 64-bit layouts. It reads the header, then the whole section
// table, then each dynamic section and the string table that section links to.
template <class Ehdr, class Shdr, class Dyn>
std::string SonameOf(int fd) {
    Ehdr header{};
    // The table is read straight into an array of Shdr, so any other entry size is rejected. More
    // than 4096 sections is refused, which bounds the allocation.
    if (!ReadAt(fd, &header, sizeof header, 0) || header.e_shentsize != sizeof(Shdr) ||
        header.e_shnum == 0 || header.e_shnum > 4096)
        return {};
    std::vector<Shdr> sections(header.e_shnum);
    if (!ReadAt(fd, sections.data(), sections.size() * sizeof(Shdr), header.e_shoff))
        return {};
    for (const Shdr& section : sections) {
        // A dynamic section's sh_link is the index of its string table; an out-of-range index is
        // skipped rather than followed.
        if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections.size())
            continue;
        const Shdr& strings = sections[section.sh_link];
        // The entry count is capped at 4096 so a huge sh_size cannot force a huge allocation. For
        // example, a 512-byte section of 16-byte Elf64_Dyn entries gives 32.
        const std::size_t count = std::min<std::size_t>(section.sh_size / sizeof(Dyn), 4096);
        std::vector<Dyn> entries(count);
        if (!ReadAt(fd, entries.data(), count * sizeof(Dyn), section.sh_offset))
            return {};
        for (const Dyn& entry : entries) {
            // DT_NULL ends the dynamic array, so entries after it are never examined.
            if (entry.d_tag == DT_NULL)
                break;
            // DT_SONAME's d_val is an offset into the string table; an offset at or past the
            // table's end is skipped.
            if (entry.d_tag != DT_SONAME || entry.d_un.d_val >= strings.sh_size)
                continue;
            char name[256] = {};
            // The read never goes past the string table: with 40 bytes left after the offset, room
            // is 40; with 1000 left, it is 255.
            const std::size_t room =
                std::min<std::size_t>(sizeof name - 1, strings.sh_size - entry.d_un.d_val);
            // The name may end before the table does; a short read still holds it.
            const ssize_t n =
                ::pread(fd, name, room, static_cast<off_t>(strings.sh_offset + entry.d_un.d_val));
            if (n <= 0)
                return {};
            // strnlen stops at the name's terminating zero within the bytes actually read, so a
            // name longer than 255 bytes is cut short.
            return std::string(name, ::strnlen(name, static_cast<std::size_t>(n)));
        }
    }
    return {};
}

}  // namespace

std::vector<std::string> SharedLibraryPaths(std::string_view maps) {
    std::vector<std::string> paths;
    std::istringstream lines{std::string(maps)};
    std::string line;
    while (std::getline(lines, line)) {
        // address perms offset dev inode path; the path may hold blanks.
        std::size_t at = 0;
        // Each pass skips the blanks before a field and then jumps to the space after it; a line
        // with fewer than five fields reaches npos and is dropped.
        for (int field = 0; field < 5 && at != std::string::npos; ++field) {
            at = line.find_first_not_of(' ', at);
            at = at == std::string::npos ? at : line.find(' ', at);
        }
        if (at == std::string::npos)
            continue;
        at = line.find_first_not_of(' ', at);
        // Lines with no path (anonymous memory) or a bracketed pseudo-name such as "[vdso]" or
        // "[heap]" do not start with '/' and are dropped.
        if (at == std::string::npos || line[at] != '/')
            continue;
        std::string path = line.substr(at);
        // " (deleted)" is 10 characters long; stripping it leaves the file's own path and name.
        if (path.ends_with(" (deleted)"))
            path.resize(path.size() - 10);
        const std::string name = std::filesystem::path(path).filename().string();
        // The linear search keeps the order of first mapping, so a library mapped in several
        // segments is listed once.
        if (IsSharedLibraryName(name) && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }
    return paths;
}

std::string VersionFromFileName(std::string_view name) {
    // The first ".so." decides: "libfoo.so.1.2" gives "1.2", and "libfoo.so.1a" gives empty
    // without trying the dash form.
    if (const std::size_t so = name.find(".so."); so != std::string_view::npos) {
        const std::string_view rest = name.substr(so + 4);
        return IsVersion(rest) ? std::string(rest) : std::string();
    }
    if (name.ends_with(".so")) {
        // For "libfoo-2.1.so", the stem "libfoo-2.1" ends in "2.1" after its last dash.
        // "libfoo-bar.so" gives empty.
        const std::string_view stem = name.substr(0, name.size() - 3);
        const std::size_t dash = stem.rfind('-');
        if (dash != std::string_view::npos && IsVersion(stem.substr(dash + 1)))
            return std::string(stem.substr(dash + 1));
    }
    return {};
}

std::string ElfSoname(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    unsigned char ident[EI_NIDENT] = {};
    std::string soname;
    const unsigned char nativeOrder =
        std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (ReadAt(fd, ident, sizeof ident, 0) && ident[EI_MAG0] == ELFMAG0 &&
        ident[EI_MAG1] == ELFMAG1 && ident[EI_MAG2] == ELFMAG2 && ident[EI_MAG3] == ELFMAG3 &&
        ident[EI_DATA] == nativeOrder) {
        // Any other ELF class leaves the soname empty.
        if (ident[EI_CLASS] == ELFCLASS64)
            soname = SonameOf<Elf64_Ehdr, Elf64_Shdr, Elf64_Dyn>(fd);
        else if (ident[EI_CLASS] == ELFCLASS32)
            soname = SonameOf<Elf32_Ehdr, Elf32_Shdr, Elf32_Dyn>(fd);
    }
    ::close(fd);
    return soname;
}

std::vector<LoadedLibrary> LoadedLibraries(std::string_view maps) {
    std::vector<LoadedLibrary> libraries;
    for (std::string& path : SharedLibraryPaths(maps)) {
        LoadedLibrary library;
        library.name = std::filesystem::path(path).filename().string();
        library.version = VersionFromFileName(library.name);
        // A file name without a version, such as "libfoo.so", falls back to the soname: a soname
        // of "libfoo.so.3" yields "3".
        if (library.version.empty())
            library.version = VersionFromFileName(ElfSoname(path));
        library.path = std::move(path);
        libraries.push_back(std::move(library));
    }
    return libraries;
}

std::vector<LoadedLibrary> LoadedLibrariesOfThisProcess() {
    // If the file cannot be opened, the stream yields no text and the list comes back empty.
    std::ifstream in("/proc/self/maps");
    const std::string maps{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return LoadedLibraries(maps);
}

}  // namespace vorn::tools
