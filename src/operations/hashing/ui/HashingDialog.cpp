// "Модуль хэширования файла": one file digested under any choice of the ten hash kinds at once.
#include "operations/hashing/ui/HashingDialog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QListWidgetItem>
#include <QMimeData>
#include <exception>

#include "gui/BackgroundTask.h"
#include "gui/DialogContext.h"
#include "gui/FileDrop.h"
#include "gui/FirstField.h"
#include "operations/hashing/ChecksumList.h"
#include "operations/hashing/HashingModule.h"
#include "operations/hashing/ui/ChecksumCheckWindow.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "ui_HashingDialog.h"

namespace vorn::operations {

namespace {
// The role holds each item's module line index, so check states map to module lines by that stored
// index rather than by row.
constexpr int kLineRole = Qt::UserRole;
}

HashingDialog::HashingDialog(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::HashingDialog>()),
      context_(context),
      module_(std::make_unique<HashingModule>()) {
    form_->setupUi(this);
    // A fixed-width font for the digest lines.
    form_->resultEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // File drops on the input field go to the field itself.
    platform::AcceptFileDrops(form_->inputFileEdit);
    FillList();
    chooseFile_ = [this] {
        return QFileDialog::getOpenFileName(this, tr("Выберите файл для хэширования"),
                                            form_->inputFileEdit->text(), tr("Все файлы (*)"));
    };
    connect(form_->browseInputFileButton, &QPushButton::clicked, this,
            &HashingDialog::OnBrowseInputFileClicked);
    connect(form_->hashButton, &QPushButton::clicked, this, &HashingDialog::OnHashClicked);
    // The default list chooser starts near the file currently in the input field.
    chooseList_ = [this] { return ChooseChecksumList(this, form_->inputFileEdit->text()); };
    connect(form_->checkListButton, &QPushButton::clicked, this,
            &HashingDialog::OnCheckListClicked);
    // Drops on the rest of the dialog arrive through dragEnterEvent and dropEvent.
    setAcceptDrops(true);
    // Needed so that a checksum list dropped on the input field reaches CheckList instead of the
    // field.
    form_->inputFileEdit->installEventFilter(this);
}

void HashingDialog::SetListChooser(std::function<QString()> chooser) {
    if (chooser)
        chooseList_ = std::move(chooser);
}

void HashingDialog::OnCheckListClicked() {
    const QString list = chooseList_();
    if (!list.isEmpty())
        CheckList(list);
}

void HashingDialog::CheckList(const QString& list) {
    // Created once with this dialog as its Qt parent and reused for later lists; its own CheckList
    // resets it for each list.
    if (checker_ == nullptr)
        checker_ = new ChecksumCheckWindow(context_, this);
    checker_->CheckList(list);
}

bool HashingDialog::TakeDrop(QDropEvent* event) {
    // A drop without a local path gives an empty string and is left unaccepted.
    const QString file = platform::LocalPathOf(event->mimeData());
    if (file.isEmpty())
        return false;
    event->acceptProposedAction();
    // Only the file name decides: a name IsChecksumListName accepts starts a check, and any other
    // file fills the input field.
    if (IsChecksumListName(platform::ToPath(file).filename().string()))
        CheckList(file);
    else
        form_->inputFileEdit->setText(file);
    return true;
}

void HashingDialog::dragEnterEvent(QDragEnterEvent* event) {
    // Accepts just the drags that carry a local path, the same test TakeDrop applies.
    if (!platform::LocalPathOf(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void HashingDialog::dropEvent(QDropEvent* event) {
    TakeDrop(event);
}

bool HashingDialog::eventFilter(QObject* watched, QEvent* event) {
    // A list dropped on the input field is checked too: the field's own handler (behind this
    // one) takes any other file.
    if (watched == form_->inputFileEdit && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = platform::LocalPathOf(drop->mimeData());
        // Returning TakeDrop's true keeps the field from also taking the list's path; any other
        // file falls through to the field's own handler.
        if (!file.isEmpty() && IsChecksumListName(platform::ToPath(file).filename().string()))
            return TakeDrop(drop);
    }
    return QDialog::eventFilter(watched, event);
}

HashingDialog::~HashingDialog() = default;

void HashingDialog::SetFileChooser(std::function<QString()> chooser) {
    if (chooser)
        chooseFile_ = std::move(chooser);
}

void HashingDialog::FillList() {
    // The core's order is the sorted one; the names are the algorithms' own, not translated.
    for (std::size_t i = 0; i < module_->LineCount(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(module_->LineText(i)));
        item->setData(kLineRole, static_cast<int>(i));
        // Items are user-checkable and start unchecked, matching the module's unchecked lines.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        form_->algorithmList->addItem(item);
    }
}

void HashingDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        form_->retranslateUi(this);
    QDialog::changeEvent(event);
}

void HashingDialog::showEvent(QShowEvent* event) {
    // Focus goes to the first field on every showing, not just the first.
    platform::FocusFirstField(this);
    QDialog::showEvent(event);
}

void HashingDialog::OnBrowseInputFileClicked() {
    const QString file = chooseFile_();
    if (!file.isEmpty())
        form_->inputFileEdit->setText(file);
}

void HashingDialog::OnHashClicked() {
    form_->resultEdit->clear();
    // Every item's check state is copied into the module before each run, so the module hashes
    // exactly what is ticked on screen at the click.
    for (int row = 0; row < form_->algorithmList->count(); ++row) {
        const QListWidgetItem* item = form_->algorithmList->item(row);
        module_->SetChecked(static_cast<std::size_t>(item->data(kLineRole).toInt()),
                            item->checkState() == Qt::Checked);
    }
    // An empty field gives an empty path, which HashFile reports as kFileMissing.
    const std::filesystem::path path = platform::ToPath(form_->inputFileEdit->text());

    HashingResult result;
    try {
        result = platform::BackgroundTask::Run(
            context_.wait,
            [&](platform::TaskProgress& progress) {
                progress.SetStage(tr("Хэширование"), platform::ProgressUnit::Bytes);
                // The task's progress callback receives each piece's byte counts, and a stop in
                // the wait window becomes kCancelled.
                return module_->HashFile(path, progress.Callback());
            },
            true);
    } catch (const std::exception& e) {
        // An exception from the run is reported as an access error; its detail is kept but not
        // shown.
        result.outcome = HashingOutcome::kAccessError;
        result.detail = e.what();
    }
    // Only a kDone result carries lines, so the other outcomes leave the result box cleared.
    for (const std::string& line : result.lines)
        form_->resultEdit->appendPlainText(QString::fromStdString(line));
    switch (result.outcome) {
        case HashingOutcome::kFileMissing:
            context_.ui.Message(tr("Файл не существует!").toStdString(),
                                platform::MessageIcon::Information);
            break;
        case HashingOutcome::kAccessError:
            context_.ui.Message(tr("Ошибка доступа к файлу!").toStdString(),
                                platform::MessageIcon::Error);
            break;
        case HashingOutcome::kCancelled:  // the user stopped it: nothing to report
        case HashingOutcome::kDone:
            break;
    }
}

}  // namespace vorn::operations
