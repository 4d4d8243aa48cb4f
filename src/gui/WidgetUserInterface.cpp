// Message boxes, questions and the beep of the desktop program: the one home of QMessageBox.
#include "gui/WidgetUserInterface.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace vorn::platform {

namespace {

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
    if (QThread::currentThread() == qApp->thread()) {
        fn();
    } else {
        QMetaObject::invokeMethod(qApp, std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
    }
}

// A box goes above whatever modal window is up (the wait window while work runs, a dialog),
// else on the window the seam was given: a message must never hide behind another window.
QWidget* OwnerFor(QWidget* fallback) {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    return fallback;
}

// Keeps a box above an owner that stays on top of everything (the wait window).
void KeepAboveOwner(QMessageBox& box) {
    if (const QWidget* owner = box.parentWidget();
        owner && (owner->windowFlags() & Qt::WindowStaysOnTopHint)) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
}

QString TitleOr(std::string_view title) {
    return title.empty() ? QStringLiteral("VORN XP")
                         : QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

}  // namespace

void WidgetUserInterface::Message(std::string_view text, MessageIcon icon, std::string_view title) {
    const QString body = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString caption = TitleOr(title);
    OnUiThread([&] {
        QMessageBox box(IconOf(icon), caption, body, QMessageBox::Ok, OwnerFor(parent_.data()));
        box.setObjectName("MessageBox");
        KeepAboveOwner(box);
        box.exec();
    });
}

bool WidgetUserInterface::Ask(std::string_view text, MessageIcon icon, std::string_view title) {
    const QString body = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString caption = TitleOr(title);
    bool yes = false;
    OnUiThread([&] {
        QMessageBox box(IconOf(icon), caption, body, QMessageBox::Yes | QMessageBox::No,
                        OwnerFor(parent_.data()));
        box.setObjectName("MessageBox");
        KeepAboveOwner(box);
        box.setDefaultButton(QMessageBox::No);
        yes = box.exec() == QMessageBox::Yes;
    });
    return yes;
}

Answer WidgetUserInterface::AskOrCancel(std::string_view text, MessageIcon icon,
                                        std::string_view title) {
    const QString body = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString caption = TitleOr(title);
    Answer answer = Answer::Cancel;
    OnUiThread([&] {
        QMessageBox box(IconOf(icon), caption, body,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        OwnerFor(parent_.data()));
        box.setObjectName("MessageBox");
        KeepAboveOwner(box);
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
            case QMessageBox::Yes:
                answer = Answer::Yes;
                break;
            case QMessageBox::No:
                answer = Answer::No;
                break;
            default:
                break;
        }
    });
    return answer;
}

void WidgetUserInterface::Beep() {
    OnUiThread([] { QApplication::beep(); });
}

}  // namespace vorn::platform
