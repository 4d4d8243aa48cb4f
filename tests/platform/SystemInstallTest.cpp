// A system-wide install: its desktop files are the per-user writers' own text under the
// system's names, and only a copy under a system data folder with our MIME package counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/DesktopIntegration.h"
#include "platform/FileManagerMenus.h"
#include "platform/SystemInstall.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

namespace vorn::platform {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadWholeFile;
using testsupport::TempDir;

// Sets XDG_DATA_DIRS for one test and puts the old value back.
class DataDirs {
  public:
    // Saves the current value first, so the destructor can restore it. A nullopt value unsets the
    // variable rather than setting it empty.
    explicit DataDirs(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("XDG_DATA_DIRS"))
            old_ = old;
        if (value)
            ::setenv("XDG_DATA_DIRS", value->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_DIRS");
    }
    // Puts back the saved value, or unsets the variable if none was saved, so a case leaves no
    // XDG_DATA_DIRS behind for later tests in the same process.
    ~DataDirs() {
        if (old_)
            ::setenv("XDG_DATA_DIRS", old_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_DIRS");
    }

  private:
    // Empty when XDG_DATA_DIRS was unset at construction.
    std::optional<std::string> old_;
};

// WriteSystemFiles writes under a share folder and returns the relative paths it wrote, in sorted
// order. Each written file must then match byte for byte what the per-user writers produce for the
// same program.
TEST(SystemInstall, WritesThePerUserTextUnderTheSystemNames) {
    TempDir dir;
    const std::string program = "/opt/vorn xp/bin/vorn-xp";
    const std::string share = (dir / "share").string();
    const std::vector<std::string> written = WriteSystemFiles(share, program);

    const std::vector<std::string> expected = {
        "applications/io.github.vornxp.VornXP.desktop",
        "icons/hicolor/scalable/apps/io.github.vornxp.VornXP.svg",
        "kio/servicemenus/vorn-xp-containers.desktop",
        "kio/servicemenus/vorn-xp-files.desktop",
        "kio/servicemenus/vorn-xp-paths.desktop",
        "kio/servicemenus/vorn-xp-signatures.desktop",
        "mime/packages/io.github.vornxp.VornXP.xml",
        "nemo/actions/vorn-xp-decrypt.nemo_action",
        "nemo/actions/vorn-xp-encrypt.nemo_action",
        "nemo/actions/vorn-xp-open.nemo_action",
        "nemo/actions/vorn-xp-shred.nemo_action",
        "nemo/actions/vorn-xp-sign.nemo_action",
        "nemo/actions/vorn-xp-verify.nemo_action",
    };
    EXPECT_EQ(written, expected);
    for (const std::string& name : written) {
        const fs::perms perms = fs::status(fs::path(share) / name).permissions();
        // Exactly 0644: read and write for the owner, read for group and others, and no execute
        // bit on any file.
        EXPECT_EQ(perms, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read)
            << name;
    }

    // The same program registered for one user with every type on writes the same bytes.
    const DesktopFolders user{(dir / "user-data").string(), (dir / "user-config").string()};
    DesktopIntegration desktop(program, user, false);
    std::vector<std::pair<std::string, bool>> every;
    // Turning every type on makes the per-user MIME package list them all, which is what the
    // system package is compared against.
    for (const FileTypeInfo& type : VornFileTypes())
        every.emplace_back(std::string(type.extension), true);
    desktop.RegisterFileTypes(every);
    // A presence check that answers true for every manager makes Install write every menu and
    // action.
    FileManagerMenus menus(program, user, [](FileManager) { return true; });
    menus.Install();
    EXPECT_EQ(ReadWholeFile(fs::path(share) / SystemMimePackageName()),
              ReadWholeFile(desktop.MimePackagePath()));
    EXPECT_EQ(ReadWholeFile(fs::path(share) / SystemDesktopEntryName()),
              ReadWholeFile(desktop.DesktopFilePath()));
    // Index 0 of the service menus and index 1 of the actions are compared against the paths menu
    // and the encrypt action. The actions are listed in the same sorted order as above, where
    // encrypt comes second.
    EXPECT_EQ(ReadWholeFile(fs::path(share) / "kio/servicemenus/vorn-xp-paths.desktop"),
              ReadWholeFile(menus.ServiceMenuPaths()[0]));
    EXPECT_EQ(ReadWholeFile(fs::path(share) / "nemo/actions/vorn-xp-encrypt.nemo_action"),
              ReadWholeFile(menus.NemoActionPaths()[1]));
    const std::string entry = ReadWholeFile(fs::path(share) / SystemDesktopEntryName());
    // The system entry names its icon by id rather than by path. It quotes the program because the
    // path holds a blank, and passes %f for a single file.
    EXPECT_NE(entry.find("\nIcon=io.github.vornxp.VornXP\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=\"/opt/vorn xp/bin/vorn-xp\" %f\n"), std::string::npos);

    // Written again over itself, the files stay as they are.
    EXPECT_EQ(WriteSystemFiles(share, program), expected);
}

// SystemShareDir is non-empty only when three things hold. The program sits in a bin folder. The
// sibling share folder holds our MIME package. That share is listed in XDG_DATA_DIRS, where a
// trailing slash on the entry still matches, as the first case shows.
TEST(SystemInstall, CountsOnlyAProgramBesideASystemShareWithOurPackage) {
    TempDir dir;
    const fs::path prefix = dir / "usr";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share/mime/packages");
    // Only the usr tree gets our package; the bare tree keeps an empty share, so it fails on the
    // package alone.
    std::ofstream(prefix / "share" / SystemMimePackageName()) << "<mime-info/>\n";
    fs::create_directories(dir / "bare/bin");
    fs::create_directories(dir / "bare/share");
    const std::string share = (prefix / "share").string();
    const std::string program = (prefix / "bin/vorn-xp").string();

    struct Case {
        const char* what;
        std::optional<std::string> dataDirs;
        std::string program;
        bool systemWide;
    };
    const Case cases[] = {
        {"share in XDG_DATA_DIRS", "/nowhere:" + share + "/", program, true},
        {"share not in XDG_DATA_DIRS", "/usr/local/share:/usr/share", program, false},
        {"XDG_DATA_DIRS unset: /usr/local/share and /usr/share only", std::nullopt, program, false},
        {"no MIME package of ours", (dir / "bare/share").string(),
         (dir / "bare/bin/vorn-xp").string(), false},
        {"not in a bin folder (a build tree)", share, (prefix / "build/vorn-xp").string(), false},
    };
    for (const Case& c : cases) {
        // Scoped to one iteration, so each case sees only its own XDG_DATA_DIRS and the original
        // value returns after the loop.
        DataDirs dirs(c.dataDirs);
        // An empty result means the program is not counted as system-wide.
        EXPECT_EQ(SystemShareDir(c.program).empty(), !c.systemWide) << c.what;
    }
}

// With true, PerUserFileManagers hides the managers whose menus the system install already writes,
// so per-user copies are not added beside them. With false, it passes the presence check through
// unchanged.
TEST(SystemInstall, PerUserEntriesLeaveOutWhatTheInstallProvides) {
    const FileManagerPresence all = [](FileManager) { return true; };
    const FileManagerPresence perUser = PerUserFileManagers(all, true);
    const FileManagerPresence unchanged = PerUserFileManagers(all, false);
    for (const FileManager manager : {FileManager::Dolphin, FileManager::Nautilus,
                                      FileManager::Caja, FileManager::Nemo, FileManager::Thunar}) {
        EXPECT_EQ(perUser(manager), !ProvidedSystemWide(manager)) << FileManagerName(manager);
        EXPECT_TRUE(unchanged(manager)) << FileManagerName(manager);
    }
    // These agree with the written list: the two managers whose menu folders appear there count as
    // provided, and one whose folder does not appear does not.
    EXPECT_TRUE(ProvidedSystemWide(FileManager::Dolphin));
    EXPECT_TRUE(ProvidedSystemWide(FileManager::Nemo));
    EXPECT_FALSE(ProvidedSystemWide(FileManager::Thunar));
}

}  // namespace
}  // namespace vorn::platform
