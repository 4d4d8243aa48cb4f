// Where the program's own files (tips, documents, translations) are found at run time.
#pragma once

#include <QString>

namespace vorn {
namespace shell {

// share/vorn-xp beside the program's bin folder, both installed and in the build tree;
// VORN_XP_DATA_DIR in the environment overrides it.
QString ProgramDataDir();

QString TipsFile();  // Tips.txt, the tips in the built-in language
// A language's twin of a program file ("Tips.txt" and "en": "Tips_en.txt" beside it) when it
// exists; the file itself otherwise, and for the built-in language (an empty code).
QString LocalisedFile(const QString& path, const QString& language);
QString DocumentsDir();  // doc/
QString LanguagesDir();  // lng/
QString ProgramPath();   // the running program, absolute

}  // namespace shell
}  // namespace vorn
