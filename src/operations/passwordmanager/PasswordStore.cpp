// pm.dat on disk: positioned reads and in-place, flushed record writes.
#include "operations/passwordmanager/PasswordStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "crypto/Wipe.h"

namespace vorn::operations {
namespace {

// Reads errno itself, so it must be called straight after the system call that failed.
[[noreturn]] void ThrowErrno(const std::string& what, const std::filesystem::path& path) {
    throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// An flock on the store for one step: two programs appending at once would otherwise both
// count N records and both write record N + 1, and one entry would be lost.
class StoreLock {
  public:
    // flock is advisory and keeps out only code that also takes the lock. A call cut short by a
    // signal is retried; any other failure throws.
    StoreLock(int fd, int operation, const std::filesystem::path& path) : fd_(fd) {
        while (::flock(fd_, operation) != 0) {
            if (errno != EINTR)
                ThrowErrno("cannot lock", path);
        }
    }
    // Released when the scope of the step ends, also when it ends by an exception.
    ~StoreLock() { ::flock(fd_, LOCK_UN); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

  private:
    int fd_;
};

}  // namespace

PasswordStore::PasswordStore(const std::filesystem::path& path, StoreAccess access) : path_(path) {
    // ReadWrite creates a missing file with mode 0600; under ReadOnly a missing file is an error.
    fd_ = access == StoreAccess::ReadOnly
              ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC)
              : ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        ThrowErrno("cannot open the password store", path);
    // Counted once on opening; records other programs add later are seen only after the next
    // Append counts again.
    recordCount_ = WholeRecordsInFile();
}

PasswordStore::~PasswordStore() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::size_t PasswordStore::WholeRecordsInFile() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        ThrowErrno("cannot read the size of", path_);
    // A partial tail is not counted: a 600-byte file holds 2 records (552 bytes) and a 48-byte
    // tail.
    return static_cast<std::size_t>(st.st_size) / kStoreRecordSize;
}

void PasswordStore::SeekBehind(std::size_t number) {
    // number may equal recordCount_; the position is then at the end, and the next ReadNext wraps
    // to record 1.
    if (number > recordCount_)
        throw std::out_of_range("no record " + std::to_string(number) + " in the store (it holds " +
                                std::to_string(recordCount_) + ")");
    position_ = number;
}

StoreReadResult PasswordStore::ReadNext(std::string_view masterPassword) {
    StoreReadResult result;
    // An empty store gives the default result (Empty, number 0) and leaves the position as it is.
    if (recordCount_ == 0)
        return result;
    result.outcome = StoreReadOutcome::Read;
    if (position_ >= recordCount_) {
        result.outcome = StoreReadOutcome::WrappedToStart;
        position_ = 0;
    }
    StoreRecordBytes record{};
    // The shared lock lets readers run together but waits while an Append or ChangeCurrent holds
    // LOCK_EX, so no half-written record is read.
    const StoreLock lock(fd_, LOCK_SH, path_);
    const off_t offset = static_cast<off_t>(position_ * kStoreRecordSize);
    std::size_t done = 0;
    // pread may return fewer bytes than asked for, so the loop goes on from the offset already
    // reached.
    while (done < record.size()) {
        const ssize_t n = ::pread(fd_, record.data() + done, record.size() - done,
                                  offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowErrno("cannot read", path_);
        if (n == 0) {
            // Someone shortened the file since it was opened.
            recordCount_ = WholeRecordsInFile();
            throw std::system_error(EIO, std::generic_category(),
                                    "record cut short in " + path_.string());
        }
        done += static_cast<std::size_t>(n);
    }
    result.entry = DecodeStoreRecord(masterPassword, record);
    // The encrypted copy is zeroed once it is decoded.
    crypto::SecureZero(record.data(), record.size());
    ++position_;
    // After the increment, the position is the 1-based number of the record just read.
    result.number = position_;
    return result;
}

// Callers hold LOCK_EX; fdatasync runs before returning, so a record written without a throw is on
// disk.
void PasswordStore::WriteRecord(std::size_t index, const StoreRecordBytes& record) {
    const off_t offset = static_cast<off_t>(index * kStoreRecordSize);
    std::size_t done = 0;
    while (done < record.size()) {
        const ssize_t n = ::pwrite(fd_, record.data() + done, record.size() - done,
                                   offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ThrowErrno("cannot write", path_);
        done += static_cast<std::size_t>(n);
    }
    if (::fdatasync(fd_) != 0)
        ThrowErrno("cannot flush", path_);
}

std::size_t PasswordStore::Append(std::string_view masterPassword, const StoreEntry& entry) {
    // Encrypted before locking, so the exclusive lock covers only the write.
    StoreRecordBytes record = EncodeStoreRecord(masterPassword, entry);
    // Records another program appended since opening are kept: the end is taken afresh,
    // under the lock, so no two appends take the same place.
    const StoreLock lock(fd_, LOCK_EX, path_);
    recordCount_ = WholeRecordsInFile();
    try {
        // Writing at recordCount_ times 276 overwrites a partial tail: a 600-byte file gets its
        // third record at offset 552 and grows to 828 bytes.
        WriteRecord(recordCount_, record);
    } catch (...) {
        // The encrypted bytes are zeroed on the failing path as well as on the normal one.
        crypto::SecureZero(record.data(), record.size());
        throw;
    }
    crypto::SecureZero(record.data(), record.size());
    // Counted after the write and the position put behind the last record, so ChangeCurrent
    // rewrites the new one.
    recordCount_ = WholeRecordsInFile();
    position_ = recordCount_;
    return recordCount_;
}

StoreChangeOutcome PasswordStore::ChangeCurrent(std::string_view masterPassword,
                                                const StoreEntry& entry) {
    // Position 0 means nothing has been read or appended yet, so no record stands before it.
    if (position_ == 0)
        return StoreChangeOutcome::NoCurrentRecord;
    StoreRecordBytes record = EncodeStoreRecord(masterPassword, entry);
    const StoreLock lock(fd_, LOCK_EX, path_);
    try {
        WriteRecord(position_ - 1, record);
    } catch (...) {
        crypto::SecureZero(record.data(), record.size());
        throw;
    }
    crypto::SecureZero(record.data(), record.size());
    return StoreChangeOutcome::Changed;
}

}  // namespace vorn::operations
