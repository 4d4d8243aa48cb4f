// The update-request and bug-report texts handed to the mail program.
#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <QRegularExpression>

#include "shell/BuildInfo.h"

namespace vorn::shell {
namespace {

// The mailto texts are compared literally: spaces and brackets stay as written, not
// percent-encoded, and only the update request carries the request tag.
TEST(BuildInfo, UpdateRequestCarriesVersionAndTagUnencoded) {
    EXPECT_EQ(UpdateRequestMail("10.9.0.0"),
              "mailto:" + SupportAddress() +
                  "?subject=Update request&body= VORN CURRENT VERSION IS: 10.9.0.0 GET UPDATE [" +
                  RequestTag() + "]");
    EXPECT_EQ(BugReportMail("10.9.0.0"), "mailto:" + SupportAddress() +
                                             "?subject=Bug report&body= VORN CURRENT VERSION IS: "
                                             "10.9.0.0");
}

TEST(BuildInfo, BuildSettingsHaveTheirForms) {
    // The tag has the 8-4-4-4-12 hex grouping of a UUID; the version is four dot-separated
    // numbers.
    EXPECT_TRUE(QRegularExpression("^[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}$")
                    .match(RequestTag())
                    .hasMatch());
    EXPECT_TRUE(
        QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(ProgramVersion()).hasMatch());
    EXPECT_TRUE(SupportAddress().contains('@'));
    EXPECT_TRUE(UpdatePage().startsWith("http"));
}

}  // namespace
}  // namespace vorn::shell
