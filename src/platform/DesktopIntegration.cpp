// Writes the freedesktop.org registrations: MIME package, desktop entry, autostart entry.
#include "platform/DesktopIntegration.h"

#include "platform/ProgramIcon.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <set>

#include "platform/RegistrationFiles.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "platform/XdgPaths.h"

namespace vorn::platform {

namespace {

// MimeTypeOf("enc") gives "application/x-vorn-enc"; RegisteredFileTypes strips the same prefix to
// get the extension back.
constexpr std::string_view kMimePrefix = "application/x-vorn-";

// The table's order is the order of the defined types in the MIME package and of FileTypeChoices.
// cred has no setting, so FileTypeChoices always claims it.
constexpr FileTypeInfo kFileTypes[] = {
    {"enc", settings::RegENC, "VORN XP encrypted container", "Зашифрованные файлы"},
    {"pky", settings::RegPKY, "VORN XP personal key", "Файлы ключей"},
    {"fsig", settings::RegSIG, "VORN XP file signature", "Файлы цифровой подписи VORN"},
    {"asc", settings::RegUUE, "VORN XP ASCII armour", "ASCII - файлы"},
    {"cred", {}, "VORN XP crypto editor note", "Файлы крипто-редактора"},
};

// An exact, case-sensitive match. Extensions reaching it through RegisterFileTypes are already
// lowercased by CheckedExtension.
const FileTypeInfo* KnownType(std::string_view extension) {
    for (const FileTypeInfo& type : kFileTypes)
        if (type.extension == extension)
            return &type;
    return nullptr;
}

// The extension becomes part of a MIME type, a glob and XML: letters and digits only.
std::string CheckedExtension(std::string_view extension) {
    std::string out;
    // The loop stops at the first character that is not a letter or digit. The size comparison
    // below then refuses the name: "tar.gz" stops at '.', leaving "tar" (3) against 6. "ENC" is
    // accepted as "enc", and anything over 16 characters is refused.
    for (const char c : extension) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok)
            break;
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (out.empty() || out.size() != extension.size() || out.size() > 16)
        throw DesktopIntegrationError("not a usable file extension: \"" + std::string(extension) +
                                      "\" (letters and digits only, without the dot)");
    return out;
}

// A string value of a desktop entry: a backslash is written doubled; a line break cannot be
// written at all, and a path holding one is refused rather than cut.
std::string EntryValue(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Tab and line breaks are refused along with the other C0 controls and DEL. Bytes from
        // 0x80 up pass unchanged, so UTF-8 paths survive.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            throw DesktopIntegrationError("a desktop entry cannot hold control characters: \"" +
                                          std::string(text) + "\"");
        // The backslash is doubled, so a\b is written as a\\b.
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string MimePackage(const std::vector<std::string>& extensions) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    // Each extension gets one mime-type element. A known type carries its English and Russian
    // comments; any other extension gets a generic English comment built from its name.
    for (const std::string& ext : extensions) {
        const FileTypeInfo* known = KnownType(ext);
        xml += "  <mime-type type=\"" + MimeTypeOf(ext) + "\">\n";
        if (known) {
            xml += "    <comment>" + std::string(known->comment) + "</comment>\n";
            xml += "    <comment xml:lang=\"ru\">" + std::string(known->commentRu) + "</comment>\n";
        } else {
            xml += "    <comment>VORN XP " + ext + " file</comment>\n";
        }
        if (ext == "asc") {
            // *.asc is also PGP armour and plain text: claim only files that are uuencoded.
            xml += "    <sub-class-of type=\"text/plain\"/>\n";
            // The magic requires the text "begin " at offset 0, so an .asc file without it is not
            // matched by content.
            xml += "    <magic priority=\"60\">\n";
            xml += "      <match type=\"string\" value=\"begin \" offset=\"0\"/>\n";
            xml += "    </magic>\n";
        }
        xml += "    <glob pattern=\"*." + ext + "\"/>\n";
        xml += "  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    return xml;
}

// The lines of a desktop entry that start the program: Exec with its arguments (field codes
// such as %f or our own options), TryExec, the icon, no terminal.
std::string LaunchLines(const std::string& program, std::string_view arguments) {
    // Exec gets the quoted, %-escaped program path, while TryExec gets the plain path with only
    // EntryValue's escaping. The arguments are appended unquoted, so field codes such as %f stay
    // active.
    return "Exec=" + QuoteExecArgument(program) + " " + std::string(arguments) +
           "\n"
           "TryExec=" +
           EntryValue(program) +
           "\n"
           "Icon=" +
           std::string(kProgramIconName) +
           "\n"
           "Terminal=false\n";
}

}  // namespace

std::span<const FileTypeInfo> VornFileTypes() {
    return kFileTypes;
}

std::string MimeTypeOf(std::string_view extension) {
    return std::string(kMimePrefix) + std::string(extension);
}

