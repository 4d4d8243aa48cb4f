// Where the program's own files (tips, documents, translations) are found at run time.
#pragma once

#include <QString>

namespace vorn {
namespace shell {

// share/vorn-xp beside the program's bin folder, both installed and in the build tree;
// VORN_XP_DATA_DIR in the environment overrides it.
QString ProgramDataDir();

QString TipsFile();      // Tips.txt
QString DocumentsDir();  // doc/
QString LanguagesDir();  // lng/
QString ProgramPath();   // the running program, absolute

}  // namespace shell
}  // namespace vorn
