#pragma once
// The tileset picture of the current map and how a tile number of a map
// layer becomes pixels: water and terrain autotiles composed from 8 by 8
// quarters, animated water and animated tiles, plain lower and upper tiles.
// Empty and solid flags are worked out once per picture so that the field
// skips empty tiles and draws the panorama only under tiles that let it
// show through.
#include <array>
#include <cstdint>
#include <string>

#include "graphics/GR_Resource.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

class TLcfChipSetItem;

struct TChipTileInfo {
  uint16_t Position = 0;  // low byte x, high byte y, in 8-pixel units
  int32_t Linkage = -1;   // terrain autotiles: the block this one joins, -1 none
  bool Empty = false;     // every pixel index 0
  bool Solid = false;     // no pixel index 0
};

// A quarter piece of an autotile, in 8-pixel units relative to its block.
struct TQuarter {
  int8_t X;
  int8_t Y;
};
using TQuarterSet = std::array<TQuarter, 4>;  // upper left, upper right, lower left, lower right

struct TTilePoint {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(const TTilePoint&, const TTilePoint&) = default;
};

class TLcfChipSetGraphic {
 public:
  static constexpr int kSheetWidth = 480;
  static constexpr int kSheetHeight = 256;
  static constexpr int kLowerEntries = 162;
  static constexpr int kUpperEntries = 144;

  explicit TLcfChipSetGraphic(TSheetLoader loader);
  TLcfChipSetGraphic(const TLcfChipSetGraphic&) = delete;
  TLcfChipSetGraphic& operator=(const TLcfChipSetGraphic&) = delete;


  // Remembers the tileset (none allowed) and loads its picture.
  void SetChipSet(const TLcfChipSetItem* chipSet);
  const TLcfChipSetItem* ChipSet() const { return chipSet_; }
  // Loads the picture from the "ChipSet" folder unless it is the one loaded.
  void LoadChipSet(const std::string& name);
  const std::string& PictureName() const { return pictureName_; }
  // Works out positions, linkage and the empty and solid flags from the
  // sheet's pixels, and forgets the board colours kept of them: pixels
  // written through Sheet() are drawn once this has run. LoadChipSet runs
  // it after every load.
  void Analyse();

  bool IsSolidTile(int tile) const;
  // The lower-layer tile draws nothing at all (with a transparent sheet).
  bool IsEmptyTile(int tile) const;
  bool IsEmptyUpperTile(int tile) const;
  int LinkedAutotile(int index) const;
  const TChipTileInfo& LowerInfo(int index) const { return lower_[index]; }
  const TChipTileInfo& UpperInfo(int index) const { return upper_[index]; }

  void SetTransparent(bool transparent) { sheet_.Transparent = transparent; }
  void SetTranslucency(int level) { sheet_.Opacity = 255 - 30 * level; }

  // One tile with its upper left corner at (x, y); size is 16 in the game.
  void DrawTile(TKivrelBoard& board, int x, int y, int tile, int counter, int size = 16);

  TKivrelSheet& Sheet() { return sheet_; }

  // The quarter tables, exposed for the tests and the map generator.
  static TQuarterSet WaterQuarters(int kind, int shape);
  static TQuarterSet TerrainQuarters(int shape);
  // Frame 0..2 of the water animation for a tileset's settings.
  static int WaterFrame(int counter, bool fast, bool threeFrameLoop);
  static int AnimatedTileFrame(int counter);
  // Upper left corner of a lower- or upper-layer tile, in pixels.
  static TTilePoint LowerTilePixel(int k);
  static TTilePoint UpperTilePixel(int k);
  static TTilePoint TerrainBlockPixel(int block);

 private:
  void DrawQuarters(TKivrelBoard& board, int x, int y, int baseX, int baseY, const TQuarterSet& q,
                    int quarterSize);
  void DrawSquare(TKivrelBoard& board, int x, int y, int srcX, int srcY, int size);
  void DrawPiece(TKivrelBoard& board, const TRect& dest, const TRect& source);

  const TLcfChipSetItem* chipSet_ = nullptr;
  std::string pictureName_;
  TKivrelSheet sheet_;
  TKivrelColourCache colours_;
  std::array<TChipTileInfo, kLowerEntries> lower_{};
  std::array<TChipTileInfo, kUpperEntries> upper_{};
  TSheetLoader loader_;
};

}  // namespace vsk
