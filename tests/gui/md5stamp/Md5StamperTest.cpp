// The file list's "Подписать MD5": the md5sum record beside the file, replaced only after "Да".
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "gui/ContainerWindowFixture.h"
#include "operations/md5stamp/ui/InstallMd5Stamp.h"

namespace vorn::test {
namespace {

using platform::Command;

TEST(Md5StamperTest, WritesTheRecordBesideTheFileAndReplacesItOnlyAfterYes) {
    BareWindowContext bare;
    FakeCommandHost host;
    operations::InstallMd5Stamp(bare.context, host);
    QTemporaryDir dir;
    const fs::path file = platform::ToPath(dir.filePath("plain.txt"));
    WriteBytes(file, "x");

    ASSERT_TRUE(host.RunPathCommand(Command::Md5Stamp, platform::FromPath(file)));
    const fs::path record = platform::ToPath(dir.filePath("plain.txt.md5"));
    EXPECT_EQ(ReadWholeFile(record), "9dd4e461268c8034f5c8564e155c67a6  plain.txt\n");
    EXPECT_EQ(bare.ui.Messages(), std::vector<std::string>{"Подписано успешно!"});
    EXPECT_EQ(host.refreshes, 1);
    // A record already there is replaced only after "Да" for it.
    for (const bool yes : {false, true}) {
        bare.ui.Clear();
        WriteBytes(record, "the record of before");
        bare.ui.QueueAnswer(yes);
        host.RunPathCommand(Command::Md5Stamp, platform::FromPath(file));
        EXPECT_EQ(bare.ui.Questions(), std::vector<std::string>{"Файл «" + record.string() +
                                                                "» уже существует. Заменить его?"});
        EXPECT_EQ(ReadWholeFile(record) == "the record of before", !yes);
    }
    // Nothing selected: nothing asked, nothing written.
    bare.ui.Clear();
    host.RunPathCommand(Command::Md5Stamp, QString());
    EXPECT_TRUE(bare.ui.Questions().empty());
    EXPECT_TRUE(bare.ui.Messages().empty());
}

}  // namespace
}  // namespace vorn::test
