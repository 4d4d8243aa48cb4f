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

bool Exists(const std::string& path) {
    return QFile::exists(QString::fromStdString(path));
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class Desktop : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    DesktopFolders Folders() const {
        return {(dir_.path() + "/data").toStdString(), (dir_.path() + "/config").toStdString()};
    }
    DesktopIntegration Make(const std::string& program = "/opt/My Apps/vorn-xp") const {
        return DesktopIntegration(program, Folders(), false);
    }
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
    EXPECT_THROW(QuoteExecArgument("/opt/a\nb"), DesktopIntegrationError);
}

TEST_F(Desktop, RefusesUnusablePrograms) {
    EXPECT_THROW(DesktopIntegration("vorn-xp", Folders(), false), DesktopIntegrationError);
    EXPECT_THROW(DesktopIntegration("", Folders(), false), DesktopIntegrationError);
    EXPECT_THROW(DesktopIntegration("/opt/x\n/y", Folders(), false), DesktopIntegrationError);
}

TEST_F(Desktop, FileTypesGoToThePackageAndTheEntry) {
    DesktopIntegration desktop = Make();
    desktop.RegisterFileType("enc", true);
    desktop.RegisterFileType("PKY", true);  // the shell's extensions know no case

    EXPECT_EQ(desktop.RegisteredFileTypes(), (std::vector<std::string>{"enc", "pky"}));
    const std::string package = ReadWholeFile(desktop.MimePackagePath());
    EXPECT_TRUE(Contains(package, "<mime-type type=\"application/x-vorn-enc\">")) << package;
    EXPECT_TRUE(Contains(package, "<glob pattern=\"*.enc\"/>"));
    EXPECT_TRUE(Contains(package, "<glob pattern=\"*.pky\"/>"));
    EXPECT_TRUE(Contains(package, "Зашифрованные файлы"));

    const std::string entry = ReadWholeFile(desktop.DesktopFilePath());
    EXPECT_TRUE(Contains(entry, "\nExec=\"/opt/My Apps/vorn-xp\" %f\n")) << entry;
    EXPECT_TRUE(Contains(entry, "\nTryExec=/opt/My Apps/vorn-xp\n")) << entry;
    EXPECT_TRUE(Contains(entry, "\nMimeType=application/x-vorn-enc;application/x-vorn-pky;\n"));
}

TEST_F(Desktop, EveryEntryNamesTheIconItInstallsUnderHicolor) {
    DesktopIntegration desktop = Make();
    desktop.RegisterFileType("enc", true);
    desktop.RegisterContextMenu(true);
    desktop.SetAutostart(true);
    EXPECT_TRUE(desktop.IconFilePath().ends_with(
        "/data/icons/hicolor/scalable/apps/io.github.vornxp.VornXP.svg"));
    const std::string icon = ReadWholeFile(desktop.IconFilePath());
    EXPECT_TRUE(Contains(icon, "<svg ")) << icon;
    for (const std::string& path :
         {desktop.DesktopFilePath(), desktop.ContextMenuFilePath(), desktop.AutostartFilePath()})
        EXPECT_TRUE(Contains(ReadWholeFile(path), "\nIcon=io.github.vornxp.VornXP\n")) << path;
}

TEST_F(Desktop, RegisteringAgainChangesNothing) {
    DesktopIntegration desktop = Make();
    desktop.RegisterFileTypes({{"enc", true}, {"cred", true}});
    desktop.RegisterContextMenu(true);
    const std::string package = ReadWholeFile(desktop.MimePackagePath());
    const std::string entry = ReadWholeFile(desktop.DesktopFilePath());
    const std::string open = ReadWholeFile(desktop.ContextMenuFilePath());

    desktop.RegisterFileType("enc", true);
    desktop.RegisterFileTypes({{"cred", true}, {"enc", true}});
    desktop.RegisterContextMenu(true);
    EXPECT_EQ(ReadWholeFile(desktop.MimePackagePath()), package);
    EXPECT_EQ(ReadWholeFile(desktop.DesktopFilePath()), entry);
    EXPECT_EQ(ReadWholeFile(desktop.ContextMenuFilePath()), open);
}

TEST_F(Desktop, CachesAreRebuiltOnlyAfterAChange) {
    // With the tools absent a refresh still counts; it just finds nothing to run.
    DesktopIntegration desktop("/opt/vorn-xp", Folders(), true);
    desktop.RegisterFileTypes({{"enc", true}, {"cred", true}});
    desktop.RegisterContextMenu(true);
    EXPECT_EQ(desktop.RefreshRuns(), 2);
    desktop.RegisterFileTypes({{"cred", true}, {"enc", true}});
    desktop.RegisterContextMenu(true);
    desktop.RegisterFileType("pky", false);
    EXPECT_EQ(desktop.RefreshRuns(), 2);
    desktop.RegisterFileType("pky", true);
    EXPECT_EQ(desktop.RefreshRuns(), 3);
}

