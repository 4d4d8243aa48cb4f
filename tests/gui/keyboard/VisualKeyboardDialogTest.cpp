// The visual keyboard: its 44 keys, the copy into the fields at each tick, hiding, and a
// typed text that starts empty at every opening and is gone after closing.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "gui/ContainerWindowFixture.h"
#include "gui/keyboard/VisualKeyboard.h"
#include "gui/keyboard/VisualKeyboardDialog.h"

namespace vorn::tools {
namespace {

using test::Child;

TEST(VisualKeyboardTest, KeysTypeTheirCharactersAndHidingShowsStars) {
    QString copied = "typed elsewhere";
    int ticks = 0;
    VisualKeyboardDialog keyboard([&](const QString& text) {
        copied = text;
        ++ticks;
    });
    EXPECT_EQ(keyboard.objectName(), "TForm10");
    EXPECT_EQ(Child<QLabel>(&keyboard, "Label1")->text(), "Visual keyboard.");
    EXPECT_EQ(Child<QGroupBox>(&keyboard, "GroupBox1")->title(), " Text output ");
    auto* cb = Child<QCheckBox>(&keyboard, "cb");
    auto* output = Child<QLineEdit>(&keyboard, "Edit1");
    EXPECT_EQ(cb->text(), "Hide input text");
    EXPECT_FALSE(cb->isChecked());

    QString captions;
    for (int i = 1; i <= 44; ++i) {
        auto* key =
            Child<QPushButton>(&keyboard, QString("Button%1").arg(i).toLatin1().constData());
        captions += key->text();
        EXPECT_EQ(key->height(), 25);
        EXPECT_EQ(key->width(), i == 44 ? 145 : 25);
    }
    EXPECT_EQ(captions, "1234567890QWERTYUIOP[]ASDFGHJKL;\"ZXCVBNM,./SPACE");

    keyboard.show();
    // Opened and left alone: the fields are emptied at the first tick.
    QTRY_COMPARE_WITH_TIMEOUT(copied, QString(), 2000);
    for (const char* key : {"Button23", "Button44", "Button1"})
        Child<QPushButton>(&keyboard, key)->click();
    QTRY_COMPARE_WITH_TIMEOUT(copied, QString("A 1"), 2000);
    EXPECT_EQ(output->text(), "A 1");
    cb->click();
    EXPECT_EQ(output->text(), "***");
    EXPECT_EQ(copied, "A 1");
    EXPECT_GT(ticks, 0);
    test::ExpectAccessibleNames(&keyboard);
}

TEST(VisualKeyboardTest, EveryOpeningStartsEmptyAndClosingLeavesNothingTyped) {
    QString copied;
    {
        VisualKeyboardDialog keyboard([&](const QString& text) { copied = text; });
        keyboard.show();
        Child<QPushButton>(&keyboard, "Button11")->click();  // "Q"
        Child<QPushButton>(&keyboard, "Button12")->click();  // "W"
        QTest::keyClick(&keyboard, Qt::Key_Escape);
        EXPECT_FALSE(keyboard.isVisible());
    }
    // Clicks made just before closing still reach the fields.
    EXPECT_EQ(copied, "QW");
    EXPECT_TRUE(TypedText::ForTheRun().Text().empty());
    VisualKeyboardDialog again([&](const QString& text) { copied = text; });
    again.show();
    EXPECT_TRUE(Child<QLineEdit>(&again, "Edit1")->text().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(copied, QString(), 2000);
}

TEST(VisualKeyboardTest, TypedTextAppendsOnlyKnownKeys) {
    TypedText text;
    text.Press(22);
    text.Press(43);
    text.Press(44);  // no such key
    text.Press(32);
    EXPECT_EQ(text.Text(), "A \"");
    EXPECT_EQ(text.Shown(true), "***");
    text.Clear();
    EXPECT_EQ(text.Text(), "");
}

}  // namespace
}  // namespace vorn::tools
