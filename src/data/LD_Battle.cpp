/*
 * Maps the battle settings to their chunks and computes where battlers stand under automatic
 * placement. Each coordinate method takes a grid from a terrain or from fixed values, picks a
 * table row by the number of battlers and a column by place, and scales that fraction to pixels. X
 * and Y are worked out separately, so both calls need the same condition, formation, terrain,
 * count and place to describe one point.
 */
#include "data/LD_Battle.h"

#include <algorithm>
#include <cmath>

namespace vsk {

// For the commands attack, subset, defend, subset, the first subset gives 4 and the second 5. The
// result depends on list order, so moving a subset command can change the skill types of others.
// An unknown id gives -1.
int32_t TLcfBattleCMD::SubsetSkillType(int32_t commandId) const {
  int32_t before = 0;
  for (const auto& cmd : *this) {
    if (cmd.Id == commandId) return cmd.type == TLcfBattleCMDItem::kSkillSubset ? 4 + before : -1;
    if (cmd.type == TLcfBattleCMDItem::kSkillSubset) ++before;
  }
  return -1;
}

void TLcfBattle::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 2: DescribeInteger(d, autoPlacement, 0); break;
    // One field behind two chunks: both are written, the later one read wins.
    case 4: DescribeInteger(d, defeatHandling, 0); break;
    case 6: DescribeInteger(d, battleOption6, 0); break;
    case 7: DescribeInteger(d, layout, 0); break;
    case 9: DescribeFlag(d, battleOption9, 1); break;
    case 10: DescribeList(d, battleCommands); break;
    case 15: DescribeInteger(d, defeatHandling, 0); break;
    case 16: DescribeInteger(d, defeatCommonEvent, 1); break;
    case 20: DescribeInteger(d, smallWindows, 0); break;
    case 24: DescribeFlag(d, translucentWindows, 0); break;
    case 25: DescribeFlag(d, defeatTeleport, 0); break;
    case 26: DescribeInteger(d, defeatMap, 1); break;
    case 27: DescribeInteger(d, defeatX, 0); break;
    case 28: DescribeInteger(d, defeatY, 0); break;
    case 29: DescribeInteger(d, defeatDirection, 0); break;
    default: break;
  }
}

void TLcfBattle::Clear() {
  // Assigns only the plain settings of the base struct, so the terrain pointer from SetTerrains
  // survives a reset.
  static_cast<TLcfBattleFields&>(*this) = TLcfBattleFields();
  battleCommands.SetCount(1);
}

// ---------------------------------------------------------------- placement

namespace {

// Row is the number of battlers minus one, column the place. An entry is the fraction of the way
// down the grid, 0 at the top and 1 at the bottom; the unfilled zeros at the end of a row are
// never picked, as Slot limits the place.
constexpr double kActorDepth[8][8] = {
    {0.5},
    {0, 1},
    {0, 0.5, 1},
    {0, 0.33, 0.66, 1},
    {0, 0.25, 0.5, 0.75, 1},
    {0, 0, 0.5, 0.5, 1, 1},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
    {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1},
};
constexpr double kMonsterDepth[8][8] = {
    {0.5},
    {0, 1},
    {0, 1, 0.5},
    {0, 0.75, 0.25, 1},
    {0, 0.5, 1, 0.25, 0.75},
    {0, 0.4, 0.8, 0.2, 0.6, 1},
    {0, 0.33, 0.66, 1, 0.25, 0.5, 1},
    {0, 0.28, 0.56, 0.84, 0.14, 0.42, 0.7, 0.98},
};
constexpr double kSplitDepth[8][8] = {
    {0.5},
    {0.5, 0.5},
    {0, 0.5, 1},
    {0, 0, 1, 1},
    {0, 0.33, 0.5, 0.66, 1},
    {0, 0, 0.5, 0.5, 1, 1},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
    {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1},
};
// Extra pixels per place: of three monsters, the first two get 48 more than the third.
constexpr int kMonsterColumn[8][8] = {
    {0},
    {24, 0},
    {48, 48, 0},
    {48, 48, 0, 0},
    {56, 56, 56, 8, 8},
    {56, 56, 56, 8, 8, 0},
    {64, 64, 64, 64, 16, 16, 16},
    {64, 64, 64, 64, 16, 16, 16, 16},
};
constexpr int kCentreSide[8] = {-1, 1, -1, 1, -1, 1, -1, 1};
constexpr int kSplitSide[8] = {1, -1, 1, -1, 1, -1, 1, -1};

// The tables stop at eight battlers; larger troops are placed as the
// eighth row of the table, places beyond it as its last place.
struct TSlot {
  int n, k;
};
TSlot Slot(int count, int place) {
  const int n = std::clamp(count, 1, 8);
  // Ten battlers at place 9 use row 7, column 7; a count of 0 is treated as one battler.
  return {n - 1, std::clamp(place, 0, n - 1)};
}

int32_t Trunc(double v) { return int32_t(std::trunc(v)); }

}  // namespace

