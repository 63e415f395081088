// The three maps of the demo: Elmbrook, the hill town above the clouds
// (it wraps around east to west); Mira's cottage; and the Emerald Fields,
// a green island in the sea with forests, hills, a lake and a snowy north.
#include "MapPlans.h"

#include <algorithm>
#include <cstdlib>

#include "Canvas.h"
#include "Tiles.h"

namespace demo {
namespace {

// What a cell is made of, before autotile shapes are worked out.
constexpr int kKindGrass = 50;    // grass with a few seeded variants
constexpr int kKindAuto = 100;    // + terrain block
constexpr int kKindWater = 200;   // + water kind
constexpr int kKindAnim = 300;    // + animated tile
constexpr int kKindFixed = 1000;  // + lower tile
// Change HP, for the brambles.
constexpr int32_t kCmdChangeHP = 10460;

class TGrid {
 public:
  TGrid(int w, int h, bool loopX) : w_(w), h_(h), loopX_(loopX), kind_(w * h, kKindGrass), upper_(w * h, 0) {}

  int W() const { return w_; }
  int H() const { return h_; }
  bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  int Kind(int x, int y) const {
    if (loopX_) x = (x % w_ + w_) % w_;
    return In(x, y) ? kind_[y * w_ + x] : -1;
  }
  void Set(int x, int y, int kind) {
    if (loopX_) x = (x % w_ + w_) % w_;
    if (In(x, y)) kind_[y * w_ + x] = kind;
  }
  void Rect(int x, int y, int w, int h, int kind) {
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) Set(xx, yy, kind);
  }
  void Up(int x, int y, int tile) {
    if (loopX_) x = (x % w_ + w_) % w_;
    if (In(x, y)) upper_[y * w_ + x] = tile;
  }
  int UpAt(int x, int y) const { return In(x, y) ? upper_[y * w_ + x] : 0; }

  void Tree(int x, int y, bool pine = false) {
    Up(x, y - 1, pine ? kPineTop : kTreeTop);
    Up(x, y, pine ? kPineTrunk : kTreeTrunk);
  }
  void Lamp(int x, int y) {
    Up(x, y - 1, kLampTop);
    Up(x, y, kLampPost);
  }
  // A cottage: two rows of roof over two rows of timbered wall, the door in
  // the bottom row at column x + door.
  void House(int x, int y, int w, int door, int chimney) {
    for (int i = 0; i < w; ++i) {
      bool l = i == 0, r = i == w - 1;
      Set(x + i, y, kKindFixed + (l ? kRoofRidgeL : r ? kRoofRidgeR : kRoofRidge));
      Set(x + i, y + 1, kKindFixed + (i == chimney ? kRoofChimney : l ? kRoofL : r ? kRoofR : kRoof));
      Set(x + i, y + 2, kKindFixed + (l ? kHouseWallL : r ? kHouseWallR : i % 2 ? kHouseWindow : kHouseWall));
      Set(x + i, y + 3, kKindFixed + (i == door ? kHouseDoor : l ? kHouseWallL : r ? kHouseWallR
                                                  : (i % 3 == 1) ? kHouseWindow : kHouseWall));
    }
  }

  // The shaped layers.
  std::vector<int16_t> Lower() const;
  std::vector<int16_t> Upper() const {
    std::vector<int16_t> out(upper_.size());
    for (size_t i = 0; i < upper_.size(); ++i) out[i] = UpperId(upper_[i]);
    return out;
  }

