// Desktop registrations: file contents, quoting of odd paths, idempotence, removal, and the
// MIME package as the desktop's own tools read it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <string>

#include "platform/DesktopIntegration.h"
#include "platform/SettingNames.h"
#include "platform/SettingsStore.h"
#include "support/TestFiles.h"

namespace vorn::platform {
namespace {

using testsupport::ReadWholeFile;

// Follows symbolic links, so a dangling link reads as absent.
bool Exists(const std::string& path) {
    return QFile::exists(QString::fromStdString(path));
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Fixture that gives each case a fresh temporary folder. Its data and config subfolders serve as
// the desktop's data and config homes, so registrations never reach the real ones.
class Desktop : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    DesktopFolders Folders() const {
        return {(dir_.path() + "/data").toStdString(), (dir_.path() + "/config").toStdString()};
    }
    // The default path holds a space, so every case built with it also checks that quoting
    // survives. The cases that count cache refreshes construct with true instead of false.
    DesktopIntegration Make(const std::string& program = "/opt/My Apps/vorn-xp") const {
        return DesktopIntegration(program, Folders(), false);
    }
    // QTemporaryDir deletes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST(DesktopExec, QuotesEveryPathSoItSurvives) {
    const struct {
        const char* path;
        const char* written;  // as it stands in the .desktop file
    } cases[] = {
        {"/usr/bin/vorn-xp", R"("/usr/bin/vorn-xp")"},
        {"/opt/My Apps/vorn-xp", R"("/opt/My Apps/vorn-xp")"},
        {"/opt/a\"b/x", R"("/opt/a\\"b/x")"},
        {"/opt/$HOME/x", R"("/opt/\\$HOME/x")"},
        {"/opt/`id`/x", R"("/opt/\\`id\\`/x")"},
        {"/opt/a\\b/x", R"("/opt/a\\\\b/x")"},
        {"/opt/100%/x", R"("/opt/100%%/x")"},
        {"/opt/Программы/vorn-xp", R"("/opt/Программы/vorn-xp")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuoteExecArgument(c.path), c.written) << c.path;
    // No quoting can carry a newline in an Exec line, so QuoteExecArgument throws instead of
    // writing one.
    EXPECT_THROW(QuoteExecArgument("/opt/a\nb"), DesktopIntegrationError);
}

// Construction refuses a bare name that is not an absolute path, an empty path, and a path holding
// a newline.
TEST_F(Desktop, RefusesUnusablePrograms) {
    EXPECT_THROW(DesktopIntegration("vorn-xp", Folders(), false), DesktopIntegrationError);
    EXPECT_THROW(DesktopIntegration("", Folders(), false), DesktopIntegrationError);
    EXPECT_THROW(DesktopIntegration("/opt/x\n/y", Folders(), false), DesktopIntegrationError);
}

TEST_F(Desktop, FileTypesGoToThePackageAndTheEntry) {
    DesktopIntegration desktop = Make();
    desktop.RegisterFileType("enc", true);
    // Extensions are stored in lower case, so "PKY" is registered and listed as "pky".
    desktop.RegisterFileType("PKY", true);  // the shell's extensions know no case

    EXPECT_EQ(desktop.RegisteredFileTypes(), (std::vector<std::string>{"enc", "pky"}));
    // Every type of the program is defined, claimed or not: menus that match by type need it.
    const std::string package = ReadWholeFile(desktop.MimePackagePath());
    // Every type the program knows gets one mime-type element and one *.ext glob, whether it was
    // claimed or not.
    for (const FileTypeInfo& type : VornFileTypes()) {
        const std::string ext(type.extension);
        EXPECT_TRUE(Contains(package, "<mime-type type=\"application/x-vorn-" + ext + "\">"))
            << package;
        EXPECT_TRUE(Contains(package, "<glob pattern=\"*." + ext + "\"/>")) << ext;
    }
    EXPECT_TRUE(Contains(package, "Зашифрованные файлы"));

    const std::string entry = ReadWholeFile(desktop.DesktopFilePath());
    // Exec quotes the program and passes %f, a single file. TryExec below names the same path
    // unquoted.
    EXPECT_TRUE(Contains(entry, "\nExec=\"/opt/My Apps/vorn-xp\" %f\n")) << entry;
    EXPECT_TRUE(Contains(entry, "\nTryExec=/opt/My Apps/vorn-xp\n")) << entry;
    // Each claimed type is closed by its own semicolon, in the order they were registered.
    EXPECT_TRUE(Contains(entry, "\nMimeType=application/x-vorn-enc;application/x-vorn-pky;\n"));
}

TEST_F(Desktop, EveryEntryNamesTheIconItInstallsUnderHicolor) {
    DesktopIntegration desktop = Make();
    desktop.RegisterFileType("enc", true);
    desktop.SetAutostart(true);
    // The icon goes under the data home's hicolor/scalable/apps folder. Both entries then name it
    // by its bare theme name, with no folder and no extension.
    EXPECT_TRUE(desktop.IconFilePath().ends_with(
        "/data/icons/hicolor/scalable/apps/io.github.vornxp.VornXP.svg"));
    const std::string icon = ReadWholeFile(desktop.IconFilePath());
    EXPECT_TRUE(Contains(icon, "<svg ")) << icon;
    for (const std::string& path : {desktop.DesktopFilePath(), desktop.AutostartFilePath()})
        EXPECT_TRUE(Contains(ReadWholeFile(path), "\nIcon=io.github.vornxp.VornXP\n")) << path;
}

// Registering the same set again, one type at a time or in another order, must leave both files
// byte-identical.
TEST_F(Desktop, RegisteringAgainChangesNothing) {
    DesktopIntegration desktop = Make();
    desktop.RegisterFileTypes({{"enc", true}, {"cred", true}});
    const std::string package = ReadWholeFile(desktop.MimePackagePath());
    const std::string entry = ReadWholeFile(desktop.DesktopFilePath());

    desktop.RegisterFileType("enc", true);
    desktop.RegisterFileTypes({{"cred", true}, {"enc", true}});
    EXPECT_EQ(ReadWholeFile(desktop.MimePackagePath()), package);
    EXPECT_EQ(ReadWholeFile(desktop.DesktopFilePath()), entry);
}

// Construction with true counts refreshes. The first batch is a change, so the count is 1.
// Repeating the same batch in another order changes nothing, and neither does releasing pky, which
// was never claimed, so the count stays 1. Claiming pky changes the entry and brings it to 2.
TEST_F(Desktop, CachesAreRebuiltOnlyAfterAChange) {
    // With the tools absent a refresh still counts; it just finds nothing to run.
    DesktopIntegration desktop("/opt/vorn-xp", Folders(), true);
    desktop.RegisterFileTypes({{"enc", true}, {"cred", true}});
    EXPECT_EQ(desktop.RefreshRuns(), 1);
    desktop.RegisterFileTypes({{"cred", true}, {"enc", true}});
    desktop.RegisterFileType("pky", false);
    EXPECT_EQ(desktop.RefreshRuns(), 1);
    desktop.RegisterFileType("pky", true);
    EXPECT_EQ(desktop.RefreshRuns(), 2);
}

TEST_F(Desktop, ReleasingTypesKeepsTheOthers) {
    DesktopIntegration desktop = Make();
    desktop.RegisterFileTypes({{"enc", true}, {"pky", true}, {"asc", true}});
    desktop.RegisterFileType("pky", false);
    // Releasing a type that was never claimed is a no-op, not an error.
    desktop.RegisterFileType("fsig", false);  // never claimed: no error
    // The list comes back sorted: asc before enc, although enc was registered first.
    EXPECT_EQ(desktop.RegisteredFileTypes(), (std::vector<std::string>{"asc", "enc"}));
    EXPECT_FALSE(Contains(ReadWholeFile(desktop.DesktopFilePath()), "x-vorn-pky"));

    desktop.RegisterFileTypes({{"enc", false}, {"asc", false}});
    EXPECT_TRUE(desktop.RegisteredFileTypes().empty());
    // The types stay defined; the program is only no longer their default.
    EXPECT_TRUE(Contains(ReadWholeFile(desktop.MimePackagePath()), "*.enc"));
    // The program stays in the menu, only without types.
    EXPECT_FALSE(Contains(ReadWholeFile(desktop.DesktopFilePath()), "MimeType="));
}

TEST_F(Desktop, BadExtensionWritesNothing) {
    DesktopIntegration desktop = Make();
    desktop.RegisterFileType("enc", true);
    const std::string package = ReadWholeFile(desktop.MimePackagePath());
    // Each bad extension is paired with a valid "pky" in one batch. The batch is checked as a
    // whole before anything is written, so pky is not written either. The bad ones are: empty, a
    // leading dot, path separators, a space, a quote, and a 17-letter name.
    for (const char* bad : {"", ".enc", "../x", "e nc", "a\"b", "x/y", "abcdefghijklmnopq"}) {
        EXPECT_THROW(desktop.RegisterFileTypes({{"pky", true}, {bad, true}}),
                     DesktopIntegrationError)
            << bad;
    }
    EXPECT_EQ(ReadWholeFile(desktop.MimePackagePath()), package);
}

// The program claims its own types and nothing else: no catch-all type, so it never becomes
// the default for an unknown file; the catch-all entry older versions wrote goes away.
TEST_F(Desktop, NoCatchAllTypeAndTheOldOpenEntryGoes) {
    // Writes an entry in the catch-all form at OldOpenEntryPath, claiming
    // application/octet-stream, so the case can show that registering deletes it.
    DesktopIntegration desktop = Make();
    const std::string old =
        "[Desktop Entry]\nType=Application\nName=Запустить [VORN XP]\n"
        "Exec=\"/opt/My Apps/vorn-xp\" %f\nNoDisplay=true\nMimeType=application/octet-stream;\n";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folders().dataHome + "/applications")));
    QFile file(QString::fromStdString(desktop.OldOpenEntryPath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old.data(), qint64(old.size()));
    file.close();

    desktop.RegisterFileTypes(
        {{"enc", true}, {"pky", true}, {"fsig", true}, {"asc", true}, {"cred", true}});
    EXPECT_FALSE(Exists(desktop.OldOpenEntryPath()));
    const std::string entry = ReadWholeFile(desktop.DesktopFilePath());
    EXPECT_FALSE(Contains(entry, "octet-stream")) << entry;
    // Besides octet-stream, no all/ wildcard type may be claimed.
    EXPECT_FALSE(Contains(entry, "all/")) << entry;
    const QStringList written =
        QDir(QString::fromStdString(Folders().dataHome + "/applications")).entryList(QDir::Files);
    // Afterwards the applications folder holds only the program's own entry.
    EXPECT_EQ(written, QStringList{"vorn-xp.desktop"});
}

// As GLib's file managers see it: VORN XP opens the claimed types by default, and neither an
// unknown binary file nor a VORN type left unclaimed.
TEST_F(Desktop, TheDesktopOpensOnlyTheClaimedTypesWithTheProgram) {
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty() || QStandardPaths::findExecutable("update-desktop-database").isEmpty())
        GTEST_SKIP() << "gio or update-desktop-database is not installed";
    // Uses /bin/true because the desktop-entry rules let a reader ignore an entry whose TryExec
    // program does not exist. The true flag makes registration refresh the desktop database that
    // gio consults.
    DesktopIntegration desktop("/bin/true", Folders(), true);
    desktop.RegisterFileTypes({{"enc", true}, {"fsig", false}, {"cred", true}});
    // Points XDG_DATA_HOME and XDG_CONFIG_HOME at the temporary folders, so gio reads only the
    // registrations made here.
    const auto defaultFor = [&](const char* type) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", QString::fromStdString(Folders().dataHome));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(Folders().configHome));
        process.setProcessEnvironment(env);
        process.start(gio, {"mime", type});
        process.waitForFinished(20000);
        const std::string said = process.readAllStandardOutput().toStdString();
        // "Default application for “TYPE”: NAME.desktop", then the lists of candidates.
        return said.substr(0, said.find('\n'));
    };
    EXPECT_TRUE(Contains(defaultFor("application/x-vorn-enc"), "vorn-xp.desktop"));
    EXPECT_TRUE(Contains(defaultFor("application/x-vorn-cred"), "vorn-xp.desktop"));
    // fsig is registered with false, so the program must not become its default.
    EXPECT_FALSE(Contains(defaultFor("application/x-vorn-fsig"), "vorn-xp"));
    EXPECT_FALSE(Contains(defaultFor("application/octet-stream"), "vorn-xp"));
}

