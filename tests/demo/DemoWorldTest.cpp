// The demo game must be playable as built: people stand where they can be
// reached, doors and stairs lead onto open ground, vehicles wait where they
// can be boarded, and every picture has the size its layout needs.
#include <gtest/gtest.h>

#include <memory>

#include "Art.h"
#include "Database.h"
#include "Game.h"
#include "MapPlans.h"
#include "Music.h"
#include "Tiles.h"
#include "data/DataBaseObj.h"

namespace {

using namespace demo;

struct TWorldFixture : ::testing::Test {
  static void SetUpTestSuite() {
    db = std::make_unique<vsk::TLcfDataBase>();
    BuildDatabase(*db);
    world = std::make_unique<TWorldPlan>(PlanWorld());
  }
  static void TearDownTestSuite() {
    db.reset();
    world.reset();
  }
  static const TMapPlan& Map(int id) {
    for (const auto& m : world->maps)
      if (m.id == id) return m;
    throw std::runtime_error("no map " + std::to_string(id));
  }
  static int Lower(const TMapPlan& m, int x, int y) { return m.lower[y * m.width + x]; }
  static int Upper(const TMapPlan& m, int x, int y) { return m.upper[y * m.width + x]; }
  // Whether a character may stand on the cell at all, by the tileset's flags:
  // an upper tile that is not drawn above decides alone, otherwise the lower.
  static bool Open(const TMapPlan& m, int x, int y) {
    const vsk::TLcfChipSetItem& cs = db->chipSets.Lookup(1);
    uint8_t up = cs.UpperFlagsOf(Upper(m, x, y)), low = cs.LowerFlagsOf(Lower(m, x, y));
    if ((up & 15) == 0) return false;
    if ((up & 16) == 0) return true;
    return (low & 15) != 0;
  }
  static bool Inside(const TMapPlan& m, int x, int y) { return x >= 0 && y >= 0 && x < m.width && y < m.height; }
  static const vsk::TLcfGroundItem& TerrainAt(const TMapPlan& m, int x, int y) {
    return db->terrains.Lookup(db->chipSets.Lookup(1).TerrainOf(Lower(m, x, y)));
  }

  static std::unique_ptr<vsk::TLcfDataBase> db;
  static std::unique_ptr<TWorldPlan> world;
};
std::unique_ptr<vsk::TLcfDataBase> TWorldFixture::db;
std::unique_ptr<TWorldPlan> TWorldFixture::world;

TEST_F(TWorldFixture, LayersCoverTheirMaps) {
  for (const auto& m : world->maps) {
    ASSERT_EQ(m.lower.size(), size_t(m.width * m.height)) << m.name;
    ASSERT_EQ(m.upper.size(), size_t(m.width * m.height)) << m.name;
    for (int16_t t : m.upper) EXPECT_TRUE(t >= 10000 && t <= 10143) << m.name << " upper tile " << t;
    for (int16_t t : m.lower) EXPECT_TRUE(t >= 0 && t <= 5143) << m.name << " lower tile " << t;
  }
  // A looping map must be at least a screen wide, or it would show itself twice.
  EXPECT_EQ(Map(kMapTown).scrollType, 2);
  EXPECT_GE(Map(kMapTown).width, 20);
}

TEST_F(TWorldFixture, PeopleStandWhereTheyCanBeReached) {
  for (const auto& m : world->maps)
    for (const auto& e : m.events) {
      ASSERT_TRUE(Inside(m, e.x, e.y)) << m.name << ": " << e.name;
      // Doors and stairs are stepped on; people and animals walk about.
      if (e.trigger == 1 || e.moveType != 0) {
        EXPECT_TRUE(Open(m, e.x, e.y)) << m.name << ": " << e.name;
      }
      // Somebody to talk to needs an open neighbour to be talked to from.
      if (e.trigger == 0) {
        bool reachable = false;
        for (auto [dx, dy] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}})
          reachable |= Inside(m, e.x + dx, e.y + dy) && Open(m, e.x + dx, e.y + dy);
        EXPECT_TRUE(reachable) << m.name << ": " << e.name;
      }
    }
}

TEST_F(TWorldFixture, TeleportsLandOnOpenGround) {
  int teleports = 0;
  for (const auto& m : world->maps)
    for (const auto& e : m.events) {
      if (!e.teleportMap) continue;
      ++teleports;
      const TMapPlan& to = Map(e.teleportMap);
      ASSERT_TRUE(Inside(to, e.teleportX, e.teleportY)) << m.name << ": " << e.name;
      EXPECT_TRUE(Open(to, e.teleportX, e.teleportY)) << m.name << ": " << e.name;
      EXPECT_TRUE(e.teleportDirection >= 0 && e.teleportDirection <= 4);
      // Arriving on another door would send the hero straight back.
      for (const auto& other : to.events)
        EXPECT_FALSE(other.teleportMap && other.x == e.teleportX && other.y == e.teleportY)
            << m.name << ": " << e.name << " lands on " << other.name;
    }
  EXPECT_GE(teleports, 4);
}

