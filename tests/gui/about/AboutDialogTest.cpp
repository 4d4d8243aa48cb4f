// The about box: version, system, memory in grouped kilobytes, the libraries, the credits.
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QTest>

#include "gui/ToolWindowFixture.h"
#include "operations/about/ui/AboutDialog.h"

namespace vorn::test {
namespace {

// The version and a Russian default locale are set before the dialog is built, because the labels
// are expected to reflect both. The earlier default locale is put back at the end.
TEST(AboutDialogTest, ShowsTheProgramTheSystemAndTheLoadedLibraries) {
    QCoreApplication::setApplicationVersion("6.55.0.0");
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    tools::AboutDialog dialog;
    dialog.show();
    EXPECT_EQ(Child<QLabel>(&dialog, "versionLabel")->text(), "6.55.0.0");
    EXPECT_TRUE(Child<QLabel>(&dialog, "systemLabel")->text().contains("(Linux "));
    const QString memory = Child<QLabel>(&dialog, "memoryLabel")->text();
    EXPECT_TRUE(memory.endsWith(" KB")) << memory;
    // Russian groups thousands with a non-breaking space.
    EXPECT_TRUE(memory.contains(QChar(0x00A0))) << memory;

    QStringList rows;
    auto* list = Child<QListWidget>(&dialog, "librariesList");
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    // Exactly one row names the Qt Core library, and that row carries the major version after " -
    // ".
    const QStringList core = rows.filter("libQt6Core.so");
    ASSERT_EQ(core.size(), 1) << rows.join(", ").toStdString();
    EXPECT_TRUE(core[0].contains(QString(" - %1").arg(QT_VERSION_MAJOR))) << core[0];
    // The test binary itself is not listed; every row is expected to name a shared library and
    // give a version after " - ".
    EXPECT_TRUE(rows.filter("test_gui").isEmpty());
    for (const QString& row : rows)
        EXPECT_TRUE(row.contains(".so") && row.contains(" - ")) << row;
    QLocale::setDefault(before);
}

// The credits label starts on the first entry of Credits() and is expected to move on to the
// second within 5 s.
TEST(AboutDialogTest, TheCreditsFadeFromLineToLineAndOkCloses) {
    tools::AboutDialog dialog;
    dialog.show();
    auto* fader = Child<QLabel>(&dialog, "creditsLabel");
    const QString first = fader->text();
    EXPECT_EQ(first, dialog.Credits().value(0));
    QTRY_VERIFY_WITH_TIMEOUT(fader->text() != first, 5000);
    EXPECT_EQ(fader->text(), dialog.Credits().value(1));
    Child<QPushButton>(&dialog, "okButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    ExpectAccessibleNames(&dialog);
}

}  // namespace
}  // namespace vorn::test
