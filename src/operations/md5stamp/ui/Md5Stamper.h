// The file list's "Подписать MD5": the selected file's MD5 stamp beside it.
#pragma once

#include <QObject>
#include <QString>

namespace vorn::platform {
class CommandHost;
struct DialogContext;
}  // namespace vorn::platform

namespace vorn::operations {

class Md5Stamper : public QObject {
    Q_OBJECT
  public:
    Md5Stamper(platform::DialogContext& context, platform::CommandHost& host,
               QObject* parent = nullptr);

    // Writes the stamp of file, asking first where one is there already; nothing for an
    // empty path.
    void StampFile(const QString& path);

  private:
    platform::DialogContext& context_;
    platform::CommandHost& host_;
};

}  // namespace vorn::operations
