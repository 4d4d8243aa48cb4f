// "Расшифровка": a container (or its ASCII armour) back into a folder with the personal key.
#include "operations/decryption/ui/DecryptDialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <exception>
#include <string>

#include "crypto/Wipe.h"
#include "gui/BackgroundTask.h"
#include "gui/DialogContext.h"
#include "gui/FileChooser.h"
#include "gui/FileDrop.h"
#include "gui/FirstField.h"
#include "gui/KeyboardLocks.h"
#include "gui/LabelFeed.h"
#include "gui/SettingsView.h"
#include "operations/container/Container.h"
#include "operations/decryption/Decryption.h"
#include "platform/Cp1251Qt.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "ui_DecryptDialog.h"

namespace vorn::operations {

namespace {

// At most this many names of a list go into a message box; the rest are counted.
constexpr int kListedNames = 10;

// more: the line that counts the names left out ("%1" is their number).
QString NameList(const std::vector<platform::zip::ZipReadEvent>& events,
                 const std::function<QString(const platform::zip::ZipReadEvent&)>& line,
                 const QString& more) {
    // Each event adds its own line until ten are listed. A further event then adds the counting
    // line instead and stops the loop. With 13 events the text is ten names and `more` filled with
    // 3. With exactly 10 events the loop ends before the check can fire again, so no counting line
    // appears.
    QStringList lines;
    for (const auto& event : events) {
        if (lines.size() == kListedNames) {
            lines << more.arg(events.size() - kListedNames);
            break;
        }
        lines << line(event);
    }
    return lines.join('\n');
}

}  // namespace

// Two status bar panels are added: a fixed caps panel and a text panel that stretches. Both are
// found again later by object name through findChild in ShowCapsLock, PrepareFields,
// OnStartClicked and Finish, so these names must stay as they are.
DecryptDialog::DecryptDialog(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::DecryptDialog>()),
      context_(context) {
    form_->setupUi(this);
    auto* caps = new QLabel(form_->statusBar);
    caps->setObjectName("capsLockPanel");
    caps->setMinimumWidth(40);
    caps->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(form_->statusBar);
    text->setObjectName("statusPanel");
    form_->statusBar->addWidget(caps);
    // Stretch factor 1 gives the text panel all the width the caps panel leaves.
    form_->statusBar->addWidget(text, 1);
    // During a run the feed shows the name of each extracted entry. Start and Stop bracket every
    // run in OnStartClicked.
    statusFeed_ = new platform::LabelFeed(text, this);
    platform::AcceptFileDrops(form_->sourceEdit);
    // The dialog filters the password field's own events. This lets Enter start the run and lets
    // every key press or release refresh the caps panel.
    form_->passwordEdit->installEventFilter(this);

    // The filter index counts from 1 over this list: 1 containers, 2 ASCII, 3 key files. The
    // source button asks for 1 and the key button for 3.
    choosers_.openFile = [this](int filterIndex) {
        return platform::ChooseOpenFile(
            this, QString(), QString(),
            {tr("Зашифрованные файлы (*.enc)"), tr("ASCII файлы (*.asc)"),
             tr("Файлы ключей VORN (*.pky)")},
            filterIndex);
    };
    // The folder dialog opens at whatever the target field holds now, and its answer passes
    // through RecoverChosenName.
    choosers_.folder = [this](const QString& title) {
        return platform::RecoverChosenName(
            QFileDialog::getExistingDirectory(this, title, form_->targetFolderEdit->text()));
    };

    // While the dialog is shown, Caps Lock is polled every 500 ms. showEvent starts this timer and
    // hideEvent stops it.
    capsTimer_.setInterval(500);
    connect(&capsTimer_, &QTimer::timeout, this, &DecryptDialog::ShowCapsLock);
    connect(form_->browseSourceButton, &QPushButton::clicked, this,
            &DecryptDialog::OnBrowseSourceClicked);
    connect(form_->browseKeyButton, &QPushButton::clicked, this,
            &DecryptDialog::OnBrowseKeyClicked);
    connect(form_->browseTargetFolderButton, &QPushButton::clicked, this,
            &DecryptDialog::OnBrowseTargetFolderClicked);
    connect(form_->startButton, &QPushButton::clicked, this, &DecryptDialog::OnStartClicked);
    // Close goes through reject and so through done, which clears the fields.
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

DecryptDialog::~DecryptDialog() = default;

// Only non-empty functions replace the defaults, so a test can swap one chooser and keep the
// other.
void DecryptDialog::SetChoosers(Choosers choosers) {
    if (choosers.openFile)
        choosers_.openFile = std::move(choosers.openFile);
    if (choosers.folder)
        choosers_.folder = std::move(choosers.folder);
}

// The source is set before exec. The showEvent that exec triggers fills only the key and the
// status panel, so the path given here stays in the field.
int DecryptDialog::OpenWith(const QString& source) {
    form_->sourceEdit->setText(source);
    return exec();
}

// retranslateUi rewrites only the texts made by the form. The status panels and their contents are
// left as they are.
void DecryptDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

// Enter or Return in the password field starts the run. Returning true stops that key press from
// going any further.
bool DecryptDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_->passwordEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnPasswordEntered();
            return true;
        }
    }
    // Lock keys show at once, not only at the next tick.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        QTimer::singleShot(0, this, &DecryptDialog::ShowCapsLock);
    return QDialog::eventFilter(watched, event);
}

