// Messages raised while the splash is up: the splash steps aside so no box hides under it.
#pragma once

#include <QPointer>
#include <QThread>
#include <QWidget>

#include "platform/UserInterface.h"

namespace vorn {
namespace shell {

// The splash stays on top of every window, so a message box raised during the start-up
// would open beneath it and the start would look frozen. While a box is up the splash is
// hidden, and shown again once the user has answered.
class SplashAwareUserInterface : public platform::UserInterface {
  public:
    explicit SplashAwareUserInterface(platform::UserInterface& inner) : inner_(inner) {}

    void SetSplash(QWidget* splash) { splash_ = splash; }

    void Message(std::string_view text,
                 platform::MessageIcon icon = platform::MessageIcon::Information,
                 std::string_view title = {}) override {
        const Aside aside(splash_);
        inner_.Message(text, icon, title);
    }
    bool Ask(std::string_view text, platform::MessageIcon icon = platform::MessageIcon::Question,
             std::string_view title = {}) override {
        const Aside aside(splash_);
        return inner_.Ask(text, icon, title);
    }
    platform::Answer AskOrCancel(std::string_view text,
                                 platform::MessageIcon icon = platform::MessageIcon::Question,
                                 std::string_view title = {}) override {
        const Aside aside(splash_);
        return inner_.AskOrCancel(text, icon, title);
    }
    void Beep() override { inner_.Beep(); }

  private:
    // Widgets belong to their own thread; a worker's message goes through as it is.
    class Aside {
      public:
        explicit Aside(QWidget* splash)
            : splash_(splash && splash->isVisible() && QThread::currentThread() == splash->thread()
                          ? splash
                          : nullptr) {
            if (splash_)
                splash_->hide();
        }
        ~Aside() {
            if (splash_) {
                splash_->show();
                splash_->raise();
            }
        }
        Aside(const Aside&) = delete;
        Aside& operator=(const Aside&) = delete;

      private:
        QPointer<QWidget> splash_;
    };

    platform::UserInterface& inner_;
    QPointer<QWidget> splash_;
};

}  // namespace shell
}  // namespace vorn
