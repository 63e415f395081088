/*
 * Maps battle animations to their chunks and saves work by keeping the raw bytes of each entry.
 * Reading an entry stores the bytes it came from; reading the table again pairs entries by id and
 * skips those whose bytes are the same; saving copies the bytes out. A field changed after reading
 * reaches the file only if Touch is called first.
 */
#include "data/LD_Animation.h"

#include <cstring>
#include <unordered_map>

namespace vsk {

void TLcfAnimationTimingItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeInteger(d, frame, 0); break;
    case 2: DescribeRecord(d, sound); break;
    case 3: DescribeRaw(d, &flashScope, 1); break;
    case 4: DescribeInteger(d, flashRed, 31); break;
    case 5: DescribeInteger(d, flashGreen, 31); break;
    case 6: DescribeInteger(d, flashBlue, 31); break;
    case 7: DescribeInteger(d, flashStrength, 31); break;
    case 8: DescribeInteger(d, shakeScope, 0); break;
    default: break;
  }
}

void TLcfAnimationCellItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeFlag(d, visible, 1); break;
    case 2: DescribeInteger(d, pattern, 0); break;
    case 3: DescribeInteger(d, x, 0); break;
    case 4: DescribeInteger(d, y, 0); break;
    case 5: DescribeInteger(d, zoom, 100); break;
    case 6: DescribeInteger(d, red, 100); break;
    case 7: DescribeInteger(d, green, 100); break;
    case 8: DescribeInteger(d, blue, 100); break;
    case 9: DescribeInteger(d, saturation, 100); break;
    case 10: DescribeInteger(d, transparency, 0); break;
    default: break;
  }
}

TLcfAnimationItem::TLcfAnimationItem(int32_t id) : TCatalogItem(id) { Clear(); }

void TLcfAnimationItem::Clear() {
  name.clear();
  graphicName.clear();
  large = 0;
  timings.Clear();
  scope = 0;
  position = 2;
  frames.SetCount(kDefaultAnimationFrames);
  // Without kept bytes and marked unparsed, the entry is parsed at the next table read and encoded
  // afresh at the next save.
  unparsed_ = true;
  kept_.clear();
}

void TLcfAnimationItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeString(d, graphicName, true); break;
    case 3: DescribeFlag(d, large, 0); break;
    case 6: DescribeList(d, timings); break;
    case 9: DescribeRaw(d, &scope, 1); break;
    case 10: DescribeRaw(d, &position, 1); break;
    case 12: DescribeList(d, frames); break;
    default: break;
  }
}

void TLcfAnimationItem::LoadFromStream(TMemoryStream& s) {
  const size_t start = s.Position();
  TCatalogItem::LoadFromStream(s);
  const auto& bytes = s.Bytes();
  // Covers just this entry's body. The id is not part of it, since the table reads that before
  // calling here.
  kept_.assign(bytes.begin() + std::ptrdiff_t(start), bytes.begin() + std::ptrdiff_t(s.Position()));
  unparsed_ = false;
}

void TLcfAnimationItem::SaveToStream(TMemoryStream& s) const {
  if (!unparsed_) {
    s.Write(kept_.data(), kept_.size());
    return;
  }
  // Encoded separately so that the bytes can be kept. The unparsed mark stays set, so a touched
  // entry is encoded again at every save until it is next read.
  TMemoryStream fresh;
  TCatalogItem::SaveToStream(fresh);
  kept_ = fresh.TakeBytes();
  s.Write(kept_.data(), kept_.size());
}

void TLcfAnimation::LoadFromStream(TMemoryStream& s) {
  try {
    int32_t count;
    try {
      count = s.ReadVarInt();
    } catch (const EChunkEnd&) {
      // A chunk that ends before its count leaves the table as it was.
      return;
    }
    // Not cleared first: entries past the stored count go, the others are
    // found again by id.
    const size_t keep = count < 0 ? 0 : size_t(count);
    if (items_.size() > keep) items_.resize(keep);
    std::unordered_map<int32_t, std::unique_ptr<TCatalogItem>> before;
    for (auto& item : items_) before.emplace(item->Id, std::move(item));
    items_.clear();
    bool unordered = false;
    for (uint32_t i = 0; i < uint32_t(count); ++i) {
      int32_t id;
      try {
        // Inside a chunk, running out of data just ends the list. At the end of the file the read
        // is still tried, so the stream decides how to report it.
        if (s.Remaining() == 0 && !s.LimitIsFileEnd()) break;
        id = s.ReadVarInt();
      } catch (const EChunkEnd&) {
        break;
      }
      std::unique_ptr<TCatalogItem> item;
      if (auto it = before.find(id); it != before.end()) {
        item = std::move(it->second);
        before.erase(it);
      } else {
        item = CreateItem(id);
      }
      auto* anim = static_cast<TLcfAnimationItem*>(item.get());
      // An entry read before is skipped only when its bytes are the same
      // ones; anything else is parsed, so a changed file is never misread.
      const auto& kept = anim->kept_;
      // The size test has to precede the comparison: with 40 kept bytes and 30 remaining, memcmp
      // would read past the buffer.
      if (anim->Parsed() && !kept.empty() && kept.size() <= s.Remaining() &&
          std::memcmp(s.Bytes().data() + s.Position(), kept.data(), kept.size()) == 0) {
        s.Seek(s.Position() + kept.size());
      } else {
        anim->LoadFromStream(s);
      }
      // Equal ids count as unordered too; ids 1, 3, 2 set the flag at the 2.
      if (!items_.empty() && items_.back()->Id >= id) unordered = true;
      items_.push_back(std::move(item));
    }
    // Entries the file did not name stay in the table. With 1, 2, 3 in memory and 1, 2, 5 stored,
    // entry 3 is added back after 5, so a sort is needed.
    for (auto& [id, item] : before) {
      items_.push_back(std::move(item));
      unordered = true;
    }
    if (unordered) SortLoadedItems();
  } catch (...) {
    // By now entries may have been moved out of the list, so a failed read empties the table
    // instead of leaving it half filled.
    Clear();
    throw;
  }
}

}  // namespace vsk
