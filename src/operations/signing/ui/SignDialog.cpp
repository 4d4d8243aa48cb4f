// "Подпись": a file signed with the personal key into NAME.fsig beside it.
#include "operations/signing/ui/SignDialog.h"

#include <QEvent>
#include <exception>
#include <string>

#include "crypto/Wipe.h"
#include "gui/BackgroundTask.h"
#include "gui/DialogContext.h"
#include "gui/FileChooser.h"
#include "gui/FileDrop.h"
#include "gui/FirstField.h"
#include "gui/SettingsView.h"
#include "gui/TargetQuestion.h"
#include "operations/container/Container.h"
#include "operations/signing/Signing.h"
#include "platform/Cp1251Qt.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "service/AtomicFile.h"
#include "ui_SignDialog.h"

namespace vorn::operations {

// The dialog keeps the context by reference, so the context must outlive it. The flags give a
// title bar with no frame buttons, which leaves "Закрыть" and Esc as the ways to close.
SignDialog::SignDialog(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      form_(std::make_unique<Ui::SignDialog>()),
      context_(context) {
    form_->setupUi(this);
    form_->signButton->setDefault(true);  // Enter in the password field signs
    platform::AcceptFileDrops(form_->fileEdit);

    // The filter index is 1-based: OnBrowseFileClicked passes 1 (all files) and OnBrowseKeyClicked
    // passes 2 (key files).
    chooser_ = [this](int filterIndex) {
        return platform::ChooseOpenFile(this, tr("Выберите файл для подписи"), QString(),
                                        {tr("Все файлы (*)"), tr("Ключи VORN (*.pky)")},
                                        filterIndex);
    };
    connect(form_->browseFileButton, &QPushButton::clicked, this, &SignDialog::OnBrowseFileClicked);
    connect(form_->browseKeyButton, &QPushButton::clicked, this, &SignDialog::OnBrowseKeyClicked);
    connect(form_->signButton, &QPushButton::clicked, this, &SignDialog::OnSignClicked);
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

SignDialog::~SignDialog() = default;

void SignDialog::SetChooser(Chooser chooser) {
    chooser_ = std::move(chooser);
}

int SignDialog::OpenWith(const QString& file) {
    form_->fileEdit->setText(file);
    return exec();
}

void SignDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

// This runs on every exec(), so the key field is refilled from the options each time the dialog
// opens, after done() has emptied it.
void SignDialog::showEvent(QShowEvent* event) {
    platform::FocusFirstField(this);
    PrepareFields();
    QDialog::showEvent(event);
}

void SignDialog::PrepareFields() {
    form_->keyEdit->setText(context_.options.DefaultKey());
}

// Accept, reject and Esc all pass through here. Because the dialog lives for the whole run,
// clearing here keeps typed paths and the password from lasting into the next opening.
void SignDialog::done(int result) {
    ClearFields();
    QDialog::done(result);
}

void SignDialog::ClearFields() {
    form_->fileEdit->clear();
    form_->keyEdit->clear();
    form_->passwordEdit->clear();
}

void SignDialog::OnBrowseFileClicked() {
    const QString file = chooser_(1);
    if (!file.isEmpty())
        form_->fileEdit->setText(file);
}

void SignDialog::OnBrowseKeyClicked() {
    const QString file = chooser_(2);
    if (!file.isEmpty())
        form_->keyEdit->setText(file);
}

// The order is: field checks, then the replace question, then the password read and the signing
// run in the background. The password field is then emptied whatever happened, and one message
// follows for each outcome.
void SignDialog::OnSignClicked() {
    platform::UserInterface& ui = context_.ui;
    // On failure it beeps, shows a warning and moves focus to the field the user must correct; a
    // null focus leaves focus where it is.
    auto fail = [&](const QString& text, QWidget* focus) {
        ui.Beep();
        ui.Message(text.toStdString(), platform::MessageIcon::Warning);
        if (focus)
            focus->setFocus();
    };
    SignRequest request;
    request.file = platform::ToPath(form_->fileEdit->text());
    request.keyFile = platform::ToPath(form_->keyEdit->text());
    // Only NoFile and NoKeyFile get a field message and return true; any other outcome returns
    // false so the caller carries on. The same check is used before signing and after it.
    auto fieldError = [&](SignOutcome outcome) {
        switch (outcome) {
            case SignOutcome::NoFile:
                fail(tr("Вы не указали что подписывать!"), form_->fileEdit);
                return true;
            case SignOutcome::NoKeyFile:
                fail(tr("Файл ключа не существует!"), form_->keyEdit);
                return true;
            default:
                return false;
        }
    };
    // CheckSignRequest reports the file first, so when both paths are missing only the file
    // message appears.
    if (const auto failed = CheckSignRequest(request); failed && fieldError(*failed))
        return;
    // A signature already beside the file is replaced only after "Да" for it. One that would
    // be the signed file or the key itself is no question: signing refuses it.
    const std::filesystem::path signature = SignaturePath(request.file);
    // For a signed file named "x.fsig", the signature path is "x.fsig" itself. No question is
    // asked then, existing stays Refuse, and SignFile reports Failed.
    if (!service::IsSameFile(signature, request.file) &&
        !service::IsSameFile(signature, request.keyFile)) {
        const auto existing = platform::AskToReplace(ui, signature);
        // An empty answer means the user cancelled: nothing is signed and the fields keep what was
        // typed.
        if (!existing)
            return;
        request.existing = *existing;
    }

    SignResult result;
    try {
        // The conversion sits inside the try so that a character outside CP1251 is caught below
        // and reported as WrongPassword.
        request.password = platform::Cp1251Secret(form_->passwordEdit->text());
        request.signedAt = DateTimeText();
        // Run returns the task's result, so the request and passphrases captured by reference stay
        // alive while SignFile uses them.
        const SignaturePassphrases passphrases = SignaturePassphrases::FromSettings(context_.store);
        result =
            platform::BackgroundTask::Run(context_.wait, [&](platform::TaskProgress& progress) {
                progress.SetStage(tr("Подпись файла"));
                return SignFile(context_.api, passphrases, request);
            });
    } catch (const platform::Cp1251Error&) {
        // A key's password is stored in CP1251: a character outside it cannot be part of it.
        result.outcome = SignOutcome::WrongPassword;
    } catch (const std::exception& e) {
        result.outcome = SignOutcome::Failed;
        result.error = e.what();
    }
    // None of the catch blocks return, so the password is wiped after success and after either
    // exception alike.
    request.password.Clear();
    form_->passwordEdit->clear();

    if (fieldError(result.outcome))  // a file went away between the check and the work
        return;
    switch (result.outcome) {
        case SignOutcome::Signed:
            ui.Beep();
            ui.Message(tr("Подписано!").toStdString(), platform::MessageIcon::Information);
            return;
        case SignOutcome::WrongPassword:
            fail(tr("Пароль неверный, попробуйте ещё раз."), form_->passwordEdit);
            return;
        // Failed and DamagedKey both land here. The error text, passed through DisplayString, is
        // added only when the result carries one.
        default: {
            // The service has already said what is wrong with a damaged key.
            QString text = tr("Ошибка создания подписи!");
            if (!result.error.empty())
                text += "\n\n" + platform::DisplayString(result.error);
            ui.Message(text.toStdString(), platform::MessageIcon::Error);
            return;
        }
    }
}

}  // namespace vorn::operations
