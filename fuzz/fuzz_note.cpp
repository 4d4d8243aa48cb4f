// Fuzzes the note reader: RTF or bare Base64 text in, the password-line check out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "operations/notes/CryptoNote.h"
#include "operations/notes/Rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorn::operations;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)RtfToPlainText(input);
    (void)OpenNote(input, "password", "01.01.2026 12:00:00");

    // Any single-paragraph text we write reads back unchanged.
    std::string line;
    for (char c : input)
        if (c != '\r' && c != '\n')
            line += c;
    if (RtfToPlainText(WriteRtf(line)) != line)
        __builtin_trap();
    return 0;
}
