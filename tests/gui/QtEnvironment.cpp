// One QApplication for every widget test, on the offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace {

// Added once below as a global environment, so gtest runs SetUp before the first test and TearDown
// after the last, and every widget test shares this one application.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // A platform already set from outside wins; offscreen is used only when the variable is
        // unset or empty.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QApplication keeps argc and argv and needs them valid for its whole life.
        static int argc = 1;
        static char name[] = "test_gui";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
        QApplication::setApplicationName("vorn-xp-test");
        // Keeps a test that closes its last dialog from ending the application's event loop.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    QApplication* app_ = nullptr;
    std::unique_ptr<QTemporaryDir> home_;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
