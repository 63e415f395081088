#pragma once
// Byte-level primitives of the chunk encoding: variable-length integers,
// strings and file headers over a memory stream.
//
// Reading is bounded. A stream has a limit (at first the end of its bytes);
// a nested record or list reads inside a narrower limit that ends with its
// chunk. Reading past the end of the bytes raises EReadError (a truncated
// file); reading past a narrower limit raises EChunkEnd, which the record and
// catalog loaders take as "closed here".
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/VskError.h"

namespace vsk {

class EChunkEnd : public EReadError {
 public:
  EChunkEnd() : EReadError("Stream read error") {}
};

class TMemoryStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)), limit_(bytes_.size()) {}

  // Reads a whole file; raises EVskError naming the file when it cannot be read.
  static TMemoryStream FromFile(const std::filesystem::path& path);
  void SaveToFile(const std::filesystem::path& path) const;

  size_t Position() const { return pos_; }
  size_t Size() const { return bytes_.size(); }
  size_t Limit() const { return limit_; }
  size_t Remaining() const { return pos_ < limit_ ? limit_ - pos_ : 0; }
  bool LimitIsFileEnd() const { return limit_ >= bytes_.size(); }
  // Moves the read position; it never passes the current limit.
  void Seek(size_t pos) { pos_ = pos < limit_ ? pos : limit_; }

  uint8_t ReadByte();
  void Read(void* dest, size_t count);
  std::string ReadBytes(size_t count);
  int32_t ReadVarInt();
  std::string ReadString();

  // Writing appends at the end and moves the position there.
  void Write(const void* src, size_t count);
  void WriteByte(uint8_t b) { Write(&b, 1); }
  // With `withLength` the VarInt's own byte count is written first, as one byte.
  void WriteVarInt(int32_t value, bool withLength = false);
  void WriteString(const std::string& s);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }

  // Narrows the limit for the lifetime of the scope (never widens it).
  class LimitScope {
   public:
    LimitScope(TMemoryStream& s, size_t end) : s_(s), saved_(s.limit_) {
      if (end < s.limit_) s.limit_ = end;
    }
    ~LimitScope() { s_.limit_ = saved_; }
    LimitScope(const LimitScope&) = delete;
    LimitScope& operator=(const LimitScope&) = delete;

   private:
    TMemoryStream& s_;
    size_t saved_;
  };

 private:
  [[noreturn]] void Overrun() const;
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
  size_t limit_ = 0;
};

// Number of bytes the shortest VarInt encoding of `value` takes (1..5).
int VarIntSize(int32_t value);

// Reads the file header string and raises the bad-header message when it
// differs from `expected`.
void ReadHeader(TMemoryStream& s, const std::string& expected, const std::string& fileName);

}  // namespace vsk
