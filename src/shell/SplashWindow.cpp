// The start-up splash: a picture and one status line.
#include "shell/SplashWindow.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

#include "gui/ScreenPlacement.h"
#include "shell/AppIcon.h"
#include "ui_SplashWindow.h"

namespace vorn {
namespace shell {

// The splash-screen, frameless and stay-on-top flags are set at construction; because the window
// stays on top, a box opened during start-up could end up beneath it.
SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      form_(std::make_unique<Ui::SplashWindow>()) {
    form_->setupUi(this);
    // The size stays fixed because paintEvent draws at fixed coordinates, with text rectangles
    // reaching x = 350 and y = 128, so these numbers must change together.
    setFixedSize(360, 200);
    QPalette pal = form_->statusLabel->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    form_->statusLabel->setPalette(pal);
    // The label's initial text is recorded first, so after one SetStatus call History() holds two
    // lines.
    history_ << form_->statusLabel->text();
}

SplashWindow::~SplashWindow() = default;

QString SplashWindow::Status() const {
    return form_->statusLabel->text();
}

void SplashWindow::SetStatus(const QString& text) {
    form_->statusLabel->setText(text);
    history_ << text;
    // Repainting at once and processing events lets the new text appear while the caller's
    // start-up work keeps the event loop busy; user input is excluded so clicks and keys are not
    // handled in the middle of start-up.
    if (isVisible()) {
        form_->statusLabel->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void SplashWindow::ShowCentred() {
    platform::CentreOnScreen(this);
    show();
    raise();
    // The same flush makes the splash paint before start-up continues.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0x1F, 0x3F, 0x7F));
    shade.setColorAt(1, QColor(0x0A, 0x16, 0x30));
    p.fillRect(rect(), shade);
    // The 96-pixel icon at x = 20 ends at x = 116, so the title and subtitle start to its right at
    // 130 and 132.
    p.drawPixmap(20, 28, AppIcon().pixmap(96, 96));
    QFont title("DejaVu Sans");
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(130, 36, 220, 50), Qt::AlignLeft | Qt::AlignVCenter, "VORN XP");
    QFont sub("DejaVu Sans");
    sub.setPixelSize(13);
    p.setFont(sub);
    p.setPen(QColor(0xB0, 0xC8, 0xF0));
    p.drawText(QRect(132, 88, 220, 40), Qt::AlignLeft | Qt::TextWordWrap,
               tr("Персональная криптографическая система"));
    p.setPen(QColor(0x5F, 0x7F, 0xBF));
    // Shrinking the rectangle by one pixel keeps the outline's right and bottom edges inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace shell
}  // namespace vorn