// Each opening moves focus to the first field and puts in the default key. It then shows the caps
// state at once rather than waiting for the first 500 ms tick.
void DecryptDialog::showEvent(QShowEvent* event) {
    platform::FocusFirstField(this);
    PrepareFields();
    ShowCapsLock();
    capsTimer_.start();
    QDialog::showEvent(event);
}

// Stopping the timer here means no polling happens while the dialog is hidden.
void DecryptDialog::hideEvent(QHideEvent* event) {
    capsTimer_.stop();
    QDialog::hideEvent(event);
}

// If the lock state cannot be read, the panel is left empty, the same as when Caps Lock is off.
void DecryptDialog::ShowCapsLock() {
    const auto locks = platform::QueryKeyboardLocks();
    findChild<QLabel*>("capsLockPanel")->setText(locks && locks->capsLock ? "CAPS" : "");
}

// The key field gets the default key again at every opening, because ClearFields emptied it when
// the dialog last closed.
void DecryptDialog::PrepareFields() {
    form_->keyEdit->setText(context_.options.DefaultKey());
    findChild<QLabel*>("statusPanel")->clear();
}

// Every way of closing passes through done: accept, reject, the Close button and Escape. So the
// password and the other fields never survive into the next opening.
void DecryptDialog::done(int result) {
    ClearFields();
    QDialog::done(result);
}

void DecryptDialog::ClearFields() {
    // Destruction is chosen for one run: the next opening starts without it.
    form_->deleteSourceBox->setChecked(false);
    form_->wipeFreeSpaceBox->setChecked(false);
    // The password field is cleared along with the others, so a typed password does not stay in
    // the hidden dialog.
    form_->sourceEdit->clear();
    form_->keyEdit->clear();
    form_->targetFolderEdit->clear();
    form_->passwordEdit->clear();
    form_->startTimeValue->clear();
    form_->finishTimeValue->clear();
    form_->sizeValue->clear();
}

// Filter 1 is the containers. A cancelled choice returns empty and leaves the field unchanged.
void DecryptDialog::OnBrowseSourceClicked() {
    const QString file = choosers_.openFile(1);
    if (!file.isEmpty())
        form_->sourceEdit->setText(file);
}

// Filter 3 is the key files. Cancelling leaves the key field as it was.
void DecryptDialog::OnBrowseKeyClicked() {
    const QString file = choosers_.openFile(3);
    if (!file.isEmpty())
        form_->keyEdit->setText(file);
}

void DecryptDialog::OnBrowseTargetFolderClicked() {
    form_->targetFolderEdit->setText(choosers_.folder(tr("Укажите папку...")));
}

// Focus moves to Start first; the run then takes the same path as a click on the button.
void DecryptDialog::OnPasswordEntered() {
    form_->startButton->setFocus();
    OnStartClicked();
}

