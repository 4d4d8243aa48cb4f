// Large buffers on their own aligned mappings, small ones from the heap, both usable whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/HugePageAllocator.h"

namespace vorn::platform::testing {
namespace {

TEST(HugePageAllocator, BuffersOfEverySizeHoldTheirBytes) {
    using Buffer = std::vector<std::uint8_t, HugePageAllocator<std::uint8_t>>;
    for (const std::size_t size : {std::size_t{1}, kHugePage - 1, kHugePage, 3 * kHugePage + 1}) {
        SCOPED_TRACE(size);
        Buffer b(size);
        if (size >= kHugePage) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % kHugePage, 0u);
        }
        std::iota(b.begin(), b.end(), std::uint8_t{0});
        EXPECT_EQ(b.back(), static_cast<std::uint8_t>(size - 1));
        Buffer moved = std::move(b);  // handed on without a copy, freed once
        EXPECT_EQ(moved.size(), size);
    }
}

}  // namespace
}  // namespace vorn::platform::testing
