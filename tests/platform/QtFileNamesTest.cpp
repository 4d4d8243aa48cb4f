// File names through QString and back: byte for byte, where QFile's own conversion loses them.
#include <gtest/gtest.h>

#include <QFile>
#include <random>
#include <string>

#include "platform/QtFileNames.h"

namespace vorn::platform {
namespace {

TEST(QtFileNames, AnyNameComesBackAsItsBytes) {
    const std::string names[] = {
        "plain.txt",
        "/home/user/\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt",  // UTF-8 Cyrillic
        "/media/old/\xCF\xF0\xE8\xE2\xE5\xF2.txt",                          // CP1251
        "\x8F\xE0\xA8\xA2\xA5\xE2.txt",  // CP866, with a valid UTF-8 run inside
        "\xFF",
        "mixed \xD1\x8F and \xFF\xFE/\xF0\x9F\x94\x91",
        "\xED\xA0\x80 surrogate bytes",
        "\xF2\x93\x82\xA1\xA1",  // U+D30A1: its low surrogate, U+DCA1, is not an escape
    };
    for (const std::string& bytes : names) {
        const QString name = FromPath(bytes);
        EXPECT_EQ(ToPath(name).native(), bytes);
        // What QFile makes of the same bytes: equal for UTF-8, lossy for the rest.
        const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
        const bool qtKeepsIt = QFile::encodeName(QFile::decodeName(raw)) == raw;
        EXPECT_EQ(qtKeepsIt, name == QFile::decodeName(raw)) << bytes;
    }
    EXPECT_FALSE(QFile::encodeName(QFile::decodeName("\xFF")) == "\xFF");
    EXPECT_EQ(FromPath("\xD1\x8F.txt"), QString::fromUtf8("я.txt"));
    EXPECT_EQ(ToPath(QString::fromUtf8("я.txt")).native(), "\xD1\x8F.txt");
    EXPECT_EQ(DisplayName("/old/\xCF\xF0"), QStringLiteral("/old/\\xCF\\xF0"));
}

TEST(QtFileNames, RandomBytesRoundTrip) {
    std::mt19937 gen(866);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(1 + gen() % 30, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(1 + gen() % 255);
        }
        EXPECT_EQ(ToPath(FromPath(bytes)).native(), bytes);
    }
}

}  // namespace
}  // namespace vorn::platform
