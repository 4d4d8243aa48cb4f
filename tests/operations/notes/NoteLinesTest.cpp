// Line breaks between a note (CR LF) and LF text, both ways.
#include <gtest/gtest.h>

#include <string>

#include "operations/notes/NoteLines.h"

namespace vorn::operations {
namespace {

TEST(NoteLinesTest, LfBecomesCrLfAndBackWhileOtherBreaksStayAsTheyAre) {
    struct Case {
        std::string lf, note;
    };
    const Case cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"a\nb", "a\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {"ends\n", "ends\r\n"},
        {"lone\rcr", "lone\rcr"},
        {"\xEF\xF0\xE8\n\xE2", "\xEF\xF0\xE8\r\n\xE2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToNoteLines(c.lf), c.note) << c.lf;
        EXPECT_EQ(FromNoteLines(c.note), c.lf) << c.lf;
    }
    // A CR LF already in the text is not doubled.
    EXPECT_EQ(ToNoteLines("a\r\nb\nc"), "a\r\nb\r\nc");
}

}  // namespace
}  // namespace vorn::operations
