// "Поздравляем!": what a new key is, with the RSA pair made for it shown once.
#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class KeyCreatedWindow;
}

namespace vorn::operations {

struct RsaPairText;

class KeyCreatedWindow : public QDialog {
    Q_OBJECT
  public:
    KeyCreatedWindow(const RsaPairText& pair, QWidget* parent = nullptr);
    ~KeyCreatedWindow() override;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    std::unique_ptr<Ui::KeyCreatedWindow> form_;
};

}  // namespace vorn::operations
