// Key export and import of the Keys menu: the armour beside the key, the key read back into
// the scratch folder, the question before an armour is replaced, failures and cancel.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "gui/ContainerWindowFixture.h"
#include "operations/keyexport/ui/InstallKeyExport.h"
#include "operations/keyexport/ui/KeyExporter.h"

namespace vorn::test {
namespace {

using platform::Command;

// Each test gets a fresh scratch folder stored as the install folder setting before
// InstallKeyExport runs, so the import below is expected to land in that folder; exporter points
// at the object InstallKeyExport returns.
struct KeyExporterTest : ::testing::Test {
    QTemporaryDir scratch;
    BareWindowContext bare;
    FakeCommandHost host;
    operations::KeyExporter* exporter = nullptr;

    KeyExporterTest() {
        bare.store.WriteText(platform::settings::InstallDir, scratch.path().toStdString());
        exporter = &operations::InstallKeyExport(bare.context, host);
    }
    // Fails unless the command was registered exactly once, then runs its stored callable; the
    // ASSERT only leaves Run, so callers go on after a failure here.
    void Run(Command command) {
        ASSERT_EQ(host.commands.count(command), 1u);
        host.commands[command]();
    }
};

TEST_F(KeyExporterTest, KeyExportAndImportGoThroughTheArmour) {
    platform::RecordingUserInterface& ui = bare.ui;
    QTemporaryDir keys;
    const QString key = keys.filePath("me.pky");
    QFile file(key);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The explicit length of 12 keeps the leading zero byte and the trailing 0xff in the key, so
    // the byte-for-byte comparison after import covers both.
    file.write(QByteArray("\x00\x01key bytes\xff", 12));
    file.close();

    QList<int> filters;
    QString answer = key;
    // The chooser logs every filter it is asked with and returns answer by reference, so setting
    // answer later changes what the next command gets.
    exporter->SetKeyFileChooser([&](int filter) {
        filters << filter;
        return answer;
    });
    Run(Command::ExportKey);
    const QString armour = keys.filePath("me.asc");
    EXPECT_TRUE(QFile::exists(armour));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0],
              "Экспорт произведен успешно. Файл ключа сохранен как: " + armour.toStdString());
    EXPECT_EQ(ui.Beeps(), 1u);
    // A key's armour and the key read back from it are readable by their owner alone.
    EXPECT_EQ(QFile::permissions(armour),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // Exporting again replaces that armour only after "Да" for it.
    const std::string question =
        "Файл «" + armour.toStdString() + "» уже существует. Заменить его?";
    // The "no" round runs first; each round writes a new older armour, so the "yes" round does not
    // depend on what the "no" round left.
    for (const bool yes : {false, true}) {
        ui.Clear();
        QFile::remove(armour);
        QFile old(armour);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older export");
        old.close();
        // The queued answer is the reply to the replace question that follows.
        ui.QueueAnswer(yes);
        Run(Command::ExportKey);
        EXPECT_EQ(ui.Questions(), std::vector<std::string>{question});
        EXPECT_EQ(ui.Messages().size(), yes ? 1u : 0u);
        QFile now(armour);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        // A replaced armour starts with a header naming the key file; a kept one still starts with
        // the older text.
        EXPECT_EQ(now.readAll().startsWith("begin 664 me.pky"), yes);
    }

    ui.Clear();
    // The import now chooses the armour made above.
    answer = armour;
    Run(Command::ImportKey);
    // The key is read back into the scratch folder under the name me.pky, the name of the exported
    // key.
    const QString imported = QDir(scratch.path()).filePath("me.pky");
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0], "Импорт ключа успешно произведен в текущий каталог с именем: " +
                                    imported.toStdString());
    QFile back(imported);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("\x00\x01key bytes\xff", 12));
    EXPECT_EQ(QFile::permissions(imported),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Three exports ask with filter 1 and the one import with filter 4.
    EXPECT_EQ(filters, QList<int>({1, 1, 1, 4}));
    // Four runs give four refreshes: the first export, the declined one, the accepted one and the
    // import.
    EXPECT_EQ(host.refreshes, 4);
}

TEST_F(KeyExporterTest, KeyExportAndImportReportFailuresAndCancelSaysNothing) {
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.asc"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no armour\n");
    junk.close();
    const std::vector<std::tuple<Command, QString, std::vector<std::string>>> cases = {
        {Command::ExportKey, QString(), {}},
        {Command::ImportKey, QString(), {}},
        {Command::ExportKey, dir.filePath("missing.pky"), {"Ошибка экспорта!"}},
        {Command::ImportKey, dir.filePath("junk.asc"), {"Ошибка импорта!"}},
    };
    // Empty paths stand for cancel and expect no message; each bad path expects exactly its
    // failure text.
    for (const auto& [command, chosen, messages] : cases) {
        bare.ui.Clear();
        // The init-capture copies the path into the lambda, since a structured binding cannot be
        // captured directly before C++20.
        exporter->SetKeyFileChooser([chosen = chosen](int) { return chosen; });
        Run(command);
        EXPECT_EQ(bare.ui.Messages(), messages) << static_cast<int>(command) << " " << chosen;
    }
    // Four refreshes for four runs: cancels and failures refresh the list too.
    EXPECT_EQ(host.refreshes, 4);
}

}  // namespace
}  // namespace vorn::test
