// The hashing module without its window: the ten-line algorithm list and one-pass file digests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "crypto/hash/Hash.h"
#include "service/Progress.h"

namespace vorn::operations {

enum class HashingOutcome {
    kDone,         // every checked line has its output line
    kFileMissing,  // nothing exists at the path (or it is a folder, or the path is empty)
    kAccessError,  // the file could not be opened or read
    kCancelled,    // the progress callback asked to stop; no output
};

struct HashingResult {
    HashingOutcome outcome = HashingOutcome::kDone;
    // "<Algorithm>: <HEX>" per checked line, in list order.
    std::vector<std::string> lines;
    // For kAccessError, the system's reason ("Permission denied"), for messages that show it.
    std::string detail;
};

// The algorithm list holds one line per hash kind, sorted by name without regard to case,
// each with a check mark (none checked at first). A run reads the file once, in pieces of
// kReadPiece bytes, and feeds every piece to every checked kind.
class HashingModule {
  public:
    static constexpr std::size_t kReadPiece = 16384;

    HashingModule();
    ~HashingModule();
    HashingModule(const HashingModule&) = delete;
    HashingModule& operator=(const HashingModule&) = delete;

    std::size_t LineCount() const { return lines_.size(); }
    // "<Algorithm> (Digest size: <bits> bits)".
    const std::string& LineText(std::size_t index) const;
    const crypto::HashKind& LineKind(std::size_t index) const;
    // The line of the kind with this id, or LineCount() when there is none.
    std::size_t LineOf(int kindId) const;

    bool Checked(std::size_t index) const;
    void SetChecked(std::size_t index, bool on);
    void CheckAll(bool on);

    // Digests the file at path under every checked line. Progress gets bytes read and the
    // file's size after each piece; answering false cancels.
    HashingResult HashFile(const std::filesystem::path& path,
                           const service::Progress& progress = {});
    // The same over an open stream (standard input); total is 0 when unknown.
    HashingResult HashStream(std::istream& in, std::uint64_t total,
                             const service::Progress& progress = {});

    // One output line as the module writes it.
    static std::string OutputLine(const crypto::Hash& hash, const std::uint8_t* digest);

  private:
    struct Line {
        const crypto::HashKind* kind;
        std::string text;
        std::unique_ptr<crypto::Hash> hash;
        bool checked = false;
    };
    const Line& At(std::size_t index) const;

    std::vector<Line> lines_;
};

}  // namespace vorn::operations
