// The wait window's busy bar: a rounded block that runs back and forth while it is visible.
#pragma once

#include <QTimer>
#include <QWidget>

namespace vorn::platform {

class BusyBar : public QWidget {
    Q_OBJECT
  public:
    explicit BusyBar(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {220, 16}; }
    double Position() const { return position_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Step();
    QTimer timer_;
    double position_ = 0;  // 0..1 of the free run of the track
    double direction_ = 1;
};

}  // namespace vorn::platform
