// The wait window's busy bar.
#include "gui/BusyBar.h"

#include <QLinearGradient>
#include <QPainter>

namespace vorn::platform {

BusyBar::BusyBar(QWidget* parent) : QWidget(parent) {
    setObjectName("BusyBar");
    setMinimumHeight(14);
    // A 30 ms tick moving 0.025 of the run gives 40 steps, about 1.2 s, for one sweep before the
    // block turns back.
    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, &BusyBar::Step);
}

// Each showing restarts the sweep from the left end. The timer runs only while the bar is visible,
// since hideEvent stops it.
void BusyBar::showEvent(QShowEvent*) {
    position_ = 0;
    direction_ = 1;  // left to right first
    timer_.start();
}

void BusyBar::hideEvent(QHideEvent*) {
    timer_.stop();
}

void BusyBar::Step() {
    position_ += direction_ * 0.025;
    // Clamping at either end reverses the direction, so position_ never leaves 0..1.
    if (position_ >= 1) {
        position_ = 1;
        direction_ = -1;
    } else if (position_ <= 0) {
        position_ = 0;
        direction_ = 1;
    }
    update();
}

void BusyBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased outline inside the widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(QColor(0x5F, 0x9E, 0xC8));
    painter.setBrush(QColor(0x87, 0xCE, 0xEB));  // sky blue
    painter.drawRoundedRect(track, radius, radius);
    const qreal blockWidth = track.width() / 4;
    // The block is a quarter of the track and travels over the track less its own width and a
    // 2-pixel margin each side. For example, a 200-wide track gives a 50-wide block and a 146 run,
    // so position 0.5 puts it at left+75.
    const qreal x = track.left() + 2 + position_ * (track.width() - blockWidth - 4);
    const QRectF block(x, track.top() + 2, blockWidth, track.height() - 4);
    QLinearGradient fill(block.topLeft(), block.topRight());
    fill.setColorAt(0, QColor(0x00, 0x00, 0xFF));
    fill.setColorAt(1, QColor(0x00, 0xFF, 0x00));  // lime
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(block, block.height() / 2, block.height() / 2);
}

}  // namespace vorn::platform
