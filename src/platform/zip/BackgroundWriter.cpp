// A writing thread for extracted files, fed through a few large buffers.
#include "platform/zip/BackgroundWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "crypto/Wipe.h"
#include "platform/zip/Crc32.h"

namespace vorn::platform::zip {

// Zero sizes become one, so a buffer always holds a byte and the queue always admits one;
// otherwise Write would never fill a buffer and HandCurrent would wait forever.
BackgroundWriter::BackgroundWriter(std::size_t bufferSize, std::size_t buffers)
    : bufferSize_(std::max<std::size_t>(bufferSize, 1)),
      maxQueued_(std::max<std::size_t>(buffers, 1)) {}

// Setting stop_ under the lock makes Run return at its next wake, even with buffers still queued.
BackgroundWriter::~BackgroundWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    // The current, queued and spare buffers are all zeroed before their memory is released.
    auto wipe = [](Buffer& b) { crypto::SecureZero(b.bytes.data(), b.bytes.size()); };
    wipe(current_);
    std::for_each(queue_.begin(), queue_.end(), wipe);
    std::for_each(spare_.begin(), spare_.end(), wipe);
}

// Repeats short writes and retries on EINTR; returns 0, or the errno of the first other failure.
int BackgroundWriter::WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t w = ::write(fd, data + done, size - done);
        if (w < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(w);
    }
    return 0;
}

// Resets only the per-file state; the thread and buffers carry over, and nothing here waits for
// the thread, so the previous file is finished or abandoned first.
void BackgroundWriter::Start(int fd, bool checksum) {
    std::lock_guard lock(mutex_);
    fd_ = fd;
    error_ = 0;
    checksum_ = checksum;
    crc_ = 0;
    handedOver_ = false;
    current_.size = 0;
}

void BackgroundWriter::HandCurrent() {
    std::unique_lock lock(mutex_);
    // With maxQueued_ 2, a third full buffer waits here until Run takes one, bounding memory.
    changed_.wait(lock, [&] { return queue_.size() < maxQueued_; });
    queue_.push_back(std::move(current_));
    handedOver_ = true;
    if (!spare_.empty()) {
        current_ = std::move(spare_.back());
        spare_.pop_back();
    } else {
        current_ = {};
    }
    current_.size = 0;
    // The thread starts with the first full buffer, so a file that fits in one buffer never starts
    // it.
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
}

int BackgroundWriter::Write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // A buffer just taken from the queue or newly made may be empty, so it is sized here.
        if (current_.bytes.size() != bufferSize_) {
            current_.bytes.resize(bufferSize_);
        }
        // With bufferSize_ 4, 3 bytes held and 10 given: 1 fills it and it is handed over, then 4,
        // then 2 remain.
        const std::size_t n = std::min(size, bufferSize_ - current_.size);
        std::memcpy(current_.bytes.data() + current_.size, data, n);
        current_.size += n;
        data += n;
        size -= n;
        if (current_.size == bufferSize_) {
            HandCurrent();
        }
    }
    std::lock_guard lock(mutex_);
    // The error comes from earlier buffers; this call's bytes may still be queued.
    return error_;
}

void BackgroundWriter::Wait(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

int BackgroundWriter::Finish() {
    // Nothing was queued, so the one buffer is written and checksummed inline.
    if (!handedOver_) {
        // Small enough for one buffer: no thread involved.
        const int error = WriteAll(fd_, current_.bytes.data(), current_.size);
        if (checksum_) {
            crc_ = Crc32(current_.bytes.data(), current_.size, crc_);
        }
        current_.size = 0;
        fd_ = -1;
        return error;
    }
    if (current_.size > 0) {
        HandCurrent();
    }
    std::unique_lock lock(mutex_);
    // Waits until the queue is empty and no write is in flight, so error_ and crc_ are final.
    Wait(lock);
    fd_ = -1;
    return error_;
}

void BackgroundWriter::Abandon() {
    std::unique_lock lock(mutex_);
    // Queued buffers go back unwritten; only a buffer already being written is waited for.
    while (!queue_.empty()) {
        spare_.push_back(std::move(queue_.front()));
        queue_.pop_front();
    }
    Wait(lock);
    current_.size = 0;
    fd_ = -1;
    changed_.notify_all();
}

void BackgroundWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) {
            return;
        }
        Buffer buffer = std::move(queue_.front());
        queue_.pop_front();
        // Copies are taken under the lock so the write runs without it, letting Write fill the
        // next buffer meanwhile.
        const int fd = fd_;
        const bool failed = error_ != 0;
        std::uint32_t crc = crc_;
        const bool checksum = checksum_;
        busy_ = true;
        lock.unlock();
        // After a failure the rest of the file is only passed over: it is lost anyway.
        const int error = failed ? 0 : WriteAll(fd, buffer.bytes.data(), buffer.size);
        if (checksum && !failed) {
            crc = Crc32(buffer.bytes.data(), buffer.size, crc);
        }
        lock.lock();
        // One thread takes buffers in queue order, so the CRC chains over them in file order.
        crc_ = crc;
        busy_ = false;
        // Only the first error is kept.
        if (error != 0 && error_ == 0) {
            error_ = error;
        }
        // The written buffer returns to spare_ for HandCurrent to reuse.
        spare_.push_back(std::move(buffer));
        changed_.notify_all();
    }
}

}  // namespace vorn::platform::zip
