// The CP1251 codec for QString callers: the dialogs, the shell and the tools.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

#include "crypto/Wipe.h"
#include "platform/Cp1251.h"

namespace vorn::platform {

// Exact: throws Cp1251Error naming the first character the page lacks.
inline QByteArray ToCp1251(const QString& text) {
    std::string utf8 = text.toStdString();
    std::string bytes;
    try {
        bytes = EncodeCp1251(utf8);
    } catch (...) {
        crypto::SecureClear(utf8);
        throw;
    }
    QByteArray out(bytes.data(), static_cast<qsizetype>(bytes.size()));
    crypto::SecureClear(utf8);
    crypto::SecureClear(bytes);
    return out;
}

inline QString FromCp1251(const QByteArray& bytes) {
    const std::string utf8 = DecodeCp1251(std::string_view(bytes.constData(), bytes.size()));
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace vorn::platform
