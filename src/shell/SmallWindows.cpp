// The start-up splash, the first-run welcome, the shutdown window and the tip of the day.
#include "shell/SmallWindows.h"

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/AppIcon.h"

namespace vorn {
namespace shell {

namespace {
// Puts the widget's centre on the centre of the primary screen's available area. For a 1920×1040
// area at the origin, QRect::center is (959, 519), and a 360×200 widget moves to (779, 419). If
// there is no primary screen, the widget stays where it is. The size must be final before the
// call, because the offset comes from width() and height().
void Centre(QWidget* w) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}
}  // namespace

// --- Splash ----------------------------------------------------------------------------------

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      status_(new QLabel(this)) {
    setObjectName("TForm3");
    setFixedSize(360, 200);
    status_->setObjectName("StatusLabel");
    // Places the status line near the bottom of the fixed 360×200 box, with 16 pixels free on the
    // left and right (16 + 328 = 344) and 14 pixels below (164 + 22 = 186).
    status_->setGeometry(16, 164, 328, 22);
    QPalette pal = status_->palette();
    // White text, to show against the dark gradient that paintEvent draws.
    pal.setColor(QPalette::WindowText, Qt::white);
    status_->setPalette(pal);
    // The window is not visible yet, so this only sets the label and makes "Запуск..." the first
    // entry in the history.
    SetStatus(tr("Запуск..."));
}

// Every text is added to the history, even while the window is hidden. The immediate repaint and
// the event pass happen only when the window is visible, so the new line is on screen before the
// caller's blocking work goes on.
void SplashWindow::SetStatus(const QString& text) {
    status_->setText(text);
    history_ << text;
    if (isVisible()) {
        // repaint() draws at once. update() would only queue a redraw that the busy caller might
        // not let run.
        status_->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void SplashWindow::ShowCentred() {
    Centre(this);
    show();
    // Brings the splash above windows that are already open.
    raise();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Draws everything except the status label: a vertical gradient from mid blue to near black, the
// 96-pixel icon, the title, the wrapped subtitle and a frame.
void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(0x1F, 0x3F, 0x7F));
    shade.setColorAt(1, QColor(0x0A, 0x16, 0x30));
    p.fillRect(rect(), shade);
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
    // Shrinks the rectangle by one pixel so that the right and bottom edges of the one-pixel frame
    // fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- Welcome ---------------------------------------------------------------------------------

WelcomeWindow::WelcomeWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      text_(new QPlainTextEdit(this)),
      continue_(new QPushButton(this)) {
    setObjectName("TForm12");
    setModal(true);
    text_->setObjectName("Memo1");
    text_->setReadOnly(true);
    continue_->setObjectName("Button1");
    continue_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(continue_, 0, Qt::AlignRight);
    // "Продолжить" accepts the dialog, and the constructor also makes it the default button, so
    // Enter does the same.
    connect(continue_, &QPushButton::clicked, this, &QDialog::accept);
    resize(460, 340);
    // The texts are set here and again on each language change, so one place holds all the
    // translatable strings.
    RetranslateUi();
}

void WelcomeWindow::RetranslateUi() {
    setWindowTitle(tr("Добро пожаловать!"));
    continue_->setText(tr("Продолжить"));
    text_->setPlainText(
        tr("Добро пожаловать в VORN XP — персональную криптографическую систему.\n\n"
           "Сейчас откроются параметры системы: выберите алгоритм хэширования, "
           "расширения файлов, которые будет открывать программа, и файл ключа по "
           "умолчанию. Затем создайте свой персональный ключ (меню «Ключи»).\n\n"
           "Система использует открытые алгоритмы:\n"
           "  • шифрование: RC6 и Rijndael (AES), 128-битный блок, режим CBC;\n"
           "  • хэширование: SHA-1, SHA-256, SHA-384, SHA-512, MD4, MD5, RIPEMD-128, "
           "RIPEMD-160, HAVAL, Tiger;\n"
           "  • открытые ключи: RSA и DSA;\n"
           "  • текстовая кодировка: Base64 и UUE."));
}

// On a language change, sets the texts again and then passes the event to the base class.
void WelcomeWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}

// --- Shutdown --------------------------------------------------------------------------------

ShutdownWindow::ShutdownWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      box_(new QGroupBox(this)),
      progress_(new QProgressBar(box_)),
      status_(new QLabel(this)) {
    setObjectName("TForm15");
    // As with the splash, the window frees itself when closed, so callers must not keep its
    // pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    box_->setTitle(tr(" Завершение работы программы "));
    progress_->setObjectName("ProgressBar1");
    // The bar counts from 0 to 100, so SetProgress takes a percentage.
    progress_->setRange(0, 100);
    auto* boxLayout = new QVBoxLayout(box_);
    boxLayout->addWidget(progress_);
    status_->setObjectName("StatusLabel");
    // Uses the same translated locale and date pattern as the box's other build, so the date shows
    // in the language of the translation.
    const QLocale locale(tr("ru_RU"));
    status_->setText(locale.toString(QDateTime::currentDateTime(), tr("d MMMM yyyy 'г.' h:mm:ss")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 8);
    layout->addWidget(box_);
    layout->addWidget(status_);
    setFixedSize(340, 110);
}

void ShutdownWindow::SetProgress(int percent) {
    progress_->setValue(percent);
    // Redraws at once without handling user input, so the bar moves during the work that follows.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int ShutdownWindow::Progress() const {
    return progress_->value();
}

void ShutdownWindow::ShowCentred() {
    Centre(this);
    show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- Tip of the day --------------------------------------------------------------------------

TipDialog::TipDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      header_(new QLabel(this)),
      tip_(new QLabel(this)),
      showAtStart_(new QCheckBox(this)),
      close_(new QPushButton(this)),
      next_(new QPushButton(this)) {
    setObjectName("TipDialog");
    setModal(true);
    QFont big = header_->font();
    // The heading is 1.4 times the dialog's default point size, and bold.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    header_->setFont(big);
    header_->setText("VORN XP TIP`S");
    tip_->setObjectName("TipText");
    tip_->setWordWrap(true);
    tip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tip_->setMinimumHeight(90);
    tip_->setFrameShape(QFrame::StyledPanel);
    tip_->setMargin(8);
    showAtStart_->setObjectName("cbShowAtStart");
    // Starts checked, so ShowAtStart stays true unless the user clears the box.
    showAtStart_->setChecked(true);
    close_->setObjectName("btnClose");
    next_->setObjectName("btnNext");
    close_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(showAtStart_);
    buttons->addStretch(1);
    buttons->addWidget(next_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header_);
    layout->addWidget(tip_, 1);
    layout->addLayout(buttons);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    connect(next_, &QPushButton::clicked, this, &TipDialog::NextClick);
    resize(440, 220);
    RetranslateUi();
}

void TipDialog::RetranslateUi() {
    setWindowTitle(tr("Советы на каждый день"));
    close_->setText(tr("&Закрыть"));
    next_->setText(tr("&Дальше"));
    showAtStart_->setText(tr("&Показывать при запуске"));
}

void TipDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}

// Drops empty strings first, so blank lines from the source are never shown. Then it picks a
// random starting tip: with 5 tips left, bounded(5) gives 0 to 4. An empty list leaves index -1.
void TipDialog::SetTips(QStringList tips) {
    tips.removeAll(QString());
    tips_ = std::move(tips);
    index_ = tips_.isEmpty() ? -1
                             : static_cast<int>(QRandomGenerator::global()->bounded(
                                   static_cast<quint32>(tips_.size())));
}

void TipDialog::showEvent(QShowEvent* event) {
    // The tip is set at each showing, so tips given after construction are shown. "Дальше" is
    // disabled with fewer than two tips, because moving on could not change the text.
    tip_->setText(index_ >= 0 ? tips_[index_] : QString());
    next_->setEnabled(tips_.size() > 1);
    QDialog::showEvent(event);
}

// The guard prevents a modulo by zero when there are no tips.
void TipDialog::NextClick() {
    if (tips_.isEmpty())
        return;
    // Moves to the next tip and wraps around: with 5 tips, index 4 becomes 0.
    index_ = (index_ + 1) % static_cast<int>(tips_.size());
    tip_->setText(tips_[index_]);
}

}  // namespace shell
}  // namespace vorn
