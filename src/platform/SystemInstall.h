// A copy of the program installed for every user (a package under /usr): its file types and
// file-manager entries come from the system's folders, and none are written per user.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileManagerMenus.h"

namespace vorn::platform {

// The system-wide MIME package and desktop entry, under PREFIX/share, named by the program's id.
std::string SystemMimePackageName();   // mime/packages/io.github.vornxp.VornXP.xml
std::string SystemDesktopEntryName();  // applications/io.github.vornxp.VornXP.desktop

// Whether an install under share provides this file manager's entries for every user: those
// that read a system folder (Dolphin's kio/servicemenus, Nemo's nemo/actions). Scripts
// (Nautilus, Caja) and Thunar's uca.xml exist per user only and are always written there.
bool ProvidedSystemWide(FileManager manager);

// The file managers that get per-user entries: those present, less the ones a system-wide
// install provides for (systemWide).
FileManagerPresence PerUserFileManagers(FileManagerPresence present, bool systemWide);

// PREFIX/share when programPath is PREFIX/bin/NAME, PREFIX/share is one of the folders the
// desktop reads ($XDG_DATA_DIRS, by default /usr/local/share and /usr/share) and our MIME
// package is installed there; empty for a copy in a build tree or a user's own prefix.
std::string SystemShareDir(const std::string& programPath);
// The answer above for the running program, found once.
bool RunningInstalledSystemWide();

// Writes into share (PREFIX/share of an install, made when missing) what a system-wide install
// provides for programPath: the MIME package with every VORN type, the program's desktop
// entry, its scalable icon and the file-manager entries ProvidedSystemWide() names. The text is
// what the per-user registration writes for the same program. Returns the files written,
// relative to share. Throws DesktopIntegrationError when one cannot be written.
std::vector<std::string> WriteSystemFiles(const std::string& share, const std::string& programPath);

}  // namespace vorn::platform
