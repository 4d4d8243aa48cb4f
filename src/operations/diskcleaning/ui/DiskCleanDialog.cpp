// "Система активной очистки диска": the volume box, the free space and the fill run.
#include "operations/diskcleaning/ui/DiskCleanDialog.h"

#include <QDir>
#include <QEvent>
#include <QStyle>
#include <algorithm>
#include <climits>
#include <exception>

#include "gui/BackgroundTask.h"
#include "gui/DialogContext.h"
#include "gui/TaskProgress.h"
#include "operations/diskcleaning/DiskCleaning.h"
#include "operations/shredding/ui/OverwriteReachText.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "service/VornCryptoAPI.h"
#include "ui_DiskCleanDialog.h"

namespace vorn::tools {

namespace {

// Fixed and Memory volumes, like any kind not listed in the switch, fall through to the hard-disk
// icon.
QIcon IconOf(const QStyle* style, platform::VolumeKind kind) {
    switch (kind) {
        case platform::VolumeKind::Removable:
            return style->standardIcon(QStyle::SP_DriveFDIcon);
        case platform::VolumeKind::Network:
            return style->standardIcon(QStyle::SP_DriveNetIcon);
        case platform::VolumeKind::Optical:
            return style->standardIcon(QStyle::SP_DriveCDIcon);
        case platform::VolumeKind::Fixed:
        case platform::VolumeKind::Memory:
            break;
    }
    return style->standardIcon(QStyle::SP_DriveHDIcon);
}

// The volume a user most likely means: the one holding the home folder.
int HomeVolume(const std::vector<platform::Volume>& volumes) {
    // A slash is appended to both paths so that only whole path components match. For example,
    // "/hom" cannot claim "/home/u/", while a home folder that is itself a mount point still
    // matches.
    const std::string home = QDir::homePath().toStdString() + "/";
    // If no mount point contains home, the first volume is chosen. An empty list gives -1, which
    // leaves the combo box with nothing selected.
    int best = volumes.empty() ? -1 : 0;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        std::string root = volumes[i].mountPoint;
        if (!root.ends_with('/'))
            root += '/';
        // The longest matching root wins. For example, with home "/home/u/", "/home/" (6
        // characters) beats "/" (1 character).
        if (home.starts_with(root) && root.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = root.size();
        }
    }
    return best;
}

}  // namespace

// The volume list and the overwrite-reach query are held as functions, set here to the platform's
// listing and OverwriteReachOf. information_ may be empty; ShowStep checks it before calling.
DiskCleanDialog::DiskCleanDialog(platform::DialogContext& context,
                                 std::function<void(const QString&)> information, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::DiskCleanDialog>()),
      context_(context),
      information_(std::move(information)),
      volumes_(&platform::ListVolumes),
      reach_([](const std::filesystem::path& path) { return operations::OverwriteReachOf(path); }) {
    form_->setupUi(this);
    NameControls();
    // A maximum of 1 and hidden text keep the idle bar empty. Each run sets its own maximum.
    form_->progressBar->setMaximum(1);
    form_->progressBar->setTextVisible(false);
    // The timer refreshes the bar every 100 ms from step_, the value the progress callback last
    // stored.
    stepTimer_.setInterval(100);
    connect(&stepTimer_, &QTimer::timeout, this, &DiskCleanDialog::ShowStep);
    connect(form_->volumeBox, &QComboBox::currentIndexChanged, this,
            &DiskCleanDialog::OnVolumeChanged);
    connect(form_->startButton, &QPushButton::clicked, this, &DiskCleanDialog::OnStartClicked);
    connect(form_->stopButton, &QPushButton::clicked, this, &DiskCleanDialog::OnStopClicked);
    connect(form_->closeButton, &QPushButton::clicked, this, &DiskCleanDialog::reject);
}

DiskCleanDialog::~DiskCleanDialog() = default;

void DiskCleanDialog::NameControls() {
    form_->progressBar->setAccessibleName(tr("Очищено (Mb)"));
}

void DiskCleanDialog::showEvent(QShowEvent* event) {
    ShowVolumes();
    QDialog::showEvent(event);
}

void DiskCleanDialog::ShowVolumes() {
    // Volumes are listed again at each opening, so drives mounted since the last one appear.
    listed_ = volumes_();
    // The blocker keeps clear, addItem and setCurrentIndex from calling OnVolumeChanged for each
    // item. It is called once at the end instead.
    const QSignalBlocker quiet(form_->volumeBox);
    form_->volumeBox->clear();
    for (const platform::Volume& v : listed_) {
        const QString mount = platform::FromPath(v.mountPoint);
        const QString device = platform::FromPath(v.device);
        form_->volumeBox->addItem(
            IconOf(style(), v.kind),
            device == mount ? mount : QStringLiteral("%1  [%2]").arg(mount, device));
    }
    form_->volumeBox->setCurrentIndex(HomeVolume(listed_));
    form_->volumeBox->setFocus();
    form_->progressBar->setValue(0);
    OnVolumeChanged();
}

// This returns null when the list is empty or nothing is selected.
const platform::Volume* DiskCleanDialog::ChosenVolume() const {
    const int index = form_->volumeBox->currentIndex();
    return index >= 0 && index < static_cast<int>(listed_.size()) ? &listed_[std::size_t(index)]
                                                                  : nullptr;
}

