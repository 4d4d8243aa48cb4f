// Ties the program to the desktop: file types, the "open with" entry for all files, autostart.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::platform {

class SettingsStore;

// A registration file could not be written or removed, or a name is unusable.
class DesktopIntegrationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file type of the program, its MIME type and the setting that chooses whether it is claimed.
struct FileTypeInfo {
    std::string_view extension;  // without the dot
    std::string_view setting;    // empty: always registered
    std::string_view comment;    // English description
    std::string_view commentRu;  // the program's own Russian words
};

// enc, pky, fsig, asc, cred.
std::span<const FileTypeInfo> VornFileTypes();
// "application/x-vorn-" + extension.
std::string MimeTypeOf(std::string_view extension);

// The base folders the registrations go to: DataHome() for mime/ and applications/,
// ConfigHome() for autostart/.
struct DesktopFolders {
    std::string dataHome;
    std::string configHome;
    // The system's configuration folders ($XDG_CONFIG_DIRS), most important first: a file
    // manager's stock settings live there until the user changes them.
    std::vector<std::string> configDirs = {};
    static DesktopFolders Current();
};

// Which tools refreshed the desktop's caches; a tool that is not installed is skipped.
struct RefreshReport {
    bool mimeDatabase = false;
    bool desktopDatabase = false;
};

// User-scope registrations, as freedesktop.org describes them:
// - a shared-mime-info package mime/packages/vorn-xp.xml defining every type of the program
//   (VornFileTypes()), whatever is claimed: file managers that match their menus by type
//   (Dolphin) need the types to exist;
// - applications/vorn-xp.desktop, the program, whose MimeType lists the claimed types only, so
//   it becomes the default program for those and for nothing else; it claims no catch-all type
//   (the right-click entry for every file is the file managers' own, FileManagerMenus);
// - icons/hicolor/scalable/apps/vorn-xp.svg, the icon every entry names;
// - autostart/vorn-xp.desktop under the config folder, starting `"<path>" -autostart`.
// Every entry carries TryExec, so a desktop hides it once the program is moved or deleted.
// Every file is replaced atomically, and writing the same state again leaves the same bytes.
class DesktopIntegration {
  public:
    // programPath: absolute path of the desktop program the entries start.
    explicit DesktopIntegration(std::string programPath,
                                DesktopFolders folders = DesktopFolders::Current(),
                                bool refreshDatabases = true);

    // Claims (on) or releases (off) files named *.extension; extension is letters and digits.
    // Claimed: the program's entry lists the type, which makes it the type's default program.
    // Released: the type stays defined, only the entry no longer lists it.
    void RegisterFileType(std::string_view extension, bool on);
    // Several changes with one refresh of the caches.
    void RegisterFileTypes(const std::vector<std::pair<std::string, bool>>& changes);
    // The extensions claimed now (listed by the program's entry), sorted.
    std::vector<std::string> RegisteredFileTypes() const;

    void SetAutostart(bool on);
    bool AutostartEnabled() const;

    // Removes the MIME package, the desktop entry and the icon; autostart stays as it is.
    void RemoveDesktopEntries();
    // Removes every registration this class writes, autostart included.
    void UnregisterAll();

    // Runs update-mime-database and update-desktop-database where they are installed. The
    // changes above do so by themselves when they changed a file and refreshing is on.
    RefreshReport RefreshDatabases() const;
    const RefreshReport& LastRefresh() const { return lastRefresh_; }
    // How often the changes above refreshed the caches.
    int RefreshRuns() const { return refreshRuns_; }

    std::string MimePackagePath() const;
    std::string DesktopFilePath() const;
    // applications/vorn-xp-open.desktop, the "open with" entry for every file that earlier
    // versions wrote (it made the program the default for any unknown file); every write and
    // every removal takes it away.
    std::string OldOpenEntryPath() const;
    std::string AutostartFilePath() const;
    // icons/hicolor/scalable/apps/vorn-xp.svg under the data folder.
    std::string IconFilePath() const;

  private:
    bool WriteFileTypes(const std::vector<std::string>& extensions);
    void Refresh(bool changed);

    std::string programPath_;
    DesktopFolders folders_;
    bool refreshDatabases_;
    RefreshReport lastRefresh_;
    int refreshRuns_ = 0;
};

// The file types to claim by the RegENC, RegPKY, RegSIG and RegUUE flags (cred always);
// a missing flag counts as missingMeans.
std::vector<std::pair<std::string, bool>> FileTypeChoices(const SettingsStore& settings,
                                                          bool missingMeans);

// A desktop entry's string value: the backslash doubled; a control character, which no value
// can hold, is refused (DesktopIntegrationError).
std::string DesktopEntryValue(std::string_view text);
// One argument of a desktop entry's Exec line, quoted and escaped so that any path survives.
std::string QuoteExecArgument(std::string_view argument);
// The running executable's absolute path.
std::string CurrentProgramPath();
// Whether an address may be handed to the desktop's opener: http, https and mailto only.
bool IsOpenableAddress(std::string_view address);

}  // namespace vorn::platform
