// The start-up splash: borderless, always on top, centred; a picture and one status line.
#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

namespace Ui {
class SplashWindow;
}

namespace vorn {
namespace shell {

class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SplashWindow(QWidget* parent = nullptr);
    ~SplashWindow() override;

    // Shows text at once, repainting before the caller goes on.
    void SetStatus(const QString& text);
    QString Status() const;
    // Every status line shown since the window was made, in order.
    const QStringList& History() const { return history_; }
    void ShowCentred();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::unique_ptr<Ui::SplashWindow> form_;
    QStringList history_;
};

}  // namespace shell
}  // namespace vorn
