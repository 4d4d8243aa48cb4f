// Destroying files and folders from the main window.
#include "operations/shredding/ui/Shredder.h"

#include "gui/BackgroundTask.h"
#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "operations/shredding/Shredding.h"
#include "operations/shredding/ui/FolderRefusalText.h"
#include "operations/shredding/ui/OverwriteReachText.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"
#include "service/SecureDelete.h"
#include "service/VornCryptoAPI.h"

namespace vorn::operations {

namespace fs = std::filesystem;
using platform::MessageIcon;

namespace {
// context_.ui takes std::string, so every question and message goes through here as UTF-8 from
// toStdString.
std::string Utf8(const QString& text) {
    return text.toStdString();
}
}  // namespace

Shredder::Shredder(platform::DialogContext& context, platform::CommandHost& host, QObject* parent)
    : QObject(parent),
      context_(context),
      host_(host),
      reach_([](const fs::path& path) { return OverwriteReachOf(path); }) {}

bool Shredder::AskWithReachNote(const QString& question, const fs::path& path) {
    // An empty probe, set through SetReachProbe, gives no findings and so the plain question.
    const QString note =
        OverwriteReachText(reach_ ? reach_(path) : std::vector<ReachFinding>{}, ReachScope::Files);
    return context_.ui.Ask(Utf8(WithReachNote(question, note)),
                           note.isEmpty() ? MessageIcon::Information : MessageIcon::Warning);
}

void Shredder::ShredSelectedFile() {
    host_.Hint(tr("Пользуйтесь этой функцией с особой осторожностью!"));
    // An empty selection or a selected folder makes ShredFile return without a question, since
    // ShredTargetOf is then not File.
    ShredFile(host_.SelectedFile());
}

void Shredder::ShredPath(const QString& path) {
    if (ShredTargetOf(platform::ToPath(path)) == ShredTarget::Folder)
        DestroyFolder(path);
    else
        ShredFile(path);
}

void Shredder::ShredFile(const QString& path) {
    const fs::path file = platform::ToPath(path);
    // Nothing and Folder both return silently here; folders go through DestroyFolder instead.
    if (ShredTargetOf(file) != ShredTarget::File)
        return;
    const QString shown = platform::DisplayName(file);
    if (!AskWithReachNote(tr("Уничтожить файл: ") + shown + tr(" ?"), file))
        return;
    try {
        // The success texts below follow only when Run returns without throwing. A thrown
        // std::exception lands in the catch.
        platform::BackgroundTask::Run(context_.wait, [&](platform::TaskProgress& p) {
            p.SetStage(tr("Уничтожение файла"));
            context_.api.Shred(file, p);
        });
        host_.SetInformation(tr("Файл ") + shown + tr(" уничтожен."));
        context_.ui.Message(Utf8(tr("Файл уничтожен.")), MessageIcon::Information);
    } catch (const std::exception&) {
        context_.ui.Message(Utf8(tr("Ошибка удаления файла!")), MessageIcon::Error);
    }
    // The lists are refreshed after success or failure, but not when the path was refused or the
    // question declined.
    host_.Refresh();
}

void Shredder::DestroyFolder(const QString& chosen) {
    const fs::path folder = platform::ToPath(chosen);
    // "/", the home folder and what holds it, or a link: refused before any question.
    const service::FolderRefusal refusal = service::CheckFolderToDestroy(folder);
    // Refused folders get a beep and a warning that joins the displayed name with the translated
    // reason. Nothing is asked and nothing is deleted.
    if (refusal != service::FolderRefusal::None) {
        context_.ui.Beep();
        context_.ui.Message(
            Utf8(tr("Каталог \"%1\" не уничтожается.\n%2")
                     .arg(platform::DisplayName(folder), operations::FolderRefusalText(refusal))),
            MessageIcon::Warning);
        return;
    }
    if (!AskWithReachNote(
            tr("Вы действительно хотите уничтожить каталог: ") + platform::DisplayName(folder),
            folder))
        return;
    // stepOut_ is optional. When set, it moves the file lists to the parent before deletion so
    // that nothing shows the folder while it goes.
    if (stepOut_)
        stepOut_(platform::FromPath(folder.parent_path()));
    try {
        platform::BackgroundTask::Run(context_.wait, [&](platform::TaskProgress& p) {
            p.SetStage(tr("Уничтожить"), platform::ProgressUnit::Entries);
            context_.api.DeleteDir(folder);
        });
        host_.SetInformation(tr("Каталог уничтожен"));
        context_.ui.Beep();
        host_.SetInformation(tr("Работа DCSystem..."));
        // Cleaning the free space (kCleanAfterFolderMegabytes, 50) runs only after DeleteDir
        // returned. A throw from either task ends in the same catch.
        platform::BackgroundTask::Run(
            context_.wait,
            [&](platform::TaskProgress& p) {
                p.SetStage(tr("Работа DCSystem..."), platform::ProgressUnit::Megabytes);
                context_.api.DiskCleanSystem(kCleanAfterFolderMegabytes, p);
            },
            true);
        host_.SetInformation(tr("Работа DCSystem завершена."));
    } catch (const std::exception& e) {
        // The exception's own text is shown as it is, not through tr or Utf8.
        context_.ui.Message(e.what(), MessageIcon::Error);
    }
    host_.Refresh();
}

}  // namespace vorn::operations
