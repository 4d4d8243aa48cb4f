// Where a system-wide install keeps the desktop files, and writing them for the package.
#include "platform/SystemInstall.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/ApplicationId.h"
#include "platform/DesktopIntegration.h"

namespace vorn::platform {

namespace {

namespace fs = std::filesystem;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The same folder however it is written: trailing slashes, "..", links.
std::string Normalised(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error)
        canonical = path.lexically_normal();
    std::string text = canonical.string();
    // Trailing slashes are stripped so "/usr/share/" compares equal to "/usr/share"; the root "/"
    // keeps its slash.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::vector<std::string> SystemDataDirs() {
    const char* value = std::getenv("XDG_DATA_DIRS");
    // An unset or empty XDG_DATA_DIRS falls back to the two default folders.
    std::string list = value && *value ? value : "/usr/local/share:/usr/share";
    std::vector<std::string> dirs;
    std::size_t start = 0;
    // Using <= lets the last piece be read even after a trailing colon. Empty and relative pieces
    // are dropped, so "/opt/share::share" gives only "/opt/share".
    while (start <= list.size()) {
        // min turns a missing colon (npos) into the end of the list, so the last piece is taken
        // whole.
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string dir = list.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/')
            dirs.push_back(Normalised(dir));
        start = end + 1;
    }
    return dirs;
}

// Relative to base, or empty when path is not below it.
std::string Below(const std::string& base, const std::string& path) {
    // The slash in the prefix keeps "/usr/share2/x" from counting as below "/usr/share"; base
    // itself, too, gives empty.
    const std::string prefix = base + "/";
    return path.starts_with(prefix) ? path.substr(prefix.size()) : std::string();
}

}  // namespace

std::string SystemMimePackageName() {
    return "mime/packages/" + std::string(ApplicationId) + ".xml";
}

std::string SystemDesktopEntryName() {
    return "applications/" + std::string(ApplicationId) + ".desktop";
}

// Only Dolphin and Nemo give true; every other manager gives false.
bool ProvidedSystemWide(FileManager manager) {
    switch (manager) {
        case FileManager::Dolphin:
        case FileManager::Nemo:
            return true;
        default:
            return false;
    }
}

// Without a system-wide install, the presence test is returned unchanged. Otherwise the managers
// ProvidedSystemWide names are excluded, and an empty presence function counts as none present.
FileManagerPresence PerUserFileManagers(FileManagerPresence present, bool systemWide) {
    if (!systemWide)
        return present;
    return [present = std::move(present)](FileManager manager) {
        return !ProvidedSystemWide(manager) && present && present(manager);
    };
}

// Three checks, each giving empty on failure: the program's folder is named "bin", its sibling
// share is in the data folders after normalising, and the MIME package file is there.
// "/usr/bin/../bin/vorn" normalises to "/usr/bin/vorn", giving "/usr/share"; "/home/u/build/vorn"
// fails the first check.
std::string SystemShareDir(const std::string& programPath) {
    const fs::path bin = fs::path(programPath).lexically_normal().parent_path();
    if (bin.filename() != "bin")
        return {};
    const std::string share = Normalised(bin.parent_path() / "share");
    const std::vector<std::string> dirs = SystemDataDirs();
    if (std::find(dirs.begin(), dirs.end(), share) == dirs.end())
        return {};
    std::error_code error;
    // The error_code overload makes an unreadable folder count as not installed instead of
    // throwing.
    if (!fs::is_regular_file(fs::path(share) / SystemMimePackageName(), error))
        return {};
    return share;
}

bool RunningInstalledSystemWide() {
    // A function-local static is computed once, on the first call, and any exception counts as not
    // installed system-wide. Later changes to XDG_DATA_DIRS or to the files are not seen.
    static const bool systemWide = [] {
        try {
            return !SystemShareDir(CurrentProgramPath()).empty();
        } catch (const std::exception&) {
            return false;
        }
    }();
    return systemWide;
}

std::vector<std::string> WriteSystemFiles(const std::string& share,
                                          const std::string& programPath) {
    // The per-user writers fill a scratch tree laid out as the data folder, which is the
    // layout of PREFIX/share; from there the files go to share under the system's names.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw DesktopIntegrationError("cannot make a temporary folder: " +
                                      scratch.errorString().toStdString());
    const std::string data = scratch.filePath(QStringLiteral("share")).toStdString();
    // The scratch folder is laid out as a data folder and a config folder, so the per-user writers
    // can fill it unchanged.
    const DesktopFolders folders{data, scratch.filePath(QStringLiteral("config")).toStdString()};

    DesktopIntegration desktop(programPath, folders, false);
    std::vector<std::pair<std::string, bool>> everyType;
    // Every VORN type is registered, whatever the user's own choices.
    for (const FileTypeInfo& type : VornFileTypes())
        everyType.emplace_back(std::string(type.extension), true);
    desktop.RegisterFileTypes(everyType);
    // ProvidedSystemWide serves as the presence test, so only the Dolphin and Nemo entries are
    // made here.
    FileManagerMenus menus(programPath, folders, &ProvidedSystemWide);
    const FileManagerMenus::Report report = menus.Install();
    if (!report.problems.empty())
        throw DesktopIntegrationError(report.problems.front());

    // The per-user names of the MIME package and desktop entry, relative to the scratch data
    // folder, are renamed to the system names during the copy; every other file keeps its relative
    // path.
    const std::string mimePackage = Below(data, desktop.MimePackagePath());
    const std::string desktopEntry = Below(data, desktop.DesktopFilePath());
    std::vector<std::string> written;
    QDirIterator files(Q(data), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const std::string from = files.next().toStdString();
        std::string name = Below(data, from);
        if (name == mimePackage)
            name = SystemMimePackageName();
        else if (name == desktopEntry)
            name = SystemDesktopEntryName();
        // The existing file is removed first, because QFile::copy does not overwrite. Permissions
        // are then set to owner read and write, and read for group and others.
        const QString to = QDir(Q(share)).filePath(Q(name));
        // Files of the system's folders are read by all and run by none.
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) ||
            (QFileInfo::exists(to) && !QFile::remove(to)) || !QFile::copy(Q(from), to) ||
            !QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther))
            throw DesktopIntegrationError("cannot write " + to.toStdString());
        written.push_back(name);
    }
    // Sorted, so the list does not depend on the order the directory walk visits files.
    std::sort(written.begin(), written.end());
    return written;
}

}  // namespace vorn::platform
