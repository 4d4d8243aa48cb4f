// The notes' RTF: what we write reads back, and documents from other writers read as their text.
#include <gtest/gtest.h>

#include <string>

#include "operations/notes/Rtf.h"

namespace vorn::operations {
namespace {

// Includes the empty text, CR LF line breaks, and braces, backslash and tab, which the writer has
// to escape, plus bytes above 0x7F.
TEST(Rtf, WrittenTextReadsBack) {
    const std::string texts[] = {
        "",
        "QUJDRA==",
        "line one\r\nline two\r\n\r\nafter an empty line",
        "braces {and} back\\slash, a tab\there",
        "\xcf\xf0\xe8\xe2\xe5\xf2 \xa8\xb8",  // Cyrillic in CP1251, Ё and ё included
    };
    for (const std::string& text : texts) {
        const std::string doc = WriteRtf(text);
        EXPECT_TRUE(LooksLikeRtf(doc));
        EXPECT_EQ(RtfToPlainText(doc), text) << doc;
    }
}

TEST(Rtf, WriterKeepsNonAsciiOutOfTheSource) {
    // 0xFF and 0x01 are both written as lower-case \'xx escapes, which keeps every source byte
    // below 0x80.
    const std::string doc = WriteRtf("\xff\x01");
    for (char c : doc)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_NE(doc.find("\\'ff\\'01"), std::string::npos);
}

// name labels a failing case; text is what RtfToPlainText must return for rtf.
struct ReadCase {
    const char* name;
    std::string rtf;
    std::string text;
};

TEST(Rtf, ReadsDocumentsOfOtherWriters) {
    const ReadCase cases[] = {
        {"tables and info skipped",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier;}}"
         "{\\colortbl;\\red255\\green0\\blue0;}{\\info{\\title T}{\\author A}}"
         "\\pard\\f0 Hello\\par}",
         "Hello"},
        {"ignorable destination", "{\\rtf1{\\*\\generator Msftedit 5.41;}{\\*\\unknown {x}y}ok}",
         "ok"},
        {"nested formatting groups keep their text", "{\\rtf1 a{\\b b{\\i c}}d\\par e}",
         "abcd\r\ne"},
        {"hex escapes", "{\\rtf1\\ansicpg1251 \\'cf\\'f0\\'e8}", "\xcf\xf0\xe8"},
        {"unicode with fallback skipped", "{\\rtf1\\uc1\\u1055?\\u1088?\\u1080?}", "\xcf\xf0\xe8"},
        {"unicode with a hex-escape fallback", "{\\rtf1\\uc1\\u1025\\'a8x}", "\xa8x"},
        {"negative unicode parameter", "{\\rtf1\\u-3913?}", "?"},  // U+F0B7 has no CP1251 letter
        {"uc0 has no fallback", "{\\rtf1\\uc0\\u1025 x}", "\xa8x"},
        {"uc2 skips two", "{\\rtf1\\uc2\\u1025??x}", "\xa8x"},
        {"fallback counting ends with the group", "{\\rtf1{\\uc3\\u1025?}x}", "\xa8x"},
        {"surrogate pair keeps one fallback", "{\\rtf1\\uc1\\u-10179?\\u-8704?}", "?"},
        {"control symbols", "{\\rtf1 a\\~b\\-c\\_d\\{\\}\\\\}",
         "a\xa0"
         "bc-d{}\\"},
        {"character words", "{\\rtf1 \\ldblquote q\\rdblquote\\tab t\\emdash}", "\x93q\x94\tt\x97"},
        {"line and backslash-newline", "{\\rtf1 a\\line b\\\nc}", "a\r\nb\r\nc"},
        {"source line breaks ignored", "{\\rtf1 QUJD\r\nRA==\n}", "QUJDRA=="},
        {"space after a control word is its delimiter", "{\\rtf1\\b  two}", " two"},
        {"binary data skipped", "{\\rtf1 a{\\*\\blipuid x}\\bin4 {}\\\\b}", "ab"},
        {"field result kept, instruction skipped",
         "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link"},
        {"text after the document ends", "{\\rtf1 a}b", "a"},
        {"final paragraph mark only", "{\\rtf1 a\\par\\par}", "a\r\n"},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(RtfToPlainText(c.rtf), c.text) << c.name;
}

TEST(Rtf, MalformedInputReadsAsFarAsItGoes) {
    // Input that stops early or is broken keeps the text read up to that point: an incomplete or
    // non-hex escape keeps the characters after \' as text, a \bin longer than the rest ends the
    // text, and parameters too large for an integer are read without failing.
    const ReadCase cases[] = {
        {"unclosed group", "{\\rtf1 abc", "abc"},
        {"extra closing brace", "{\\rtf1 a}}}", "a"},
        {"truncated control word", "{\\rtf1 a\\", "a"},
        {"truncated hex escape", "{\\rtf1 a\\'4", "a4"},
        {"bad hex escape", "{\\rtf1 a\\'zzb}", "azzb"},
        {"bin longer than the rest", "{\\rtf1 a\\bin999999 xyz", "a"},
        {"huge parameters", "{\\rtf1\\uc99999999999999999\\u99999999999999 x}", "x"},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(RtfToPlainText(c.rtf), c.text) << c.name;
}

TEST(Rtf, RecognisesRtfOnlyByItsOpening) {
    // Leading spaces and line breaks are allowed before the opening; a cut-off opening or an empty
    // string is not RTF.
    EXPECT_TRUE(LooksLikeRtf("  \r\n{\\rtf1}"));
    EXPECT_FALSE(LooksLikeRtf("QUJDRA=="));
    EXPECT_FALSE(LooksLikeRtf("{\\rt"));
    EXPECT_FALSE(LooksLikeRtf(""));
}

}  // namespace
}  // namespace vorn::operations
