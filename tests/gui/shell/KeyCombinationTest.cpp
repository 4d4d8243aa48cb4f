// Key combinations to and from their stored text.
#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include "shell/KeyCombination.h"

namespace vorn::shell {
namespace {

// The text always lists modifiers as Ctrl, Shift, Alt, Win, whatever order the flags were or-ed
// in. A combination of a lone modifier key with no ordinary key gives an empty text.
TEST(KeyCombination, WritesModifiersInTheFixedOrder) {
    EXPECT_EQ(KeyCombinationText(Qt::CTRL | Qt::ALT | Qt::Key_A), "Ctrl+Alt+A");
    EXPECT_EQ(KeyCombinationText(Qt::META | Qt::ALT | Qt::SHIFT | Qt::CTRL | Qt::Key_F12),
              "Ctrl+Shift+Alt+Win+F12");
    EXPECT_EQ(KeyCombinationText(QKeyCombination(Qt::Key_Control)), "");
}

// Reserved combinations are Ctrl+Alt with F1, F7, F12, Backspace or Delete, plus
// Ctrl+Alt+Shift+F2. The free ones sit next to them: one modifier dropped, Win swapped in, or F13.
// Each failure prints the combination through KeyCombinationText.
TEST(KeyCombination, TheCombinationsTheSystemKeepsAreKnown) {
    for (QKeyCombination kept :
         {Qt::CTRL | Qt::ALT | Qt::Key_F1, Qt::CTRL | Qt::ALT | Qt::Key_F7,
          Qt::CTRL | Qt::ALT | Qt::Key_F12, Qt::CTRL | Qt::ALT | Qt::Key_Backspace,
          Qt::CTRL | Qt::ALT | Qt::Key_Delete, Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F2})
        EXPECT_TRUE(ReservedBySystem(kept)) << KeyCombinationText(kept).toStdString();
    for (QKeyCombination free :
         {Qt::CTRL | Qt::ALT | Qt::Key_A, Qt::CTRL | Qt::ALT | Qt::Key_F13, Qt::ALT | Qt::Key_F1,
          Qt::CTRL | Qt::Key_F1, Qt::META | Qt::ALT | Qt::Key_Delete, Qt::CTRL | Qt::Key_Backspace})
        EXPECT_FALSE(ReservedBySystem(free)) << KeyCombinationText(free).toStdString();
}

// Parsing ignores case and spaces around "+". It takes Win and Meta as the same modifier, accepts
// Russian modifier names and allows a bare key. Empty text, modifiers with no key, two keys, or an
// unknown key name give nullopt.
TEST(KeyCombination, ReadsWhatItWritesAndForgivingSpellings) {
    struct Case {
        const char* text;
        std::optional<QKeyCombination> expected;
    };
    const Case cases[] = {
        {"Ctrl+Alt+A", Qt::CTRL | Qt::ALT | Qt::Key_A},
        {"ctrl + alt + a", Qt::CTRL | Qt::ALT | Qt::Key_A},
        {"Win+Shift+F12", Qt::META | Qt::SHIFT | Qt::Key_F12},
        {"Meta+Q", Qt::META | Qt::Key_Q},
        {"Шифт+Альт+F5", Qt::SHIFT | Qt::ALT | Qt::Key_F5},
        {"F9", QKeyCombination(Qt::Key_F9)},
        {"", std::nullopt},
        {"Ctrl+Alt", std::nullopt},
        {"Ctrl+A+B", std::nullopt},
        {"Ctrl+NoSuchKey", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseKeyCombination(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace vorn::shell
