#pragma once
// Battle animations: frames of picture cells, with flashes, shakes and
// sounds timed by frame.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Music.h"

namespace vsk {

constexpr int kDefaultAnimationFrames = 20;

class TLcfAnimationTimingItem : public TCatalogItem {
 public:
  explicit TLcfAnimationTimingItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfAnimationTimingItem(Id); }
  int MaxChunkId() const override { return 8; }

  int32_t frame = 0;  // counted from 1
  TLcfSound sound;
  uint8_t flashScope = 0;  // 0 none, 1 target, 2 screen
  int32_t flashRed = 31, flashGreen = 31, flashBlue = 31, flashStrength = 31;
  int32_t shakeScope = 0;
};

class TLcfAnimationTiming : public TCatalogOf<TLcfAnimationTimingItem> {};

class TLcfAnimationCellItem : public TCatalogItem {
 public:
  explicit TLcfAnimationCellItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfAnimationCellItem(Id); }
  int MaxChunkId() const override { return 10; }

  uint8_t visible = 1;
  int32_t pattern = 0;  // 5 cells per row of the picture
  int32_t x = 0, y = 0;
  int32_t zoom = 100;
  int32_t red = 100, green = 100, blue = 100, saturation = 100;
  int32_t transparency = 0;
};

class TLcfAnimationCell : public TCatalogOf<TLcfAnimationCellItem> {};

class TLcfAnimationPatternItem : public TCatalogItem {
 public:
  explicit TLcfAnimationPatternItem(int32_t id = 0) : TCatalogItem(id) {}
  void DescribeChunk(int id, TCatalogVarData& d, bool) override {
    if (id == 1) DescribeList(d, cells);
  }
  void Clear() override { cells.Clear(); }
  int MaxChunkId() const override { return 1; }

  TLcfAnimationCell cells;
};

class TLcfAnimationPattern : public TCatalogOf<TLcfAnimationPatternItem> {};

// A battle animation keeps the bytes it was read from: reading the table
// again skips entries whose bytes did not change, and writing an entry that
// was read and not touched since copies those bytes out.
class TLcfAnimationItem : public TCatalogItem {
 public:
  explicit TLcfAnimationItem(int32_t id = 0);
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  void SaveToStream(TMemoryStream& s) const override;
  int MaxChunkId() const override { return 12; }

  // Call after changing a record that was read, so that it is encoded afresh.
  void Touch() { unparsed_ = true; }
  bool Parsed() const { return !unparsed_; }
  const std::vector<uint8_t>& KeptBytes() const { return kept_; }

  std::string name;
  std::string graphicName;  // folder "Battle", or "Battle2" when large
  uint8_t large = 0;
  TLcfAnimationTiming timings;
  uint8_t scope = 0;     // 0 on each target, 1 once on the screen
  uint8_t position = 2;  // 0 top, 1 middle, 2 bottom
  TLcfAnimationPattern frames;

 private:
  friend class TLcfAnimation;
  bool unparsed_ = true;
  mutable std::vector<uint8_t> kept_;
};

class TLcfAnimation : public TLookupCatalog<TLcfAnimationItem, kMsgAnimation> {
 public:
  void LoadFromStream(TMemoryStream& s) override;
};

}  // namespace vsk
