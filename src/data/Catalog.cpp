/*
 * Reads and writes records as a run of chunks, each an id, a byte length and a payload, closed by
 * id 0. For each chunk the record's DescribeChunk uses the Describe functions to fill in a kind
 * and a field pointer, and the load and save loops act on those. Nested lists and records go
 * through the same loops, held within the chunk that encloses them. A catalog is stored as a count
 * followed by pairs of id and record, and its lookups depend on the items staying in ascending id
 * order.
 */
#include "data/Catalog.h"

#include <algorithm>
#include <cstring>

namespace vsk {

void DescribeInteger(TCatalogVarData& d, int32_t& field, int32_t def) {
  d.Kind = ckInteger;
  d.Data = &field;
  d.IntDefault = def;
}

void DescribeFlag(TCatalogVarData& d, uint8_t& field, uint8_t def) {
  d.Kind = ckFlag;
  d.Data = &field;
  d.Size = 1;
  d.FlagDefault = def;
}

void DescribeFlag(TCatalogVarData& d, bool& field, bool def) {
  // Saving reads the field through a uint8_t pointer and loading fills one byte, so a wider bool
  // would break both.
  static_assert(sizeof(bool) == 1);
  d.Kind = ckFlag;
  d.Data = &field;
  d.Size = 1;
  d.FlagDefault = def ? 1 : 0;
}

void DescribeFloat(TCatalogVarData& d, double& field, double def) {
  d.Kind = ckFloat;
  d.Data = &field;
  d.Size = 8;
  d.FloatDefault = def;
}

void DescribeString(TCatalogVarData& d, std::string& field, bool skipEmpty) {
  d.Kind = ckString;
  d.Data = &field;
  d.SkipEmpty = skipEmpty;
}

void DescribeRaw(TCatalogVarData& d, void* field, uint32_t size) {
  d.Kind = ckRaw;
  d.Data = field;
  d.Size = size;
}

namespace {
template <class V>
void DescribeBlockOf(TCatalogVarData& d, V& field, uint32_t writeCount) {
  d.Kind = ckBlock;
  d.Data = &field;
  d.ElemWidth = sizeof(typename V::value_type);
  // Size counts bytes, not elements: three 16-bit elements give 6.
  d.Size = writeCount * d.ElemWidth;
}

// Block storage helpers: the vector's bytes, sized to whole elements.
template <class T>
void LoadBlockOf(void* data, const std::string& bytes) {
  auto& v = *static_cast<std::vector<T>*>(data);
  // Rounds up to whole elements and leaves the missing bytes 0: 5 bytes in 16-bit elements make (5
  // + 1) / 2 = 3.
  v.assign((bytes.size() + sizeof(T) - 1) / sizeof(T), T(0));
  if (!bytes.empty()) std::memcpy(v.data(), bytes.data(), bytes.size());
}

template <class T>
void SaveBlockOf(const void* data, uint32_t size, std::string& out) {
  const auto& v = *static_cast<const std::vector<T>*>(data);
  // The output has exactly `size` bytes, so a longer vector is cut and a shorter one padded: with
  // size 8 and three 16-bit elements, 6 bytes are copied and 2 stay 0.
  out.assign(size, '\0');
  const size_t have = std::min<size_t>(size, v.size() * sizeof(T));
  if (have) std::memcpy(out.data(), v.data(), have);
}

void LoadBlock(const TCatalogVarData& d, const std::string& bytes) {
  switch (d.ElemWidth) {
    case 1: LoadBlockOf<uint8_t>(d.Data, bytes); break;
    case 2: LoadBlockOf<uint16_t>(d.Data, bytes); break;
    default: LoadBlockOf<uint32_t>(d.Data, bytes); break;
  }
}

void SaveBlock(const TCatalogVarData& d, std::string& out) {
  switch (d.ElemWidth) {
    case 1: SaveBlockOf<uint8_t>(d.Data, d.Size, out); break;
    case 2: SaveBlockOf<uint16_t>(d.Data, d.Size, out); break;
    default: SaveBlockOf<uint32_t>(d.Data, d.Size, out); break;
  }
}
}  // namespace

void DescribeBlock(TCatalogVarData& d, std::vector<uint8_t>& field, uint32_t n) { DescribeBlockOf(d, field, n); }
void DescribeBlock(TCatalogVarData& d, std::vector<int16_t>& field, uint32_t n) { DescribeBlockOf(d, field, n); }
void DescribeBlock(TCatalogVarData& d, std::vector<uint16_t>& field, uint32_t n) { DescribeBlockOf(d, field, n); }
void DescribeBlock(TCatalogVarData& d, std::vector<int32_t>& field, uint32_t n) { DescribeBlockOf(d, field, n); }

void DescribeList(TCatalogVarData& d, TCatalog& list) {
  d.Kind = ckList;
  d.Data = &list;
}

void DescribeRecord(TCatalogVarData& d, TCatalogBaseItem& record) {
  d.Kind = ckRecord;
  d.Data = &record;
}

// ---------------------------------------------------------------- records

void TCatalogBaseItem::Assign(const TCatalogBaseItem& source) {
  // The source is fully encoded before this record is cleared, so assigning a record to itself
  // works. An item's Id is not written by this encoding, so the target keeps its own.
  TMemoryStream s(source.SaveToBytes());
  LoadFromStream(s);
}

std::vector<uint8_t> TCatalogBaseItem::SaveToBytes() const {
  TMemoryStream s;
  SaveToStream(s);
  return s.TakeBytes();
}

void TCatalogBaseItem::LoadFromStream(TMemoryStream& s) {
  // Saving leaves out default values, so a chunk that is absent must find its field already at the
  // default.
  Clear();
  TCatalogVarData d;
  for (;;) {
    int32_t id, length;
    try {
      if (s.Remaining() == 0 && !s.LimitIsFileEnd()) return;  // nested record closed by its chunk
      id = s.ReadVarInt();
      if (id == 0) return;
      length = s.ReadVarInt();
    } catch (const EChunkEnd&) {
      return;
    }
    // A negative length turns into a huge unsigned one (-1 becomes 4294967295) and so falls under
    // the check below.
    size_t len = uint32_t(length);
    if (len > s.Remaining()) {
      // Past the end of the file the file is truncated; past the end of an
      // enclosing chunk the chunk is cut to what that chunk holds.
      if (s.LimitIsFileEnd()) throw EReadError("Stream read error", "chunk " + std::to_string(id) + " at byte " + std::to_string(s.Position()) + " is longer than the file");
      len = s.Remaining();
    }
    const size_t start = s.Position();
    const size_t end = start + len;
    // DescribeChunk leaves `d` alone for an id the record lacks; without the reset the previous
    // chunk's field would be overwritten with this payload.
    d.Reset();
    DescribeChunk(id, d, true);
    {
      TMemoryStream::LimitScope scope(s, end);
      try {
        switch (d.Kind) {
          case ckInteger: *static_cast<int32_t*>(d.Data) = s.ReadVarInt(); break;
          case ckRaw:
          case ckFlag:
          case ckFloat:
            // With any other length the field keeps the value Clear gave it.
            if (len == d.Size) s.Read(d.Data, len);
            break;
          case ckBlock: LoadBlock(d, s.ReadBytes(len)); break;
          case ckString: *static_cast<std::string*>(d.Data) = s.ReadBytes(len); break;
          case ckList: static_cast<TCatalog*>(d.Data)->LoadFromStream(s); break;
          case ckRecord: static_cast<TCatalogBaseItem*>(d.Data)->LoadFromStream(s); break;
          default: break;
        }
      } catch (const EChunkEnd&) {
        // The chunk's payload ended inside a value: it keeps what was read.
      }
    }
    // Goes on at the declared end however much was consumed, which skips unknown chunks and keeps
    // a short or odd payload from shifting the next one.
    s.Seek(end);
  }
}

void TCatalogBaseItem::SaveToStream(TMemoryStream& s) const {
  // DescribeChunk also serves loading and is therefore not const; this loop only reads through the
  // pointers it gets.
  auto* self = const_cast<TCatalogBaseItem*>(this);
  TCatalogVarData d;
  const int maxId = MaxChunkId();
  for (int id = 1; id <= maxId; ++id) {
    d.Reset();
    self->DescribeChunk(id, d, false);
    switch (d.Kind) {
      case ckInteger: {
        const int32_t v = *static_cast<int32_t*>(d.Data);
        if (v == d.IntDefault) break;
        s.WriteVarInt(id);
        s.WriteVarInt(v, true);
        break;
      }
      case ckFlag: {
        const uint8_t v = *static_cast<uint8_t*>(d.Data);
        if (v == d.FlagDefault) break;
        s.WriteVarInt(id);
        s.WriteVarInt(1);
        s.WriteByte(v);
        break;
      }
      case ckFloat: {
        double v;
        std::memcpy(&v, d.Data, 8);
        // NaN is unequal to every default, so it is written.
        if (v == d.FloatDefault) break;
        s.WriteVarInt(id);
        s.WriteVarInt(8);
        s.Write(&v, 8);
        break;
      }
      // Raw data and blocks have no default to compare with and are written even when all their
      // bytes are 0.
      case ckRaw:
        s.WriteVarInt(id);
        s.WriteVarInt(int32_t(d.Size));
        s.Write(d.Data, d.Size);
        break;
      case ckBlock: {
        std::string bytes;
        SaveBlock(d, bytes);
        s.WriteVarInt(id);
        s.WriteVarInt(int32_t(bytes.size()));
        s.Write(bytes.data(), bytes.size());
        break;
      }
      case ckString: {
        const auto& str = *static_cast<std::string*>(d.Data);
        if (d.SkipEmpty && str.empty()) break;
        s.WriteVarInt(id);
        s.WriteString(str);
        break;
      }
      case ckList:
      case ckRecord: {
        // The byte length precedes the payload and is known only after encoding, hence the
        // separate buffer.
        const auto bytes = d.Kind == ckList ? static_cast<TCatalog*>(d.Data)->SaveToBytes()
                                            : static_cast<TCatalogBaseItem*>(d.Data)->SaveToBytes();
        s.WriteVarInt(id);
        s.WriteVarInt(int32_t(bytes.size()));
        s.Write(bytes.data(), bytes.size());
        break;
      }
      default: break;
    }
  }
  s.WriteVarInt(0);
}

// ---------------------------------------------------------------- catalogs

void TCatalog::Assign(const TCatalog& source) {
  // The source must be another catalog, because this one is emptied first.
  Clear();
  for (const auto& item : source.items_) Get(item->Id)->Assign(*item);
}

// Of equal ids the stable sort leaves the one read last at the end of its run, and that one is
// kept: 3, 1, 3 becomes 1, 3 with the second 3.
void TCatalog::SortLoadedItems() {
  // An id read twice keeps its last record, as loading it again in place
  // would.
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
  size_t out = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (i + 1 < items_.size() && items_[i + 1]->Id == items_[i]->Id) continue;
    // `out` never passes `i`, so no item is overwritten before it has been looked at.
    items_[out++] = std::move(items_[i]);
  }
  items_.resize(out);
}

