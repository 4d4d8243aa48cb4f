// Reading a ZIP archive's entries and their data through libarchive, in one pass from a stream
// or by the central directory of a plain layout; what extraction and the integrity test share.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/CentralDirectory.h"
#include "platform/zip/EntryNames.h"
#include "platform/zip/Zip.h"

namespace vorn::platform::zip {

class Reader {
  public:
    Reader(const ZipSource& source, const std::string& password);
    // Reads by the central directory of an archive of plain layout, whose entries
    // PlainDirectory gave.
    Reader(ZipRandomSource& source, std::vector<DirectoryEntry> directory);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    archive* a() const { return a_; }

    // False at the end of the archive.
    bool Next(archive_entry*& entry);

    // The CRC-32 the current entry's data must have, when the caller is to check it (the
    // reader does not); nullopt when the reader checks it itself.
    std::optional<std::uint32_t> ExpectedCrc() const {
        return ownCrc_ ? std::optional<std::uint32_t>(expectedCrc_) : std::nullopt;
    }

    // The next piece of the current entry's data, in the reader's own buffer (no copy);
    // false at its end, after the CRC was checked (where the reader checks it).
    bool Block(const std::uint8_t*& data, std::size_t& size, std::uint64_t& offset,
               const std::string& name);

    void Skip(const std::string& name);

    // True when large deflated entries read by the directory are inflated by ISA-L, which
    // is several times faster than zlib (what libarchive uses); the rest stays libarchive's.
    static bool FastInflate();
    // Deflated entries packed into fewer bytes than this are left to libarchive: taking one
    // over costs a jump of the source and back.
    static constexpr std::uint64_t kFastInflateFrom = 256 * 1024;
    // Entries this process inflated so, for the tests to see the path taken.
    static std::uint64_t FastInflatedEntries();

    // Pulls what the archive reader left unread, so the whole source is seen.
    void Drain();

    // Where the current entry's local header starts in the stream.
    std::uint64_t HeaderPosition() const {
        const la_int64_t at = archive_read_header_position(a_);
        return at < 0 ? UINT64_MAX : static_cast<std::uint64_t>(at);
    }

    // After Drain: the local header offsets of devices, fifos and sockets by the central
    // directory; nullopt when it could not be read.
    std::optional<std::set<std::uint64_t>> SpecialEntries() const;

    // The name the current entry is extracted under (EntryNames.h). libarchive does not
    // tell where an entry was packed, so for a name that is not UTF-8 its local header is
    // looked up in the blocks read last.
    std::string NameOf(archive_entry* e);

    [[noreturn]] void Fail(const std::string& message);

  private:
    template <class SetUp>
    void Open(SetUp setUp);

    static la_ssize_t ReadCallback(archive*, void* self, const void** out);
    static la_ssize_t RandomReadCallback(archive*, void* self, const void** out);
    static la_int64_t SeekCallback(archive*, void* self, la_int64_t offset, int whence);

    // The byte at `offset` of the archive, or -1 when it is no longer (or not yet) held.
    int ByteAt(std::uint64_t offset) const { return tail_.ByteAt(offset); }

    bool CopyOut(std::uint64_t offset, std::size_t size, std::vector<std::uint8_t>& out) const;
    EntryOrigin OriginOfCurrentEntry(std::string_view name) const;

    // The current entry's data inflated here rather than by libarchive (FastInflate).
    struct Inflater;
    bool InflateBlock(const std::uint8_t*& data, std::size_t& size, std::uint64_t& offset,
                      const std::string& name);
    // Fills the inflater's input from the source; false at the end of the packed data.
    bool TakePacked(const std::string& name);

    const ZipSource noStream_;
    const ZipSource& source_;
    ZipRandomSource* random_ = nullptr;
    std::vector<DirectoryEntry> directory_;
    std::size_t entry_ = 0;                    // the next one of directory_
    const DirectoryEntry* current_ = nullptr;  // of directory_, when reading by it
    std::unique_ptr<Inflater> inflater_;
    bool inflating_ = false;  // the current entry is inflated here
    bool ownCrc_ = false;
    std::uint32_t expectedCrc_ = 0;
    la_int64_t position_ = 0;  // of the random source, for relative seeks
    archive* a_ = nullptr;
    StreamTail tail_;
    std::exception_ptr sourceError_;
    std::exception_ptr pendingError_;
    bool eof_ = false;
};

ZipEntryKind KindOf(archive_entry* e);

// An archive that inflates beyond the size its header declares is damaged (or a bomb): it
// stops at that size, not gigabytes later when libarchive compares the sizes.
void CheckDeclaredSize(archive_entry* entry, const std::string& name, std::uint64_t total);

// A CRC the reader left to its caller (Reader::ExpectedCrc) must match the data's.
void CheckCrc(std::optional<std::uint32_t> expected, std::uint32_t actual, const std::string& name);

// The directory of a plain layout (CentralDirectory.h), or nullopt: read in one pass then.
std::optional<std::vector<DirectoryEntry>> DirectoryOf(ZipRandomSource& source);

// The random source read from its start in one pass.
ZipSource SequentialSource(ZipRandomSource& source);

}  // namespace vorn::platform::zip
