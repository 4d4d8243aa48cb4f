// Runs libarchive's name conversions in UTF-8 on this thread, whatever the process locale.
#pragma once

#include <locale.h>

namespace vorn::platform::zip {

// libarchive converts entry names through the calling thread's locale; under the plain "C"
// locale non-ASCII names fail to convert and come back empty, and the writer does not set
// the ZIP "UTF-8 names" flag. Switching only this thread leaves the rest of the program alone.
class Utf8Locale {
  public:
    Utf8Locale() {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
        if (utf8 != locale_t(nullptr)) {
            previous_ = uselocale(utf8);
        }
    }
    ~Utf8Locale() {
        if (previous_ != locale_t(nullptr)) {
            uselocale(previous_);
        }
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

  private:
    locale_t previous_ = locale_t(nullptr);
};

}  // namespace vorn::platform::zip
