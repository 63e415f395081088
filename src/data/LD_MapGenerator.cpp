#include "data/LD_MapGenerator.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "common/Clamp.h"
#include "common/Random.h"
#include "common/Translate.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace vsk {

namespace {

// Neighbour bits of an autotile mask.
enum : int {
  kUpLeft = 1,
  kUpRight = 2,
  kDownRight = 4,
  kDownLeft = 8,
  kLeft = 16,
  kUp = 32,
  kRight = 64,
  kDown = 128,
};

// The eight neighbours in mask-bit order.
constexpr int kNeighbourDx[8] = {-1, 1, 1, -1, -1, 0, 1, 0};
constexpr int kNeighbourDy[8] = {-1, -1, 1, 1, 0, -1, 0, 1};
enum : int { kNbUpLeft, kNbUpRight, kNbDownRight, kNbDownLeft, kNbLeft, kNbUp, kNbRight, kNbDown };

int ComputeShape(int m) {
  const int ul = m & 1, ur = (m >> 1) & 1, dr = (m >> 2) & 1, dl = (m >> 3) & 1;
  switch ((m >> 4) & 15) {  // bit 0 left, 1 up, 2 right, 3 down
    case 0:
      return ul + 2 * ur + 4 * dr + 8 * dl;
    case 1:
      return 16 + ur + 2 * dr;
    case 2:
      return 20 + dr + 2 * dl;
    case 4:
      return 24 + dl + 2 * ul;
    case 8:
      return 28 + ul + 2 * ur;
    case 5:
      return 32;
    case 10:
      return 33;
    case 3:
      return 34 + dr;
    case 6:
      return 36 + dl;
    case 12:
      return 38 + ul;
    case 9:
      return 40 + ur;
    case 7:
      return 42;
    case 11:
      return 43;
    case 13:
      return 44;
    case 14:
      return 45;
    default:
      return 46;
  }
}

struct TMaskTables {
  std::array<uint8_t, 256> shapeOfMask{};
  std::array<uint8_t, 50> canonical{};
  TMaskTables() {
    for (int m = 0; m < 256; ++m) {
      shapeOfMask[size_t(m)] = uint8_t(ComputeShape(m));
      // A side takes the two corners beside it; the mask that already holds
      // them is the one its shape stands for.
      int implied = 0;
      if (m & kLeft) implied |= kUpLeft | kDownLeft;
      if (m & kUp) implied |= kUpLeft | kUpRight;
      if (m & kRight) implied |= kUpRight | kDownRight;
      if (m & kDown) implied |= kDownLeft | kDownRight;
      if ((m & implied) == implied) canonical[shapeOfMask[size_t(m)]] = uint8_t(m);
    }
  }
};

const TMaskTables& Tables() {
  static const TMaskTables tables;
  return tables;
}

// Kinds of every 16-bit id, so that shaping a cell costs table reads.
const std::vector<int32_t>& KindTable() {
  static const std::vector<int32_t> table = [] {
    std::vector<int32_t> t(65536);
    for (int32_t id = 0; id < 65536; ++id) t[size_t(id)] = TileKind(id);
    return t;
  }();
  return table;
}

int ShapeOfId(int32_t id) {
  const int s = id % 50;
  return s == 49 ? 0 : s;
}

// Autotile shaping over one layer's cells.
class TShaper {
 public:
  TShaper(uint16_t* cells, int32_t w, int32_t h, bool loopX, bool loopY, const TAutotileLinks& links)
      : cells_(cells), w_(w), h_(h), loopX_(loopX), loopY_(loopY), links_(links), kinds_(KindTable().data()),
        tables_(Tables()) {
    for (int i = 0; i < 8; ++i) offsets_[i] = kNeighbourDy[i] * int64_t(w) + kNeighbourDx[i];
  }

  // The same as placing `tile` on every cell of a layer that holds only
  // that tile, row by row, whenever shaping cannot change a cell's kind
  // (every id of a regular water, animated or terrain block): no cell has an
  // edge, so each ends as its kind's first id; only deep water looks past
  // the map's edge, which just the border cells can see.
  bool FillShaped(uint16_t tile) {
    if (tile >= 5000) return true;  // plain tiles take no shape
    if (!(tile < 3150 || (tile >= 4000 && tile < 4600))) return false;
    const int32_t k = kinds_[tile];
    std::fill(cells_, cells_ + size_t(w_) * size_t(h_), uint16_t(KindBaseId(k)));
    if (k == 2)
      for (int32_t y = 0; y < h_; ++y)
        for (int32_t x = 0; x < w_; ++x) {
          Shape(x, y, cells_[size_t(y) * size_t(w_) + size_t(x)], 255);
          if (y != 0 && y != h_ - 1 && x == 0 && w_ > 2) x = w_ - 2;  // on to the right border
        }
    return true;
  }

