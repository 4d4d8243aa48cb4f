// The shutdown's borderless box.
#include "shell/ShutdownWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>

#include "gui/ScreenPlacement.h"
#include "ui_ShutdownWindow.h"

namespace vorn {
namespace shell {

// A tool window with no frame that stays above other windows. Qt builds the controls from the
// form.
ShutdownWindow::ShutdownWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      form_(std::make_unique<Ui::ShutdownWindow>()) {
    form_->setupUi(this);
    // Closing the window deletes it, so a caller must not use its pointer after the window is
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // The locale name passes through translation, so a translation can change both the month names
    // and the date pattern below.
    const QLocale locale(tr("ru_RU"));
    form_->dateTimeLabel->setText(
        locale.toString(QDateTime::currentDateTime(), tr("d MMMM yyyy 'г.' h:mm:ss")));
    setFixedSize(340, 110);
}

ShutdownWindow::~ShutdownWindow() = default;

void ShutdownWindow::SetProgress(int percent) {
    form_->progressBar->setValue(percent);
    // Redraws the bar while the caller's shutdown work holds the thread. Clicks and key presses
    // are not handled in the middle of that work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int ShutdownWindow::Progress() const {
    return form_->progressBar->value();
}

void ShutdownWindow::ShowCentred() {
    platform::CentreOnScreen(this);
    show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace shell
}  // namespace vorn