// The autostart entry lives in the config home's autostart folder and runs the quoted program with
// -autostart. Disabling autostart deletes that file rather than editing it.
TEST_F(Desktop, AutostartEntryStartsTheQuotedProgram) {
    DesktopIntegration desktop = Make();
    EXPECT_FALSE(desktop.AutostartEnabled());
    desktop.SetAutostart(true);
    EXPECT_TRUE(desktop.AutostartEnabled());
    EXPECT_EQ(desktop.AutostartFilePath(),
              (dir_.path() + "/config/autostart/vorn-xp.desktop").toStdString());
    const std::string entry = ReadWholeFile(desktop.AutostartFilePath());
    EXPECT_TRUE(Contains(entry, "\nExec=\"/opt/My Apps/vorn-xp\" -autostart\n")) << entry;
    desktop.SetAutostart(false);
    EXPECT_FALSE(desktop.AutostartEnabled());
    EXPECT_FALSE(Exists(desktop.AutostartFilePath()));
}

TEST_F(Desktop, UnregisterAllLeavesNoFile) {
    DesktopIntegration desktop = Make();
    desktop.RegisterFileTypes({{"enc", true}, {"cred", true}});
    desktop.SetAutostart(true);
    // UnregisterAll removes all five files: the package, the entry, the old catch-all entry, the
    // autostart entry and the icon.
    desktop.UnregisterAll();
    for (const std::string& path :
         {desktop.MimePackagePath(), desktop.DesktopFilePath(), desktop.OldOpenEntryPath(),
          desktop.AutostartFilePath(), desktop.IconFilePath()})
        EXPECT_FALSE(Exists(path)) << path;
}

