// The "please wait" window shown while long work runs, with its moving busy bar.
#include "shell/WaitWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vorn {
namespace shell {

BusyBar::BusyBar(QWidget* parent) : QWidget(parent) {
    setObjectName("BusyBar");
    setMinimumHeight(14);
    // The animation steps every 30 ms while the timer runs.
    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, &BusyBar::Step);
}

void BusyBar::showEvent(QShowEvent*) {
    position_ = 0;
    direction_ = 1;  // left to right first
    // Each show restarts the block at the left edge, and the timer runs only while the bar is
    // visible, because hideEvent stops it.
    timer_.start();
}

void BusyBar::hideEvent(QHideEvent*) {
    timer_.stop();
}

void BusyBar::Step() {
    // A step of 0.025 takes 40 ticks, about 1.2 s, to cross from one end to the other; the
    // position is clamped at 0 and 1 and turns back there.
    position_ += direction_ * 0.025;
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
    // The half-pixel inset puts the 1-pixel pen on pixel centres so the outline stays inside the
    // widget.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(QColor(0x5F, 0x9E, 0xC8));
    painter.setBrush(QColor(0x87, 0xCE, 0xEB));  // sky blue
    painter.drawRoundedRect(track, radius, radius);
    const qreal blockWidth = track.width() / 4;
    // The block is a quarter of the track and keeps a 2-pixel margin at both ends, so a position
    // of 0 to 1 maps onto the track width minus the block width minus 4.
    const qreal x = track.left() + 2 + position_ * (track.width() - blockWidth - 4);
    const QRectF block(x, track.top() + 2, blockWidth, track.height() - 4);
    QLinearGradient fill(block.topLeft(), block.topRight());
    fill.setColorAt(0, QColor(0x00, 0x00, 0xFF));
    fill.setColorAt(1, QColor(0x00, 0xFF, 0x00));  // lime
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(block, block.height() / 2, block.height() / 2);
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without a close button.
WaitWindow::WaitWindow(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      lines_(new QLabel(this)),
      busy_(new BusyBar(this)),
      progressBar_(new QProgressBar(this)),
      progressLine_(new QLabel(this)),
      cancel_(new QPushButton(this)) {
    setObjectName("TForm9");
    lines_->setObjectName("Memo1");
    // Disabled like the original read-only memo, but kept legible.
    lines_->setEnabled(false);
    lines_->setAlignment(Qt::AlignCenter);
    lines_->setMargin(4);
    QPalette pal = lines_->palette();
    pal.setColor(QPalette::Disabled, QPalette::WindowText, palette().color(QPalette::WindowText));
    lines_->setPalette(pal);
    progressBar_->setObjectName("ProgressBar1");
    // A range of 1000 gives SetProgress per-mille resolution.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(10);
    progressLine_->setObjectName("ProgressLine");
    progressLine_->setAlignment(Qt::AlignCenter);
    cancel_->setObjectName("btnCancel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addWidget(lines_);
    layout->addWidget(busy_);
    layout->addWidget(progressBar_);
    layout->addWidget(progressLine_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    // The progress line, its bar and the cancel button stay hidden until SetProgress or
    // SetCancellable shows them.
    progressBar_->hide();
    progressLine_->hide();
    cancel_->hide();
    // The button disables itself so that a second click cannot emit again; ShowWait re-enables it
    // and resets the flag.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancelRequested_ = true;
        cancel_->setEnabled(false);
        emit cancelClicked();
    });
    // With the width fixed, the adjustSize calls change only the height.
    setFixedWidth(300);
    RetranslateUi();
}

void WaitWindow::RetranslateUi() {
    setWindowTitle(tr("Пожалуйста подождите"));
    lines_->setText(tr("Идет обработка запроса...") + "\n" + tr("Дождитесь завершения") + "\n" +
                    tr("текущего процесса."));
    cancel_->setText(tr("Прервать"));
}

void WaitWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}

void WaitWindow::ShowWait() {
    // cursorSet_ makes sure the override cursor is pushed only once, so repeated ShowWait calls
    // leave exactly one cursor for HideWait to restore.
    if (!cursorSet_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet_ = true;
    }
    // The rate in SetProgress is measured from this moment.
    started_.start();
    cancelRequested_ = false;
    cancel_->setEnabled(true);
    // The window is sized first so that centring on the primary screen's available area uses its
    // real height.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}

void WaitWindow::HideWait() {
    hide();
    // Resetting the progress and the cancel button means the next ShowWait starts with neither
    // shown.
    ClearProgress();
    SetCancellable(false);
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
}

void WaitWindow::SetProgress(std::uint64_t done, std::uint64_t total) {
    // Megabytes are decimal: done = 52,500,000 and total = 105,000,000 set the bar to 500 and give
    // "52.5" of "105.0".
    const double mb = 1000.0 * 1000.0;
    // If ShowWait was never called the timer is invalid, seconds stays 0, and no rate is added.
    const double seconds = started_.isValid() ? started_.elapsed() / 1000.0 : 0;
    QString line;
    // A total of 0 means no known total, so the bar is left alone and only the amount done is
    // shown.
    if (total > 0) {
        progressBar_->setValue(
            static_cast<int>(1000.0 * static_cast<double>(done) / static_cast<double>(total)));
        line = tr("%1 из %2 МБ").arg(done / mb, 0, 'f', 1).arg(total / mb, 0, 'f', 1);
    } else {
        line = tr("%1 МБ").arg(done / mb, 0, 'f', 1);
    }
    // The rate waits until more than 0.2 s have passed; for example, 10 MB after 2 s reads 5.0
    // MB/s.
    if (seconds > 0.2)
        line += tr(", %1 МБ/с").arg(done / mb / seconds, 0, 'f', 1);
    progressLine_->setText(line);
    // Whether the bar is visible is decided only when the line first appears; later calls with
    // another total do not change it.
    if (progressLine_->isHidden()) {
        progressBar_->setVisible(total > 0);
        progressLine_->show();
        adjustSize();
    }
}

void WaitWindow::ClearProgress() {
    progressBar_->hide();
    progressLine_->hide();
    progressBar_->setValue(0);
    progressLine_->clear();
    // The window shrinks back to its height without the progress line.
    adjustSize();
}

void WaitWindow::SetCancellable(bool on) {
    cancel_->setVisible(on);
    adjustSize();
}

// The window goes only through HideWait; Esc and the window manager's close do nothing.
void WaitWindow::keyPressEvent(QKeyEvent* event) {
    // Esc is ignored here instead of reaching QDialog, which would reject and close the window.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WaitWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}

}  // namespace shell
}  // namespace vorn
