// "Добро пожаловать!": the first run's greeting, the algorithms the system uses, "Продолжить".
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class WelcomeWindow;
}

namespace vorn {
namespace shell {

class WelcomeWindow : public QDialog {
    Q_OBJECT
  public:
    explicit WelcomeWindow(QWidget* parent = nullptr);
    ~WelcomeWindow() override;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    std::unique_ptr<Ui::WelcomeWindow> form_;
};

}  // namespace shell
}  // namespace vorn
