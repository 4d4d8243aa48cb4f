// The password store file pm.dat: fixed-size records read front to back with wrap-around.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "operations/passwordmanager/StoreRecord.h"

namespace vorn::operations {

enum class StoreReadOutcome {
    Read,            // the next record
    WrappedToStart,  // the end was reached; record 1 was read instead
    Empty,           // the store holds no record
};

enum class StoreChangeOutcome {
    Changed,
    NoCurrentRecord,  // nothing was read or appended yet
};

struct StoreReadResult {
    StoreReadOutcome outcome = StoreReadOutcome::Empty;
    StoreEntry entry;
    std::size_t number = 0;  // 1-based number of the record read; 0 when none
};

// An open store with its position (the number of the next record to read, 0-based).
// A tail shorter than a record is not counted and is overwritten by the next append.
// File errors throw std::system_error naming the file; expected outcomes are values.
enum class StoreAccess {
    ReadWrite,  // created empty (mode 0600) when missing
    ReadOnly,   // must exist; enough for a store the user may only read
};

class PasswordStore {
  public:
    // Opens the store; a missing store is created only for ReadWrite. Changing a store opened
    // ReadOnly throws std::system_error.
    explicit PasswordStore(const std::filesystem::path& path,
                           StoreAccess access = StoreAccess::ReadWrite);
    ~PasswordStore();
    PasswordStore(const PasswordStore&) = delete;
    PasswordStore& operator=(const PasswordStore&) = delete;

    // StoreRecordCount: whole records in the store.
    std::size_t RecordCount() const { return recordCount_; }
    std::size_t Position() const { return position_; }
    // Puts the position behind record `number` (1-based; 0 is the start), so that
    // ChangeCurrent rewrites it and ReadNext reads the one after it. Throws
    // std::out_of_range beyond the last record.
    void SeekBehind(std::size_t number);

    // Reads the record at the position and moves behind it; at the end, starts again at 1.
    StoreReadResult ReadNext(std::string_view masterPassword);
    // Writes a new record behind the last one; the position is then behind the new record,
    // so the next ReadNext reports the end and shows record 1. Returns the new count.
    std::size_t Append(std::string_view masterPassword, const StoreEntry& entry);
    // Rewrites the record just before the position (the one last read or appended).
    StoreChangeOutcome ChangeCurrent(std::string_view masterPassword, const StoreEntry& entry);

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::size_t WholeRecordsInFile() const;
    void WriteRecord(std::size_t index, const StoreRecordBytes& record);

    std::filesystem::path path_;
    int fd_ = -1;
    std::size_t recordCount_ = 0;
    std::size_t position_ = 0;
};

}  // namespace vorn::operations
