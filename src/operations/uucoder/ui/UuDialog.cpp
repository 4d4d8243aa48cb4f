// "UUE-Кодер/Декодер": any file into its ASCII armour (.asc) beside it, or armour back.
#include "operations/uucoder/ui/UuDialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QStringList>
#include <exception>
#include <filesystem>

#include "gui/BackgroundTask.h"
#include "gui/DialogContext.h"
#include "gui/FileDrop.h"
#include "gui/TargetQuestion.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "service/UuCodec.h"
#include "service/VornCryptoAPI.h"
#include "ui_UuDialog.h"

namespace vorn::operations {

UuDialog::UuDialog(platform::DialogContext& context, QWidget* parent)
    // A title and no frame buttons: "Закрыть" and Esc close it.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      form_(std::make_unique<Ui::UuDialog>()),
      context_(context) {
    form_->setupUi(this);
    platform::AcceptFileDrops(form_->fileEdit);
    chooseFile_ = [this](int filterIndex) {
        const QStringList filters = {tr("Все файлы (*)"), tr("Кодированные файлы (*.uue)")};
        QString selected = filters.value(filterIndex - 1);
        return QFileDialog::getOpenFileName(this, tr("Выберите файл"), form_->fileEdit->text(),
                                            filters.join(";;"), &selected);
    };
    connect(form_->browseFileButton, &QPushButton::clicked, this, &UuDialog::OnBrowseFileClicked);
    connect(form_->startButton, &QPushButton::clicked, this, &UuDialog::OnStartClicked);
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

UuDialog::~UuDialog() = default;

void UuDialog::SetFileChooser(std::function<QString(int)> chooser) {
    if (chooser)
        chooseFile_ = std::move(chooser);
}

int UuDialog::OpenWith(const QString& armoured) {
    form_->fileEdit->setText(armoured);
    form_->decodeRadio->setChecked(true);
    return exec();
}

void UuDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

void UuDialog::OnBrowseFileClicked() {
    const QString file = chooseFile_(form_->encodeRadio->isChecked() ? 1 : 2);
    if (!file.isEmpty())
        form_->fileEdit->setText(file);
}

void UuDialog::OnStartClicked() {
    const std::filesystem::path file = platform::ToPath(form_->fileEdit->text());
    const bool encode = form_->encodeRadio->isChecked();
    // Decoding never replaces a file (it numbers the name); encoding replaces an armour only
    // after "Да" for it.
    service::ExistingTarget existing = service::ExistingTarget::Refuse;
    if (encode && !file.empty()) {
        const auto answer = platform::AskToReplace(context_.ui, service::ArmourPath(file));
        if (!answer)
            return;
        existing = *answer;
    }
    QString done;
    try {
        done = platform::BackgroundTask::Run(context_.wait, [&](platform::TaskProgress& p) {
            if (encode) {
                p.SetStage(tr("Кодирование"));
                service::UUEncode(file, service::kUuMode, 0666, existing);
                return tr("Кодирование завершено! Файл сохранен с расширением *.asc");
            }
            p.SetStage(tr("Декодирование"));
            // Decoded files go to the scratch folder, under the base name the armour carries.
            const std::filesystem::path written = service::UUDecode(file, context_.api.SetTemp());
            return tr("Декодирование завершено! Файл сохранен как: ") +
                   platform::DisplayName(written);
        });
    } catch (const std::exception& e) {
        // No completion message: the failure is told as it is.
        context_.ui.Message(e.what(), platform::MessageIcon::Error);
        return;
    }
    context_.ui.Message(done.toStdString(), platform::MessageIcon::Information);
}

}  // namespace vorn::operations
