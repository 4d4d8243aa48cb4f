// "О программе...": facts of the program and the computer, and the fading credits.
#include "operations/about/ui/AboutDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLocale>

#include "operations/about/LoadedLibraries.h"
#include "operations/about/SystemFacts.h"
#include "ui_AboutDialog.h"

namespace vorn::tools {

namespace {
// A line fades in over kFadeTicks steps of kTickMs, is held for kHoldTicks, and fades out.
constexpr int kTickMs = 20;
constexpr int kFadeTicks = 25;
// The hold lasts 1000 / 20 = 50 ticks, one second at full opacity, so one whole line takes 2 × 25
// + 50 = 100 ticks of 20 ms, two seconds.
constexpr int kHoldTicks = 1000 / kTickMs;
}  // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::AboutDialog>()),
      fade_(new QGraphicsOpacityEffect(this)) {
    form_->setupUi(this);
    form_->creditsLabel->setGraphicsEffect(fade_);
    // The accessible name copies the tooltip the form sets; the language-change handler copies it
    // again, because retranslateUi sets the tooltip anew.
    form_->creditsLabel->setAccessibleName(form_->creditsLabel->toolTip());
    fader_.setInterval(kTickMs);
    connect(&fader_, &QTimer::timeout, this, &AboutDialog::FadeStep);
    connect(form_->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

AboutDialog::~AboutDialog() = default;

QStringList AboutDialog::Credits() const {
    return {tr("VORN XP"),
            tr("Персональная криптографическая система"),
            tr("Особая благодарность:"),
            tr("авторам открытых алгоритмов RC6, Rijndael, SHA и RIPEMD"),
            tr("разработчикам Qt и libarchive"),
            tr("всем, кто проверял программу и присылал отзывы")};
}

void AboutDialog::showEvent(QShowEvent* event) {
    // The facts are filled in before the base show event, so the dialog first appears already
    // complete.
    ShowFacts();
    QDialog::showEvent(event);
}

void AboutDialog::ShowFacts() {
    line_ = 0;
    tick_ = 0;
    // Resetting both counters and stepping once at once puts the first credit line on the label at
    // opacity 0 before the timer's first tick, so no line left from an earlier showing is seen.
    FadeStep();
    fader_.start();
    form_->versionLabel->setText(QCoreApplication::applicationVersion());
    form_->editionLabel->setText(tr("Vorn XP - Linux."));
    form_->systemLabel->setText(QString::fromStdString(SystemLine()));
    form_->memoryLabel->setText(QLocale().toString(qulonglong(PhysicalMemoryKb())) +
                                QStringLiteral(" KB"));
    form_->librariesList->clear();
    for (const LoadedLibrary& library : LoadedLibrariesOfThisProcess()) {
        form_->librariesList->addItem(QString::fromStdString(library.name) + QStringLiteral(" - ") +
                                      QString::fromStdString(library.version));
    }
}

void AboutDialog::FadeStep() {
    const QStringList lines = Credits();
    // Worked example: tick 0 sets the text at opacity 0, tick 12 gives 12/25 = 0.48, ticks 25 to
    // 74 give 1.0, and tick 87 gives (100 − 87)/25 = 0.52; at tick 100 the line index moves on
    // modulo the line count, wrapping from the sixth line back to the first.
    const int period = 2 * kFadeTicks + kHoldTicks;
    if (tick_ >= period) {
        tick_ = 0;
        line_ = (line_ + 1) % int(lines.size());
    }
    // The text changes only at the start of a cycle, when opacity is 0.
    if (tick_ == 0)
        form_->creditsLabel->setText(lines.value(line_));
    const double opacity = tick_ < kFadeTicks                ? double(tick_) / kFadeTicks
                           : tick_ < kFadeTicks + kHoldTicks ? 1.0
                                                             : double(period - tick_) / kFadeTicks;
    fade_->setOpacity(opacity);
    ++tick_;
}

void AboutDialog::done(int result) {
    // Accept and reject both end in done, so the timer stops however the dialog is closed.
    StopCredits();
    QDialog::done(result);
}

void AboutDialog::StopCredits() {
    fader_.stop();
}

void AboutDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        form_->creditsLabel->setAccessibleName(form_->creditsLabel->toolTip());
        // The edition text is set in code rather than in the form, so retranslateUi does not
        // restore it.
        form_->editionLabel->setText(tr("Vorn XP - Linux."));
    }
    QDialog::changeEvent(event);
}

}  // namespace vorn::tools
