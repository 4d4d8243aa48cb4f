// "Генератор паролей": GenPassword of the crypto service behind a length field.
#include "operations/passwordgenerator/ui/PasswordGeneratorDialog.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLineEdit>
#include <algorithm>

#include "crypto/Wipe.h"
#include "gui/SecretClipboard.h"
#include "service/VornCryptoAPI.h"
#include "ui_PasswordGeneratorDialog.h"

namespace vorn::tools {

namespace {
constexpr int kShortest = 10;
constexpr int kLongest = 128;
}  // namespace

PasswordGeneratorDialog::PasswordGeneratorDialog(QWidget* parent, int clearAfterMs)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::PasswordGeneratorDialog>()),
      clipboard_(new platform::SecretClipboard(this, clearAfterMs)) {
    form_->setupUi(this);
    for (QToolButton* b : {form_->SpeedButton1, form_->SpeedButton2, form_->SpeedButton3})
        b->setAutoRaise(true);
    NameControls();
    connect(form_->SpeedButton2, &QToolButton::clicked, this,
            &PasswordGeneratorDialog::Image1Click);
    connect(form_->SpeedButton1, &QToolButton::clicked, this,
            &PasswordGeneratorDialog::SpeedButton1Click);
    connect(form_->SpeedButton3, &QToolButton::clicked, this,
            &PasswordGeneratorDialog::SpeedButton3Click);
}

PasswordGeneratorDialog::~PasswordGeneratorDialog() = default;

void PasswordGeneratorDialog::NameControls() {
    for (QToolButton* b : {form_->SpeedButton1, form_->SpeedButton2, form_->SpeedButton3})
        b->setAccessibleName(b->text());
    // The field inside the spin box takes the focus; it speaks the label's words too.
    if (auto* typed = form_->SpinEdit1->findChild<QLineEdit*>())
        typed->setAccessibleName(form_->Label1->text());
}

int PasswordGeneratorDialog::Length() const {
    bool ok = false;
    const qlonglong typed = form_->SpinEdit1->cleanText().trimmed().toLongLong(&ok);
    if (!ok)
        return kShortest;
    return static_cast<int>(std::clamp<qlonglong>(typed, kShortest, kLongest));
}

void PasswordGeneratorDialog::Image1Click() {
    std::string password = service::VornCryptoAPI::GenPassword(Length());
    form_->Edit1->setText(QString::fromLatin1(password.data(), qsizetype(password.size())));
    crypto::SecureClear(password);
}

void PasswordGeneratorDialog::SpeedButton1Click() {
    clipboard_->Put(form_->Edit1->text());
}

void PasswordGeneratorDialog::SpeedButton3Click() {
    close();
}

void PasswordGeneratorDialog::FormClose() {
    form_->Edit1->clear();
}

void PasswordGeneratorDialog::done(int result) {
    FormClose();
    QDialog::done(result);
}

void PasswordGeneratorDialog::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

void PasswordGeneratorDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        NameControls();
    }
    QDialog::changeEvent(event);
}

}  // namespace vorn::tools
