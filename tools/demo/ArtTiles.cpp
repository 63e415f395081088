// The tileset of Elmbrook: sea, pond and deep sea with grassy shores,
// three animated tiles, twelve terrains that blend into the meadow grass,
// and the plain tiles of houses, rooms, cliffs and furniture.
//
// Every texture is a function of the pixel position modulo 16, so a tile
// meets copies of itself and the shore pieces meet the plain grass tile
// without seams.
#include <functional>

#include "Art.h"
#include "Dungeon.h"
#include "Tiles.h"

namespace demo {
namespace {

using TTexture = std::function<TRgb(int x, int y)>;

// Turns a pixel position into a fixed pseudo-random number. The masks make x and y wrap at 16,
// also for negative values, which is what lets the speckled textures repeat from tile to tile. The
// arithmetic is unsigned, so overflow wraps by definition. The seed is not masked; each texture
// passes its own, so their speckles do not fall on the same pixels.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x & 15) * 374761393u + static_cast<uint32_t>(y & 15) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Colours, chosen once so the 255-colour budget holds.
const TRgb kOutline = Rgb(40, 32, 40);
// In GrassAt, entry 0 is the ground colour, 1 a lighter speck, 2 a darker one and 3 the rare
// bright one. Other painters pick entries by number too, so reordering them recolours tufts,
// cliffs and tall grass.
const TRgb cGrass[4] = {Rgb(96, 168, 72), Rgb(112, 184, 80), Rgb(80, 148, 64), Rgb(136, 200, 96)};
const TRgb cDirt[4] = {Rgb(184, 144, 96), Rgb(200, 160, 112), Rgb(160, 120, 80), Rgb(216, 184, 136)};
const TRgb cSand[3] = {Rgb(232, 216, 160), Rgb(240, 228, 184), Rgb(208, 192, 136)};
const TRgb cStone[5] = {Rgb(168, 168, 176), Rgb(192, 192, 200), Rgb(136, 136, 152), Rgb(104, 104, 120),
                        Rgb(216, 216, 224)};
const TRgb cWood[5] = {Rgb(176, 120, 72), Rgb(200, 144, 88), Rgb(144, 96, 56), Rgb(112, 72, 40),
                       Rgb(88, 56, 32)};
const TRgb cRoof[4] = {Rgb(192, 72, 56), Rgb(224, 104, 80), Rgb(152, 48, 40), Rgb(112, 32, 32)};
const TRgb cPlaster[3] = {Rgb(240, 232, 208), Rgb(216, 204, 176), Rgb(248, 244, 232)};
// WaterAt reads entries 0 to 2 of this table or of cDeep through one pointer, so both need the
// same order there. Entry 3, the foam colour, exists only here.
const TRgb cWater[4] = {Rgb(64, 136, 216), Rgb(96, 168, 232), Rgb(48, 112, 192), Rgb(184, 224, 248)};
const TRgb cDeep[3] = {Rgb(32, 72, 160), Rgb(40, 88, 176), Rgb(24, 56, 136)};
const TRgb cLeaf[4] = {Rgb(48, 120, 56), Rgb(72, 144, 64), Rgb(32, 88, 48), Rgb(104, 176, 80)};
const TRgb cRock[4] = {Rgb(144, 128, 112), Rgb(176, 160, 136), Rgb(112, 96, 88), Rgb(80, 72, 72)};
const TRgb kGlass = Rgb(152, 200, 232);
const TRgb kBlack = Rgb(16, 12, 20);

// The limits are cumulative shares of a hundred: about 8 percent dark, 8 percent light, 3 percent
// bright, and the rest plain. The tests must stay in rising order, or a later share is swallowed
// by an earlier one.
TRgb GrassAt(int x, int y) {
  uint32_t h = Hash(x, y, 1) % 100;
  if (h < 8) return cGrass[2];
  if (h < 16) return cGrass[1];
  if (h < 19) return cGrass[3];
  return cGrass[0];
}

TRgb DirtAt(int x, int y) {
  uint32_t h = Hash(x, y, 2) % 100;
  if (h < 10) return cDirt[2];
  if (h < 20) return cDirt[1];
  if (h < 23) return cDirt[3];
  return cDirt[0];
}

// About 12 percent of the pixels are darker and another 12 percent lighter than the plain sand; as
// in GrassAt, the limits add up.
TRgb SandAt(int x, int y) {
  uint32_t h = Hash(x, y, 3) % 100;
  if (h < 12) return cSand[2];
  if (h < 24) return cSand[1];
  return cSand[0];
}

TRgb WoodFloorAt(int x, int y) {
  // Planks of 4 rows, their joints staggered per plank.
  int plank = (y & 15) / 4, row = (y & 15) % 4;
  // The four planks get their joints at columns 3, 10, 1 and 8, so no two neighbours line up.
  int joint = (plank * 7 + 3) % 16;
  // The gap between planks is tested before the joint, so the dark line runs unbroken across the
  // tile.
  if (row == 3) return cWood[3];
  if ((x & 15) == joint) return cWood[2];
  if (row == 0) return cWood[1];
  return Hash(x, y, 4) % 9 == 0 ? cWood[2] : cWood[0];
}

TRgb CobbleAt(int x, int y) {
  // Rounded stones in offset rows of 8 by 8 cells.
  int lx = x & 15, ly = y & 15;
  // The lower row is shifted by half a stone. Cells are 8 pixels wide, so the shifted row still
  // meets itself at the tile edge: column 15 gives sx = 3 and the next tile's column 0 gives 4.
  int row = ly / 8, sx = (lx + (row ? 4 : 0)) & 7, sy = ly & 7;
  // Column 7 and row 7 of each cell are the joint. Two opposite corners of the stone take the
  // joint colour as well, which makes it look rounded.
  if (sx == 7 || sy == 7) return cStone[3];
  if ((sx == 0 && sy == 0) || (sx == 6 && sy == 6)) return cStone[3];
  // Lit edges are tested before shaded ones, so the two corners where they meet, (6, 0) and (0,
  // 6), come out light.
  if (sy == 0 || sx == 0) return cStone[1];
  if (sy == 6 || sx == 6) return cStone[2];
  return cStone[0];
}

TRgb PlazaAt(int x, int y) {
  // Brick in a herringbone-ish running bond.
  int lx = x & 15, ly = y & 15;
  // Every second course is moved by half a brick. The upright joints fall at columns 7 and 15 in
  // even courses and at 3 and 11 in odd ones.
  int course = ly / 4, off = course % 2 ? 4 : 0;
  if (ly % 4 == 3) return Rgb(120, 64, 48);
  if (((lx + off) & 7) == 7) return Rgb(120, 64, 48);
  return Hash(x, y, 5) % 7 == 0 ? Rgb(184, 96, 72) : Rgb(168, 88, 64);
}

TRgb LeafAt(int x, int y) {
  // Tree crowns: four round crowns per tile, lit from the upper left.
  int lx = x & 7, ly = y & 7;
  int dx = lx - 3, dy = ly - 3;
  int d = dx * dx + dy * dy;
  // Everything far from the centre (3, 3) is dark, including all of column 7 and row 7, where the
  // distance is at least 16. That dark band keeps neighbouring crowns apart.
  if (d > 14) return cLeaf[2];
  // Just two pixels of each crown pass this test, the offsets (-2, -1) and (-1, -2), which gives a
  // small highlight at the upper left.
  if (dx + dy < -2 && d < 8) return cLeaf[3];
  if (dx + dy > 2) return cLeaf[0];
  return cLeaf[1];
}

TRgb RockAt(int x, int y) {
  int lx = x & 15, ly = y & 15;
  // Boulders in a loose grid with lit tops and dark cracks (foam rocks).
  int cx = lx < 8 ? 3 : 11, cy = ly < 8 ? 3 : 11;
  int dx = lx - cx, dy = ly - cy, d = dx * dx + dy * dy;
  // Row 7 and column 7 lie 4 pixels from the centre, so their squared distance of 16 or more
  // always makes a crack between boulders.
  if (d > 15) return cRock[3];
  if (dy < -1 && d < 10) return cRock[1];
  if (dy > 1) return cRock[2];
  return cRock[0];
}

TRgb PeakAt(int x, int y) {
  // One little mountain per cell, lit from the west, on stony ground.
  int lx = x & 15, ly = y & 15;
  // The half width grows from 0 at row 1 to 7 at row 15. The peak spans -half - 1 to half, so it
  // is 2 pixels wide at the top and fills all 16 columns at the foot.
  int half = (ly - 1) * 7 / 14;  // half width of the peak at this row
  int dx = lx - 8;
  if (ly >= 1 && ly <= 15 && dx >= -half - 1 && dx <= half) {
    // The snow leaves out the outermost pixel on each side, which the next line paints as outline.
    // At rows 1 and 2 nothing lies between the outlines, so white appears on rows 3 and 4 only.
    if (ly < 5 && dx >= -half && dx <= half - 1) return Rgb(240, 244, 252);
    if (dx == -half - 1 || dx == half) return cRock[3];
    return dx < 0 ? cRock[1] : cRock[2];
  }
  return Hash(x, y, 13) % 6 == 0 ? cRock[2] : cRock[0];
}

TRgb TallGrassAt(int x, int y) {
  int lx = x & 7, ly = y & 7;
  // Cells are shifted in a checkerboard, so the tufts do not stand in straight columns.
  int ox = ((x & 15) / 8 + (y & 15) / 8) % 2 ? 2 : 0;
  // A tuft of three blades in each 8 by 8 cell, staggered.
  int bx = (lx + ox) & 7;
  // The middle blade covers rows 2 to 6, while the two beside it start at row 4. The next line
  // adds a bright tip to the middle blade on row 1.
  if (ly >= 2 && ly <= 6 && (bx == 3 || (bx == 1 && ly >= 4) || (bx == 5 && ly >= 4))) return cGrass[2];
  if (ly == 1 && bx == 3) return cGrass[3];
  return Rgb(88, 160, 64);
}

TRgb FlowerAt(int x, int y) {
  uint32_t h = Hash(x, y, 7) % 100;
  int lx = x & 15, ly = y & 15;
  // A scatter of five-dot flowers over grass.
  static const int centers[5][2] = {{3, 3}, {11, 5}, {6, 10}, {13, 13}, {1, 13}};
  static const TRgb petals[5] = {Rgb(248, 136, 168), Rgb(248, 232, 96), Rgb(248, 248, 248),
                                 Rgb(152, 168, 248), Rgb(248, 136, 168)};
  // Distances are not wrapped around the tile, so each centre has to stay within 1 to 14 for its
  // four petals to fit. The centre at column 1 just does.
  for (int i = 0; i < 5; ++i) {
    int dx = lx - centers[i][0], dy = ly - centers[i][1];
    if (dx == 0 && dy == 0) return Rgb(248, 200, 64);
    if ((dx == 0 && (dy == 1 || dy == -1)) || (dy == 0 && (dx == 1 || dx == -1))) return petals[i];
  }
  return h < 20 ? cGrass[1] : cGrass[0];
}

TRgb SwampAt(int x, int y) {
  int lx = x & 15, ly = y & 15;
  if ((ly == 5 && lx > 2 && lx < 9) || (ly == 12 && lx > 8 && lx < 14)) return Rgb(120, 144, 96);
  return Hash(x, y, 8) % 5 == 0 ? Rgb(72, 96, 72) : Rgb(88, 112, 80);
}

// Lattice lines fall where x + y or x - y is a multiple of 8. Adding 16 keeps the second remainder
// within 0 to 7, since x - y can be as low as -15. As 8 divides 16, the lines run on into the next
// tile.
TRgb CarpetAt(int x, int y) {
  int lx = x & 15, ly = y & 15;
  // A diamond lattice in red and gold.
  int d = (lx + ly) % 8, e = (lx - ly + 16) % 8;
  if (d == 0 || e == 0) return Rgb(200, 80, 72);
  if ((lx == 4 && ly == 4) || (lx == 12 && ly == 12)) return Rgb(232, 192, 96);
  return Rgb(168, 48, 56);
}

TRgb CropsAt(int x, int y) {
  int lx = x & 15, ly = y & 15;
  // Furrows of young wheat.
  if (ly % 4 == 3) return cDirt[2];
  // The light stalks stand 3 columns apart and move by one column from furrow to furrow, so they
  // do not form upright stripes.
  if ((lx + ly / 4) % 3 == 0) return Rgb(224, 200, 88);
  return Rgb(200, 176, 72);
}

TRgb SnowAt(int x, int y) {
  uint32_t h = Hash(x, y, 9) % 100;
  if (h < 10) return Rgb(208, 224, 240);
  if (h < 14) return Rgb(255, 255, 255);
  return Rgb(240, 244, 252);
}

TRgb WaterAt(int x, int y, int frame, bool deep) {
  // cDeep has three colours, so base may be indexed with 0 to 2 only. That is why the wave crest
  // below chooses its colour separately for deep and shallow water.
  const TRgb* base = deep ? cDeep : cWater;
  // Only the column is shifted by the frame, by 0, 5 and 10 pixels for frames 0 to 2. Going back
  // from 10 to 0 is a step of 6 around the tile, so the loop looks almost even.
  int lx = (x + 5 * frame) & 15, ly = y & 15;
  // Wavelets drifting right one step per frame.
  if ((ly == 3 && lx >= 2 && lx < 6) || (ly == 11 && lx >= 9 && lx < 14)) return deep ? cDeep[1] : cWater[3];
  if ((ly == 4 && lx >= 3 && lx < 7) || (ly == 12 && lx >= 10 && lx < 15)) return base[1];
  if ((ly == 7 && ((lx + 8) & 15) < 3)) return base[2];
  return base[0];
}

// An area of `inside` texture over `ground`, with an optional rim and a
// shadow on the ground below the area.
struct TTerrain {
  // DrawChipSet fills these fields by position, so their order must not change without its
  // initialisers. PaintMasked calls both textures with positions inside the painted block, which
  // run up to 47 for the large area, so they have to repeat every 16 pixels.
  TTexture inside;
  TTexture ground;
  bool rim = false;
  // Read only when rim is set; terrains without a rim pass an empty colour.
  TRgb rimColour;
  bool shadow = false;
  int wobble = 0;  // 0 straight edges; 1..2 organic
};

// Returns 0 to amount, the same for the same t each time. Here seed takes the place of y in Hash,
// which keeps only its low four bits, so the edges need seeds that differ within 0 to 15.
int Wob(int t, int amount, uint32_t seed) {
  if (amount == 0) return 0;
  return static_cast<int>(Hash(t, seed, 11) % static_cast<uint32_t>(amount + 1));
}

// Ground inside a 48 by 48 area with a 4-pixel border, rounded corners.
bool InArea(int x, int y, int wobble) {
  // Wobble only moves an edge inward, so the area never leaves 4 to 43 and the border keeps its 4
  // pixels. Dividing the position by 2 holds each step for two pixels, which gives a soft edge
  // instead of a ragged one.
  int w = wobble;
  int left = 4 + Wob(y / 2, w, 1), right = 43 - Wob(y / 2, w, 2);
  int top = 4 + Wob(x / 2, w, 3), bottom = 43 - Wob(x / 2, w, 4);
  if (x < left || x > right || y < top || y > bottom) return false;
  // Round the outer corners with radius 4.
  int cx = x < 8 ? 8 : x > 39 ? 39 : x, cy = y < 8 ? 8 : y > 39 ? 39 : y;
  // The distance is taken to the nearest point of the square 8 to 39, so it is zero along both
  // axes in the middle. A straight edge pixel gives exactly 16 and must pass. At the corner (5, 5)
  // gives 18 and stays, while (4, 6) gives 20 and is cut.
  int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= 16 + 2;
}

// The inner-corner tile: the area everywhere but little notches at the four
// corners, where the diagonal neighbour is not of the area.
bool InCross(int x, int y) {
  // Folds the tile onto its upper left quarter, so one test serves all four corners. Each notch is
  // 4 by 4 pixels without its innermost one, which stays part of the area and blunts the corner.
  int dx = x < 8 ? x : 15 - x, dy = y < 8 ? y : 15 - y;
  if (dx < 4 && dy < 4) return dx == 3 && dy == 3;
  return true;
}

// Paints a w by h block at (ox, oy), with `in` deciding between area and ground. The mask is also
// asked about points one step outside the block, from -1 to w or h, and its answer there decides
// whether a rim or shadow appears at the block's edge. Textures and mask get positions within the
// block, not on the canvas.
void PaintMasked(TCanvas& c, int ox, int oy, int w, int h, const TTerrain& t,
                 const std::function<bool(int, int)>& in) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      TRgb col;
      if (in(x, y)) {
        col = t.inside(x, y);
        // A pixel belongs to the rim when one of its four direct neighbours lies outside the area,
        // so the rim is one pixel wide and takes its room from the area, not from the ground.
        if (t.rim && (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1))) col = t.rimColour;
      } else {
        col = t.ground(x, y);
        // Ground is darkened when area lies directly above it or to its upper left, so the shadow
        // falls down and to the right, one pixel deep.
        if (t.shadow && (in(x, y - 1) || in(x - 1, y - 1))) col = Shade(col, -28);
      }
      c.Plot(ox + x, oy + y, col);
    }
}

