// "Добро пожаловать!": the first run's greeting.
#include "shell/WelcomeWindow.h"

#include "ui_WelcomeWindow.h"

namespace vorn {
namespace shell {

// The dialog gets a title bar and a close button only.
WelcomeWindow::WelcomeWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::WelcomeWindow>()) {
    form_->setupUi(this);
}

WelcomeWindow::~WelcomeWindow() = default;

// The form's texts are retranslated, and the event still goes on to QDialog.
void WelcomeWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

}  // namespace shell
}  // namespace vorn
