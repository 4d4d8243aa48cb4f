// Carries the latest line from a worker thread to a label, at most ten times a second.
#include "gui/LabelFeed.h"

#include <QLabel>

namespace vorn::platform {

LabelFeed::LabelFeed(QLabel* label, QObject* parent) : QObject(parent), label_(label) {
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &LabelFeed::Flush);
}

void LabelFeed::Start() {
    {
        std::lock_guard lock(mutex_);
        changed_ = false;
    }
    timer_.start();
}

void LabelFeed::Stop() {
    timer_.stop();
    Flush();
}

void LabelFeed::Set(const QString& text) {
    std::lock_guard lock(mutex_);
    pending_ = text;
    changed_ = true;
}

void LabelFeed::Flush() {
    std::lock_guard lock(mutex_);
    if (changed_ && label_)
        label_->setText(pending_);
    changed_ = false;
}

}  // namespace vorn::platform
