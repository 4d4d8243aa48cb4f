// The recording fake every layer's tests rely on: order, icons, scripted and default answers.
#include <gtest/gtest.h>

#include "platform/RecordingUserInterface.h"

namespace vorn::platform {
namespace {

TEST(RecordingUserInterface, RecordsInOrderAndAnswersFromTheScript) {
    RecordingUserInterface ui;
    ui.QueueAnswer(true);
    ui.Message("Unable to open file!", MessageIcon::Error);
    EXPECT_TRUE(ui.Ask("Уничтожить файл: a ?", MessageIcon::Information));
    ui.Beep();
    EXPECT_FALSE(ui.Ask("Again?"));  // script used up: No, so nothing unexpected goes on
    ui.SetDefaultAnswer(true);
    EXPECT_TRUE(ui.Ask("Third?"));

    const auto calls = ui.Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, RecordingUserInterface::Kind::Message);
    EXPECT_EQ(calls[0].icon, MessageIcon::Error);
    EXPECT_EQ(calls[1].icon, MessageIcon::Information);
    EXPECT_TRUE(calls[1].answer);
    EXPECT_EQ(calls[2].kind, RecordingUserInterface::Kind::Beep);
    EXPECT_FALSE(calls[3].answer);
    EXPECT_EQ(ui.Messages(), std::vector<std::string>{"Unable to open file!"});
    EXPECT_EQ(ui.Questions().size(), 3u);
    EXPECT_EQ(ui.Beeps(), 1u);
    EXPECT_EQ(ui.UnusedAnswers(), 0u);
}

}  // namespace
}  // namespace vorn::platform
