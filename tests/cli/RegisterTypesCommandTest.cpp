// `vorn register-types`: claims the types the settings choose and removes them again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <string>

#include "cli/CliFiles.h"
#include "cli/SettingsCliRun.h"

namespace vorn::cli {
namespace {

using testing::ReadWholeFile;

// Plain substring test used by every check below.
bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Any existing file will do as the program: registration only names it.
const QString kProgram = QStringLiteral(VORN_BIN_DIR "/vorn");

TEST(RegisterTypesCommand, ClaimsOnlyTheNotesUntilTheSettingsSayMore) {
    // The four settings default to off, as the settings window shows them unticked.
    VornHome home;
    VornResult r = home.Run({"register-types", "--program", kProgram});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string entry = ReadWholeFile(home.Path("data/applications/vorn-xp.desktop"));
    // Desktop entries list types separated by `;`. Matching with the semicolon keeps a type name
    // from being found inside a longer one.
    EXPECT_TRUE(Has(entry, "application/x-vorn-cred;")) << entry;
    for (const char* type : {"enc", "pky", "fsig", "asc"})
        EXPECT_FALSE(Has(entry, std::string("application/x-vorn-") + type + ";")) << type;

    // With all four settings on, every one of the five types must be claimed.
    for (const char* name : {"RegENC", "RegPKY", "RegSIG", "RegUUE"})
        ASSERT_EQ(home.Run({"settings", "set", name, "1"}).exitCode, 0) << name;
    r = home.Run({"register-types", "--program", kProgram});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    entry = ReadWholeFile(home.Path("data/applications/vorn-xp.desktop"));
    for (const char* type : {"enc", "pky", "fsig", "asc", "cred"})
        EXPECT_TRUE(Has(entry, std::string("application/x-vorn-") + type + ";")) << type;
    // The program path is quoted on the `Exec` line and followed by `%f` for a single file.
    EXPECT_TRUE(Has(entry, "Exec=\"" + kProgram.toStdString() + "\" %f\n")) << entry;
    // No catch-all entry that would make VORN XP the default for every unknown file.
    EXPECT_FALSE(QFile::exists(home.Path("data/applications/vorn-xp-open.desktop")));
    EXPECT_TRUE(Has(ReadWholeFile(home.Path("data/mime/packages/vorn-xp.xml")), "*.fsig"));
}

// With every setting off the types are still defined: Dolphin's "Расшифровать" and
// "Проверить подпись" match by type and must show for a user who changed nothing.
TEST(RegisterTypesCommand, TheTypesAreDefinedWhateverTheSettings) {
    VornHome home;
    const VornResult r = home.Run({"register-types", "--program", kProgram});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string package = ReadWholeFile(home.Path("data/mime/packages/vorn-xp.xml"));
    // The package defines all five patterns even with every setting off. The output lists the four
    // types that are defined but not opened.
    for (const char* type : {"enc", "pky", "fsig", "asc", "cred"})
        EXPECT_TRUE(Has(package, std::string("<glob pattern=\"*.") + type + "\"/>")) << package;
    EXPECT_TRUE(
        Has(r.out, "Defined, not opened by VORN XP (settings off): *.enc *.pky *.fsig *.asc"))
        << r.out;
}

TEST(RegisterTypesCommand, FollowsTheSettingsAndRunsAgainCleanly) {
    VornHome home;
    ASSERT_EQ(home.Run({"settings", "set", "RegENC", "0"}).exitCode, 0);
    ASSERT_EQ(home.Run({"settings", "set", "RegPKY", "1"}).exitCode, 0);
    // RegENC off and RegPKY on: the entry claims pky and cred but not enc or asc.
    ASSERT_EQ(home.Run({"register-types", "--program", kProgram}).exitCode, 0);
    const QString entryPath = home.Path("data/applications/vorn-xp.desktop");
    const std::string entry = ReadWholeFile(entryPath);
    EXPECT_FALSE(Has(entry, "x-vorn-enc;"));
    EXPECT_FALSE(Has(entry, "x-vorn-asc;"));
    EXPECT_TRUE(Has(entry, "x-vorn-pky;"));
    EXPECT_TRUE(Has(entry, "x-vorn-cred;"));  // the editor's notes are always claimed

    ASSERT_EQ(home.Run({"register-types", "--program", kProgram}).exitCode, 0);
    // Running again with the same settings must leave the entry byte for byte the same.
    EXPECT_EQ(ReadWholeFile(entryPath), entry);

    // Turning a type off later releases it.
    ASSERT_EQ(home.Run({"settings", "set", "RegPKY", "off"}).exitCode, 0);
    ASSERT_EQ(home.Run({"register-types", "--program", kProgram}).exitCode, 0);
    EXPECT_FALSE(Has(ReadWholeFile(entryPath), "x-vorn-pky;"));
}

// A removal lasts: it turns the setting the program's start obeys off, and only registering
// again turns it on.
TEST(RegisterTypesCommand, RemoveTakesEverythingButAutostartAndLasts) {
    VornHome home;
    ASSERT_EQ(home.Run({"register-types", "--program", kProgram}).exitCode, 0);
    // Registering sets `DesktopRegistration` to 1. Removing deletes all three files and sets it to
    // 0, and only another registration sets it back.
    EXPECT_TRUE(Has(home.Run({"settings", "get", "DesktopRegistration"}).out, "1"));
    const VornResult r = home.Run({"register-types", "--remove"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const char* file : {"data/mime/packages/vorn-xp.xml", "data/applications/vorn-xp.desktop",
                             "data/applications/vorn-xp-open.desktop"})
        EXPECT_FALSE(QFile::exists(home.Path(file))) << file;
    EXPECT_TRUE(Has(home.Run({"settings", "get", "DesktopRegistration"}).out, "0"));
    EXPECT_TRUE(Has(r.out, "only after `vorn register-types`")) << r.out;

    ASSERT_EQ(home.Run({"register-types", "--program", kProgram}).exitCode, 0);
    EXPECT_TRUE(Has(home.Run({"settings", "get", "DesktopRegistration"}).out, "1"));
    EXPECT_TRUE(QFile::exists(home.Path("data/applications/vorn-xp.desktop")));
    EXPECT_TRUE(Has(home.Run({"register-types", "--help"}).out, "DesktopRegistration"));
}

TEST(RegisterTypesCommand, RightClickEntriesGoToTheFileManagersFoundAndComeAwayAgain) {
    VornHome home;
    // Nemo and Thunar are "installed": their folders exist; Thunar holds an action of the user.
    ASSERT_TRUE(QDir().mkpath(home.Path("data/nemo/actions")));
    ASSERT_TRUE(QDir().mkpath(home.Path("config/Thunar")));
    // A user action already in the file; it must survive the merge and be all that is left after
    // removal.
    const std::string users =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
        "\t<name>Mine</name>\n\t<unique-id>42</unique-id>\n\t<command>true %f</command>\n"
        "\t<patterns>*</patterns>\n\t<other-files/>\n</action>\n</actions>\n";
    {
        QFile uca(home.Path("config/Thunar/uca.xml"));
        ASSERT_TRUE(uca.open(QIODevice::WriteOnly));
        uca.write(users.data(), qint64(users.size()));
    }
    // File managers are detected by their folders: Nemo by its actions folder, Thunar by its
    // config folder. Each one found is named in the output.
    VornResult r = home.Run({"register-types", "--program", kProgram});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "Right-click entries:")) << r.out;
    EXPECT_TRUE(Has(r.out, "Nemo (Cinnamon)")) << r.out;
    EXPECT_TRUE(Has(r.out, "Thunar (Xfce)")) << r.out;
    const QString encrypt = home.Path("data/nemo/actions/vorn-xp-encrypt.nemo_action");
    EXPECT_TRUE(Has(ReadWholeFile(encrypt), "Name=Шифровать\n")) << ReadWholeFile(encrypt);
    const std::string merged = ReadWholeFile(home.Path("config/Thunar/uca.xml"));
    EXPECT_TRUE(Has(merged, "<unique-id>42</unique-id>")) << merged;
    EXPECT_TRUE(Has(merged, "<unique-id>vorn-xp-shred</unique-id>")) << merged;

    r = home.Run({"register-types", "--remove"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(QFile::exists(encrypt));
    // Removal restores the user's file to exactly its earlier content.
    EXPECT_EQ(ReadWholeFile(home.Path("config/Thunar/uca.xml")), users);
}

TEST(RegisterTypesCommand, ErrorsAreClear) {
    VornHome home;
    // A missing program file is a runtime error (1); an extra argument or `--program` without a
    // value is a usage error (2). After any of them, no desktop entry may exist.
    const struct {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"register-types", "--program", "/no/such/vorn-xp"}, 1, "no such program"},
        {{"register-types", "extra"}, 2, "takes no arguments"},
        {{"register-types", "--program"}, 2, "needs a value"},
    };
    for (const auto& c : cases) {
        const VornResult r = home.Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(Has(r.err, c.says)) << r.err;
    }
    EXPECT_FALSE(QFile::exists(home.Path("data/applications/vorn-xp.desktop")));
}

}  // namespace
}  // namespace vorn::cli
