// Decimal export text of key files, written and read.
#include "service/KeyExport.h"

#include <algorithm>

namespace vorn::service {

std::string KeyExportText(std::string_view bytes) {
    std::string text;
    // At most five characters per byte ("255" and CR LF), so the text is never reallocated while
    // it grows.
    text.reserve(bytes.size() * 5);
    for (char c : bytes) {
        text += std::to_string(static_cast<unsigned char>(c));
        text += "\r\n";
    }
    return text;
}

std::string ParseKeyExportText(std::string_view text) {
    std::string bytes;
    // Sized once: the bytes are a key, and a growing string would leave copies of it behind.
    bytes.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    // Each pass takes one line, ended by LF or by the end of the text; a final CR LF leaves pos at
    // the end, so no empty last line is read.
    while (pos < text.size()) {
        ++lineNo;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        // Only the first three characters count: " 7x" skips the blank, reads 7, then raises at
        // 'x'; an empty line leaves no digits and raises "holds no number".
        const std::string_view head = line.substr(0, 3);
        std::size_t i = 0;
        while (i < head.size() && head[i] == ' ')
            ++i;
        bool negative = false;
        if (i < head.size() && (head[i] == '+' || head[i] == '-'))
            negative = head[i++] == '-';
        if (i == head.size())
            throw KeyImportError("line " + std::to_string(lineNo) + " holds no number", lineNo);
        int value = 0;
        for (; i < head.size(); ++i) {
            if (head[i] < '0' || head[i] > '9')
                throw KeyImportError("line " + std::to_string(lineNo) + " is not a number: \"" +
                                         std::string(line.substr(0, 20)) + "\"",
                                     lineNo);
            value = value * 10 + (head[i] - '0');
        }
        if (negative)
            value = -value;
        // The low 8 bits are kept: "-1" becomes 255 and "300" becomes 44.
        bytes.push_back(static_cast<char>(static_cast<unsigned>(value) & 0xFFu));
    }
    return bytes;
}

}  // namespace vorn::service
