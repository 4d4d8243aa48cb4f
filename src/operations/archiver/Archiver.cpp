// The archiver: a folder walked in name order into the ZIP writer, through an atomic target.
#include "operations/archiver/Archiver.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <system_error>
#include <vector>

#include "platform/zip/Zip.h"
#include "service/AtomicFile.h"

namespace vorn::operations {
namespace {

namespace fs = std::filesystem;

constexpr int kMaximumDeflate = 9;

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // The error_code overload makes a failed comparison, for example against a path that does not
    // exist, give false instead of throwing.
    return fs::equivalent(a, b, ec);
}

}  // namespace

// Examples: "Backup.ZIP" is returned unchanged, "Backup" becomes "Backup.zip", and "Backup.tar"
// becomes "Backup.tar.zip".
fs::path ArchiveName(const fs::path& chosen) {
    std::string extension = chosen.filename().extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".zip")
        return chosen;
    fs::path name = chosen;
    name += ".zip";
    return name;
}

ArchiveResult PackFolder(const fs::path& folder, const fs::path& archive,
                         const ArchiveOptions& options) {
    ArchiveResult result;
    std::error_code ec;
    // The error_code overload makes an unreadable path count as no folder instead of throwing.
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        result.outcome = ArchiveOutcome::NoFolder;
        return result;
    }
    try {
        service::AtomicFile target(archive, 0666, options.existing);

        // Walk first, so that the archive being written (and its temporary file, when the
        // target lies inside the folder) is never packed into itself.
        std::vector<fs::path> entries;
        for (auto it = fs::recursive_directory_iterator(folder);
             it != fs::recursive_directory_iterator(); ++it) {
            const fs::path& p = it->path();
            if (SameFile(p, target.TemporaryPath()) || SameFile(p, archive))
                continue;
            entries.push_back(p);
        }
        // Paths compare element by element, so a folder sorts before everything inside it ("a"
        // before "a/b").
        std::sort(entries.begin(), entries.end());

        std::uint64_t total = 0;
        for (const fs::path& p : entries) {
            std::error_code sizeError;
            // Only regular files count toward the total; symlink_status does not follow links, so
            // a link adds nothing.
            if (fs::is_regular_file(fs::symlink_status(p, sizeError)))
                total += fs::file_size(p, sizeError);
        }

        platform::zip::ZipWriteOptions zipOptions;
        zipOptions.level = kMaximumDeflate;
        zipOptions.password = std::string(options.password.View());
        // Skipped entries go to notPacked and are not counted as files or folders.
        zipOptions.onEntry = [&](const platform::zip::ZipWriteEvent& e) {
            if (e.skipped) {
                result.notPacked.push_back(e.name);
                return;
            }
            if (e.kind == platform::zip::ZipEntryKind::Directory)
                ++result.folders;
            else
                ++result.files;
            if (options.onItem)
                options.onItem({e.name, e.size, e.packedSize});
        };
        if (options.onProgress)
            zipOptions.onProgress = [&](std::uint64_t done) { options.onProgress(done, total); };

        platform::zip::ZipWriter writer(
            [&](const std::uint8_t* data, std::size_t size) { target.Write(data, size); },
            zipOptions);
        for (const fs::path& p : entries)
            writer.AddEntry(p, p.lexically_relative(folder).generic_string());
        writer.Finish();
        // Commit comes only after Finish; an exception anywhere before it ends in the catch below
        // with outcome Failed.
        target.Commit();
        result.outcome = ArchiveOutcome::Packed;
    } catch (const std::exception& e) {
        result.outcome = ArchiveOutcome::Failed;
        result.error = e.what();
    }
    return result;
}

}  // namespace vorn::operations
