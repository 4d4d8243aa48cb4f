// System-wide key combinations: grabbed on the X11 root window, so they reach the program
// while another application has the focus. A Wayland session offers no such grab.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeyCombination>
#include <QList>

#include "shell/SystemKeys.h"

namespace vorn::shell {

class GlobalHotKeys : public SystemKeys, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    explicit GlobalHotKeys(QObject* parent = nullptr);
    ~GlobalHotKeys() override;  // releases every grab

    // True where grabs work (an X11 session).
    static bool Supported();
    // Adds a combination; those grabbed before stay grabbed.
    GrabResult Add(QKeyCombination combination) override;
    // Releases every combination.
    void Clear() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    struct Grab {
        QKeyCombination combination;
        unsigned keycode;
        unsigned modifiers;
    };
    QList<Grab> grabs_;
};

}  // namespace vorn::shell
