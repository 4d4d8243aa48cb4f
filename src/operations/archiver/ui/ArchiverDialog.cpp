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
#include "operations/archiver/Archiver.h"
#include "platform/Cp1251Qt.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "platform/gui/BackgroundTask.h"
#include "platform/gui/DialogContext.h"
#include "platform/gui/FileDrop.h"
#include "platform/gui/LabelFeed.h"
#include "platform/gui/TargetQuestion.h"
#include "ui_ArchiverDialog.h"

namespace vorn::operations {

namespace {
constexpr int kMeterSteps = 1000;
}

ArchiverDialog::ArchiverDialog(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::ArchiverDialog>()),
      context_(context) {
    form_->setupUi(this);
    form_->meter1->setRange(0, kMeterSteps);
    itemFeed_ = new platform::LabelFeed(form_->Label2, this);
    platform::AcceptFileDrops(form_->e1);
    choosers_.folder = [this] {
        return QFileDialog::getExistingDirectory(this, tr("Select folders..."), form_->e1->text());
    };
    choosers_.archive = [this] {
        // The question about an existing file is ours, asked for the name actually written.
        return QFileDialog::getSaveFileName(this, tr("Сохранить архив как..."),
                                            QStringLiteral("Default.zip"), tr("Zip file (*.zip)"),
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    };
    connect(form_->b1, &QPushButton::clicked, this, &ArchiverDialog::b1Click);
    connect(form_->cb1, &QCheckBox::toggled, this, &ArchiverDialog::cb1Click);
    connect(form_->Button2, &QPushButton::clicked, this, &ArchiverDialog::FlatButton1Click);
    connect(form_->Button1, &QPushButton::clicked, this, &QDialog::reject);
}

ArchiverDialog::~ArchiverDialog() = default;

void ArchiverDialog::SetChoosers(Choosers choosers) {
    if (choosers.folder)
        choosers_.folder = std::move(choosers.folder);
    if (choosers.archive)
        choosers_.archive = std::move(choosers.archive);
}

int ArchiverDialog::OpenWith(const QString& folder) {
    form_->e1->setText(folder);
    return exec();
}

void ArchiverDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

void ArchiverDialog::b1Click() {
    form_->e1->setText(choosers_.folder());
}

void ArchiverDialog::cb1Click() {
    form_->e2->setEnabled(form_->cb1->isChecked());
}

void ArchiverDialog::FlatButton1Click() {
    // The last run's outcome goes as the next one starts, not once it ends.
    form_->Label2->clear();
    form_->meter1->setValue(0);
    const QString chosen = choosers_.archive();
    if (chosen.isEmpty())
        return;
    const std::filesystem::path folder = platform::ToPath(form_->e1->text());
    std::error_code ec;
    if (form_->e1->text().isEmpty() || !std::filesystem::is_directory(folder, ec)) {
        context_.ui.Message(tr("Папака не выбрана либо не существует!").toStdString(),
                            platform::MessageIcon::Warning);
        context_.ui.Beep();
        return;
    }
    ArchiveOptions options;
    if (form_->cb1->isChecked())
        options.password = platform::Utf8Secret(form_->e2->text());
    const std::filesystem::path archive = ArchiveName(platform::ToPath(chosen));
    const auto existing = platform::AskToReplace(context_.ui, archive);
    if (!existing)
        return;
    options.existing = *existing;

    // The worker posts how far it got; the meter follows at the timer's pace.
    std::atomic<int> meter{0};
    QTimer meterTimer;
    meterTimer.setInterval(100);
    connect(&meterTimer, &QTimer::timeout, this,
            [this, &meter] { form_->meter1->setValue(meter.load()); });
    form_->meter1->setValue(0);
    itemFeed_->Start();
    meterTimer.start();
    ArchiveResult result;
    try {
        result = platform::BackgroundTask::Run(context_.wait, [&](platform::TaskProgress& p) {
            p.SetStage(tr("Сжатие"), platform::ProgressUnit::Bytes);
            options.onItem = [this](const ArchiveItem& item) {
                itemFeed_->Set(platform::DisplayName(std::filesystem::path(item.name)));
            };
            options.onProgress = [&](std::uint64_t done, std::uint64_t total) {
                p.Report(done, total);
                if (total > 0)
                    meter = static_cast<int>(done * kMeterSteps / total);
            };
            return PackFolder(folder, archive, options);
        });
    } catch (const std::exception& e) {
        result.outcome = ArchiveOutcome::Failed;
        result.error = e.what();
    }
    options.password.Clear();
    meterTimer.stop();
    itemFeed_->Stop();

    switch (result.outcome) {
        case ArchiveOutcome::Packed:
            form_->meter1->setValue(kMeterSteps);
            form_->Label2->setText(tr("Компрессия завершена!"));
            break;
        case ArchiveOutcome::NoFolder:  // the folder went away after the check
            form_->Label2->clear();
            context_.ui.Message(tr("Папака не выбрана либо не существует!").toStdString(),
                                platform::MessageIcon::Warning);
            break;
        case ArchiveOutcome::Failed:
            form_->Label2->setText(tr("Ошибка сжатия! /Err ZIP/") + "\n" +
                                   QString::fromStdString(result.error));
            break;
    }
    context_.ui.Beep();
}

}  // namespace vorn::operations