// Fills one block of 48 by 64 pixels: three single tiles along the top, and below them the 48 by
// 48 area with its borders and corners. AutoBlockPos sets bx and by to the block's corner on the
// canvas.
void DrawAutoBlock(TCanvas& c, int block, const TTerrain& t) {
  int bx, by;
  AutoBlockPos(block, bx, by);
  // Sample: a small patch.
  PaintMasked(c, bx, by, 16, 16, t, [&](int x, int y) { return InArea(x * 3, y * 3, 0) || (x > 3 && x < 12 && y > 3 && y < 12); });
  // Inner corners in the upper right 16 by 16.
  PaintMasked(c, bx + 32, by, 16, 16, t, [&](int x, int y) {
    // Points off the tile count as area, because this piece is surrounded by its own terrain. So,
    // when the terrain casts a shadow, the notch pixels in row 0 and column 0 are darkened.
    if (x < 0 || y < 0 || x > 15 || y > 15) return true;
    return InCross(x, y);
  });
  // Units (2..3, 0..1) are unused by any shape; give them the plain area.
  PaintMasked(c, bx + 16, by, 16, 16, t, [](int, int) { return true; });
  // The only piece that uses the terrain's wobble; the three small tiles above always have regular
  // edges.
  PaintMasked(c, bx, by + 16, 48, 48, t, [&](int x, int y) { return InArea(x, y, t.wobble); });
}