 private:
  int w_, h_;
  bool loopX_;
  std::vector<int> kind_;
  std::vector<int> upper_;
};

bool IsWaterKind(int k) {
  return (k >= kKindWater && k < kKindWater + 3) || k == kKindAnim + kAnimFoam || k == kKindFixed + kBridgeH ||
         k == kKindFixed + kBridgeV;
}

std::vector<int16_t> TGrid::Lower() const {
  std::vector<int16_t> out(kind_.size());
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const int k = Kind(x, y);
      int16_t id = 0;
      // Beyond the edge of a map that does not loop, an area simply goes on.
      auto same = [&](int dx, int dy, auto pred) {
        int n = Kind(x + dx, y + dy);
        return n < 0 || pred(n);
      };
      auto shape = [&](auto pred) {
        return AutotileShape(same(0, -1, pred), same(0, 1, pred), same(-1, 0, pred), same(1, 0, pred),
                             same(-1, -1, pred), same(1, -1, pred), same(-1, 1, pred), same(1, 1, pred));
      };
      if (k == kKindGrass) {
        uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
        h = (h ^ (h >> 13)) * 1274126177u;
        int v = static_cast<int>((h >> 8) % 100);
        id = LowerId(v < 6 ? kGrassFlowers : v < 12 ? kGrassTufts : kGrass);
      } else if (k >= kKindFixed) {
        id = LowerId(k - kKindFixed);
      } else if (k >= kKindAnim) {
        id = AnimId(k - kKindAnim);
      } else if (k >= kKindWater) {
        int kind = k - kKindWater;
        int s = shape(IsWaterKind);
        int flags = 0;
        if (kind != 2) {
          auto deep = [&](int dx, int dy) { return Kind(x + dx, y + dy) == kKindWater + 2; };
          if (deep(0, -1) && deep(-1, 0) && deep(-1, -1)) flags |= 1;
          if (deep(0, -1) && deep(1, 0) && deep(1, -1)) flags |= 2;
          if (deep(0, 1) && deep(-1, 0) && deep(-1, 1)) flags |= 4;
          if (deep(0, 1) && deep(1, 0) && deep(1, 1)) flags |= 8;
        }
        id = WaterId(kind, flags, s);
      } else if (k >= kKindAuto) {
        id = AutoId(k - kKindAuto, shape([k](int n) { return n == k; }));
      }
      out[y * w_ + x] = id;
    }
  return out;
}

int Auto(int block) { return kKindAuto + block; }
int Fixed(int tile) { return kKindFixed + tile; }
int Water(int kind) { return kKindWater + kind; }

TEventPlan Person(std::string name, int x, int y, const std::string& sheet, int index, int move,
                  std::vector<std::string> lines, const std::string& face, int faceIndex) {
  TEventPlan e;
  e.name = std::move(name);
  e.x = x;
  e.y = y;
  e.charSet = sheet;
  e.charIndex = index;
  e.moveType = move;
  e.message = std::move(lines);
  e.face = face;
  e.faceIndex = faceIndex;
  return e;
}

TEventPlan Door(std::string name, int x, int y, int map, int tx, int ty, int dir) {
  TEventPlan e;
  e.name = std::move(name);
  e.x = x;
  e.y = y;
  e.trigger = 1;
  e.layer = 0;
  e.teleportMap = map;
  e.teleportX = tx;
  e.teleportY = ty;
  e.teleportDirection = dir;
  e.sound = "Door";
  return e;
}

