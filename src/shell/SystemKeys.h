// Key combinations that reach the program while another application has the focus: an X11
// grab, or the desktop's global shortcuts portal on Wayland. The alarm uses either the same way.
#pragma once

#include <QKeyCombination>
#include <QObject>

namespace vorn::shell {

class SystemKeys : public QObject {
    Q_OBJECT
  public:
    enum class GrabResult {
        Grabbed,      // pressing it anywhere emits pressed()
        Pending,      // the desktop answers later (the settings dialog shows what it gave)
        Taken,        // another program holds it already
        Unsupported,  // this session lets no program have such keys
        Invalid,      // no key the keyboard can produce
    };

    using QObject::QObject;

    // Adds a combination; those added before stay.
    virtual GrabResult Add(QKeyCombination combination) = 0;
    // Gives every combination up.
    virtual void Clear() = 0;

  signals:
    void pressed(QKeyCombination combination);
};

}  // namespace vorn::shell
