#pragma once
// A bounded reader over an encoded script or move block. Every length and
// count is checked against the bytes that remain before anything is
// allocated, so a hostile block costs no more memory than its own size.
#include <cstdint>
#include <string>

#include "common/VskError.h"

namespace vsk {

class TScriptCursor {
 public:
  TScriptCursor(const uint8_t* bytes, size_t length, const char* what)
      : p_(bytes), end_(bytes + length), begin_(bytes), what_(what) {}

  bool AtEnd() const { return p_ >= end_; }
  size_t Remaining() const { return size_t(end_ - p_); }
  size_t Offset() const { return size_t(p_ - begin_); }

  int32_t VarInt() {
    uint32_t value = 0;
    uint8_t b;
    do {
      if (p_ >= end_) Fail("ends inside a value");
      b = *p_++;
      value = (value << 7) + (b & 0x7F);
    } while (b & 0x80);
    return int32_t(value);
  }

  // A count of items that take at least one byte each.
  int32_t Count(const char* name) {
    const size_t at = Offset();
    const int32_t n = VarInt();
    if (n < 0) Fail(std::string("negative ") + name, at);
    if (size_t(n) > Remaining()) Fail(std::string(name) + " larger than the bytes that remain", at);
    return n;
  }

  std::string String() {
    const int32_t n = Count("string length");
    std::string s(reinterpret_cast<const char*>(p_), size_t(n));
    p_ += n;
    return s;
  }

  [[noreturn]] void Fail(const std::string& why, size_t at = SIZE_MAX) const {
    throw EReadError("Stream read error",
                     std::string(what_) + " at byte " + std::to_string(at == SIZE_MAX ? Offset() : at) + ": " + why);
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
  const uint8_t* begin_;
  const char* what_;
};

}  // namespace vsk