// The run goes in this order: copy the fields into a request, check the fields, stamp the start
// time, convert the password, run Decrypt through BackgroundTask, then report. Outcomes that end
// before extraction get a warning and return; all others go to Finish.
void DecryptDialog::OnStartClicked() {
    platform::UserInterface& ui = context_.ui;
    // Every early failure is shown as a warning box through the context's UserInterface.
    auto say = [&](const QString& text) {
        ui.Message(text.toStdString(), platform::MessageIcon::Warning);
    };
    DecryptRequest request;
    request.source = platform::ToPath(form_->sourceEdit->text());
    request.keyFile = platform::ToPath(form_->keyEdit->text());
    request.targetFolder = platform::ToPath(form_->targetFolderEdit->text());
    request.deleteSource = form_->deleteSourceBox->isChecked();
    request.wipeFreeSpace = form_->wipeFreeSpaceBox->isChecked();
    // The last run's outcome and statistics go first: a failing run must not seem to have
    // ended as the one before it did.
    form_->startTimeValue->clear();
    form_->finishTimeValue->clear();
    form_->sizeValue->clear();
    findChild<QLabel*>("statusPanel")->clear();

    // The five field outcomes each map to a message and a focused field, and the lambda returns
    // true when it handled one. It is used twice: before the run, and again after it, for a file
    // that disappeared in between.
    auto fieldError = [&](DecryptOutcome outcome) {
        switch (outcome) {
            case DecryptOutcome::NoSource:
                say(tr("Файл для расшифровки не выбран!"));
                form_->sourceEdit->setFocus();
                return true;
            case DecryptOutcome::SourceMissing:
                say(tr("Указанного файла не существует!"));
                form_->sourceEdit->setFocus();
                return true;
            case DecryptOutcome::NoKey:
                say(tr("Укажите пользовательский ключ!"));
                form_->keyEdit->setFocus();
                return true;
            case DecryptOutcome::KeyFileMissing:
                say(tr("Указанного ключа не существует!"));
                form_->keyEdit->setFocus();
                return true;
            case DecryptOutcome::NoTarget:
                say(tr("Укажите путь для расшифровки!"));
                form_->targetFolderEdit->setFocus();
                return true;
            default:
                return false;
        }
    };
    // No time stamp, password conversion or work happens until every field check passes.
    if (fieldError(ValidateDecryptRequest(request)))
        return;
    // The start time appears only once the field checks pass, so a refused request leaves the
    // statistics empty.
    form_->startTimeValue->setText(QString::fromStdString(TimeText()));

    // After a wrong password, the field is emptied so the user types it afresh rather than editing
    // the wrong one.
    auto wrongPassword = [&] {
        say(tr("Пароль не соответствует пользовательскому ключу!"));
        form_->passwordEdit->clear();
        form_->passwordEdit->setFocus();
    };
    try {
        request.password = platform::Cp1251Secret(form_->passwordEdit->text());
    } catch (const std::exception&) {
        // A key's password is stored in CP1251: a character outside it cannot be part of it.
        wrongPassword();
        return;
    }

    // A default result has outcome DecryptError. It stays that way only if Run throws, in which
    // case the catch below fills in the detail.
    DecryptResult result;
    statusFeed_->Start();
    try {
        // Whatever Decrypt returns becomes the result. An exception escaping Run becomes
        // DecryptError, with the exception's text as the detail.
        result = platform::BackgroundTask::Run(
            context_.wait,
            [&](platform::TaskProgress& progress) {
                using platform::ProgressUnit;
                DecryptHooks hooks;
                hooks.progress = progress.Callback();
                // Each stage names its step in the progress display. Decrypting counts bytes and
                // wiping counts megabytes, while the other two stages set no unit.
                hooks.onStage = [&](DecryptStage stage) {
                    switch (stage) {
                        case DecryptStage::DecodingArmour:
                            progress.SetStage(tr("Преобразование из ASCII"));
                            break;
                        case DecryptStage::Decrypting:
                            progress.SetStage(tr("Расшифровка и распаковка"), ProgressUnit::Bytes);
                            break;
                        case DecryptStage::DestroyingSource:
                            progress.SetStage(tr("Уничтожение оригинала"));
                            break;
                        case DecryptStage::WipingFreeSpace:
                            progress.SetStage(tr("Форсированная очистка диска"),
                                              ProgressUnit::Megabytes);
                            break;
                    }
                };
                // The lambda captures the feed pointer by value. Each extracted, renamed or
                // refused entry's name then shows in the status panel.
                hooks.onEntry = [feed = statusFeed_](const platform::zip::ZipReadEvent& entry) {
                    feed->Set(platform::DisplayString(entry.name));
                };
                // request and hooks are captured by reference. They stay valid because the code
                // below only continues once Run has returned.
                return Decrypt(context_.api, request, hooks);
            },
            true);
    } catch (const std::exception& e) {
        result.outcome = DecryptOutcome::DecryptError;
        result.detail = e.what();
    }
    // The password secret is cleared as soon as the run is over, whatever its outcome, and before
    // any message is shown.
    request.password.Clear();
    statusFeed_->Stop();

    // The source field keeps the user's file: the container decoded from armour lived only
    // for the run, and a retry starts from the armour again.
    if (fieldError(result.outcome))  // a file went away between the check and the work
        return;
    // WrongPassword through PasswordMismatch stop here with a warning and no statistics. Done,
    // Cancelled and DecryptError reach Finish, which reports the entries extracted.
    switch (result.outcome) {
        case DecryptOutcome::WrongPassword:
            wrongPassword();
            return;
        case DecryptOutcome::DamagedKey:
            // The service has said what is wrong with the key.
            say(tr("Расшифровка не выполнена: ключ не может быть использован."));
            // Focus goes to the key field, because the key itself is what failed.
            form_->keyEdit->setFocus();
            return;
        case DecryptOutcome::ArmourError:
            say(tr("Ошибка ASCII преобразования!"));
            return;
        case DecryptOutcome::UnmaskError:
            say(tr("Ошибка регенерации FAO!"));
            return;
        case DecryptOutcome::WrongKey:
            say(tr("Для расшифровки использован не тот ключ!"));
            return;
        case DecryptOutcome::PasswordMismatch:
            say(tr("Несовпадение введенного пароля!"));
            return;
        default:
            Finish(request, result);
    }
}