TEST_F(Desktop, WriteFailureIsAnError) {
    // A plain file named data sits where the data folder must be created. Every write under it
    // fails, and registration has to throw rather than carry on.
    QFile blocker(dir_.path() + "/data");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the data folder should be
    blocker.close();
    DesktopIntegration desktop = Make();
    EXPECT_THROW(desktop.RegisterFileType("enc", true), DesktopIntegrationError);
}

// The package must be one that shared-mime-info accepts and that the desktop then uses.
TEST_F(Desktop, MimeToolsRecogniseTheTypes) {
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty())
        GTEST_SKIP() << "update-mime-database is not installed";
    DesktopIntegration desktop("/opt/vorn-xp", Folders(), true);
    desktop.RegisterFileTypes({{"enc", true}, {"asc", true}, {"cred", true}});
    // mimeDatabase reports that update-mime-database ran. Its compiled globs2 file under the data
    // home then holds "type:glob" lines.
    EXPECT_TRUE(desktop.LastRefresh().mimeDatabase);
    const std::string globs = ReadWholeFile(Folders().dataHome + "/mime/globs2");
    EXPECT_TRUE(Contains(globs, "application/x-vorn-enc:*.enc")) << globs;
    EXPECT_TRUE(Contains(globs, "application/x-vorn-cred:*.cred")) << globs;

    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed";
    // Writes a file with the given content and asks gio for its content type, with the data home
    // set to the temporary one.
    const auto typeOf = [&](const char* name, const QByteArray& content) {
        QFile file(dir_.path() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", QString::fromStdString(Folders().dataHome));
        process.setProcessEnvironment(env);
        process.start(gio, {"info", "-a", "standard::content-type", file.fileName()});
        process.waitForFinished(20000);
        return process.readAllStandardOutput().toStdString();
    };
    // 64 bytes of the same value, named .enc, are enough to be typed by name alone.
    EXPECT_TRUE(Contains(typeOf("a.enc", QByteArray(64, '\x5a')), "application/x-vorn-enc"));
    EXPECT_TRUE(
        Contains(typeOf("k.asc", "begin 664 key.pky\n#86)C\n`\nend\n"), "application/x-vorn-asc"));
    // A PGP signature in a .asc file must not be taken as the program's asc type. So that type is
    // decided by content as well as by name.
    EXPECT_FALSE(Contains(typeOf("p.asc", "-----BEGIN PGP SIGNATURE-----\n\nabc\n"),
                          "application/x-vorn-asc"));
}

