// Streaming ZIP packing and safe extraction on libarchive, shared by containers and the archiver.
//
// Packing (ZipWriter) reads files and folders from disk and hands the archive bytes, in
// order, to a caller-given sink; nothing of the archive is written to disk unless the sink
// does it. Reading (ExtractZip, TestZip) pulls the archive from a caller-given source in one
// pass, so a decrypting pipe can feed it directly.
//
// Errors: damaged archives, unreadable files and refused options throw ZipError. Exceptions
// thrown by the caller's sink, source or callbacks pass through unchanged, which is how a
// caller cancels (throw its own type from a callback) or reports its own failure.
//
// Extraction rule (documented in README.md too):
//   - entry names are taken relative to the target folder; an absolute name, a name with a
//     ".." part, a hard link, a device or fifo, and a symbolic link that is absolute or
//     resolves outside the target folder are refused (reported, not written);
//   - nothing is written through a symbolic link that leads out of the target folder;
//   - an existing file is never overwritten: the entry is written as "name (1).ext",
//     "name (2).ext", ... and the event says so; existing folders are merged into;
//   - each file is written under a hidden temporary name (".vorn-part-XXXXXX") in its
//     folder and renamed into place only when its data is whole and its CRC checked, so a
//     source that breaks off leaves the entries extracted whole and no half file;
//   - symbolic links are made after all other entries, so no entry is written through a
//     link that the same archive made;
//   - a name that is neither flagged nor valid UTF-8 keeps its bytes when the entry was
//     packed on Unix and is decoded from CP866 or CP1251 when it was packed on DOS or
//     Windows (EntryNames.h).
// Packing stores every name as its bytes: valid UTF-8 with the "UTF-8 names" flag, any
// other bytes without it.
// The one-pass reader sees only local headers. Our packer records each entry's type
// there; other packers record it only in the central directory, so their links arrive as
// small files holding the link's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform::zip {

// A damaged or unreadable archive, a file that cannot be read while packing, or a failure
// of libarchive itself. The message is plain English and names the path involved.
class ZipError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Receives the archive's bytes in order. Throw to stop packing (disk full, cancel).
using ZipSink = std::function<void(const std::uint8_t* data, std::size_t size)>;

// Fills up to `capacity` bytes and returns how many; 0 means the archive's bytes are all
// delivered. Throw to stop reading.
using ZipSource = std::function<std::size_t(std::uint8_t* buffer, std::size_t capacity)>;

enum class ZipEntryKind { File, Directory, Symlink, Other };

// ---------------------------------------------------------------------------------------
// Packing

struct ZipWriteEvent {
    std::string name;  // entry name in the archive: its bytes, '/'-separated
    ZipEntryKind kind = ZipEntryKind::File;
    std::uint64_t size = 0;  // the file's own size
    // Archive bytes the entry took (its headers included); shown as the compressed size.
    std::uint64_t packedSize = 0;
    bool skipped = false;  // a socket, fifo or device: not packed, only reported
    // Files and links packed from disk: which file it was and its modification time as it
    // was packed (the file's, not a link's target's), so a caller can tell later whether
    // what is on disk is still what the archive holds.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
};

struct ZipWriteOptions {
    int level = 6;  // deflate level 1..9; 0 stores entries uncompressed
    // Non-empty: every file entry is encrypted with WinZip AES-256 under this password.
    std::string password;
    // Files whose samples look random (compressed media, archives, ciphertext) are stored
    // instead of deflated: deflate would only spend time on them, and inflating is slower
    // than copying when they are read back.
    bool storeIncompressible = true;
    // Symbolic links are stored as links by default (their target text); with true the
    // file or folder they point to is packed in their place (folder loops are refused).
    bool followSymlinks = false;
    // After each entry (packed or skipped).
    std::function<void(const ZipWriteEvent&)> onEntry;
    // Input bytes read so far, called often during long files; throw from it to cancel.
    std::function<void(std::uint64_t bytesRead)> onProgress;
};

// What a source holds, for a progress bar's total.
struct ZipSourceSize {
    std::uint64_t files = 0;
    std::uint64_t folders = 0;
    std::uint64_t bytes = 0;
};
ZipSourceSize MeasureSource(const std::filesystem::path& source, bool followSymlinks = false);

