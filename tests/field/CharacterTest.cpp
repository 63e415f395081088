/*
 * Checks the movement rules that field characters share: the length of a step, jumps, passability,
 * collisions, move routes, screen position and the save record. Many tests build a bare character
 * through Walker and call Move, Jump or RunRoute directly. A step that starts changes X and Y at
 * once, while RemainingStep counts down over later updates, so position and progress are checked
 * apart. Events go into the map file first and become live characters through Rebuild. Tiles and
 * chip sets belong to the fixture, so a wall placed in one pass of a loop stays until Fill clears
 * it.
 */
#include <gtest/gtest.h>

#include "common/Random.h"
#include "field/CharacterFixture.h"

namespace vsk::test {
namespace {

class CharacterTest : public FieldFixture {
 protected:
  // A character that only moves when told to.
  TLcfgCharacter Walker(int x, int y) {
    // The character keeps a pointer to the fixture's context and must not outlive the test. It is
    // not linked into that context, so walkers in the same test do not stand in each other's way.
    TLcfgCharacter c(0, &ctx);
    c.X = x;
    c.Y = y;
    c.MapId = 1;
    return c;
  }
  // Counts the updates a step takes. Processed is cleared before each one, as Frame does at the
  // start of a frame, and the limit of 1000 ends the loop if the step never finishes.
  int FramesUntilStanding(TLcfgCharacter& c) {
    int frames = 0;
    while (c.RemainingStep > 0 && frames < 1000) {
      c.Processed = 0;
      c.Update();
      ++frames;
    }
    return frames;
  }
};

TEST_F(CharacterTest, FramesPerStepBySpeed) {
  struct Case {
    // A step is 256 units long and each speed doubles the pace: 64 frames at speed 1 is 4 units a
    // frame, 8 frames at speed 4 is 32.
    int speed, frames;
  } cases[] = {{1, 64}, {2, 32}, {3, 16}, {4, 8}, {5, 4}, {6, 2},
               // Speeds from a save or a script outside 1..6 read as the nearest.
               {0, 64}, {-5, 64}, {7, 2}, {1000, 2}};
  for (const Case& k : cases) {
    TLcfgCharacter c = Walker(5, 5);
    c.MoveSpeed = k.speed;
    c.Move(1);
    // Stops the test if no step began, since a standing character would count as 0 frames. The
    // whole distance remains although X is already the target cell.
    ASSERT_EQ(c.RemainingStep, 256) << k.speed;
    EXPECT_EQ(c.X, 6);
    EXPECT_EQ(FramesUntilStanding(c), k.frames) << "speed " << k.speed;
  }
}

TEST_F(CharacterTest, JumpAtSpeedFourLastsElevenFramesAndPeaksAtSixteenPixels) {
  TLcfgCharacter c = Walker(5, 5);
  c.MoveSpeed = 4;
  ASSERT_TRUE(c.Jump(7, 5));
  EXPECT_EQ(c.X, 7);
  // X already holds the landing cell, so the start of the arc has to be kept separately.
  EXPECT_EQ(c.JumpBeginX, 5);
  EXPECT_EQ(c.Facing, 1);
  int frames = 0, peak = 0;
  // Read after the jump began. The arc shows only in JumpHeight, and ScreenY must not move with it
  // on a level jump.
  const int startY = c.ScreenY();
  while (c.RemainingStep > 0 && frames < 100) {
    c.Processed = 0;
    c.Update();
    ++frames;
    peak = std::max(peak, c.JumpHeight());
    EXPECT_EQ(c.ScreenY(), startY);  // a level jump stays on its row
  }
  EXPECT_EQ(frames, 11);
  EXPECT_EQ(peak, 16);
  EXPECT_EQ(c.JumpHeight(), 0);
  EXPECT_FALSE(c.Jumping);
}

TEST_F(CharacterTest, JumpLandingNeedsAnOpenCellOnEveryRow) {
  // The landing test has no source cell: row 0 is tested like every other.
  for (int row : {0, 1, 7, 14}) {
    TLcfgCharacter c = Walker(5, row);
    EXPECT_TRUE(c.Jump(7, row)) << row;
    TLcfgCharacter d = Walker(5, row);
    // The wall goes up on column 9, the landing cell of d, after c has landed on column 7. A
    // refused jump must leave both position and RemainingStep alone.
    SetUpper(9, row, kWall);
    EXPECT_FALSE(d.Jump(9, row)) << row;
    EXPECT_EQ(d.X, 5);
    EXPECT_EQ(d.RemainingStep, 0);
  }
  TLcfgCharacter off = Walker(1, 1);
  EXPECT_FALSE(off.Jump(-2, 1));  // off the map
}

TEST_F(CharacterTest, LandingOnRowZeroNeedsAnyOpenSideLikeEveryRow) {
  // A landing cell open only across its left edge takes a jump on row 0 as
  // on row 5: the landing asks for any open side, never the right edge.
  chipSets.Find(1)->upperPassability[5] = pfLeft;
  for (int row : {0, 5}) {
    // Upper tiles count from 10000, so 10005 reads upperPassability[5], the entry opened only on
    // its left edge above.
    SetUpper(9, row, 10005);
    TLcfgCharacter c = Walker(7, row);
    EXPECT_TRUE(c.Jump(9, row)) << row;
  }
}

// Going from (5,5) to (6,4) there are two paths, through (5,4) or through (6,5). One closed corner
// leaves the other path; both closed, or a closed target, stop the step.
TEST_F(CharacterTest, DiagonalStepNeedsOneOpenLShapedPath) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> walls;
    bool moves;
  } cases[] = {
      {"open", {}, true},
      {"vertical first is blocked", {{5, 4}}, true},
      {"horizontal first is blocked", {{6, 5}}, true},
      {"both corners blocked", {{5, 4}, {6, 5}}, false},
      {"target blocked", {{6, 4}}, false},
  };
  for (const Case& k : cases) {
    // Removes the walls of the case before, which would otherwise add up.
    Fill(kFloor, kEmpty);
    for (auto [x, y] : k.walls) SetUpper(x, y, kWall);
    TLcfgCharacter c = Walker(5, 5);
    c.Move(4);  // up-right
    EXPECT_EQ(c.RemainingStep > 0, k.moves) << k.name;
    EXPECT_EQ(c.X, k.moves ? 6 : 5) << k.name;
    EXPECT_EQ(c.Y, k.moves ? 4 : 5) << k.name;
    // The character turns even when the step is refused.
    EXPECT_EQ(c.Direction, 4) << k.name;
  }
}