TLcfBattle::TGrid TLcfBattle::Grid(int formation, int32_t terrainId) const {
  double top, elongation, inclination;
  // Ids below 1 mean no terrain, and only then does the formation choose the grid.
  if (terrainId >= 1) {
    if (!terrains_) RaiseMessage(kMsgTerrain, "id " + std::to_string(terrainId));
    const TLcfGroundItem& t = terrains_->Lookup(terrainId);
    top = t.gridTop;
    elongation = t.gridElongation;
    inclination = t.gridInclination;
  } else if (formation == 2) {
    top = 132, elongation = 196, inclination = 24000;
  } else {
    top = 112, elongation = 392, inclination = 16000;
  }
  // The fixed grid 112, 392, 16000 gives a horizontal spread of 16 pixels and a height of
  // sin(0.392) * 120, about 45.8.
  return {top, inclination / 1000, std::sin(elongation / 1000) * 120};
}

int32_t TLcfBattle::ActorX(int condition, int formation, int32_t terrainId, int partySize, int partyPosition,
                           int rowOffset) const {
  const TGrid g = Grid(formation, terrainId);
  const TSlot s = Slot(partySize, partyPosition);
  // On that grid with a party of four and no row offset, place 0 has depth 0, so d is 16 and the
  // normal x is 320 - 40 = 280. Place 3 has depth 1, so d is 0 and x is 296.
  const int32_t d = Trunc((1 - kActorDepth[s.n][s.k]) * g.d);
  const int32_t o = rowOffset;
  switch (condition) {
    case bcBackAttack: return d + 48 - o;
    // Even places stand on the right, odd ones on the left.
    case bcSurround: return kSplitSide[s.k] < 0 ? d + 24 + o : 320 - (o + d + 24);
    case bcPincer: return 172 - o;
    default: return 320 - (o + d + 24);
  }
}

int32_t TLcfBattle::ActorY(int condition, int formation, int32_t terrainId, int partySize, int partyPosition) const {
  const TGrid g = Grid(formation, terrainId);
  const TSlot s = Slot(partySize, partyPosition);
  const double f = condition == bcSurround ? kSplitDepth[s.n][s.k] : kActorDepth[s.n][s.k];
  // In the same party of four, place 1 has depth 0.33: 45.8 * 0.33 is cut to 15, so y is 127.
  return int32_t(g.top) + Trunc(g.s * f);
}

int32_t TLcfBattle::MonsterX(int condition, int formation, int32_t terrainId, int count, int place,
                             int halfWidth) const {
  const TGrid g = Grid(formation, terrainId);
  const TSlot s = Slot(count, place);
  const int32_t d = Trunc((1 - kActorDepth[s.n][s.k]) * g.d);
  const int32_t m = kMonsterColumn[s.n][s.k];
  const int32_t o = halfWidth;
  // With three monsters on that grid, place 0 and a half width of 20 give 16 + 48 + 20 = 84, or
  // 236 in a back attack.
  switch (condition) {
    case bcBackAttack: return 320 - (d + m + o);
    // Gives 144 for even places and 176 for odd ones, whatever the grid or width.
    case bcSurround: return kCentreSide[s.k] * 16 + 160;
    case bcPincer: return kSplitSide[s.k] < 0 ? d + 16 + o : 320 - (d + 16 + o);
    default: return d + m + o;
  }
}

int32_t TLcfBattle::MonsterY(int condition, int formation, int32_t terrainId, int count, int place) const {
  const TGrid g = Grid(formation, terrainId);
  const TSlot s = Slot(count, place);
  const bool split = terrainId >= 1 && condition == bcPincer;
  const double f = split ? kSplitDepth[s.n][s.k] : kMonsterDepth[s.n][s.k];
  return int32_t(g.top) + Trunc(g.s * f);
}

int TLcfBattle::MonsterFacing(int condition, int place) {
  switch (condition) {
    case bcFirstStrike:
    case bcBackAttack:
    case bcSurround: return 1;
    // Even places give 1 and odd ones 0, the same alternation by which MonsterX picks the screen
    // side in a pincer.
    case bcPincer: return (place + 1) % 2;
    default: return 0;
  }
}

}  // namespace vsk
