// The MD5 stamp: a file's md5sum record written beside it.
#include "operations/md5stamp/Md5Stamp.h"

#include "service/HelperLibraries.h"

namespace vorn::operations {

std::filesystem::path Md5StampPath(const std::filesystem::path& file) {
    return service::Md5RecordPath(file);
}

bool WriteMd5Stamp(const std::filesystem::path& file, service::ExistingTarget existing,
                   std::string* why) {
    // The record holds the digest and the name only, so no program version goes with it.
    return service::md5summ(file, {}, why, existing);
}

}  // namespace vorn::operations
