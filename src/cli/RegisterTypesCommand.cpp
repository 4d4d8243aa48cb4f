// `vorn register-types`: makes the desktop open the program's file types with VORN XP.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Printable.h"
#include "platform/DesktopIntegration.h"
#include "platform/FileManagerMenus.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInstall.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

// Printed for --help and -h.
constexpr const char* kHelp =
    "Usage: vorn register-types [--program PATH] [--remove]\n"
    "Registers VORN XP with the desktop for the current user: defines its file types,\n"
    "makes it the program that opens the types its settings choose, and puts its entries\n"
    "in the right-click menus of the file managers installed.\n"
    "\n"
    "The types *.enc, *.pky, *.fsig, *.asc and *.cred are always defined (file managers\n"
    "that match their menus by type need them). VORN XP opens *.enc, *.pky, *.fsig and\n"
    "*.asc by default when their settings RegENC, RegPKY, RegSIG and RegUUE are on (a\n"
    "setting that is not stored counts as off, as in the settings window), and *.cred\n"
    "always. *.asc is a VORN type only for uuencoded files, so PGP armour keeps its own\n"
    "program. VORN XP claims no other type: it never becomes the default for other files.\n"
    "\n"
    "  --program PATH  the desktop program to register (default: vorn-xp beside vorn)\n"
    "  --remove        remove the registrations and the right-click entries instead\n"
    "                  (the autostart entry stays)\n"
    "\n"
    "The program writes the same registrations each time it starts. --remove also turns\n"
    "the setting DesktopRegistration off, so the program writes none again until you run\n"
    "`vorn register-types` (which turns it on).\n"
    "\n"
    "Writes $XDG_DATA_HOME/mime/packages/vorn-xp.xml and\n"
    "$XDG_DATA_HOME/applications/vorn-xp.desktop (XDG_DATA_HOME defaults to ~/.local/share),\n"
    "then runs update-mime-database and update-desktop-database where they are installed.\n"
    "\n"
    "Right-click entries (\"Запустить [VORN XP]\", \"Шифровать\", \"Расшифровать\",\n"
    "\"Подписать\", \"Проверить подпись\", \"Уничтожить\"), for each file manager found\n"
    "(its program on PATH or its folder present):\n"
    "  Dolphin     $XDG_DATA_HOME/kio/servicemenus/vorn-xp-*.desktop\n"
    "  Nautilus    $XDG_DATA_HOME/nautilus/scripts/VORN XP/ (scripts named in the language\n"
    "              the program speaks: Russian, or English once it was switched)\n"
    "  Caja        $XDG_CONFIG_HOME/caja/scripts/VORN XP/ (the same)\n"
    "  Nemo        $XDG_DATA_HOME/nemo/actions/vorn-xp-*.nemo_action\n"
    "  Thunar      $XDG_CONFIG_HOME/Thunar/uca.xml (merged; the user's own actions stay)\n"
    "  PCManFM-Qt  $XDG_DATA_HOME/file-manager/actions/vorn-xp-*.desktop\n"
    "Entries that can say so (desktop entries, Dolphin, Nemo, PCManFM-Qt) hide themselves\n"
    "once the program is moved or deleted; run this again from its new place.\n";

// Resolves the program to register. A given path is made absolute against the working directory.
// Without one, vorn-xp beside the running program is used, and its absence gets its own message.
// Either way it must be a regular file. The result is lexically normalised, so
// "/opt/vorn/./bin/../vorn-xp" becomes "/opt/vorn/vorn-xp".
std::string ProgramToRegister(const std::optional<std::string>& given) {
    std::error_code error;
    fs::path program;
    if (given) {
        program = fs::absolute(*given, error);
    } else {
        program = fs::path(platform::CurrentProgramPath()).parent_path() / "vorn-xp";
        if (!fs::is_regular_file(program, error))
            throw std::runtime_error("cannot find the desktop program " + program.string() +
                                     "; name it with --program PATH");
    }
    // A failure of fs::absolute, left in error, is reported here the same way as a missing file.
    if (error || !fs::is_regular_file(program, error))
        throw std::runtime_error("no such program: " + program.string());
    return program.lexically_normal().string();
}

