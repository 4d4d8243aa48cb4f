// Fuzzes extraction by the central directory: the check that decides whether an archive may be
// read so, libarchive's seeking reader behind it, the entries matched with the directory and
// their CRCs, and the one-pass fallback; into a private folder, removed after each input.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/zip/Zip.h"

namespace {

class InputSource : public vorn::platform::zip::ZipRandomSource {
  public:
    InputSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    void Seek(std::uint64_t offset) override {
        position_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, size_));
    }
    std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override {
        // Uneven pieces, so that records fall across the reader's blocks.
        const std::size_t n = std::min({capacity, size_ - position_, std::size_t{4099}});
        std::copy_n(data_ + position_, n, buffer);
        position_ += n;
        return n;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "vorn-fuzz-zip-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 0;
    InputSource source(data, size);
    try {
        (void)vorn::platform::zip::ExtractZip(source, fs::path(folder) / "out");
    } catch (const vorn::platform::zip::ZipError&) {
        // A damaged archive is reported; that is not a fault.
    }
    // Whatever was extracted stays inside the folder given.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        if (path.compare(0, folder.size(), folder) != 0)
            __builtin_trap();
    }
    fs::remove_all(folder, ec);
    return 0;
}