  void Place(int32_t x, int32_t y, uint16_t tile) {
    Shape(x, y, tile, 255);
    // Each neighbour takes new edges only on the side that faces (x, y).
    static constexpr int kFacing[8][3] = {{-1, -1, 4}, {0, -1, 140}, {1, -1, 8}, {-1, 0, 70},
                                          {1, 0, 25},  {-1, 1, 2},   {0, 1, 35}, {1, 1, 1}};
    for (const auto& f : kFacing) {
      const int32_t t = Read(x + f[0], y + f[1]);
      if (t >= 0) Shape(x + f[0], y + f[1], t, f[2]);
    }
  }

  // Shapes the cell afresh against what its neighbours hold now.
  void Reshape(int32_t x, int32_t y) { Shape(x, y, cells_[size_t(y) * size_t(w_) + size_t(x)], 255); }

  // Calls `visit` with each cell next to (x, y), wrapped on looping axes,
  // that lies on the layer.
  template <typename TVisit>
  void ForNeighbours(int32_t x, int32_t y, const TVisit& visit) const {
    for (int i = 0; i < 8; ++i) {
      int32_t nx = x + kNeighbourDx[i], ny = y + kNeighbourDy[i];
      if (Wrap(nx, ny)) visit(nx, ny);
    }
  }

 private:
  bool Wrap(int32_t& x, int32_t& y) const {
    if (loopX_ && (x < 0 || x >= w_)) x = int32_t(FloorMod(x, w_));
    if (loopY_ && (y < 0 || y >= h_)) y = int32_t(FloorMod(y, h_));
    return x >= 0 && y >= 0 && x < w_ && y < h_;
  }
  int32_t Read(int32_t x, int32_t y) const {
    if (!Wrap(x, y)) return -1;
    return cells_[size_t(y) * size_t(w_) + size_t(x)];
  }
  int32_t KindAt(int32_t x, int32_t y) const {
    const int32_t t = Read(x, y);
    return t < 0 ? -1 : kinds_[t];
  }

  void Shape(int32_t x, int32_t y, int32_t d, int m) {
    if (!Wrap(x, y)) return;
    uint16_t& cell = cells_[size_t(y) * size_t(w_) + size_t(x)];
    // A plain tile is its own kind and takes no shape.
    if (d >= 5000) {
      if (cell != d) cell = uint16_t(d);
      return;
    }
    const int32_t k = kinds_[d];
    const bool interior = x > 0 && y > 0 && x < w_ - 1 && y < h_ - 1;
    auto kindOf = [&](int i) {
      return interior ? kinds_[(&cell)[offsets_[i]]] : KindAt(x + kNeighbourDx[i], y + kNeighbourDy[i]);
    };
    auto edgeBit = [&](int i, int32_t gi) {
      const int32_t link = (gi >= 6 && gi <= 17) ? links_[size_t(gi)] : -1;
      const bool joined = (gi == -1) | (gi == k) | (link == k) | ((k < 6) & (gi < 6));
      return int(!joined) << i;
    };
    int32_t g[8];
    int edges = 0;
    if (k <= 2 || m == 255) {
      for (int i = 0; i < 8; ++i) edges |= edgeBit(i, g[i] = kindOf(i));
    } else {
      // Away from water only the chosen bits' neighbours matter.
      for (unsigned bits = unsigned(m); bits != 0; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        edges |= edgeBit(i, kindOf(i));
      }
    }
    const int old = d < 5000 ? tables_.canonical[size_t(ShapeOfId(d))] : 0;
    const int mask = (edges & m) | (old & ~m & 255);
    int32_t id = KindBaseId(k);
    if (d < 5000) id += tables_.shapeOfMask[size_t(mask)];
    if (k == 0 || k == 1) {
      // Shallow water shows a corner of deep water where both sides are deep.
      int b = 0;
      if (!(mask & kUpLeft) && g[kNbUp] == 2 && g[kNbLeft] == 2) b |= 1;
      if (!(mask & kUpRight) && g[kNbUp] == 2 && g[kNbRight] == 2) b |= 2;
      if (!(mask & kDownLeft) && g[kNbDown] == 2 && g[kNbLeft] == 2) b |= 4;
      if (!(mask & kDownRight) && g[kNbDown] == 2 && g[kNbRight] == 2) b |= 8;
      id += 50 * b;
    } else if (k == 2) {
      // Deep water shows a corner of shallow water (or of the map's outside).
      int b = 0;
      if (!(mask & kUpLeft) && g[kNbUpLeft] < 2 && g[kNbUp] < 2 && g[kNbLeft] < 2) b |= 1;
      if (!(mask & kUpRight) && g[kNbUpRight] < 2 && g[kNbUp] < 2 && g[kNbRight] < 2) b |= 2;
      if (!(mask & kDownLeft) && g[kNbDownLeft] < 2 && g[kNbDown] < 2 && g[kNbLeft] < 2) b |= 4;
      if (!(mask & kDownRight) && g[kNbDownRight] < 2 && g[kNbDown] < 2 && g[kNbRight] < 2) b |= 8;
      id += 50 * b;
    }
    if (id != cell) cell = uint16_t(id);
  }

