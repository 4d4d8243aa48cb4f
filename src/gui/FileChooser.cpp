// The file dialogs of the windows, and the bytes of the names they hand back.
#include "gui/FileChooser.h"

#include <QFile>
#include <QFileDialog>
#include <filesystem>
#include <system_error>

#include "platform/QtFileNames.h"

namespace vorn::platform {

namespace fs = std::filesystem;

QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& folder,
                       const QStringList& filters, int filterIndex) {
    // filterIndex counts from 1. QStringList::value gives an empty string out of range, so 0 or a
    // too-large index preselects no filter.
    QString selected = filters.value(filterIndex - 1);
    const QString chosen =
        QFileDialog::getOpenFileName(parent, title, folder, filters.join(";;"), &selected);
    // Cancelling returns an empty string, which skips recovery.
    return chosen.isEmpty() ? chosen : RecoverChosenName(chosen);
}

QString RecoverChosenName(const QString& chosen) {
    constexpr QChar kReplacement(0xFFFD);
    if (!chosen.contains(kReplacement))
        return chosen;
    fs::path resolved;
    // The path is rebuilt one part at a time into resolved, so later parts are looked up under any
    // folder already recovered.
    for (const fs::path& part : ToPath(chosen)) {
        fs::path next = resolved / part;
        std::error_code ec;
        const QString wanted = FromPath(part);
        // A part is searched for only when it reads with U+FFFD and does not exist as written. An
        // existing part is kept even if it holds U+FFFD.
        if (wanted.contains(kReplacement) && !fs::exists(next, ec)) {
            fs::path match;
            int matches = 0;
            // A relative first part is searched in the working folder. A listing error ends the
            // scan and leaves the part as written.
            for (fs::directory_iterator it(resolved.empty() ? "." : resolved, ec), end;
                 !ec && it != end; it.increment(ec)) {
                const std::string bytes = it->path().filename().native();
                if (QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size()))) ==
                    wanted) {
                    match = it->path().filename();
                    ++matches;
                }
            }
            // Exactly one match is required. Two names whose different bytes both decode to the
            // same U+FFFD text stay ambiguous, so neither is chosen.
            if (matches == 1)
                next = resolved / match;
        }
        resolved = std::move(next);
    }
    return FromPath(resolved);
}

}  // namespace vorn::platform