TEST_F(CharacterTest, BlockedMoveKeepsTheNewFacing) {
  SetUpper(5, 4, kWall);
  TLcfgCharacter c = Walker(5, 5);
  c.Move(0);
  // RemainingStep at 0 is what tells a refused step from one that started.
  EXPECT_EQ(c.RemainingStep, 0);
  EXPECT_EQ(c.Facing, 0);
  EXPECT_EQ(c.Direction, 0);
}

TEST_F(CharacterTest, CollisionTable) {
  struct Side {
    // A case lists only the leading values it changes: {2} is event 2 on the same layer with no
    // flags set, and active.
    int id = 1;
    int layer = kLayerSame;
    bool through = false, flying = false, overlap = false, active = true;
  };
  struct Case {
    const char* name;
    Side a, b;
    bool tileRule;
    bool collides;
  } cases[] = {
      {"same layer", {}, {2}, false, true},
      {"different layers", {1, kLayerBelow}, {2, kLayerSame}, false, false},
      {"overlap forbidden across layers", {1, kLayerBelow, false, false, true}, {2, kLayerAbove}, false, true},
      {"overlap forbidden needs two events", {0, kLayerBelow, false, false, true}, {2, kLayerAbove}, false, false},
      {"through never collides", {1, kLayerSame, true}, {2}, false, false},
      {"flying never collides", {1, kLayerSame, false, true}, {2}, false, false},
      {"inactive never collides", {1, kLayerSame, false, false, false, false}, {2}, false, false},
      {"tile rule meets the same layer", {1, kLayerBelow}, {0, kLayerSame}, true, true},
      {"tile rule ignores the layer above", {1, kLayerBelow}, {0, kLayerAbove}, true, false},
  };
  for (const Case& k : cases) {
    // No position is set on either side, so the outcome rests on ids, layers, flags and the tile
    // rule.
    TLcfgCharacter a(k.a.id, &ctx), b(k.b.id, &ctx);
    auto set = [](TLcfgCharacter& c, const Side& s) {
      c.SetLayer(s.layer);
      c.Through = s.through;
      c.Flying = s.flying;
      c.OverlapForbidden = s.overlap;
      c.Active = s.active;
    };
    set(a, k.a);
    set(b, k.b);
    EXPECT_EQ(a.Collides(b, k.tileRule), k.collides) << k.name;
  }
}

