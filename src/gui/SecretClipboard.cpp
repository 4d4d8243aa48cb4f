// The clipboard for secrets: the manager hint, and clearing unless the user copied since.
#include "gui/SecretClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QMimeData>

namespace vorn::platform {
namespace {

QByteArray DigestOf(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

}  // namespace

SecretClipboard::SecretClipboard(QObject* parent, int clearAfterMs) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(clearAfterMs);
    connect(&timer_, &QTimer::timeout, this, &SecretClipboard::ClearIfStillOurs);
}

void SecretClipboard::Put(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    data->setData("x-kde-passwordManagerHint", "secret");
    QApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    digest_ = DigestOf(text);
    timer_.start();
}

void SecretClipboard::ClearIfStillOurs() {
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* now = clipboard->mimeData(QClipboard::Clipboard);
    // Another program's copy, or another copy of ours, stays where the user put it.
    if (now != nullptr && now->hasText() && DigestOf(now->text()) == digest_ &&
        now->data("x-kde-passwordManagerHint") == "secret")
        clipboard->clear(QClipboard::Clipboard);
    digest_.clear();
}

}  // namespace vorn::platform
