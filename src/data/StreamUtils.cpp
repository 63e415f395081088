/*
 * Loads whole files into memory and encodes or decodes the bytes there: variable-length integers,
 * length-prefixed strings and the header string. Readers compare their need with the current limit
 * before they copy or advance, and leave a shortfall to Overrun, which picks the exception.
 * Writers go through Write, which leaves position and limit at the new end, so written data can be
 * read back only after a Seek.
 */
#include "data/StreamUtils.h"

#include <cstring>
#include <fstream>

#include "common/Messages.h"

namespace vsk {

TMemoryStream TMemoryStream::FromFile(const std::filesystem::path& path) {
  // A folder opens as a stream on Linux, and reading it throws from inside
  // the stream buffer, past every check of the stream's state: a folder
  // where a game has a file must end in the file error, not in a crash.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    throw EVskError("Cannot open file \"" + path.string() + "\"", path.string() + ": a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EVskError("Cannot open file \"" + path.string() + "\"", path.string());
  std::vector<uint8_t> bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    // The iterators work on the buffer and bypass the stream's own state, so the failure is
    // recorded by hand for the check below.
    in.setstate(std::ios::badbit);
  }
  if (in.bad()) throw EVskError("Cannot read file \"" + path.string() + "\"", path.string());
  return TMemoryStream(std::move(bytes));
}

void TMemoryStream::SaveToFile(const std::filesystem::path& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes_.data()), std::streamsize(bytes_.size()));
  if (!out) throw EVskError("Cannot write file \"" + path.string() + "\"", path.string());
}

// EChunkEnd derives from EReadError, so a handler that must tell the two apart has to catch
// EChunkEnd first.
void TMemoryStream::Overrun() const {
  if (LimitIsFileEnd()) throw EReadError("Stream read error", "at byte " + std::to_string(pos_));
  throw EChunkEnd();
}

uint8_t TMemoryStream::ReadByte() {
  if (pos_ >= limit_) Overrun();
  return bytes_[pos_++];
}

void TMemoryStream::Read(void* dest, size_t count) {
  if (count > Remaining()) Overrun();
  if (count) std::memcpy(dest, bytes_.data() + pos_, count);
  pos_ += count;
}

std::string TMemoryStream::ReadBytes(size_t count) {
  if (count > Remaining()) Overrun();
  std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), count);
  pos_ += count;
  return s;
}

int32_t TMemoryStream::ReadVarInt() {
  uint32_t value = 0;
  uint8_t b;
  do {
    b = ReadByte();
    // Seven bits arrive per byte, highest group first: 0x81 0x48 gives 1 * 128 + 72 = 200.
    // Unsigned arithmetic lets five-byte negatives wrap into place.
    value = (value << 7) + (b & 0x7F);
  } while (b & 0x80);
  return int32_t(value);
}

std::string TMemoryStream::ReadString() {
  // A negative length becomes a count of at least 2^31, which ReadBytes refuses unless that much
  // really remains.
  const uint32_t len = uint32_t(ReadVarInt());
  return ReadBytes(len);
}

void TMemoryStream::Write(const void* src, size_t count) {
  if (pos_ != bytes_.size()) pos_ = bytes_.size();
  const auto* p = static_cast<const uint8_t*>(src);
  bytes_.insert(bytes_.end(), p, p + count);
  pos_ = limit_ = bytes_.size();
}

int VarIntSize(int32_t value) {
  // As unsigned, a negative value exceeds the last threshold and takes five bytes; 127 takes one
  // and 128 two.
  const uint32_t v = uint32_t(value);
  if (v < (1u << 7)) return 1;
  if (v < (1u << 14)) return 2;
  if (v < (1u << 21)) return 3;
  if (v < (1u << 28)) return 4;
  return 5;
}

void TMemoryStream::WriteVarInt(int32_t value, bool withLength) {
  const uint32_t v = uint32_t(value);
  const int n = VarIntSize(value);
  uint8_t buf[6];
  int k = 0;
  if (withLength) buf[k++] = uint8_t(n);
  // For 200, n is 2 and the bytes are 0x81 0x48, preceded by 0x02 when withLength is set. The
  // buffer's six bytes fit that count plus the longest encoding.
  for (int i = n - 1; i >= 0; --i) {
    uint8_t b = uint8_t((v >> (7 * i)) & 0x7F);
    if (i > 0) b |= 0x80;
    buf[k++] = b;
  }
  Write(buf, size_t(k));
}

void TMemoryStream::WriteString(const std::string& s) {
  WriteVarInt(int32_t(s.size()));
  Write(s.data(), s.size());
}

void ReadHeader(TMemoryStream& s, const std::string& expected, const std::string& fileName) {
  std::string header;
  try {
    const uint32_t len = uint32_t(s.ReadVarInt());
    // A header is short; a huge length means this is not our file at all.
    header = len <= 64 ? s.ReadBytes(len) : std::string();
  } catch (const EReadError&) {
    // A file too short for its header ends in the same bad-header message as one with a different
    // header.
    header.clear();
  }
  if (header != expected) RaiseReadError(kMsgBadHeader, fileName + ": header is not \"" + expected + "\"");
}

}  // namespace vsk