DesktopFolders DesktopFolders::Current() {
    // Errors from the XDG folder lookups are rethrown as DesktopIntegrationError, so callers catch
    // a single type.
    try {
        return {DataHome(), ConfigHome(), ConfigDirs()};
    } catch (const std::runtime_error& e) {
        throw DesktopIntegrationError(e.what());
    }
}

DesktopIntegration::DesktopIntegration(std::string programPath, DesktopFolders folders,
                                       bool refreshDatabases)
    : programPath_(std::move(programPath)),
      folders_(std::move(folders)),
      refreshDatabases_(refreshDatabases) {
    // A relative path such as "vorn" is refused here, before any file is touched.
    if (programPath_.empty() || programPath_.front() != '/')
        throw DesktopIntegrationError("the program path must be absolute: \"" + programPath_ +
                                      "\"");
    (void)EntryValue(programPath_);  // refuse an unwritable path before anything is written
}

std::string DesktopIntegration::MimePackagePath() const {
    return folders_.dataHome + "/mime/packages/vorn-xp.xml";
}
std::string DesktopIntegration::DesktopFilePath() const {
    return folders_.dataHome + "/applications/vorn-xp.desktop";
}
std::string DesktopIntegration::OldOpenEntryPath() const {
    return folders_.dataHome + "/applications/vorn-xp-open.desktop";
}
std::string DesktopIntegration::IconFilePath() const {
    return folders_.dataHome + "/icons/hicolor/scalable/apps/" + std::string(kProgramIconName) +
           ".svg";
}

std::string DesktopIntegration::AutostartFilePath() const {
    return folders_.configHome + "/autostart/vorn-xp.desktop";
}

// The result comes only from the desktop entry's MimeType line. Searching for "\nMimeType=" with
// the leading newline matches only a key that starts a line.
std::vector<std::string> DesktopIntegration::RegisteredFileTypes() const {
    std::set<std::string> found;
    const std::string entry = ReadWholeFile(DesktopFilePath());
    std::size_t at = entry.find("\nMimeType=");
    if (at == std::string::npos)
        return {};
    at += std::string_view("\nMimeType=").size();
    // When the line is the file's last and has no newline, find returns npos. npos - at is then
    // huge, so substr takes the rest of the file.
    const std::string types = entry.substr(at, entry.find('\n', at) - at);
    std::size_t from = 0;
    while (from < types.size()) {
        std::size_t end = types.find(';', from);
        if (end == std::string::npos)
            end = types.size();
        const std::string_view type = std::string_view(types).substr(from, end - from);
        // "application/x-vorn-enc;application/x-vorn-pky;" yields {"enc", "pky"}. An empty piece
        // (from ";;") or a foreign type has no prefix and is skipped, and the set sorts and drops
        // duplicates.
        if (type.starts_with(kMimePrefix))
            found.insert(std::string(type.substr(kMimePrefix.size())));
        from = end + 1;
    }
    return {found.begin(), found.end()};
}

void DesktopIntegration::RegisterFileType(std::string_view extension, bool on) {
    RegisterFileTypes({{std::string(extension), on}});
}

void DesktopIntegration::RegisterFileTypes(
    const std::vector<std::pair<std::string, bool>>& changes) {
    // Changes are applied in order on top of what the entry lists now, so a later change to the
    // same extension wins. CheckedExtension can throw before any file is written.
    std::vector<std::string> current = RegisteredFileTypes();
    std::set<std::string> wanted(current.begin(), current.end());
    for (const auto& [extension, on] : changes) {
        const std::string ext = CheckedExtension(extension);
        if (on)
            wanted.insert(ext);
        else
            wanted.erase(ext);
    }
    // Passing the set keeps the extensions sorted, so the same choices always produce the same
    // bytes and no refresh.
    Refresh(WriteFileTypes({wanted.begin(), wanted.end()}));
}

// Returns whether any file was written or removed, which Refresh uses to decide whether to rebuild
// the caches.
bool DesktopIntegration::WriteFileTypes(const std::vector<std::string>& extensions) {
    // Every type of the program is defined, claimed or not; an extension of no known type
    // is defined while it is claimed.
    std::vector<std::string> defined;
    for (const FileTypeInfo& type : kFileTypes)
        defined.emplace_back(type.extension);
    for (const std::string& ext : extensions)
        if (!KnownType(ext))
            defined.push_back(ext);
    bool changed = ReplaceFileIfChanged(MimePackagePath(), MimePackage(defined));

    std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n"
        "Name=VORN XP\n"
        "GenericName=Cryptographic workstation\n"
        "GenericName[ru]=Криптографическая станция\n"
        "Comment=Encrypt, sign, hash and destroy files with your personal key\n" +
        LaunchLines(programPath_, "%f") + "Categories=Utility;Security;\n";
    // When nothing is claimed, no MimeType line is written, and RegisteredFileTypes then reports
    // none.
    if (!extensions.empty()) {
        entry += "MimeType=";
        for (const std::string& ext : extensions)
            entry += MimeTypeOf(ext) + ";";
        entry += "\n";
    }
    // The call comes before || changed so that every write runs. Putting changed first would
    // short-circuit and skip the remaining files once something had changed.
    changed = ReplaceFileIfChanged(IconFilePath(), std::string(ProgramIconSvg())) || changed;
    changed = ReplaceFileIfChanged(DesktopFilePath(), entry) || changed;
    // The old open-with entry is removed on every write, whether or not it exists.
    changed = RemoveFileIfPresent(OldOpenEntryPath()) || changed;
    return changed;
}

