// Small file helpers for the command tests of the service's commands.
#pragma once

#include <QString>
#include <fstream>
#include <iterator>
#include <string>

namespace vorn::cli::testing {

inline std::string Slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Spit(const QString& path, const std::string& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace vorn::cli::testing