void TCatalog::LoadFromStream(TMemoryStream& s) {
  Clear();
  bool unordered = false;
  try {
    ReadCatalogEntries(s, [&](int32_t id) {
      // Files list ids in ascending order and are appended at once. Any
      // other order is appended too and sorted once at the end: inserting
      // each item at its place would cost a hostile file of descending ids
      // quadratic time.
      if (!items_.empty() && items_.back()->Id >= id) unordered = true;
      // The item joins the list before its record is read, because LoadItem finds it by index.
      items_.push_back(CreateItem(id));
      LoadItem(items_.size() - 1, s);
    });
    // An id equal to the one before it sets the flag too, so adjacent duplicates are also merged.
    if (unordered) SortLoadedItems();
  } catch (...) {
    // A failed load leaves an empty catalog, not a partial and perhaps unsorted one that Find
    // could not search.
    Clear();
    throw;
  }
}

void TCatalog::SaveToStream(TMemoryStream& s) const {
  s.WriteVarInt(int32_t(items_.size()));
  for (size_t i = 0; i < items_.size(); ++i) {
    s.WriteVarInt(items_[i]->Id);
    SaveItem(i, s);
  }
}

std::vector<uint8_t> TCatalog::SaveToBytes() const {
  TMemoryStream s;
  SaveToStream(s);
  return s.TakeBytes();
}

