/*
 * Drives the field scene a frame at a time and checks what it leaves on the board, in the party
 * and in the runtime. The scene reaches the fixture's map, events, party and screen through a set
 * of links, so a test changes those objects and then calls the scene. Fades are judged from a host
 * that records the board's brightness at each waited frame, and repeated teleports come from an
 * interpreter that asks for them in the middle of an update. The airship tests use the fixture's
 * own frames and build no scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "data/LD_Ground.h"
#include "field/CharacterFixture.h"
#include "field/FieldFixtures.h"
#include "field/LS_Field.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"
#include "shell/GameRuntime.h"

namespace vsk::test {
namespace {

// Keeps the brightness of every frame waited for.
class BrightnessHost : public IFrameHost {
 public:
  BrightnessHost() : board(320, 240) {}
  int Lag() override { return 0; }
  int MaxLag() const override { return 20; }
  void Present() override {}
  // One entry is kept per wait, so a brightness that is set and changed again between two waits
  // leaves no trace.
  void WaitFrame() override { brightness.push_back(board.Brightness); }
  void ResetTiming() override { ++resets; }
  TKivrelBoard& Board() override { return board; }

  TKivrelBoard board;
  std::vector<int> brightness;
  int resets = 0;
};

// Common events that ask for more teleports while the frame's teleport loop
// runs them.
struct TeleportingInterpreters final : IFieldInterpreters {
  // Not owned. It must be set before requests goes above zero, since UpdateCommonEvents then reads
  // through it.
  TLcfFieldScene* scene = nullptr;
  int requests = 0;
  int updates = 0;
  bool IsRunning() const override { return false; }
  void RunMain() override {}
  std::unique_ptr<IParallelScripter> CreateParallel() override { return nullptr; }
  void UpdateCommonEvents() override {
    ++updates;
    // A request is spent only after a teleport has run in this frame, so calls made before the
    // first one leave the count alone.
    if (requests > 0 && scene->TeleportsThisFrame > 0) {
      --requests;
      scene->RequestTeleport(1, 7, 7, 0);
    }
  }
  bool CommonEventReady() const override { return false; }
};

class FieldSceneTest : public FieldFixture {
 protected:
  FieldSceneTest() {
    scene.SetLinks(Links());
    ctx.Interpreters = &teleports;
    teleports.scene = &scene;
    host.board.Brightness = 100;
  }
  TFieldSceneLinks Links() {
    TFieldSceneLinks l;
    l.Context = &ctx;
    l.Map = &map;
    l.Events = &events;
    l.Party = &party;
    l.Screen = &screen;
    return l;
  }
  // Counts falls to black and rises from it in the recorded frames.
  static std::pair<int, int> Transitions(const std::vector<int>& b) {
    // An erase counts on arrival at 0 and a show on arrival at 100, so the steps between do not
    // matter: 100, 50, 0, 0, 50, 100 gives one of each. The first frame has no predecessor and
    // counts for nothing.
    int erases = 0, shows = 0;
    for (size_t i = 1; i < b.size(); ++i) {
      if (b[i] == 0 && b[i - 1] > 0) ++erases;
      if (b[i] == 100 && b[i - 1] < 100) ++shows;
    }
    return {erases, shows};
  }

  // The order of these members matters: rt is built on host and scene on rt, and destruction runs
  // the other way round.
  BrightnessHost host;
  TGameRuntime rt{TCommandLine(), TGameFacts(), host};
  TLcfFieldScene scene{rt};
  TeleportingInterpreters teleports;
};

TEST_F(FieldSceneTest, TwoTeleportsInOneFrameShowOneEraseAndOneShow) {
  PlaceParty(3, 3);
  scene.Entered = 1;
  // The test asks for (5, 5) and the interpreter then asks once for (7, 7) inside the same Update,
  // so the party must end on the second target.
  teleports.requests = 1;
  scene.RequestTeleport(1, 5, 5, 3);
  scene.Update();
  EXPECT_EQ(party.X, 7);
  EXPECT_EQ(party.Y, 7);
  EXPECT_EQ(party.Direction, 2);  // the first teleport's direction stays
  EXPECT_EQ(scene.TeleportsThisFrame, 2);
  // Timing is reset twice for the two teleports, yet the recorded frames may hold just one fall to
  // black and one rise.
  EXPECT_EQ(host.resets, 2);
  EXPECT_EQ(Transitions(host.brightness), std::make_pair(1, 1));
  EXPECT_EQ(host.board.Brightness, 100);
}

TEST_F(FieldSceneTest, TeleportWhileTheScreenIsBlackShowsNothing) {
  PlaceParty(3, 3);
  scene.Entered = 1;
  // From a black screen the teleport still moves the party, but it must not bring the picture back
  // by itself.
  host.board.Brightness = 0;
  scene.RequestTeleport(1, 5, 5, 0);
  scene.Update();
  EXPECT_EQ(party.X, 5);
  EXPECT_EQ(host.board.Brightness, 0);
}

TEST_F(FieldSceneTest, EndlessTeleportsWaitForTheNextFrame) {
  PlaceParty(3, 3);
  scene.Entered = 1;
  // Enough requests to outlast two frames of 100 teleports. The counter reads 100 again after the
  // second Update, not 200, so it starts afresh with the frame, and the request left over from the
  // first frame stays pending instead of being lost.
  teleports.requests = 1000;
  scene.RequestTeleport(1, 5, 5, 0);
  scene.Update();
  EXPECT_EQ(scene.TeleportsThisFrame, 100);
  EXPECT_TRUE(scene.TeleportPending);
  scene.Update();
  EXPECT_EQ(scene.TeleportsThisFrame, 100);
}

TEST_F(FieldSceneTest, LayersAndAboveTilesDrawInOrder) {
  TKivrelSheet tiles;
  FillUnitSheet(tiles, 480, 256);
  tiles.FillRect(Bounds(288, 128, 16, 16), 0);  // upper tile 0 is empty, as in every tileset
  pictures.Add("ChipSet/Tiles", tiles);
  // The name must be set before PrepareGraphics, which loads the sheet stored above as
  // ChipSet/Tiles.
  chipSets.Find(1)->graphicName = "Tiles";
  map.PrepareGraphics();
  // Draws a tile alone on a scratch board and reads its unit marks, so the checks below need no
  // fixed sheet positions.
  auto unitOf = [&](int tile) {
    TKivrelBoard scratch(32, 32);
    map.ChipSetGraphic().DrawTile(scratch, 0, 0, tile, 0);
    return UnitAt(scratch, 0, 0);
  };
  constexpr int kPlain = 10004;  // an upper tile below the characters
  chipSets.Find(1)->upperPassability[4] = 15;
  SetUpper(2, 2, kAbove);
  SetUpper(4, 2, kAbove);
  SetUpper(6, 2, kPlain);
  // An event's graphicIndex n is drawn as upper tile 10000 + n, which is why 6, 7 and 8 are looked
  // up below as 10006, 10007 and 10008.
  AddEvent(2, 2, kLayerSame).graphicIndex = 5;
  AddEvent(4, 2, kLayerAbove).graphicIndex = 6;
  AddEvent(6, 2, kLayerBelow).graphicIndex = 7;
  // On open floor a same-layer event shows.
  AddEvent(8, 2, kLayerSame).graphicIndex = 8;
  Rebuild();
  // Far from row 2, so the leader covers none of the cells that are read.
  PlaceParty(15, 12);
  scene.DrawMap(host.board);
  EXPECT_EQ(UnitAt(host.board, 2 * 16, 2 * 16), unitOf(kAbove));  // the above tile hides it
  EXPECT_EQ(UnitAt(host.board, 4 * 16, 2 * 16), unitOf(10006));   // above the above tile
  EXPECT_EQ(UnitAt(host.board, 6 * 16, 2 * 16), unitOf(10007));   // over the plain tile
  EXPECT_EQ(UnitAt(host.board, 8 * 16, 2 * 16), unitOf(10008));
  EXPECT_EQ(UnitAt(host.board, 0, 0), unitOf(kFloor));
}

TEST_F(FieldSceneTest, TheAirshipsShadowFadesAsItLands) {
  // The system graphic's shadow cells in white, the map black under them.
  rt.SystemGraphic = std::make_unique<TLcfSystemGraphic>();
  TKivrelSheet& system = rt.SystemGraphic->System();
  system.SetSize(TLcfSystemGraphic::kSystemWidth, TLcfSystemGraphic::kSystemHeight);
  system.SetPaletteEntry(1, 255, 255, 255);
  system.FillRect(Bounds(128, 32, 32, 16), 1);
  system.UpdatePalette();
  airship.MapId = 1;
  airship.X = 5;
  airship.Y = 5;
  airship.Flying = 1;
  PlaceParty(2, 2);
  // The shadow's strength at an altitude: its red on the board.
  auto shadow = [&](int32_t ascent, int32_t descent) {
    // Ascent and Descent are both set on each call, so the order in which the checks call shadow
    // makes no difference.
    airship.Ascent = ascent;
    airship.Descent = descent;
    host.board.Clear();
    scene.DrawMap(host.board);
    // Minus 8 and minus 16 lead from the airship's screen position to the corner of its 16 by 16
    // cell, and 4 more pixels lead inside the shadow. The shift keeps the five red bits, 0 to 31.
    return host.board.Pixel(airship.ScreenX() - 8 + 4, airship.ScreenY() - 16 + 4) >> 11;
  };
  const int flying = shadow(0, 0);
  EXPECT_GT(flying, 0);
  EXPECT_EQ(shadow(128, 0), shadow(0, 128));  // halfway up as halfway down
  EXPECT_EQ(shadow(0, 256), flying);          // the landing begins at full height
  EXPECT_LT(shadow(0, 8), shadow(0, 128));    // and ends near the ground
}

TEST_F(FieldSceneTest, SortingPutsTheLeaderAfterOthersOnItsRow) {
  AddEvent(5, 5, kLayerSame);
  AddEvent(3, 5, kLayerSame);
  AddEvent(4, 4, kLayerSame);
  AddEvent(9, 9, kLayerAbove);
  AddEvent(1, 1, kLayerBelow);
  Rebuild();
  // The leader has the smallest x on row 5 and would come first if x alone decided, so its last
  // place shows the special rule.
  PlaceParty(2, 5);
  std::vector<TLcfgCharacter*> layers[3];
  scene.SortLayers(layers);
  ASSERT_EQ(layers[kLayerSame].size(), 4u);
  EXPECT_EQ(layers[kLayerSame][0]->EventId(), 3);  // row 4 first
  EXPECT_EQ(layers[kLayerSame][1]->EventId(), 2);  // then row 5 by x
  EXPECT_EQ(layers[kLayerSame][2]->EventId(), 1);
  EXPECT_TRUE(layers[kLayerSame][3]->IsPartyLeader());
  EXPECT_EQ(layers[kLayerAbove].size(), 1u);
  EXPECT_EQ(layers[kLayerBelow].size(), 1u);
}

}  // namespace
}  // namespace vsk::test

namespace vsk::test {
namespace {

class FieldProceduresTest : public FieldFixture {
 protected:
  FieldProceduresTest() {
    TFieldSceneLinks l;
    l.Context = &ctx;
    l.Map = &map;
    l.Events = &events;
    l.Party = &party;
    l.Screen = &screen;
    // Stands in for the real recovery and counts the calls, so the inn test can tell that it ran
    // exactly once.
    l.RecoverParty = [this] { ++recoveries; };
    scene.SetLinks(l);
    host.board.Brightness = 100;
  }
  BrightnessHost host;
  TGameRuntime rt{TCommandLine(), TGameFacts(), host};
  TLcfFieldScene scene{rt};
  int recoveries = 0;
};

TEST_F(FieldProceduresTest, BattleStartKeepsTheMusicAndDrawsTheTerrainsCondition) {
  rt.DataBase = std::make_unique<TLcfDataBase>();
  TLcfGroundItem& terrain = *rt.DataBase->terrains.Find(1);
  terrain.specialBattles = 1;  // first strike only
  // At 100 percent the draw cannot fail, so the condition is certain to become 1.
  terrain.firstStrikeRate = 100;
  TLcfMusic town;
  town.name = "Town";
  rt.System.PlayMusic(town);
  rt.BattleTest = TBattleTestSetup();
  rt.BattleTest.terrainId = 1;
  scene.StartBattle();
  EXPECT_EQ(rt.System.Scene, kSceneBattle);
  EXPECT_EQ(rt.System.beforeBattleMusic.name, "Town");
  EXPECT_EQ(rt.BattleTest.condition, 1);
  EXPECT_FALSE(rt.BattleTest.screenWasBlack);
  EXPECT_EQ(host.board.Brightness, 0);  // left through the erase transition

  // Relies on the first battle having left the board black: brightness is still 0, so
  // screenWasBlack is now true. The terrain would again give condition 1, but the 3 must survive.
  rt.BattleTest = TBattleTestSetup();
  rt.BattleTest.condition = 3;  // a condition already chosen stays
  rt.BattleTest.terrainId = 1;
  scene.StartBattle();
  EXPECT_EQ(rt.BattleTest.condition, 3);
  EXPECT_TRUE(rt.BattleTest.screenWasBlack);
}

TEST_F(FieldProceduresTest, InnRestRecoversAndPlaysTheMusicAgain) {
  TLcfMusic town;
  town.name = "Town";
  rt.System.PlayMusic(town);
  scene.InnRest();
  EXPECT_EQ(recoveries, 1);
  EXPECT_EQ(rt.System.currentMusic.name, "Town");
  EXPECT_EQ(host.board.Brightness, 100);
  // The night is seen in the recorded frames: brightness passed through 0 although it ends at 100.
  EXPECT_NE(std::find(host.brightness.begin(), host.brightness.end(), 0), host.brightness.end());
}

class AirshipTest : public FieldFixture {
 protected:
  AirshipTest() {
    // Airship and party share cell (5, 5), so TryBoardOrLeave finds it there to board.
    airship.MapId = 1;
    airship.X = 5;
    airship.Y = 5;
    PlaceParty(5, 5);
    party.SpeedOnFoot = party.MoveSpeed = 4;
  }
  // The condition is tested before each frame, so the result is 0 if it is false at once. The
  // limit of 500 ends a flight that gets stuck.
  int FramesWhile(const std::function<bool()>& cond) {
    int n = 0;
    while (cond() && n < 500) {
      Frame();
      ++n;
    }
    return n;
  }
};

TEST_F(AirshipTest, RisesInThirtyTwoFramesAndLandsOnlyOnFreeGround) {
  ASSERT_TRUE(party.TryBoardOrLeave());
  EXPECT_TRUE(party.Aboard);
  EXPECT_TRUE(party.Flying);
  EXPECT_EQ(party.MoveSpeed, airship.MoveSpeed);
  // A climb covers 256 units in 32 frames, so Ascent falls by 8 a frame.
  EXPECT_EQ(FramesWhile([&] { return airship.Ascent > 0; }), 32);
  // Over an event the landing is refused and the airship climbs again.
  AddEvent(5, 5, kLayerBelow).graphicName = "Mat";
  Rebuild();
  // Leaving is accepted even over the event. The ground is judged when the descent ends, and a
  // refusal sets Ascent back to 256 for a full new climb.
  ASSERT_TRUE(party.TryBoardOrLeave());
  EXPECT_EQ(FramesWhile([&] { return airship.Descent > 0; }), 32);
  EXPECT_TRUE(party.Aboard);
  EXPECT_EQ(airship.Ascent, 256);
  EXPECT_EQ(FramesWhile([&] { return airship.Ascent > 0; }), 32);
  // Clearing the file's events frees the cell once Rebuild has carried the change over to the
  // running events.
  file.events.Clear();
  Rebuild();
  ASSERT_TRUE(party.TryBoardOrLeave());
  FramesWhile([&] { return airship.Descent > 0; });
  EXPECT_FALSE(party.Aboard);
  EXPECT_FALSE(party.Flying);
  EXPECT_FALSE(airship.Flying);
  EXPECT_EQ(party.MoveSpeed, 4);
  EXPECT_EQ(party.Facing, 2);
}

}  // namespace
}  // namespace vsk::test
