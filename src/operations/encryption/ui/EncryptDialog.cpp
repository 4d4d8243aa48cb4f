// "Шифрование": a file or a folder into a container bound to the personal key.
#include "operations/encryption/ui/EncryptDialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <exception>

#include "gui/BackgroundTask.h"
#include "gui/DialogContext.h"
#include "gui/FileChooser.h"
#include "gui/FileDrop.h"
#include "gui/FirstField.h"
#include "gui/LabelFeed.h"
#include "gui/SettingsView.h"
#include "gui/TargetQuestion.h"
#include "operations/container/Container.h"
#include "operations/encryption/Encryption.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "service/UuCodec.h"
#include "ui_EncryptDialog.h"

namespace vorn::operations {

namespace {

// The extension as the user sees it: from the last dot of the file name on ("name." has
// one, "dir.d/name" has none).
qsizetype ExtensionStart(const QString& path) {
    // The dot counts only when it lies after the last slash. For "dir.d/name" the dot is at 3 and
    // the slash at 5, giving -1. For "name." the dot is at 4, giving 4. For "/h/.rc" the dot is at
    // 3 and the slash at 2, so ".rc" counts as an extension.
    const qsizetype dot = path.lastIndexOf('.');
    return dot > path.lastIndexOf('/') ? dot : -1;
}

// Replaces or appends: "/t/report.txt" becomes "/t/report.enc", and "/t/report" also becomes
// "/t/report.enc".
QString WithExtension(const QString& path, const QString& extension) {
    const qsizetype dot = ExtensionStart(path);
    return (dot < 0 ? path : path.left(dot)) + extension;
}

}  // namespace

// No WindowStaysOnTopHint here, unlike the choice window.
EncryptDialog::EncryptDialog(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::EncryptDialog>()),
      context_(context) {
    form_->setupUi(this);
    // The status label gets stretch 1 and an object name, so PrepareFields and OnStartClicked can
    // find it again with findChild. The feed is parented to the dialog, so Qt deletes it with the
    // dialog.
    auto* panel = new QLabel(form_->statusBar);
    panel->setObjectName("statusPanel");
    form_->statusBar->addWidget(panel, 1);
    statusFeed_ = new platform::LabelFeed(panel, this);
    platform::AcceptFileDrops(form_->sourceEdit);

    // The default open dialog starts in the folder of lastOpenFile_. That member is shared by the
    // source and key buttons, so each browse starts where the previous one ended.
    choosers_.openFile = [this](int filterIndex) {
        return platform::ChooseOpenFile(this, QString(), QFileInfo(lastOpenFile_).path(),
                                        {tr("Все файлы (*)"), tr("Файлы ключей VORN (*.pky)")},
                                        filterIndex);
    };
    // The folder dialog starts at whatever the source field holds.
    choosers_.folder = [this](const QString& title) {
        return platform::RecoverChosenName(
            QFileDialog::getExistingDirectory(this, title, form_->sourceEdit->text()));
    };
    choosers_.saveFile = [this](const QString& preset) {
        // Whether an existing file may be replaced is asked by Старт, typed or chosen alike.
        return platform::RecoverChosenName(
            QFileDialog::getSaveFileName(this, QString(), preset, tr("Зашифрованые файлы (*.enc)"),
                                         nullptr, QFileDialog::DontConfirmOverwrite));
    };

    connect(form_->browseSourceButton, &QPushButton::clicked, this,
            &EncryptDialog::OnBrowseSourceClicked);
    connect(form_->browseKeyButton, &QPushButton::clicked, this,
            &EncryptDialog::OnBrowseKeyClicked);
    connect(form_->browseTargetButton, &QPushButton::clicked, this,
            &EncryptDialog::OnBrowseTargetClicked);
    connect(form_->startButton, &QPushButton::clicked, this, &EncryptDialog::OnStartClicked);
    // Close goes through reject and so through done(), which clears the fields like any other way
    // out.
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

EncryptDialog::~EncryptDialog() = default;

// Only non-empty choosers replace the defaults, so a test can replace one dialog and keep the
// other two.
void EncryptDialog::SetChoosers(Choosers choosers) {
    if (choosers.openFile)
        choosers_.openFile = std::move(choosers.openFile);
    if (choosers.folder)
        choosers_.folder = std::move(choosers.folder);
    if (choosers.saveFile)
        choosers_.saveFile = std::move(choosers.saveFile);
}

// The text survives opening because the show path (PrepareFields) does not touch sourceEdit; it
// refills the key field instead.
int EncryptDialog::OpenWith(const QString& source) {
    form_->sourceEdit->setText(source);
    return exec();
}

// retranslateUi rewrites the texts set in the form. The transaction code is therefore saved and
// put back, and the source caption is set again, because it depends on the current file or folder
// choice.
void EncryptDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        const QString code = form_->transactionCodeEdit->text();
        form_->retranslateUi(this);
        form_->sourceLabel->setText(SourceIsFolder() ? tr("&Выберите каталог для шифрования:")
                                                     : tr("&Выберите файл для шифрования:"));
        form_->transactionCodeEdit->setText(code);
    }
    QDialog::changeEvent(event);
}

