// "О программе...": version, the computer it runs on, the loaded libraries, the credits.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace Ui {
class AboutDialog;
}

class QGraphicsOpacityEffect;

namespace vorn::tools {

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

    // The credits, one line shown at a time.
    QStringList Credits() const;

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The facts of the program and the computer, read afresh at each showing; the credits
    // start again from their first line.
    void ShowFacts();
    void FadeStep();
    void StopCredits();

    std::unique_ptr<Ui::AboutDialog> form_;
    QGraphicsOpacityEffect* fade_;
    QTimer fader_;
    int line_ = 0;
    int tick_ = 0;
};

}  // namespace vorn::tools
