// CP1251 codec: every byte against glibc's iconv, Cyrillic round trips, and refusal of the rest.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/Cp1251.h"
#include "platform/Cp1251Qt.h"

namespace vorn::platform {
namespace {

// iconv as an independent table; nullopt where it knows no character for the byte.
std::optional<std::string> IconvDecode(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1))
        return std::nullopt;
    return std::string(out, outPtr);
}

TEST(Cp1251, EveryByteMatchesIconvAndRoundTrips) {
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = DecodeCp1251(byte);
        if (const auto expected = IconvDecode(static_cast<unsigned char>(b))) {
            EXPECT_EQ(utf8, *expected) << "byte " << b;
            ++compared;
        }
        EXPECT_EQ(EncodeCp1251(utf8), byte) << "byte " << b;
    }
    EXPECT_GE(compared, 255);  // glibc leaves at most 0x98 unassigned
}

TEST(Cp1251, CyrillicAlphabetRoundTrips) {
    const std::string upper = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
    const std::string lower = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    for (const std::string& alphabet : {upper, lower}) {
        const std::string bytes = EncodeCp1251(alphabet);
        EXPECT_EQ(bytes.size(), 33u);
        EXPECT_EQ(DecodeCp1251(bytes), alphabet);
    }
    EXPECT_EQ(EncodeCp1251("Ё"), "\xA8");
    EXPECT_EQ(EncodeCp1251("ё"), "\xB8");
    EXPECT_EQ(EncodeCp1251("А"), "\xC0");
    EXPECT_EQ(EncodeCp1251("я"), "\xFF");
    EXPECT_EQ(EncodeCp1251("Пароль 123 №"), "\xCF\xE0\xF0\xEE\xEB\xFC 123 \xB9");
}

TEST(Cp1251, RefusesWhatThePageLacks) {
    const struct {
        const char* text;
        char32_t codePoint;
        const char* shown;  // the message names the character itself
    } cases[] = {
        {"pass\xC3\xA9word", 0xE9, "U+00E9"},            // é, Latin-1 but not in CP1251
        {"\xE2\x82\xAC\xE4\xB8\xAD", 0x4E2D, "U+4E2D"},  // € is in the page, 中 is not
        {"\xF0\x9F\x94\x91", 0x1F511, "U+1F511"},        // an emoji beyond the BMP
        {"\xC2\x80", 0x80, "U+0080"},  // C1 control: only 0x98's stands for itself
    };
    for (const auto& c : cases) {
        try {
            (void)EncodeCp1251(c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const Cp1251Error& e) {
            EXPECT_EQ(e.CodePoint(), c.codePoint);
            EXPECT_NE(std::string(e.what()).find(c.shown), std::string::npos) << e.what();
        }
        EXPECT_FALSE(IsCp1251Encodable(c.text));
    }
    EXPECT_TRUE(IsCp1251Encodable("Ключ € «x»"));
}

TEST(Cp1251, RefusesBrokenUtf8) {
    for (const char* broken :
         {"\xC3", "a\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
        EXPECT_THROW((void)EncodeCp1251(broken), Cp1251Error) << broken;
        EXPECT_FALSE(IsCp1251Encodable(broken));
    }
}

TEST(Cp1251, LossyModeMarksEachMissingCharacter) {
    EXPECT_EQ(EncodeCp1251Lossy("a\xC3\xA9\xE4\xB8\xAD\xD0\xAF"), "a??\xDF");
    EXPECT_EQ(EncodeCp1251Lossy("\xC3"), "?");
}

TEST(Cp1251, QStringSideAgrees) {
    const QString text = QString::fromUtf8("Пароль Ёё №1");
    EXPECT_EQ(ToCp1251(text).toStdString(), EncodeCp1251(text.toStdString()));
    EXPECT_EQ(FromCp1251(ToCp1251(text)), text);
    EXPECT_THROW(ToCp1251(QString::fromUtf8("caf\xC3\xA9")), Cp1251Error);
    // The secrets the windows put into requests.
    EXPECT_EQ(Cp1251Secret(text).View(), EncodeCp1251(text.toStdString()));
    EXPECT_EQ(Utf8Secret(text).View(), text.toStdString());
    EXPECT_THROW(Cp1251Secret(QString::fromUtf8("caf\xC3\xA9")), Cp1251Error);
}

}  // namespace
}  // namespace vorn::platform