  uint16_t* cells_;
  int32_t w_, h_;
  bool loopX_, loopY_;
  const TAutotileLinks& links_;
  const int32_t* kinds_;
  const TMaskTables& tables_;
  int64_t offsets_[8];
};

int32_t DrawBelow(const TRandomBelow& below, int32_t n) {
  if (!below) return GameRandom().Below(n);
  // A scripted draw outside 0..n-1 must not reach outside the grids.
  return Clamp(below(n), 0, std::max(n - 1, 0));
}

std::vector<TGeneratorCell> BuildPoints(const TMapGeneratorInput& in, int32_t w, int32_t h, int32_t partyX,
                                        int32_t partyY, const TRandomBelow& below) {
  const size_t e = in.events.size();
  const size_t n = e + size_t((int64_t(w) + h) / 100) + 5;
  std::vector<TGeneratorCell> points(n);
  // Events keep one cell away from the edge, so that their neighbourhood of
  // floor stays on the map; vehicles and the arrival are only kept on it.
  for (size_t i = 0; i < e; ++i) points[i] = {Clamp(in.events[i].x, 1, w - 2), Clamp(in.events[i].y, 1, h - 2)};
  for (size_t i = e; i < n; ++i) {
    points[i].x = 1 + DrawBelow(below, w - 2);
    points[i].y = 2 + DrawBelow(below, h - 3);
  }
  for (size_t kind = 1; kind <= 3; ++kind)
    if (const auto& v = in.vehicles[kind - 1]) points[e + kind] = {Clamp(v->x, 0, w - 1), Clamp(v->y, 0, h - 1)};
  if (partyX >= 0) points[e] = {Clamp(partyX, 0, w - 1), Clamp(partyY, 0, h - 1)};
  for (size_t j = 0; j < n; ++j) std::swap(points[j], points[size_t(DrawBelow(below, int32_t(n)))]);
  return points;
}

// One run over one layer. The working grids live only as long as the run,
// also when it fails.
class TGeneratorRun {
 public:
  TGeneratorRun(uint16_t* cells, int32_t w, int32_t h, bool loopX, bool loopY, uint16_t fill,
                const TMapGeneratorInput& in, const TRandomBelow& below)
      : cells_(cells), w_(w), h_(h), fill_(fill), in_(in), below_(below), random_(below ? nullptr : &GameRandom()),
        shaper_(cells, w, h, loopX, loopY, in.links), t_(in.tallWalls ? 2 : 1) {
    g_ = in.tiles;
    f_.assign(size_t(w) * size_t(h), 0);
  }

  void Upper(int32_t partyX, int32_t partyY);
  void Lower(int32_t partyX, int32_t partyY);

 private:
  int32_t Draw(int32_t n) { return random_ ? random_->Below(n) : DrawBelow(below_, n); }
  size_t Index(int32_t x, int32_t y) const { return size_t(y) * size_t(w_) + size_t(x); }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  uint16_t& F(int32_t x, int32_t y) { return f_[Index(x, y)]; }
  void SetF(int32_t x, int32_t y, uint16_t v) {
    if (Inside(x, y)) f_[Index(x, y)] = v;
  }
  uint16_t Floor() const { return g_[3]; }