TCatalogItem* TCatalog::Find(int32_t id) const {
  if (items_.empty() || items_.back()->Id < id) return nullptr;
  // Without gaps, id n sits at position n - 1. With ids 1, 2, 3, 5, id 3 is found here, 5 needs
  // the scan, and for 4 the scan stops at 5.
  if (id >= 1 && size_t(id) <= items_.size() && items_[size_t(id) - 1]->Id == id) return items_[size_t(id) - 1].get();
  for (const auto& item : items_) {
    if (item->Id == id) return item.get();
    if (item->Id > id) break;
  }
  return nullptr;
}

// Creates the item if it is missing, so the result is never null. Ids requested in ascending order
// take the quick append.
TCatalogItem* TCatalog::Get(int32_t id) {
  if (items_.empty() || items_.back()->Id < id) {
    items_.push_back(CreateItem(id));
    return items_.back().get();
  }
  if (TCatalogItem* found = Find(id)) return found;
  auto it = items_.begin();
  while (it != items_.end() && (*it)->Id < id) ++it;
  // Goes in front of the first larger id: 3 added to 1, 2, 5 lands before 5.
  return items_.insert(it, CreateItem(id))->get();
}

TCatalogItem* TCatalog::Add() {
  items_.push_back(CreateItem(items_.empty() ? 1 : items_.back()->Id + 1));
  return items_.back().get();
}

// Later items move down by one id, so numbers held elsewhere no longer match them: deleting 2 from
// 1, 2, 3, 5 leaves 1, 2, 4. An absent id changes nothing.
void TCatalog::Delete(int32_t id) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if ((*it)->Id != id) continue;
    it = items_.erase(it);
    for (; it != items_.end(); ++it) (*it)->SetId((*it)->Id - 1);
    return;
  }
}

// Existing items are discarded, not kept up to n; zero or a negative n leaves the catalog empty.
void TCatalog::SetCount(int32_t n) {
  Clear();
  for (int32_t id = 1; id <= n; ++id) items_.push_back(CreateItem(id));
}

}  // namespace vsk
