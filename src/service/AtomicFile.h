// Writing a target file so that it appears whole or not at all: temporary name, flush, rename.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

namespace vorn::service {

// What may become of a file that already stands under a target's name when a writer begins.
// One rule for every target: a file is replaced only when the user said so for that file.
enum class ExistingTarget {
    Refuse,   // a taken name fails the writer at once, and Commit never replaces a file that
              // appeared under the name meanwhile
    Replace,  // the user agreed to replace the file standing there when the writer began:
              // Commit replaces that very file and no other (one put there since is kept)
    Number,   // nothing is replaced: the new file takes "stem (1).ext", ... (CommitAsNew)
};

// Which file stands under a name, as lstat sees it: the same inode unchanged since.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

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
//
// What stands under the target's name is recorded when the object is made (the run begins):
// nothing, or the file the user agreed to replace (ExistingTarget::Replace). Commit places the
// new file only while that still holds, up to the rename itself, so two runs aimed at one
// target never replace each other's result, whether or not the other is still running. The
// written file also stays locked (flock) while the object lives, and Commit refuses to replace
// a file another AtomicFile still holds. A caller that acts on what it wrote afterwards
// (destroying the source of a container) keeps the object until it is done and asks
// IsStillTarget() right before.
class AtomicFile {
  public:
    // mode is the permission of the new file before the process umask (0600 for secrets).
    // With ExistingTarget::Refuse a taken name is refused here (std::errc::file_exists); a
    // folder under the name is always refused.
    explicit AtomicFile(std::filesystem::path target, unsigned mode = 0666,
                        ExistingTarget existing = ExistingTarget::Refuse);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(const void* data, std::size_t size);
    void Write(std::string_view bytes) { Write(bytes.data(), bytes.size()); }
    // A buffered stream on the temporary file, for engines that write to std::ostream.
    std::ostream& Stream();

    // Flushes, syncs, renames into place and syncs the folder. Throws on any failure, after
    // which the temporary file is gone and the target unchanged: a name that was free when the
    // writer began and is taken now fails with EEXIST, a file other than the one agreed to be
    // replaced (or one another live AtomicFile holds) with EBUSY. With ExistingTarget::Number
    // it is CommitAsNew.
    void Commit();
    // As Commit, but never replaces anything: when the name is taken, the file is named
    // "stem (1).ext", "stem (2).ext", ... instead. Returns the name it got (also Target()).
    std::filesystem::path CommitAsNew();
    // True while the target's name still leads to the file this object committed.
    bool IsStillTarget() const;
    // Removes the temporary file now; the target stays as it was.
    void Discard();

    const std::filesystem::path& Target() const { return target_; }
    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    bool Committed() const { return committed_; }

  private:
    class Buffer;
    [[noreturn]] void Fail(std::string_view what, int error);
    void Flush();
    void Placed();
    void ReplaceAgreed();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    ExistingTarget existing_ = ExistingTarget::Refuse;
    std::optional<FileIdentity> agreed_;  // empty: the name was free
    int fd_ = -1;                         // kept open after the commit: it holds the lock
    bool committed_ = false;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
    std::unique_ptr<Buffer> buffer_;
    std::unique_ptr<std::ostream> stream_;
};

// True when both paths lead to one file (links followed), or name the same place when
// neither exists: for refusing to write a file over the one it is made from.
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// True when something (a file, a link, a folder) stands under the name: a writer with
// ExistingTarget::Refuse would refuse it, a window asks first.
bool TargetTaken(const std::filesystem::path& target);

// Writes bytes as the whole content of target through an AtomicFile.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         unsigned mode = 0666, ExistingTarget existing = ExistingTarget::Refuse);

}  // namespace vorn::service