  TGeneratorCell Path(TGeneratorCell from, TGeneratorCell to, int shape);
  void JoinPoints();
  void Corridor(TGeneratorCell a, TGeneratorCell b, int32_t region);
  void Room(TGeneratorCell c, int32_t region);
  void Walk(int32_t x, int32_t y, int s, int sy);
  void ClearBorder();
  void CarvePaths() { JoinPoints(); }
  void CarveRooms();
  void CarveMaze();
  void CarveOpenArea();
  void PlaceFloors();

  uint16_t* cells_;
  int32_t w_, h_;
  uint16_t fill_;
  const TMapGeneratorInput& in_;
  const TRandomBelow& below_;
  TRandom* random_;  // the game's source, unless the draws are scripted
  TShaper shaper_;
  int32_t t_;
  std::array<uint16_t, 18> g_{};
  std::vector<uint16_t> f_;
  std::vector<int32_t> r_;  // rooms and corridors: region of each cell, -1 none
  std::vector<TGeneratorCell> points_;
};

void TGeneratorRun::Upper(int32_t partyX, int32_t partyY) {
  std::fill(cells_, cells_ + f_.size(), fill_);
  points_ = BuildPoints(in_, w_, h_, partyX, partyY, below_);
  if (in_.mode != TMapGeneratorInput::kOpenArea) return;
  for (const auto& p : points_) F(p.x, p.y) = 1;
  // One pending flag for every attempt: a success that the occupancy tests
  // did not cancel carries on to the next attempt.
  bool flag = false;
  static constexpr int kGates[3][3] = {{6, 7, 8}, {11, 12, 13}, {14, 15, 16}};
  for (int32_t y = t_; y <= h_ - 3; ++y)
    for (int32_t x = 1; x <= w_ - 3; ++x)
      for (int o = 0; o < 3; ++o) {
        if ((o == 1 && !in_.obstacleB) || (o == 2 && !in_.obstacleC)) continue;
        if (Draw(32 << o) == 0) flag = true;
        if (F(x, y) != 0) flag = false;
        if (F(x + 1, y) != 0 && g_[size_t(kGates[o][0])] != fill_) flag = false;
        if (F(x, y + 1) != 0 && g_[size_t(kGates[o][1])] != fill_) flag = false;
        if (F(x + 1, y + 1) != 0 && g_[size_t(kGates[o][2])] != fill_) flag = false;
        if (!flag) continue;
        const size_t base = size_t(6 + 4 * o);
        const int32_t cx[4] = {x, x + 1, x, x + 1}, cy[4] = {y, y, y + 1, y + 1};
        for (size_t i = 0; i < 4; ++i) {
          cells_[Index(cx[i], cy[i])] = g_[base + i];
          F(cx[i], cy[i]) = g_[base + i];
        }
      }
}

TGeneratorCell TGeneratorRun::Path(TGeneratorCell from, TGeneratorCell to, int shape) {
  // P is the end further left; with both in one column, the destination.
  const bool fromFirst = from.x < to.x;
  const TGeneratorCell p = fromFirst ? from : to;
  const TGeneratorCell q = fromFirst ? to : from;
  TGeneratorCell branch = to;
  const int32_t y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
  if (shape == 1) {
    for (int32_t x = p.x; x <= q.x; ++x) {
      SetF(x, p.y, Floor());
      if (Draw(16) == 15) branch = {x, p.y};
    }
    for (int32_t y = y0; y <= y1; ++y) SetF(q.x, y, Floor());
  } else {
    for (int32_t x = p.x; x <= q.x; ++x) SetF(x, q.y, Floor());
    for (int32_t y = y0; y <= y1; ++y) SetF(p.x, y, Floor());
  }
  return branch;
}

void TGeneratorRun::JoinPoints() {
  TGeneratorCell start = points_[0];
  for (size_t j = 0; j + 1 < points_.size(); ++j) {
    const TGeneratorCell to = points_[j + 1];
    int shape = 1;
    if (start.x != to.x && start.y != to.y) shape = Draw(2) == 0 ? 1 : 2;
    start = Path(start, to, shape);
  }
}

void TGeneratorRun::Room(TGeneratorCell c, int32_t region) {
  const int64_t w = in_.roomWidth / 2, h = in_.roomHeight / 2;
  const int64_t a = Draw(2), b = Draw(2), cc = Draw(2), d = Draw(2);
  const int64_t x0 = std::max<int64_t>(0, c.x - a - w), x1 = std::min<int64_t>(w_ - 1, c.x + cc + w);
  const int64_t y0 = std::max<int64_t>(0, c.y - b - h), y1 = std::min<int64_t>(h_ - 1, c.y + d + h);
  for (int64_t y = y0; y <= y1; ++y)
    for (int64_t x = x0; x <= x1; ++x) r_[Index(int32_t(x), int32_t(y))] = region;
}

void TGeneratorRun::Corridor(TGeneratorCell a, TGeneratorCell b, int32_t region) {
  auto visit = [&](int32_t x, int32_t y) {
    if (!Inside(x, y)) return;
    const int32_t r = r_[Index(x, y)];
    // Crossing another region opens a room of this corridor's own there.
    if (r >= 0 && r != region) Room({x, y}, region);
    r_[Index(x, y)] = region;
  };
  const int32_t sx = b.x > a.x ? 1 : -1, sy = b.y > a.y ? 1 : -1;
  for (int32_t x = a.x; x != b.x; x += sx) visit(x, a.y);
  for (int32_t y = a.y; y != b.y; y += sy) visit(b.x, y);
}

void TGeneratorRun::CarveRooms() {
  r_.assign(f_.size(), -1);
  for (size_t j = 0; j + 1 < points_.size(); ++j) Corridor(points_[j], points_[j + 1], int32_t(j));
  for (size_t j = 0; j < points_.size(); ++j) Room(points_[j], int32_t(j));
  for (size_t i = 0; i < f_.size(); ++i)
    if (r_[i] >= 0) f_[i] = Floor();
  r_ = {};
}

void TGeneratorRun::Walk(int32_t x, int32_t y, int s, int sy) {
  static constexpr int kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
  int c = (s + 2) % 4;
  for (bool first = true;; first = false) {
    int r = Draw(8);
    if (r > 3) r = s;
    if (r == c) r = (r + 1) % 4;
    if (first && r != s) return;
    c = (r + 2) % 4;
    const int len = (r == 0 || r == 2) ? sy : 4;
    for (int i = 0; i < len; ++i) {
      const int32_t cx = x + kDx[r] * i, cy = y + kDy[r] * i;
      // Off the map counts as drawn: a barrier the walker cannot cross.
      if (!Inside(cx, cy) || F(cx, cy) != 0) return;
      F(cx, cy) = Floor();
    }
    x += kDx[r] * len;
    y += kDy[r] * len;
  }
}

void TGeneratorRun::ClearBorder() {
  for (int32_t x = 0; x < w_; ++x) F(x, 0) = F(x, h_ - 1) = 0;
  for (int32_t y = 0; y < h_; ++y) F(0, y) = F(w_ - 1, y) = 0;
}

void TGeneratorRun::CarveMaze() {
  for (int32_t x = 0; x < w_; ++x) F(x, 0) = F(x, h_ - 1) = Floor();
  for (int32_t y = 0; y < h_; ++y) F(0, y) = F(w_ - 1, y) = Floor();
  const int sy = in_.widePassages > 0 ? (in_.tallWalls ? 6 : 5) : (in_.tallWalls ? 8 : 6);
  for (int32_t y = 1; y < h_ - 1; y += sy) {
    Walk(1, y, 1, sy);
    Walk((w_ - 2) / 4 * 4 + 1, y, 3, sy);
  }
  // The bottom walkers start on the last row of a 4-row grid, whatever sy.
  for (int32_t x = 1; x < w_ - 1; x += 4) {
    Walk(x, 1, 2, sy);
    Walk(x, (h_ - 2) / 4 * 4 + 1, 0, sy);
  }
  JoinPoints();
  ClearBorder();
}

void TGeneratorRun::CarveOpenArea() {
  for (int32_t y = t_; y < h_; ++y)
    for (int32_t x = 1; x < w_; ++x) F(x, y) = Floor();
}

// Every floor cell is placed, row by row. While shaping keeps every cell's
// kind, the cells end as if each had been shaped once against the kinds the
// pass leaves: every edge bit of a cell is last worked out when the
// neighbour it faces is placed (or when the cell itself is), and by then
// that neighbour holds its last kind; the bits of the cells no placement
// reaches still see only wall. So the floors take their tiles first and
// then the floors and the cells around them are shaped once each, instead
// of nine shapings per floor cell.
void TGeneratorRun::PlaceFloors() {
  auto regular = [](uint16_t t) { return t < 3150 || (t >= 4000 && t < 4600) || t >= 5000; };
  bool keepsKinds = !in_.exactSteps;
  for (size_t i = 0; i < 6; ++i) keepsKinds = keepsKinds && regular(g_[i]);
  if (!keepsKinds) {
    for (int32_t y = 0; y < h_; ++y)
      for (int32_t x = 0; x < w_; ++x)
        if (F(x, y) != 0) shaper_.Place(x, y, F(x, y));
    return;
  }
  std::vector<bool> reached(f_.size(), false);
  for (int32_t y = 0; y < h_; ++y)
    for (int32_t x = 0; x < w_; ++x) {
      if (F(x, y) == 0) continue;
      cells_[Index(x, y)] = F(x, y);
      reached[Index(x, y)] = true;
      shaper_.ForNeighbours(x, y, [&](int32_t nx, int32_t ny) { reached[Index(nx, ny)] = true; });
    }
  for (int32_t y = 0; y < h_; ++y)
    for (int32_t x = 0; x < w_; ++x)
      if (reached[Index(x, y)]) shaper_.Reshape(x, y);
}

void TGeneratorRun::Lower(int32_t partyX, int32_t partyY) {
  if (!in_.floorB) g_[4] = g_[3];
  if (!in_.floorC) g_[5] = g_[3];
  std::fill(cells_, cells_ + f_.size(), g_[0]);
  points_ = BuildPoints(in_, w_, h_, partyX, partyY, below_);
  switch (in_.mode) {
    case TMapGeneratorInput::kPaths:
      CarvePaths();
      break;
    case TMapGeneratorInput::kRooms:
      CarveRooms();
      break;
    case TMapGeneratorInput::kMaze:
      CarveMaze();
      break;
    case TMapGeneratorInput::kOpenArea:
      CarveOpenArea();
      break;
    default:
      break;  // an unknown mode carves nothing: the points still get their floor
  }
  if (in_.exactSteps || !shaper_.FillShaped(g_[0]))
    for (int32_t y = 0; y < h_; ++y)
      for (int32_t x = 0; x < w_; ++x) shaper_.Place(x, y, g_[0]);
  if (in_.widePassages > 0) {
    for (int32_t y = 1; y < h_; ++y)
      for (int32_t x = 1; x < w_ - 1; ++x)
        if (F(x + 1, y) != 0) F(x, y) = F(x + 1, y);
    for (int32_t y = 1; y < h_ - 1; ++y)
      for (int32_t x = 1; x < w_; ++x)
        if (F(x, y + 1) != 0) F(x, y) = F(x, y + 1);
  }
  for (const auto& p : points_)
    for (int i = 0; i < 8; ++i) SetF(p.x + kNeighbourDx[i], p.y + kNeighbourDy[i], Floor());
  if (in_.closedEdges) ClearBorder();
  for (const auto& p : points_) F(p.x, p.y) = Floor();
  for (uint16_t& f : f_) {
    if (f != g_[3]) continue;
    const int32_t r = Draw(16);
    if (r >= 1 && r <= 3)
      f = g_[4];
    else if (r == 4)
      f = g_[5];
  }
  PlaceFloors();
  for (int32_t y = 1; y < h_; ++y)
    for (int32_t x = 0; x < w_; ++x) {
      if (F(x, y) == 0) continue;
      uint16_t face = 0, upper = 0;
      const bool open1 = F(x, y - 1) == 0;
      const bool open2 = y >= 2 && F(x, y - 2) == 0;
      if (open1) face = (y >= 2 && !open2) ? g_[3] : g_[1];  // a one-cell gap becomes floor
      if (in_.tallWalls && open1 && open2) {
        upper = g_[2];
        if (y >= 3 && F(x, y - 3) != 0) face = upper = g_[3];  // so does a two-cell gap
      }
      if (face != 0) shaper_.Place(x, y - 1, face);
      if (upper != 0) shaper_.Place(x, y - 2, upper);
    }
}

}  // namespace

