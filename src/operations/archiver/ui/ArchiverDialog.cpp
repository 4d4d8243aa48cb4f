// "Модуль компрессии": a folder, sub-folders included, into one ZIP archive, maybe with a password.
#include "operations/archiver/ui/ArchiverDialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <filesystem>
#include <string>

#include "crypto/Wipe.h"
#include "gui/BackgroundTask.h"
#include "gui/DialogContext.h"
#include "gui/FileDrop.h"
#include "gui/FirstField.h"
#include "gui/LabelFeed.h"
#include "gui/TargetQuestion.h"
#include "operations/archiver/Archiver.h"
#include "platform/Cp1251Qt.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "ui_ArchiverDialog.h"

namespace vorn::operations {

namespace {
// The progress bar runs from 0 to 1000, so it moves in steps of one per mille.
constexpr int kMeterSteps = 1000;
}

ArchiverDialog::ArchiverDialog(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::ArchiverDialog>()),
      context_(context) {
    form_->setupUi(this);
    form_->progressBar->setRange(0, kMeterSteps);
    // The feed has the dialog as its Qt parent and is deleted with it.
    itemFeed_ = new platform::LabelFeed(form_->statusLabel, this);
    platform::AcceptFileDrops(form_->folderEdit);
    choosers_.folder = [this] {
        return QFileDialog::getExistingDirectory(this, tr("Select folders..."),
                                                 form_->folderEdit->text());
    };
    // ArchiveName may append ".zip", so the file the system dialog would ask about can differ from
    // the one written; overwrite confirmation is turned off here and asked later for the final
    // name.
    choosers_.archive = [this] {
        // The question about an existing file is ours, asked for the name actually written.
        return QFileDialog::getSaveFileName(this, tr("Сохранить архив как..."),
                                            QStringLiteral("Default.zip"), tr("Zip file (*.zip)"),
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    };
    connect(form_->browseFolderButton, &QPushButton::clicked, this,
            &ArchiverDialog::OnBrowseFolderClicked);
    connect(form_->usePasswordBox, &QCheckBox::toggled, this, &ArchiverDialog::OnPasswordToggled);
    connect(form_->compressButton, &QPushButton::clicked, this, &ArchiverDialog::OnCompressClicked);
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

ArchiverDialog::~ArchiverDialog() = default;

void ArchiverDialog::SetChoosers(Choosers choosers) {
    // An empty function leaves the current chooser in place, so a caller can replace just one of
    // the two.
    if (choosers.folder)
        choosers_.folder = std::move(choosers.folder);
    if (choosers.archive)
        choosers_.archive = std::move(choosers.archive);
}

int ArchiverDialog::OpenWith(const QString& folder) {
    form_->folderEdit->setText(folder);
    return exec();
}

void ArchiverDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

void ArchiverDialog::showEvent(QShowEvent* event) {
    platform::FocusFirstField(this);
    QDialog::showEvent(event);
}

void ArchiverDialog::OnBrowseFolderClicked() {
    form_->folderEdit->setText(choosers_.folder());
}

void ArchiverDialog::OnPasswordToggled() {
    form_->passwordEdit->setEnabled(form_->usePasswordBox->isChecked());
}

void ArchiverDialog::OnCompressClicked() {
    // The last run's outcome goes as the next one starts, not once it ends.
    form_->statusLabel->clear();
    form_->progressBar->setValue(0);
    const QString chosen = choosers_.archive();
    // An empty name means the save dialog was cancelled; the run stops with only the status line
    // and bar reset.
    if (chosen.isEmpty())
        return;
    const std::filesystem::path folder = platform::ToPath(form_->folderEdit->text());
    std::error_code ec;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    if (form_->folderEdit->text().isEmpty() || !std::filesystem::is_directory(folder, ec)) {
        context_.ui.Message(tr("Папака не выбрана либо не существует!").toStdString(),
                            platform::MessageIcon::Warning);
        context_.ui.Beep();
        return;
    }
    ArchiveOptions options;
    if (form_->usePasswordBox->isChecked())
        options.password = platform::Utf8Secret(form_->passwordEdit->text());
    const std::filesystem::path archive = ArchiveName(platform::ToPath(chosen));
    const auto existing = platform::AskToReplace(context_.ui, archive);
    // An empty result means the user declined to replace the file; the run stops before anything
    // is written.
    if (!existing)
        return;
    options.existing = *existing;

    // The worker posts how far it got; the meter follows at the timer's pace.
    std::atomic<int> meter{0};
    QTimer meterTimer;
    meterTimer.setInterval(100);
    connect(&meterTimer, &QTimer::timeout, this,
            [this, &meter] { form_->progressBar->setValue(meter.load()); });
    form_->progressBar->setValue(0);
    itemFeed_->Start();
    meterTimer.start();
    ArchiveResult result;
    try {
        // Run hands back the task's result, so the locals captured by reference here (meter,
        // options, the timer) stay alive for the whole task.
        result = platform::BackgroundTask::Run(context_.wait, [&](platform::TaskProgress& p) {
            p.SetStage(tr("Сжатие"), platform::ProgressUnit::Bytes);
            // These callbacks are installed inside the task, and PackFolder calls them on the
            // thread running it.
            options.onItem = [this](const ArchiveItem& item) {
                itemFeed_->Set(platform::DisplayName(std::filesystem::path(item.name)));
            };
            options.onProgress = [&](std::uint64_t done, std::uint64_t total) {
                p.Report(done, total);
                // Example: 30 MB packed out of 120 MB gives 30 × 1000 / 120 = 250; a total of zero
                // leaves the meter unchanged, avoiding a division by zero.
                if (total > 0)
                    meter = static_cast<int>(done * kMeterSteps / total);
            };
            return PackFolder(folder, archive, options);
        });
    } catch (const std::exception& e) {
        result.outcome = ArchiveOutcome::Failed;
        result.error = e.what();
    }
    // The password is cleared after every run, whatever its outcome, including a thrown error.
    options.password.Clear();
    meterTimer.stop();
    itemFeed_->Stop();

    switch (result.outcome) {
        case ArchiveOutcome::Packed:
            form_->progressBar->setValue(kMeterSteps);
            form_->statusLabel->setText(tr("Компрессия завершена!"));
            break;
        case ArchiveOutcome::NoFolder:  // the folder went away after the check
            form_->statusLabel->clear();
            context_.ui.Message(tr("Папака не выбрана либо не существует!").toStdString(),
                                platform::MessageIcon::Warning);
            break;
        case ArchiveOutcome::Failed:
            form_->statusLabel->setText(tr("Ошибка сжатия! /Err ZIP/") + "\n" +
                                        QString::fromStdString(result.error));
            break;
    }
    // The beep sounds at the end of every run that got this far, whatever the outcome.
    context_.ui.Beep();
}

}  // namespace vorn::operations
