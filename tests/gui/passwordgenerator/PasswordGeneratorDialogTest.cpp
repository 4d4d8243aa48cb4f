// The password generator: the length rules, the alphabet, copying and clearing.
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "gui/ToolWindowFixture.h"
#include "operations/passwordgenerator/ui/PasswordGeneratorDialog.h"

namespace vorn::test {
namespace {

// Shows a generator built with no parent and finds its password field and length spin box by
// object name.
class PasswordGeneratorDialogTest : public ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        dialog = std::make_unique<tools::PasswordGeneratorDialog>(nullptr, 200);
        dialog->show();
        password = Child<QLineEdit>(dialog.get(), "passwordEdit");
        length = Child<QSpinBox>(dialog.get(), "lengthSpin");
    }
    void Click(const char* name) { Child<QToolButton>(dialog.get(), name)->click(); }
    // True when every character is in the range from '#' to 'o' inclusive.
    static bool InAlphabet(const QString& text) {
        return std::all_of(text.begin(), text.end(),
                           [](QChar c) { return c.unicode() >= '#' && c.unicode() <= 'o'; });
    }

    std::unique_ptr<tools::PasswordGeneratorDialog> dialog;
    QLineEdit* password = nullptr;
    QSpinBox* length = nullptr;
};

TEST_F(PasswordGeneratorDialogTest, TheLengthIsTheTypedNumberBroughtIntoRange) {
    const struct {
        const char* typed;
        int length;
    } cases[] = {
        {"10", 10}, {"64", 64}, {"128", 128}, {"500", 128}, {"5", 10},
        {"-3", 10}, {"x", 10},  {"", 10},     {" 20 ", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Typed text the field has not corrected yet counts as the generate command sees it.
        length->findChild<QLineEdit*>()->setText(c.typed);
        // Generating reads the text in the spin box's own line edit, not only its value.
        Click("generateButton");
        EXPECT_EQ(password->text().size(), c.length);
        // Every generated password uses only the alphabet range.
        EXPECT_TRUE(InAlphabet(password->text())) << password->text();
    }
}

TEST_F(PasswordGeneratorDialogTest, FirstGenerateGivesTenAndEachGenerateANewPassword) {
    Click("generateButton");
    const QString first = password->text();
    EXPECT_EQ(first.size(), 10);
    Click("generateButton");
    // Two generates in a row must give different passwords.
    EXPECT_NE(password->text(), first);
}

TEST_F(PasswordGeneratorDialogTest, CopyMarksTheTextSecretAndTakesItBackLater) {
    Click("generateButton");
    password->setText(password->text() + "!");  // what the user edited is what is copied
    Click("copyButton");
    EXPECT_EQ(ClipboardText(), password->text());
    EXPECT_EQ(ClipboardHint(), "secret");
    // The copied password leaves the clipboard within five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(ClipboardText().isEmpty(), 5000);
}

TEST_F(PasswordGeneratorDialogTest, ACopyOfSomethingElseIsNotTakenBack) {
    Click("generateButton");
    Click("copyButton");
    // The user's own text put on the clipboard after the copy must outlive the wait.
    QApplication::clipboard()->setText("the user's own text");
    QTest::qWait(400);
    EXPECT_EQ(ClipboardText(), "the user's own text");
}

TEST_F(PasswordGeneratorDialogTest, CopyBeforeGenerateCopiesNothing) {
    QApplication::clipboard()->setText("before");
    Click("copyButton");
    // With no password generated, copy leaves an empty clipboard in place of the earlier text.
    EXPECT_EQ(ClipboardText(), "");
}

TEST_F(PasswordGeneratorDialogTest, ClosingEmptiesThePasswordAndKeepsTheLength) {
    length->setValue(33);
    Click("generateButton");
    Click("closeButton");
    // Close hides the dialog; showing it again finds the password empty and the length of 33 kept.
    EXPECT_FALSE(dialog->isVisible());
    dialog->show();
    EXPECT_EQ(password->text(), "");
    EXPECT_EQ(length->value(), 33);
    // Escape hides the dialog as well.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(PasswordGeneratorDialogTest, EveryControlHasAName) {
    ExpectAccessibleNames(dialog.get());
}

}  // namespace
}  // namespace vorn::test