// Shore tiles of one water kind and frame: (col) is the 16-pixel column.
void DrawWaterEdges(TCanvas& c, int ox, int frame, bool deep, TTexture ground) {
  auto water = [&](int x, int y) { return WaterAt(x, y, frame, deep); };
  // Shores reuse PaintMasked: water is the inside, the foam colour is its rim, and there is
  // neither shadow nor wobble.
  TTerrain t{water, ground, true, cWater[3], false, 0};
  auto in = [](int x, int y, int kind) {
    int ix = x, iy = y;
    bool l = ix >= 3, r = ix <= 12, u = iy >= 3, d = iy <= 12;
    switch (kind) {
      case 0: {  // pool: shore all round, rounded corners
        // The pool fills columns and rows 3 to 12.
        if (!(l && r && u && d)) return false;
        int cx = ix < 6 ? 6 : ix > 9 ? 9 : ix, cy = iy < 6 ? 6 : iy > 9 ? 9 : iy;
        // The limit 10 must be at least 9, or the straight sides, 3 pixels from the inner square,
        // would be cut. At the corner (3, 5) gives 10 and stays water, while (3, 4) gives 13 and
        // becomes shore.
        return (ix - cx) * (ix - cx) + (iy - cy) * (iy - cy) <= 10;
      }
      case 1: return l && r;  // shores left and right
      case 2: return u && d;  // shores above and below
      default: {              // notches in the corners
        int dx = ix < 8 ? ix : 15 - ix, dy = iy < 8 ? iy : 15 - iy;
        // A 3 by 3 notch of ground in each corner, except its innermost pixel, which stays water
        // to blunt the corner.
        return !(dx < 3 && dy < 3) || (dx == 2 && dy == 2);
      }
    }
  };
  for (int kind = 0; kind < 4; ++kind)
    PaintMasked(c, ox, 16 * kind, 16, 16, t, [&](int x, int y) {
      // Tells PaintMasked where the water goes on beyond the tile: everywhere for the notched
      // piece, above and below for kind 1, left and right for kind 2. No foam is drawn across
      // those open sides. The pool, kind 0, is closed all round.
      if (x < 0 || y < 0 || x > 15 || y > 15) return kind == 3 || (kind == 1 && (y < 0 || y > 15)) ||
                                                   (kind == 2 && (x < 0 || x > 15));
      return in(x, y, kind);
    });
}

