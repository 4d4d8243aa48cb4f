// The visual keyboard: its 44 keys, the copy into the fields at each tick, hiding, and a
// typed text that starts empty at every opening and is gone after closing.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <iterator>
#include <string_view>

#include "gui/ContainerWindowFixture.h"
#include "gui/keyboard/VisualKeyboard.h"
#include "gui/keyboard/VisualKeyboardDialog.h"

namespace vorn::tools {
namespace {

using test::Child;

TEST(VisualKeyboardTest, KeysTypeTheirCharactersAndHidingShowsStars) {
    QString copied = "typed elsewhere";
    int ticks = 0;
    // The callback gets the text at each tick. `copied` starts non-empty, so the first tick's
    // emptying can be seen.
    VisualKeyboardDialog keyboard([&](const QString& text) {
        copied = text;
        ++ticks;
    });
    EXPECT_EQ(keyboard.objectName(), "VisualKeyboardDialog");
    EXPECT_EQ(Child<QLabel>(&keyboard, "titleLabel")->text(), "Visual keyboard.");
    EXPECT_EQ(Child<QGroupBox>(&keyboard, "outputBox")->title(), " Text output ");
    auto* hide = Child<QCheckBox>(&keyboard, "hideInputBox");
    auto* output = Child<QLineEdit>(&keyboard, "outputEdit");
    EXPECT_EQ(hide->text(), "&Hide input text");
    EXPECT_FALSE(hide->isChecked());

    // The keys are named for what they type, left to right and top to bottom.
    const char* const keys[] = {"key1",           "key2",
                                "key3",           "key4",
                                "key5",           "key6",
                                "key7",           "key8",
                                "key9",           "key0",
                                "keyQ",           "keyW",
                                "keyE",           "keyR",
                                "keyT",           "keyY",
                                "keyU",           "keyI",
                                "keyO",           "keyP",
                                "keyLeftBracket", "keyRightBracket",
                                "keyA",           "keyS",
                                "keyD",           "keyF",
                                "keyG",           "keyH",
                                "keyJ",           "keyK",
                                "keyL",           "keySemicolon",
                                "keyQuote",       "keyZ",
                                "keyX",           "keyC",
                                "keyV",           "keyB",
                                "keyN",           "keyM",
                                "keyComma",       "keyPeriod",
                                "keySlash",       "keySpace"};
    // The 44 names must match the number of entries in `kKeyboardKeys`.
    ASSERT_EQ(std::size(keys), kKeyboardKeys.size());
    QString captions;
    for (const char* name : keys) {
        auto* key = Child<QPushButton>(&keyboard, name);
        captions += key->text();
        // Every key is 25 by 25, except space, which is 145 wide.
        EXPECT_EQ(key->height(), 25);
        EXPECT_EQ(key->width(), name == std::string_view("keySpace") ? 145 : 25);
    }
    // The captions are joined in name order. The quote key shows '"', and space shows "SPACE".
    EXPECT_EQ(captions, "1234567890QWERTYUIOP[]ASDFGHJKL;\"ZXCVBNM,./SPACE");

    keyboard.show();
    // Opened and left alone: the fields are emptied at the first tick.
    QTRY_COMPARE_WITH_TIMEOUT(copied, QString(), 2000);
    for (const char* key : {"keyA", "keySpace", "key1"})
        Child<QPushButton>(&keyboard, key)->click();
    // A, space and 1 in that order give "A 1".
    QTRY_COMPARE_WITH_TIMEOUT(copied, QString("A 1"), 2000);
    EXPECT_EQ(output->text(), "A 1");
    hide->click();
    // Hiding shows one star per character, 3 for "A 1", while the callback still receives the real
    // text.
    EXPECT_EQ(output->text(), "***");
    EXPECT_EQ(copied, "A 1");
    EXPECT_GT(ticks, 0);
    test::ExpectAccessibleNames(&keyboard);
}

TEST(VisualKeyboardTest, EveryOpeningStartsEmptyAndClosingLeavesNothingTyped) {
    QString copied;
    {
        // The braces end the dialog's life, so the checks after them run once it is destroyed.
        VisualKeyboardDialog keyboard([&](const QString& text) { copied = text; });
        keyboard.show();
        Child<QPushButton>(&keyboard, "keyQ")->click();
        Child<QPushButton>(&keyboard, "keyW")->click();
        QTest::keyClick(&keyboard, Qt::Key_Escape);
        EXPECT_FALSE(keyboard.isVisible());
    }
    // Clicks made just before closing still reach the fields.
    EXPECT_EQ(copied, "QW");
    // The run-wide typed text is empty once the dialog is closed and gone.
    EXPECT_TRUE(TypedText::ForTheRun().Text().empty());
    VisualKeyboardDialog again([&](const QString& text) { copied = text; });
    again.show();
    EXPECT_TRUE(Child<QLineEdit>(&again, "outputEdit")->text().isEmpty());
    // `copied` still holds "QW" from before, so this waits for the new dialog's first tick to
    // empty it.
    QTRY_COMPARE_WITH_TIMEOUT(copied, QString(), 2000);
}

TEST(VisualKeyboardTest, TypedTextAppendsOnlyKnownKeys) {
    TypedText text;
    // The indexes follow the key order above: 22 is A, 43 is space, 32 is the quote. 44 is one
    // past the last of the 44 keys, so it adds nothing, and the text is "A \"".
    text.Press(22);
    text.Press(43);
    text.Press(44);  // no such key
    text.Press(32);
    EXPECT_EQ(text.Text(), "A \"");
    // `Shown(true)` gives one star for each of the 3 characters.
    EXPECT_EQ(text.Shown(true), "***");
    text.Clear();
    EXPECT_EQ(text.Text(), "");
}

}  // namespace
}  // namespace vorn::tools
