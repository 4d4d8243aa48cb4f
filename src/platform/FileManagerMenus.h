// The program's entries in the right-click menus of the desktop's file managers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/DesktopIntegration.h"

namespace vorn::platform {

enum class FileManager { Dolphin, Nautilus, Caja, Nemo, Thunar, PcmanfmQt };

// Whether a file manager is installed for this user.
using FileManagerPresence = std::function<bool(FileManager)>;
// Installed: its program is on PATH (dolphin or konqueror, nautilus, caja, nemo, thunar), or
// the folder it keeps the user's entries in exists. PcmanfmQt stands for every file manager that
// reads FileManager-Actions from file-manager/actions (pcmanfm-qt, pcmanfm).
FileManagerPresence InstalledFileManagers(const DesktopFolders& folders);

// The entries "Запустить [VORN XP]", "Шифровать", "Расшифровать" (*.enc, *.asc), "Подписать",
// "Проверить подпись" (*.fsig) and "Уничтожить", each starting the program with its option
// (`--encrypt` ...) and the chosen paths, in the form each file manager reads:
// - Dolphin (KDE): service menus kio/servicemenus/vorn-xp-*.desktop under the data folder,
//   executable, in the submenu "VORN XP"; the names carry Name[en]; TryExec hides them once
//   the program is gone;
// - Nautilus: scripts in nautilus/scripts/VORN XP/ under the data folder; Caja: the same in
//   caja/scripts/VORN XP/ under the config folder (a script's name is its caption, so it is
//   in the program's language, Russian or else English; they show for every file, and from
//   the folder's background "Шифровать" and "Уничтожить" take the folder shown). A script
//   cannot hide itself: once the program is gone it says so (notify-send, stderr);
// - Nemo: actions nemo/actions/vorn-xp-*.nemo_action under the data folder, with Name[en];
//   Dependencies hides them once the program is gone;
// - Thunar: custom actions merged into Thunar/uca.xml under the config folder, the user's
//   own actions kept byte for byte (where the user has no file yet, the system's stock one
//   is the start, as Thunar reads only one); the names carry xml:lang="en". Thunar has no
//   condition on a program: once it is gone, Thunar reports the failed start itself;
// - PCManFM-Qt (LXQt) and PCManFM: FileManager-Actions file-manager/actions/vorn-xp-*.desktop
//   under the data folder, in the menu "VORN XP", with Name[en]; TryExec hides them.
// Every file is replaced atomically and only when its bytes change.
class FileManagerMenus {
  public:
    // programPath: absolute; a path no entry can carry (a control character) is refused.
    FileManagerMenus(std::string programPath, DesktopFolders folders, FileManagerPresence presence);

    struct Report {
        std::vector<FileManager> installed;  // the file managers the entries are now in
        std::vector<std::string> problems;   // what was left alone and why
        bool changed = false;                // a file was written or removed
    };
    // Names the scripts in English rather than Russian (the program speaks another language).
    void NameScriptsInEnglish(bool on) { englishScripts_ = on; }

    // Writes the entries for every file manager present; an absent one gets nothing. A
    // Thunar uca.xml that is not well-formed is left untouched and named in problems.
    Report Install();
    // Removes every entry for every file manager, installed or not; the user's own stay.
    Report Remove();

    // Where the entries go (the scripts under the names chosen now).
    std::vector<std::string> ServiceMenuPaths() const;
    std::vector<std::string> NautilusScriptPaths() const;
    std::vector<std::string> CajaScriptPaths() const;
    std::vector<std::string> NemoActionPaths() const;
    std::string ThunarActionsPath() const;
    // The actions, then their menu.
    std::vector<std::string> FileManagerActionPaths() const;

  private:
    // The first Thunar/uca.xml of the system's configuration folders; empty when none.
    std::string SystemThunarActions() const;
    bool Write(FileManager manager, bool on, Report& report);

    std::string programPath_;
    DesktopFolders folders_;
    FileManagerPresence presence_;
    bool englishScripts_ = false;
};

const char* FileManagerName(FileManager manager);

}  // namespace vorn::platform