TEST_F(TWorldFixture, StartAndVehiclesAreUsable) {
  const TMapPlan& start = Map(world->startMap);
  ASSERT_TRUE(Inside(start, world->startX, world->startY));
  EXPECT_TRUE(Open(start, world->startX, world->startY));
  ASSERT_NE(world->boatMap, 0);
  const TMapPlan& sea = Map(world->boatMap);
  ASSERT_TRUE(Inside(sea, world->boatX, world->boatY));
  EXPECT_TRUE(TerrainAt(sea, world->boatX, world->boatY).boatPassable);
  // The boat is boarded from the land beside it.
  bool shore = false;
  for (auto [dx, dy] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}})
    shore |= Inside(sea, world->boatX + dx, world->boatY + dy) && Open(sea, world->boatX + dx, world->boatY + dy);
  EXPECT_TRUE(shore);
  ASSERT_NE(world->airshipMap, 0);
  const TMapPlan& field = Map(world->airshipMap);
  ASSERT_TRUE(Inside(field, world->airshipX, world->airshipY));
  EXPECT_TRUE(TerrainAt(field, world->airshipX, world->airshipY).airshipLanding);
  EXPECT_TRUE(Open(field, world->airshipX, world->airshipY));
}

TEST_F(TWorldFixture, EncountersNameTroopsAndAreasFitTheirMaps) {
  for (const auto& m : world->maps)
    for (int troop : m.encounters) EXPECT_NO_THROW(db->troops.Lookup(troop)) << m.name;
  ASSERT_FALSE(world->areas.empty());
  for (const auto& a : world->areas) {
    const TMapPlan& parent = Map(a.parent);
    EXPECT_TRUE(Inside(parent, a.left, a.top) && Inside(parent, a.right, a.bottom)) << a.name;
    EXPECT_LT(a.left, a.right);
    EXPECT_LT(a.top, a.bottom);
    for (int troop : a.encounters) EXPECT_NO_THROW(db->troops.Lookup(troop)) << a.name;
  }
}

TEST_F(TWorldFixture, PartyIsComplete) {
  ASSERT_EQ(db->system.party.size(), 2u);
  for (int16_t id : db->system.party) {
    const vsk::TLcfPlayerItem& a = db->actors.Lookup(id);
    EXPECT_FALSE(a.name.empty());
    EXPECT_NO_THROW(db->classes.Lookup(a.classId));
    EXPECT_GT(a.curves.At(vsk::prMaxHp, 1), 1);
    EXPECT_GT(a.learning.Count(), 0u);
    for (size_t i = 0; i < a.learning.Count(); ++i) EXPECT_NO_THROW(db->skills.Lookup(a.learning.Items(i)->skillId));
    for (int16_t item : a.initialEquipment)
      if (item) {
        EXPECT_NO_THROW(db->items.Lookup(item));
      }
    EXPECT_GT(a.battleCommands.ids[0], 0);
  }
  EXPECT_GE(db->monsters.Count(), 2u);
  EXPECT_GE(db->animations.Count(), 1u);
  EXPECT_EQ(db->states.Lookup(1).restriction, 1);  // state 1 is the fallen state
}

TEST(DemoPeople, EachHasALookOfTheirOwnDrawn) {
  // Nobody on the maps wears a party member's character, and every
  // character a map names is drawn on its sheet.
  TDemoGame game = BuildGame(nullptr);
  const auto pictures = AllPictures();
  auto drawn = [&](const std::string& sheet, int index) {
    for (const auto& p : pictures)
      if (p.folder == "CharSet" && p.name == sheet)
        for (int y = 0; y < 128; ++y)
          for (int x = 0; x < 72; ++x)
            if (p.canvas.At((index % 4) * 72 + x, (index / 4) * 128 + y) != 0) return true;
    return false;
  };
  int people = 0;
  for (const auto& map : game.maps)
    for (size_t i = 0; i < map->events.Count(); ++i) {
      const vsk::TLcfEventItem& e = *map->events.Items(i);
      for (size_t k = 0; k < e.pages.Count(); ++k) {
        const vsk::TLcfEventPageItem& page = *e.pages.Items(k);
        if (page.graphicName.empty()) continue;
        ++people;
        EXPECT_TRUE(drawn(page.graphicName, page.graphicIndex)) << e.name;
        for (int16_t id : game.db->system.party) {
          const vsk::TLcfPlayerItem& a = game.db->actors.Lookup(id);
          EXPECT_FALSE(a.charSetName == page.graphicName && a.charSetIndex == page.graphicIndex)
              << e.name << " looks like " << a.name;
        }
      }
    }
  EXPECT_GE(people, 8);
}

