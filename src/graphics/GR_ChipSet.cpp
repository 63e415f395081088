/*
 * Turns map tile numbers into pieces of one tileset picture and draws them at any size. Loading a
 * picture ends in Analyse, which records for each group of tiles where it lies and whether it is
 * empty or solid; the tile queries and DrawTile then read those records instead of the pixels.
 * Water and terrain tiles are put together from four 8-pixel quarters chosen by shape tables, the
 * others are copied as 16-pixel squares. Drawing also needs the tileset item given to SetChipSet,
 * which is kept by pointer and must stay alive.
 */
#include "graphics/GR_ChipSet.h"

#include "common/Clamp.h"
#include "data/LD_ChipSet.h"

namespace vsk {

namespace {

// Quarter pieces of each autotile shape (upper left, upper right, lower
// left, lower right), in units relative to the block.
constexpr TQuarterSet kWaterA[50] = {
    {{{0,8},{1,8},{0,9},{1,9}}},  // 0
    {{{0,6},{1,8},{0,9},{1,9}}},  // 1
    {{{0,8},{1,6},{0,9},{1,9}}},  // 2
    {{{0,6},{1,6},{0,9},{1,9}}},  // 3
    {{{0,8},{1,8},{0,9},{1,7}}},  // 4
    {{{0,6},{1,8},{0,9},{1,7}}},  // 5
    {{{0,8},{1,6},{0,9},{1,7}}},  // 6
    {{{0,6},{1,6},{0,9},{1,7}}},  // 7
    {{{0,8},{1,8},{0,7},{1,9}}},  // 8
    {{{0,6},{1,8},{0,7},{1,9}}},  // 9
    {{{0,8},{1,6},{0,7},{1,9}}},  // 10
    {{{0,6},{1,6},{0,7},{1,9}}},  // 11
    {{{0,8},{1,8},{0,7},{1,7}}},  // 12
    {{{0,6},{1,8},{0,7},{1,7}}},  // 13
    {{{0,8},{1,6},{0,7},{1,7}}},  // 14
    {{{0,6},{1,6},{0,7},{1,7}}},  // 15
    {{{0,2},{1,8},{0,3},{1,9}}},  // 16
    {{{0,2},{1,6},{0,3},{1,9}}},  // 17
    {{{0,2},{1,8},{0,3},{1,7}}},  // 18
    {{{0,2},{1,6},{0,3},{1,7}}},  // 19
    {{{0,4},{1,4},{0,9},{1,9}}},  // 20
    {{{0,4},{1,4},{0,9},{1,7}}},  // 21
    {{{0,4},{1,4},{0,7},{1,9}}},  // 22
    {{{0,4},{1,4},{0,7},{1,7}}},  // 23
    {{{0,8},{1,2},{0,9},{1,3}}},  // 24
    {{{0,8},{1,2},{0,7},{1,3}}},  // 25
    {{{0,6},{1,2},{0,9},{1,3}}},  // 26
    {{{0,6},{1,2},{0,7},{1,3}}},  // 27
    {{{0,8},{1,8},{0,5},{1,5}}},  // 28
    {{{0,6},{1,8},{0,5},{1,5}}},  // 29
    {{{0,8},{1,6},{0,5},{1,5}}},  // 30
    {{{0,6},{1,6},{0,5},{1,5}}},  // 31
    {{{0,2},{1,2},{0,3},{1,3}}},  // 32
    {{{0,4},{1,4},{0,5},{1,5}}},  // 33
    {{{0,0},{1,4},{0,3},{1,9}}},  // 34
    {{{0,0},{1,4},{0,3},{1,7}}},  // 35
    {{{0,4},{1,0},{0,9},{1,3}}},  // 36
    {{{0,4},{1,0},{0,7},{1,3}}},  // 37
    {{{0,8},{1,2},{0,5},{1,1}}},  // 38
    {{{0,6},{1,2},{0,5},{1,1}}},  // 39
    {{{0,2},{1,8},{0,1},{1,5}}},  // 40
    {{{0,2},{1,6},{0,1},{1,5}}},  // 41
    {{{0,0},{1,0},{0,3},{1,3}}},  // 42
    {{{0,0},{1,4},{0,1},{1,5}}},  // 43
    {{{0,2},{1,2},{0,1},{1,1}}},  // 44
    {{{0,4},{1,0},{0,5},{1,1}}},  // 45
    {{{0,0},{1,0},{0,1},{1,1}}},  // 46
    {{{0,8},{1,8},{0,9},{1,9}}},  // 47
    {{{0,8},{1,8},{0,9},{1,9}}},  // 48
    {{{0,0},{1,0},{0,1},{1,1}}},  // 49
};
// Units are 8 pixels inside a 48 by 64 block. Shape 0 is the plain square at pixel (16, 32) of the
// block; shape 1 replaces only its upper left quarter with the piece at (32, 0).
constexpr TQuarterSet kTerrain[50] = {
    {{{2,4},{3,4},{2,5},{3,5}}},  // 0
    {{{4,0},{3,4},{2,5},{3,5}}},  // 1
    {{{2,4},{5,0},{2,5},{3,5}}},  // 2
    {{{4,0},{5,0},{2,5},{3,5}}},  // 3
    {{{2,4},{3,4},{2,5},{5,1}}},  // 4
    {{{4,0},{3,4},{2,5},{5,1}}},  // 5
    {{{2,4},{5,0},{2,5},{5,1}}},  // 6
    {{{4,0},{5,0},{2,5},{5,1}}},  // 7
    {{{2,4},{3,4},{4,1},{3,5}}},  // 8
    {{{4,0},{3,4},{4,1},{3,5}}},  // 9
    {{{2,4},{5,0},{4,1},{3,5}}},  // 10
    {{{4,0},{5,0},{4,1},{3,5}}},  // 11
    {{{2,4},{3,4},{4,1},{5,1}}},  // 12
    {{{4,0},{3,4},{4,1},{5,1}}},  // 13
    {{{2,4},{5,0},{4,1},{5,1}}},  // 14
    {{{4,0},{5,0},{4,1},{5,1}}},  // 15
    {{{0,4},{1,4},{0,5},{1,5}}},  // 16
    {{{0,4},{5,0},{0,5},{1,5}}},  // 17
    {{{0,4},{1,4},{0,5},{5,1}}},  // 18
    {{{0,4},{5,0},{0,5},{5,1}}},  // 19
    {{{2,2},{3,2},{2,3},{3,3}}},  // 20
    {{{2,2},{3,2},{2,3},{5,1}}},  // 21
    {{{2,2},{3,2},{4,1},{3,3}}},  // 22
    {{{2,2},{3,2},{4,1},{5,1}}},  // 23
    {{{4,4},{5,4},{4,5},{5,5}}},  // 24
    {{{4,4},{5,4},{4,1},{5,5}}},  // 25
    {{{4,0},{5,4},{4,5},{5,5}}},  // 26
    {{{4,0},{5,4},{4,1},{5,5}}},  // 27
    {{{2,6},{3,6},{2,7},{3,7}}},  // 28
    {{{4,0},{3,6},{2,7},{3,7}}},  // 29
    {{{2,6},{5,0},{2,7},{3,7}}},  // 30
    {{{4,0},{5,0},{2,7},{3,7}}},  // 31
    {{{0,4},{5,4},{0,5},{5,5}}},  // 32
    {{{2,2},{3,2},{2,7},{3,7}}},  // 33
    {{{0,2},{1,2},{0,3},{1,3}}},  // 34
    {{{0,2},{1,2},{0,3},{5,1}}},  // 35
    {{{4,2},{5,2},{4,3},{5,3}}},  // 36
    {{{4,2},{5,2},{4,1},{5,3}}},  // 37
    {{{4,6},{5,6},{4,7},{5,7}}},  // 38
    {{{4,0},{5,6},{4,7},{5,7}}},  // 39
    {{{0,6},{1,6},{0,7},{1,7}}},  // 40
    {{{0,6},{5,0},{0,7},{1,7}}},  // 41
    {{{0,2},{5,2},{0,3},{5,3}}},  // 42
    {{{0,2},{1,2},{0,7},{1,7}}},  // 43
    {{{0,6},{5,6},{0,7},{5,7}}},  // 44
    {{{4,2},{5,2},{4,7},{5,7}}},  // 45
    {{{0,2},{5,2},{0,7},{5,7}}},  // 46
    {{{2,4},{3,4},{2,5},{3,5}}},  // 47
    {{{2,4},{3,4},{2,5},{3,5}}},  // 48
    {{{0,0},{1,0},{0,1},{1,1}}},  // 49
};

// The order is that of the tile numbers: block b serves tiles 4000 + 50 * b to 4049 + 50 * b.
constexpr TTilePoint kTerrainBlocks[12] = {{0, 128},  {48, 128},  {0, 192},  {48, 192},
                                           {96, 0},   {144, 0},   {96, 64},  {144, 64},
                                           {96, 128}, {144, 128}, {96, 192}, {144, 192}};

// Tells the open-water pieces from the border pieces, since WaterQuarters moves one group or the
// other depending on the kind of water.
constexpr bool IsOpenWater(TQuarter q) { return (q.X == 0 || q.X == 1) && (q.Y == 8 || q.Y == 9); }

// X goes in the low byte and Y in the high byte, in units of 8 pixels, so positions must be
// multiples of 8. Pixel (288, 128) becomes 36 + 16 * 256 = 4132, which DrawTile unpacks again.
constexpr uint16_t PackUnits(int pixelX, int pixelY) {
  return static_cast<uint16_t>((pixelX / 8) | ((pixelY / 8) << 8));
}

}  // namespace

TLcfChipSetGraphic::TLcfChipSetGraphic(TSheetLoader loader) : loader_(std::move(loader)) {
  sheet_.SetSize(kSheetWidth, kSheetHeight);
}

void TLcfChipSetGraphic::SetChipSet(const TLcfChipSetItem* chipSet) {
  chipSet_ = chipSet;
  LoadChipSet(chipSet ? chipSet->graphicName : std::string());
}

void TLcfChipSetGraphic::LoadChipSet(const std::string& name) {
  // Only the name is compared, so asking for the same name again never rereads the picture.
  if (name == pictureName_) return;
  pictureName_ = name;
  sheet_.Clear();
  // The cached colours belong to the old pixels and must go whenever the sheet changes.
  colours_.Invalidate();
  if (!name.empty()) {
    try {
      loader_("ChipSet", name, sheet_);
    } catch (...) {
      // A later call with the same name must try again, not skip the load.
      pictureName_.clear();
      throw;
    }
    // The tileset layout is fixed; a picture of another size is cut to it.
    sheet_.SetSize(kSheetWidth, kSheetHeight);
  }
  // Runs for an empty name too, so the records describe the cleared sheet and not the previous
  // picture.
  Analyse();
}

// Entries 0 to 2 of lower_ are water, 3 to 5 the animated tiles, 6 to 17 the terrain blocks and 18
// to 161 the plain tiles. LowerEntry maps tile numbers to the same layout, so the two must change
// together.
void TLcfChipSetGraphic::Analyse() {
  colours_.Invalidate();
  // The water kinds share pieces, so one answer covers all three, and it is solid only if both
  // water areas are.
  const bool waterSolid =
      sheet_.IsSolidRegion(TRect{0, 0, 96, 64}) && sheet_.IsSolidRegion(TRect{0, 64, 48, 128});
  for (int w = 0; w < 3; ++w) lower_[w] = TChipTileInfo{0, -1, false, waterSolid};
  for (int a = 0; a < 3; ++a) {
    const int x = 48 + 16 * a;
    // The region holds all four animation frames, one below the other, so a tile counts as solid
    // only when each frame is.
    lower_[3 + a] = TChipTileInfo{PackUnits(x, 64), -1, false, sheet_.IsSolidRegion(TRect{x, 64, x + 16, 128})};
  }
  for (int b = 0; b < 12; ++b) {
    const TTilePoint p = kTerrainBlocks[b];
    TChipTileInfo& info = lower_[6 + b];
    info = TChipTileInfo{PackUnits(p.X, p.Y), -1, false,
                         sheet_.IsSolidRegion(TRect{p.X, p.Y, p.X + 48, p.Y + 64})};
    // The square at the top middle of this block is compared with the upper left square of every
    // block. The first match becomes the linkage, stored as an entry number from 6 to 17; without
    // a match it stays -1.
    const TRect probe{p.X + 16, p.Y, p.X + 32, p.Y + 16};
    for (int j = 0; j < 12; ++j) {
      const TTilePoint q = kTerrainBlocks[j];
      if (sheet_.SameRegion(TRect{q.X, q.Y, q.X + 16, q.Y + 16}, probe)) {
        info.Linkage = 6 + j;
        break;
      }
    }
  }
  for (int k = 0; k < 144; ++k) {
    TTilePoint p = LowerTilePixel(k);
    TRect r{p.X, p.Y, p.X + 16, p.Y + 16};
    lower_[18 + k] = TChipTileInfo{PackUnits(p.X, p.Y), -1, sheet_.IsEmptyRegion(r), sheet_.IsSolidRegion(r)};
    p = UpperTilePixel(k);
    r = TRect{p.X, p.Y, p.X + 16, p.Y + 16};
    upper_[k] = TChipTileInfo{PackUnits(p.X, p.Y), -1, sheet_.IsEmptyRegion(r), false};
  }
}

namespace {

// Entry of the lower tile info for a lower-layer tile number, or -1 where
// the number falls outside every table (ids such as 3150 or 4600 that the
// ranges leave over).
int LowerEntry(int tile) {
  if (tile < 0) return -1;
  if (tile < 3000) return tile / 1000;
  if (tile < 4000) {
    const int a = (tile - 3000) / 50;
    return a < 3 ? 3 + a : -1;
  }
  if (tile < 5000) {
    // Tile 4275, for example, is block 5 and so entry 11.
    const int b = (tile - 4000) / 50;
    return b < 12 ? 6 + b : -1;
  }
  if (tile <= 5143) return 18 + (tile - 5000);
  return -1;
}

}  // namespace

// A number that belongs to no entry counts as not solid, but as empty in IsEmptyTile.
bool TLcfChipSetGraphic::IsSolidTile(int tile) const {
  const int e = LowerEntry(tile);
  return e >= 0 && lower_[e].Solid;
}

bool TLcfChipSetGraphic::IsEmptyTile(int tile) const {
  const int e = LowerEntry(tile);
  // Water, animated and terrain tiles are never reported empty, whatever their pixels are.
  return e < 0 || (e >= 18 && lower_[e].Empty);
}

bool TLcfChipSetGraphic::IsEmptyUpperTile(int tile) const {
  if (tile < 10000 || tile > 19999) return true;
  // Numbers above 10143 use the last entry, just as DrawTile does, so query and drawing agree.
  return upper_[Clamp(tile - 10000, 0, 143)].Empty;
}

// Both the argument and the result are entry numbers, not tile numbers.
int TLcfChipSetGraphic::LinkedAutotile(int index) const {
  if (index < 6 || index > 17) return -1;
  return lower_[index].Linkage;
}

// Kind 1 takes its borders 48 pixels further right, and kind 2 takes its open water 48 pixels
// further down. For shape 1 the upper left quarter {0,6} becomes {6,6} in kind 1; in kind 2 it
// stays, while {1,8} becomes {1,14}.
TQuarterSet TLcfChipSetGraphic::WaterQuarters(int kind, int shape) {
  shape = Clamp(shape, 0, 49);
  TQuarterSet q = kWaterA[shape];
  if (kind == 1) {
    for (TQuarter& p : q)
      if (!IsOpenWater(p)) p.X = static_cast<int8_t>(p.X + 6);
  } else if (kind == 2) {
    if (shape == 49) return TQuarterSet{{{0, 12}, {1, 12}, {0, 13}, {1, 13}}};
    for (TQuarter& p : q)
      if (IsOpenWater(p)) p.Y = static_cast<int8_t>(p.Y + 6);
  }
  return q;
}

TQuarterSet TLcfChipSetGraphic::TerrainQuarters(int shape) { return kTerrain[Clamp(shape, 0, 49)]; }

// A step lasts 24 counts, or 12 when fast. At counter 75 the slow step is 3, which is frame 0 in
// the three-frame loop and frame 1 in the back-and-forth order.
int TLcfChipSetGraphic::WaterFrame(int counter, bool fast, bool threeFrameLoop) {
  const int step = fast ? counter / 12 : counter / 24;
  // The frame counter does not go below 0 in a game; a negative one from a
  // script or a save must still pick a frame inside the table.
  if (threeFrameLoop) return static_cast<int>(FloorMod(step, 3));
  static constexpr int kPingPong[4] = {0, 1, 2, 1};
  return kPingPong[FloorMod(step, 4)];
}

// Each of the four frames lasts 6 counts, so the cycle repeats every 24.
int TLcfChipSetGraphic::AnimatedTileFrame(int counter) { return static_cast<int>(FloorMod(counter / 6, 4)); }

// Tiles run six to a row and sixteen rows down, then go on in the next 96-pixel column: k = 100
// lies at (352, 0).
TTilePoint TLcfChipSetGraphic::LowerTilePixel(int k) {
  return {192 + 96 * (k / 96) + 16 * (k % 6), 16 * ((k % 96) / 6)};
}

TTilePoint TLcfChipSetGraphic::UpperTilePixel(int k) {
  // Upper tiles start half a column down, right below the last lower tiles, so k = 0 lies at (288,
  // 128) and k = 48 at (384, 0).
  const int j = k + 48;
  return {288 + 96 * (j / 96) + 16 * (k % 6), 16 * ((j % 96) / 6)};
}

TTilePoint TLcfChipSetGraphic::TerrainBlockPixel(int block) { return kTerrainBlocks[Clamp(block, 0, 11)]; }

void TLcfChipSetGraphic::DrawSquare(TKivrelBoard& board, int x, int y, int srcX, int srcY, int size) {
  DrawPiece(board, Bounds(x, y, size, size), Bounds(srcX, srcY, 16, 16));
}

// Only unscaled pieces can use the cached colours; any other size is stretched from the sheet.
void TLcfChipSetGraphic::DrawPiece(TKivrelBoard& board, const TRect& dest, const TRect& source) {
  if (dest.Width() == source.Width() && dest.Height() == source.Height())
    board.DrawCached(dest.Left, dest.Top, sheet_, colours_, source);
  else
    board.StretchDraw(dest, sheet_, source);
}

void TLcfChipSetGraphic::DrawQuarters(TKivrelBoard& board, int x, int y, int baseX, int baseY,
                                      const TQuarterSet& q, int quarterSize) {
  const TQuarter ul = q[0];
  // Quarters that are neighbours in the picture are drawn as one square, which saves three draws.
  if (q[1].X == ul.X + 1 && q[1].Y == ul.Y && q[2].X == ul.X && q[2].Y == ul.Y + 1 && q[3].X == ul.X + 1 &&
      q[3].Y == ul.Y + 1) {
    DrawSquare(board, x, y, (baseX + ul.X) * 8, (baseY + ul.Y) * 8, quarterSize * 2);
    return;
  }
  const int dx[4] = {0, quarterSize, 0, quarterSize};
  const int dy[4] = {0, 0, quarterSize, quarterSize};
  for (int i = 0; i < 4; ++i) {
    DrawPiece(board, Bounds(x + dx[i], y + dy[i], quarterSize, quarterSize),
              Bounds((baseX + q[i].X) * 8, (baseY + q[i].Y) * 8, 8, 8));
  }
}

// Numbers outside the known ranges draw nothing. Keep `size` even, since autotiles are built from
// two halves of it.
void TLcfChipSetGraphic::DrawTile(TKivrelBoard& board, int x, int y, int tile, int counter, int size) {
  // Without a tileset there is nothing to draw from.
  if (tile < 0 || chipSet_ == nullptr) return;
  const int quarter = size / 2;
  if (tile < 3000) {
    const int kind = tile / 1000;
    TQuarterSet q = WaterQuarters(kind, tile % 50);
    // A water number is kind * 1000 + corners * 50 + shape, and corner bits 0 to 3 replace the
    // matching quarter with a deep-water piece. Tile 2163 is kind 2, corners 3 and shape 13, so
    // its two upper quarters are deep.
    const int corners = (tile % 1000) / 50;
    const TQuarterSet deep = kind == 2 ? TQuarterSet{{{0, 12}, {1, 12}, {0, 13}, {1, 13}}}
                                       : TQuarterSet{{{0, 10}, {1, 10}, {0, 11}, {1, 11}}};
    for (int i = 0; i < 4; ++i)
      if (corners & (1 << i)) q[i] = deep[i];
    const int frame = WaterFrame(counter, chipSet_->animationSpeed != 0, chipSet_->animationType != 0);
    // Frames lie 16 pixels apart. Shifting after the corners are replaced keeps the deep pieces in
    // step with the rest.
    for (TQuarter& p : q) p.X = static_cast<int8_t>(p.X + 2 * frame);
    DrawQuarters(board, x, y, 0, 0, q, quarter);
  } else if (tile < 4000) {
    const int a = (tile - 3000) / 50;
    if (a > 2) return;
    DrawSquare(board, x, y, 48 + 16 * a, 64 + 16 * AnimatedTileFrame(counter), size);
  } else if (tile < 5000) {
    const int b = (tile - 4000) / 50;
    if (b > 11) return;
    const TTilePoint p = kTerrainBlocks[b];
    DrawQuarters(board, x, y, p.X / 8, p.Y / 8, TerrainQuarters(tile % 50), quarter);
  } else if (tile <= 5143) {
    const TChipTileInfo& info = lower_[18 + tile - 5000];
    // An empty tile can be skipped only on a transparent sheet; on an opaque one it still covers
    // what is below.
    if (info.Empty && sheet_.Transparent) return;
    DrawSquare(board, x, y, (info.Position & 0xFF) * 8, (info.Position >> 8) * 8, size);
  } else if (tile >= 10000 && tile <= 19999) {
    const TChipTileInfo& info = upper_[Clamp(tile - 10000, 0, 143)];
    if (info.Empty && sheet_.Transparent) return;
    DrawSquare(board, x, y, (info.Position & 0xFF) * 8, (info.Position >> 8) * 8, size);
  }
}

}  // namespace vsk