// Elmbrook: 32 by 24, looping east-west; the sky shows above the northern
// rim and below the cliffs in the south.
TMapPlan PlanTown() {
  TGrid g(32, 24, true);
  g.Rect(0, 0, 32, 2, Fixed(kSkyVoid));
  g.Rect(0, 2, 32, 1, Fixed(kCliffTop));
  g.Rect(0, 19, 32, 2, Fixed(kCliffFace));
  g.Rect(0, 21, 32, 1, Fixed(kCliffFoot));
  g.Rect(0, 22, 32, 2, Fixed(kSkyVoid));
  // The high street runs all the way round the hill.
  g.Rect(0, 11, 32, 2, Auto(kAutoCobble));
  // The square with its fountain.
  g.Rect(11, 8, 10, 8, Auto(kAutoCobble));
  g.Rect(14, 10, 4, 4, Auto(kAutoPlaza));
  g.Set(15, 11, kKindAnim + kAnimFountain);
  g.Set(16, 11, kKindAnim + kAnimFountain);
  // The way down to the fields.
  g.Rect(15, 16, 2, 3, Auto(kAutoCobble));
  g.Rect(15, 19, 2, 2, Fixed(kStairsDown));
  g.Rect(15, 21, 2, 1, Fixed(kStairsDown));
  // Houses: Mira's (north-west, the one with a door that opens), the
  // smithy (north-east), two more in the south.
  g.House(3, 5, 5, 2, 3);
  g.Rect(5, 9, 1, 2, Auto(kAutoPath));
  g.House(23, 5, 6, 2, 4);
  g.Rect(25, 9, 1, 2, Auto(kAutoPath));
  g.House(3, 13, 5, 2, 1);
  g.Rect(5, 17, 1, 1, Auto(kAutoPath));
  g.Rect(5, 18, 10, 1, Auto(kAutoPath));
  g.House(23, 13, 6, 3, 1);
  g.Rect(26, 17, 1, 1, Auto(kAutoPath));
  g.Rect(17, 18, 10, 1, Auto(kAutoPath));
  // The duck pond and a flower meadow.
  g.Rect(9, 14, 4, 3, Water(1));
  g.Rect(19, 3, 6, 2, Auto(kAutoFlowers));
  g.Rect(9, 3, 4, 2, Auto(kAutoFlowers));
  g.Rect(29, 15, 3, 3, Auto(kAutoFlowers));
  g.Rect(0, 15, 2, 3, Auto(kAutoFlowers));
  // Trees along the northern rim and around the houses.
  for (int x : {1, 8, 14, 17, 27, 30}) g.Tree(x, 4);
  g.Tree(0, 9);
  g.Tree(10, 9);
  g.Tree(21, 9);
  g.Tree(30, 9);
  g.Tree(20, 16, true);
  g.Tree(13, 17, true);
  g.Tree(1, 18);
  g.Tree(30, 18);
  for (int x : {12, 19}) {
    g.Lamp(x, 10);
    g.Lamp(x, 14);
  }
  g.Up(3, 10, kFlowerBed);
  g.Up(7, 10, kFlowerBed);
  g.Up(22, 9, kWell);
  g.Up(29, 9, kBarrel);
  g.Up(29, 10, kCrate);
  g.Up(22, 10, kBarrel);
  g.Up(17, 17, kSign);
  g.Up(9, 10, kStall);
  g.Up(8, 17, kBush);
  g.Up(21, 17, kBush);
  for (int x = 27; x < 32; ++x) g.Up(x, 14, kFenceH);
  for (int x = 0; x < 2; ++x) g.Up(x, 14, kFenceH);
  g.Up(13, 15, kTuft);
  g.Up(2, 7, kRock);

  TMapPlan m;
  m.id = kMapTown;
  m.name = "Elmbrook";
  m.width = g.W();
  m.height = g.H();
  m.lower = g.Lower();
  m.upper = g.Upper();
  m.scrollType = 2;
  m.panorama = "HillSky";
  m.panoramaSpeedX = 1;
  m.music = "Elmbrook";
  m.events.push_back(Door("Mira's door", 5, 8, kMapHouse, 9, 12, 1));
  m.events.push_back(Door("Stairs down", 15, 21, kMapField, 22, 23, 3));
  m.events.push_back(Door("Stairs down", 16, 21, kMapField, 22, 23, 3));
  TEventPlan elder = Person("Elder Tobin", 14, 12, "People", 2, 0,
                            {"Welcome to Elmbrook, traveller.", "Our lanterns have burned for a",
                             "hundred years. Lately, one by one,", "they are going dark..."},
                            "Faces", 2);
  elder.turnsOnSwitch1 = true;
  // His first talk: 300 G for the road.
  elder.commands.push_back({10310, {0, 0, 300}});
  elder.laterMessage = {"The old shrine lies past the", "northern hills. Take the airship,",
                        "it waits beside the stair."};
  m.events.push_back(elder);
  m.events.push_back(Person("Mira", 7, 11, "People", 3, 1,
                            {"Fresh bread from my oven, if you", "ever come by my cottage!"}, "Faces", 3));
  m.events.push_back(Person("Pip", 11, 17, "People", 4, 1,
                            {"The ducks won't let me near the", "pond. Rude ducks."}, "Faces", 4));
  m.events.push_back(Person("Bram", 27, 10, "People", 6, 0,
                            {"The forge has been cold since the", "lanterns dimmed. Bring me a spark,",
                             "and I'll make you a blade worth", "the name."},
                            "Faces", 6));
  TEventPlan dog = Person("Biscuit", 18, 13, "People", 7, 1, {"Woof! Woof!"}, "", 0);
  dog.moveFrequency = 5;
  dog.moveSpeed = 4;
  m.events.push_back(dog);
  TEventPlan sign = Person("Signpost", 17, 17, "", 0, 0, {"Down the stair: the Emerald Fields.", "Mind the slimes."}, "", 0);
  m.events.push_back(sign);
  // Brambles across the high street past Bram's smithy, where it comes
  // round the hill to Mira's side: they scratch everyone in the party but
  // never kill.
  for (int y : {11, 12}) {
    TEventPlan bramble = Person("Brambles", 29, y, "", kBramble, 0, {"Brambles! The thorns scratch everyone."}, "", 0);
    bramble.trigger = 1;
    bramble.layer = 0;
    bramble.commands.push_back({kCmdChangeHP, {0, 0, 1, 0, 15, 0}});
    m.events.push_back(bramble);
  }
  return m;
}