TEST_F(Desktop, ReleasingTypesKeepsTheOthers) {
    DesktopIntegration desktop = Make();
    desktop.RegisterFileTypes({{"enc", true}, {"pky", true}, {"asc", true}});
    desktop.RegisterFileType("pky", false);
    desktop.RegisterFileType("fsig", false);  // never claimed: no error
    EXPECT_EQ(desktop.RegisteredFileTypes(), (std::vector<std::string>{"asc", "enc"}));
    EXPECT_FALSE(Contains(ReadWholeFile(desktop.DesktopFilePath()), "x-vorn-pky"));

    desktop.RegisterFileTypes({{"enc", false}, {"asc", false}});
    EXPECT_FALSE(Exists(desktop.MimePackagePath()));
    EXPECT_TRUE(desktop.RegisteredFileTypes().empty());
    // The program stays in the menu, only without types.
    EXPECT_FALSE(Contains(ReadWholeFile(desktop.DesktopFilePath()), "MimeType="));
}

TEST_F(Desktop, BadExtensionWritesNothing) {
    DesktopIntegration desktop = Make();
    desktop.RegisterFileType("enc", true);
    const std::string package = ReadWholeFile(desktop.MimePackagePath());
    for (const char* bad : {"", ".enc", "../x", "e nc", "a\"b", "x/y", "abcdefghijklmnopq"}) {
        EXPECT_THROW(desktop.RegisterFileTypes({{"pky", true}, {bad, true}}),
                     DesktopIntegrationError)
            << bad;
    }
    EXPECT_EQ(ReadWholeFile(desktop.MimePackagePath()), package);
}

TEST_F(Desktop, ContextMenuEntryOffersTheProgramForEveryFile) {
    DesktopIntegration desktop = Make();
    EXPECT_FALSE(desktop.ContextMenuRegistered());
    desktop.RegisterContextMenu(true);
    EXPECT_TRUE(desktop.ContextMenuRegistered());
    const std::string open = ReadWholeFile(desktop.ContextMenuFilePath());
    EXPECT_TRUE(Contains(open, "\nName=Запустить [VORN XP]\n")) << open;
    EXPECT_TRUE(Contains(open, "\nExec=\"/opt/My Apps/vorn-xp\" %f\n")) << open;
    EXPECT_TRUE(Contains(open, "\nMimeType=application/octet-stream;\n")) << open;
    EXPECT_TRUE(Contains(open, "\nNoDisplay=true\n")) << open;
    desktop.RegisterContextMenu(false);
    EXPECT_FALSE(desktop.ContextMenuRegistered());
    desktop.RegisterContextMenu(false);  // already gone: no error
}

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
    desktop.RegisterContextMenu(true);
    desktop.SetAutostart(true);
    desktop.UnregisterAll();
    for (const std::string& path :
         {desktop.MimePackagePath(), desktop.DesktopFilePath(), desktop.ContextMenuFilePath(),
          desktop.AutostartFilePath(), desktop.IconFilePath()})
        EXPECT_FALSE(Exists(path)) << path;
}

TEST_F(Desktop, WriteFailureIsAnError) {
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
    EXPECT_TRUE(desktop.LastRefresh().mimeDatabase);
    const std::string globs = ReadWholeFile(Folders().dataHome + "/mime/globs2");
    EXPECT_TRUE(Contains(globs, "application/x-vorn-enc:*.enc")) << globs;
    EXPECT_TRUE(Contains(globs, "application/x-vorn-cred:*.cred")) << globs;

    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed";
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
    EXPECT_TRUE(Contains(typeOf("a.enc", QByteArray(64, '\x5a')), "application/x-vorn-enc"));
    EXPECT_TRUE(
        Contains(typeOf("k.asc", "begin 664 key.pky\n#86)C\n`\nend\n"), "application/x-vorn-asc"));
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
    if (probe.exitCode() != 0)
        GTEST_SKIP() << "this gio cannot launch desktop files";

    for (const char* folder : {"plain", "with space", "d$ollar", "back`tick`", "q\"uote\"",
                               "back\\slash", "Программы"}) {
        const QString dir = dir_.path() + "/apps/" + QString::fromUtf8(folder);
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString program = dir + "/vorn-xp";
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.args\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        DesktopIntegration desktop(program.toStdString(), Folders(), false);
        desktop.RegisterContextMenu(true);
        desktop.SetAutostart(true);
        const auto launch = [&](const std::string& entry, const QStringList& files) {
            QFile::remove(program + ".args");
            QProcess process;
            process.start(gio, QStringList{"launch", QString::fromStdString(entry)} + files);
            process.waitForFinished(10000);
            for (int i = 0; i < 100 && !QFile::exists(program + ".args"); ++i)
                QThread::msleep(50);
            return ReadWholeFile((program + ".args").toStdString());
        };
        EXPECT_EQ(launch(desktop.ContextMenuFilePath(), {dir_.path() + "/my key.pky"}),
                  (dir_.path() + "/my key.pky\n").toStdString())
            << folder;
        EXPECT_EQ(launch(desktop.AutostartFilePath(), {}), "-autostart\n") << folder;
    }
}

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