void DesktopIntegration::SetAutostart(bool on) {
    // Autostart never calls Refresh: neither refresh tool reads the autostart folder.
    if (!on) {
        RemoveFileIfPresent(AutostartFilePath());
        return;
    }
    ReplaceFileIfChanged(AutostartFilePath(),
                         "[Desktop Entry]\n"
                         "Type=Application\n"
                         "Version=1.0\n"
                         "Name=VORN XP\n" +
                             LaunchLines(programPath_, "-autostart") +
                             "X-GNOME-Autostart-enabled=true\n");
}

bool DesktopIntegration::AutostartEnabled() const {
    // Only the file's existence is checked, not its contents.
    return QFileInfo::exists(Q(AutostartFilePath()));
}

void DesktopIntegration::RemoveDesktopEntries() {
    bool changed = RemoveFileIfPresent(MimePackagePath());
    changed = RemoveFileIfPresent(DesktopFilePath()) || changed;
    changed = RemoveFileIfPresent(OldOpenEntryPath()) || changed;
    changed = RemoveFileIfPresent(IconFilePath()) || changed;
    // Four removals lead to one refresh, and only if at least one file was actually there.
    Refresh(changed);
}

void DesktopIntegration::UnregisterAll() {
    // The autostart removal's result is ignored: only the removals inside RemoveDesktopEntries
    // decide the refresh.
    RemoveFileIfPresent(AutostartFilePath());
    RemoveDesktopEntries();
}

// The caches are rebuilt only after a real change, so registering at every start is cheap.
void DesktopIntegration::Refresh(bool changed) {
    // Both lastRefresh_ and refreshRuns_ change only when the tools actually run.
    if (!changed || !refreshDatabases_)
        return;
    lastRefresh_ = RefreshDatabases();
    ++refreshRuns_;
}

RefreshReport DesktopIntegration::RefreshDatabases() const {
    // Arguments go straight to the program, never through a shell.
    const auto run = [](const char* tool, const std::string& dir) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        // findExecutable searches PATH. If the tool or the target folder is missing, the step
        // reports false without starting anything.
        if (program.isEmpty() || !QFileInfo::exists(Q(dir)))
            return false;
        QProcess process;
        // Their notes (such as a data folder outside XDG_DATA_DIRS) are not ours to print.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, {Q(dir)});
        // After 60 seconds the tool is killed and waited for again, so it does not linger, and the
        // step counts as failed.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        // Success needs a normal exit with code 0, so a crash counts as failure.
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    RefreshReport report;
    report.mimeDatabase = run("update-mime-database", folders_.dataHome + "/mime");
    // The desktop database is refreshed whatever the MIME step reported.
    report.desktopDatabase = run("update-desktop-database", folders_.dataHome + "/applications");
    return report;
}

std::vector<std::pair<std::string, bool>> FileTypeChoices(const SettingsStore& settings,
                                                          bool missingMeans) {
    std::vector<std::pair<std::string, bool>> choices;
    for (const FileTypeInfo& type : kFileTypes) {
        // With missingMeans false and RegENC absent, enc is off, while cred stays on because it
        // has no setting.
        bool on = true;
        if (!type.setting.empty())
            on = settings.ReadFlag(type.setting).value_or(missingMeans);
        choices.emplace_back(std::string(type.extension), on);
    }
    return choices;
}

std::string DesktopEntryValue(std::string_view text) {
    return EntryValue(text);
}

// "/opt/50%$x" becomes "/opt/50%%\$x" inside the quotes, and EntryValue then doubles the backslash
// to "/opt/50%%\\$x".
std::string QuoteExecArgument(std::string_view argument) {
    // Inside double quotes the Exec rules want ", `, $ and \ escaped by a backslash, and every
    // % doubled so that it is not read as a field code. EntryValue then doubles backslashes.
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return EntryValue(quoted);
}

std::string CurrentProgramPath() {
    std::string buffer(4096, '\0');
    const ssize_t size = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink writes no terminating NUL and may truncate. A result filling all 4096 bytes could
    // be cut off, so it is refused, as is a failure (size -1 or 0).
    if (size <= 0 || static_cast<std::size_t>(size) >= buffer.size())
        throw DesktopIntegrationError("cannot find the path of the running program");
    buffer.resize(static_cast<std::size_t>(size));
    return buffer;
}

bool IsOpenableAddress(std::string_view address) {
    const auto startsWithNoCase = [&](std::string_view prefix) {
        if (address.size() <= prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = address[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i])
                return false;
        }
        return true;
    };
    for (const char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return startsWithNoCase("http://") || startsWithNoCase("https://") ||
           startsWithNoCase("mailto:");
}

}  // namespace vorn::platform
