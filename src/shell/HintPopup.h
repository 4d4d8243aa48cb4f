// The small notice that slides up in the screen corner: active hints and the "?" greeting.
#pragma once

#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

namespace vorn {
namespace shell {

class HintPopup : public QWidget {
    Q_OBJECT
  public:
    explicit HintPopup(QWidget* parent = nullptr);

    // The title of the notices shown from now on; one already open keeps its own.
    void SetTitle(const QString& title) { nextTitle_ = title; }
    QString Title() const { return nextTitle_; }
    QString ShownTitle() const { return title_->text(); }
    QString Text() const { return text_->text(); }

    // Sets the text and shows the notice; a notice already open takes the new text.
    void ShowText(const QString& text);

    // How long a notice stays before it goes by itself.
    void SetHoldMilliseconds(int ms) { holdMs_ = ms; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QLabel* title_;
    QLabel* text_;
    QTimer hold_;
    QPropertyAnimation slide_;
    QString nextTitle_;
    int holdMs_ = 5000;
};

}  // namespace shell
}  // namespace vorn
