// Splitting a text into lines as a text-file reader does: CR LF, CR and LF each end a line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/TextLines.h"

namespace {

std::vector<std::string> AllLines(std::string_view text, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.emplace_back(vorn::platform::NextLine(text));
    EXPECT_TRUE(text.empty()) << "left over: " << text;
    return lines;
}

TEST(TextLinesTest, EachLineEndEndsOneLine) {
    struct Case {
        std::string_view text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\nc", {"a", "b", "c"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\n", {"a"}},
        // A lone CR at the very end, and LF CR as two line ends.
        {"a\r", {"a"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllLines(c.text, static_cast<int>(c.lines.size())), c.lines)
            << "text: " << std::string(c.text);
}

TEST(TextLinesTest, PastTheEndGivesEmptyLines) {
    std::string_view rest = "only";
    EXPECT_EQ(vorn::platform::NextLine(rest), "only");
    EXPECT_EQ(vorn::platform::NextLine(rest), "");
    EXPECT_TRUE(rest.empty());
}

}  // namespace