int32_t TileKind(int32_t id) {
  if (id < 0) return -1;
  if (id < 3000) return id / 1000;
  if (id < 4000) return 3 + (id - 3000) / 50;
  if (id < 5000) return 6 + (id - 4000) / 50;
  return id - 4982;
}

int32_t KindBaseId(int32_t kind) {
  if (kind < 3) return kind * 1000;
  if (kind <= 5) return 3000 + 50 * (kind - 3);
  if (kind <= 17) return 4000 + 50 * (kind - 6);
  return kind + 4982;
}

std::vector<TGeneratorCell> GeneratorPoints(const TMapGeneratorInput& input, int32_t width, int32_t height,
                                            int32_t partyX, int32_t partyY, const TRandomBelow& below) {
  if (GeneratorSizeProblem(width, height)) return {};
  return BuildPoints(input, width, height, partyX, partyY, below);
}

int ShapeOfMask(int mask) { return Tables().shapeOfMask[size_t(mask & 255)]; }

int CanonicalMask(int shape) { return (shape >= 0 && shape < 47) ? Tables().canonical[size_t(shape)] : 0; }

TMapGeneratorInput GeneratorInputOf(const TLcfMap& map, const TLcfMapStartPosition* starts,
                                    const TAutotileLinks& links) {
  TMapGeneratorInput in;
  in.mapId = map.Id;
  in.mode = map.generatorMode;
  in.widePassages = map.generatorWidePassages;
  in.roomWidth = map.generatorRoomWidth;
  in.roomHeight = map.generatorRoomHeight;
  in.closedEdges = map.generatorClosedEdges != 0;
  in.tallWalls = map.generatorTallWalls != 0;
  in.floorB = map.generatorFloorB != 0;
  in.floorC = map.generatorFloorC != 0;
  in.obstacleB = map.generatorObstacleB != 0;
  in.obstacleC = map.generatorObstacleC != 0;
  std::copy(std::begin(map.generatorTiles), std::end(map.generatorTiles), in.tiles.begin());
  for (const TLcfEventItem& e : map.events) in.events.push_back({e.x, e.y});
  // Map id 0 is no map: an absent vehicle's map id is 0 too.
  if (starts && map.Id != 0)
    for (int kind = TLcfMapStartPosition::kBoat; kind <= TLcfMapStartPosition::kAirship; ++kind)
      if (starts->MapId(kind) == map.Id)
        in.vehicles[size_t(kind - 1)] = TGeneratorCell{starts->StartX(kind), starts->StartY(kind)};
  in.links = links;
  return in;
}

