// Names and messages shown safely: valid UTF-8 out, no control character, nothing hidden.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/DisplayText.h"
#include "platform/Utf8.h"

namespace vorn::platform {
namespace {

// Valid UTF-8 holding no C0, DEL or C1 control character.
bool SafeForTerminal(const std::string& text) {
    // Nothing in the loop advances pos except DecodeUtf8At, so the loop relies on that call moving
    // pos past each character it decodes.
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> c = DecodeUtf8At(text, pos);
        // nullopt marks invalid UTF-8. Below 0x20 is the C0 range, and 0x7F to 0x9F covers DEL and
        // C1.
        if (!c || *c < 0x20 || (*c >= 0x7F && *c <= 0x9F)) {
            return false;
        }
    }
    return true;
}

TEST(DisplayText, EscapesWhatIsNotPrintableUtf8) {
    const struct {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"ASCII", "docs/a.txt", "docs/a.txt"},
        {"Cyrillic UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8.txt", "\xD0\x9F\xD1\x80\xD0\xB8.txt"},
        {"four-byte character", "\xF0\x9F\x94\x91", "\xF0\x9F\x94\x91"},
        {"CP1251 bytes", "\xCF\xF0\xE8.txt", "\\xCF\\xF0\\xE8.txt"},
        {"a stray 0xFF", "\xFF", "\\xFF"},
        {"escape sequence", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"line breaks and tabs", "a\nb\r\tc\x7F", "a\\x0Ab\\x0D\\x09c\\x7F"},
        {"C1 control (CSI)",
         "x\xC2\x9B"
         "2J",
         "x\\u009B2J"},
        {"truncated sequence", "\xD0", "\\xD0"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"surrogate half", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"backslash stays", "a\\xCF", "a\\xCF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayText(c.in), c.out) << c.what;
    }
    EXPECT_EQ(DisplayPath(std::filesystem::path("/tmp/\xFF")), "/tmp/\\xFF");
}

TEST(DisplayText, AnyBytesComeOutSafeAndASecondPassChangesNothing) {
    // The fixed seed makes the 2000 random strings, each 0 to 23 bytes long, the same on every
    // run, so any failure repeats.
    std::mt19937 gen(19);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(gen() % 24, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(gen());
        }
        const std::string shown = DisplayText(bytes);
        EXPECT_TRUE(SafeForTerminal(shown)) << shown;
        // A second pass must change nothing. The escapes are printable ASCII, and a backslash is
        // never escaped again.
        EXPECT_EQ(DisplayText(shown), shown);
    }
}

}  // namespace
}  // namespace vorn::platform
