// A small RTF writer and plain-text reader for the crypto editor's notes (Qt has no RTF).
#pragma once

#include <string>
#include <string_view>

namespace vorn::operations {

// A one-paragraph-per-line RTF document (code page 1251) whose only text is `text`.
// `text` is 8-bit ANSI; CR LF (or a lone CR or LF) starts a new paragraph.
std::string WriteRtf(std::string_view text);

// True when the bytes start, after optional white space, with "{\rtf".
bool LooksLikeRtf(std::string_view document);

// The plain text of an RTF document as 8-bit ANSI (code page 1251), paragraphs separated by
// CR LF. Destinations that hold no body text (font and colour tables, style sheets,
// document info, pictures, "{\*...}" groups, field instructions) are skipped. `\'hh`
// gives byte hh; `\uN` gives its CP1251 byte, or keeps the writer's fallback characters
// when CP1251 has no such letter. A final paragraph mark adds no empty line. Never throws
// on malformed input: unbalanced braces and truncated control words are read as far as
// they go.
std::string RtfToPlainText(std::string_view document);

}  // namespace vorn::operations
