// A bounded byte pipe between two threads, so packing and ciphering overlap on two cores.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <istream>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <vector>

#include "platform/HugePageAllocator.h"

namespace vorn::operations {

// The reading side gave up; the writing side stops quietly when it sees this.
class PipeAborted : public std::runtime_error {
  public:
    PipeAborted() : std::runtime_error("pipe reader stopped") {}
};

// Bytes written on one thread are read in order on another. At most `chunks` chunks of
// `chunkSize` bytes wait at any time, so memory stays bounded whatever passes through.
// Chunks are wiped when the pipe lets them go (a chunk kept for reuse is wiped with the
// pipe, or overwritten by the next fill): the pipe may carry plaintext.
class BytePipe {
  public:
    // Chunks of 2 MiB and more lie on huge pages: first use of fresh memory is cheap then.
    using Chunk = std::vector<std::uint8_t, platform::HugePageAllocator<std::uint8_t>>;

    explicit BytePipe(std::size_t chunkSize = std::size_t{1} << 20, std::size_t chunks = 6);
    ~BytePipe();
    BytePipe(const BytePipe&) = delete;
    BytePipe& operator=(const BytePipe&) = delete;

    // Writer: blocks while the pipe is full; PipeAborted once the reader has aborted.
    void Write(const std::uint8_t* data, std::size_t size);
    // Writer: a chunk of chunkSize bytes to fill in place, cut to what was filled and hand
    // over whole with Push: one the reader has emptied where there is one (still holding its
    // old bytes, which the fill overwrites), so the memory is neither allocated nor cleared
    // anew.
    Chunk TakeEmpty();
    // Writer: hands over a filled chunk without copying it; blocks while the pipe is full;
    // PipeAborted once the reader has aborted. An empty chunk is dropped.
    void Push(Chunk&& chunk);
    // Writer: no more data.
    void Close();
    // Writer: failed; the reader's next Read rethrows the error.
    void Fail(std::exception_ptr error);

    // Reader: fills `buffer` completely unless the data ends first; 0 at the end.
    std::size_t Read(std::uint8_t* buffer, std::size_t capacity);
    // Reader: gives up; the writer's next Write throws PipeAborted.
    void Abort();

  private:
    void PushFill(std::unique_lock<std::mutex>& lock);
    static void Drop(Chunk& chunk);

    const std::size_t chunkSize_;
    const std::size_t maxChunks_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Chunk> queue_;
    std::vector<Chunk> spare_;  // emptied by the reader, for TakeEmpty
    Chunk fill_;                // writer's chunk being filled
    Chunk current_;             // reader's chunk being emptied
    std::size_t offset_ = 0;
    bool closed_ = false;
    bool aborted_ = false;
    std::exception_ptr error_;
};

// Stream faces of the two ends, for engines that speak std::istream / std::ostream.
class PipeWriteBuf : public std::streambuf {
  public:
    explicit PipeWriteBuf(BytePipe& pipe) : pipe_(pipe) {}

  protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;

  private:
    BytePipe& pipe_;
};

class PipeReadBuf : public std::streambuf {
  public:
    explicit PipeReadBuf(BytePipe& pipe) : pipe_(pipe), buffer_(64 * 1024) {}
    ~PipeReadBuf() override;

  protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* s, std::streamsize n) override;

  private:
    BytePipe& pipe_;
    std::vector<char> buffer_;
};

}  // namespace vorn::operations