class ZipWriter {
  public:
    ZipWriter(ZipSink sink, ZipWriteOptions options = {});
    // Writes to a stream; a stream that goes bad throws ZipError.
    ZipWriter(std::ostream& out, ZipWriteOptions options = {});
    // Without Finish() the archive is left incomplete: nothing more reaches the sink.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // A file is packed under its own name; a folder's content is packed with names relative
    // to the folder (the folder's own name is not stored), hidden files and empty
    // sub-folders included, in name order.
    void AddPath(const std::filesystem::path& source);
    // One file, folder entry or link from disk under `entryName`; a folder adds only its
    // own entry (no content).
    void AddEntry(const std::filesystem::path& path, std::string_view entryName);
    // A folder's content, recursively, with names `prefix` + relative path.
    void AddFolderContent(const std::filesystem::path& folder, std::string_view prefix = {});
    // A file entry from memory.
    void AddData(std::string_view entryName, const void* data, std::size_t size);
    // Writes the central directory; the archive is complete when this returns.
    void Finish();

    std::uint64_t BytesWritten() const;  // archive bytes handed to the sink so far
    std::uint64_t BytesRead() const;     // file bytes read from disk so far

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------------------
// Reading

enum class ZipEntryOutcome {
    Extracted,  // written under its own name
    Renamed,    // a file of that name existed; written as "name (n).ext"
    Refused,    // not written; `reason` says why
    Tested,     // read and checked, nothing written (TestZip)
};

struct ZipReadEvent {
    std::string name;  // the entry's name, decoded as EntryNames.h says
    ZipEntryKind kind = ZipEntryKind::File;
    std::uint64_t size = 0;
    ZipEntryOutcome outcome = ZipEntryOutcome::Extracted;
    std::filesystem::path writtenTo;  // where it was written (Extracted, Renamed)
    std::string reason;               // why it was refused
};

struct ZipExtractOptions {
    std::string password;  // for encrypted entries
    // fsync every file before it is renamed into place: for callers that destroy the
    // archive's only other copy afterwards.
    bool syncFiles = false;
    // After each entry, with its outcome; throw from it to cancel.
    std::function<void(const ZipReadEvent&)> onEntry;
};

struct ZipExtractReport {
    std::uint64_t files = 0, folders = 0, links = 0, bytes = 0;
    std::vector<ZipReadEvent> renamed;
    std::vector<ZipReadEvent> refused;
};

// An archive that can be read from any position. An archive of plain layout (what our
// packer writes; CentralDirectory.h says exactly) is then read by its central directory:
// each entry's size comes from there, so a stored entry is copied out as it is instead of
// searched through for where its data ends. Any other archive is read in one pass from its
// start, exactly as from a ZipSource.
class ZipRandomSource {
  public:
    virtual ~ZipRandomSource() = default;
    virtual std::uint64_t Size() const = 0;
    // The next Read starts at `offset` (at most Size()).
    virtual void Seek(std::uint64_t offset) = 0;
    // Fills up to `capacity` bytes from the current position on and moves past them;
    // fewer only at the end. Throw to stop reading.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t capacity) = 0;
};

// Extracts the archive delivered by `source` into `target` (created when missing) by the
// rule at the top of this file. Throws ZipError for a damaged or broken-off archive; the
// entries extracted whole before the damage stay, and the report so far is lost with the
// exception, so callers that need it should collect events through onEntry.
ZipExtractReport ExtractZip(const ZipSource& source, const std::filesystem::path& target,
                            const ZipExtractOptions& options = {});

// The same from a source that can seek; the same rule and errors.
ZipExtractReport ExtractZip(ZipRandomSource& source, const std::filesystem::path& target,
                            const ZipExtractOptions& options = {});

struct ZipTestReport {
    std::uint64_t entries = 0, bytes = 0;
};

// Reads every entry and checks its data (CRC) without writing anything, then reads the
// source to its end. Throws ZipError on any damage.
ZipTestReport TestZip(const ZipSource& source, const std::string& password = {},
                      const std::function<void(const ZipReadEvent&)>& onEntry = {});

// The same from a source that can seek, read exactly as ExtractZip reads it (by the central
// directory where the layout allows): what passes here extracts there.
ZipTestReport TestZip(ZipRandomSource& source,
                      const std::function<void(const ZipReadEvent&)>& onEntry = {});

// Adapters for streams.
ZipSource SourceFromStream(std::istream& in);
ZipSink SinkToStream(std::ostream& out);

}  // namespace vorn::platform::zip