// PrepareFields runs on every show, so the key field starts each opening with the default key. A
// key browsed for last time is overwritten.
void EncryptDialog::showEvent(QShowEvent* event) {
    platform::FocusFirstField(this);
    PrepareFields();
    QDialog::showEvent(event);
}

void EncryptDialog::PrepareFields() {
    form_->keyEdit->setText(context_.options.DefaultKey());
    form_->sourceLabel->setText(SourceIsFolder() ? tr("&Выберите каталог для шифрования:")
                                                 : tr("&Выберите файл для шифрования:"));
    // Finds the label the constructor named "statusPanel", so leftover entry text from an earlier
    // run is gone.
    findChild<QLabel*>("statusPanel")->clear();
}

// Every closing passes here (Close, the window's close button, or accept), so ClearFields runs
// once per opening.
void EncryptDialog::done(int result) {
    ClearFields();
    QDialog::done(result);
}

// The key field and the ASCII option are not cleared: the key is refilled on show, and the ASCII
// choice carries over to the next opening.
void EncryptDialog::ClearFields() {
    // Destruction is chosen for one run: the next opening starts without it.
    form_->deleteSourceBox->setChecked(false);
    form_->wipeFreeSpaceBox->setChecked(false);
    form_->startTimeValue->clear();
    form_->finishTimeValue->clear();
    form_->sizeValue->clear();
    form_->sourceEdit->clear();
    form_->targetEdit->clear();
    form_->transactionCodeEdit->clear();
}

void EncryptDialog::OnBrowseSourceClicked() {
    // In folder mode the result replaces the field even when it is empty. lastOpenFile_ is left
    // alone, so the target preset still comes from the last file picked.
    if (SourceIsFolder()) {
        form_->sourceEdit->setText(choosers_.folder(tr("Выберите папку...")));
        return;
    }
    // Filter 1 is "all files". Only a real choice is remembered and shown; a cancelled dialog
    // leaves the field as it was.
    const QString file = choosers_.openFile(1);
    if (!file.isEmpty()) {
        lastOpenFile_ = file;
        form_->sourceEdit->setText(file);
    }
}

void EncryptDialog::OnBrowseKeyClicked() {
    // Filter 2 is the key-file filter. The key file also becomes lastOpenFile_.
    const QString file = choosers_.openFile(2);
    if (!file.isEmpty()) {
        lastOpenFile_ = file;
        form_->keyEdit->setText(file);
    }
}

void EncryptDialog::OnBrowseTargetClicked() {
    // The preset follows whichever file was opened last, source or key. After picking "/k/my.pky"
    // the preset is "/k/my.enc".
    const QString preset =
        lastOpenFile_.isEmpty() ? QString() : WithExtension(lastOpenFile_, ".enc");
    const QString chosen = choosers_.saveFile(preset);
    if (!chosen.isEmpty())
        form_->targetEdit->setText(chosen);
    // Typed or chosen, a name without an extension is given the container's; an empty field
    // stays empty (".enc" alone would name a hidden file in whatever folder is current).
    if (!form_->targetEdit->text().isEmpty() && ExtensionStart(form_->targetEdit->text()) < 0)
        form_->targetEdit->setText(form_->targetEdit->text() + ".enc");
}