// GLib parses the entries as GNOME's file managers do: the program must start from an odd
// folder and receive the file and the autostart switch as single arguments.
TEST_F(Desktop, GlibStartsTheProgramFromOddPaths) {
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed";
    QProcess probe;
    probe.start(gio, {"help", "launch"});
    probe.waitForFinished(10000);
    // A gio that cannot launch desktop files answers help launch with a non-zero status, and the
    // case is then skipped.
    if (probe.exitCode() != 0)
        GTEST_SKIP() << "this gio cannot launch desktop files";

    // Each folder name holds a character that needs quoting in an Exec line: a space, $,
    // backticks, a double quote, a backslash, or non-ASCII text.
    for (const char* folder : {"plain", "with space", "d$ollar", "back`tick`", "q\"uote\"",
                               "back\\slash", "Программы"}) {
        const QString dir = dir_.path() + "/apps/" + QString::fromUtf8(folder);
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString program = dir + "/vorn-xp";
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes its arguments one per line to a .tmp file, then renames it to .args. A
        // reader therefore sees either no record or a complete one.
        script.write(
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        DesktopIntegration desktop(program.toStdString(), Folders(), false);
        desktop.RegisterFileType("pky", true);
        desktop.SetAutostart(true);
        const auto launch = [&](const std::string& entry, const QStringList& files) {
            // Deletes the last record first, so a launch that runs nothing cannot pass on the
            // previous folder's output.
            QFile::remove(program + ".args");
            QProcess process;
            process.start(gio, QStringList{"launch", QString::fromStdString(entry)} + files);
            process.waitForFinished(10000);
            // Waits up to 100 × 50 ms, about 5 seconds, for the record, in case the program
            // finishes after gio has returned.
            for (int i = 0; i < 100 && !QFile::exists(program + ".args"); ++i)
                QThread::msleep(50);
            return ReadWholeFile((program + ".args").toStdString());
        };
        // A file path with a space must reach the program as one argument, unchanged.
        EXPECT_EQ(launch(desktop.DesktopFilePath(), {dir_.path() + "/my key.pky"}),
                  (dir_.path() + "/my key.pky\n").toStdString())
            << folder;
        EXPECT_EQ(launch(desktop.AutostartFilePath(), {}), "-autostart\n") << folder;
    }
}

// Stored flags decide first: enc true, pky false. The unset types fsig and asc follow the second
// argument, while cred comes out true with either default. The order is always enc, pky, fsig,
// asc, cred.
TEST(DesktopChoices, FollowTheRegistrationFlags) {
    MemorySettingsStore settings;
    settings.WriteFlag(settings::RegENC, true);
    settings.WriteFlag(settings::RegPKY, false);
    using Choices = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(
        FileTypeChoices(settings, true),
        (Choices{{"enc", true}, {"pky", false}, {"fsig", true}, {"asc", true}, {"cred", true}}));
    EXPECT_EQ(
        FileTypeChoices(settings, false),
        (Choices{{"enc", true}, {"pky", false}, {"fsig", false}, {"asc", false}, {"cred", true}}));
}

// Only http and https, in any letter case, and mailto are accepted. Refused: a scheme with no
// host, an address holding a newline, file and javascript schemes, a bare path, and the empty
// string.
TEST(DesktopOpen, OnlyWebAndMailAddresses) {
    const struct {
        const char* address;
        bool ok;
    } cases[] = {
        {"http://vorn.example/", true},
        {"HTTPS://vorn.example/x?y", true},
        {"mailto:support@vorn.example?subject=bug", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/home/u/file.enc", false},
        {"http://", false},
        {"https://a.example/\nx", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOpenableAddress(c.address), c.ok) << c.address;
}

}  // namespace
}  // namespace vorn::platform
