// "Генератор паролей": GenPassword of the crypto service behind a length field.
#include "operations/passwordgenerator/ui/PasswordGeneratorDialog.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

#include "crypto/Wipe.h"
#include "gui/FirstField.h"
#include "gui/SecretClipboard.h"
#include "service/VornCryptoAPI.h"
#include "ui_PasswordGeneratorDialog.h"

namespace vorn::tools {

namespace {
constexpr int kShortest = 10;
constexpr int kLongest = 128;

// A text as a screen reader says it: without the "&" that marks its mnemonic.
QString WithoutMnemonic(QString text) {
    return text.remove(QRegularExpression("&(?!&)"));
}
}  // namespace

PasswordGeneratorDialog::PasswordGeneratorDialog(QWidget* parent, int clearAfterMs)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::PasswordGeneratorDialog>()),
      clipboard_(new platform::SecretClipboard(this, clearAfterMs)) {
    form_->setupUi(this);
    for (QToolButton* b : {form_->copyButton, form_->generateButton, form_->closeButton})
        b->setAutoRaise(true);
    NameControls();
    connect(form_->generateButton, &QToolButton::clicked, this,
            &PasswordGeneratorDialog::OnGenerateClicked);
    connect(form_->copyButton, &QToolButton::clicked, this,
            &PasswordGeneratorDialog::OnCopyClicked);
    connect(form_->closeButton, &QToolButton::clicked, this,
            &PasswordGeneratorDialog::OnCloseClicked);
}

PasswordGeneratorDialog::~PasswordGeneratorDialog() = default;

void PasswordGeneratorDialog::NameControls() {
    for (QToolButton* b : {form_->copyButton, form_->generateButton, form_->closeButton})
        b->setAccessibleName(WithoutMnemonic(b->text()));
    // The field inside the spin box takes the focus; it speaks the label's words too.
    if (auto* typed = form_->lengthSpin->findChild<QLineEdit*>())
        typed->setAccessibleName(WithoutMnemonic(form_->lengthLabel->text()));
}

int PasswordGeneratorDialog::Length() const {
    bool ok = false;
    const qlonglong typed = form_->lengthSpin->cleanText().trimmed().toLongLong(&ok);
    if (!ok)
        return kShortest;
    return static_cast<int>(std::clamp<qlonglong>(typed, kShortest, kLongest));
}

void PasswordGeneratorDialog::OnGenerateClicked() {
    std::string password = service::VornCryptoAPI::GenPassword(Length());
    form_->passwordEdit->setText(QString::fromLatin1(password.data(), qsizetype(password.size())));
    crypto::SecureClear(password);
}

void PasswordGeneratorDialog::OnCopyClicked() {
    clipboard_->Put(form_->passwordEdit->text());
}

void PasswordGeneratorDialog::OnCloseClicked() {
    close();
}

void PasswordGeneratorDialog::ClearPassword() {
    form_->passwordEdit->clear();
}

void PasswordGeneratorDialog::done(int result) {
    ClearPassword();
    QDialog::done(result);
}

void PasswordGeneratorDialog::closeEvent(QCloseEvent* event) {
    ClearPassword();
    QDialog::closeEvent(event);
}

void PasswordGeneratorDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        NameControls();
    }
    QDialog::changeEvent(event);
}

void PasswordGeneratorDialog::showEvent(QShowEvent* event) {
    platform::FocusFirstField(this);
    QDialog::showEvent(event);
}

// Enter presses the button that has the focus and otherwise "Создать", as a dialog does with
// push buttons and its default one; its buttons here are tool buttons, which it leaves alone.
void PasswordGeneratorDialog::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        auto* focused = qobject_cast<QToolButton*>(focusWidget());
        (focused ? focused : form_->generateButton)->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace vorn::tools
