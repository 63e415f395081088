#pragma once
// Small lists the database stores as a count chunk plus a byte block: rank
// lists (one rank per state or attribute) and sets of ids (one flag per id).
//
// The count and the block come from separate chunks and need not agree. An
// id beyond the count reads as the list's own default; an id inside the
// count but beyond the bytes actually stored reads as 0, so nothing is ever
// read past the block.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace vsk {

// Entry for the 1-based `id`; `beyond` is the value of ids outside 1..count.
inline uint8_t ByteListAt(const std::vector<uint8_t>& block, int32_t count, int32_t id, uint8_t beyond) {
  if (id < 1 || id > count) return beyond;
  const size_t i = size_t(id) - 1;
  return i < block.size() ? block[i] : 0;
}

// How many bytes a count/block pair is written with: never more than the
// block holds (the missing tail reads as 0 either way, and a count taken
// from a file must not make the writer allocate), never more than the count.
inline uint32_t BlockWriteCount(int32_t count, size_t blockSize) {
  if (count <= 0) return 0;
  return uint32_t(std::min<size_t>(size_t(count), blockSize));
}

// The count a rank list is shortened to before writing: up to its last
// entry that differs from `def`, and never longer than `limit` entries.
inline int32_t TrimmedRankCount(const std::vector<uint8_t>& block, int32_t count, uint8_t def, int32_t limit) {
  int32_t n = std::min<int32_t>(std::max(count, 0), limit < 0 ? 0 : limit);
  while (n > 0 && ByteListAt(block, count, n, def) == def) --n;
  return n;
}

// Sets the entry for `id` (growing both the count and the block).
inline void ByteListSet(std::vector<uint8_t>& block, int32_t& count, int32_t id, uint8_t value, uint8_t fill) {
  if (id < 1) return;
  const size_t need = size_t(id);
  const size_t oldCount = size_t(std::max(count, 0));
  if (block.size() < oldCount) block.resize(oldCount, 0);
  if (block.size() < need) block.resize(need, fill);
  block[need - 1] = value;
  if (count < id) count = id;
}

}  // namespace vsk
