// `vorn settings`: reads and changes the program's settings, the same store the desktop uses.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Printable.h"
#include "cli/Secret.h"
#include "crypto/Wipe.h"
#include "platform/Cp1251.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "service/SecureDelete.h"

namespace vorn::cli {
namespace {

using platform::SettingInfo;
using platform::SettingType;

// Printed for --help and -h.
constexpr const char* kHelp =
    "Usage: vorn settings [list]\n"
    "       vorn settings get NAME [--reveal]\n"
    "       vorn settings set NAME VALUE\n"
    "       vorn settings set PASSPHRASE-NAME [--password-file F | --password-fd N]\n"
    "       vorn settings remove NAME\n"
    "Shows and changes the settings of VORN XP, the same ones the desktop program's\n"
    "settings dialog edits. NAME is spelt as stored, with its case and blanks: quote it,\n"
    "e.g. vorn settings set \"Alarm dir\" /home/me/secret.\n"
    "\"Alarm dir\" takes an absolute path of an existing folder that is not a link, not\n"
    "\"/\" and neither the home folder nor one that holds it (an empty value: none).\n"
    "\n"
    "  list     every known setting with its type and value, then any other stored value\n"
    "  get      prints the value; exit status 1 when it is not set\n"
    "  set      stores the value; flags take 0 or 1 (also on/off, true/false, yes/no),\n"
    "           numbers a whole number in the setting's range, the rest any text\n"
    "  remove   removes the user's value (a system-wide default then applies again)\n"
    "\n"
    "Pass phrases (KeyFilePassphrase, SignLinePassphrase, SignFilePassphrase) are never\n"
    "taken from the command line: set asks on the terminal without echo or reads the\n"
    "first line of --password-file/--password-fd; list hides them and get shows one\n"
    "only with --reveal. Changing KeyFilePassphrase makes existing key files unreadable.\n"
    "\n"
    "Settings file: $XDG_CONFIG_HOME/vorn-xp/vorn.conf (default ~/.config/vorn-xp/vorn.conf);\n"
    "system-wide defaults: vorn-xp/vorn.conf in $XDG_CONFIG_DIRS (default /etc/xdg).\n";

// Any type other than Flag and Number is reported as "text".
const char* TypeName(SettingType type) {
    switch (type) {
        case SettingType::Flag:
            return "flag";
        case SettingType::Number:
            return "number";
        default:
            return "text";
    }
}

// Lowercases ASCII letters only. Other bytes, such as UTF-8 Cyrillic, pass through unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Matching ignores ASCII case, so "ON" and "Yes" are accepted. Anything else, such as "2", is a
// usage error.
bool ParseFlag(const std::string& text) {
    const std::string word = Lower(text);
    if (word == "1" || word == "on" || word == "true" || word == "yes")
        return true;
    if (word == "0" || word == "off" || word == "false" || word == "no")
        return false;
    throw UsageError("\"" + text + "\" is not a flag value: use 1 or 0 (on/off)");
}

// The range is inclusive. The message names the range only when it is narrower than the full int32
// range; for minimum 0 and maximum 100, "150" gives "takes a whole number from 0 to 100, not
// "150"".
std::int32_t ParseNumber(const SettingInfo& info, const std::string& text) {
    const std::optional<std::int32_t> value = platform::ParseSettingNumber(text);
    if (!value || *value < info.minimum || *value > info.maximum) {
        std::string range = "a whole number";
        if (info.minimum != INT32_MIN || info.maximum != INT32_MAX)
            range +=
                " from " + std::to_string(info.minimum) + " to " + std::to_string(info.maximum);
        throw UsageError("\"" + std::string(info.name) + "\" takes " + range + ", not \"" + text +
                         "\"");
    }
    return *value;
}

// A known name with other case or blanks is almost certainly a typing slip.
std::optional<SettingInfo> CloseKnownName(const std::string& name) {
    // Compares only after ASCII lowercasing and returns the first match in KnownSettings order. An
    // exact match is returned too, so callers that only want a suggestion check that the name
    // differs.
    for (const SettingInfo& info : platform::KnownSettings())
        if (Lower(std::string(info.name)) == Lower(name))
            return info;
    return std::nullopt;
}

// A name with no info is shown as text. A secret setting that is set prints "(hidden)" and never
// its value. Names are padded to 20 columns and types to 7.
void PrintValue(const SettingInfo* info, const std::string& name,
                const std::optional<std::string>& value) {
    const char* type = info ? TypeName(info->type) : "text";
    std::string shown = "(not set)";
    if (value)
        shown = info && info->secret ? "(hidden)" : "\"" + *value + "\"";
    std::printf("%-20s %-7s %s\n", Shown(name).c_str(), type, Shown(shown).c_str());
}

// Known settings come first, in KnownSettings order, including those not set. Then come stored
// names that no known setting matches.
int List(const platform::SettingsStore& store) {
    for (const SettingInfo& info : platform::KnownSettings())
        PrintValue(&info, std::string(info.name), store.ReadText(info.name));
    for (const std::string& name : store.Names())
        if (!platform::FindSetting(name))
            PrintValue(nullptr, name, store.ReadText(name));
    return kExitOk;
}

// An unset name exits with status 1 and may suggest a known name that differs only in case, so
// "alarm dir" suggests "Alarm dir".
int Get(const platform::SettingsStore& store, const std::string& name, bool reveal) {
    const std::optional<SettingInfo> info = platform::FindSetting(name);
    const std::optional<std::string> value = store.ReadText(name);
    if (!value) {
        std::fprintf(stderr, "vorn settings: \"%s\" is not set\n", Shown(name).c_str());
        if (auto close = CloseKnownName(name); close && close->name != name)
            std::fprintf(stderr, "did you mean \"%.*s\"?\n", static_cast<int>(close->name.size()),
                         close->name.data());
        return kExitFailure;
    }
    // This runs after the not-set check, so an unset pass phrase reports "not set" even without
    // --reveal.
    if (info && info->secret && !reveal)
        throw UsageError("\"" + name + "\" is a pass phrase; add --reveal to print it");
    // Check the stored value against its type, so a hand-edited file shows up here.
    if (info && info->type == SettingType::Flag)
        std::printf("%d\n", *store.ReadFlag(name) ? 1 : 0);
    else if (info && info->type == SettingType::Number)
        std::printf("%d\n", *store.ReadNumber(name));
    else
        std::printf("%s\n", Shown(*value).c_str());
    return kExitOk;
}

// rest holds "set" and NAME. A third element would be a VALUE on the command line, which is
// refused.
void SetSecret(platform::SettingsStore& store, const SettingInfo& info,
               const std::vector<std::string>& rest, const SecretSource& source) {
    if (rest.size() > 2)
        throw UsageError(
            "a pass phrase is not taken from the command line; leave VALUE out "
            "and type it, or use --password-file or --password-fd");
    const crypto::Secret phrase = ReadSecret(source, std::string(info.name) + ": ");
    // A second entry is asked for only on the terminal. A file or descriptor is read once.
    if (SecretFromTerminal(source) && ReadSecret(source, "Again: ").View() != phrase.View())
        throw std::runtime_error("the two entries differ; nothing was changed");
    // Emptiness is checked after the confirmation, so two empty entries still fail here.
    if (phrase.empty())
        throw std::runtime_error("a pass phrase cannot be empty");
    // Pass phrases are keyed as CP1251 bytes; a character outside it would change them.
    if (!platform::IsCp1251Encodable(phrase.View()))
        // Throws, naming the character.
        (void)crypto::Secret(platform::EncodeCp1251(phrase.View()));
    // The phrase is stored as the text that was read; the CP1251 encoding above serves only as a
    // check.
    store.WriteText(info.name, phrase.View());
}

// rest is "set", NAME and VALUE. Pass phrases are dispatched before the count check because they
// take no VALUE.
int Set(platform::SettingsStore& store, const std::vector<std::string>& rest,
        const SecretSource& source) {
    if (rest.size() < 2)
        throw UsageError("set needs NAME and VALUE");
    const std::string& name = rest[1];
    const std::optional<SettingInfo> info = platform::FindSetting(name);
    if (info && info->secret) {
        SetSecret(store, *info, rest, source);
        return kExitOk;
    }
    // The password options are refused for every setting that is not a pass phrase.
    if (source.file || source.fd)
        throw UsageError("--password-file and --password-fd are for pass phrases only");
    if (rest.size() != 3)
        throw UsageError("set needs NAME and VALUE");
    const std::string& value = rest[2];
    // A name that matches a known one apart from case is refused with a suggestion. A truly new
    // name is stored as text with a note.
    if (!info) {
        if (auto close = CloseKnownName(name))
            throw UsageError("unknown setting \"" + name + "\"; did you mean \"" +
                             std::string(close->name) + "\"?");
        std::fprintf(stderr,
                     "vorn settings: note: \"%s\" is no setting VORN XP uses; stored as text\n",
                     Shown(name).c_str());
        store.WriteText(name, value);
    } else if (info->type == SettingType::Flag) {
        store.WriteFlag(name, ParseFlag(value));
    } else if (info->type == SettingType::Number) {
        store.WriteNumber(name, ParseNumber(*info, value));
    } else {
        // An empty value clears the alarm folder and skips the check.
        if (name == platform::settings::AlarmDir && !value.empty()) {
            // The alarm destroys this folder without a question: the same rule as when it fires.
            const service::FolderRefusal refusal = service::CheckFolderToDestroy(value);
            if (refusal != service::FolderRefusal::None)
                throw UsageError("\"" + std::string(info->name) + "\" cannot be \"" + Shown(value) +
                                 "\": " + service::FolderRefusalText(refusal));
        }
        store.WriteText(name, value);
    }
    return kExitOk;
}

// Options are consumed from args first, so Positionals holds only the action and its operands.
int Run(const std::vector<std::string>& argv) {
    Args args(argv);
    if (args.Flag("--help", "-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const bool reveal = args.Flag("--reveal");
    const SecretSource source = SecretSource::FromArgs(args);
    const std::vector<std::string> rest = args.Positionals();
    // With no action the command lists the settings.
    const std::string action = rest.empty() ? "list" : rest[0];
    // Misplaced options are rejected before the settings store is opened, so misuse never touches
    // it.
    if (action != "set" && (source.file || source.fd))
        throw UsageError("--password-file and --password-fd belong to set");
    if (action != "get" && reveal)
        throw UsageError("--reveal belongs to get");

    std::unique_ptr<platform::SettingsStore> store = platform::OpenUserSettings();
    if (action == "set")
        return Set(*store, rest, source);
    if (action == "list") {
        if (rest.size() > 1)
            throw UsageError("list takes no arguments");
        return List(*store);
    }
    if (action == "get") {
        if (rest.size() != 2)
            throw UsageError("get needs one NAME");
        return Get(*store, rest[1], reveal);
    }
    if (action == "remove") {
        if (rest.size() != 2)
            throw UsageError("remove needs one NAME");
        // Any name is accepted; the help text says that removing the user's value lets a
        // system-wide default apply again.
        store->Remove(rest[1]);
        return kExitOk;
    }
    // Any other action word ends here with a usage error naming the four actions.
    throw UsageError("unknown action \"" + action + "\" (list, get, set or remove)");
}

const CommandRegistration kRegistration{
    {"settings", "show and change the program's settings (list, get, set, remove)", &Run}};

}  // namespace
}  // namespace vorn::cli
