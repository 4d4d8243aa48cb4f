// What the desktop's global shortcuts portal is told and answers, without D-Bus: the XDG form
// of a key combination, the request paths, and what a BindShortcuts answer means.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// A combination as the settings keep it ("Ctrl+Shift+Alt+Win+D", "Ctrl+Alt+PgUp") in the XDG
// shortcuts form the portal takes as a preferred trigger ("CTRL+SHIFT+ALT+LOGO+D",
// "CTRL+ALT+Page_Up"): modifiers by their xkbcommon names, the key by its keysym name. Empty
// when the text names no key or a key without a keysym name.
std::string XdgShortcutTrigger(std::string_view stored);

// The object path of the Request a portal call with handle_token token answers on, for a
// caller whose unique bus name is uniqueName (":1.42" gives ".../request/1_42/TOKEN").
std::string PortalRequestPath(std::string_view uniqueName, std::string_view token);

// Whether the desktop started this process as the application appId: its control group is
// then one of the desktop's application units ("app-gnome-ID-1234.scope", "app-ID@x.service"),
// from which the portal learns the id itself. cgroup is /proc/self/cgroup's text.
bool LaunchedAsApplication(std::string_view cgroup, std::string_view appId);

// One shortcut as a portal's answer or ShortcutsChanged describes it.
struct PortalShortcut {
    std::string id;
    std::string description;
    std::string triggerDescription;  // what the desktop says the keys are; empty: none given
};

enum class PortalBinding {
    Bound,       // the desktop gave keys to at least one of ours
    Unassigned,  // it took the shortcuts but gave them no keys (the user may assign them)
    Refused,     // the user declined in the desktop's dialog
    Failed,      // the portal ended the request otherwise
};

struct PortalBindOutcome {
    PortalBinding binding = PortalBinding::Failed;
    std::vector<std::string> triggers;  // trigger descriptions of our shortcuts, in order
};

// Reads a Request's Response to BindShortcuts (response 0 done, 1 cancelled by the user,
// anything else ended another way) or a ShortcutsChanged list (response 0): only the
// shortcuts whose ids are in ours count.
PortalBindOutcome ReadBindResponse(std::uint32_t response,
                                   const std::vector<PortalShortcut>& shortcuts,
                                   const std::vector<std::string>& ours);

}  // namespace vorn::platform
