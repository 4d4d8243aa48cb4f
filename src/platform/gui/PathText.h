// Paths between the fields of a window (QString) and the cores (std::filesystem::path), in
// the file system's own encoding, so any name a file manager shows comes through unchanged.
#pragma once

#include <QFile>
#include <QString>
#include <filesystem>

namespace vorn::platform {

inline std::filesystem::path ToPath(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

inline QString FromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

}  // namespace vorn::platform