// Runs one encryption: field checks, replace questions, the work on a background task, then
// results and a report. sourceIsFolder stays empty until the questions pass.
void EncryptDialog::OnStartClicked() {
    platform::UserInterface& ui = context_.ui;
    EncryptRequest request;
    request.source = platform::ToPath(form_->sourceEdit->text());
    request.keyFile = platform::ToPath(form_->keyEdit->text());
    request.target = platform::ToPath(form_->targetEdit->text());
    request.deleteSource = form_->deleteSourceBox->isChecked();
    request.armour = form_->asciiOutputBox->isChecked();
    request.wipeFreeSpace = form_->wipeFreeSpaceBox->isChecked();

    // Shows the warning for a field failure and returns true; any other outcome returns false.
    // NoTarget does not beep, and KeyFileMissing moves no focus. The same lambda judges both the
    // pre-check and the run's outcome.
    auto fieldError = [&](EncryptOutcome outcome) {
        switch (outcome) {
            case EncryptOutcome::NoSource:
                ui.Message(tr("Не задан источник!").toStdString(), platform::MessageIcon::Warning);
                ui.Beep();
                form_->sourceEdit->setFocus();
                return true;
            case EncryptOutcome::NoKey:
                ui.Message(tr("Выбери ключ!").toStdString(), platform::MessageIcon::Warning);
                ui.Beep();
                form_->keyEdit->setFocus();
                return true;
            case EncryptOutcome::NoTarget:
                ui.Message(tr("Укажите имя файла для сохранения!").toStdString(),
                           platform::MessageIcon::Warning);
                form_->targetEdit->setFocus();
                return true;
            case EncryptOutcome::KeyFileMissing:
                ui.Message(tr("Файл ключа отсутствует!").toStdString(),
                           platform::MessageIcon::Warning);
                ui.Beep();
                return true;
            default:
                return false;
        }
    };
    // Fields are checked before any question, so an incomplete form never asks about replacing
    // files.
    if (fieldError(ValidateEncryptRequest(request)))
        return;
    // One question for each existing file the run would replace; "Нет" starts nothing.
    const auto existing = platform::AskToReplace(ui, request.target);
    // The ".asc" question is asked only when the target was accepted and armour is on. Otherwise
    // it copies the first answer, so one "Нет" is enough to stop.
    const auto existingArmour =
        existing && request.armour ? platform::AskToReplace(ui, service::ArmourPath(request.target))
                                   : existing;
    // An empty optional means the user declined; nothing has started yet and focus returns to the
    // target.
    if (!existing || !existingArmour) {
        form_->targetEdit->setFocus();
        return;
    }
    request.existing = *existing;
    request.existingArmour = *existingArmour;

    // The folder choice is read at Start, through the query, not when the dialog opened.
    const bool folder = SourceIsFolder();
    request.sourceIsFolder = folder;
    form_->startTimeValue->setText(QString::fromStdString(TimeText()));
    // For folders the code label shows progress text; it is restored after the run whatever the
    // outcome.
    if (folder) {
        form_->transactionCodeLabel->setText(tr("Шифрование..."));
        form_->transactionCodeEdit->clear();
    }

    EncryptResult result;
    statusFeed_->Start();
    try {
        // The request, progress and hooks are captured by reference and used only inside Run. An
        // exception escaping Run becomes Failed, with its message as the detail.
        result = platform::BackgroundTask::Run(
            context_.wait,
            [&](platform::TaskProgress& progress) {
                using platform::ProgressUnit;
                EncryptHooks hooks;
                hooks.progress = progress.Callback();
                // Every stage after packing first clears the feed, which during packing shows
                // entry names. Packing counts bytes and the free-space wipe counts megabytes.
                hooks.onStage = [&](EncryptStage stage) {
                    switch (stage) {
                        case EncryptStage::Packing:
                            progress.SetStage(tr("Упаковка и шифрование"), ProgressUnit::Bytes);
                            break;
                        case EncryptStage::Verifying:
                            statusFeed_->Set(QString());
                            progress.SetStage(tr("Проверка зашифрованного файла"));
                            break;
                        case EncryptStage::Armouring:
                            statusFeed_->Set(QString());
                            progress.SetStage(tr("Преобразование в ASCII"));
                            break;
                        case EncryptStage::DestroyingSource:
                            statusFeed_->Set(QString());
                            progress.SetStage(tr("Уничтожение оригинала"));
                            break;
                        case EncryptStage::WipingFreeSpace:
                            statusFeed_->Set(QString());
                            progress.SetStage(tr("Форсированная очистка диска"),
                                              ProgressUnit::Megabytes);
                            break;
                    }
                };
                // Called on the packing thread, so the lambda captures the feed pointer by value
                // and not the dialog. Size 4096 packed to 1210 shows "docs/a.txt Size (or/com):
                // 4096/1210".
                hooks.onEntry = [feed = statusFeed_](const platform::zip::ZipWriteEvent& entry) {
                    feed->Set(platform::DisplayString(entry.name) +
                              " Size (or/com): " + QString::number(entry.size) + "/" +
                              QString::number(entry.packedSize));
                };
                return Encrypt(context_.api, request, hooks);
            },
            true);
    } catch (const std::exception& e) {
        result.outcome = EncryptOutcome::Failed;
        result.detail = e.what();
    }
    // The feed is stopped before the panel is cleared, so no queued entry text repaints it.
    statusFeed_->Stop();
    findChild<QLabel*>("statusPanel")->clear();
    // Returns before the code, times or report are shown.
    if (fieldError(result.outcome))  // the key went away between the check and the work
        return;

    form_->transactionCodeLabel->setText(tr("&Код транзакции:"));
    // Shown after every run, since the result always carries a code.
    form_->transactionCodeEdit->setText(QString::fromStdString(result.transactionCode));
    if (!result.sizeLabel.empty())
        form_->sizeValue->setText(QString::fromStdString(result.sizeLabel));
    // Replaces the target field with what was actually left, for example the ".asc" name after
    // armouring.
    if (!result.output.empty())
        form_->targetEdit->setText(platform::FromPath(result.output));
    // Falls back to the current time when the result carries no finish time.
    form_->finishTimeValue->setText(
        QString::fromStdString(result.finishTime.empty() ? TimeText() : result.finishTime));
    Report(request, result);
    // The source is cleared after every reported run, whether it succeeded or not.
    form_->sourceEdit->clear();
}

