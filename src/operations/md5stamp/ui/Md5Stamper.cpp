// The file list's "Подписать MD5".
#include "operations/md5stamp/ui/Md5Stamper.h"

#include "gui/BackgroundTask.h"
#include "gui/CommandHost.h"
#include "gui/DialogContext.h"
#include "gui/TargetQuestion.h"
#include "operations/md5stamp/Md5Stamp.h"
#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"

namespace vorn::operations {

// The stamper keeps references to the context and the host, so both must outlive it.
Md5Stamper::Md5Stamper(platform::DialogContext& context, platform::CommandHost& host,
                       QObject* parent)
    : QObject(parent), context_(context), host_(host) {}

// An empty path, or a declined replacement, returns before anything is written. These early
// returns also skip the Refresh below.
void Md5Stamper::StampFile(const QString& path) {
    if (path.isEmpty())
        return;
    const std::filesystem::path file = platform::ToPath(path);
    const auto existing = platform::AskToReplace(context_.ui, Md5StampPath(file));
    if (!existing)
        return;
    // The task returns WriteMd5Stamp's result, and the success message appears only when Run
    // reports true. A failed write shows no message here.
    const bool done = platform::BackgroundTask::Run(context_.wait, [&](platform::TaskProgress& p) {
        p.SetStage(tr("Подписать MD5"));
        return WriteMd5Stamp(file, *existing);
    });
    if (done) {
        context_.ui.Message(tr("Подписано успешно!").toStdString(),
                            platform::MessageIcon::Information);
    }
    // Refresh runs after every attempted write, whether it succeeded or failed.
    host_.Refresh();
}

}  // namespace vorn::operations
