// Where the program's own files (tips, documents, translations) are found at run time.
#include "shell/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vorn {
namespace shell {

// Tried in order: the environment override, then ../share/vorn-xp beside the executable's folder,
// then ../../share/vorn-xp. For a program in /opt/v/bin the second is /opt/v/share/vorn-xp.
// Folders that are found are canonicalised; the override and the final fallback are only made
// absolute, and the fallback is returned even though it does not exist.
QString ProgramDataDir() {
    const QString forced = qEnvironmentVariable("VORN_XP_DATA_DIR");
    if (!forced.isEmpty())
        return QDir(forced).absolutePath();
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString beside = bin.absoluteFilePath("../share/vorn-xp");
    if (QFileInfo(beside).isDir())
        return QDir(beside).canonicalPath();
    // Test programs live in build/tests; the program's files are in build/share.
    const QString buildTree = bin.absoluteFilePath("../../share/vorn-xp");
    if (QFileInfo(buildTree).isDir())
        return QDir(buildTree).canonicalPath();
    return QDir(beside).absolutePath();
}

QString TipsFile() {
    return QDir(ProgramDataDir()).filePath("Tips.txt");
}
QString LocalisedFile(const QString& path, const QString& language) {
    // baseName stops at the first dot and completeSuffix takes the rest: "/d/Tips.txt" with "en"
    // gives "/d/Tips_en.txt", and "a.b.txt" gives "a_en.b.txt".
    if (language.isEmpty())
        return path;
    const QFileInfo file(path);
    const QString suffix = file.completeSuffix();
    const QString twin = file.dir().filePath(file.baseName() + "_" + language +
                                             (suffix.isEmpty() ? QString() : "." + suffix));
    return QFileInfo::exists(twin) ? twin : path;
}
QString DocumentsDir() {
    return QDir(ProgramDataDir()).filePath("doc");
}
QString LanguagesDir() {
    return QDir(ProgramDataDir()).filePath("lng");
}
QString ProgramPath() {
    return QCoreApplication::applicationFilePath();
}

}  // namespace shell
}  // namespace vorn
