// Runs libarchive's name handling in a chosen locale on this thread, whatever the process locale.
#pragma once

#include <locale.h>

namespace vorn::platform::zip {

// Switches only the calling thread, so the rest of the program is left alone; does nothing
// when the locale could not be made.
class ScopedThreadLocale {
  public:
    explicit ScopedThreadLocale(locale_t locale) {
        if (locale != locale_t(nullptr)) {
            previous_ = uselocale(locale);
        }
    }
    ~ScopedThreadLocale() {
        if (previous_ != locale_t(nullptr)) {
            uselocale(previous_);
        }
    }
    ScopedThreadLocale(const ScopedThreadLocale&) = delete;
    ScopedThreadLocale& operator=(const ScopedThreadLocale&) = delete;

  private:
    locale_t previous_ = locale_t(nullptr);
};

// The thread switched to the locale `Name::kLocale`, made once per process.
template <typename Name>
class CachedThreadLocale : public ScopedThreadLocale {
  public:
    CachedThreadLocale() : ScopedThreadLocale(Handle()) {}

  private:
    static locale_t Handle() {
        static const locale_t made = newlocale(LC_CTYPE_MASK, Name::kLocale, locale_t(nullptr));
        return made;
    }
};

// libarchive converts entry names through the calling thread's locale; under the plain "C"
// locale non-ASCII names fail to convert and come back empty, and the writer does not set
// the ZIP "UTF-8 names" flag.
struct Utf8LocaleName {
    static constexpr const char* kLocale = "C.UTF-8";
};
using Utf8Locale = CachedThreadLocale<Utf8LocaleName>;

// The plain "C" locale, for a name that is not UTF-8: there libarchive writes the name's
// bytes as they are and does not claim they are UTF-8.
struct ByteLocaleName {
    static constexpr const char* kLocale = "C";
};
using ByteLocale = CachedThreadLocale<ByteLocaleName>;

}  // namespace vorn::platform::zip
