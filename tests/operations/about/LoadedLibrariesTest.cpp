// The loaded-library list of the about box: which mappings count and where versions come from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/about/LoadedLibraries.h"

namespace vorn::tools {
namespace {

// Text in the /proc/self/maps format. It holds the program itself, one library mapped twice, a
// version in a file stem, an anonymous mapping, a locale archive, a path with a space marked
// deleted, the loader, the vdso and a data file whose name only resembles .so.
constexpr const char* kMaps =
    "55d0c000-55d0d000 r--p 00000000 fd:01 1001  /opt/vorn/bin/vorn-xp\n"
    "7f10a000-7f10b000 r--p 00000000 fd:01 2002  /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2\n"
    "7f10b000-7f10c000 r-xp 00001000 fd:01 2002  /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2\n"
    "7f20a000-7f20b000 r--p 00000000 fd:01 3003  /usr/lib/x86_64-linux-gnu/libfoo-2.1.so\n"
    "7f30a000-7f30b000 rw-p 00000000 00:00 0 \n"
    "7f40a000-7f40b000 r--p 00000000 fd:01 4004  /usr/lib/locale/locale-archive\n"
    "7f50a000-7f50b000 r--p 00000000 fd:01 5005  /tmp/my libs/libspace.so.3 (deleted)\n"
    "7f60a000-7f60b000 r--p 00000000 fd:01 6006  /usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2\n"
    "7ffd1000-7ffd2000 r-xp 00000000 00:00 0     [vdso]\n"
    "7f70a000-7f70b000 r--p 00000000 fd:01 7007  /usr/share/fonts/data.sob\n";

// Only shared libraries are kept, each once although libQt6Core has two mappings, in first-seen
// order. The " (deleted)" suffix is dropped and the space inside the path is kept. The executable,
// locale archive, vdso and data.sob are left out.
TEST(LoadedLibrariesTest, ListsEachSharedLibraryOnceInMappingOrder) {
    EXPECT_EQ(SharedLibraryPaths(kMaps),
              (std::vector<std::string>{"/usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2",
                                        "/usr/lib/x86_64-linux-gnu/libfoo-2.1.so",
                                        "/tmp/my libs/libspace.so.3",
                                        "/usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2"}));
}

// A version is the numeric dotted tail after ".so." or the numeric part between a dash and ".so".
// Anything non-numeric, such as "abc" or "tool", gives an empty string, and so does an empty name.
TEST(LoadedLibrariesTest, VersionFromTheFileName) {
    const struct {
        const char* name;
        const char* version;
    } cases[] = {
        {"libQt6Core.so.6.4.2", "6.4.2"},
        {"libc.so.6", "6"},
        {"libfoo-2.1.so", "2.1"},
        {"libfoo.so", ""},
        {"libx.so.abc", ""},
        {"libgcc_s.so.1", "1"},
        {"libstdc++.so.6.0.30", "6.0.30"},
        {"libname-tool.so", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionFromFileName(c.name), c.version) << c.name;
}

// ld-linux-x86-64.so.2 yields "2" from its suffix, not "64" from after its last dash, because the
// suffix after ".so." is taken first.
TEST(LoadedLibrariesTest, NamesAndVersionsOfSampleMaps) {
    const std::vector<LoadedLibrary> libraries = LoadedLibraries(kMaps);
    ASSERT_EQ(libraries.size(), 4u);
    EXPECT_EQ(libraries[0].name, "libQt6Core.so.6.4.2");
    EXPECT_EQ(libraries[0].version, "6.4.2");
    EXPECT_EQ(libraries[1].version, "2.1");
    EXPECT_EQ(libraries[2].name, "libspace.so.3");
    EXPECT_EQ(libraries[3].version, "2");
}

// A library whose file name carries no version gets it from its ELF soname; the C library
// and the dynamic loader are mapped into every test process and have one.
TEST(LoadedLibrariesTest, SonameOfRealLibraries) {
    // The lambda reads this process's own maps in 4096-byte chunks. If the file cannot be opened
    // the text is empty and sawC stays false.
    bool sawC = false;
    for (const std::string& path : SharedLibraryPaths([] {
             std::FILE* f = std::fopen("/proc/self/maps", "r");
             std::string text;
             char buffer[4096];
             std::size_t n = 0;
             while (f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                 text.append(buffer, n);
             if (f)
                 std::fclose(f);
             return text;
         }())) {
        if (path.find("/libc.so") != std::string::npos) {
            EXPECT_EQ(ElfSoname(path), "libc.so.6");
            sawC = true;
        }
    }
    EXPECT_TRUE(sawC);
    // A file that is not ELF and a path that does not exist both give an empty soname.
    EXPECT_EQ(ElfSoname("/proc/self/maps"), "");
    EXPECT_EQ(ElfSoname("/no/such/library.so"), "");
}

// On the live process libc must report "6", and every listed name must contain ".so".
TEST(LoadedLibrariesTest, ThisProcessListsTheCLibraryWithItsVersion) {
    bool found = false;
    for (const LoadedLibrary& library : LoadedLibrariesOfThisProcess()) {
        if (library.name.starts_with("libc.so")) {
            EXPECT_EQ(library.version, "6");
            found = true;
        }
        EXPECT_TRUE(library.name.find(".so") != std::string::npos) << library.name;
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vorn::tools
