// The visual keyboard: a password typed with the mouse, copied into the caller's fields.
#include "gui/keyboard/VisualKeyboardDialog.h"

#include <QEvent>
#include <QPushButton>
#include <array>

#include "gui/keyboard/VisualKeyboard.h"
#include "ui_VisualKeyboardDialog.h"

namespace vorn::tools {

namespace {

// The key buttons in the order of kKeyboardKeys, one row of the board a line.
std::array<QPushButton*, kKeyboardKeys.size()> KeyButtons(Ui::VisualKeyboardDialog& f) {
    // clang-format off
    return {{
        f.key1, f.key2, f.key3, f.key4, f.key5, f.key6, f.key7, f.key8, f.key9, f.key0,
        f.keyQ, f.keyW, f.keyE, f.keyR, f.keyT, f.keyY, f.keyU, f.keyI, f.keyO, f.keyP,
            f.keyLeftBracket, f.keyRightBracket,
        f.keyA, f.keyS, f.keyD, f.keyF, f.keyG, f.keyH, f.keyJ, f.keyK, f.keyL,
            f.keySemicolon, f.keyQuote,
        f.keyZ, f.keyX, f.keyC, f.keyV, f.keyB, f.keyN, f.keyM,
            f.keyComma, f.keyPeriod, f.keySlash,
        f.keySpace,
    }};
    // clang-format on
}

}  // namespace

// The flags give a title bar, close and help buttons and a fixed size, with no minimise or
// maximise buttons.
VisualKeyboardDialog::VisualKeyboardDialog(std::function<void(const QString&)> type,
                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      form_(std::make_unique<Ui::VisualKeyboardDialog>()),
      type_(std::move(type)) {
    form_->setupUi(this);
    // Freezes the window at the size the form laid out, so the keys never stretch.
    setFixedSize(size());
    const auto keys = KeyButtons(*form_);
    // Each button captures its own index i, which is its key's place in kKeyboardKeys because
    // KeyButtons lists the buttons in that order.
    for (int i = 0; i < static_cast<int>(keys.size()); ++i)
        connect(keys[std::size_t(i)], &QPushButton::clicked, this, [this, i] { OnKeyClicked(i); });
    // The timer is only set up here; showEvent starts it, so nothing is copied before the window
    // appears.
    copyTimer_.setInterval(kTickMilliseconds);
    connect(&copyTimer_, &QTimer::timeout, this, &VisualKeyboardDialog::CopyTyped);
    connect(form_->hideInputBox, &QCheckBox::clicked, this,
            &VisualKeyboardDialog::OnHideInputClicked);
}

VisualKeyboardDialog::~VisualKeyboardDialog() {
    // Wipes the text even when the dialog is destroyed without passing through done.
    StopTyping();
}

void VisualKeyboardDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

void VisualKeyboardDialog::showEvent(QShowEvent* event) {
    StartTyping();
    QDialog::showEvent(event);
}

void VisualKeyboardDialog::StartTyping() {
    // The text lives in the single TypedText of the run, so each showing starts it empty.
    TypedText::ForTheRun().Clear();
    form_->outputEdit->clear();
    copyTimer_.start();
}

void VisualKeyboardDialog::OnKeyClicked(int index) {
    // A click only appends to the text; the fields see it at the next tick or at closing.
    TypedText::ForTheRun().Press(static_cast<std::size_t>(index));
}

void VisualKeyboardDialog::CopyTyped() {
    const std::string& typed = TypedText::ForTheRun().Text();
    // The text is converted before any masking, so the caller receives the real characters while
    // the output field may show stars.
    const QString text = QString::fromStdString(typed);
    form_->outputEdit->setText(
        QString::fromStdString(TypedText::ForTheRun().Shown(form_->hideInputBox->isChecked())));
    // The caller gets the whole text on every tick, not just the new characters, so it can
    // overwrite its fields each time.
    if (type_)
        type_(text);
}

void VisualKeyboardDialog::OnHideInputClicked() {
    // Redraws at once, with or without stars, instead of waiting up to kTickMilliseconds for the
    // next tick.
    CopyTyped();
}

void VisualKeyboardDialog::done(int result) {
    // Both accept and reject end in done, so each way of closing through them copies the last
    // clicks and wipes the text.
    StopTyping();
    QDialog::done(result);
}

void VisualKeyboardDialog::StopTyping() {
    // An inactive timer means the window never showed or StopTyping already ran (done then the
    // destructor), so nothing is copied or wiped twice.
    if (!copyTimer_.isActive())
        return;
    // The last clicks reach the fields even when the window closes before the next tick.
    CopyTyped();
    copyTimer_.stop();
    // The output field is emptied too, so it keeps no copy of the typed text.
    form_->outputEdit->clear();
    TypedText::ForTheRun().Clear();
}

}  // namespace vorn::tools
