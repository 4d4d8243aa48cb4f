// "Подпись": a file signed with the personal key into NAME.fsig beside it.
#include "operations/signing/ui/SignDialog.h"

#include <QEvent>
#include <exception>
#include <string>

#include "crypto/Wipe.h"
#include "operations/encryption/Container.h"
#include "operations/signing/Signing.h"
#include "platform/Cp1251Qt.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "platform/gui/BackgroundTask.h"
#include "platform/gui/DialogContext.h"
#include "platform/gui/FileChooser.h"
#include "platform/gui/FileDrop.h"
#include "platform/gui/SettingsView.h"
#include "platform/gui/TargetQuestion.h"
#include "service/AtomicFile.h"
#include "ui_SignDialog.h"

namespace vorn::operations {

SignDialog::SignDialog(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      form_(std::make_unique<Ui::SignDialog>()),
      context_(context) {
    form_->setupUi(this);
    form_->Button1->setDefault(true);  // Enter in the password field signs
    platform::AcceptFileDrops(form_->Edit1);

    chooser_ = [this](int filterIndex) {
        return platform::ChooseOpenFile(this, tr("Выберите файл для подписи"), QString(),
                                        {tr("Все файлы (*)"), tr("Ключи VORN (*.pky)")},
                                        filterIndex);
    };
    connect(form_->Button3, &QPushButton::clicked, this, &SignDialog::Button3Click);
    connect(form_->Button4, &QPushButton::clicked, this, &SignDialog::Button4Click);
    connect(form_->Button1, &QPushButton::clicked, this, &SignDialog::Button1Click);
    connect(form_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

SignDialog::~SignDialog() = default;

void SignDialog::SetChooser(Chooser chooser) {
    chooser_ = std::move(chooser);
}

int SignDialog::OpenWith(const QString& file) {
    form_->Edit1->setText(file);
    return exec();
}

void SignDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

void SignDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void SignDialog::FormShow() {
    form_->Edit2->setText(context_.options.DefaultKey());
}

void SignDialog::done(int result) {
    FormClose();
    QDialog::done(result);
}

void SignDialog::FormClose() {
    form_->Edit1->clear();
    form_->Edit2->clear();
    form_->Edit3->clear();
}

void SignDialog::Button3Click() {
    const QString file = chooser_(1);
    if (!file.isEmpty())
        form_->Edit1->setText(file);
}

void SignDialog::Button4Click() {
    const QString file = chooser_(2);
    if (!file.isEmpty())
        form_->Edit2->setText(file);
}

void SignDialog::Button1Click() {
    platform::UserInterface& ui = context_.ui;
    auto fail = [&](const QString& text, QWidget* focus) {
        ui.Beep();
        ui.Message(text.toStdString(), platform::MessageIcon::Warning);
        if (focus)
            focus->setFocus();
    };
    SignRequest request;
    request.file = platform::ToPath(form_->Edit1->text());
    request.keyFile = platform::ToPath(form_->Edit2->text());
    auto fieldError = [&](SignOutcome outcome) {
        switch (outcome) {
            case SignOutcome::NoFile:
                fail(tr("Вы не указали что подписывать!"), form_->Edit1);
                return true;
            case SignOutcome::NoKeyFile:
                fail(tr("Файл ключа не существует!"), form_->Edit2);
                return true;
            default:
                return false;
        }
    };
    if (const auto failed = CheckSignRequest(request); failed && fieldError(*failed))
        return;
    // A signature already beside the file is replaced only after "Да" for it. One that would
    // be the signed file or the key itself is no question: signing refuses it.
    const std::filesystem::path signature = SignaturePath(request.file);
    if (!service::IsSameFile(signature, request.file) &&
        !service::IsSameFile(signature, request.keyFile)) {
        const auto existing = platform::AskToReplace(ui, signature);
        if (!existing)
            return;
        request.existing = *existing;
    }

    SignResult result;
    try {
        request.password = platform::Cp1251Secret(form_->Edit3->text());
        request.signedAt = DateTimeText();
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
    request.password.Clear();
    form_->Edit3->clear();

    if (fieldError(result.outcome))  // a file went away between the check and the work
        return;
    switch (result.outcome) {
        case SignOutcome::Signed:
            ui.Beep();
            ui.Message(tr("Подписано!").toStdString(), platform::MessageIcon::Information);
            return;
        case SignOutcome::WrongPassword:
            fail(tr("Пароль неверный, попробуйте ещё раз."), form_->Edit3);
            return;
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
