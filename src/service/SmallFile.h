// Reading a whole small file into memory, bounded by what its format can sensibly hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn::service {

// A file larger than its format allows; the message names the file, its size and the limit.
class FileTooLarge : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The whole content of `file`, at most `limit` bytes. `what` names the format for the message
// ("signature file"). A larger file raises FileTooLarge before anything is read, so a huge or
// hostile file costs no memory; a file that is no regular file or cannot be read raises
// std::filesystem::filesystem_error naming it. The buffer is sized once from the file's length (and grows only
// through SecureAppend), so secrets read this way leave no partial copies in freed memory.
std::string ReadSmallFile(const std::filesystem::path& file, std::size_t limit,
                          std::string_view what);

// "16 MiB", "1 KiB", "100 bytes": a limit as users read it.
std::string SizeText(std::uint64_t bytes);

}  // namespace vorn::service
