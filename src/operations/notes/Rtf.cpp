// RTF for the crypto editor: writes the small document a note is stored in, reads any RTF.
#include "operations/notes/Rtf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "crypto/encoding/Hex.h"
#include "platform/Cp1251.h"

namespace vorn::operations {
namespace {

// Destinations whose text is not part of the body. A group opened by one of these words
// is skipped as a whole, nested groups included.
constexpr std::array<std::string_view, 52> kSkippedDestinations = {
    "fonttbl",
    "colortbl",
    "stylesheet",
    "info",
    "pict",
    "header",
    "headerl",
    "headerr",
    "headerf",
    "footer",
    "footerl",
    "footerr",
    "footerf",
    "object",
    "objdata",
    "listtable",
    "listoverridetable",
    "rsidtbl",
    "generator",
    "xmlnstbl",
    "themedata",
    "colorschememapping",
    "datastore",
    "latentstyles",
    "pgdsctbl",
    "revtbl",
    "filetbl",
    "fldinst",
    "author",
    "operator",
    "title",
    "subject",
    "keywords",
    "comment",
    "doccomm",
    "company",
    "creatim",
    "revtim",
    "printim",
    "buptim",
    "ftnsep",
    "ftnsepc",
    "ftncn",
    "aftnsep",
    "aftnsepc",
    "aftncn",
    "pntext",
    "listtext",
    "template",
    "shppict",
    "nonshppict",
    "mmathPr",
};

// Control words that stand for one character of text (CP1251 has these at the same
// places as Windows-1252).
struct CharWord {
    // The control word as it stands after the backslash, compared whole with the word ControlAt
    // has read.
    std::string_view word;
    char byte;
};
constexpr std::array<CharWord, 12> kCharWords = {{
    {"tab", '\t'},
    {"cell", '\t'},
    {"emdash", static_cast<char>(0x97)},
    {"endash", static_cast<char>(0x96)},
    {"lquote", static_cast<char>(0x91)},
    {"rquote", static_cast<char>(0x92)},
    {"ldblquote", static_cast<char>(0x93)},
    {"rdblquote", static_cast<char>(0x94)},
    {"bullet", static_cast<char>(0x95)},
    {"emspace", ' '},
    {"enspace", ' '},
    {"qmspace", ' '},
}};

// The CP1251 byte of a Unicode letter, if the code page has one.
std::optional<unsigned char> Cp1251FromCodePoint(char32_t cp) {
    // Callers pass only values from 0x80 up, outside the surrogates, so two or three UTF-8 bytes
    // suffice: 0x410 gives 0xD0 0x90, which the code page is then asked about.
    std::string utf8;
    if (cp < 0x800) {
        utf8 += static_cast<char>(0xC0 | (cp >> 6));
    } else {
        utf8 += static_cast<char>(0xE0 | (cp >> 12));
        utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    if (!platform::IsCp1251Encodable(utf8))
        return std::nullopt;
    const std::string bytes = platform::EncodeCp1251(utf8);
    // An encoding longer than one byte is not a single letter of the code page, so it is refused.
    if (bytes.size() != 1)
        return std::nullopt;
    return static_cast<unsigned char>(bytes[0]);
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Gives -1 for any character that is not a hex digit; the \'hh reader takes that as a broken
// escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the document once, with a stack of per-group states. doc_ is a view, so the document must
// outlive the Reader, and Run moves out_ away, so it is called once.
class Reader {
  public:
    explicit Reader(std::string_view doc) : doc_(doc) {}

    std::string Run() {
        while (pos_ < doc_.size() && !finished_) {
            const char c = doc_[pos_];
            if (c == '{') {
                ++pos_;
                stack_.push_back(state_);
                // A pending count of fallback characters never crosses a group boundary.
                fallbackLeft_ = 0;
                groupStart_ = true;
                continue;
            }
            if (c == '}') {
                ++pos_;
                fallbackLeft_ = 0;
                // A "}" with no open group is ignored; it does not end the document.
                if (stack_.empty())
                    continue;
                state_ = stack_.back();
                stack_.pop_back();
                // The document ends with its outermost group; what follows is not text.
                if (stack_.empty())
                    finished_ = true;
                groupStart_ = false;
                continue;
            }
            // Taken before it is cleared, so only the first token after "{" can name a destination
            // or be the "\*" mark.
            const bool atGroupStart = groupStart_;
            groupStart_ = false;
            if (c == '\\') {
                ControlAt(atGroupStart);
                continue;
            }
            ++pos_;
            if (c == '\r' || c == '\n')
                continue;  // source line breaks are not text
            Emit(c);
        }
        // Only one final CR LF is dropped: WriteRtf adds a closing \par, so "a\n" written and read
        // back gives "a\r\n\r\n", trimmed to "a\r\n".
        if (out_.size() >= 2 && out_.compare(out_.size() - 2, 2, "\r\n") == 0)
            out_.resize(out_.size() - 2);
        return std::move(out_);
    }

  private:
    // Nested groups inherit skip, which is how a skipped destination hides everything inside it.
    struct State {
        bool skip = false;
        int uc = 1;  // fallback characters that follow each \uN
    };

    void Emit(char c) {
        // Fallback characters are counted down before the skip check, so they are counted inside
        // skipped groups too.
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        if (!state_.skip)
            out_.push_back(c);
    }

    void Paragraph() {
        if (!state_.skip)
            out_ += "\r\n";
    }

    void ControlAt(bool atGroupStart) {
        ++pos_;  // the backslash
        if (pos_ >= doc_.size())
            return;
        const char d = doc_[pos_];
        if (!IsLetter(d)) {
            ++pos_;
            // \'hh needs two hex digits; without them only the backslash and quote are used up,
            // and the characters after them are read as ordinary text.
            if (d == '\'') {
                int value = -1;
                if (pos_ + 1 < doc_.size()) {
                    const int hi = HexValue(doc_[pos_]);
                    const int lo = HexValue(doc_[pos_ + 1]);
                    if (hi >= 0 && lo >= 0)
                        value = hi * 16 + lo;
                }
                if (value < 0)
                    return;  // a broken escape is dropped, not guessed at
                pos_ += 2;
                Emit(static_cast<char>(value));
                return;
            }
            // Every other control symbol counts as one fallback character.
            if (fallbackLeft_ > 0) {
                --fallbackLeft_;
                return;
            }
            switch (d) {
                case '\\':
                case '{':
                case '}':
                    Emit(d);
                    break;
                case '~':
                    Emit(static_cast<char>(0xA0));
                    break;
                case '_':
                    Emit('-');
                    break;
                case '*':
                    // "\*" marks an unknown destination only at the start of a group; anywhere
                    // else it is ignored.
                    if (atGroupStart)
                        state_.skip = true;
                    break;
                case '\r':
                case '\n':
                    Paragraph();
                    break;
                default:
                    break;  // optional hyphen, index marks and the like carry no text
            }
            return;
        }

        const std::size_t wordStart = pos_;
        // A word stops after 32 letters; any letters beyond that are then read as text.
        while (pos_ < doc_.size() && IsLetter(doc_[pos_]) && pos_ - wordStart < 32)
            ++pos_;
        const std::string_view word = doc_.substr(wordStart, pos_ - wordStart);
        std::optional<long> param;
        bool negative = false;
        // A minus sign belongs to the parameter only when a digit follows it.
        if (pos_ < doc_.size() && doc_[pos_] == '-' && pos_ + 1 < doc_.size() &&
            IsDigit(doc_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        if (pos_ < doc_.size() && IsDigit(doc_[pos_])) {
            long value = 0;
            const std::size_t digitsStart = pos_;
            while (pos_ < doc_.size() && IsDigit(doc_[pos_])) {
                if (pos_ - digitsStart < 10)
                    value = value * 10 + (doc_[pos_] - '0');
                ++pos_;
            }
            param = negative ? -value : value;
        }
        if (pos_ < doc_.size() && doc_[pos_] == ' ')
            ++pos_;  // the delimiter belongs to the word

        // Handled before the fallback check, so \bin never counts as a fallback character and its
        // data is never read as control words.
        if (word == "bin") {
            // Binary data is skipped as raw bytes, whatever they look like.
            const std::size_t length = param && *param > 0 ? static_cast<std::size_t>(*param) : 0;
            // The length is capped at what is left, so a parameter that is too large ends the
            // reading at the end of the document.
            pos_ += std::min(length, doc_.size() - pos_);
            return;
        }
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        // Destination words act only at the start of a group, so a bare \info in the body changes
        // nothing.
        if (atGroupStart && std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(),
                                      word) != kSkippedDestinations.end()) {
            state_.skip = true;
            return;
        }
        if (word == "par" || word == "line" || word == "sect" || word == "row") {
            Paragraph();
            return;
        }
        if (word == "uc") {
            if (param)
                state_.uc = static_cast<int>(std::clamp(*param, 0L, 16L));
            return;
        }
        if (word == "u") {
            if (param)
                Unicode(*param);
            return;
        }
        for (const CharWord& cw : kCharWords) {
            if (cw.word == word) {
                Emit(cw.byte);
                return;
            }
        }
    }

    void Unicode(long value) {
        if (value < 0)
            value += 65536;  // RTF writes code points above 32767 as negative
        const auto unit = static_cast<char32_t>(value & 0xFFFF);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate: no CP1251 letter lies beyond the basic plane, so its
            // fallback is dropped and the low half's fallback stands for the pair.
            fallbackLeft_ = state_.uc;
            return;
        }
        // A low surrogate gets no byte here, so its fallback characters are kept and stand for the
        // whole pair.
        std::optional<unsigned char> byte;
        if (unit < 0x80)
            byte = static_cast<unsigned char>(unit);
        else if (unit < 0xD800 || unit > 0xDFFF)
            byte = Cp1251FromCodePoint(unit);
        if (!byte)
            return;  // keep the writer's fallback characters instead
        // The count is set after Emit; set before it, the letter itself would be dropped as its
        // own fallback.
        Emit(static_cast<char>(*byte));
        fallbackLeft_ = state_.uc;
    }

    std::string_view doc_;
    std::size_t pos_ = 0;
    std::string out_;
    State state_;
    std::vector<State> stack_;
    int fallbackLeft_ = 0;
    // True from a "{" until the next token that is not a brace.
    bool groupStart_ = false;
    // Set when the outermost group closes; Run stops there.
    bool finished_ = false;
};

}  // namespace

std::string WriteRtf(std::string_view text) {
    std::string out =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049"
        "{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans Serif;}}\r\n"
        "\\viewkind4\\uc1\\pard\\f0\\fs17 ";
    out.reserve(out.size() + text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // CR LF, a lone CR and a lone LF each become one \par, so "a\r\nb\nc" gives three
        // paragraphs.
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\\par\r\n";
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x80 || c < 0x20) {
            out += "\\'";
            out += crypto::HexText(&c, 1, crypto::HexCase::Lower);
        } else {
            out += static_cast<char>(c);
        }
    }
    // The closing \par is the one the Reader trims off again.
    out += "\\par\r\n}\r\n";
    return out;
}

bool LooksLikeRtf(std::string_view document) {
    std::size_t i = 0;
    // Only space, tab, CR and LF are skipped; near the end substr returns fewer than five
    // characters, so short input just fails the comparison.
    while (i < document.size() && (document[i] == ' ' || document[i] == '\t' ||
                                   document[i] == '\r' || document[i] == '\n'))
        ++i;
    return document.substr(i, 5) == "{\\rtf";
}

std::string RtfToPlainText(std::string_view document) {
    return Reader(document).Run();
}

}  // namespace vorn::operations
