// "Поздравляем!": what a new key is, with the RSA pair made for it shown once.
#include "operations/keycreation/ui/KeyCreatedWindow.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPushButton>

#include "operations/keycreation/KeyCreation.h"
#include "ui_KeyCreatedWindow.h"

namespace vorn::operations {

KeyCreatedWindow::KeyCreatedWindow(const RsaPairText& pair, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::KeyCreatedWindow>()) {
    form_->setupUi(this);
    form_->publicExponentEdit->setText(QString::fromStdString(pair.publicExponent));
    form_->publicModulusEdit->setText(QString::fromStdString(pair.publicModulus));
    form_->privateExponentEdit->setText(QString::fromStdString(pair.privateExponent));
    form_->privateModulusEdit->setText(QString::fromStdString(pair.privateModulus));
    // Fixed-width digits, wide enough for a whole 256-bit number (64 of them).
    const QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QLineEdit* field : {form_->publicExponentEdit, form_->publicModulusEdit,
                             form_->privateExponentEdit, form_->privateModulusEdit}) {
        field->setFont(digits);
        field->setMinimumWidth(QFontMetrics(digits).horizontalAdvance(QString(68, '0')));
        field->setCursorPosition(0);
    }
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    form_->closeButton->setDefault(true);
    form_->closeButton->setFocus();
}

KeyCreatedWindow::~KeyCreatedWindow() {
    // The private exponent leaves no copy in the fields' buffers.
    for (QLineEdit* field : {form_->publicExponentEdit, form_->publicModulusEdit,
                             form_->privateExponentEdit, form_->privateModulusEdit})
        field->clear();
}

void KeyCreatedWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

}  // namespace vorn::operations