void DrawWater(TCanvas& c) {
  for (int f = 0; f < 3; ++f) {
    // Sea (A) and deep sea (C) share these shores; the pond (B) gets a
    // sandy bank of its own.
    DrawWaterEdges(c, 16 * f, f, false, GrassAt);
    // The second set of shores begins 48 pixels to the right, after the three frames of the first.
    // Both use shallow water and differ only in their ground.
    DrawWaterEdges(c, 48 + 16 * f, f, false, SandAt);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        c.Plot(16 * f + x, 64 + y, WaterAt(x, y, f, false));
        // Deep water reaching into each corner of a shallow cell.
        int dx = x < 8 ? x : 15 - x, dy = y < 8 ? y : 15 - y;
        // dx and dy count from the nearest tile corner, so this cuts a quarter disc of a little
        // over 5 pixels into each one: (3, 4) gives 25 and is deep, (4, 4) gives 32 and is
        // shallow.
        bool deepHere = dx * dx + dy * dy < 30;
        c.Plot(16 * f + x, 80 + y, deepHere ? WaterAt(x, y, f, true) : WaterAt(x, y, f, false));
        c.Plot(16 * f + x, 96 + y, WaterAt(x, y, f, true));
        c.Plot(16 * f + x, 112 + y, WaterAt(x, y, f, true));
      }
  }
}

// Paints three animations side by side at columns 48, 64 and 80, with their four frames stacked
// downward from row 64. DrawWater uses the same columns only above row 64, so the two do not
// overlap.
void DrawAnimated(TCanvas& c) {
  for (int f = 0; f < 4; ++f) {
    // 0: foam breaking on rocks at the shore.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        TRgb col = WaterAt(x, y, f % 3, false);
        int dx = x - 8, dy = y - 9;
        // The offset of 3 places the middle of the tile, (8, 9), at (11, 12) in the rock texture,
        // next to a boulder's centre at (11, 11). One whole boulder therefore stands in the
        // middle.
        if (dx * dx + dy * dy * 2 < 30) col = RockAt(x + 3, y + 3);
        int ring = dx * dx + dy * dy * 2;
        // The foam ring moves outward with the frame: values 30 to 41 in frame 0, 72 to 83 in
        // frame 3. It starts at 30, where the rocks end, so it never covers them.
        if (ring >= 30 + f * 14 && ring < 42 + f * 14) col = cWater[3];
        c.Plot(48 + x, 64 + 16 * f + y, col);
      }
    // 1: a fire in the hearth.
    {
      int ox = 64, oy = 64 + 16 * f;
      c.FillRect(ox, oy, 16, 16, cStone[3]);
      c.FillRect(ox + 1, oy + 1, 14, 14, cStone[2]);
      c.FillRect(ox + 3, oy + 3, 10, 12, kBlack);
      c.FillRect(ox + 3, oy + 13, 10, 2, cWood[3]);
      static const int tips[4][3] = {{5, 8, 10}, {6, 9, 8}, {7, 7, 11}, {5, 10, 9}};
      for (int k = 0; k < 3; ++k) {
        // The table values 5 to 11 put the flame tips on rows 3 to 9. A smaller value would rise
        // above the opening, which starts at row 3; a larger one would leave no room for the
        // bright core, which runs from 3 rows below the tip to row 12.
        int fx = ox + 4 + 3 * k, top = oy + tips[f][k] - 2;
        c.FillPolygon({{fx, oy + 13}, {fx + 1, top}, {fx + 3, oy + 13}}, Rgb(240, 128, 32));
        c.VLine(fx + 1, top + 3, oy + 12, Rgb(255, 224, 96));
      }
    }
    // 2: the fountain's basin with a leaping jet.
    {
      int ox = 80, oy = 64 + 16 * f;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) c.Plot(ox + x, oy + y, CobbleAt(x, y));
      c.FillEllipse(ox + 8, oy + 10, 7, 5, cStone[1]);
      c.FillEllipse(ox + 8, oy + 10, 6, 4, cWater[0]);
      c.FillRect(ox + 7, oy + 4, 2, 7, cStone[4]);
      // The jet is 2, 3, 4 and 3 pixels high over the four frames, so it rises and falls without a
      // jump. At 4 its top reaches row 0; any higher would paint into the frame above.
      int h = 2 + (f == 1 ? 1 : f == 2 ? 2 : f == 3 ? 1 : 0);
      c.VLine(ox + 8, oy + 4 - h, oy + 6, cWater[3]);
      c.Plot(ox + 6, oy + 3 - h + 2 + (f % 2), cWater[3]);
      c.Plot(ox + 10, oy + 3 - h + 2 + ((f + 1) % 2), cWater[3]);
      c.Plot(ox + 4 + f, oy + 9, cWater[3]);
      c.Plot(ox + 12 - f, oy + 11, cWater[1]);
    }
  }
}

// Calls the texture with positions 0 to 15 within the tile, so a tile's look does not depend on
// its place on the canvas.
void TileFill(TCanvas& c, int ox, int oy, TTexture t) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) c.Plot(ox + x, oy + y, t(x, y));
}