TEST(DemoAutotile, ShapesFollowTheNeighbours) {
  struct TCase {
    bool u, d, l, r, ul, ur, dl, dr;
    int shape;
  };
  const TCase cases[] = {
      {1, 1, 1, 1, 1, 1, 1, 1, 0},   // surrounded
      {1, 1, 1, 1, 0, 1, 1, 1, 1},   // only the upper left corner open
      {1, 1, 1, 1, 0, 0, 0, 0, 15},  // every corner open
      {1, 1, 0, 1, 0, 1, 0, 1, 16},  // edge on the left
      {0, 1, 1, 1, 0, 0, 1, 0, 21},  // edge on top, lower right corner open
      {1, 1, 1, 0, 1, 0, 0, 0, 25},  // edge on the right, lower left open
      {1, 0, 1, 1, 0, 1, 0, 0, 29},  // edge below, upper left open
      {1, 1, 0, 0, 0, 0, 0, 0, 32},  // a north-south strip
      {0, 0, 1, 1, 0, 0, 0, 0, 33},  // an east-west strip
      {0, 1, 0, 1, 0, 0, 0, 1, 34},  // upper left corner of an area
      {0, 1, 0, 1, 0, 0, 0, 0, 35},  // ... with its inner corner open
      {1, 0, 1, 0, 1, 0, 0, 0, 38},  // lower right corner
      {0, 1, 0, 0, 0, 0, 0, 0, 42},  // the tip of a strip going down
      {0, 0, 0, 0, 1, 1, 1, 1, 46},  // alone
  };
  for (const auto& c : cases)
    EXPECT_EQ(AutotileShape(c.u, c.d, c.l, c.r, c.ul, c.ur, c.dl, c.dr), c.shape) << "expected " << c.shape;
}

TEST(DemoArt, PicturesHaveTheirLayoutSizes) {
  struct TSize {
    const char* folder;
    int w, h;
  };
  const TSize sizes[] = {{"System", 160, 80}, {"System2", 80, 96}, {"ChipSet", 480, 256}, {"CharSet", 288, 256},
                         {"FaceSet", 192, 192}, {"Title", 320, 240}, {"GameOver", 320, 240}, {"Panorama", 320, 240}};
  const auto pictures = AllPictures();
  for (const auto& s : sizes) {
    bool found = false;
    for (const auto& p : pictures)
      if (p.folder == s.folder) {
        found = true;
        EXPECT_EQ(p.canvas.Width(), s.w) << p.folder << "/" << p.name;
        EXPECT_EQ(p.canvas.Height(), s.h) << p.folder << "/" << p.name;
      }
    EXPECT_TRUE(found) << s.folder;
  }
  for (const auto& p : pictures) {
    if (p.folder != "ChipSet") continue;
    // Upper tile 0 is the empty tile; the sky tile lets the panorama through.
    int x, y;
    UpperTilePos(0, x, y);
    for (int yy = 0; yy < 16; ++yy)
      for (int xx = 0; xx < 16; ++xx) ASSERT_EQ(p.canvas.At(x + xx, y + yy), 0);
    LowerTilePos(kSkyVoid, x, y);
    EXPECT_EQ(p.canvas.At(x + 8, y + 8), 0);
    LowerTilePos(kGrass, x, y);
    for (int yy = 0; yy < 16; ++yy)
      for (int xx = 0; xx < 16; ++xx) ASSERT_NE(p.canvas.At(x + xx, y + yy), 0);
  }
}

TEST(DemoMusic, EveryPieceLoopsFromItsMarker) {
  for (const auto& smf : {ComposeTitleTheme(), ComposeTownTheme(), ComposeFieldTheme(), ComposeBattleTheme()}) {
    ASSERT_GT(smf.size(), 14u);
    EXPECT_EQ(std::string(smf.begin(), smf.begin() + 4), "MThd");
    // Controller 111 on some channel, value 0.
    bool marker = false;
    for (size_t i = 0; i + 2 < smf.size(); ++i)
      marker |= (smf[i] & 0xF0) == 0xB0 && smf[i + 1] == 111 && smf[i + 2] == 0;
    EXPECT_TRUE(marker);
  }
}

}  // namespace
