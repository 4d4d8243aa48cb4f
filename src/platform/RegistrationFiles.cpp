// The files the desktop registrations write: replaced atomically, left alone when unchanged.
#include "platform/RegistrationFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/DesktopIntegration.h"

namespace vorn::platform {

namespace {
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
constexpr QFileDevice::Permissions kExecutable =
    QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
}  // namespace

// Any failure to open gives an empty string, the same result as an empty file.
std::string ReadWholeFile(const std::string& path) {
    QFile file(Q(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Returns true with empty text when nothing is at path, and false when something is there but
// cannot be read, including a dangling link, which exists() reports as absent.
bool ReadFileIfPresent(const std::string& path, std::string& text) {
    text.clear();
    QFile file(Q(path));
    if (!file.open(QIODevice::ReadOnly))
        return !QFileInfo::exists(Q(path)) && !QFileInfo(Q(path)).isSymLink();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    text = bytes.toStdString();
    return true;
}

bool ReplaceFileIfChanged(const std::string& path, const std::string& text, bool executable) {
    const QString name = Q(path);
    QFile existing(name);
    // Equal bytes mean no rewrite and only missing executable bits are added; the result says
    // whether anything changed on disk.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll().toStdString() == text) {
        existing.close();
        if (!executable || (existing.permissions() & QFileDevice::ExeOwner))
            return false;
        if (!existing.setPermissions(existing.permissions() | kExecutable))
            throw DesktopIntegrationError("cannot make " + path + " executable");
        return true;
    }
    existing.close();
    const QString dir = QFileInfo(name).absolutePath();
    // mkpath creates every missing parent folder.
    if (!QDir().mkpath(dir))
        throw DesktopIntegrationError("cannot create the folder " + dir.toStdString());
    // QSaveFile writes a temporary file and renames it over path on commit, so readers see either
    // the old or the new bytes; on any failure the old file stays.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit())
        throw DesktopIntegrationError("cannot write " + path + ": " +
                                      file.errorString().toStdString());
    // The bits are set after commit, on the file now at path.
    if (executable && !QFile::setPermissions(name, QFile::permissions(name) | kExecutable))
        throw DesktopIntegrationError("cannot make " + path + " executable");
    return true;
}

bool RemoveFileIfPresent(const std::string& path) {
    QFile file(Q(path));
    // Returns false when nothing was there and true when a file was removed; a failed removal
    // throws.
    if (!file.exists())
        return false;
    if (!file.remove())
        throw DesktopIntegrationError("cannot remove " + path + ": " +
                                      file.errorString().toStdString());
    return true;
}

}  // namespace vorn::platform
