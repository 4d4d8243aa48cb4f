// Stream buffers over memory for the in-memory formats, without a string stream's copies.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace vorn::service {

// Reads the bytes in place, so no copy of a secret is left in a stream's own buffer.
class ViewSource : public std::streambuf {
  public:
    explicit ViewSource(std::string_view bytes) {
        char* p = const_cast<char*>(bytes.data());
        setg(p, p, p + bytes.size());
    }
};

// Appends into a string reserved up front, so it never leaves a reallocated copy behind.
class StringSink : public std::streambuf {
  public:
    StringSink(std::string& out, std::size_t expected) : out_(out) { out_.reserve(expected); }

  protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        out_.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int_type overflow(int_type ch) override {
        if (!traits_type::eq_int_type(ch, traits_type::eof()))
            out_.push_back(traits_type::to_char_type(ch));
        return traits_type::not_eof(ch);
    }

  private:
    std::string& out_;
};

}  // namespace vorn::service