// Paints one plain lower tile at the place LowerTilePos gives. Most cases lay down a full texture
// first and then put details on top, and related tiles share a case so that their common parts
// match. A number without a case leaves its tile untouched.
void DrawLower(TCanvas& c, int k) {
  int ox, oy;
  LowerTilePos(k, ox, oy);
  switch (k) {
    case kGrass: TileFill(c, ox, oy, GrassAt); break;
    case kGrassFlowers:
      TileFill(c, ox, oy, GrassAt);
      c.Plot(ox + 4, oy + 5, Rgb(248, 248, 248));
      c.Plot(ox + 11, oy + 10, Rgb(248, 232, 96));
      c.Plot(ox + 7, oy + 13, Rgb(248, 136, 168));
      break;
    case kGrassTufts:
      TileFill(c, ox, oy, GrassAt);
      for (int i = 0; i < 3; ++i) {
        // The rows come out as 5, 12 and 10 for the three tufts. The last tuft spans columns 13 to
        // 15, so it just fits into the tile.
        int x = ox + 3 + 5 * i, y = oy + 5 + (i * 7) % 9;
        c.Plot(x, y, cGrass[2]);
        c.Plot(x + 1, y - 1, cGrass[2]);
        c.Plot(x + 2, y, cGrass[2]);
      }
      break;
    case kDirt: TileFill(c, ox, oy, DirtAt); break;
    case kPaving: TileFill(c, ox, oy, CobbleAt); break;
    case kWoodFloor: TileFill(c, ox, oy, WoodFloorAt); break;
    case kStoneFloor:
      TileFill(c, ox, oy, [](int x, int y) {
        int lx = x & 15, ly = y & 15;
        // Joints on rows and columns 7 and 15 divide the tile into four slabs, and the last joint
        // closes the tile toward its neighbours.
        if (lx == 15 || ly == 15 || lx == 7 || ly == 7) return cStone[2];
        return (lx + ly) % 9 == 0 ? cStone[1] : cStone[0];
      });
      break;
    // Emptied rather than painted, in contrast to kVoid, which is solid black.
    case kSkyVoid: c.EraseRect(ox, oy, 16, 16); break;
    case kVoid: c.FillRect(ox, oy, 16, 16, kBlack); break;
    case kCliffTop:
      // Grass ending in a lip above the rock face.
      TileFill(c, ox, oy, GrassAt);
      c.HLine(ox, ox + 15, oy + 13, cGrass[3]);
      c.FillRect(ox, oy + 14, 16, 2, cRock[2]);
      break;
    case kCliffFace:
      TileFill(c, ox, oy, [](int x, int y) {
        int lx = x & 15;
        // The cracks depend on the column alone, so they continue straight down through stacked
        // faces and into kCliffFoot, which uses the same spacing.
        if (lx % 5 == 0) return cRock[3];
        if (lx % 5 == 1) return cRock[1];
        return (y & 3) == 0 ? cRock[2] : cRock[0];
      });
      break;
    case kCliffFoot:
      TileFill(c, ox, oy, [](int x, int y) {
        int lx = x & 15, ly = y & 15;
        if (ly < 6) return lx % 5 == 0 ? cRock[3] : cRock[2];
        if (ly < 8) return cRock[3];
        // Open sky beneath the floating hill.
        return TRgb{0, 0, 0};
      });
      // TileFill has given every pixel of the tile a colour, so the lower half has to be emptied
      // afterwards. The hanging bits of rock must follow this step, or they would be erased with
      // it.
      for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x) c.Erase(ox + x, oy + y);
      for (int x = 0; x < 16; x += 3) c.VLine(ox + x + 1, oy + 8, oy + 8 + (x * 5) % 6, cRock[3]);
      break;
    case kRoomWallTop:
      c.FillRect(ox, oy, 16, 16, Rgb(72, 56, 48));
      c.FillRect(ox, oy + 12, 16, 4, Rgb(96, 72, 56));
      c.HLine(ox, ox + 15, oy + 15, cWood[4]);
      break;
    case kRoomWall:
      TileFill(c, ox, oy, [](int x, int y) {
        int lx = x & 15, ly = y & 15;
        if (lx % 8 == 0) return cPlaster[1];
        return (ly + lx) % 11 == 0 ? cPlaster[1] : cPlaster[0];
      });
      break;
    case kRoomWallBase:
      TileFill(c, ox, oy, [](int x, int y) {
        int lx = x & 15, ly = y & 15;
        // The upper rows keep the seam spacing of kRoomWall, so the plaster lines go on from the
        // tile above down to the wooden rail at row 6.
        if (ly < 6) return lx % 8 == 0 ? cPlaster[1] : cPlaster[0];
        if (ly == 6) return cWood[4];
        if (ly == 15) return cWood[4];
        return lx % 4 == 0 ? cWood[2] : cWood[0];
      });
      break;
    case kRoofRidgeL:
    case kRoofRidge:
    case kRoofRidgeR:
    case kRoofL:
    case kRoof:
    case kRoofR:
    case kRoofChimney: {
      // All seven roof tiles share the shingles and differ only in their trim: a cap for the ridge
      // row, an eave for the others, a board at the left or right end, and the chimney.
      bool ridge = k == kRoofRidgeL || k == kRoofRidge || k == kRoofRidgeR;
      bool left = k == kRoofRidgeL || k == kRoofL, right = k == kRoofRidgeR || k == kRoofR;
      TileFill(c, ox, oy, [&](int x, int y) {
        int lx = x & 15, ly = y & 15;
        // Overlapping shingles in rows of 4, scalloped.
        int row = ly / 4, sx = (lx + (row % 2) * 2) % 4;
        if (ly % 4 == 3) return cRoof[3];
        if (sx == 0) return cRoof[2];
        if (ly % 4 == 0) return cRoof[1];
        return cRoof[0];
      });
      if (ridge) {
        c.FillRect(ox, oy, 16, 3, cRoof[3]);
        c.HLine(ox, ox + 15, oy + 1, cRoof[1]);
      } else {
        c.FillRect(ox, oy + 13, 16, 3, cWood[3]);
        c.HLine(ox, ox + 15, oy + 13, cWood[2]);
      }
      if (left) c.FillRect(ox, oy, 2, 16, cWood[3]);
      if (right) c.FillRect(ox + 14, oy, 2, 16, cWood[3]);
      if (k == kRoofChimney) {
        // The chimney is painted last, over the shingles, and ends at row 11, so the eave that
        // starts at row 13 stays whole.
        c.FillRect(ox + 5, oy, 7, 12, cStone[2]);
        c.FillRect(ox + 5, oy, 7, 2, cStone[3]);
        c.FillRect(ox + 6, oy + 3, 5, 8, cStone[0]);
        c.HLine(ox + 6, ox + 10, oy + 6, cStone[3]);
      }
      break;
    }
    case kHouseWall:
    case kHouseWallL:
    case kHouseWallR:
    case kHouseWindow:
    case kHouseDoor: {
      TileFill(c, ox, oy, [](int x, int y) {
        int ly = y & 15;
        if (ly == 15) return cStone[3];
        if (ly >= 13) return cStone[2];
        return Hash(x, y, 12) % 13 == 0 ? cPlaster[1] : cPlaster[0];
      });
      // Timber frame.
      c.HLine(ox, ox + 15, oy, cWood[3]);
      // The corner posts are 13 rows high and stop at row 12, so the stone footing on rows 13 to
      // 15 runs on unbroken beneath them.
      if (k == kHouseWallL) c.FillRect(ox, oy, 2, 13, cWood[3]);
      if (k == kHouseWallR) c.FillRect(ox + 14, oy, 2, 13, cWood[3]);
      if (k == kHouseWall) c.Line(ox + 1, oy + 12, ox + 14, oy + 1, cWood[2]);
      if (k == kHouseWindow) {
        c.FillRect(ox + 3, oy + 3, 10, 8, cWood[3]);
        c.FillRect(ox + 4, oy + 4, 8, 6, kGlass);
        c.VLine(ox + 8, oy + 4, oy + 9, cWood[3]);
        c.HLine(ox + 4, ox + 11, oy + 6, cWood[3]);
        c.Plot(ox + 5, oy + 5, cPlaster[2]);
        c.FillRect(ox + 2, oy + 11, 12, 2, Rgb(216, 88, 104));
      }
      if (k == kHouseDoor) {
        // The door frame reaches down to row 15 and replaces the stone footing, so there is no
        // sill across the entrance.
        c.FillRect(ox + 3, oy + 2, 10, 14, cWood[3]);
        c.FillRect(ox + 4, oy + 3, 8, 13, cWood[0]);
        c.VLine(ox + 8, oy + 3, oy + 15, cWood[2]);
        c.Plot(ox + 10, oy + 9, Rgb(240, 200, 72));
        c.HLine(ox + 4, ox + 11, oy + 3, cWood[1]);
      }
      break;
    }
    case kBridgeH:
      TileFill(c, ox, oy, [](int x, int y) {
        int lx = x & 15, ly = y & 15;
        if (ly < 2 || ly > 13) return cWood[3];
        // A gap after every fourth column. As 4 divides 16, the boards stay evenly spaced over
        // several tiles; kBridgeV is the same pattern with x and y exchanged.
        if (lx % 4 == 3) return cWood[2];
        return ly == 2 ? cWood[1] : cWood[0];
      });
      break;
    case kBridgeV:
      TileFill(c, ox, oy, [](int x, int y) {
        int lx = x & 15, ly = y & 15;
        if (lx < 2 || lx > 13) return cWood[3];
        if (ly % 4 == 3) return cWood[2];
        return lx == 2 ? cWood[1] : cWood[0];
      });
      break;
    case kCounter:
      // The floor is laid first because the counter starts at row 2, leaving two rows of planks
      // visible behind it.
      TileFill(c, ox, oy, WoodFloorAt);
      c.FillRect(ox, oy + 2, 16, 12, cWood[1]);
      c.HLine(ox, ox + 15, oy + 2, cWood[4]);
      c.FillRect(ox, oy + 4, 16, 9, cWood[0]);
      c.HLine(ox, ox + 15, oy + 13, cWood[4]);
      c.FillRect(ox, oy + 14, 16, 2, Rgb(96, 64, 40));
      break;
    case kDoormat:
      TileFill(c, ox, oy, WoodFloorAt);
      c.FillRect(ox + 2, oy + 4, 12, 9, Rgb(64, 104, 72));
      c.Frame(ox + 2, oy + 4, 12, 9, Rgb(232, 192, 96));
      break;
    case kTownMarker:
      TileFill(c, ox, oy, GrassAt);
      // Three roofs and a tower in miniature.
      c.FillRect(ox + 1, oy + 9, 5, 4, cPlaster[0]);
      c.FillPolygon({{ox, oy + 9}, {ox + 3, oy + 6}, {ox + 6, oy + 9}}, cRoof[0]);
      c.FillRect(ox + 9, oy + 10, 6, 4, cPlaster[0]);
      c.FillPolygon({{ox + 8, oy + 10}, {ox + 12, oy + 6}, {ox + 15, oy + 10}}, cRoof[2]);
      c.FillRect(ox + 6, oy + 3, 3, 9, cStone[1]);
      c.FillPolygon({{ox + 5, oy + 3}, {ox + 7, oy}, {ox + 9, oy + 3}}, cRoof[3]);
      c.Plot(ox + 3, oy + 11, cWood[3]);
      c.Plot(ox + 12, oy + 12, cWood[3]);
      break;
    case kStairsDown:
      TileFill(c, ox, oy, [](int, int y) {
        int ly = y & 15;
        // Four steps of 4 rows each: a light edge, two rows of tread and a dark line. The column
        // does not matter, so the side walls are added afterwards.
        if (ly % 4 == 0) return cStone[1];
        return ly % 4 == 3 ? cStone[3] : cStone[2];
      });
      c.FillRect(ox, oy, 1, 16, cStone[3]);
      c.FillRect(ox + 15, oy, 1, 16, cStone[3]);
      break;
    default: break;
  }
}

