// Line breaks between a note and text that uses LF.
#include "operations/notes/NoteLines.h"

namespace vorn::operations {

std::string ToNoteLines(std::string_view text) {
    std::string out;
    // Every line break may double: sized for that, so the secret text never moves.
    out.reserve(2 * text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\r\n";
            ++i;
            continue;
        }
        if (text[i] == '\n')
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string FromNoteLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

}  // namespace vorn::operations
