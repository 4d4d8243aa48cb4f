// Message boxes, questions and the beep of the desktop program: the one home of QMessageBox.
#include "platform/gui/WidgetUserInterface.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace vorn::platform {

namespace {

// The trailing return covers a value outside the listed enumerators, which the switch would
// otherwise fall out of.
QMessageBox::Icon IconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Plain:
            return QMessageBox::NoIcon;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Runs fn on the UI thread and waits for it.
template <class Fn>
void OnUiThread(Fn&& fn) {
    // On the UI thread fn runs directly, since a blocking queued call to the calling thread's own
    // object would deadlock.
    if (QThread::currentThread() == qApp->thread()) {
        fn();
    } else {
        // Any other thread blocks until the UI thread has run fn, so lambdas capturing the
        // caller's locals by reference stay valid.
        QMetaObject::invokeMethod(qApp, std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
    }
}

// An empty title falls back to the program's name.
QString TitleOr(std::string_view title) {
    return title.empty() ? QStringLiteral("VORN XP")
                         : QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

}  // namespace

void WidgetUserInterface::Message(std::string_view text, MessageIcon icon, std::string_view title) {
    const QString body = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString caption = TitleOr(title);
    // The strings are converted before crossing threads; the by-reference capture is kept alive by
    // the blocking wait in OnUiThread.
    OnUiThread([&] {
        QMessageBox box(IconOf(icon), caption, body, QMessageBox::Ok, parent_.data());
        box.setObjectName("MessageBox");
        box.exec();
    });
}

bool WidgetUserInterface::Ask(std::string_view text, MessageIcon icon, std::string_view title) {
    const QString body = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString caption = TitleOr(title);
    bool yes = false;
    OnUiThread([&] {
        QMessageBox box(IconOf(icon), caption, body, QMessageBox::Yes | QMessageBox::No,
                        parent_.data());
        box.setObjectName("MessageBox");
        // No is the default, so Enter declines; any result other than Yes, including closing the
        // box, counts as no.
        box.setDefaultButton(QMessageBox::No);
        yes = box.exec() == QMessageBox::Yes;
    });
    return yes;
}

void WidgetUserInterface::Beep() {
    // Even the beep goes through the UI thread, so every call here is safe to make from a worker.
    OnUiThread([] { QApplication::beep(); });
}

}  // namespace vorn::platform
