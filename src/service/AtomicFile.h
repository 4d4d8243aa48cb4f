// Writing a target file so that it appears whole or not at all: temporary name, flush, rename.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string_view>

namespace vorn::service {

// A new file written under a hidden temporary name in the target's folder and renamed over
// the target by Commit() once everything is written and on the disk. Until then an existing
// target stays untouched; when the object goes away without Commit (an error, a cancel)
// the temporary file is removed, so a failure never leaves a half-written target behind.
//
//   AtomicFile out(target);
//   out.Stream() << ...;            // or out.Write(bytes)
//   out.Commit();
//
// Write errors (a full disk, a quota) are raised as std::filesystem::filesystem_error with the
// target's path, at the latest by Commit.
class AtomicFile {
  public:
    // mode is the permission of the new file before the process umask (0600 for secrets).
    explicit AtomicFile(std::filesystem::path target, unsigned mode = 0666);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(const void* data, std::size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // A buffered stream on the temporary file, for engines that write to std::ostream.
    std::ostream& Stream();

    // Flushes, syncs, renames over the target and syncs the folder. Throws on any failure,
    // after which the temporary file is gone and the target unchanged.
    void Commit();
    // Removes the temporary file now; the target stays as it was.
    void Discard();

    const std::filesystem::path& Target() const { return target_; }
    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    bool Committed() const { return committed_; }

  private:
    class Buffer;
    [[noreturn]] void Fail(std::string_view what, int error);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

// Writes bytes as the whole content of target through an AtomicFile.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         unsigned mode = 0666);

}  // namespace vorn::service
