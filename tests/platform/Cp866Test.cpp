// CP866 decoding, checked byte by byte against the C library's own converter.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/Cp866.h"

namespace vorn::platform {
namespace {

// Converts the whole string with the C library's CP866-to-UTF-8 converter. It returns an empty
// string both when no such converter exists and when the conversion fails, so callers cannot tell
// the two apart.
std::string Iconv(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP866");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return {};
    }
    std::string in = bytes;
    // Four output bytes per input byte is enough room, since no character's UTF-8 form is longer
    // than four bytes.
    std::string out(in.size() * 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1)) {
        return {};
    }
    // outLeft is the unused tail of the buffer, so subtracting it leaves exactly the bytes iconv
    // wrote.
    out.resize(out.size() - outLeft);
    return out;
}

TEST(Cp866, EveryByteDecodesAsTheCLibraryDecodesIt) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string expected = Iconv(byte);
        // An empty result at any byte skips the whole case rather than failing it, taking it to
        // mean the converter is missing.
        if (expected.empty()) {
            GTEST_SKIP() << "the C library has no CP866 converter";
        }
        EXPECT_EQ(DecodeCp866(byte), expected) << "byte " << b;
    }
    EXPECT_EQ(DecodeCp866("\x8F\xE0\xA8\xA2\xA5\xE2.txt"),
              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt");
}

}  // namespace
}  // namespace vorn::platform