// The headline and icon follow the outcome, and every extra fact becomes a note separated by a
// blank line. Done starts as Information, Cancelled is raised to Warning, and DecryptError is
// Error.
void DecryptDialog::Finish(const DecryptRequest& request, const DecryptResult& result) {
    using platform::zip::ZipReadEvent;
    const QString folder = platform::DisplayName(request.targetFolder);
    QString headline;
    QStringList notes;
    platform::MessageIcon icon = platform::MessageIcon::Information;
    switch (result.outcome) {
        case DecryptOutcome::Done:
            headline = tr("Расшифровка завершена!");
            break;
        case DecryptOutcome::Cancelled:
            headline = tr("Расшифровка прервана!");
            // A cancelled run reports how many files were extracted whole and where they went.
            // Those files stay in the target folder.
            notes << tr("Файлов распаковано целиком: %1 (в папке %2). Оригинал не тронут.")
                         .arg(result.extracted.files)
                         .arg(folder);
            break;
        default:
            headline = tr("Ошибка модуля расшифровки!");
            // The service's plain English detail follows the count as a separate note.
            notes << tr("Файлов распаковано целиком до ошибки: %1 (в папке %2). Оригинал не "
                        "тронут.")
                         .arg(result.extracted.files)
                         .arg(folder)
                  << platform::DisplayString(result.detail);
            icon = platform::MessageIcon::Error;
            break;
    }
    // Refused entries are listed with their reasons, at most ten of them plus a count of the rest.
    if (!result.extracted.refused.empty()) {
        notes << tr("Не распакованы, так как ведут за пределы папки или небезопасны:") + "\n" +
                     NameList(
                         result.extracted.refused,
                         [](const ZipReadEvent& e) {
                             return platform::DisplayString(e.name + " (" + e.reason + ")");
                         },
                         tr("…и еще %1"));
    }
    // Each renamed entry shows as its name in the archive, then an arrow, then the file name
    // actually written.
    if (!result.extracted.renamed.empty()) {
        notes << tr("Файлы с такими именами уже были в папке, распакованные записаны рядом:") +
                     "\n" +
                     NameList(
                         result.extracted.renamed,
                         [](const ZipReadEvent& e) {
                             return platform::DisplayString(e.name) + " → " +
                                    platform::DisplayName(e.writtenTo.filename());
                         },
                         tr("…и еще %1"));
    }
    // The reason the source was kept is shown only for Done. After a cancellation or an error, the
    // notes already say the original was not touched.
    if (request.deleteSource && !result.sourceDestroyed && result.outcome == DecryptOutcome::Done)
        notes
            << tr("Оригинал не удален: %1").arg(platform::DisplayString(result.sourceKeptBecause));
    // A failed wipe is reported only when it left an error text.
    if (request.wipeFreeSpace && !result.freeSpaceWiped && !result.wipeError.empty())
        notes << tr("Форсированная очистка диска не выполнена: %1")
                     .arg(platform::DisplayString(result.wipeError));
    // The icon is raised to Warning for any outcome other than Done, or for any note. For example,
    // a Done run with one renamed file gets Warning. An Error icon is never lowered.
    if (icon == platform::MessageIcon::Information &&
        (result.outcome != DecryptOutcome::Done || notes.size() > 0))
        icon = platform::MessageIcon::Warning;
    // This note is added after the icon has been chosen. So a clean run whose only note is the
    // destroyed source still shows Information.
    if (result.sourceDestroyed)
        notes.prepend(tr("Оригинал уничтожен."));

    form_->passwordEdit->clear();
    // The finish time comes from the run when it set one; otherwise the current time is used.
    form_->finishTimeValue->setText(
        QString::fromStdString(result.finishTime.empty() ? TimeText() : result.finishTime));
    // The size is shown only for a complete run, so a partial extraction never shows a container
    // size.
    if (result.outcome == DecryptOutcome::Done)
        form_->sizeValue->setText(QString::fromStdString(result.sizeLabel));
    // The status panel keeps only the headline, while the message box gets the headline and all
    // the notes.
    findChild<QLabel*>("statusPanel")->setText(headline);
    QString text = headline;
    if (!notes.isEmpty())
        text += "\n\n" + notes.join("\n\n");
    context_.ui.Beep();
    context_.ui.Message(text.toStdString(), icon);
}

}  // namespace vorn::operations
