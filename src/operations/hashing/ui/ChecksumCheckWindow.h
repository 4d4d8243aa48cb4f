// "Проверка по списку контрольных сумм": the files a SHA256SUMS-style list names, each with its
// verdict as the check reaches it, and the result as `sha256sum -c` prints it for the clipboard.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class ChecksumCheckWindow;
}

namespace vorn::platform {
struct DialogContext;
}

namespace vorn::operations {

class ChecksumCheckWindow : public QDialog {
    Q_OBJECT
  public:
    ChecksumCheckWindow(platform::DialogContext& context, QWidget* parent = nullptr);
    ~ChecksumCheckWindow() override;

    // Shows the window and checks the files the list names, off the UI thread; the wait
    // window's "Прервать" stops it (the files checked so far keep their verdicts).
    void CheckList(const QString& list);

    // The open dialog for "Другой список…", replaceable so that tests need none.
    void SetListChooser(std::function<QString()> chooser);

    // The result so far as `sha256sum -c` prints it: "NAME: OK", "NAME: FAILED",
    // "NAME: FAILED open or read", a line each.
    QString ResultText() const;

  public slots:
    void OnOpenListClicked();  // "Другой список…"
    void OnCopyClicked();      // "Копировать", Ctrl+C

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Counts {
        std::size_t entries = 0, checked = 0, ok = 0, failed = 0, unreadable = 0, malformed = 0;
        std::uint64_t bytes = 0, bytesDone = 0;
        bool stopped = false, finished = false;
    };
    void ShowProgress();
    void ShowSummary();

    std::unique_ptr<Ui::ChecksumCheckWindow> form_;
    platform::DialogContext& context_;
    std::function<QString()> chooseList_;
    QString list_;
    QStringList resultLines_;
    Counts counts_;
};

// Opens a list from the hashing window: "Проверить по списку…", a list dropped on it, the file
// list's menu and `vorn-xp --check-sums`.
QString ChooseChecksumList(QWidget* parent, const QString& near);

}  // namespace vorn::operations
