// The "please wait" window shown while long work runs.
#include "gui/WaitWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "gui/ScreenPlacement.h"
#include "ui_WaitWindow.h"

namespace vorn::platform {

namespace {

// Megabytes here are decimal (1,000,000 bytes), so 2,500,000 bytes shows as 2.5 МБ, not about 2.4.
constexpr double kMegabyte = 1000.0 * 1000.0;

// Megabytes of a figure in the stage's unit; other units are counted as they are.
double Megabytes(std::uint64_t value, ProgressUnit unit) {
    // Only the Bytes unit is scaled. Megabytes figures pass through unchanged, so both units print
    // through the same "МБ" lines in SetProgress.
    return unit == ProgressUnit::Bytes ? static_cast<double>(value) / kMegabyte
                                       : static_cast<double>(value);
}

}  // namespace

WaitWindow::WaitWindow(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::WaitWindow>()) {
    // setupUi must run first, because the flags, palette, hides and connection below all reach
    // widgets it creates.
    ui_->setupUi(this);
    // A title and nothing else: closing, minimising (which would send the program to the
    // tray) or maximising the window mid-work would only lose the user's sight of it.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) &
                   ~(Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                     Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint));
    // Disabled like a read-only memo, but kept legible.
    QPalette pal = ui_->messageLabel->palette();
    // Copies the normal text colour into the label's disabled role, so a disabled message label
    // keeps full-contrast text instead of greying out.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, palette().color(QPalette::WindowText));
    ui_->messageLabel->setPalette(pal);
    // The stage, progress and stop rows start hidden; SetStage, SetProgress and SetCancellable
    // show them only once there is something to show.
    ui_->stageLabel->hide();
    ui_->progressBar->hide();
    ui_->progressLabel->hide();
    ui_->cancelButton->hide();
    // Disabling the button blocks repeated clicks, so cancelClicked fires at most once per
    // showing. ShowWait re-enables it and clears cancelRequested_.
    connect(ui_->cancelButton, &QPushButton::clicked, this, [this] {
        cancelRequested_ = true;
        ui_->cancelButton->setEnabled(false);
        emit cancelClicked();
    });
    // With the width fixed, the adjustSize calls elsewhere can only change the height as rows
    // appear and disappear.
    setFixedWidth(300);
}

WaitWindow::~WaitWindow() = default;

void WaitWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        ui_->retranslateUi(this);
    QDialog::changeEvent(event);
}

void WaitWindow::ShowWait() {
    // setOverrideCursor pushes onto a stack, so cursorSet_ keeps repeated ShowWait calls to a
    // single push, which HideWait pops once.
    if (!cursorSet_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet_ = true;
    }
    // Restarts the clock that the МБ/с rate in SetProgress is measured from.
    started_.start();
    cancelRequested_ = false;
    ui_->cancelButton->setEnabled(true);
    // The window is sized to its visible rows before centring, so the centre is computed from the
    // final size.
    adjustSize();
    CentreOnScreen(this);
    show();
    raise();
}

void WaitWindow::HideWait() {
    hide();
    ClearProgress();
    SetStage(QString());
    SetCancellable(false);
    // Zero makes the next Show treat any nonzero stageNumber as a new stage and reset the rows for
    // it.
    shownStage_ = 0;
    // The cursor is restored only when ShowWait pushed one, which keeps the cursor stack balanced
    // when HideWait runs on an already hidden window.
    if (cursorSet_) {
        QApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
}

void WaitWindow::SetStage(const QString& stage) {
    ui_->stageLabel->setText(stage);
    // Visibility already matches when the label is hidden and the text empty, or shown and the
    // text non-empty. Only a change needs a new layout.
    if (ui_->stageLabel->isHidden() == stage.isEmpty())
        return;
    ui_->stageLabel->setVisible(!stage.isEmpty());
    adjustSize();
}

void WaitWindow::SetProgress(std::uint64_t done, std::uint64_t total, ProgressUnit unit) {
    // The elapsed time counts from ShowWait or from the last new stage; it is zero if the clock
    // was never started.
    const double seconds = started_.isValid() ? started_.elapsed() / 1000.0 : 0;
    // The bar value is in thousandths, with done capped at total: 250 of 1000 gives 250, and 1200
    // of 1000 gives 1000. A zero total leaves the bar alone, and the bar is hidden below.
    if (total > 0) {
        ui_->progressBar->setValue(static_cast<int>(
            1000.0 * static_cast<double>(std::min(done, total)) / static_cast<double>(total)));
    }
    QString line;
    switch (unit) {
        case ProgressUnit::Bytes:
        case ProgressUnit::Megabytes: {
            const double doneMb = Megabytes(done, unit);
            line = total > 0 ? tr("%1 из %2 МБ")
                                   .arg(doneMb, 0, 'f', 1)
                                   .arg(Megabytes(total, unit), 0, 'f', 1)
                             : tr("%1 МБ").arg(doneMb, 0, 'f', 1);
            // The rate waits until 0.2 s have passed so a tiny elapsed time cannot give a wild
            // figure; 5 MB after 0.1 s would read 50 МБ/с.
            if (seconds > 0.2)
                line += tr(", %1 МБ/с").arg(doneMb / seconds, 0, 'f', 1);
            break;
        }
        case ProgressUnit::Files:
            line = total > 0 ? tr("файлов: %1 из %2").arg(done).arg(total)
                             : tr("файлов: %1").arg(done);
            break;
        case ProgressUnit::Entries:
            line = total > 0 ? tr("элементов: %1 из %2").arg(done).arg(total)
                             : tr("элементов: %1").arg(done);
            break;
    }
    ui_->progressLabel->setText(line);
    // A new layout is needed only when the label is still hidden or the bar must flip, that is
    // when total switches between zero and nonzero. Otherwise only the text changes.
    if (ui_->progressLabel->isHidden() || ui_->progressBar->isHidden() == (total > 0)) {
        ui_->progressBar->setVisible(total > 0);
        ui_->progressLabel->show();
        adjustSize();
    }
}

void WaitWindow::Show(const TaskProgress::Snapshot& state) {
    // A new stage number resets the stage line, the progress rows and the rate clock; later
    // snapshots of the same stage only update the numbers.
    if (state.stageNumber != shownStage_) {
        shownStage_ = state.stageNumber;
        SetStage(state.stage);
        ClearProgress();
        started_.start();
    }
    // A snapshot with nothing reported leaves the progress rows as they are.
    if (state.reported)
        SetProgress(state.done, state.total, state.unit);
}

void WaitWindow::ClearProgress() {
    ui_->progressBar->hide();
    ui_->progressLabel->hide();
    ui_->progressBar->setValue(0);
    ui_->progressLabel->clear();
    adjustSize();
}

void WaitWindow::SetCancellable(bool on) {
    ui_->cancelButton->setVisible(on);
    adjustSize();
}

// The window goes only through HideWait; Esc and the window manager's close do nothing.
void WaitWindow::keyPressEvent(QKeyEvent* event) {
    // QDialog's own Escape handling would reject and hide the dialog, so this method returns
    // before QDialog sees the key; other keys go on as usual.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// HideWait uses hide(), which sends no close event, so ignoring the event here stops only outside
// close requests.
void WaitWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}

}  // namespace vorn::platform
