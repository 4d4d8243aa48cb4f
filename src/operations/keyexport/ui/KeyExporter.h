// The main window's "Экспорт" and "Импорт" of the Keys menu: a personal key armoured as text
// beside it, and an armoured key read back into the scratch folder.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace vorn::platform {
class CommandHost;
struct DialogContext;
}  // namespace vorn::platform

namespace vorn::operations {

class KeyExporter : public QObject {
    Q_OBJECT
  public:
    KeyExporter(platform::DialogContext& context, platform::CommandHost& host,
                QObject* parent = nullptr);

    // Chooses a file in an open dialog with the filter of that number (1 key files, 2 texts,
    // 3 all, 4 ASCII keys); replaceable so tests need no dialog.
    void SetKeyFileChooser(std::function<QString(int filter)> choose) {
        chooseKeyFile_ = std::move(choose);
    }

    void ExportKey();
    void ImportKey();

  private:
    platform::DialogContext& context_;
    platform::CommandHost& host_;
    std::function<QString(int)> chooseKeyFile_;
};

}  // namespace vorn::operations
