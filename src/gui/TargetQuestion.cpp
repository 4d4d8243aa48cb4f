// Asking before a run whether an existing target may be replaced.
#include "gui/TargetQuestion.h"

#include <QCoreApplication>

#include "platform/QtFileNames.h"
#include "platform/UserInterface.h"

namespace vorn::platform {

std::optional<service::ExistingTarget> AskToReplace(UserInterface& ui,
                                                    const std::filesystem::path& target,
                                                    const QString& question) {
    std::error_code ec;
    // A folder is no file to replace: the run is left to refuse it and say so.
    if (!service::TargetTaken(target) ||
        std::filesystem::is_directory(std::filesystem::symlink_status(target, ec)))
        return service::ExistingTarget::Refuse;
    const QString text = question.isEmpty()
                             ? QCoreApplication::translate(
                                   "TargetQuestion", "Файл «%1» уже существует. Заменить его?")
                             : question;
    if (!ui.Ask(text.arg(DisplayName(target)).toStdString(), MessageIcon::Warning))
        return std::nullopt;
    return service::ExistingTarget::Replace;
}

}  // namespace vorn::platform
