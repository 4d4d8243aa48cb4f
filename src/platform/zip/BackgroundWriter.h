// Writes a file's data on a thread of its own, so inflating and checking the next piece of
// an archive goes on while the previous piece is being written.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/HugePageAllocator.h"

namespace vorn::platform::zip {

// One file at a time: Start, Write..., then Finish (or Abandon on failure). Data is copied
// into a few large buffers (`buffers` waiting, one being written, one being filled); a file that
// fits in the first buffer is written on the caller's thread at Finish, so many small files cost no
// hand-over and no thread is started for them. Buffers are wiped when the writer goes: they hold
// extracted (plain) data.
class BackgroundWriter {
  public:
    // Buffers of a huge page each by default: the first write into them is cheap.
    explicit BackgroundWriter(std::size_t bufferSize = kHugePage, std::size_t buffers = 2);
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Begins a file on the open descriptor `fd`, written from its current position; with
    // `checksum` the CRC-32 of its data is taken on the way (on the writing thread).
    void Start(int fd, bool checksum = false);
    // Queues a copy of the data. Returns 0, or the errno of a write of this file that failed
    // meanwhile (the file is then lost; call Abandon).
    int Write(const std::uint8_t* data, std::size_t size);
    // Waits until all the file's data is written. Returns 0 or the errno of the first
    // failed write.
    int Finish();
    // The CRC-32 (ZIP's) of the data of the file last finished, when asked for at Start.
    std::uint32_t Crc() const { return crc_; }
    // Drops what is not written yet and waits until the thread no longer uses the
    // descriptor, so the caller may close it.
    void Abandon();

  private:
    struct Buffer {
        std::vector<std::uint8_t, HugePageAllocator<std::uint8_t>> bytes;
        std::size_t size = 0;
    };

    // Queues the current buffer (waiting for room) and takes a spare one to fill.
    void HandCurrent();
    void Run();
    static int WriteAll(int fd, const std::uint8_t* data, std::size_t size);
    void Wait(std::unique_lock<std::mutex>& lock);

    const std::size_t bufferSize_;
    const std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Buffer> queue_;   // filled, waiting to be written, in order
    std::vector<Buffer> spare_;  // written, to be filled again
    Buffer current_;             // the caller's buffer being filled
    int fd_ = -1;
    bool handedOver_ = false;  // some of the current file went to the thread
    bool busy_ = false;        // the thread is writing a buffer outside the lock
    bool stop_ = false;
    int error_ = 0;  // errno of the current file's first failed write
    bool checksum_ = false;
    std::uint32_t crc_ = 0;  // of the data written so far; the thread's while it writes
    std::thread thread_;
};

}  // namespace vorn::platform::zip
