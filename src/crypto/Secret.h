// A password or pass phrase held once: it moves, never copies, and is overwritten when it goes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "crypto/Wipe.h"

namespace vorn::crypto {

// The bytes of a secret (CP1251 or UTF-8, as its holder says). There is no copy: a request
// that carries it hands it on by moving, and the engine reads it through View(). The
// destructor, a move away and Clear() overwrite the whole buffer, so no freed memory keeps it.
class Secret {
  public:
    Secret() = default;
    // Takes the string's buffer and wipes what the string keeps (a short one stays inside it).
    explicit Secret(std::string&& text) noexcept : text_(std::move(text)) { SecureClear(text); }
    // A copy of bytes held elsewhere; the caller wipes its own.
    static Secret CopyOf(std::string_view text) { return Secret(std::string(text)); }

    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    Secret(Secret&& other) noexcept : text_(std::move(other.text_)) { SecureClear(other.text_); }
    Secret& operator=(Secret&& other) noexcept {
        if (this != &other) {
            SecureClear(text_);
            text_ = std::move(other.text_);
            SecureClear(other.text_);
        }
        return *this;
    }
    ~Secret() { SecureClear(text_); }

    std::string_view View() const noexcept { return text_; }
    bool empty() const noexcept { return text_.empty(); }
    std::size_t size() const noexcept { return text_.size(); }
    void Clear() noexcept { SecureClear(text_); }

  private:
    std::string text_;
};

}  // namespace vorn::crypto
