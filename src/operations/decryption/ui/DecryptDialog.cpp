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
#include "operations/decryption/Decryption.h"
#include "operations/encryption/Container.h"
#include "platform/Cp1251Qt.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "platform/gui/BackgroundTask.h"
#include "platform/gui/DialogContext.h"
#include "platform/gui/FileChooser.h"
#include "platform/gui/FileDrop.h"
#include "platform/gui/KeyboardLocks.h"
#include "platform/gui/LabelFeed.h"
#include "platform/gui/SettingsView.h"
#include "ui_DecryptDialog.h"

namespace vorn::operations {

namespace {

// At most this many names of a list go into a message box; the rest are counted.
constexpr int kListedNames = 10;

// more: the line that counts the names left out ("%1" is their number).
QString NameList(const std::vector<platform::zip::ZipReadEvent>& events,
                 const std::function<QString(const platform::zip::ZipReadEvent&)>& line,
                 const QString& more) {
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

DecryptDialog::DecryptDialog(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::DecryptDialog>()),
      context_(context) {
    form_->setupUi(this);
    auto* caps = new QLabel(form_->statusBar1);
    caps->setObjectName("statusBar1Panel0");
    caps->setMinimumWidth(40);
    caps->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(form_->statusBar1);
    text->setObjectName("statusBar1Panel1");
    form_->statusBar1->addWidget(caps);
    form_->statusBar1->addWidget(text, 1);
    statusFeed_ = new platform::LabelFeed(text, this);
    platform::AcceptFileDrops(form_->e1);
    form_->e4->installEventFilter(this);

    choosers_.openFile = [this](int filterIndex) {
        return platform::ChooseOpenFile(
            this, QString(), QString(),
            {tr("Зашифрованные файлы (*.enc)"), tr("ASCII файлы (*.asc)"),
             tr("Файлы ключей VORN (*.pky)")},
            filterIndex);
    };
    choosers_.folder = [this](const QString& title) {
        return platform::RecoverChosenName(
            QFileDialog::getExistingDirectory(this, title, form_->e3->text()));
    };

    capsTimer_.setInterval(500);
    connect(&capsTimer_, &QTimer::timeout, this, &DecryptDialog::ShowCapsLock);
    connect(form_->FlatButton1, &QPushButton::clicked, this, &DecryptDialog::FlatButton1Click);
    connect(form_->FlatButton2, &QPushButton::clicked, this, &DecryptDialog::FlatButton2Click);
    connect(form_->FlatButton3, &QPushButton::clicked, this, &DecryptDialog::FlatButton3Click);
    connect(form_->Button1, &QPushButton::clicked, this, &DecryptDialog::Button1Click);
    connect(form_->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

DecryptDialog::~DecryptDialog() = default;

void DecryptDialog::SetChoosers(Choosers choosers) {
    if (choosers.openFile)
        choosers_.openFile = std::move(choosers.openFile);
    if (choosers.folder)
        choosers_.folder = std::move(choosers.folder);
}

int DecryptDialog::OpenWith(const QString& source) {
    form_->e1->setText(source);
    return exec();
}

void DecryptDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

bool DecryptDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_->e4 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            e4KeyPress();
            return true;
        }
    }
    // Lock keys show at once, not only at the next tick.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        QTimer::singleShot(0, this, &DecryptDialog::ShowCapsLock);
    return QDialog::eventFilter(watched, event);
}

void DecryptDialog::showEvent(QShowEvent* event) {
    FormShow();
    ShowCapsLock();
    capsTimer_.start();
    QDialog::showEvent(event);
}

void DecryptDialog::hideEvent(QHideEvent* event) {
    capsTimer_.stop();
    QDialog::hideEvent(event);
}

void DecryptDialog::ShowCapsLock() {
    const auto locks = platform::QueryKeyboardLocks();
    findChild<QLabel*>("statusBar1Panel0")->setText(locks && locks->capsLock ? "CAPS" : "");
}

void DecryptDialog::FormShow() {
    form_->e2->setText(context_.options.DefaultKey());
    findChild<QLabel*>("statusBar1Panel1")->clear();
}

void DecryptDialog::done(int result) {
    FormClose();
    QDialog::done(result);
}

void DecryptDialog::FormClose() {
    // Destruction is chosen for one run: the next opening starts without it.
    form_->cb1->setChecked(false);
    form_->cb2->setChecked(false);
    form_->e1->clear();
    form_->e2->clear();
    form_->e3->clear();
    form_->e4->clear();
    form_->Label8->clear();
    form_->Label9->clear();
    form_->Label10->clear();
}

void DecryptDialog::FlatButton1Click() {
    const QString file = choosers_.openFile(1);
    if (!file.isEmpty())
        form_->e1->setText(file);
}

void DecryptDialog::FlatButton2Click() {
    const QString file = choosers_.openFile(3);
    if (!file.isEmpty())
        form_->e2->setText(file);
}

void DecryptDialog::FlatButton3Click() {
    form_->e3->setText(choosers_.folder(tr("Укажите папку...")));
}

void DecryptDialog::e4KeyPress() {
    form_->Button1->setFocus();
    Button1Click();
}

void DecryptDialog::Button1Click() {
    platform::UserInterface& ui = context_.ui;
    auto say = [&](const QString& text) {
        ui.Message(text.toStdString(), platform::MessageIcon::Warning);
    };
    DecryptRequest request;
    request.source = platform::ToPath(form_->e1->text());
    request.keyFile = platform::ToPath(form_->e2->text());
    request.targetFolder = platform::ToPath(form_->e3->text());
    request.deleteSource = form_->cb1->isChecked();
    request.wipeFreeSpace = form_->cb2->isChecked();
    // The last run's outcome and statistics go first: a failing run must not seem to have
    // ended as the one before it did.
    form_->Label8->clear();
    form_->Label9->clear();
    form_->Label10->clear();
    findChild<QLabel*>("statusBar1Panel1")->clear();

    auto fieldError = [&](DecryptOutcome outcome) {
        switch (outcome) {
            case DecryptOutcome::NoSource:
                say(tr("Файл для расшифровки не выбран!"));
                form_->e1->setFocus();
                return true;
            case DecryptOutcome::SourceMissing:
                say(tr("Указанного файла не существует!"));
                form_->e1->setFocus();
                return true;
            case DecryptOutcome::NoKey:
                say(tr("Укажите пользовательский ключ!"));
                form_->e2->setFocus();
                return true;
            case DecryptOutcome::KeyFileMissing:
                say(tr("Указанного ключа не существует!"));
                form_->e2->setFocus();
                return true;
            case DecryptOutcome::NoTarget:
                say(tr("Укажите путь для расшифровки!"));
                form_->e3->setFocus();
                return true;
            default:
                return false;
        }
    };
    if (fieldError(ValidateDecryptRequest(request)))
        return;
    form_->Label8->setText(QString::fromStdString(TimeText()));

    auto wrongPassword = [&] {
        say(tr("Пароль не соответствует пользовательскому ключу!"));
        form_->e4->clear();
        form_->e4->setFocus();
    };
    try {
        request.password = platform::Cp1251Secret(form_->e4->text());
    } catch (const std::exception&) {
        // A key's password is stored in CP1251: a character outside it cannot be part of it.
        wrongPassword();
        return;
    }

    DecryptResult result;
    statusFeed_->Start();
    try {
        result = platform::BackgroundTask::Run(
            context_.wait,
            [&](platform::TaskProgress& progress) {
                using platform::ProgressUnit;
                DecryptHooks hooks;
                hooks.progress = progress.Callback();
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
                hooks.onEntry = [feed = statusFeed_](const platform::zip::ZipReadEvent& entry) {
                    feed->Set(platform::DisplayString(entry.name));
                };
                return Decrypt(context_.api, request, hooks);
            },
            true);
    } catch (const std::exception& e) {
        result.outcome = DecryptOutcome::DecryptError;
        result.detail = e.what();
    }
    request.password.Clear();
    statusFeed_->Stop();

    // The source field keeps the user's file: the container decoded from armour lived only
    // for the run, and a retry starts from the armour again.
    if (fieldError(result.outcome))  // a file went away between the check and the work
        return;
    switch (result.outcome) {
        case DecryptOutcome::WrongPassword:
            wrongPassword();
            return;
        case DecryptOutcome::DamagedKey:
            // The service has said what is wrong with the key.
            say(tr("Расшифровка не выполнена: ключ не может быть использован."));
            form_->e2->setFocus();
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
            notes << tr("Файлов распаковано целиком: %1 (в папке %2). Оригинал не тронут.")
                         .arg(result.extracted.files)
                         .arg(folder);
            break;
        default:
            headline = tr("Ошибка модуля расшифровки!");
            notes << tr("Файлов распаковано целиком до ошибки: %1 (в папке %2). Оригинал не "
                        "тронут.")
                         .arg(result.extracted.files)
                         .arg(folder)
                  << platform::DisplayString(result.detail);
            icon = platform::MessageIcon::Error;
            break;
    }
    if (!result.extracted.refused.empty()) {
        notes << tr("Не распакованы, так как ведут за пределы папки или небезопасны:") + "\n" +
                     NameList(
                         result.extracted.refused,
                         [](const ZipReadEvent& e) {
                             return platform::DisplayString(e.name + " (" + e.reason + ")");
                         },
                         tr("…и еще %1"));
    }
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
    if (request.deleteSource && !result.sourceDestroyed && result.outcome == DecryptOutcome::Done)
        notes
            << tr("Оригинал не удален: %1").arg(platform::DisplayString(result.sourceKeptBecause));
    if (request.wipeFreeSpace && !result.freeSpaceWiped && !result.wipeError.empty())
        notes << tr("Форсированная очистка диска не выполнена: %1")
                     .arg(platform::DisplayString(result.wipeError));
    if (icon == platform::MessageIcon::Information &&
        (result.outcome != DecryptOutcome::Done || notes.size() > 0))
        icon = platform::MessageIcon::Warning;
    if (result.sourceDestroyed)
        notes.prepend(tr("Оригинал уничтожен."));

    form_->e4->clear();
    form_->Label9->setText(
        QString::fromStdString(result.finishTime.empty() ? TimeText() : result.finishTime));
    if (result.outcome == DecryptOutcome::Done)
        form_->Label10->setText(QString::fromStdString(result.sizeLabel));
    findChild<QLabel*>("statusBar1Panel1")->setText(headline);
    QString text = headline;
    if (!notes.isEmpty())
        text += "\n\n" + notes.join("\n\n");
    context_.ui.Beep();
    context_.ui.Message(text.toStdString(), icon);
}

}  // namespace vorn::operations
