// The `vorn` tool's console UI: message prefixes, answers from the terminal, No without one.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "cli/ConsoleUserInterface.h"

namespace vorn::cli {
namespace {

// Fixture that gives each test a temporary file to catch the console's output, and a temporary
// folder where the fake terminal file is written.
class Console : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // A tmpfile is opened for update, so Output can rewind it and read back what the UI wrote.
        out_ = std::tmpfile();
        ASSERT_NE(out_, nullptr);
    }
    void TearDown() override { std::fclose(out_); }

    std::string Output() {
        // Flushing first puts any text still buffered by the UI into the file before it is read
        // back from the start.
        std::fflush(out_);
        std::rewind(out_);
        std::string text;
        for (int c; (c = std::fgetc(out_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }
    // A file standing in for the terminal, holding what the user types.
    std::string Typed(const std::string& input) {
        // Each call overwrites the same "tty" file, so one case's typed text never carries into
        // the next.
        const std::string path = (dir_.path() + "/tty").toStdString();
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(input.c_str(), f);
        std::fclose(f);
        return path;
    }

    QTemporaryDir dir_;
    std::FILE* out_ = nullptr;
};

TEST_F(Console, MessagesCarryTheirKind) {
    ConsoleUserInterface ui(out_, "");
    ui.Message("Unable to open file!", platform::MessageIcon::Error);
    ui.Message("Key file is invalid or destroed! 5", platform::MessageIcon::Plain);
    ui.Message("careful", platform::MessageIcon::Warning, "VORN XP");
    ui.Beep();  // not a terminal: no bell character in the output
    EXPECT_EQ(Output(),
              "error: Unable to open file!\n"
              "Key file is invalid or destroed! 5\n"
              "warning: VORN XP: careful\n");
}

// Per these cases, case and surrounding spaces are ignored, an unrecognised line is followed by
// reading the next one, and an empty line or end of input counts as No.
TEST_F(Console, AnswersComeFromTheTerminal) {
    const struct {
        const char* typed;
        bool answer;
    } cases[] = {
        {"y\n", true}, {"YES\n", true}, {" yes \n", true},    {"n\n", false},
        {"\n", false}, {"", false},     {"maybe\ny\n", true}, {"maybe\n", false},
    };
    for (const auto& c : cases) {
        ConsoleUserInterface ui(out_, Typed(c.typed));
        EXPECT_EQ(ui.Ask("Destroy?"), c.answer) << c.typed;
    }
}

TEST_F(Console, WithoutTerminalTheAnswerIsNo) {
    // The path does not exist, so there is no terminal to open; Ask answers No without waiting and
    // notes why in the output.
    ConsoleUserInterface ui(out_, (dir_.path() + "/no-such-tty").toStdString());
    EXPECT_FALSE(ui.Ask("Destroy the folder?"));
    EXPECT_EQ(Output(), "Destroy the folder? [y/N] no (no terminal to ask on)\n");
}

}  // namespace
}  // namespace vorn::cli
