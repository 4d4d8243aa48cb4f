// The Qt-free half of the global shortcuts portal client: names, paths and answers.
#include "platform/ShortcutsPortal.h"

#include <algorithm>
#include <cctype>

namespace vorn::platform {

namespace {

// Pairs the spelling the settings store with the spelling the portal's trigger text uses.
struct Name {
    std::string_view stored;
    std::string_view xdg;
};

// Modifiers in the settings' order, by their xkbcommon names.
constexpr Name kModifiers[] = {
    {"Ctrl", "CTRL"},
    {"Shift", "SHIFT"},
    {"Alt", "ALT"},
    {"Win", "LOGO"},
};

// Keys the settings name in words, by their keysym names.
constexpr Name kKeys[] = {
    {"Space", "space"},
    {"Esc", "Escape"},
    {"Tab", "Tab"},
    {"Backspace", "BackSpace"},
    {"Return", "Return"},
    {"Enter", "KP_Enter"},
    {"Ins", "Insert"},
    {"Del", "Delete"},
    {"Pause", "Pause"},
    {"Print", "Print"},
    {"SysReq", "Sys_Req"},
    {"Home", "Home"},
    {"End", "End"},
    {"Left", "Left"},
    {"Up", "Up"},
    {"Right", "Right"},
    {"Down", "Down"},
    {"PgUp", "Page_Up"},
    {"PgDown", "Page_Down"},
    {"ScrollLock", "Scroll_Lock"},
    {"Menu", "Menu"},
};

// Printable keys other than letters and digits.
constexpr Name kSymbols[] = {
    {"-", "minus"},      {"=", "equal"}, {"+", "plus"},        {",", "comma"},
    {".", "period"},     {"/", "slash"}, {"\\", "backslash"},  {";", "semicolon"},
    {"'", "apostrophe"}, {"`", "grave"}, {"[", "bracketleft"}, {"]", "bracketright"},
    {"*", "asterisk"},   {"<", "less"},  {">", "greater"},
};

// A single character is looked up as a letter (upper-cased), a digit (kept) or a listed symbol;
// anything longer is an F key or a word from kKeys. So "a" gives "A", "/" gives "slash", "PgUp"
// gives "Page_Up", and a key that is not listed, such as "é" or "Foo", gives empty.
std::string KeysymName(std::string_view key) {
    if (key.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(key[0]);
        // Letters as Qt shows them (upper case), as the desktops' own shortcut editors do.
        if (std::isalpha(c))
            return std::string(1, static_cast<char>(std::toupper(c)));
        if (std::isdigit(c))
            return std::string(key);
        for (const Name& n : kSymbols) {
            if (n.stored == key)
                return std::string(n.xdg);
        }
        return {};
    }
    // Only "F" followed by one or two digits gets here, because a lone "F" was handled as a
    // letter. "F123" is four characters and falls through to kKeys, where it is not found.
    if (key.size() <= 3 && key[0] == 'F' && std::all_of(key.begin() + 1, key.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        // stoi cannot throw here, because the text is one or two digits; F1 to F35 are kept, while
        // "F0" and "F36" give empty.
        const int number = std::stoi(std::string(key.substr(1)));
        return number >= 1 && number <= 35 ? std::string(key) : std::string();
    }
    for (const Name& n : kKeys) {
        if (n.stored == key)
            return std::string(n.xdg);
    }
    return {};
}

}  // namespace

// The inner loop starts again from the first modifier after each match, so modifiers may come in
// any order. For "Ctrl+Alt+PgUp": "CTRL+" is appended and rest becomes "Alt+PgUp", then "ALT+" and
// rest "PgUp"; no modifier matches, so the key gives "CTRL+ALT+Page_Up".
std::string XdgShortcutTrigger(std::string_view stored) {
    std::string trigger;
    std::string_view rest = stored;
    // Modifiers come first, each followed by "+"; what is left is the key (which may be "+").
    for (;;) {
        bool found = false;
        for (const Name& m : kModifiers) {
            // The size test requires a character after the "+". So "Ctrl+" is not taken as a
            // modifier and, as a key, names nothing, while "Ctrl++" leaves the key "+", which
            // becomes "plus".
            if (rest.size() > m.stored.size() + 1 && rest.substr(0, m.stored.size()) == m.stored &&
                rest[m.stored.size()] == '+') {
                trigger.append(m.xdg).push_back('+');
                rest.remove_prefix(m.stored.size() + 1);
                found = true;
                break;
            }
        }
        if (!found)
            break;
    }
    const std::string key = KeysymName(rest);
    // A key without a name discards the whole trigger, modifiers included.
    if (key.empty())
        return {};
    return trigger + key;
}

// The leading colon is dropped and dots become underscores: ":1.42" with token "t7" gives
// "/org/freedesktop/portal/desktop/request/1_42/t7".
std::string PortalRequestPath(std::string_view uniqueName, std::string_view token) {
    std::string sender(uniqueName.substr(uniqueName.starts_with(':') ? 1 : 0));
    std::replace(sender.begin(), sender.end(), '.', '_');
    std::string path = "/org/freedesktop/portal/desktop/request/";
    path.append(sender).push_back('/');
    path.append(token);
    return path;
}

bool LaunchedAsApplication(std::string_view cgroup, std::string_view appId) {
    if (appId.empty())
        return false;
    // Every line ends in a path; the unit is one of its parts.
    std::size_t at = 0;
    // at is moved past the slash before the search, so each find starts beyond the unit just
    // examined and the loop moves forward through every "/app-" in the text.
    while ((at = cgroup.find("/app-", at)) != std::string_view::npos) {
        ++at;
        const std::size_t end = cgroup.find_first_of("/\n", at);
        const std::string_view unit =
            cgroup.substr(at, end == std::string_view::npos ? end : end - at);
        // Every occurrence of appId in the unit is tried. For "app-ID2.scope" with id "ID", the id
        // is followed by '2', so it does not end a part. For "app-gnome-ID-1234.scope", it is
        // between two hyphens and matches.
        for (std::size_t found = unit.find(appId); found != std::string_view::npos;
             found = unit.find(appId, found + 1)) {
            const bool startsPart = unit[found - 1] == '-';
            const std::size_t after = found + appId.size();
            const bool endsPart = after == unit.size() || unit[after] == '-' ||
                                  unit[after] == '@' || unit.substr(after) == ".scope" ||
                                  unit.substr(after) == ".service";
            if (startsPart && endsPart)
                return true;
        }
    }
    return false;
}

// Any response other than 0 returns with no triggers: 1 as Refused, anything else as Failed. For
// 0, triggers follow the order of ours, not of shortcuts. With ours {"a","b"} and shortcuts
// b:"Ctrl+B", a:"", c:"Ctrl+C", the result is {"Ctrl+B"} and Bound. With no non-empty trigger
// among our ids, the result is Unassigned.
PortalBindOutcome ReadBindResponse(std::uint32_t response,
                                   const std::vector<PortalShortcut>& shortcuts,
                                   const std::vector<std::string>& ours) {
    PortalBindOutcome outcome;
    if (response == 1) {
        outcome.binding = PortalBinding::Refused;
        return outcome;
    }
    if (response != 0) {
        outcome.binding = PortalBinding::Failed;
        return outcome;
    }
    for (const std::string& id : ours) {
        for (const PortalShortcut& s : shortcuts) {
            if (s.id == id && !s.triggerDescription.empty())
                outcome.triggers.push_back(s.triggerDescription);
        }
    }
    outcome.binding = outcome.triggers.empty() ? PortalBinding::Unassigned : PortalBinding::Bound;
    return outcome;
}

}  // namespace vorn::platform
