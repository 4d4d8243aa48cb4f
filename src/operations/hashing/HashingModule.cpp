// One read pass over a file feeding every chosen hash kind; output in list order.
#include "operations/hashing/HashingModule.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "crypto/hash/HashKinds.h"

namespace vorn::operations {

// Builds one Line per kind in the order AllHashKinds returns, creating each kind's hash object
// once here, so that a run only re-initialises it; every line starts unchecked through the Line
// default.
HashingModule::HashingModule() {
    // AllHashKinds is already in the order the list shows.
    for (const crypto::HashKind* kind : crypto::AllHashKinds()) {
        Line line;
        line.kind = kind;
        // For a kind whose algorithm is "X" and whose hashSize is 256, the text reads "X (Digest
        // size: 256 bits)".
        line.text = std::string(kind->algorithm) +
                    " (Digest size: " + std::to_string(kind->hashSize) + " bits)";
        line.hash = kind->Create();
        lines_.push_back(std::move(line));
    }
}

HashingModule::~HashingModule() = default;

// The bounds check shared by every index accessor: an index at or past LineCount() throws
// std::out_of_range instead of reading past the vector.
const HashingModule::Line& HashingModule::At(std::size_t index) const {
    if (index >= lines_.size())
        throw std::out_of_range("no such hash line");
    return lines_[index];
}

const std::string& HashingModule::LineText(std::size_t index) const {
    return At(index).text;
}

const crypto::HashKind& HashingModule::LineKind(std::size_t index) const {
    return *At(index).kind;
}

// A linear search that returns the first line with this id; its "none" answer equals LineCount(),
// which the index accessors reject by throwing.
std::size_t HashingModule::LineOf(int kindId) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind->id == kindId)
            return i;
    return lines_.size();
}

bool HashingModule::Checked(std::size_t index) const {
    return At(index).checked;
}

void HashingModule::SetChecked(std::size_t index, bool on) {
    // Called only for its bounds check, so an out-of-range index throws before the write below.
    At(index);
    lines_[index].checked = on;
}

void HashingModule::CheckAll(bool on) {
    for (Line& line : lines_)
        line.checked = on;
}

// HashSize is in bits and is divided by 8 for the byte count HexDigest reads, e.g. 256 bits gives
// 32 bytes.
std::string HashingModule::OutputLine(const crypto::Hash& hash, const std::uint8_t* digest) {
    return hash.Algorithm() + ": " +
           crypto::HexDigest(digest, static_cast<std::size_t>(hash.HashSize() / 8));
}

HashingResult HashingModule::HashFile(const std::filesystem::path& path,
                                      const service::Progress& progress) {
    HashingResult result;
    std::error_code ec;
    // An empty path counts as missing without touching the file system, and an error from exists()
    // makes it return false, so that also counts as missing.
    if (path.empty() || !std::filesystem::exists(path, ec) ||
        std::filesystem::is_directory(path, ec)) {
        result.outcome = HashingOutcome::kFileMissing;
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.outcome = HashingOutcome::kAccessError;
        // The open failure's errno supplies the system reason kept in detail.
        result.detail = std::strerror(errno);
        return result;
    }
    // A size is known only for a regular file; for anything else, or when the size query fails and
    // sets ec, HashStream gets 0, meaning unknown.
    const std::uint64_t size =
        std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    return HashStream(in, ec ? 0 : size, progress);
}

HashingResult HashingModule::HashStream(std::istream& in, std::uint64_t total,
                                        const service::Progress& progress) {
    HashingResult result;
    std::vector<crypto::Hash*> chosen;
    for (Line& line : lines_) {
        if (!line.checked)
            continue;
        // Init resets each checked hash before the pass, so the same objects serve every run;
        // unchecked hashes are not touched and give no output line.
        line.hash->Init();
        chosen.push_back(line.hash.get());
    }
    // Every early exit goes through abandon, which wipes the partial state of each chosen hash and
    // returns the given outcome with no output lines.
    auto abandon = [&](HashingOutcome outcome) {
        for (crypto::Hash* h : chosen)
            h->Wipe();
        result.outcome = outcome;
        return result;
    };

    // An istream read comes back short only at the end of the data or on an error, so a
    // short piece ends the pass; a pipe that delivers in small bursts is still read whole.
    std::vector<char> piece(kReadPiece);
    std::uint64_t done = 0;
    for (;;) {
        // Cleared so that a failed read with no system error reports "read error" instead of a
        // leftover code.
        errno = 0;
        try {
            in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        } catch (const std::ios_base::failure&) {
            // Only streams that ask for exceptions get here; treat it as any read error.
            in.setstate(std::ios::badbit);
        }
        const auto got = static_cast<std::size_t>(in.gcount());
        if (in.bad()) {
            result.detail = errno != 0 ? std::strerror(errno) : "read error";
            return abandon(HashingOutcome::kAccessError);
        }
        for (crypto::Hash* h : chosen)
            h->Update(piece.data(), static_cast<std::uint32_t>(got));
        done += got;
        // The total is raised to done when the data outruns it, e.g. an unknown total of 0 after
        // one 16384-byte piece reports 16384 of 16384, so done never exceeds total; a false answer
        // cancels.
        if (!service::Report(progress, done, total < done ? done : total))
            return abandon(HashingOutcome::kCancelled);
        // A 40000-byte file reads 16384, 16384, then a short 7232 that ends the loop; a file of
        // exactly 32768 bytes ends on a third read of 0 bytes, which still reports progress.
        if (got < piece.size())
            break;
    }

    // Output lines come in list order because chosen was filled by walking lines_ in order.
    for (crypto::Hash* h : chosen) {
        std::vector<std::uint8_t> digest(static_cast<std::size_t>(h->HashSize() / 8));
        h->Final(digest.data());
        result.lines.push_back(OutputLine(*h, digest.data()));
    }
    return result;
}

}  // namespace vorn::operations
