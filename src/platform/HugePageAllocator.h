// Large stream buffers on transparent huge pages, so that writing one the first time costs
// one page fault per 2 MiB instead of 512.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace vorn::platform {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Requests of kHugePage bytes or more are mapped on their own, 2 MiB aligned and marked for
// huge pages (where the system does not use them, they are ordinary pages and nothing else
// changes); smaller ones come from the heap. Fresh memory is what a first-time fault costs
// most on virtual machines: a buffer of a few MiB written once per run pays it in full.
template <class T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugePage) {
            return static_cast<T*>(::operator new(bytes));
        }
        const std::size_t size = Rounded(bytes);
        // Map one huge page more than needed and cut it down to an aligned run.
        void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) {
            throw std::bad_alloc();
        }
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
        if (aligned > start) {
            ::munmap(raw, aligned - start);
        }
        const std::uintptr_t end = start + size + kHugePage;
        if (end > aligned + size) {
            ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
        }
        ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
        return reinterpret_cast<T*>(aligned);
    }

    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kHugePage) {
            ::operator delete(p);
            return;
        }
        ::munmap(p, Rounded(bytes));
    }

    template <class U>
    bool operator==(const HugePageAllocator<U>&) const noexcept {
        return true;
    }

  private:
    static std::size_t Rounded(std::size_t bytes) {
        return (bytes + kHugePage - 1) & ~(kHugePage - 1);
    }
};

}  // namespace vorn::platform
