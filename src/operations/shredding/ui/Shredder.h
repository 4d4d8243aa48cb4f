// Destroying files and folders from the main window: the shred command on the selected file,
// the folder list's "Уничтожить" and a path handed to the program.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "operations/shredding/OverwriteReach.h"

namespace vorn::platform {
class CommandHost;
struct DialogContext;
}  // namespace vorn::platform

namespace vorn::operations {

class Shredder : public QObject {
    Q_OBJECT
  public:
    Shredder(platform::DialogContext& context, platform::CommandHost& host,
             QObject* parent = nullptr);

    // "Уничтожить файл..." on the file selected in the file list.
    void ShredSelectedFile();
    // A folder as the folder list's "Уничтожить", a file as the shred command; each asks its
    // question first, and a path that is neither is left alone.
    void ShredPath(const QString& path);
    // A plain file, after "Уничтожить файл: ... ?".
    void ShredFile(const QString& path);
    // A folder the destroying rule allows, after its question; the free space is cleaned
    // afterwards.
    void DestroyFolder(const QString& folder);

    // Where the file lists go before a folder is destroyed (they are given its parent), so
    // that nothing shows the folder while it goes.
    void SetStepOut(std::function<void(const QString& parent)> stepOut) {
        stepOut_ = std::move(stepOut);
    }

    // What the questions say about where overwriting cannot reach; tests fake the storage.
    void SetReachProbe(ReachProbe probe) { reach_ = std::move(probe); }

  private:
    // The question, with the note on the storage under path below it.
    bool AskWithReachNote(const QString& question, const std::filesystem::path& path);

    platform::DialogContext& context_;
    platform::CommandHost& host_;
    std::function<void(const QString&)> stepOut_;
    ReachProbe reach_;
};

}  // namespace vorn::operations