void DiskCleanDialog::OnVolumeChanged() {
    const platform::Volume* volume = ChosenVolume();
    // The label shows 0 when no volume is chosen or its space cannot be read.
    form_->freeLabel->setText(QString::number(volume ? FreeMegabytes(volume->mountPoint) : 0));
}

void DiskCleanDialog::OnStopClicked() {
    // The progress callback reads this flag at every step and stops the fill at the next one.
    stop_ = true;
}

void DiskCleanDialog::ShowStep() {
    // step_ is read once, so the bar and the message show the same number. The value is clamped
    // because the bar takes an int.
    const std::uint64_t step = step_;
    form_->progressBar->setValue(static_cast<int>(std::min<std::uint64_t>(step, INT_MAX)));
    if (step > 0 && information_)
        information_(tr("Очищено: ") + QString::number(step) + tr(" мегобайт."));
}

// While a run lasts, the volume, Start and Close controls are disabled. reject also refuses to
// close the dialog.
void DiskCleanDialog::SetRunning(bool running) {
    running_ = running;
    form_->progressBar->setTextVisible(running);
    form_->startButton->setEnabled(!running);
    form_->closeButton->setEnabled(!running);
    form_->volumeBox->setEnabled(!running);
}

void DiskCleanDialog::reject() {
    // While a run lasts, Escape and the title bar's close button do nothing.
    if (!running_)
        QDialog::reject();
}

void DiskCleanDialog::OnStartClicked() {
    const platform::Volume* volume = ChosenVolume();
    if (running_ || volume == nullptr)
        return;
    // If no reach query is set, an empty list of findings is used. A non-empty note raises the
    // question to a warning.
    const QString note = operations::OverwriteReachText(
        reach_ ? reach_(volume->mountPoint) : std::vector<operations::ReachFinding>{},
        operations::ReachScope::FreeSpace);
    if (!context_.ui.Ask(
            operations::WithReachNote(tr("Процесс очистки диска может занять довольно\n"
                                         "продолжительное время, в зависимости от\n"
                                         "размера очищаемой области. Начать процесс "
                                         "очистки?"),
                                      note)
                .toStdString(),
            note.isEmpty() ? platform::MessageIcon::Information : platform::MessageIcon::Warning))
        return;
    const QString failed =
        tr("Ошибка в системе очистки! Возможно диск переполнен или защищен от записи!");
    stop_ = false;
    step_ = 0;
    // The fill size is fixed at the start of the run. For example, 10000 free megabytes writes
    // 4096 steps. The bar's maximum is at least 1, so 0 free still gives a valid bar.
    const std::uint64_t megabytes = MegabytesToClean(FreeMegabytes(volume->mountPoint));
    form_->progressBar->setMaximum(
        static_cast<int>(std::clamp<std::uint64_t>(megabytes, 1, INT_MAX)));
    // Candidates are tried in order: first the service's scratch folder, then the home folder. A
    // failing SetTemp leaves only the home folder.
    std::vector<std::filesystem::path> candidates;
    try {
        candidates.push_back(context_.api.SetTemp());
    } catch (const std::exception&) {
        // Without a scratch folder the home folder may still serve.
    }
    candidates.push_back(platform::ToPath(QDir::homePath()));
    const std::optional<std::filesystem::path> folder = FillFolderOn(*volume, candidates);
    // With no folder to write into, the run never starts, and the same failure message as a failed
    // run is shown.
    if (!folder) {
        context_.ui.Message(failed.toStdString(), platform::MessageIcon::Error);
        return;
    }

    SetRunning(true);
    stepTimer_.start();
    CleanResult result;
    try {
        result = platform::BackgroundTask::Run(
            context_.wait,
            [&](platform::TaskProgress& progress) {
                progress.SetStage(tr("Очистка диска"), platform::ProgressUnit::Megabytes);
                return CleanFreeSpace(*folder, megabytes,
                                      [&](std::uint64_t done, std::uint64_t total) {
                                          // The step is stored before reporting, for the timer to
                                          // read. The run goes on only while the progress display
                                          // agrees and Stop was not pressed.
                                          step_ = done;
                                          const bool go = progress.Report(done, total);
                                          return go && !stop_;
                                      });
            },
            true);
    } catch (const std::exception& e) {
        // An exception out of Run is reported like any other failure.
        result = {CleanOutcome::Failed, e.what()};
    }
    // The timer stops before one last ShowStep, so the final step count is shown and sent to
    // information_. Only then is the bar reset.
    stepTimer_.stop();
    ShowStep();
    SetRunning(false);
    form_->progressBar->setValue(0);
    // The free space is read again after the run, because the fill file has been removed.
    OnVolumeChanged();
    switch (result.outcome) {
        case CleanOutcome::Completed:
            context_.ui.Message(tr("Очистка диска завершена.").toStdString());
            break;
        case CleanOutcome::Stopped:
            context_.ui.Message(tr("Процесс очистки прерван пользователем.").toStdString());
            break;
        case CleanOutcome::Failed:
            context_.ui.Message(failed.toStdString(), platform::MessageIcon::Error);
            break;
    }
}

void DiskCleanDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        // The accessible name is not part of the form, so retranslateUi leaves it alone and it is
        // set again here, together with the free-space label.
        NameControls();
        OnVolumeChanged();
    }
    QDialog::changeEvent(event);
}

}  // namespace vorn::tools