std::optional<std::string> GeneratorSizeProblem(int32_t width, int32_t height) {
  if (width < 3 || height < 4)
    return Tr("a map of %1 by %2 tiles is too small to generate (at least 3 by 4); its stored layers are shown",
              {std::to_string(width), std::to_string(height)});
  if (int64_t(width) * int64_t(height) > TLcfMapLayer::kMaxCells)
    return Tr("a map of %1 by %2 tiles is too large to generate; its stored layers are shown",
              {std::to_string(width), std::to_string(height)});
  return std::nullopt;
}

bool TLcfMapLayer::Generate(int which, const TMapGeneratorInput& input, int32_t partyX, int32_t partyY,
                            const TRandomBelow& below) {
  if (GeneratorSizeProblem(width, height)) return false;
  Materialize();
  TGeneratorRun run(tiles_.data(), width, height, loopX != 0, loopY != 0, fillValue, input, below);
  if (which == 0) {
    run.Lower(partyX, partyY);
  } else {
    run.Upper(partyX, partyY);
    // Without obstacles the upper layer is empty: it needs no cells of its own.
    if (input.mode != TMapGeneratorInput::kOpenArea) Fill();
  }
  return true;
}

void TLcfMapLayer::PlaceTile(int32_t x, int32_t y, uint16_t tile, const TAutotileLinks& links) {
  if (CellCount() <= 0) return;
  Materialize();
  TShaper(tiles_.data(), width, height, loopX != 0, loopY != 0, links).Place(x, y, tile);
}

bool GenerateMapLayers(TLcfMap& map, const TLcfMapStartPosition* starts, const TAutotileLinks& links, int32_t partyX,
                       int32_t partyY, const TRandomBelow& below) {
  if (GeneratorSizeProblem(map.lowerLayer.width, map.lowerLayer.height) ||
      GeneratorSizeProblem(map.upperLayer.width, map.upperLayer.height))
    return false;
  const TMapGeneratorInput input = GeneratorInputOf(map, starts, links);
  // The upper pass keeps the arrival too, so that no obstacle stands on it.
  map.upperLayer.Generate(1, input, partyX, partyY, below);
  map.lowerLayer.Generate(0, input, partyX, partyY, below);
  return true;
}

}  // namespace vsk
