// Overwriting secrets: a secret grown piece by piece, moved or dropped leaves no copy in the
// memory it frees.
#include <gtest/gtest.h>
#include <malloc.h>
#include <string.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "crypto/Secret.h"
#include "crypto/Wipe.h"

namespace {

// Every block this program frees while watching is searched for the marker.
constexpr char kMarker[] = "Marker-of-a-secret";
std::atomic<bool> gWatching{false};
std::atomic<int> gFreedWithMarker{0};

void CheckFreed(void* p) {
    if (gWatching && p != nullptr &&
        ::memmem(p, ::malloc_usable_size(p), kMarker, sizeof kMarker - 1) != nullptr) {
        ++gFreedWithMarker;
    }
}

}  // namespace

// Replacements of the global allocation functions, so the blocks are malloc's to inspect.
void* operator new(std::size_t size) {
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept {
    CheckFreed(p);
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    CheckFreed(p);
    std::free(p);
}

namespace vorn::crypto {
namespace {

// Appends the marker many times, so the string reallocates again and again.
int FreedCopiesWhileGrowing(void (*append)(std::string&, std::string_view)) {
    gFreedWithMarker = 0;
    gWatching = true;
    std::string secret;
    for (int i = 0; i < 200; ++i) {
        append(secret, kMarker);
    }
    EXPECT_EQ(secret.size(), 200 * (sizeof kMarker - 1));
    SecureClear(secret);
    { std::string().swap(secret); }
    gWatching = false;
    return gFreedWithMarker;
}

TEST(SecureAppend, LeavesNoCopyBehindWhereAPlainAppendDoes) {
    EXPECT_GT(FreedCopiesWhileGrowing([](std::string& s, std::string_view p) { s.append(p); }), 0)
        << "the check would not see a copy";
    EXPECT_EQ(FreedCopiesWhileGrowing(SecureAppend), 0);
}

TEST(SecureAppend, KeepsTheContentInOrder) {
    std::string s;
    for (char c = 'a'; c <= 'z'; ++c) {
        SecureAppend(s, std::string(static_cast<std::size_t>(c - 'a' + 1), c));
    }
    EXPECT_EQ(s.size(), 351u);
    EXPECT_EQ(s.substr(0, 6), "abbccc");
    EXPECT_EQ(s.substr(s.size() - 26), std::string(26, 'z'));
}

// A secret exists once: every hand-over is a move, visible where it happens.
static_assert(!std::is_copy_constructible_v<Secret>);
static_assert(!std::is_copy_assignable_v<Secret>);
static_assert(std::is_nothrow_move_constructible_v<Secret>);
static_assert(std::is_nothrow_move_assignable_v<Secret>);

TEST(Secret, MovingLeavesTheSourceEmptyAndItsBytesOverwritten) {
    // A short text lives inside the string object itself; a move copies it out and would
    // leave the bytes where they were.
    std::string typed = "short pw";
    const char* inside = typed.data();
    Secret first(std::move(typed));
    EXPECT_EQ(first.View(), "short pw");
    EXPECT_TRUE(typed.empty());
    EXPECT_EQ(std::string(inside, 8), std::string(8, '\0'));

    const char* held = first.View().data();
    Secret second(std::move(first));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.View(), "short pw");
    EXPECT_EQ(std::string(held, 8), std::string(8, '\0'));

    Secret third = Secret::CopyOf("another");
    held = second.View().data();
    third = std::move(second);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(third.View(), "short pw");
    EXPECT_EQ(std::string(held, 8), std::string(8, '\0'));

    third.Clear();
    EXPECT_TRUE(third.empty());
}

TEST(Secret, LeavesNoCopyInFreedMemory) {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += kMarker;
    gFreedWithMarker = 0;
    gWatching = true;
    {
        Secret held(std::move(text));
        Secret moved(std::move(held));
        Secret assigned = Secret::CopyOf(moved.View());
        assigned = std::move(moved);
        Secret replaced = Secret::CopyOf(assigned.View());
        replaced = Secret::CopyOf("x");  // the old text's buffer goes: wiped first
    }
    gWatching = false;
    EXPECT_EQ(gFreedWithMarker, 0);
}

}  // namespace
}  // namespace vorn::crypto