TMapPlan PlanHouse() {
  TGrid g(20, 15, false);
  g.Rect(0, 0, 20, 15, Fixed(kVoid));
  g.Rect(2, 1, 16, 13, Fixed(kRoomWallTop));
  g.Rect(3, 2, 14, 1, Fixed(kRoomWall));
  g.Rect(3, 3, 14, 1, Fixed(kRoomWallBase));
  g.Rect(3, 4, 14, 9, Fixed(kWoodFloor));
  g.Set(9, 13, Fixed(kDoormat));
  g.Rect(6, 7, 7, 4, Auto(kAutoCarpet));
  g.Set(14, 3, kKindAnim + kAnimFire);
  g.Up(5, 2, kWallWindow);
  g.Up(11, 2, kWallWindow);
  g.Up(4, 4, kBedHead);
  g.Up(4, 5, kBedFoot);
  g.Up(7, 3, kShelfTop);
  g.Up(7, 4, kShelfBottom);
  g.Up(8, 3, kShelfTop);
  g.Up(8, 4, kShelfBottom);
  g.Up(9, 2, kClock);
  g.Up(10, 8, kTable);
  g.Up(9, 8, kChair);
  g.Up(11, 8, kChair);
  g.Up(16, 4, kJar);
  g.Up(16, 5, kJar);
  g.Up(3, 12, kPlant);
  g.Up(16, 12, kPlant);
  g.Up(13, 5, kStool);
  g.Up(15, 9, kBarrel);
  TMapPlan m;
  m.id = kMapHouse;
  m.name = "Mira's Cottage";
  m.width = g.W();
  m.height = g.H();
  m.lower = g.Lower();
  m.upper = g.Upper();
  m.events.push_back(Door("Out", 9, 13, kMapTown, 5, 9, 3));
  TEventPlan cat = Person("Grandma Wren", 13, 7, "People", 5, 2,
                          {"Mira is out at the square again.", "Sit by the fire a while, dear."}, "Faces", 5);
  m.events.push_back(cat);
  AddCottageExtras(m);
  return m;
}

