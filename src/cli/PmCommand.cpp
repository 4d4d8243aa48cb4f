// `vorn pm list|add|set N`: the password store (pm.dat) from the command line.
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "cli/Args.h"
#include "cli/Command.h"
#include "cli/Printable.h"
#include "cli/Secret.h"
#include "crypto/Wipe.h"
#include "operations/passwordmanager/PasswordStore.h"
#include "platform/Cp1251.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "platform/XdgPaths.h"

namespace vorn::cli {
namespace {

using operations::StoreField;

constexpr const char* kHelp =
    "Usage: vorn pm list [--show-passwords] [OPTIONS]\n"
    "       vorn pm add [FIELDS] [OPTIONS]\n"
    "       vorn pm set N [FIELDS] [OPTIONS]\n"
    "Lists, adds or changes entries of the password store. Every entry is encrypted under\n"
    "the master password; a wrong master password reads entries as garbage, it is not\n"
    "detected. `set N` changes entry N (counted from 1) and keeps the fields not given.\n\n"
    "Fields:\n"
    "  --label TEXT     label (up to 21 characters are kept)\n"
    "  --user TEXT      user name (21)\n"
    "  --url TEXT       web address (21)\n"
    "  --email TEXT     e-mail address (21)\n"
    "  --other TEXT     anything else (75)\n"
    "  The entry's password (36) is asked on the terminal, or read from the first line of\n"
    "  --entry-password-file F; never give it on the command line.\n\n"
    "Options:\n"
    "  --store FILE          the store (default: pm.dat in the data folder)\n"
    "  --password-file F     read the master password from the first line of F\n"
    "  --password-fd N       read the master password from descriptor N\n"
    "  --show-passwords      list the entries' passwords too\n";

// pm.dat lives in the scratch folder: "Install_Dir" when it names a folder, else the user's
// data folder (which the crypto service would also fall back to, after telling the user).
std::filesystem::path DefaultStore() {
    const auto settings = platform::OpenUserSettings();
    // A missing, empty or non-folder Install_Dir setting falls through to the user data folder.
    if (const auto dir = settings->ReadText(platform::settings::InstallDir)) {
        // The error_code overload makes an unreadable path fall back rather than throw.
        std::error_code ec;
        if (!dir->empty() && std::filesystem::is_directory(*dir, ec))
            return std::filesystem::path(*dir) / "pm.dat";
    }
    return std::filesystem::path(platform::EnsureUserDataDir()) / "pm.dat";
}

// Holds one optional value per store field, indexed by StoreField's numeric value. An empty
// optional means the option was absent and the field is kept.
struct FieldOptions {
    std::array<std::optional<std::string>, operations::kStoreFieldCount> values;
    std::optional<std::string> passwordFile;

