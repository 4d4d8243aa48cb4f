// The CP1251 codec for QString callers: the dialogs, the shell and the tools.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

#include "crypto/Secret.h"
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

// A typed password or pass phrase as the secret a request carries, as UTF-8 or in CP1251
// bytes (exact, as ToCp1251). The UTF-8 copy Qt makes on the way is overwritten.
inline crypto::Secret Utf8Secret(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    crypto::Secret secret = crypto::Secret::CopyOf(std::string_view(utf8.constData(), utf8.size()));
    utf8.fill('\0');
    return secret;
}
inline crypto::Secret Cp1251Secret(const QString& text) {
    const crypto::Secret utf8 = Utf8Secret(text);
    return crypto::Secret(EncodeCp1251(utf8.View()));
}

inline QString FromCp1251(const QByteArray& bytes) {
    const std::string utf8 = DecodeCp1251(std::string_view(bytes.constData(), bytes.size()));
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace vorn::platform
