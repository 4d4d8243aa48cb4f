// "Проверка подписи": whether a signature file is intact, who signed what when, and whether
// the signed file has changed since.
#include "operations/verification/ui/VerifyDialog.h"

#include <QEvent>
#include <exception>
#include <string>

#include "gui/BackgroundTask.h"
#include "gui/DialogContext.h"
#include "gui/FileChooser.h"
#include "gui/FileDrop.h"
#include "gui/FirstField.h"
#include "operations/verification/Verification.h"
#include "platform/Cp1251.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "ui_VerifyDialog.h"

namespace vorn::operations {

namespace {

// A line of the signature as the user reads it: CP1251 text, with nothing in it that could
// break the layout or pass for something else.
QString LineText(const std::string& cp1251) {
    // The text is decoded from CP1251 before DisplayString, so what is shown is the CP1251 reading
    // of the stored bytes.
    return platform::DisplayString(platform::DecodeCp1251(cp1251));
}

}  // namespace

// Unlike the signing dialog, these flags include a close button on the frame; closing that way
// also passes through done().
VerifyDialog::VerifyDialog(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::VerifyDialog>()),
      context_(context) {
    form_->setupUi(this);
    form_->verifyButton->setDefault(true);  // Enter in the field checks
    platform::AcceptFileDrops(form_->signatureEdit);

    // There is only one filter, so this chooser takes no index.
    chooser_ = [this] {
        return platform::ChooseOpenFile(this, tr("Выберите файл подписи..."), QString(),
                                        {tr("Файлы цифровой подписи Vorn (*.fsig)")});
    };
    connect(form_->browseSignatureButton, &QPushButton::clicked, this,
            &VerifyDialog::OnBrowseSignatureClicked);
    connect(form_->verifyButton, &QPushButton::clicked, this, &VerifyDialog::OnVerifyClicked);
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

VerifyDialog::~VerifyDialog() = default;

void VerifyDialog::SetChooser(Chooser chooser) {
    chooser_ = std::move(chooser);
}

int VerifyDialog::OpenWith(const QString& signature) {
    form_->signatureEdit->setText(signature);
    return exec();
}

void VerifyDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

// No field is prefilled here. done() leaves the signature field empty, unless OpenWith filled it
// before exec().
void VerifyDialog::showEvent(QShowEvent* event) {
    platform::FocusFirstField(this);
    QDialog::showEvent(event);
}

void VerifyDialog::done(int result) {
    ClearFields();
    QDialog::done(result);
}

void VerifyDialog::ClearFields() {
    form_->signatureEdit->clear();
    ClearResults();
}

// Tooltips are cleared as well, because OnVerifyClicked copies each row's text into its hint;
// otherwise an old value would survive as a hint.
void VerifyDialog::ClearResults() {
    for (QLabel* row :
         {form_->signerValue, form_->signedAtValue, form_->signedFileValue, form_->sealValue}) {
        row->clear();
        row->setToolTip(QString());
    }
    form_->verdictLabel->clear();
    form_->contentLabel->clear();
}

void VerifyDialog::OnBrowseSignatureClicked() {
    const QString file = chooser_();
    if (!file.isEmpty())
        form_->signatureEdit->setText(file);
}

// The steps are: an existence check on this thread, clearing the old results, verification in the
// background, then two switches. The first ends the outcomes that fill no rows; the second reports
// the content verdict.
void VerifyDialog::OnVerifyClicked() {
    platform::UserInterface& ui = context_.ui;
    auto noSignature = [&] {
        ui.Beep();
        ui.Message(tr("Файл подписи не выбран либо не существует!").toStdString(),
                   platform::MessageIcon::Warning);
        form_->signatureEdit->setFocus();
    };
    const std::filesystem::path signature = platform::ToPath(form_->signatureEdit->text());
    std::error_code ec;
    // A missing path or one that is not a regular file, such as a folder, stops here before any
    // work. VerifySignature checks again and reports NoSignatureFile if the file vanished in
    // between.
    if (!std::filesystem::is_regular_file(signature, ec)) {
        noSignature();
        return;
    }
    // What an earlier check showed must not stand beside this one's verdict.
    ClearResults();

    VerifyResult result;
    try {
        // An exception from reading the settings or from the task becomes a ReadError carrying
        // e.what().
        const SignaturePassphrases passphrases = SignaturePassphrases::FromSettings(context_.store);
        result =
            platform::BackgroundTask::Run(context_.wait, [&](platform::TaskProgress& progress) {
                progress.SetStage(tr("Проверка подписи"));
                return VerifySignature(context_.api, passphrases, signature);
            });
    } catch (const std::exception& e) {
        result.outcome = VerifyOutcome::ReadError;
        result.error = e.what();
    }

    switch (result.outcome) {
        case VerifyOutcome::NoSignatureFile:  // gone between the check and the work
            noSignature();
            return;
        // A failed check block leaves every row empty; only the verdict line and the error message
        // appear.
        case VerifyOutcome::Damaged:
            form_->verdictLabel->setText(tr("Подпись испорчена!"));
            ui.Beep();
            ui.Message(tr("Файл подписи поврежден либо испорчен!").toStdString(),
                       platform::MessageIcon::Error);
            return;
        default:
            break;
    }
    // Intact is tested apart from the outcome because a ReadError can follow an intact check
    // block. For example, if hashing the signed file throws, the dialog shows "Подпись верна!"
    // with the four lines, and the default branch then adds the error.
    if (result.Intact()) {
        form_->verdictLabel->setText(tr("Подпись верна!"));
        form_->signerValue->setText(LineText(result.lines.owner));
        form_->sealValue->setText(LineText(result.lines.digest));
        form_->signedFileValue->setText(LineText(result.lines.fileName));
        form_->signedAtValue->setText(LineText(result.lines.signedAt));
    }
    switch (result.outcome) {
        case VerifyOutcome::ContentSame:
            form_->contentLabel->setText(tr("Содержимое файла не изменено."));
            break;
        case VerifyOutcome::ContentChanged:
            form_->contentLabel->setText(tr("Содержимое файла изменено!"));
            break;
        case VerifyOutcome::OriginalNotFound:
            ui.Message(
                (tr("Не найден файл-оригинал! ") + LineText(result.lines.fileName)).toStdString(),
                platform::MessageIcon::Warning);
            ui.Beep();
            return;
        // ReadError lands here. When the signature was not intact, the rows stay empty and the
        // hint loop below copies empty texts.
        default:
            ui.Message(
                (tr("Ошибка проверки подписи!") + "\n\n" + platform::DisplayString(result.error))
                    .toStdString(),
                platform::MessageIcon::Error);
            break;
    }
    // A long value is read in full as the row's hint.
    for (QLabel* row :
         {form_->signerValue, form_->signedAtValue, form_->signedFileValue, form_->sealValue})
        row->setToolTip(row->text());
}

}  // namespace vorn::operations
