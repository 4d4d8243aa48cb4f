// Right-click entries of the file managers: only where one is installed, in a form each reads,
// paths that survive every quoting, Thunar's own actions kept, removal that leaves the user's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <optional>
#include <set>
#include <string>

#include "platform/FileManagerMenus.h"
#include "platform/RegistrationFiles.h"

namespace vorn::platform {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool Exists(const std::string& path) {
    return QFileInfo::exists(QString::fromStdString(path));
}

bool Executable(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isExecutable();
}

// The parent folders are created first. The file is closed when the QFile goes out of scope. An
// ASSERT that fails here ends only this helper, not the calling case.
void Put(const std::string& path, const std::string& text) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath()));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
}

// The value of key in a desktop-entry style group, as a key-file reader gives it.
std::string KeyValue(const std::string& text, const std::string& group, const std::string& key) {
    // Finds the group's header line. A missing group yields an empty value, the same as a missing
    // key.
    const std::size_t at = text.find("[" + group + "]\n");
    if (at == std::string::npos)
        return {};
    std::size_t line = at;
    while ((line = text.find('\n', line)) != std::string::npos) {
        ++line;
        // A line starting with '[' begins the next group and ends the search. Only the first
        // matching key is returned.
        if (line >= text.size() || text[line] == '[')
            break;
        if (text.compare(line, key.size() + 1, key + "=") == 0) {
            const std::string raw =
                text.substr(line + key.size() + 1, text.find('\n', line) - line - key.size() - 1);
            std::string value;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '\\' && i + 1 < raw.size()) {
                    const char next = raw[++i];
                    // Undoes key-file escapes: \s gives a space, \n a newline, \t a tab, and any
                    // other escaped character is kept as itself. So "a\sb\;" reads "a b;".
                    value += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
                } else {
                    value += raw[i];
                }
            }
            return value;
        }
    }
    return {};
}

