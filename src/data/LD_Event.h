#pragma once
// Event definitions: command lines and scripts, the script holder shared by
// map event pages, common events and troop pages, map event pages with
// their start conditions, and map events.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"

namespace vsk {

// One command line of a script. Blocks are expressed only by `indent`.
struct TLcfEventScriptLine {
  int32_t code = 0;
  int32_t indent = 0;
  std::string text;
  std::vector<int32_t> params;

  int32_t paramCount() const { return int32_t(params.size()); }
  // Older editors wrote fewer parameters; the missing ones run as 0.
  int32_t Param(int32_t index) const {
    return index >= 0 && size_t(index) < params.size() ? params[size_t(index)] : 0;
  }
  void SetParam(int32_t index, int32_t value) {
    if (index >= 0 && size_t(index) < params.size()) params[size_t(index)] = value;
  }
  bool operator==(const TLcfEventScriptLine&) const = default;
};
using TLcfEventCommand = TLcfEventScriptLine;

class TLcfEventScriptList {
 public:
  size_t Count() const { return lines_.size(); }
  const TLcfEventScriptLine& Line(size_t index) const { return lines_.at(index); }
  TLcfEventScriptLine& Line(size_t index) { return lines_.at(index); }
  void Append(TLcfEventScriptLine line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }
  // Clears, then reads lines until the bytes end. A block that ends inside
  // a line, a negative count or a count larger than the bytes left raises
  // EReadError.
  void Decode(const uint8_t* bytes, size_t length);
  void Decode(TMemoryStream& s);
  void Encode(TMemoryStream& s) const;
  std::vector<uint8_t> Encode() const;
  void Assign(const TLcfEventScriptList& source) { lines_ = source.lines_; }

  const std::vector<TLcfEventScriptLine>& Lines() const { return lines_; }
  bool operator==(const TLcfEventScriptList&) const = default;

 private:
  std::vector<TLcfEventScriptLine> lines_;
};

// Owns a script both as its encoded block and as decoded lines. The block is
// decoded right after the record's chunks are read and rebuilt from the
// lines right before they are written. Subclasses describe the two script
// chunks through DescribeScriptSize and DescribeScriptBytes.
class TLcfBaseEventPageItem : public TCatalogItem {
 public:
  explicit TLcfBaseEventPageItem(int32_t id = 0) : TCatalogItem(id) { ClearScript(); }

  void Clear() override { ClearScript(); }
  void LoadFromStream(TMemoryStream& s) override;
  void SaveToStream(TMemoryStream& s) const override;

  // Replaces the script by these lines (tests, the demo builder).
  void SetScript(const TLcfEventScriptList& lines);
  // How a load error names this record ("page 2").
  virtual std::string RecordLabel() const { return "record " + std::to_string(Id); }

  // Cleared to 4 while the write default is 0, so a cleared script writes
  // its size chunk.
  mutable int32_t scriptSize = 4;
  mutable std::vector<uint8_t> scriptBytes;
  TLcfEventScriptList script;

 protected:
  void ClearScript();
  void DescribeScriptSize(TCatalogVarData& d) { DescribeInteger(d, scriptSize, 0); }
  void DescribeScriptBytes(TCatalogVarData& d) { DescribeBlock(d, scriptBytes, uint32_t(scriptSize)); }

 private:
  void EncodeScript() const;
};

// Start condition of a map event page.
class TLcfEventCondition : public TCatalogBaseItem {
 public:
  enum : uint8_t {
    kSwitchA = 1 << 0,
    kSwitchB = 1 << 1,
    kVariable = 1 << 2,
    kItem = 1 << 3,
    kActor = 1 << 4,
    kTimer = 1 << 5,
    kTimer2 = 1 << 6,
  };
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfEventCondition(); }
  int MaxChunkId() const override { return 10; }

  uint8_t flags = 0;
  int32_t switchA = 1;
  int32_t switchB = 1;
  int32_t variableId = 1;
  int32_t variableValue = 0;
  int32_t itemId = 1;
  // Cleared to 1 but written unless 0, so a stored 0 reads back as 1.
  int32_t actorId = 1;
  int32_t timerSeconds = 0;
  int32_t timer2Seconds = 0;
  int32_t compareOperator = 1;
};

// The variable comparison of a page condition; an unknown operator always
// holds.
bool CompareVariable(int32_t op, int32_t value, int32_t with);

class TLcfEventPageItem : public TLcfBaseEventPageItem {
 public:
  using TLcfBaseEventPageItem::TLcfBaseEventPageItem;
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 52; }
  std::string RecordLabel() const override { return "page " + std::to_string(Id); }

  TLcfEventCondition condition;
  std::string graphicName;  // folder "CharSet"; empty: a tile or nothing
  int32_t graphicIndex = 0;
  uint8_t direction = 2;
  int32_t pattern = 1;
  uint8_t translucent = 0;
  uint8_t moveType = 0;
  int32_t moveFrequency = 3;
  uint8_t trigger = 0;
  uint8_t layer = 0;
  uint8_t overlapForbidden = 0;
  uint8_t animationType = 0;
  int32_t moveSpeed = 3;
  TLcfMoveRoute moveRoute;
};

class TLcfEventPage : public TLookupCatalog<TLcfEventPageItem, kMsgEventPage> {};

class TLcfEventItem : public TCatalogItem {
 public:
  explicit TLcfEventItem(int32_t id = 0) : TCatalogItem(id) { pages.Get(1); }
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void LoadFromStream(TMemoryStream& s) override;
  void Clear() override;
  int MaxChunkId() const override { return 5; }

  std::string name;
  int32_t x = 0;
  int32_t y = 0;
  TLcfEventPage pages;
};

class TLcfEvent : public TLookupCatalog<TLcfEventItem, kMsgMapEvent> {};

}  // namespace vsk
