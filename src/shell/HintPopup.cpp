// The small notice that slides up in the screen corner: active hints and the "?" greeting.
#include "shell/HintPopup.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace vorn {
namespace shell {

namespace {
// Fixed size; every position below is derived from these two values.
constexpr int kWidth = 158;
constexpr int kHeight = 130;
// Pixels per animation step at the pop-up component's "scroll speed" of 9.
constexpr int kSlideMilliseconds = kHeight * 9 / 3;
}  // namespace

HintPopup::HintPopup(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      title_(new QLabel(this)),
      text_(new QLabel(this)),
      slide_(this, "pos") {
    // Object names let style sheets address the notice and its two labels.
    setObjectName("ppp");
    // Showing the notice does not take the focus from the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setObjectName("pppTitle");
    text_->setObjectName("pppText");
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    layout->addWidget(title_);
    layout->addWidget(text_, 1);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    hold_.setSingleShot(true);
    // The hold timer ends with a plain hide(), with no slide back down.
    connect(&hold_, &QTimer::timeout, this, &QWidget::hide);
    slide_.setDuration(kSlideMilliseconds);
    slide_.setEasingCurve(QEasingCurve::OutCubic);
}

void HintPopup::ShowText(const QString& text) {
    // The title is read from nextTitle_ only here, so a later SetTitle leaves a notice that is
    // already open unchanged.
    title_->setText(nextTitle_);
    text_->setText(text);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // With the 800x600 fallback, area.right() is 799 and area.bottom() is 599. The rest point is
    // then (633, 461), 8 pixels in from the corner, and the slide starts at y 599 and ends at 461.
    const QPoint rest(area.right() - kWidth - 8, area.bottom() - kHeight - 8);
    // A notice that is already showing gets no second slide; only the text changes.
    if (!isVisible()) {
        move(rest.x(), area.bottom());
        show();
        slide_.stop();
        slide_.setStartValue(pos());
        slide_.setEndValue(rest);
        slide_.start();
    }
    raise();
    // Restarted on every call, so the notice stays holdMs_ after the latest text.
    hold_.start(holdMs_);
}

void HintPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0x99, 0xCC, 0xFF));
    shade.setColorAt(1, Qt::white);
    painter.fillRect(rect(), shade);
    painter.setPen(QColor(0x33, 0x66, 0x99));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Any click dismisses the notice at once.
void HintPopup::mousePressEvent(QMouseEvent*) {
    hide();
}

}  // namespace shell
}  // namespace vorn