// Wraps text in single quotes and turns each ' into '\'' (close, escaped quote, reopen). So it's
// becomes 'it'\''s'.
std::string ShellWord(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a command line as the file managers do: %F becomes the quoted path, "%%" one "%", and
// the line is split as a POSIX shell splits it (which is how GLib and the desktop-entry rules
// split the quoting we write). Returns the arguments the program got.
std::vector<std::string> RunWithPath(const std::string& command, const std::string& path,
                                     const QString& record) {
    std::string line;
    for (std::size_t i = 0; i < command.size(); ++i) {
        // %F and %f become the quoted path, %% becomes %, and any other code is dropped. A lone %
        // at the very end is kept as it is.
        if (command[i] == '%' && i + 1 < command.size()) {
            const char code = command[++i];
            if (code == 'F' || code == 'f')
                line += ShellWord(path);
            else if (code == '%')
                line += '%';
            continue;
        }
        line += command[i];
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("RECORD", record);
    process.setProcessEnvironment(env);
    // Running the line through /bin/sh -c lets the shell do the word splitting the file managers'
    // rules describe.
    process.start("/bin/sh", {"-c", QString::fromStdString(line)});
    EXPECT_TRUE(process.waitForFinished(30000));
    std::vector<std::string> args;
    const std::string got = ReadWholeFile(record.toStdString());
    std::size_t from = 0;
    // The recording program ends each argument with a NUL, so arguments holding newlines still
    // split correctly.
    for (std::size_t nul; (nul = got.find('\0', from)) != std::string::npos; from = nul + 1)
        args.push_back(got.substr(from, nul - from));
    // Deleting the record means the next run cannot read this run's arguments.
    QFile::remove(record);
    return args;
}

// present starts with all six file managers. The presence callback reads it at each call, so a
// case can change which count as installed even after construction.
struct FileManagerMenusTest : ::testing::Test {
    QTemporaryDir dir;
    std::set<FileManager> present = {FileManager::Dolphin, FileManager::Nautilus,
                                     FileManager::Caja,    FileManager::Nemo,
                                     FileManager::Thunar,  FileManager::PcmanfmQt};

    DesktopFolders Folders() const {
        return {(dir.path() + "/data").toStdString(), (dir.path() + "/config").toStdString()};
    }
    FileManagerMenus Make(const std::string& program = "/opt/vorn/vorn-xp") {
        return FileManagerMenus(program, Folders(),
                                [this](FileManager m) { return present.count(m) > 0; });
    }
};

// With only Nemo and Thunar present, the report lists them in that order and only their files
// exist. The kio and file-manager folders are not even created.
TEST_F(FileManagerMenusTest, OnlyInstalledFileManagersGetEntries) {
    present = {FileManager::Nemo, FileManager::Thunar};
    FileManagerMenus menus = Make();
    const FileManagerMenus::Report report = menus.Install();
    EXPECT_EQ(report.installed, (std::vector<FileManager>{FileManager::Nemo, FileManager::Thunar}));
    EXPECT_TRUE(report.changed);
    for (const std::string& path : menus.NemoActionPaths())
        EXPECT_TRUE(Exists(path)) << path;
    EXPECT_TRUE(Exists(menus.ThunarActionsPath()));
    for (const auto& paths : {menus.ServiceMenuPaths(), menus.NautilusScriptPaths(),
                              menus.CajaScriptPaths(), menus.FileManagerActionPaths()})
        for (const std::string& path : paths)
            EXPECT_FALSE(Exists(path)) << path;
    EXPECT_FALSE(QDir(dir.path() + "/data/kio").exists());
    EXPECT_FALSE(QDir(dir.path() + "/data/file-manager").exists());
}

// Checks the service menus: each file is executable, each action has its Russian name with an [en]
// name, Exec lines quote the program, decrypt is limited to enc and asc and verify to fsig, and
// all sit in one submenu.
TEST_F(FileManagerMenusTest, ServiceMenusAreExecutableValidEntriesWithEveryCommand) {
    FileManagerMenus menus = Make("/opt/My Apps/vorn-xp");
    menus.Install();
    std::string all;
    for (const std::string& path : menus.ServiceMenuPaths()) {
        EXPECT_TRUE(Executable(path)) << path;
        all += ReadWholeFile(path);
    }
    for (const char* line :
         {"Name=Запустить [VORN XP]\nName[en]=Open with VORN XP\n",
          "Name=Шифровать\nName[en]=Encrypt\n", "Name=Расшифровать\nName[en]=Decrypt\n",
          "Name=Подписать\nName[en]=Sign\n", "Name=Проверить подпись\nName[en]=Verify signature\n",
          "Name=Уничтожить\nName[en]=Destroy\n", "Exec=\"/opt/My Apps/vorn-xp\" --encrypt %F\n",
          "Exec=\"/opt/My Apps/vorn-xp\" -- %F\n",
          "MimeType=application/x-vorn-enc;application/x-vorn-asc;\nActions=decrypt;\n",
          "MimeType=application/x-vorn-fsig;\nActions=verify;\n", "X-KDE-Submenu=VORN XP\n",
          "TryExec=/opt/My Apps/vorn-xp\n"})
        EXPECT_TRUE(Contains(all, line)) << line;

    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
    for (const std::string& path : menus.ServiceMenuPaths()) {
        QProcess validate;
        validate.start(validator, {QString::fromStdString(path)});
        ASSERT_TRUE(validate.waitForFinished(30000));
        // The freedesktop validator knows no KDE service menus: it refuses MimeType, Actions
        // and TryExec (which KIO reads) in a Service, and KDE's all/all types. Anything else
        // it says is a real fault.
        const QStringList said =
            QString::fromUtf8(validate.readAllStandardOutput() + validate.readAllStandardError())
                .split('\n', Qt::SkipEmptyParts);
        // Every complaint from the validator must be one of the KDE-only kinds listed; any other
        // line fails the case.
        for (const QString& line : said) {
            const bool kdeOnly =
                (line.contains("the type is \"Service\"") &&
                 (line.contains("key \"MimeType\"") || line.contains("key \"Actions\"") ||
                  line.contains("key \"TryExec\""))) ||
                line.contains("\"all\" is an unregistered media type");
            EXPECT_TRUE(kdeOnly) << line.toStdString();
        }
    }
}

TEST_F(FileManagerMenusTest, EveryEntryHandsAnyPathOverAsOneArgument) {
    // The program itself under a path that needs quoting too; it records what it was given.
    const QString programDir = dir.path() + "/bin 'q' \"dq\" $HOME `x` 100%";
    ASSERT_TRUE(QDir().mkpath(programDir));
    const std::string program = (programDir + "/vorn-xp").toStdString();
    // The recording program writes each argument followed by a NUL into the file named by $RECORD.
    Put(program, "#!/bin/sh\nfor a; do printf '%s\\0' \"$a\"; done > \"$RECORD\"\n");
    QFile::setPermissions(QString::fromStdString(program),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The file path holds every awkward character, including a backslash, a newline and a literal
    // %F that must not be expanded a second time.
    const std::string odd = "/home/u/my file 'q' \"dq\" $HOME `id` \\ back\nnew line %F.txt";
    const QString record = dir.path() + "/record";

    FileManagerMenus menus = Make(program);
    menus.Install();
    // Each file manager's encrypt entry must hand over exactly these two arguments.
    const std::vector<std::string> encrypt = {"--encrypt", odd};

    // Dolphin: the desktop-entry Exec line.
    const std::string service = ReadWholeFile(menus.ServiceMenuPaths()[0]);
    // KeyValue undoes the key-file escaping first, as the file manager would before running the
    // line.
    EXPECT_EQ(RunWithPath(KeyValue(service, "Desktop Action encrypt", "Exec"), odd, record),
              encrypt);
    // Nemo: its Exec line, each path put in single quotes.
    const std::string nemo = ReadWholeFile(menus.NemoActionPaths()[1]);
    EXPECT_EQ(RunWithPath(KeyValue(nemo, "Nemo Action", "Exec"), odd, record), encrypt);
    // Thunar: the command element, with the five entities it may hold.
    std::string thunar = ReadWholeFile(menus.ThunarActionsPath());
    // The search starts at the encrypt action's unique id, so the first command after it is taken.
    // Adding 9 skips the "<command>" tag itself.
    const std::size_t at = thunar.find("<command>", thunar.find("vorn-xp-encrypt")) + 9;
    std::string command = thunar.substr(at, thunar.find("</command>", at) - at);
    // &amp; is decoded last. Decoding it first would turn a written "&amp;lt;" into "&lt;" and
    // then wrongly into "<".
    for (const auto& [entity, c] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
        for (std::size_t p; (p = command.find(entity)) != std::string::npos;)
            command.replace(p, entity.size(), c);
    EXPECT_EQ(RunWithPath(command, odd, record), encrypt);
    // PCManFM-Qt: the profile's Exec line, each path quoted for %F.
    const std::string action = ReadWholeFile(menus.FileManagerActionPaths()[1]);
    EXPECT_EQ(RunWithPath(KeyValue(action, "X-Action-Profile main", "Exec"), odd, record), encrypt);
    // Nautilus and Caja: the script gets the chosen names as its arguments.
    for (const std::string& script : {menus.NautilusScriptPaths()[1], menus.CajaScriptPaths()[1]})
        EXPECT_EQ(RunWithPath(ShellWord(script) + " %F", odd, record), encrypt) << script;
    // They hand names relative to the shown folder: one that looks like an option stays a name.
    for (const std::string name : {"-x.enc", "-platform", "-qwindowtitle"}) {
        EXPECT_EQ(RunWithPath(ShellWord(menus.NautilusScriptPaths()[0]) + " %F", name, record),
                  (std::vector<std::string>{"--", "./" + name}));
        EXPECT_EQ(RunWithPath(ShellWord(menus.CajaScriptPaths()[5]) + " %F", name, record),
                  (std::vector<std::string>{"--shred", "./" + name}));
    }
}

// Installing a second time must report no change, still report six file managers installed, and
// leave every file byte-identical.
TEST_F(FileManagerMenusTest, InstallingAgainChangesNothing) {
    FileManagerMenus menus = Make();
    EXPECT_TRUE(menus.Install().changed);
    std::vector<std::string> paths = menus.ServiceMenuPaths();
    // {ThunarActionsPath()} is a one-element vector, so the single Thunar file joins the other
    // path lists.
    for (const auto& more : {menus.NautilusScriptPaths(),
                             menus.CajaScriptPaths(),
                             menus.NemoActionPaths(),
                             menus.FileManagerActionPaths(),
                             {menus.ThunarActionsPath()}})
        paths.insert(paths.end(), more.begin(), more.end());
    std::vector<std::string> before;
    for (const std::string& path : paths)
        before.push_back(ReadWholeFile(path));
    const FileManagerMenus::Report again = menus.Install();
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(again.installed.size(), 6u);
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(ReadWholeFile(paths[i]), before[i]) << paths[i];
}

// The user's own Thunar file. It includes an entity, which must survive the merge unchanged.
constexpr char kUserActions[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<actions>\n"
    "<action>\n"
    "\t<icon>utilities-terminal</icon>\n"
    "\t<name>Open Terminal Here</name>\n"
    "\t<unique-id>1234567890-1</unique-id>\n"
    "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "\t<description>Example &amp; more</description>\n"
    "\t<patterns>*</patterns>\n"
    "\t<startup-notify/>\n"
    "\t<directories/>\n"
    "</action>\n"
    "</actions>\n";

TEST_F(FileManagerMenusTest, ThunarKeepsTheUsersOwnActions) {
    FileManagerMenus menus = Make();
    Put(menus.ThunarActionsPath(), kUserActions);
    menus.Install();
    const std::string merged = ReadWholeFile(menus.ThunarActionsPath());
    // The user's action is there byte for byte, ours after it.
    const std::string users(kUserActions,
                            sizeof kUserActions - 1 - std::string("</actions>\n").size());
    EXPECT_TRUE(merged.starts_with(users)) << merged;
    EXPECT_TRUE(merged.ends_with("</action>\n</actions>\n"));
    EXPECT_TRUE(Contains(merged, "<unique-id>vorn-xp-decrypt</unique-id>"));
    EXPECT_TRUE(Contains(merged, "<name xml:lang=\"en\">Verify signature</name>"));
    EXPECT_TRUE(Contains(merged, "<patterns>*.enc;*.asc</patterns>"));

    EXPECT_FALSE(menus.Install().changed);
    EXPECT_EQ(ReadWholeFile(menus.ThunarActionsPath()), merged);

    // Remove must give back the user's file byte for byte.
    menus.Remove();
    EXPECT_EQ(ReadWholeFile(menus.ThunarActionsPath()), kUserActions);
}

// A missing file or an empty list is taken over. A file that is not well-formed, or that has
// another root element, is left untouched and reported as exactly one problem saying "left as it
// is".
TEST_F(FileManagerMenusTest, ThunarFilesOfOtherShapes) {
    const struct {
        const char* what;
        std::string before;
        bool taken;
    } cases[] = {
        {"none yet", "", true},
        {"an empty list", "<?xml version=\"1.0\"?>\n<actions/>\n", true},
        {"not well-formed", "<actions><action></actions>", false},
        {"another document", "<menu></menu>\n", false},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh folder and a presence callback that counts only Thunar, so the
        // cases do not see each other's files.
        QTemporaryDir fresh;
        FileManagerMenus menus(
            "/opt/vorn-xp",
            {(fresh.path() + "/d").toStdString(), (fresh.path() + "/c").toStdString()},
            [](FileManager m) { return m == FileManager::Thunar; });
        if (!c.before.empty())
            Put(menus.ThunarActionsPath(), c.before);
        const FileManagerMenus::Report report = menus.Install();
        const std::string after = ReadWholeFile(menus.ThunarActionsPath());
        if (!c.taken) {
            EXPECT_EQ(after, c.before) << c.what;
            ASSERT_EQ(report.problems.size(), 1u) << c.what;
            EXPECT_TRUE(Contains(report.problems[0], "left as it is")) << c.what;
            continue;
        }
        EXPECT_TRUE(report.problems.empty()) << c.what;
        // More than ten lines is a coarse check that the actions were written.
        EXPECT_EQ(std::count(after.begin(), after.end(), '\n') > 10, true) << c.what;
        EXPECT_TRUE(Contains(after, "<unique-id>vorn-xp-open</unique-id>")) << c.what;
        // The new actions must come before the closing root tag.
        EXPECT_TRUE(after.find("</actions>") > after.find("vorn-xp-shred")) << c.what;
        menus.Remove();
        EXPECT_FALSE(Contains(ReadWholeFile(menus.ThunarActionsPath()), "vorn-xp")) << c.what;
    }
}

// The user's uca.xml as a hostile or unlucky file system hands it over: never lost, never
// made malformed, its bytes and encoding kept; our actions in and out again exactly.
TEST_F(FileManagerMenusTest, ThunarFilesAreKeptByteForByteInTheirOwnEncoding) {
    // Declares ISO-8859-1 and holds raw Latin-1 bytes, which must stay as they are.
    const std::string latin1 =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<actions>\n<action>\n"
        "\t<name>Caf\xE9 cr\xE8me</name>\n\t<unique-id>1-1</unique-id>\n"
        "\t<command>echo \xE9</command>\n</action>\n</actions>\n";
    // After the root, a comment holds the text "</actions>". The actions must go before the first,
    // real closing tag, not before the last occurrence.
    const std::string comment =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
        "\t<name>Mine</name>\n\t<unique-id>1-2</unique-id>\n\t<command>x</command>\n"
        "</action>\n</actions>\n<!-- old list ended with </actions> here -->\n";
    // No declaration, CRLF line ends, raw UTF-8 in a name and no final newline.
    const std::string noDeclarationCrLf =
        "<actions>\r\n<action><name>\xD0\xAF</name><unique-id>1-3</unique-id>"
        "<command>y</command></action></actions>";
    // As Thunar's stock file ends: a blank line before the end, no line break after it.
    const std::string blankLineAtTheEnd =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
        "\t<name>Mine</name>\n\t<unique-id>1-4</unique-id>\n\t<command>z</command>\n"
        "</action>\n\n</actions>";
    for (const std::string& before : {latin1, comment, noDeclarationCrLf, blankLineAtTheEnd}) {
        QTemporaryDir fresh;
        FileManagerMenus menus(
            "/opt/vorn-xp",
            {(fresh.path() + "/d").toStdString(), (fresh.path() + "/c").toStdString()},
            [](FileManager m) { return m == FileManager::Thunar; });
        Put(menus.ThunarActionsPath(), before);
        EXPECT_TRUE(menus.Install().problems.empty()) << before;
        const std::string after = ReadWholeFile(menus.ThunarActionsPath());
        // Well-formed, one root holding the user's action and our six, names readable.
        QXmlStreamReader xml(QByteArray::fromStdString(after));
        QStringList ids, names;
        int roots = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"actions")
                ++roots;
            else if (xml.name() == u"unique-id")
                ids << xml.readElementText();
            else if (xml.name() == u"name" && xml.attributes().isEmpty())
                names << xml.readElementText();
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << "\n" << after;
        EXPECT_EQ(roots, 1);
        EXPECT_EQ(ids.size(), 7) << after;
        EXPECT_TRUE(names.contains(QStringLiteral("Шифровать"))) << after;
        // Everything of the user's is still there as it was written.
        EXPECT_TRUE(after.starts_with(before.substr(0, before.find("</actions>")))) << after;
        EXPECT_TRUE(after.ends_with(before.substr(before.find("</actions>")))) << after;
        menus.Remove();
        EXPECT_EQ(ReadWholeFile(menus.ThunarActionsPath()), before);
    }
    // Confirms the Latin-1 fixture really holds the single raw byte.
    EXPECT_TRUE(Contains(latin1, "Caf\xE9"));
}

// Thunar's stock actions, as Debian installs them: taken in and out again byte for byte,
// whether the user copied them or Thunar still reads them from the system's folder.
TEST_F(FileManagerMenusTest, ThunarsStockActionsComeBackByteForByte) {
    // Skips unless the system's stock file exists and reads back non-empty.
    const std::string stockPath = "/etc/xdg/Thunar/uca.xml";
    std::string stock;
    if (!QFileInfo::exists(QString::fromStdString(stockPath)) ||
        !ReadFileIfPresent(stockPath, stock) || stock.empty())
        GTEST_SKIP() << "Thunar is not installed (no " << stockPath << ")";
    present = {FileManager::Thunar};
    {
        FileManagerMenus menus = Make();
        Put(menus.ThunarActionsPath(), stock);
        EXPECT_TRUE(menus.Install().problems.empty());
        EXPECT_TRUE(Contains(ReadWholeFile(menus.ThunarActionsPath()), "vorn-xp-encrypt"));
        menus.Remove();
        EXPECT_EQ(ReadWholeFile(menus.ThunarActionsPath()), stock);
    }
    // No file of the user's yet: the stock one is the start, so its actions stay in Thunar.
    QTemporaryDir fresh;
    const QString system = fresh.path() + "/xdg";
    Put((system + "/Thunar/uca.xml").toStdString(), stock);
    // The fourth field lists system config folders. The first does not exist, and the second holds
    // the stock file. With no user file yet, Install starts from that stock file.
    FileManagerMenus menus("/opt/vorn-xp",
                           {(fresh.path() + "/d").toStdString(),
                            (fresh.path() + "/c").toStdString(),
                            {(fresh.path() + "/none").toStdString(), system.toStdString()}},
                           [](FileManager m) { return m == FileManager::Thunar; });
    EXPECT_TRUE(menus.Install().problems.empty());
    const std::string merged = ReadWholeFile(menus.ThunarActionsPath());
    EXPECT_TRUE(merged.starts_with(stock.substr(0, stock.rfind("</actions>")))) << merged;
    EXPECT_TRUE(Contains(merged, "vorn-xp-encrypt"));
    menus.Remove();
    // After Remove, the user's path holds the stock content rather than being deleted, so the
    // stock actions stay in Thunar.
    EXPECT_EQ(ReadWholeFile(menus.ThunarActionsPath()), stock);
}

// Entries that can carry a condition on the program carry it, so they go with the program.
TEST_F(FileManagerMenusTest, EntriesNameTheProgramTheyNeed) {
    // A ';', a space and a % in the program path exercise each key's escaping rules.
    FileManagerMenus menus = Make("/opt/My Apps;x 100%/vorn-xp");
    menus.Install();
    for (const std::string& path : menus.ServiceMenuPaths())
        EXPECT_EQ(KeyValue(ReadWholeFile(path), "Desktop Entry", "TryExec"),
                  "/opt/My Apps;x 100%/vorn-xp")
            << path;
    // PCManFM-Qt expands parameters in TryExec too: "%%" is its "%".
    for (const std::string& path : menus.FileManagerActionPaths())
        EXPECT_EQ(KeyValue(ReadWholeFile(path), "Desktop Entry", "TryExec"),
                  "/opt/My Apps;x 100%%/vorn-xp")
            << path;
    // A list value: its ";" escaped, closed by one.
    for (const std::string& path : menus.NemoActionPaths())
        EXPECT_TRUE(
            Contains(ReadWholeFile(path), "\nDependencies=/opt/My Apps\\;x 100%/vorn-xp;\n"))
            << path;
    // The menu holds every action.
    const std::string menu = ReadWholeFile(menus.FileManagerActionPaths().back());
    EXPECT_EQ(KeyValue(menu, "Desktop Entry", "Type"), "Menu");
    EXPECT_EQ(KeyValue(menu, "Desktop Entry", "ItemsList"),
              "vorn-xp-open;vorn-xp-encrypt;vorn-xp-decrypt;vorn-xp-sign;vorn-xp-verify;"
              "vorn-xp-shred;");
    // Index 2 is the decrypt action, the one with the enc and asc limit.
    const std::string decrypt = ReadWholeFile(menus.FileManagerActionPaths()[2]);
    EXPECT_EQ(KeyValue(decrypt, "X-Action-Profile main", "MimeTypes"),
              "application/x-vorn-enc;application/x-vorn-asc;");
    EXPECT_EQ(KeyValue(decrypt, "Desktop Entry", "Name[en]"), "Decrypt");
}

// Nautilus and Caja run a script from the folder's background with no names: "Шифровать" and
// "Уничтожить" take the folder shown (from its address), the others only bring the program
// up; a folder that is not local is refused; a program that is gone is reported.
TEST_F(FileManagerMenusTest, ScriptsFromTheFolderBackground) {
    const QString programDir = dir.path() + "/bin";
    ASSERT_TRUE(QDir().mkpath(programDir));
    const std::string program = (programDir + "/vorn-xp").toStdString();
    Put(program, "#!/bin/sh\nfor a; do printf '%s\\0' \"$a\"; done > \"$RECORD\"\n");
    QFile::setPermissions(QString::fromStdString(program),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The folder name holds Cyrillic text, quotes, $, a backtick, a backslash, %, #, ?, &, ; and
    // brackets. Its file URL therefore needs percent escapes, which the next line asserts, and the
    // script must decode them.
    const QString folder = dir.path() + "/Мои файлы 'q' \"dq\" $x `y` \\b 100% #?&;[a]";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(folder).toEncoded());
    ASSERT_TRUE(uri.contains("%")) << uri.toStdString();
    FileManagerMenus menus = Make(program);
    menus.Install();
    const QString record = dir.path() + "/record";
    // Runs a script with no arguments and sets only the current-URI variable. It returns nullopt
    // when no record was written, meaning the program did not run.
    const auto run = [&](const std::string& script, const char* variable, const QString& value,
                         int* status = nullptr) {
        QFile::remove(record);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RECORD", record);
        env.insert(variable, value);
        env.remove("DISPLAY");  // no notification bubbles from a test
        // PATH is limited to the system folders, so the script finds only the standard tools
        // there.
        env.insert("PATH", "/usr/bin:/bin");
        process.setProcessEnvironment(env);
        // The working folder is not the shown folder, so the script must take the folder from the
        // URI.
        process.setWorkingDirectory(dir.path());
        process.start(QString::fromStdString(script), {});
        EXPECT_TRUE(process.waitForFinished(30000));
        if (status)
            *status = process.exitCode();
        std::vector<std::string> args;
        if (!QFile::exists(record))
            return std::optional<std::vector<std::string>>();
        const std::string got = ReadWholeFile(record.toStdString());
        std::size_t from = 0;
        for (std::size_t nul; (nul = got.find('\0', from)) != std::string::npos; from = nul + 1)
            args.push_back(got.substr(from, nul - from));
        return std::optional<std::vector<std::string>>(args);
    };
    const std::string local = folder.toStdString();
    using Args = std::optional<std::vector<std::string>>;
    EXPECT_EQ(run(menus.NautilusScriptPaths()[1], "NAUTILUS_SCRIPT_CURRENT_URI", uri),
              (Args{{"--encrypt", local}}));
    EXPECT_EQ(run(menus.CajaScriptPaths()[1], "CAJA_SCRIPT_CURRENT_URI", uri),
              (Args{{"--encrypt", local}}));
    // The file URL of the root decodes to "/".
    EXPECT_EQ(run(menus.CajaScriptPaths()[5], "CAJA_SCRIPT_CURRENT_URI", "file:///"),
              (Args{{"--shred", "/"}}));
    // A file's entry with no file: the program comes up, with no option to refuse.
    EXPECT_EQ(run(menus.NautilusScriptPaths()[3], "NAUTILUS_SCRIPT_CURRENT_URI", uri),
              (Args{std::vector<std::string>{}}));
    int status = 0;
    // A URL that is not a file URL is refused: the program never runs, and the script exits with
    // status 1.
    EXPECT_EQ(run(menus.NautilusScriptPaths()[1], "NAUTILUS_SCRIPT_CURRENT_URI",
                  "sftp://host/home/u", &status),
              Args());
    EXPECT_EQ(status, 1);

    // With the program gone the script exits 127, the status a shell uses for a command it cannot
    // find.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(program)));
    EXPECT_EQ(run(menus.NautilusScriptPaths()[1], "NAUTILUS_SCRIPT_CURRENT_URI", uri, &status),
              Args());
    EXPECT_EQ(status, 127);
}

TEST_F(FileManagerMenusTest, AThunarFileThatCannotBeReadIsLeftAlone) {
    const QString config = dir.path() + "/config/Thunar";
    ASSERT_TRUE(QDir().mkpath(config));
    FileManagerMenus menus = Make();
    // A folder in its place can be read by nobody, root included.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(menus.ThunarActionsPath())));
    FileManagerMenus::Report report = menus.Install();
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_TRUE(Contains(report.problems[0], "cannot be read")) << report.problems[0];
    EXPECT_TRUE(QFileInfo(QString::fromStdString(menus.ThunarActionsPath())).isDir());
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(menus.ThunarActionsPath())));
    if (::geteuid() == 0)
        return;  // root reads a file whatever its mode
    Put(menus.ThunarActionsPath(), kUserActions);
    // A write-only mode blocks reading for anyone but root. Install must report the problem
    // instead of overwriting, and the content must be intact once the read permission is back.
    QFile::setPermissions(QString::fromStdString(menus.ThunarActionsPath()), QFile::WriteOwner);
    report = menus.Install();
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_TRUE(Contains(report.problems[0], "cannot be read")) << report.problems[0];
    QFile::setPermissions(QString::fromStdString(menus.ThunarActionsPath()),
                          QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(ReadWholeFile(menus.ThunarActionsPath()), kUserActions);
}

TEST_F(FileManagerMenusTest, RemovalLeavesTheUsersOwnEntries) {
    FileManagerMenus menus = Make();
    menus.Install();
    // User files placed in the very folders the program writes to.
    const std::string userScript = dir.path().toStdString() + "/data/nautilus/scripts/VORN XP/mine";
    const std::string userNemo = dir.path().toStdString() + "/data/nemo/actions/mine.nemo_action";
    const std::string userService =
        dir.path().toStdString() + "/data/kio/servicemenus/mine.desktop";
    for (const std::string& path : {userScript, userNemo, userService})
        Put(path, "mine\n");

    // Removal goes everywhere, installed or not.
    present.clear();
    // Removal still reaches every file manager's folders after present has been cleared.
    const FileManagerMenus::Report report = menus.Remove();
    EXPECT_TRUE(report.changed);
    for (const auto& paths :
         {menus.ServiceMenuPaths(), menus.NautilusScriptPaths(), menus.CajaScriptPaths(),
          menus.NemoActionPaths(), menus.FileManagerActionPaths()})
        for (const std::string& path : paths)
            EXPECT_FALSE(Exists(path)) << path;
    for (const std::string& path : {userScript, userNemo, userService})
        EXPECT_EQ(ReadWholeFile(path), "mine\n") << path;
    // Caja's folder was ours alone, so it went; Nautilus's holds the user's script.
    EXPECT_FALSE(QDir(dir.path() + "/config/caja/scripts/VORN XP").exists());
    // A second Remove finds nothing left and reports no change.
    EXPECT_FALSE(menus.Remove().changed);
}

TEST_F(FileManagerMenusTest, ScriptsAreNamedInTheProgramsLanguage) {
    FileManagerMenus menus = Make();
    menus.Install();
    const std::vector<std::string> russian = menus.NautilusScriptPaths();
    EXPECT_TRUE(russian[1].ends_with("/nautilus/scripts/VORN XP/Шифровать")) << russian[1];

    // Switching the language and installing again renames the scripts: the new names exist and are
    // executable, and the old ones are gone.
    menus.NameScriptsInEnglish(true);
    EXPECT_TRUE(menus.Install().changed);
    const std::vector<std::string> english = menus.NautilusScriptPaths();
    EXPECT_TRUE(english[1].ends_with("/nautilus/scripts/VORN XP/Encrypt")) << english[1];
    for (const std::string& path : english)
        EXPECT_TRUE(Executable(path)) << path;
    for (const std::string& path : russian)
        EXPECT_FALSE(Exists(path)) << path;

    // Removal takes both names, whichever the program speaks then.
    menus.NameScriptsInEnglish(false);
    // Remove deletes both sets of names whichever language is set, then the emptied folder too.
    menus.Remove();
    for (const std::string& path : english)
        EXPECT_FALSE(Exists(path)) << path;
    EXPECT_FALSE(QDir(dir.path() + "/data/nautilus/scripts/VORN XP").exists());
}

TEST_F(FileManagerMenusTest, RefusesAProgramNoEntryCanCarry) {
    // The same refusals apply here: a relative name and a path holding a newline.
    EXPECT_THROW(Make("vorn-xp"), DesktopIntegrationError);
    EXPECT_THROW(Make("/opt/a\nb/vorn-xp"), DesktopIntegrationError);
}

TEST(InstalledFileManagers, AFileManagersFolderCounts) {
    QTemporaryDir dir;
    const DesktopFolders folders{(dir.path() + "/data").toStdString(),
                                 (dir.path() + "/config").toStdString()};
    // The result is a callable that looks at the disk on each call, so folders made after it was
    // built are counted.
    const FileManagerPresence installed = InstalledFileManagers(folders);
    const bool thunarOnPath = !QStandardPaths::findExecutable("thunar").isEmpty();
    // Before any folder exists, Thunar counts only when a thunar program is on PATH.
    EXPECT_EQ(installed(FileManager::Thunar), thunarOnPath);
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/config/Thunar"));
    // A Thunar folder in the config home is enough for Thunar to count, and a kio service-menu
    // folder in the data home is enough for Dolphin.
    EXPECT_TRUE(installed(FileManager::Thunar));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/data/kio/servicemenus"));
    EXPECT_TRUE(installed(FileManager::Dolphin));
}

}  // namespace
}  // namespace vorn::platform
