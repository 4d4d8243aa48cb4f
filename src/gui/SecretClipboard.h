// Puts a password on the clipboard as password managers do: marked secret, so clipboard
// history tools keep no copy, and taken back after a while unless something else was copied.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

namespace vorn::platform {

class SecretClipboard : public QObject {
  public:
    static constexpr int kClearAfterMs = 10'000;

    explicit SecretClipboard(QObject* parent = nullptr, int clearAfterMs = kClearAfterMs);

    // Puts text on the clipboard as plain text with the hint "x-kde-passwordManagerHint:
    // secret", and empties the clipboard clearAfterMs later if it still holds that text.
    void Put(const QString& text);

  private:
    void ClearIfStillOurs();

    QTimer timer_;
    QByteArray digest_;  // of the text put, so the secret itself is not kept here
};

}  // namespace vorn::platform