// The Emerald Fields: an island of 64 by 48 cells ringed by deep sea.
TMapPlan PlanField(TWorldPlan& world) {
  const int W = 64, H = 48;
  TGrid g(W, H, false);
  TRand r(77);
  // The coast: an ellipse pushed in and out by a few seeded bumps.
  int bumps[12][3];
  for (auto& b : bumps) {
    b[0] = r.Range(6, W - 6);
    b[1] = r.Range(6, H - 6);
    b[2] = r.Range(-5, 6);
  }
  auto land = [&](int x, int y) {
    int dx = (x - 32) * 100 / 26, dy = (y - 24) * 100 / 18;
    int d = dx * dx + dy * dy;  // 10000 on the ellipse
    for (auto& b : bumps) {
      int ex = x - b[0], ey = y - b[1];
      if (ex * ex + ey * ey < 36) d -= b[2] * 600;
    }
    return d < 10000;
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (land(x, y)) continue;
      // Deep water two cells or more from any land.
      bool nearLand = false;
      for (int yy = -3; yy <= 3 && !nearLand; ++yy)
        for (int xx = -3; xx <= 3 && !nearLand; ++xx) nearLand = land(x + xx, y + yy);
      g.Set(x, y, Water(nearLand ? 0 : 2));
    }
  // A small isle to the east, reached by boat.
  for (int y = 30; y < 36; ++y)
    for (int x = 56; x < 62; ++x) {
      int dx = x - 58, dy = y - 32;
      if (dx * dx + dy * dy * 2 < 14) g.Set(x, y, kKindGrass);
      else if (g.Kind(x, y) == Water(2)) g.Set(x, y, Water(0));
    }
  for (int y = 26; y < 40; ++y)
    for (int x = 52; x < 64; ++x)
      if (g.Kind(x, y) == Water(2)) g.Set(x, y, Water(0));
  g.Set(58, 32, Auto(kAutoForest));
  g.Set(59, 32, Auto(kAutoForest));
  g.Set(58, 31, Auto(kAutoForest));
  // Beaches where land meets the sea on the south coast.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (g.Kind(x, y) != kKindGrass || y < 28) continue;
      for (int d = 1; d <= 2; ++d)
        if (g.Kind(x, y + d) >= kKindWater && g.Kind(x, y + d) < kKindWater + 3) g.Set(x, y, Auto(kAutoSand));
    }
  auto blob = [&](int cx, int cy, int rx, int ry, int kind) {
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x) {
        int dx = (x - cx) * 100 / std::max(1, rx), dy = (y - cy) * 100 / std::max(1, ry);
        if (dx * dx + dy * dy <= 10000 + ((x * 31 + y * 17) % 7) * 600 && g.Kind(x, y) == kKindGrass)
          g.Set(x, y, kind);
      }
  };
  // Hills across the north, snowfields behind them.
  blob(20, 12, 9, 3, Auto(kAutoHills));
  blob(33, 11, 8, 3, Auto(kAutoHills));
  blob(45, 13, 7, 3, Auto(kAutoHills));
  blob(30, 6, 11, 3, Auto(kAutoSnow));
  blob(42, 7, 5, 2, Auto(kAutoSnow));
  blob(12, 22, 5, 6, Auto(kAutoForest));
  blob(50, 22, 5, 4, Auto(kAutoForest));
  blob(44, 33, 4, 3, Auto(kAutoForest));
  // The lake, fed from the hills.
  blob(36, 21, 4, 3, Water(1));
  // Tall grass where the monsters roam: the encounter area.
  blob(28, 30, 6, 4, Auto(kAutoTallGrass));
  // The swamp in the west and the crops by the town.
  blob(9, 31, 3, 2, Auto(kAutoSwamp));
  g.Rect(24, 19, 3, 2, Auto(kAutoCrops));
  // The road from the town to the south coast, and a bridge over the inlet.
  g.Set(22, 22, Fixed(kTownMarker));
  for (int y = 23; y < 36; ++y)
    if (g.Kind(22, y) == kKindGrass || g.Kind(22, y) == Auto(kAutoTallGrass)) g.Set(22, y, Auto(kAutoPath));
  // A stream runs from the lake to the south coast; the road crosses it on
  // a bridge, which also keeps the boat out of the lake.
  int riverEnd = 0;
  for (int y = 23; y < H; ++y) {
    int x = 37 + (y - 23) / 5 + ((y / 3) % 2);
    if (g.Kind(x, y) >= kKindWater && g.Kind(x, y) < kKindWater + 3 && y > 30) {
      riverEnd = y;
      break;
    }
    g.Set(x, y, Water(0));
    g.Set(x + 1, y, Water(0));
  }
  (void)riverEnd;
  for (int x = 22; x < 46; ++x) {
    int k = g.Kind(x, 26);
    if (k == kKindGrass || k == Auto(kAutoTallGrass)) g.Set(x, 26, Auto(kAutoPath));
    else if (k == Water(0)) g.Set(x, 26, Fixed(kBridgeH));
  }
  // Scattered trees and rocks on open grass.
  for (int i = 0; i < 40; ++i) {
    int x = r.Range(4, W - 5), y = r.Range(16, H - 6);
    if (g.Kind(x, y) == kKindGrass && g.Kind(x, y - 1) == kKindGrass && g.UpAt(x, y) == 0 &&
        std::abs(x - 22) > 2)
      g.Tree(x, y, i % 3 == 0);
  }
  for (int i = 0; i < 10; ++i) {
    int x = r.Range(4, W - 5), y = r.Range(16, H - 6);
    if (g.Kind(x, y) == kKindGrass && g.UpAt(x, y) == 0 && std::abs(x - 22) > 2) g.Up(x, y, kRock);
  }

  TMapPlan m;
  m.id = kMapField;
  m.name = "Emerald Fields";
  m.width = W;
  m.height = H;
  m.lower = g.Lower();
  m.upper = g.Upper();
  m.music = "OpenRoad";
  m.encounters = {1, 2};
  m.encounterSteps = 40;
  m.events.push_back(Door("To Elmbrook", 22, 22, kMapTown, 15, 18, 1));

  // The boat waits in the sea by the south beach, the airship on the grass
  // beside the town.
  for (int x = 30; x < 45 && !world.boatMap; ++x)
    for (int y = H - 1; y > 24; --y)
      if (g.Kind(x, y) == Water(0) && (g.Kind(x, y - 1) == Auto(kAutoSand) || g.Kind(x, y - 1) == kKindGrass)) {
        world.boatMap = kMapField;
        world.boatX = x;
        world.boatY = y;
        break;
      }
  world.airshipMap = kMapField;
  world.airshipX = 25;
  world.airshipY = 23;
  TAreaPlan grass;
  grass.name = "Whispering Grass";
  grass.parent = kMapField;
  grass.left = 22;
  grass.top = 26;
  grass.right = 35;
  grass.bottom = 35;
  grass.encounters = {1, 2};
  grass.encounterSteps = 14;
  world.areas.push_back(grass);
  return m;
}

}  // namespace

TWorldPlan PlanWorld() {
  TWorldPlan w;
  w.maps.push_back(PlanTown());
  w.maps.push_back(PlanHouse());
  w.maps.push_back(PlanField(w));
  w.startMap = kMapTown;
  w.startX = 16;
  w.startY = 13;
  w.areas[0].id = 4;
  return w;
}

}  // namespace demo
