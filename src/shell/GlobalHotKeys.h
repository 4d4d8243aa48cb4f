// System-wide key combinations: grabbed on the X11 root window, so they reach the program
// while another application has the focus. Other sessions (Wayland) offer no such grab.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeyCombination>
#include <QList>
#include <QObject>

namespace vorn::shell {

class GlobalHotKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    enum class GrabResult {
        Grabbed,      // pressing it anywhere emits pressed()
        Taken,        // another program holds it already
        Unsupported,  // this session lets no program grab keys
        Invalid,      // no key the keyboard can produce
    };

    explicit GlobalHotKeys(QObject* parent = nullptr);
    ~GlobalHotKeys() override;  // releases every grab

    // True where grabs work (an X11 session).
    static bool Supported();
    // Adds a combination; those grabbed before stay grabbed.
    GrabResult Add(QKeyCombination combination);
    // Releases every combination.
    void Clear();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  signals:
    void pressed(QKeyCombination combination);

  private:
    struct Grab {
        QKeyCombination combination;
        unsigned keycode;
        unsigned modifiers;
    };
    QList<Grab> grabs_;
};

}  // namespace vorn::shell
