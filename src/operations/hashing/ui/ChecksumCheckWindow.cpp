// "Проверка по списку контрольных сумм": checks a list's files off the UI thread and shows
// each verdict as it comes.
#include "operations/hashing/ui/ChecksumCheckWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidgetItem>
#include <atomic>
#include <exception>
#include <fstream>
#include <mutex>
#include <vector>

#include "gui/BackgroundTask.h"
#include "gui/DialogContext.h"
#include "operations/hashing/ChecksumList.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "ui_ChecksumCheckWindow.h"

namespace vorn::operations {

namespace {

// Verdicts as the worker hands them over, drained on the UI thread.
struct Verdict {
    // The name as the list entry gives it: escaped for the copied text and passed through
    // DisplayString for the tree.
    std::string name;
    ChecksumVerdict verdict;
    // The system's reason, shown only for kUnreadable.
    std::string detail;
};

// Decimal megabytes with one decimal place, e.g. 1234567 bytes gives "1.2".
QString Megabytes(std::uint64_t bytes) {
    return QString::number(static_cast<double>(bytes) / 1e6, 'f', 1);
}

}  // namespace

// Opens at near, offering the usual checksum list names and suffixes first and any file second.
QString ChooseChecksumList(QWidget* parent, const QString& near) {
    return QFileDialog::getOpenFileName(
        parent,
        QCoreApplication::translate("ChecksumCheckWindow", "Выберите список контрольных сумм"),
        near,
        QCoreApplication::translate("ChecksumCheckWindow", "Списки контрольных сумм") +
            QStringLiteral(" (*SUMS *sums *SUMS.txt *sums.txt *.md5 *.sha1 *.sha256 *.sha384 "
                           "*.sha512);;") +
            QCoreApplication::translate("ChecksumCheckWindow", "Все файлы") +
            QStringLiteral(" (*)"));
}

ChecksumCheckWindow::ChecksumCheckWindow(platform::DialogContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      form_(std::make_unique<Ui::ChecksumCheckWindow>()),
      context_(context) {
    form_->setupUi(this);
    // The name column takes the spare width and the verdict column fits its text; with the last
    // section not stretching, the stretch stays on column 0.
    form_->resultList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    form_->resultList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    form_->resultList->header()->setStretchLastSection(false);
    // The default chooser starts at the list checked last; list_ is empty before the first check.
    chooseList_ = [this] { return ChooseChecksumList(this, list_); };
    connect(form_->openListButton, &QPushButton::clicked, this,
            &ChecksumCheckWindow::OnOpenListClicked);
    connect(form_->copyButton, &QPushButton::clicked, this, &ChecksumCheckWindow::OnCopyClicked);
    connect(form_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The window-wide Ctrl+C; while the tree has focus, the event filter below takes the key
    // instead.
    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &ChecksumCheckWindow::OnCopyClicked);
    // The list would copy only its current cell: Ctrl+C there copies the whole result too.
    form_->resultList->installEventFilter(this);
}

// Ctrl+C presses on the result list are handled here and return true, so the tree never sees them;
// every other event passes on.
bool ChecksumCheckWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_->resultList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        OnCopyClicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

ChecksumCheckWindow::~ChecksumCheckWindow() = default;

// An empty function is ignored and the current chooser stays.
void ChecksumCheckWindow::SetListChooser(std::function<QString()> chooser) {
    if (chooser)
        chooseList_ = std::move(chooser);
}

void ChecksumCheckWindow::OnOpenListClicked() {
    const QString list = chooseList_();
    if (!list.isEmpty())
        CheckList(list);
}

QString ChecksumCheckWindow::ResultText() const {
    // Lines joined by newlines with one trailing newline, e.g. "a: OK" and "b: FAILED" give "a:
    // OK\nb: FAILED\n"; with no lines the text is empty.
    return resultLines_.isEmpty() ? QString() : resultLines_.join('\n') + '\n';
}

void ChecksumCheckWindow::OnCopyClicked() {
    QApplication::clipboard()->setText(ResultText());
}

void ChecksumCheckWindow::ShowProgress() {
    form_->progressLabel->setText(tr("Файлов: %1 из %2; мегабайт: %3 из %4")
                                      .arg(counts_.checked)
                                      .arg(counts_.entries)
                                      .arg(Megabytes(counts_.bytesDone), Megabytes(counts_.bytes)));
}

void ChecksumCheckWindow::ShowSummary() {
    // Until a run finishes, the summary label stays blank.
    if (!counts_.finished) {
        form_->summaryLabel->clear();
        return;
    }
    QString text;
    // A finished run with no entries means the list held no checksum line at all.
    if (counts_.entries == 0) {
        text = tr("В списке нет ни одной строки контрольной суммы.");
    } else {
        text = tr("Совпали: %1, не совпали: %2, не прочитаны: %3.")
                   .arg(counts_.ok)
                   .arg(counts_.failed)
                   .arg(counts_.unreadable);
    }
    if (counts_.malformed > 0)
        text += ' ' + tr("Строк не в формате списка: %1.").arg(counts_.malformed);
    if (counts_.stopped)
        text += ' ' + tr("Проверка прервана: остальные файлы не проверены.");
    form_->summaryLabel->setText(text);
}

void ChecksumCheckWindow::CheckList(const QString& list) {
    // The previous run's rows, lines and counts are cleared before the window shows, so a second
    // list never adds to the first one's totals.
    list_ = list;
    const std::filesystem::path path = platform::ToPath(list);
    form_->resultList->clear();
    resultLines_.clear();
    counts_ = {};
    form_->listLabel->setText(tr("Список: %1").arg(platform::DisplayName(path)));
    ShowProgress();
    ShowSummary();
    show();
    raise();
    activateWindow();

    std::ifstream in(path, std::ios::binary);
    // When the list cannot be opened, the window stays shown with empty results and only the
    // message reports it.
    if (!in) {
        context_.ui.Message(
            tr("Не удаётся открыть список \"%1\".").arg(platform::DisplayName(path)).toStdString(),
            platform::MessageIcon::Error);
        return;
    }

    // The mutex guards pending, which the worker's verdict callback fills; the byte and entry
    // totals are atomics that the worker writes and drain reads without the lock.
    std::mutex mutex;
    std::vector<Verdict> pending;
    std::atomic<std::uint64_t> bytesDone{0}, bytesPlanned{0};
    std::atomic<std::size_t> entriesPlanned{0};
    // The verdicts reach the list as they come: the UI thread takes them every tenth of a
    // second while the worker reads.
    auto drain = [&] {
        // Swapping under the lock keeps the lock short, and the widgets are built after it is
        // released, so the worker is never held up by UI work.
        std::vector<Verdict> taken;
        {
            const std::lock_guard lock(mutex);
            taken.swap(pending);
        }
        for (const Verdict& v : taken) {
            QString word, line = QString::fromStdString(EscapedChecksumName(v.name)) + ": ";
            QColor colour;
            // kMissing and kUnreadable both count as unreadable and write the same copied line;
            // only the word on screen differs, with kUnreadable adding the system reason.
            switch (v.verdict) {
                case ChecksumVerdict::kOk:
                    word = tr("совпадает");
                    colour = QColor(0x00, 0x70, 0x00);
                    line += "OK";
                    ++counts_.ok;
                    break;
                case ChecksumVerdict::kFailed:
                    word = tr("НЕ СОВПАДАЕТ");
                    colour = QColor(0xC0, 0x00, 0x00);
                    line += "FAILED";
                    ++counts_.failed;
                    break;
                case ChecksumVerdict::kMissing:
                    word = tr("нет файла");
                    colour = QColor(0xA0, 0x50, 0x00);
                    line += "FAILED open or read";
                    ++counts_.unreadable;
                    break;
                case ChecksumVerdict::kUnreadable:
                    // The detail is read in the local 8-bit encoding.
                    word = tr("не читается: %1").arg(QString::fromLocal8Bit(v.detail.c_str()));
                    colour = QColor(0xA0, 0x50, 0x00);
                    line += "FAILED open or read";
                    ++counts_.unreadable;
                    break;
            }
            auto* item = new QTreeWidgetItem({platform::DisplayString(v.name), word});
            item->setForeground(1, colour);
            QFont bold = item->font(1);
            // Every verdict other than a match is shown in bold.
            bold.setBold(v.verdict != ChecksumVerdict::kOk);
            item->setFont(1, bold);
            form_->resultList->addTopLevelItem(item);
            form_->resultList->scrollToItem(item);
            resultLines_ << line;
            ++counts_.checked;
        }
        // The totals are copied even when no verdict arrived, so the progress label keeps moving
        // during a long file.
        counts_.entries = entriesPlanned;
        counts_.bytes = bytesPlanned;
        counts_.bytesDone = bytesDone;
        ShowProgress();
    };
    // The timer, pending and the mutex all live on this stack frame; both exit paths stop the
    // timer and drain once more before they go out of scope.
    QTimer poll;
    poll.setInterval(100);
    connect(&poll, &QTimer::timeout, this, drain);
    poll.start();

    // The names in the list are resolved against the list's own folder.
    const std::filesystem::path folder = path.parent_path();
    ChecksumTotals totals;
    try {
        totals = platform::BackgroundTask::Run(
            context_.wait,
            [&](platform::TaskProgress& progress) {
                progress.SetStage(tr("Проверка по списку"), platform::ProgressUnit::Megabytes);
                ChecksumProgress follow;
                // Called with the entry and byte totals; they are stored for drain, and the wait
                // window is started at 0 of bytes.
                follow.planned = [&](std::size_t entries, std::uint64_t bytes) {
                    entriesPlanned = entries;
                    bytesPlanned = bytes;
                    progress.Report(0, bytes);
                };
                // Adds each piece to the running total and hands back Report's answer, so a stop
                // in the wait window ends the check.
                follow.bytesRead = [&](std::uint64_t bytes) {
                    bytesDone += bytes;
                    return progress.Report(bytesDone, bytesPlanned);
                };
                return CheckChecksumList(
                    in, folder,
                    [&](const ChecksumEntry& e, ChecksumVerdict verdict,
                        const std::string& detail) {
                        // Only this copy into pending runs on the worker thread; widgets are
                        // touched only in drain.
                        const std::lock_guard lock(mutex);
                        pending.push_back({e.name, verdict, detail});
                    },
                    follow);
            },
            true);
    } catch (const std::exception& e) {
        // Verdicts already received are still shown before the message; finished stays false, so
        // the summary stays blank.
        poll.stop();
        drain();
        context_.ui.Message(e.what(), platform::MessageIcon::Error);
        return;
    }
    // The last drain picks up the verdicts that arrived after the final timer tick.
    poll.stop();
    drain();
    // The malformed count and the stop flag come only from the totals, so they are set once, after
    // the run.
    counts_.malformed = totals.malformed;
    counts_.stopped = totals.stopped;
    counts_.finished = true;
    ShowSummary();
    form_->resultList->setFocus();
    // Making the first row current puts keyboard focus on a row rather than on an empty tree.
    if (form_->resultList->topLevelItemCount() > 0)
        form_->resultList->setCurrentItem(form_->resultList->topLevelItem(0));
}

void ChecksumCheckWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi covers only the form's own text, so the labels built at run time are
        // rebuilt through tr() afterwards.
        form_->retranslateUi(this);
        ShowProgress();
        ShowSummary();
    }
    QDialog::changeEvent(event);
}

}  // namespace vorn::operations