// The upper half of a tree; TreeTrunk paints the lower half with the same `pine` choice. Shapes go
// from dark to light, and the outline comes last because it has to enclose all of them.
void TreeTop(TCanvas& c, int ox, int oy, bool pine) {
  if (pine) {
    c.FillPolygon({{ox + 8, oy + 1}, {ox + 14, oy + 16}, {ox + 2, oy + 16}}, cLeaf[2]);
    c.FillPolygon({{ox + 8, oy + 1}, {ox + 11, oy + 10}, {ox + 5, oy + 10}}, cLeaf[0]);
    c.Line(ox + 8, oy + 2, ox + 5, oy + 12, cLeaf[1]);
    c.Line(ox + 7, oy + 4, ox + 4, oy + 15, cLeaf[1]);
  } else {
    c.FillCircle(ox + 8, oy + 10, 7, cLeaf[2]);
    c.FillCircle(ox + 7, oy + 9, 6, cLeaf[0]);
    c.FillCircle(ox + 6, oy + 7, 3, cLeaf[1]);
    c.FillCircle(ox + 11, oy + 11, 2, cLeaf[1]);
    c.Plot(ox + 5, oy + 6, cLeaf[3]);
    c.Plot(ox + 6, oy + 5, cLeaf[3]);
  }
  c.Outline(ox, oy, 16, 16, kOutline);
}

void TreeTrunk(TCanvas& c, int ox, int oy, bool pine) {
  if (pine) {
    c.FillPolygon({{ox + 8, oy - 2}, {ox + 15, oy + 9}, {ox + 1, oy + 9}}, cLeaf[2]);
    c.HLine(ox + 3, ox + 12, oy + 7, cLeaf[0]);
  } else {
    c.FillEllipse(ox + 8, oy + 1, 7, 5, cLeaf[2]);
    c.FillEllipse(ox + 7, oy, 6, 4, cLeaf[0]);
  }
  c.FillRect(ox + 6, oy + 6, 4, 8, cWood[2]);
  c.VLine(ox + 6, oy + 6, oy + 13, cWood[1]);
  c.FillEllipse(ox + 8, oy + 14, 5, 1, Rgb(64, 112, 48));
  // The trunk is painted a second time because the ground shadow, one row high around row 14, can
  // reach its lowest row, 13.
  c.FillRect(ox + 6, oy + 6, 4, 8, cWood[2]);
  c.VLine(ox + 6, oy + 6, oy + 13, cWood[1]);
  c.Outline(ox, oy, 16, 16, kOutline);
}

