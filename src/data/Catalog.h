#pragma once
// Records and catalogs of the chunk encoding.
//
// A record declares each of its chunks once, in DescribeChunk; the same
// declaration drives reading, writing (in id order, defaults skipped) and
// copying. A catalog is an owning list of numbered records kept in
// ascending id order.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "common/Messages.h"
#include "common/VskError.h"
#include "data/StreamUtils.h"

namespace vsk {

class TCatalog;
class TCatalogBaseItem;

enum TChunkKind : uint8_t {
  ckInteger = 0,
  ckRaw = 1,
  ckBlock = 2,
  ckString = 3,
  ckList = 4,
  ckRecord = 5,
  ckFlag = 6,
  ckFloat = 7,
  ckNone = 8,
};

// Filled by a record's DescribeChunk; one object is reused for every chunk.
struct TCatalogVarData {
  uint8_t Kind = ckNone;
  void* Data = nullptr;  // the field (for lists and records: the object)
  uint32_t Size = 0;     // raw and block byte size; flag 1; float 8
  int32_t IntDefault = 0;
  uint8_t FlagDefault = 0;
  double FloatDefault = 0;
  bool SkipEmpty = false;
  uint8_t ElemWidth = 1;  // blocks: the width of one element of the vector

  void Reset() { *this = TCatalogVarData(); }
};

void DescribeInteger(TCatalogVarData& d, int32_t& field, int32_t def);
void DescribeFlag(TCatalogVarData& d, uint8_t& field, uint8_t def);
void DescribeFlag(TCatalogVarData& d, bool& field, bool def);
void DescribeFloat(TCatalogVarData& d, double& field, double def);
void DescribeString(TCatalogVarData& d, std::string& field, bool skipEmpty);
// Fixed raw: exactly `size` bytes of plain memory.
void DescribeRaw(TCatalogVarData& d, void* field, uint32_t size);
// Block: a vector of 8-, 16- or 32-bit elements stored as raw little-endian
// memory. On writing, `writeCount` elements are written (elements the vector
// lacks are written as 0); on reading, the vector takes the chunk's length.
void DescribeBlock(TCatalogVarData& d, std::vector<uint8_t>& field, uint32_t writeCount);
void DescribeBlock(TCatalogVarData& d, std::vector<int16_t>& field, uint32_t writeCount);
void DescribeBlock(TCatalogVarData& d, std::vector<uint16_t>& field, uint32_t writeCount);
void DescribeBlock(TCatalogVarData& d, std::vector<int32_t>& field, uint32_t writeCount);
void DescribeList(TCatalogVarData& d, TCatalog& list);
void DescribeRecord(TCatalogVarData& d, TCatalogBaseItem& record);

class TCatalogBaseItem {
 public:
  virtual ~TCatalogBaseItem() = default;
  // Fill `d` for chunk `id`; leave it untouched for ids the record lacks.
  virtual void DescribeChunk(int id, TCatalogVarData& d, bool reading) = 0;
  // Return every field to its default.
  virtual void Clear() {}
  // Copy a record of the same class through the encoding.
  virtual void Assign(const TCatalogBaseItem& source);
  virtual void LoadFromStream(TMemoryStream& s);
  virtual void SaveToStream(TMemoryStream& s) const;
  // Highest chunk id this record uses; saving visits 1..MaxChunkId.
  virtual int MaxChunkId() const { return 999; }

  std::vector<uint8_t> SaveToBytes() const;
};

class TCatalogItem : public TCatalogBaseItem {
 public:
  explicit TCatalogItem(int32_t id = 0) : Id(id) {}
  virtual void SetId(int32_t id) { Id = id; }
  int32_t Id;
};

class TCatalog {
 public:
  virtual ~TCatalog() = default;
  TCatalog() = default;
  TCatalog(const TCatalog&) = delete;
  TCatalog& operator=(const TCatalog&) = delete;

  // The virtual constructor of the item class.
  virtual std::unique_ptr<TCatalogItem> CreateItem(int32_t id) const = 0;

  virtual void LoadItem(size_t index, TMemoryStream& s) { items_[index]->LoadFromStream(s); }
  virtual void SaveItem(size_t index, TMemoryStream& s) const { items_[index]->SaveToStream(s); }
  virtual void Assign(const TCatalog& source);
  virtual void LoadFromStream(TMemoryStream& s);
  virtual void SaveToStream(TMemoryStream& s) const;

  size_t Count() const { return items_.size(); }
  // Item at a list position, or none past the end.
  TCatalogItem* Items(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
  TCatalogItem* Find(int32_t id) const;
  TCatalogItem* Get(int32_t id);
  TCatalogItem* Add();
  void Delete(int32_t id);
  void SetCount(int32_t n);
  void Clear() { items_.clear(); }
  int32_t LastId() const { return items_.empty() ? 0 : items_.back()->Id; }

  std::vector<uint8_t> SaveToBytes() const;

 protected:
  // Orders the items of a load that met ids out of order.
  void SortLoadedItems();
  std::vector<std::unique_ptr<TCatalogItem>> items_;
};

// Reads a catalog's count, then calls `each(id)` with the stream at that
// entry's record, for every entry the data holds: the loop ends early when
// an enclosing chunk ends first, and a bogus count costs nothing but the
// loop that the data ends.
template <class F>
void ReadCatalogEntries(TMemoryStream& s, F&& each) {
  int32_t count;
  try {
    count = s.ReadVarInt();
  } catch (const EChunkEnd&) {
    return;
  }
  for (uint32_t i = 0; i < uint32_t(count); ++i) {
    int32_t id;
    try {
      if (s.Remaining() == 0 && !s.LimitIsFileEnd()) return;
      id = s.ReadVarInt();
    } catch (const EChunkEnd&) {
      return;
    }
    each(id);
  }
}

// A catalog of items of class T with typed access.
template <class T>
class TCatalogOf : public TCatalog {
 public:
  // Items that need more than their id to be made (a picture slot needs
  // its loader) are made by their own catalog, which overrides this.
  std::unique_ptr<TCatalogItem> CreateItem(int32_t id) const override {
    if constexpr (std::is_constructible_v<T, int32_t>)
      return std::make_unique<T>(id);
    else
      throw EAssertionFailed("Catalog");
  }
  T* Items(size_t index) const { return static_cast<T*>(TCatalog::Items(index)); }
  T* Find(int32_t id) const { return static_cast<T*>(TCatalog::Find(id)); }
  T* Get(int32_t id) { return static_cast<T*>(TCatalog::Get(id)); }
  T* Add() { return static_cast<T*>(TCatalog::Add()); }

  struct Iterator {
    typename std::vector<std::unique_ptr<TCatalogItem>>::const_iterator it;
    T& operator*() const { return static_cast<T&>(**it); }
    T* operator->() const { return static_cast<T*>(it->get()); }
    Iterator& operator++() {
      ++it;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return it != o.it; }
  };
  Iterator begin() const { return {items_.begin()}; }
  Iterator end() const { return {items_.end()}; }
};

// A catalog the game refers to by number: a missing entry is an error with
// the program message that names this kind of object.
template <class T, int MessageIdV>
class TLookupCatalog : public TCatalogOf<T> {
 public:
  static constexpr int kMessageId = MessageIdV;
  T& Lookup(int32_t id) const {
    T* p = this->Find(id);
    if (!p) RaiseMessage(MessageIdV, "id " + std::to_string(id));
    return *p;
  }
  T& ItemAt(size_t index) const {
    T* p = this->Items(index);
    if (!p) RaiseMessage(MessageIdV, "position " + std::to_string(index));
    return *p;
  }
};

}  // namespace vsk
