// Operations of the former helper libraries, built in: MD5 record, memory release, start-up fill.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "service/AtomicFile.h"
#include "service/Progress.h"
#include "service/SecureDelete.h"

namespace vorn::service {

// Writes "<file>.md5" (whole or not at all) holding one line in the form `md5sum -c` checks:
// the lower-case MD5 digest, two blanks and the file's base name, so the record can be
// checked in the file's own folder. true on success; false (nothing written) when the file
// cannot be read or the record cannot be written. programVersion is accepted for the
// callers' sake and not written: md5sum would take any extra line for a damaged record.
// On failure, `why` (when given) receives the cause in plain English ("No space left on
// device" and the path), for callers that can show it.
// An existing record is replaced only when `existing` says the user agreed (AtomicFile).
// Where md5summ writes file's record: the same name with ".md5" added.
std::filesystem::path Md5RecordPath(const std::filesystem::path& file);
bool md5summ(const std::filesystem::path& file, std::string_view programVersion,
             std::string* why = nullptr, ExistingTarget existing = ExistingTarget::Refuse);

// Hands the heap's free memory back to the system before the program ends.
void DefragMemory(int megabytes);

// The start-up free-space fill: megabytes x 1,000,000 bytes of the fill pattern written into
// the scratch folder and removed again. A full disk ends it early, which is no error here:
// the free space is then overwritten entirely.
FillResult FillFreeSpaceAtStart(const std::filesystem::path& scratchFolder, int megabytes,
                                const Progress& progress = {});

}  // namespace vorn::service
