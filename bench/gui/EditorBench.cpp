// vorn-editor-bench: the crypto editor page opening and saving a large note, and typing into
// it, on Qt's offscreen platform. Times of the page's own handlers, median of five runs: the
// processor time the program spent (what the work costs, whatever else the machine runs) and
// the wall time (what the user waits on this machine now).
//
//   vorn-editor-bench [MEGABYTES]      (default 1)
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "gui/DialogContext.h"
#include "gui/WaitWindow.h"
#include "operations/notes/CryptoNote.h"
#include "platform/RecordingUserInterface.h"
#include "platform/SettingsStore.h"
#include "service/VornCryptoAPI.h"
#include "shell/SettingsDialog.h"
#include "shell/editor/EditorPage.h"

namespace fs = std::filesystem;

namespace {

// Note text as people write it: Cyrillic and Latin words, lines of about 70 bytes (CP1251).
std::string NoteText(std::size_t bytes) {
    static const char* const words[] = {"\xEF\xF0\xE8\xE2\xE5\xF2",
                                        "note",
                                        "\xEF\xE0\xF0\xEE\xEB\xFC",
                                        "meeting",
                                        "\xE7\xE0\xE2\xF2\xF0\xE0",
                                        "2026",
                                        "key"};
    // The fixed seed gives the same note text on every run and every build, so timings from
    // different builds compare like with like.
    std::mt19937 rng(7);
    std::string text;
    // The loop can overshoot `bytes` by at most one word plus its separator (under ten bytes
    // here), so 80 spare bytes keep the string to one allocation.
    text.reserve(bytes + 80);
    std::size_t line = 0;
    while (text.size() < bytes) {
        const std::string word = words[rng() % std::size(words)];
        text += word;
        // `line` counts each word with its separator; the word that takes it past 70 ends the line
        // with CRLF. Lines therefore hold 71 to 78 counted bytes, for example 66 + "meeting" + 1 =
        // 74.
        line += word.size() + 1;
        if (line > 70) {
            text += "\r\n";
            line = 0;
        } else {
            text += ' ';
        }
    }
    // This cuts the overshoot so the note is exactly `bytes` long; the last word or CRLF may be
    // cut in half.
    text.resize(bytes);
    return text;
}

// Processor and wall time since the mark was set.
class Stopwatch {
  public:
    Stopwatch() { Restart(); }
    void Restart() {
        // The process clock sums every thread of the program, so work Qt does on other threads is
        // counted too.
        cpu_ = Now(CLOCK_PROCESS_CPUTIME_ID);
        wall_ = Now(CLOCK_MONOTONIC);
    }
    double Cpu() const { return Now(CLOCK_PROCESS_CPUTIME_ID) - cpu_; }
    double Wall() const { return Now(CLOCK_MONOTONIC) - wall_; }

  private:
    static double Now(clockid_t clock) {
        timespec t{};
        ::clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    }
    double cpu_ = 0;
    double wall_ = 0;
};

// `values` is taken by value, so sorting leaves the caller's vector in run order. With five
// entries, index 2 is the middle one.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // The variable must be set before QApplication is constructed, because the platform is chosen
    // then. A platform the caller set is left alone.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atof gives 0 for text that is not a number, so a bad argument becomes the 0.01 floor. For
    // example, "2.5" gives 2.5 × 1048576 = 2621440 bytes.
    const double megabytes = argc > 1 ? std::max(0.01, std::atof(argv[1])) : 1.0;
    const std::size_t size = static_cast<std::size_t>(megabytes * 1024 * 1024);

    std::string tmpl = (fs::temp_directory_path() / "vorn-editor-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and creates the folder, which is why it needs the
    // writable buffer of `tmpl`.
    const fs::path root = ::mkdtemp(tmpl.data());
    vorn::platform::MemorySettingsStore store;
    vorn::platform::RecordingUserInterface ui;
    ui.SetDefaultAnswer(true);  // "Сохранить изменения?"
    vorn::platform::WaitWindow wait;
    vorn::service::VornCryptoAPI api(store, ui);
    vorn::shell::SettingsDialog options(store, ui);
    vorn::platform::DialogContext context{store, ui, wait, api, options, nullptr};

    const std::string password = "bench password";
    // The note is encrypted once, before any timing, and each run opens this same file.
    const fs::path source =
        vorn::operations::SaveNote(root / "big.cred", password, NoteText(size)).path;
    const QString target = QString::fromStdString((root / "saved.cred").string());

    vorn::shell::EditorPage page(context);
    // The choosers are lambdas that answer at once, one with `target` and one with the password,
    // so no dialog waits for input while the clock runs.
    page.SetChoosers({{},
                      [&](const QString&) { return target; },
                      [&](const QString&) { return QString::fromStdString(password); }});
    page.resize(640, 330);
    page.show();
    // The first show and layout are done here, so they do not count towards the first open.
    QApplication::processEvents();
    auto* field = page.findChild<QTextEdit*>("noteEdit");

    std::vector<double> opens, saves, keys, opensWall, savesWall, keysWall;
    for (int run = 0; run < 5; ++run) {
        Stopwatch clock;
        page.OpenNote(QString::fromStdString(source.string()));
        // Processing events inside the timed span charges the layout and painting of the large
        // text to the open.
        QApplication::processEvents();  // laid out and painted
        opens.push_back(clock.Cpu());
        opensWall.push_back(clock.Wall());
        // The note is checked after timing and before typing, so keys are never sent to an empty
        // page.
        if (!page.NoteOpen()) {
            std::fprintf(stderr, "vorn-editor-bench: the note did not open\n");
            return 1;
        }

        // Typing at the end of the note: one key press, its repaint, per letter.
        field->moveCursor(QTextCursor::End);
        clock.Restart();
        constexpr int kLetters = 50;
        for (int i = 0; i < kLetters; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
            // sendEvent delivers the key synchronously, and processEvents then runs the repaint it
            // caused, so each letter's time includes its repaint.
            QApplication::sendEvent(field, &press);
            QApplication::processEvents();
        }
        // This is the average per letter: for example, 0.5 s over 50 letters is 10 ms.
        keys.push_back(clock.Cpu() / kLetters);
        keysWall.push_back(clock.Wall() / kLetters);

        clock.Restart();
        // Closing a changed note goes on to save it to `target`. Both the close and the save fall
        // inside the timed span.
        page.OnCloseClicked();
        QApplication::processEvents();
        saves.push_back(clock.Cpu());
        savesWall.push_back(clock.Wall());
        // A run counts as saved only if the page closed the note and `ui` recorded no message at
        // all.
        if (page.NoteOpen() || ui.Messages().size() != 0) {
            std::fprintf(stderr, "vorn-editor-bench: the note was not saved\n");
            return 1;
        }
    }
    // The file size is printed beside the text size because the encrypted file on disk differs in
    // size from the note text.
    std::printf("crypto editor, %.2f MiB note (%.2f MiB file), medians of 5 runs\n", megabytes,
                static_cast<double>(fs::file_size(source)) / 1048576.0);
    // Open and save are reported in seconds, and key presses are scaled by 1e3 to milliseconds.
    std::printf("  open       %7.3f s processor  %7.3f s wall\n", Median(opens), Median(opensWall));
    std::printf("  save       %7.3f s processor  %7.3f s wall\n", Median(saves), Median(savesWall));
    std::printf("  key press  %7.2f ms processor %7.2f ms wall\n", Median(keys) * 1e3,
                Median(keysWall) * 1e3);
    std::error_code ec;
    // The error_code form keeps a failed cleanup from throwing on the way out.
    fs::remove_all(root, ec);
    return 0;
}