void EncryptDialog::Report(const EncryptRequest& request, const EncryptResult& result) {
    platform::UserInterface& ui = context_.ui;
    QStringList notes;
    // A deletion note appears only for a Done run whose source was not destroyed. An empty
    // sourceKept means nothing was removed, and sourceKeptBecause gives the reason; otherwise the
    // count and the kept list follow.
    if (request.deleteSource && !result.sourceDestroyed && result.outcome == EncryptOutcome::Done) {
        if (result.sourceKept.empty()) {
            notes << tr("Оригинал не удален: %1")
                         .arg(platform::DisplayString(result.sourceKeptBecause));
        } else {
            // Exactly what went and what stayed: a changed file must not look destroyed.
            QStringList kept;
            for (const std::string& line : result.sourceKept)
                kept << platform::DisplayString(line);
            notes << tr("Оригинал удален не целиком: уничтожено файлов: %1, сохранены:")
                             .arg(result.sourceFilesDestroyed) +
                         "\n" + kept.join('\n');
        }
    }
    // Wiping also runs after a failure, so this note can follow an error message. A cancelled run
    // skips it, because cancelling stops the fill.
    if (request.wipeFreeSpace && !result.freeSpaceWiped &&
        result.outcome != EncryptOutcome::Cancelled)
        notes << tr("Форсированная очистка диска не выполнена: %1")
                     .arg(platform::DisplayString(result.wipeError));

    QString text;
    platform::MessageIcon icon = platform::MessageIcon::Warning;
    switch (result.outcome) {
        case EncryptOutcome::Done:
            text = tr("Шифрование завершено!");
            if (result.sourceDestroyed)
                text += "\n\n" + tr("Оригинал уничтожен.");
            // Done gets the information icon only when there is no note; any note turns it into a
            // warning.
            icon = notes.isEmpty() ? platform::MessageIcon::Information
                                   : platform::MessageIcon::Warning;
            break;
        case EncryptOutcome::DamagedKey:
            text = tr("Шифрование не выполнено: ключ не может быть использован. Файл не создан.");
            break;
        case EncryptOutcome::Cancelled:
            text = tr("Шифрование прервано. Файл не создан, оригинал не тронут.");
            break;
        case EncryptOutcome::Failed:
        default:
            // Armouring is the one step that can fail after the container was written.
            text = result.sizeLabel.empty()
                       ? tr("Ошибка шифрования! Файл не создан, оригинал не тронут.")
                       : tr("Ошибка преобразования в ASCII! Зашифрованный файл сохранен: %1")
                             .arg(platform::DisplayName(result.output));
            // The detail comes before any deletion or wipe notes.
            notes.prepend(platform::DisplayString(result.detail));
            icon = platform::MessageIcon::Error;
            break;
    }
    if (!notes.isEmpty())
        text += "\n\n" + notes.join('\n');
    ui.Beep();
    ui.Message(text.toStdString(), icon);
}

}  // namespace vorn::operations
