// The on-screen keyboard's keys and the text typed on it, held for the whole run.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vorn::tools {

// One key: its caption and the character it types; column and row place it on the board.
struct KeyboardKey {
    std::string_view caption;
    char character;
    int row;     // 0..4; row 4 holds the space bar alone
    int column;  // position in its row, from the left
};

// The 44 keys, left to right and top to bottom; letters are capitals.
inline constexpr std::array<KeyboardKey, 44> kKeyboardKeys = {{
    {"1", '1', 0, 0},   {"2", '2', 0, 1},  {"3", '3', 0, 2}, {"4", '4', 0, 3},
    {"5", '5', 0, 4},   {"6", '6', 0, 5},  {"7", '7', 0, 6}, {"8", '8', 0, 7},
    {"9", '9', 0, 8},   {"0", '0', 0, 9},  {"Q", 'Q', 1, 0}, {"W", 'W', 1, 1},
    {"E", 'E', 1, 2},   {"R", 'R', 1, 3},  {"T", 'T', 1, 4}, {"Y", 'Y', 1, 5},
    {"U", 'U', 1, 6},   {"I", 'I', 1, 7},  {"O", 'O', 1, 8}, {"P", 'P', 1, 9},
    {"[", '[', 1, 10},  {"]", ']', 1, 11}, {"A", 'A', 2, 0}, {"S", 'S', 2, 1},
    {"D", 'D', 2, 2},   {"F", 'F', 2, 3},  {"G", 'G', 2, 4}, {"H", 'H', 2, 5},
    {"J", 'J', 2, 6},   {"K", 'K', 2, 7},  {"L", 'L', 2, 8}, {";", ';', 2, 9},
    {"\"", '"', 2, 10}, {"Z", 'Z', 3, 0},  {"X", 'X', 3, 1}, {"C", 'C', 3, 2},
    {"V", 'V', 3, 3},   {"B", 'B', 3, 4},  {"N", 'N', 3, 5}, {"M", 'M', 3, 6},
    {",", ',', 3, 7},   {".", '.', 3, 8},  {"/", '/', 3, 9}, {"SPACE", ' ', 4, 0},
}};

// The text typed on the keyboard: one for the whole run, wiped when emptied and at the end.
class TypedText {
  public:
    TypedText() = default;
    TypedText(const TypedText&) = delete;
    TypedText& operator=(const TypedText&) = delete;
    ~TypedText() { Clear(); }

    // Appends the character of key number index (0..43); another index is ignored.
    void Press(std::size_t index);
    void Clear();
    const std::string& Text() const { return text_; }
    // What the output field shows: the text, or one '*' per character when hidden.
    std::string Shown(bool hidden) const;

    // The one held for the whole run (emptied at the program's end by its destructor).
    static TypedText& ForTheRun();

  private:
    std::string text_;
};

}  // namespace vorn::tools