// Order matters: options are read and checked before anything is written, the settings flag
// changes before or after the files as the comments below say, and the caches are refreshed last.
int Run(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const bool remove = args.Flag("--remove");
    const std::optional<std::string> given = args.Value("--program");
    if (!args.Positionals().empty())
        throw UsageError("register-types takes no arguments");

    // Removing needs no program: the entries are found by their own names.
    const std::string program = remove && !given ? "/vorn-xp" : ProgramToRegister(given);
    platform::DesktopIntegration desktop(program);
    // The folders are taken from the current user's environment (XDG variables or their defaults),
    // as the help text lists them.
    const platform::DesktopFolders folders = platform::DesktopFolders::Current();
    // A program installed for every user has its types and some entries from the package.
    const std::string systemShare = remove ? std::string() : platform::SystemShareDir(program);
    // The installed file managers are filtered by whether a system-wide install exists. In that
    // case the summary below says the Dolphin and Nemo entries come from the package.
    platform::FileManagerMenus menus(
        program, folders,
        platform::PerUserFileManagers(platform::InstalledFileManagers(folders),
                                      !systemShare.empty()));
    // Opened before the branch because both paths write DesktopRegistration.
    std::unique_ptr<platform::SettingsStore> settings = platform::OpenUserSettings();
    if (remove) {
        desktop.RemoveDesktopEntries();
        menus.Remove();
        // Written last: the program starts writing entries again only after a registration.
        settings->WriteFlag(platform::settings::DesktopRegistration, false);
        std::printf(
            "Removed the file types, the desktop entry and the right-click entries of VORN XP.\n"
            "The program writes them again only after `vorn register-types`.\n");
        return kExitOk;
    }
    // Turned on before any file is written, so the program's own start writes the registrations
    // again even if a later step here throws.
    settings->WriteFlag(platform::settings::DesktopRegistration, true);

    // Script names are captions: Russian, as the program speaks, unless it was switched.
    const std::string language =
        settings->ReadText(platform::settings::Language).value_or("Русский");
    menus.NameScriptsInEnglish(language != "Русский");
    const auto choices = platform::FileTypeChoices(*settings, false);
    // For a system-wide install the file types come from the package, so no per-user types are
    // written.
    if (systemShare.empty())
        desktop.RegisterFileTypes(choices);
    const platform::FileManagerMenus::Report added = menus.Install();

    std::string claimed;
    std::string released;
    // Each extension lands in exactly one list according to its setting. For example, enc on and
    // pky off give claimed " *.enc" and released " *.pky".
    for (const auto& [extension, on] : choices)
        (on ? claimed : released) += " *." + extension;
    std::printf("Program:     %s\n", Shown(program).c_str());
    if (!systemShare.empty()) {
        std::printf(
            "Installed for every user: the file types and the Dolphin and Nemo entries come "
            "from %s\n",
            Shown(systemShare).c_str());
    } else {
        std::printf("Opened by VORN XP:%s\n", Shown(claimed).c_str());
        if (!released.empty())
            std::printf("Defined, not opened by VORN XP (settings off):%s\n",
                        Shown(released).c_str());
    }
    std::string managers;
    // Joins the names with a leading blank and then commas, for example " Dolphin, Nemo".
    for (const platform::FileManager manager : added.installed)
        managers += std::string(managers.empty() ? " " : ", ") + platform::FileManagerName(manager);
    std::printf("Right-click entries:%s\n",
                managers.empty() ? " none (no file manager found)" : managers.c_str());
    // Problems are only notes: the command still exits with success.
    for (const std::string& problem : added.problems)
        std::printf("note: %s\n", Shown(problem).c_str());
    // The caches of an install for every user are the package's business.
    if (!systemShare.empty())
        return kExitOk;
    // Asked for explicitly, the caches are rebuilt even when no file changed.
    const platform::RefreshReport refresh =
        desktop.RefreshRuns() > 0 ? desktop.LastRefresh() : desktop.RefreshDatabases();
    // A missing or failing tool gives a note but does not change the exit status.
    if (!refresh.mimeDatabase)
        std::printf(
            "note: update-mime-database is not installed or failed; the desktop "
            "picks the types up at its next cache update\n");
    if (!refresh.desktopDatabase)
        std::printf(
            "note: update-desktop-database is not installed or failed; not needed by "
            "most desktops\n");
    return kExitOk;
}

// A static object that names the command, gives its one-line summary and points to Run as its
// entry.
const CommandRegistration kRegistration{
    {"register-types", "register the file types and right-click entries with the desktop", &Run}};

}  // namespace
}  // namespace vorn::cli
