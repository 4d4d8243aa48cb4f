// Message boxes, questions and the beep of the desktop program: the one home of QMessageBox.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/UserInterface.h"

namespace vorn::platform {

class WidgetUserInterface : public UserInterface {
  public:
    // Boxes are centred on parent when it is shown; the application's title otherwise.
    explicit WidgetUserInterface(QWidget* parent = nullptr) : parent_(parent) {}

    void SetParent(QWidget* parent) { parent_ = parent; }

    // Safe from any thread: a call from a worker waits for the box on the UI thread.
    void Message(std::string_view text, MessageIcon icon = MessageIcon::Information,
                 std::string_view title = {}) override;
    bool Ask(std::string_view text, MessageIcon icon = MessageIcon::Question,
             std::string_view title = {}) override;
    Answer AskOrCancel(std::string_view text, MessageIcon icon = MessageIcon::Question,
                       std::string_view title = {}) override;
    void Beep() override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace vorn::platform
