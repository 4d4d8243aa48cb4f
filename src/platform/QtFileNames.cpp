// The surrogate escape for file names that are not UTF-8.
#include "platform/QtFileNames.h"

#include <QFile>
#include <optional>
#include <string>

#include "platform/DisplayText.h"
#include "platform/Utf8.h"

namespace vorn::platform {

namespace {

// Byte b becomes U+DC00 + b, and ToPath reads back only U+DC80 to U+DCFF, so byte 0xCF becomes
// U+DCCF and returns as 0xCF.
constexpr char16_t kEscapeBase = 0xDC00;

// A lone low surrogate in U+DC80..U+DCFF; the low half of a surrogate pair is a character.
bool IsEscapedByte(const QString& name, qsizetype i) {
    const char16_t unit = name[i].unicode();
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF &&
           (i == 0 || !name[i - 1].isHighSurrogate());
}

}  // namespace

QString FromPath(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    // A valid name takes the same path through QFile::decodeName, so a name that needs no escape
    // reads exactly as it does elsewhere in Qt.
    if (IsValidUtf8(bytes)) {
        return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    QString name;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        // On success pos has moved past one valid sequence, which is appended as text; otherwise
        // the single byte at pos is escaped and skipped.
        if (DecodeUtf8At(bytes, pos)) {
            name += QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(pos - start));
        } else {
            name +=
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[pos])));
            ++pos;
        }
    }
    return name;
}

std::filesystem::path ToPath(const QString& name) {
    bool escaped = false;
    // Only a name that holds an escape needs the byte-wise rebuild; any other goes back through
    // QFile::encodeName, mirroring FromPath.
    for (qsizetype i = 0; i < name.size() && !escaped; ++i) {
        escaped = IsEscapedByte(name, i);
    }
    if (!escaped) {
        const QByteArray bytes = QFile::encodeName(name);
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    std::string bytes;
    qsizetype runStart = 0;
    // The text between escapes is appended as UTF-8.
    const auto flushRun = [&](qsizetype end) {
        bytes += name.mid(runStart, end - runStart).toStdString();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (IsEscapedByte(name, i)) {
            flushRun(i);
            // Subtracting the base restores the byte: U+DCCF gives 0xCF.
            bytes += static_cast<char>(name[i].unicode() - kEscapeBase);
            runStart = i + 1;
        }
    }
    flushRun(name.size());
    return bytes;
}

QString DisplayName(const std::filesystem::path& path) {
    return QString::fromStdString(DisplayText(path.native()));
}

QString DisplayString(std::string_view bytes) {
    return QString::fromStdString(DisplayText(bytes));
}

}  // namespace vorn::platform
