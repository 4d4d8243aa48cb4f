// Names chosen in Qt's file dialogs come back with the bytes they have on disk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QFile>
#include <filesystem>
#include <fstream>

#include "GuiTestSupport.h"
#include "gui/FileChooser.h"
#include "platform/QtFileNames.h"
#include "support/TempDir.h"

namespace vorn::platform {
namespace {

namespace fs = std::filesystem;

// What a Qt file dialog hands back for a path: its bytes read through QFile::decodeName.
QString AsTheDialogReadsIt(const fs::path& p) {
    return QFile::decodeName(QByteArray::fromStdString(p.native()));
}

TEST(RecoverChosenName, FindsTheBytesOfEachPartThatIsNotUtf8) {
    const testsupport::TempDir temp("vorn-chooser");
    const fs::path root = temp.path();
    const fs::path folder = root / "\xc0\xeb\xfc\xe1\xee\xec";  // CP1251 "Альбом"
    const fs::path file = folder / "\xcf\xf0\xe8\xe2\xe5\xf2.txt";
    const fs::path twinA = root / "\xff.txt";
    const fs::path twinB = root / "\xfe.txt";  // reads the same as twinA: "\uFFFD.txt"
    fs::create_directories(folder);
    for (const fs::path& p : {file, twinA, twinB})
        std::ofstream(p) << "x";

    struct Case {
        const char* label;
        QString chosen;
        QString expected;
    };
    const Case cases[] = {
        {"both parts escaped", AsTheDialogReadsIt(file), FromPath(file)},
        {"a folder", AsTheDialogReadsIt(folder), FromPath(folder)},
        {"a UTF-8 name is left alone", FromPath(root / "plain.txt"), FromPath(root / "plain.txt")},
        {"two entries read the same: left as it was", AsTheDialogReadsIt(twinA),
         AsTheDialogReadsIt(twinA)},
        {"nothing matches", AsTheDialogReadsIt(root / "\xfd\xfc-missing"),
         AsTheDialogReadsIt(root / "\xfd\xfc-missing")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        EXPECT_EQ(RecoverChosenName(k.chosen), k.expected);
    }
    EXPECT_EQ(ToPath(RecoverChosenName(AsTheDialogReadsIt(file))), file);
}

}  // namespace
}  // namespace vorn::platform
