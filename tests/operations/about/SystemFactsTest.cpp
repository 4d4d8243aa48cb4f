// The system line's distribution name from os-release text, and the memory figure.
#include <gtest/gtest.h>

#include "operations/about/SystemFacts.h"

namespace vorn::tools {
namespace {

// PRETTY_NAME wins. Without it, NAME and VERSION are joined with a space. Double or single quotes
// are removed, backslash escapes are undone and comment lines are skipped. An empty PRETTY_NAME
// falls back to NAME, and empty text gives "Linux".
TEST(SystemFactsTest, DistributionNameFromOsRelease) {
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\nVERSION=\"39 (Workstation Edition)\"\n", "Fedora 39 (Workstation Edition)"},
        {"# comment\nPRETTY_NAME='Alpine Linux v3.19'\n", "Alpine Linux v3.19"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" OS\"\n", "Say \"hi\" OS"},
        {"PRETTY_NAME=\"\"\nNAME=Arch\n", "Arch"},
        {"", "Linux"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OsReleaseName(c.text), c.name) << c.text;
}

// Only coarse checks on the running machine: the line names the kernel as "(Linux " and memory
// exceeds 1024 KB.
TEST(SystemFactsTest, SystemLineNamesTheKernelAndMemoryIsThere) {
    EXPECT_NE(SystemLine().find("(Linux "), std::string::npos) << SystemLine();
    EXPECT_GT(PhysicalMemoryKb(), 1024u);
}

}  // namespace
}  // namespace vorn::tools
