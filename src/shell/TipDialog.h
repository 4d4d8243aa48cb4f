// "Советы на каждый день": one tip at a time from the tips file.
#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TipDialog;
}

namespace vorn {
namespace shell {

class TipDialog : public QDialog {
    Q_OBJECT
  public:
    explicit TipDialog(QWidget* parent = nullptr);
    ~TipDialog() override;

    // The tips to show; the first shown is drawn at random.
    void SetTips(QStringList tips);
    bool ShowAtStart() const;
    QString CurrentTip() const;

  public slots:
    void OnNextClicked();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    std::unique_ptr<Ui::TipDialog> form_;
    QStringList tips_;
    int index_ = -1;
};

}  // namespace shell
}  // namespace vorn