// Paints one upper tile, with UpperTilePos giving its corner. Unlike DrawLower it lays no ground,
// so pixels around the object stay as they are. Where a case ends in Outline, that call has to
// remain last, as a part added after it would have no dark edge. kNone paints nothing.
void DrawUpper(TCanvas& c, int k) {
  int ox, oy;
  UpperTilePos(k, ox, oy);
  switch (k) {
    case kNone: break;
    case kTreeTop: TreeTop(c, ox, oy, false); break;
    case kTreeTrunk: TreeTrunk(c, ox, oy, false); break;
    case kPineTop: TreeTop(c, ox, oy, true); break;
    case kPineTrunk: TreeTrunk(c, ox, oy, true); break;
    case kBush:
      c.FillEllipse(ox + 8, oy + 10, 7, 5, cLeaf[2]);
      c.FillEllipse(ox + 7, oy + 9, 5, 4, cLeaf[0]);
      c.Plot(ox + 5, oy + 7, cLeaf[3]);
      c.Plot(ox + 10, oy + 8, Rgb(216, 56, 72));
      c.Plot(ox + 6, oy + 11, Rgb(216, 56, 72));
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kFlowerBed:
      c.FillRect(ox + 1, oy + 8, 14, 7, cWood[2]);
      c.FillRect(ox + 2, oy + 9, 12, 3, cDirt[2]);
      for (int i = 0; i < 4; ++i) {
        int x = ox + 3 + 3 * i;
        c.VLine(x, oy + 6, oy + 9, cLeaf[1]);
        // Blooms alternate between pink and yellow from stem to stem, each with a white pixel on
        // its left.
        c.Plot(x, oy + 5, i % 2 ? Rgb(248, 136, 168) : Rgb(248, 232, 96));
        c.Plot(x - 1, oy + 5, Rgb(248, 248, 248));
      }
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kFenceH:
      c.FillRect(ox, oy + 6, 16, 2, cWood[1]);
      c.FillRect(ox, oy + 10, 16, 2, cWood[0]);
      c.FillRect(ox + 2, oy + 4, 3, 11, cWood[0]);
      c.FillRect(ox + 11, oy + 4, 3, 11, cWood[0]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kFencePost:
      c.FillRect(ox + 6, oy + 2, 4, 13, cWood[0]);
      c.VLine(ox + 6, oy + 2, oy + 14, cWood[1]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kSign:
      c.FillRect(ox + 7, oy + 8, 2, 7, cWood[2]);
      c.FillRect(ox + 2, oy + 2, 12, 7, cWood[1]);
      c.HLine(ox + 4, ox + 11, oy + 4, cWood[4]);
      c.HLine(ox + 4, ox + 9, oy + 6, cWood[4]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kBarrel:
      c.FillEllipse(ox + 8, oy + 9, 5, 6, cWood[0]);
      c.HLine(ox + 3, ox + 13, oy + 6, cStone[3]);
      c.HLine(ox + 3, ox + 13, oy + 12, cStone[3]);
      c.FillEllipse(ox + 8, oy + 4, 4, 1, cWood[1]);
      c.VLine(ox + 6, oy + 5, oy + 14, cWood[1]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kCrate:
      c.FillRect(ox + 2, oy + 3, 12, 12, cWood[0]);
      c.Frame(ox + 2, oy + 3, 12, 12, cWood[3]);
      c.Line(ox + 3, oy + 4, ox + 12, oy + 13, cWood[2]);
      c.Line(ox + 12, oy + 4, ox + 3, oy + 13, cWood[2]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kWell:
      c.FillEllipse(ox + 8, oy + 10, 7, 5, cStone[0]);
      c.FillEllipse(ox + 8, oy + 9, 5, 3, kBlack);
      c.FillEllipse(ox + 8, oy + 10, 3, 1, cWater[2]);
      c.VLine(ox + 2, oy + 1, oy + 9, cWood[2]);
      c.VLine(ox + 13, oy + 1, oy + 9, cWood[2]);
      c.FillRect(ox + 1, oy, 14, 2, cRoof[2]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kLampTop:
      c.FillRect(ox + 5, oy + 6, 6, 7, Rgb(255, 224, 128));
      c.Frame(ox + 5, oy + 6, 6, 7, kBlack);
      c.FillRect(ox + 4, oy + 4, 8, 2, kBlack);
      c.Plot(ox + 8, oy + 3, kBlack);
      // The stem leaves the tile at the bottom in columns 7 and 8, the columns in which kLampPost
      // begins at its row 0. The two must be moved together.
      c.FillRect(ox + 7, oy + 13, 2, 3, kBlack);
      c.Plot(ox + 7, oy + 9, Rgb(255, 248, 224));
      break;
    case kLampPost:
      c.FillRect(ox + 7, oy, 2, 14, kBlack);
      c.FillRect(ox + 5, oy + 13, 6, 2, kBlack);
      c.VLine(ox + 7, oy, oy + 12, Rgb(72, 72, 88));
      break;
    case kRock:
      c.FillEllipse(ox + 8, oy + 10, 6, 4, cRock[0]);
      c.FillEllipse(ox + 7, oy + 9, 4, 2, cRock[1]);
      c.HLine(ox + 5, ox + 12, oy + 13, cRock[2]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kTable:
      c.FillRect(ox + 1, oy + 3, 14, 8, cWood[1]);
      c.HLine(ox + 1, ox + 14, oy + 3, cWood[1]);
      c.FillRect(ox + 1, oy + 10, 14, 2, cWood[2]);
      c.FillRect(ox + 2, oy + 12, 2, 3, cWood[3]);
      c.FillRect(ox + 12, oy + 12, 2, 3, cWood[3]);
      c.FillEllipse(ox + 9, oy + 6, 2, 1, cPlaster[2]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kChair:
      c.FillRect(ox + 4, oy + 2, 8, 6, cWood[0]);
      c.FillRect(ox + 4, oy + 8, 8, 3, cWood[1]);
      c.FillRect(ox + 4, oy + 11, 2, 4, cWood[3]);
      c.FillRect(ox + 10, oy + 11, 2, 4, cWood[3]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kBedHead:
      c.FillRect(ox + 1, oy + 2, 14, 14, cWood[2]);
      c.FillRect(ox + 2, oy + 5, 12, 11, cPlaster[2]);
      c.FillRect(ox + 3, oy + 6, 10, 5, Rgb(255, 255, 255));
      // The blanket runs to the last row in columns 2 to 13, and kBedFoot takes it up at its first
      // row with the same columns and colour. Change both or the bed falls apart in the middle.
      c.FillRect(ox + 2, oy + 12, 12, 4, Rgb(80, 120, 200));
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kBedFoot:
      c.FillRect(ox + 2, oy, 12, 12, Rgb(80, 120, 200));
      c.HLine(ox + 2, ox + 13, oy + 4, Rgb(112, 152, 224));
      c.FillRect(ox + 1, oy + 12, 14, 3, cWood[2]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kShelfTop:
    case kShelfBottom: {
      c.FillRect(ox + 1, oy, 14, 16, cWood[2]);
      static const TRgb books[5] = {Rgb(192, 64, 64), Rgb(64, 112, 192), Rgb(224, 184, 72), Rgb(72, 152, 88),
                                    Rgb(152, 96, 176)};
      for (int shelf = 0; shelf < 2; ++shelf) {
        int sy = oy + 2 + 7 * shelf;
        // Five books per shelf at columns 2, 4, 6, 9 and 11; (b > 2) leaves the gap after the
        // third. Every second book starts one row lower and is one row shorter, so all stand on
        // the same board. The tile number and the shelf shift the colour order.
        for (int b = 0; b < 5; ++b) c.FillRect(ox + 2 + 2 * b + (b > 2), sy + (b % 2), 2, 5 - (b % 2), books[(b + k + shelf) % 5]);
        c.HLine(ox + 1, ox + 14, sy + 5, cWood[3]);
      }
      if (k == kShelfTop) c.HLine(ox + 1, ox + 14, oy, cWood[1]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    }
    case kJar:
      c.FillEllipse(ox + 8, oy + 10, 5, 5, Rgb(184, 112, 72));
      c.FillRect(ox + 6, oy + 3, 4, 3, Rgb(184, 112, 72));
      c.HLine(ox + 5, ox + 10, oy + 3, Rgb(144, 80, 56));
      c.Plot(ox + 6, oy + 8, Rgb(232, 168, 120));
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kWallWindow:
      c.FillRect(ox + 3, oy + 2, 10, 10, cWood[3]);
      c.FillRect(ox + 4, oy + 3, 8, 8, kGlass);
      c.VLine(ox + 8, oy + 3, oy + 10, cWood[3]);
      c.HLine(ox + 4, ox + 11, oy + 7, cWood[3]);
      c.Plot(ox + 5, oy + 4, cPlaster[2]);
      break;
    case kClock:
      c.FillRect(ox + 5, oy + 1, 6, 15, cWood[2]);
      c.FillCircle(ox + 8, oy + 5, 2, cPlaster[2]);
      c.Plot(ox + 8, oy + 4, kBlack);
      c.VLine(ox + 8, oy + 9, oy + 13, Rgb(232, 192, 96));
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kPlant:
      c.FillRect(ox + 5, oy + 10, 6, 5, Rgb(184, 112, 72));
      c.FillEllipse(ox + 8, oy + 6, 5, 4, cLeaf[1]);
      c.Plot(ox + 6, oy + 4, cLeaf[3]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kStool:
      c.FillEllipse(ox + 8, oy + 8, 4, 2, cWood[1]);
      c.VLine(ox + 5, oy + 9, oy + 14, cWood[3]);
      c.VLine(ox + 11, oy + 9, oy + 14, cWood[3]);
      c.Outline(ox, oy, 16, 16, kOutline);
      break;
    case kBramble:
      // Tangled thorny stems, low enough to walk through.
      for (int i = 0; i < 4; ++i) {
        c.Line(ox + 1 + 4 * i, oy + 15, ox + 4 + 3 * i, oy + 5 + (i % 2) * 3, Rgb(96, 64, 40));
        c.Line(ox + 14 - 4 * i, oy + 15, ox + 10 - 2 * i, oy + 6 + (i % 2) * 2, Rgb(72, 104, 48));
      }
      // The formula scatters the thorns without a generator: rows 7, 12, 10, 8, 13 and 11 from
      // left to right.
      for (int i = 0; i < 6; ++i) c.Plot(ox + 2 + 2 * i + (i % 2), oy + 7 + (i * 5) % 7, Rgb(232, 224, 200));
      c.Plot(ox + 7, oy + 9, Rgb(152, 40, 72));
      c.Plot(ox + 11, oy + 12, Rgb(152, 40, 72));
      break;
    case kTuft:
      for (int i = 0; i < 5; ++i) c.Line(ox + 4 + 2 * i, oy + 14, ox + 3 + 2 * i + (i % 3), oy + 8 + (i % 2) * 2, cGrass[2]);
      break;
    case kStall:
      c.FillRect(ox, oy + 1, 16, 6, Rgb(232, 232, 240));
      // Stripes repeat every 4 pixels and the awning fills the full width, so stalls placed side
      // by side show one continuous awning.
      for (int x = 0; x < 16; x += 4) c.FillRect(ox + x, oy + 1, 2, 6, Rgb(72, 128, 200));
      c.FillRect(ox, oy + 7, 16, 1, kOutline);
      c.FillRect(ox + 1, oy + 8, 2, 8, cWood[2]);
      c.FillRect(ox + 13, oy + 8, 2, 8, cWood[2]);
      c.FillCircle(ox + 6, oy + 13, 2, Rgb(224, 64, 48));
      c.FillCircle(ox + 10, oy + 13, 2, Rgb(248, 200, 64));
      break;
    default: break;
  }
}

}  // namespace

TCanvas DrawChipSet() {
  TCanvas c(480, 256);
  DrawWater(c);
  DrawAnimated(c);
  const TTexture grass = GrassAt, wood = WoodFloorAt;
  // The values after the two textures are rim, rim colour, shadow and wobble. Tall grass has no
  // rim but casts a shadow, and its edge wanders by up to one pixel.
  DrawAutoBlock(c, kAutoTallGrass, {TallGrassAt, grass, false, {}, true, 1});
  DrawAutoBlock(c, kAutoPath, {DirtAt, grass, true, cDirt[2], false, 0});
  DrawAutoBlock(c, kAutoSand, {SandAt, grass, true, cSand[2], false, 1});
  DrawAutoBlock(c, kAutoForest, {LeafAt, grass, true, kOutline, true, 2});
  DrawAutoBlock(c, kAutoHills, {PeakAt, grass, true, cRock[3], true, 1});
  DrawAutoBlock(c, kAutoCobble, {CobbleAt, grass, true, cStone[3], false, 0});
  DrawAutoBlock(c, kAutoFlowers, {FlowerAt, grass, false, {}, false, 1});
  DrawAutoBlock(c, kAutoSwamp, {SwampAt, grass, true, Rgb(64, 88, 64), false, 1});
  // Carpet is the one terrain here laid on wood planks instead of grass, so its borders match
  // kWoodFloor.
  DrawAutoBlock(c, kAutoCarpet, {CarpetAt, wood, true, Rgb(232, 192, 96), false, 0});
  DrawAutoBlock(c, kAutoCrops, {CropsAt, grass, true, cDirt[2], false, 0});
  DrawAutoBlock(c, kAutoSnow, {SnowAt, grass, true, Rgb(208, 224, 240), false, 1});
  DrawAutoBlock(c, kAutoPlaza, {PlazaAt, grass, true, Rgb(120, 64, 48), false, 0});
  // Starts at tile 0 and ends at kLowerCount, where the next loop takes over, so every lower tile
  // below 144 is visited by one of the two.
  for (int k = 0; k < kLowerCount; ++k) DrawLower(c, k);
  // Unused lower tiles show plain grass, so a stray one never looks broken.
  for (int k = kLowerCount; k < 144; ++k) {
    int x, y;
    LowerTilePos(k, x, y);
    for (int yy = 0; yy < 16; ++yy)
      for (int xx = 0; xx < 16; ++xx) c.Plot(x + xx, y + yy, GrassAt(xx, yy));
  }
  for (int k = 0; k < kUpperCount; ++k) DrawUpper(c, k);
  // Called after all other painting, so nothing in this function covers what it draws.
  DrawDungeonTiles(c);
  return c;
}

// Maps the eight neighbours to a shape number from 0 to 46, where true means the neighbour belongs
// to the same terrain. The tests go from the most isolated cell to the fully surrounded one, and
// each relies on the earlier ones having returned. A diagonal counts only when both sides next to
// it are joined, so callers may pass any value for the others.
int AutotileShape(bool u, bool d, bool l, bool r, bool ul, bool ur, bool dl, bool dr) {
  if (!u && !d && !l && !r) return 46;
  // The next four tests cover dead ends, with a single side joined: below, right, above and left,
  // in that order. They must precede the two-sided tests, which would otherwise catch them.
  if (!u && !l && !r) return 42;
  if (!u && !l && !d) return 43;
  if (!l && !d && !r) return 44;
  if (!u && !r && !d) return 45;
  // Above and below are both joined at this point, since a cell missing either has already
  // returned. The next test is the same for a horizontal strip.
  if (!l && !r) return 32;
  if (!u && !d) return 33;
  // An outer corner: below and right are joined, so only the diagonal between them matters. The
  // result is 34 when it is joined and 35 when it needs a notch.
  if (!u && !l) return 34 + (dr ? 0 : 1);
  if (!u && !r) return 36 + (dl ? 0 : 1);
  if (!d && !r) return 38 + (ul ? 0 : 1);
  if (!d && !l) return 40 + (ur ? 0 : 1);
  // From here at most one side is missing. The two diagonals on the far side add 1 and 2: with the
  // left side open and only the lower right diagonal missing, the result is 16 + 2 = 18.
  if (!l) return 16 + (ur ? 0 : 1) + (dr ? 0 : 2);
  if (!u) return 20 + (dr ? 0 : 1) + (dl ? 0 : 2);
  if (!r) return 24 + (dl ? 0 : 1) + (ul ? 0 : 2);
  if (!d) return 28 + (ul ? 0 : 1) + (ur ? 0 : 2);
  // All four sides are joined, so each missing diagonal adds its own bit, clockwise from the upper
  // left: 1, 2, 4 and 8. With upper right and lower left missing the result is 2 + 8 = 10.
  return (ul ? 0 : 1) + (ur ? 0 : 2) + (dr ? 0 : 4) + (dl ? 0 : 8);
}

}  // namespace demo
