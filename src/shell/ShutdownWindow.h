// The shutdown's borderless box: its progress and the current date and time.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class ShutdownWindow;
}

namespace vorn {
namespace shell {

class ShutdownWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ShutdownWindow(QWidget* parent = nullptr);
    ~ShutdownWindow() override;

    void SetProgress(int percent);
    int Progress() const;
    void ShowCentred();

  private:
    std::unique_ptr<Ui::ShutdownWindow> form_;
};

}  // namespace shell
}  // namespace vorn