// The result depends on who asks: the boat does not collide with the party, but the party collides
// with the boat. The two sides of Collides cannot be swapped.
TEST_F(CharacterTest, PartyAndVehiclesLetEachOtherPass) {
  airship.MapId = 1;
  EXPECT_FALSE(party.Collides(airship, false));
  EXPECT_FALSE(boat.Collides(party, false));
  EXPECT_TRUE(party.Collides(boat, false));
}

TEST_F(CharacterTest, BelowLayerEventBlocksThePartyOnlyAsAClosingTile) {
  // A sprite below the party is walked over; a tile event whose own tile
  // closes the edge it is entered from stops the party.
  AddEvent(6, 5, kLayerBelow).graphicName = "Someone";
  Rebuild();
  PlaceParty(5, 5);
  party.Move(1);
  EXPECT_EQ(party.X, 6);

  // The party now stands on (6,5), so the first event is removed and only the tile event at (7,5)
  // can stop it.
  file.events.Clear();
  TLcfEventPageItem& tile = AddEvent(7, 5, kLayerBelow);
  tile.graphicIndex = 1;  // upper tile 10001, closed
  Rebuild();
  PlaceParty(6, 5);
  party.Move(1);
  EXPECT_EQ(party.X, 6);
}

TEST_F(CharacterTest, CharacterOnTheTargetCellMovesFirst) {
  // An event standing ahead that steps away this frame leaves room.
  TLcfEventPageItem& p = AddEvent(6, 5);
  p.moveType = 6;
  p.moveFrequency = 8;
  TLcfMoveRouteItem right;
  right.code = 1;
  p.moveRoute.SetCommands({right});
  Rebuild();
  PlaceParty(5, 5);
  // No Frame runs here. The move itself must let the event take its route step from 6 to 7 before
  // the target cell is judged.
  party.Move(1);
  EXPECT_EQ(party.X, 6);
  EXPECT_EQ(events.ById(1).X, 7);
}

TEST_F(CharacterTest, RouteOfInstantCommandsEndsWithinOneCall) {
  TLcfMoveRoute route;
  TLcfMoveRouteItem face;
  face.code = 13;
  route.SetCommands({face, face, face});
  route.repeat = 1;
  TLcfgCharacter c = Walker(5, 5);
  c.MoveFrequency = 8;  // no wait between commands
  // Index 3 is just past the last command and 100 far beyond it. With a repeating route that never
  // takes time, the call must still return, leaving an index from 0 to 3.
  for (int32_t start : {0, 1, 2, 3, 100}) {
    int32_t index = start;
    c.StopCount = 0;
    c.MaxStopCount = 0;
    c.RunRoute(route, index, false);
    EXPECT_GE(index, 0) << start;
    EXPECT_LE(index, 3) << start;
    EXPECT_EQ(c.Facing, 1) << start;
  }
  int32_t negative = -7;
  c.RunRoute(route, negative, false);
  EXPECT_GE(negative, 0);
}

TEST_F(CharacterTest, FaceCommandsTurnEvenWithFixedFacing) {
  TLcfMoveRoute route;
  TLcfMoveRouteItem faceLeft, moveUp;
  faceLeft.code = 15;
  moveUp.code = 0;
  route.SetCommands({faceLeft});
  TLcfgCharacter c = Walker(5, 5);
  c.DirectionFix = 1;
  int32_t index = 0;
  c.RunRoute(route, index, false);
  EXPECT_EQ(c.Facing, 3);
  route.SetCommands({moveUp});
  index = 0;
  // Clears the wait between commands so that the move runs in this call.
  c.MaxStopCount = 0;
  c.RunRoute(route, index, false);
  EXPECT_EQ(c.Y, 4);
  EXPECT_EQ(c.Facing, 3);  // a move keeps the fixed facing
}