    static FieldOptions FromArgs(Args& args) {
        FieldOptions o;
        // The password field has no option here, since an entry's password is never taken from the
        // command line.
        const std::pair<StoreField, const char*> names[] = {
            {StoreField::Label, "--label"}, {StoreField::UserName, "--user"},
            {StoreField::Url, "--url"},     {StoreField::Email, "--email"},
            {StoreField::Other, "--other"},
        };
        for (const auto& [field, name] : names)
            if (auto v = args.Value(name))
                o.values[static_cast<std::size_t>(field)] = *v;
        // Only a file path is kept for the entry password, because --password-file and
        // --password-fd belong to the master password.
        o.passwordFile = args.Value("--entry-password-file");
        return o;
    }
};

// Applies the given fields to an entry; the entry's password comes from its file or the
// terminal (an empty answer keeps the old one when changing).
void Apply(const FieldOptions& options, operations::StoreEntry& entry, bool changing) {
    // Given values overwrite their fields as CP1251, and absent ones stay as they are, which for
    // add means the new entry's defaults.
    for (std::size_t i = 0; i < operations::kStoreFieldCount; ++i)
        if (options.values[i])
            entry.fields[i] = platform::EncodeCp1251(*options.values[i]);
    // The source has only a file set, so without --entry-password-file the password comes from the
    // terminal. With neither available, the password field is left untouched.
    SecretSource source;
    source.file = options.passwordFile;
    if (options.passwordFile || SecretFromTerminal(source)) {
        const crypto::Secret secret =
            ReadSecret(source, changing ? "Entry password (empty keeps it): " : "Entry password: ");
        // add always stores the answer, even an empty one. set with a file stores it even when the
        // line is empty, while set on the terminal keeps the old password when the answer is
        // empty.
        if (!secret.empty() || !changing || options.passwordFile)
            entry[StoreField::Password] = platform::EncodeCp1251(secret.View());
    }
    // Fields longer than their keptWhole length only draw a warning here, and the entry itself is
    // passed on as it is.
    const auto tooLong = operations::StoreFieldsTooLong(entry);
    for (std::size_t i = 0; i < tooLong.size(); ++i)
        if (tooLong[i])
            std::fprintf(stderr, "vorn pm: the %s is cut to its first %zu characters\n",
                         std::string(operations::StoreFieldName(i)).c_str(),
                         operations::kStoreFields[i].keptWhole);
}

void PrintEntry(std::size_t number, const operations::StoreEntry& entry, bool showPasswords) {
    std::printf("%zu\n", number);
    for (std::size_t i = 0; i < operations::kStoreFieldCount; ++i) {
        // The password shows as "(hidden)" unless --show-passwords is given, or as nothing when
        // empty, so a listing still tells which entries have one.
        const bool hidden = i == static_cast<std::size_t>(StoreField::Password) && !showPasswords;
        std::string text =
            hidden ? (entry.fields[i].empty() ? "" : "(hidden)") : Printable(entry.fields[i]);
        std::printf("  %-9s %s\n", (std::string(operations::StoreFieldName(i)) + ":").c_str(),
                    Shown(text).c_str());
        // The line may hold the entry's password, so it is wiped after printing.
        crypto::SecureClear(text);
    }
}

int List(operations::PasswordStore& store, std::string_view master, bool showPasswords) {
    std::printf("%zu entries in %s\n", store.RecordCount(), Shown(store.Path()).c_str());
    // Entries are read one after another from the store's current position. With a wrong master
    // password they come out as garbage, which Printable keeps from reaching the terminal as
    // control bytes.
    for (std::size_t n = 1; n <= store.RecordCount(); ++n) {
        operations::StoreReadResult read = store.ReadNext(master);
        PrintEntry(read.number, read.entry, showPasswords);
        for (std::string& f : read.entry.fields)
            crypto::SecureClear(f);
    }
    return kExitOk;
}

int Run(const std::vector<std::string>& raw) {
    Args args(raw);
    if (args.Flag("--help", "-h")) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const bool showPasswords = args.Flag("--show-passwords");
    const std::optional<std::string> storeOption = args.Value("--store");
    const SecretSource source = SecretSource::FromArgs(args);
    const FieldOptions fields = FieldOptions::FromArgs(args);
    const std::vector<std::string> rest = args.Positionals();
    if (rest.empty())
        throw UsageError("expected list, add or set N");
    const std::string& action = rest[0];
    // number stays 0 for list and add, so the range check after opening never fails for them.
    std::size_t number = 0;
    if (action == "set") {
        if (rest.size() != 2)
            throw UsageError("expected `set N`");
        try {
            std::size_t used = 0;
            // used must cover the whole argument, so "3x" and "0" are refused. std::stoul also
            // accepts "-1", which wraps to a huge number and is reported later as no such entry.
            number = std::stoul(rest[1], &used);
            if (used != rest[1].size() || number == 0)
                throw std::invalid_argument("");
        } catch (const std::logic_error&) {
            throw UsageError("N must be an entry number from 1 on, not '" + rest[1] + "'");
        }
    } else if (action == "list" || action == "add") {
        if (rest.size() != 1)
            throw UsageError("unexpected argument '" + rest[1] + "'");
    } else {
        throw UsageError("unknown action '" + action + "' (expected list, add or set N)");
    }

    const std::filesystem::path storePath =
        storeOption ? std::filesystem::path(*storeOption) : DefaultStore();
    std::error_code missing;
    if (action != "add" && !std::filesystem::exists(storePath, missing)) {
        // Looking never makes a store: a mistyped name must not leave an empty one behind.
        if (storeOption || action != "list")
            throw std::runtime_error("no password store " + storePath.string());
        std::printf("0 entries in %s\n", Shown(storePath).c_str());
        return kExitOk;
    }
    // list opens the store read-only, while add and set need to write.
    operations::PasswordStore store(storePath, action == "list"
                                                   ? operations::StoreAccess::ReadOnly
                                                   : operations::StoreAccess::ReadWrite);
    // This is checked before the master password is asked, so a wrong N fails without a prompt.
    if (number > store.RecordCount())
        throw std::runtime_error("there is no entry " + rest[1] + "; the store holds " +
                                 std::to_string(store.RecordCount()));
    crypto::Secret master(platform::EncodeCp1251(ReadSecret(source, "Master password: ").View()));
    // An empty master password is the only one refused, since a wrong one cannot be detected.
    if (master.empty())
        throw std::runtime_error("the master password is empty");

    int status = kExitOk;
    if (action == "list") {
        status = List(store, master.View(), showPasswords);
    } else if (action == "add") {
        operations::StoreEntry entry;
        Apply(fields, entry, false);
        // The count Append returns is printed as the new entry's number.
        const std::size_t count = store.Append(master.View(), entry);
        std::printf("Entry %zu added to %s\n", count, Shown(store.Path()).c_str());
        for (std::string& f : entry.fields)
            crypto::SecureClear(f);
    } else {
        // Seek, read and change must come in this order. SeekBehind(number - 1) places the store
        // so ReadNext yields entry number (set 3 seeks behind 2), and ChangeCurrent rewrites the
        // entry just read.
        store.SeekBehind(number - 1);
        operations::StoreReadResult read = store.ReadNext(master.View());
        Apply(fields, read.entry, true);
        store.ChangeCurrent(master.View(), read.entry);
        std::printf("Entry %zu changed in %s\n", read.number, Shown(store.Path()).c_str());
        for (std::string& f : read.entry.fields)
            crypto::SecureClear(f);
    }
    master.Clear();
    return status;
}

const CommandRegistration kRegistration({"pm", "list, add or change password store entries", &Run});

}  // namespace
}  // namespace vorn::cli
