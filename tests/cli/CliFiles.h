// Small file helpers for the command tests of the service's commands.
#pragma once

#include <QString>
#include <fstream>
#include <string>

#include "support/TestFiles.h"

namespace vorn::cli::testing {

using testsupport::ReadWholeFile;
// The same reader for the QString paths these tests build.
inline std::string ReadWholeFile(const QString& path) {
    return testsupport::ReadWholeFile(path.toStdString());
}

inline void Spit(const QString& path, const std::string& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace vorn::cli::testing