TEST_F(CharacterTest, BlockedMoveWithoutSkipIsRetried) {
  SetUpper(5, 4, kWall);
  TLcfgCharacter c = Walker(5, 5);
  std::vector<TLcfMoveRouteItem> up(1);
  up[0].code = 0;
  c.ForceRoute(up, 8, true, false);
  for (int i = 0; i < 5; ++i) {
    c.Processed = 0;
    // The index stays on the blocked command, so each call tries the same step again and the route
    // stays in force.
    c.RunRoute(c.ForcedRoute, c.RouteIndex, true);
    EXPECT_EQ(c.RouteIndex, 0);
    EXPECT_EQ(c.Facing, 0);
  }
  EXPECT_TRUE(c.RouteForced);
}

TEST_F(CharacterTest, ForcedRouteEndsAndRestoresItsFrequency) {
  TLcfgCharacter c = Walker(5, 5);
  c.MoveFrequency = 3;
  std::vector<TLcfMoveRouteItem> right(1);
  right[0].code = 1;
  c.ForceRoute(right, 99, false, false);  // a frequency out of range reads as 8
  EXPECT_EQ(c.MoveFrequency, 8);
  c.RunRoute(c.ForcedRoute, c.RouteIndex, true);
  EXPECT_EQ(c.X, 6);
  // The route's single step has to finish before the route counts as over and the earlier
  // frequency, 3, comes back.
  FramesUntilStanding(c);
  EXPECT_FALSE(c.RouteForced);
  EXPECT_EQ(c.MoveFrequency, 3);
  c.ForceRoute({}, 4, true, false);  // an empty route ends at once
  EXPECT_FALSE(c.RouteForced);
}

TEST_F(CharacterTest, ScreenPositionsWrapOnLoopingMaps) {
  file.lowerLayer.loopX = file.upperLayer.loopX = 1;
  TLcfgCharacter c = Walker(19, 3);
  map.DisplayX = 0;
  EXPECT_EQ(c.ScreenX(), 19 * 16 + 8);
  // DisplayX counts 256 units to a cell, and a cell is 16 pixels wide with 8 added for its middle:
  // 19 - 5 = 14, and 14 * 16 + 8 = 232.
  map.DisplayX = 5 * 256;  // the map has scrolled: cell 19 shows at x 232
  EXPECT_EQ(c.ScreenX(), 14 * 16 + 8);
  TLcfgCharacter d = Walker(0, 3);
  map.DisplayX = 19 * 256;  // cell 0 follows cell 19 at the right edge
  // 0 - 19 is negative, so the map width of 20 is added: cell 1 of the screen, x 24.
  EXPECT_EQ(d.ScreenX(), 1 * 16 + 8);
}

TEST_F(CharacterTest, SaveRecordRoundTripsAndReadsBadValuesSafely) {
  TLcfgCharacter c(0, nullptr);
  c.X = 4;
  c.Y = 9;
  c.Direction = 5;
  c.MoveSpeed = 6;
  c.SetGraphic("Hero", 2);
  c.RouteIndex = 3;
  c.FlashLevel = 12.5;
  TLcfgCharacter back(0, &ctx);
  TMemoryStream s(c.SaveToBytes());
  back.LoadFromStream(s);
  // Comparing the bytes of both records also covers fields that are not checked one by one.
  EXPECT_EQ(back.SaveToBytes(), c.SaveToBytes());
  EXPECT_EQ(back.X, 4);
  EXPECT_EQ(back.Y, 9);
  EXPECT_EQ(back.GraphicName(), "Hero");

  // A save may hold anything: indexes into tables and routes come back in range.
  TLcfgCharacter bad(0, &ctx);
  bad.MoveSpeed = 77;
  bad.MoveFrequency = -3;
  bad.RouteIndex = -20;
  bad.Direction = 200;
  bad.AnimFrame = -5;
  bad.RemainingStep = 100000;
  TMemoryStream t(bad.SaveToBytes());
  TLcfgCharacter read(0, &ctx);
  read.LoadFromStream(t);
  // Speed, frequency and route index come back as the nearest allowed value; the other three only
  // have to be within their range.
  EXPECT_EQ(read.MoveSpeed, 6);
  EXPECT_EQ(read.MoveFrequency, 1);
  EXPECT_EQ(read.RouteIndex, 0);
  EXPECT_LE(read.Direction, 7);
  EXPECT_GE(read.AnimFrame, 0);
  EXPECT_LE(read.RemainingStep, 256);
}

}  // namespace
}  // namespace vsk::test
