// Bounded byte pipe between a producing and a consuming thread.
#include "operations/container/BytePipe.h"

#include <algorithm>
#include <cstring>

#include "crypto/Wipe.h"

namespace vorn::operations {

// Example: a chunk size of 0 becomes 16 and a chunk count of 0 becomes 1; the defaults of 1 MiB
// and 6 allow at most 6 MiB queued.
BytePipe::BytePipe(std::size_t chunkSize, std::size_t chunks)
    : chunkSize_(std::max<std::size_t>(chunkSize, 16)),
      maxChunks_(std::max<std::size_t>(chunks, 1)) {}

BytePipe::~BytePipe() {
    Drop(fill_);
    Drop(current_);
    for (auto& chunk : queue_) {
        Drop(chunk);
    }
    for (auto& chunk : spare_) {
        Drop(chunk);
    }
}

void BytePipe::Drop(Chunk& chunk) {
    // Zeroes the bytes in use, then empties the vector; clear keeps the allocation.
    crypto::SecureZero(chunk.data(), chunk.size());
    chunk.clear();
}

void BytePipe::PushFill(std::unique_lock<std::mutex>& lock) {
    // Waits until there is room in the queue or the reader has aborted; an abort is reported even
    // when room is available.
    changed_.wait(lock, [&] { return aborted_ || queue_.size() < maxChunks_; });
    if (aborted_) {
        throw PipeAborted();
    }
    queue_.push_back(std::move(fill_));
    // Resets the moved-from vector to a definite empty state for the next fill.
    fill_ = {};
    changed_.notify_all();
}

void BytePipe::Write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // After a push fill_ has no capacity, so each new fill reserves once and the inserts below
        // do not reallocate.
        if (fill_.capacity() < chunkSize_) {
            fill_.reserve(chunkSize_);
        }
        // Example with a chunk size of 16, 10 bytes already held and 20 written: 6 bytes complete
        // the chunk and it is pushed, and the other 14 wait in fill_ until more data arrives or
        // Close is called.
        const std::size_t n = std::min(size, chunkSize_ - fill_.size());
        fill_.insert(fill_.end(), data, data + n);
        data += n;
        size -= n;
        if (fill_.size() == chunkSize_) {
            std::unique_lock lock(mutex_);
            PushFill(lock);
        }
    }
    // A write that never filled a chunk took no lock in the loop, so this check is what reports an
    // abort to it.
    std::lock_guard lock(mutex_);
    if (aborted_) {
        throw PipeAborted();
    }
}

BytePipe::Chunk BytePipe::TakeEmpty() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) {
        return Chunk(chunkSize_);
    }
    Chunk chunk = std::move(spare_.back());
    spare_.pop_back();
    return chunk;
}

void BytePipe::Push(Chunk&& chunk) {
    std::unique_lock lock(mutex_);
    // Bytes still pending from Write are pushed first, so the order of the data is kept.
    if (!fill_.empty()) {
        PushFill(lock);
    }
    // An empty chunk is dropped, but an abort is still reported to the writer.
    if (chunk.empty()) {
        if (aborted_) {
            throw PipeAborted();
        }
        return;
    }
    fill_ = std::move(chunk);
    PushFill(lock);
}

void BytePipe::Close() {
    std::unique_lock lock(mutex_);
    // After an abort the partial fill is not pushed, because pushing would throw; the destructor
    // wipes it.
    if (!fill_.empty() && !aborted_) {
        PushFill(lock);
    }
    closed_ = true;
    changed_.notify_all();
}

void BytePipe::Fail(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    // Setting closed_ wakes a waiting reader; Read checks the error before the queue, so chunks
    // still queued are never delivered after a failure.
    error_ = std::move(error);
    closed_ = true;
    changed_.notify_all();
}

std::size_t BytePipe::Read(std::uint8_t* buffer, std::size_t capacity) {
    std::size_t done = 0;
    while (done < capacity) {
        if (offset_ == current_.size()) {
            offset_ = 0;
            std::unique_lock lock(mutex_);
            // Only chunks with full capacity are kept, and only while fewer than maxChunks spares
            // exist; the resize gives the kept chunk its full size back so TakeEmpty can hand it
            // out as it is.
            if (current_.capacity() >= chunkSize_ && spare_.size() < maxChunks_) {
                // Kept whole for TakeEmpty; only a cut-off end is cleared (by the resize).
                current_.resize(chunkSize_);
                spare_.push_back(std::move(current_));
            } else {
                Drop(current_);
            }
            current_ = {};
            // Waits until a chunk is queued or the writer has closed or failed.
            changed_.wait(lock, [&] { return !queue_.empty() || closed_; });
            if (error_) {
                std::rethrow_exception(error_);
            }
            if (queue_.empty()) {
                // Returns a short count; 0 means the data ended before anything was copied.
                break;  // closed and drained
            }
            current_ = std::move(queue_.front());
            queue_.pop_front();
            // Wakes a writer blocked in PushFill on a full queue.
            changed_.notify_all();
        }
        const std::size_t n = std::min(capacity - done, current_.size() - offset_);
        std::memcpy(buffer + done, current_.data() + offset_, n);
        offset_ += n;
        done += n;
    }
    return done;
}

void BytePipe::Abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    changed_.notify_all();
}

std::streamsize PipeWriteBuf::xsputn(const char* s, std::streamsize n) {
    // There is no put area, so every write goes straight to the pipe, and overflow handles the
    // single characters.
    pipe_.Write(reinterpret_cast<const std::uint8_t*>(s), static_cast<std::size_t>(n));
    return n;
}

PipeWriteBuf::int_type PipeWriteBuf::overflow(int_type c) {
    // EOF passed to overflow is only a flush request; nothing is buffered here, so it succeeds.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    const char ch = traits_type::to_char_type(c);
    pipe_.Write(reinterpret_cast<const std::uint8_t*>(&ch), 1);
    return c;
}

PipeReadBuf::~PipeReadBuf() {
    crypto::SecureZero(buffer_.data(), buffer_.size());
}

PipeReadBuf::int_type PipeReadBuf::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    const std::size_t n =
        pipe_.Read(reinterpret_cast<std::uint8_t*>(buffer_.data()), buffer_.size());
    if (n == 0) {
        return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(*gptr());
}

std::streamsize PipeReadBuf::xsgetn(char* s, std::streamsize n) {
    // What is buffered first, then straight from the pipe without a second copy.
    std::streamsize done = std::min<std::streamsize>(n, egptr() - gptr());
    std::memcpy(s, gptr(), static_cast<std::size_t>(done));
    gbump(static_cast<int>(done));
    if (done < n) {
        // The get area is used up at this point, so the rest goes straight from the pipe into the
        // caller's buffer.
        done += static_cast<std::streamsize>(pipe_.Read(reinterpret_cast<std::uint8_t*>(s + done),
                                                        static_cast<std::size_t>(n - done)));
    }
    return done;
}

}  // namespace vorn::operations
