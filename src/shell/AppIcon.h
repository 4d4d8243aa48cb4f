// The program's icon, drawn in code so that it needs no image plug-in or file.
#pragma once

#include <QIcon>

namespace vorn {
namespace shell {

QIcon AppIcon();

// Small tool-bar pictures drawn in code, each with a greyed form for a command that cannot run.
enum class Pictogram {
    Shred,
    Hash,
    Sign,
    Encrypt,
    Decrypt,
    ExportKey,
    Archive,
    PasswordGenerator,
    PasswordManager,
    Armour,
    DiskClean,
    Settings,
    Hints,
    Manual,
    Update,
    Exit
};
QIcon PictogramIcon(Pictogram which);

}  // namespace shell
}  // namespace vorn
