// The visual keyboard: a password typed with the mouse, copied into the caller's fields.
#include "gui/keyboard/VisualKeyboardDialog.h"

#include <QEvent>
#include <QPushButton>

#include "gui/keyboard/VisualKeyboard.h"
#include "ui_VisualKeyboardDialog.h"

namespace vorn::tools {

VisualKeyboardDialog::VisualKeyboardDialog(std::function<void(const QString&)> type,
                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      form_(std::make_unique<Ui::VisualKeyboardDialog>()),
      type_(std::move(type)) {
    form_->setupUi(this);
    setFixedSize(size());
    for (int i = 0; i < static_cast<int>(kKeyboardKeys.size()); ++i) {
        auto* key = findChild<QPushButton*>(QString("Button%1").arg(i + 1));
        connect(key, &QPushButton::clicked, this, [this, i] { ButtonClick(i); });
    }
    timer1_.setInterval(kTickMilliseconds);
    connect(&timer1_, &QTimer::timeout, this, &VisualKeyboardDialog::Timer1Timer);
    connect(form_->cb, &QCheckBox::clicked, this, &VisualKeyboardDialog::cbClick);
}

VisualKeyboardDialog::~VisualKeyboardDialog() {
    FormClose();
}

void VisualKeyboardDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

void VisualKeyboardDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void VisualKeyboardDialog::FormShow() {
    TypedText::ForTheRun().Clear();
    form_->Edit1->clear();
    timer1_.start();
}

void VisualKeyboardDialog::ButtonClick(int index) {
    TypedText::ForTheRun().Press(static_cast<std::size_t>(index));
}

void VisualKeyboardDialog::Timer1Timer() {
    const std::string& typed = TypedText::ForTheRun().Text();
    const QString text = QString::fromStdString(typed);
    form_->Edit1->setText(
        QString::fromStdString(TypedText::ForTheRun().Shown(form_->cb->isChecked())));
    if (type_)
        type_(text);
}

void VisualKeyboardDialog::cbClick() {
    Timer1Timer();
}

void VisualKeyboardDialog::done(int result) {
    FormClose();
    QDialog::done(result);
}

void VisualKeyboardDialog::FormClose() {
    if (!timer1_.isActive())
        return;
    // The last clicks reach the fields even when the window closes before the next tick.
    Timer1Timer();
    timer1_.stop();
    form_->Edit1->clear();
    TypedText::ForTheRun().Clear();
}

}  // namespace vorn::tools
