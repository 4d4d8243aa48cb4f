// The global shortcuts portal's names and answers, without a bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ApplicationId.h"
#include "platform/ShortcutsPortal.h"

namespace vorn::platform {
namespace {

// Each row pairs a stored combination with the trigger the portal expects. Modifiers are
// upper-cased and Win becomes LOGO, so "Win+F12" gives "LOGO+F12". Named keys take their keysym
// spelling, such as PgUp giving Page_Up and "-" giving minus. A combination with no key, a key
// without a keysym name, or a function key past F35 gives an empty string, never a partial
// trigger.
TEST(ShortcutsPortalTest, StoredCombinationsInTheXdgForm) {
    struct Case {
        const char* stored;
        const char* xdg;
    };
    const Case cases[] = {
        {"Ctrl+Alt+D", "CTRL+ALT+D"},
        {"Ctrl+Shift+Alt+Win+A", "CTRL+SHIFT+ALT+LOGO+A"},
        {"Win+F12", "LOGO+F12"},
        {"Alt+F35", "ALT+F35"},
        {"Ctrl+Alt+7", "CTRL+ALT+7"},
        {"Ctrl+Alt+PgUp", "CTRL+ALT+Page_Up"},
        {"Ctrl+Alt+Del", "CTRL+ALT+Delete"},
        {"Ctrl+Alt+Esc", "CTRL+ALT+Escape"},
        {"Ctrl+Alt+Space", "CTRL+ALT+space"},
        {"Ctrl+Alt+Backspace", "CTRL+ALT+BackSpace"},
        {"Ctrl+Alt+-", "CTRL+ALT+minus"},
        // The key "+" after the modifiers' own "+".
        {"Ctrl+Alt++", "CTRL+ALT+plus"},
        {"Ctrl+,", "CTRL+comma"},
        // No key, a key without a keysym name, a function key past the last.
        {"", ""},
        {"Ctrl+Alt+", ""},
        {"Ctrl+Alt+Ж", ""},
        {"Ctrl+F36", ""},
        {"Ctrl+Alt+Launch (0)", ""},
    };
    // All rows share one assertion, so streaming c.stored into the message names the row that
    // failed.
    for (const Case& c : cases)
        EXPECT_EQ(XdgShortcutTrigger(c.stored), c.xdg) << c.stored;
}

// The path is the request prefix, then the sender's bus name with its leading colon dropped and
// its dots turned into underscores, then the token. ":1.42" with "vorn_bind_3" gives
// ".../request/1_42/vorn_bind_3". ":12.7.1" shows that every dot is replaced, not only the first.
TEST(ShortcutsPortalTest, RequestPathFollowsTheSenderAndToken) {
    EXPECT_EQ(PortalRequestPath(":1.42", "vorn_bind_3"),
              "/org/freedesktop/portal/desktop/request/1_42/vorn_bind_3");
    EXPECT_EQ(PortalRequestPath(":12.7.1", "t"),
              "/org/freedesktop/portal/desktop/request/12_7_1/t");
}

// True only when the cgroup's unit is an app unit for exactly this id. That covers a scope with a
// desktop prefix and a trailing number, a templated service instance after "@", and a bare scope.
// A session scope, another program's unit, an id that only begins with ours, and an empty text all
// give false.
TEST(ShortcutsPortalTest, LaunchedByTheDesktopOnlyInItsOwnUnit) {
    // A std::string copy of the id, so it can be joined with + into the cgroup lines below.
    const std::string id(ApplicationId);
    struct Case {
        std::string cgroup;
        bool launched;
    };
    const Case cases[] = {
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-" + id +
             "-4242.scope\n",
         true},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-" + id +
             "@0d1e7.service\n",
         true},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-" + id + ".scope\n", true},
        // A terminal's unit, another program, a longer id that merely begins with ours.
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
         "app-org.kde.konsole-1234.scope\n",
         false},
        {"0::/user.slice/user-1000.slice/session-2.scope\n", false},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-" + id + "Extra-1.scope\n",
         false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchedAsApplication(c.cgroup, ApplicationId), c.launched) << c.cgroup;
}

// A response code of 0 gives Bound when at least one of our ids comes back with a trigger, and
// Unassigned when ours come back with empty triggers. Code 1 gives Refused and code 2 gives
// Failed.
TEST(ShortcutsPortalTest, BindAnswerSaysWhatTheDesktopGave) {
    const std::vector<std::string> ours = {"alarm-1", "alarm-2"};
    const std::vector<PortalShortcut> given = {
        {"alarm-2", "Alarm", "Ctrl+Alt+K"},
        {"other", "Not ours", "Meta+X"},
        {"alarm-1", "Alarm", "Ctrl+Alt+D"},
    };
    PortalBindOutcome bound = ReadBindResponse(0, given, ours);
    EXPECT_EQ(bound.binding, PortalBinding::Bound);
    // Only our ids count, so "other" and its Meta+X are dropped. The desktop listed Ctrl+Alt+K
    // first, yet the triggers come out as D then K.
    EXPECT_EQ(bound.triggers, (std::vector<std::string>{"Ctrl+Alt+D", "Ctrl+Alt+K"}));

    // Taken without keys: the desktop leaves them for the user to assign.
    const PortalBindOutcome unassigned =
        ReadBindResponse(0, {{"alarm-1", "Alarm", ""}, {"other", "", "Meta+X"}}, ours);
    // A trigger on an id that is not ours does not make the answer Bound.
    EXPECT_EQ(unassigned.binding, PortalBinding::Unassigned);
    EXPECT_TRUE(unassigned.triggers.empty());

    EXPECT_EQ(ReadBindResponse(1, given, ours).binding, PortalBinding::Refused);
    EXPECT_EQ(ReadBindResponse(2, given, ours).binding, PortalBinding::Failed);
    // A refusal carries no triggers, even though given holds two of ours.
    EXPECT_TRUE(ReadBindResponse(1, given, ours).triggers.empty());
}

}  // namespace
}  // namespace vorn::platform
