/*
 * Runs the fixture's events, party, boat, teleport list and keyboard walking through small scenes
 * and checks the state they end in. The event tests write pages into the map file, call Rebuild to
 * turn them into runtime events, then change switches, move the party or run frames. Directions
 * are numbers: 0 up, 1 right, 2 down, 3 left. Random draws come from one shared source, which a
 * test seeds first when its result must repeat.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/Random.h"
#include "field/CharacterFixture.h"
#include "field/LGD_Teleport.h"
#include "input/MultiInput.h"
#include "platform/Clock.h"
#include "platform/Keys.h"

namespace vsk::test {
namespace {

class EventTest : public FieldFixture {};

// Page 1 is given no condition, so it qualifies from the start. Switch 4 adds page 2 and a
// variable above 10 adds page 3. Switch 4 is still on at the end, so pages 2 and 3 both qualify
// there and the higher one has to win.
TEST_F(EventTest, LastQualifyingPageWins) {
  TLcfEventPageItem& first = AddEvent(3, 3);
  first.graphicIndex = 11;
  TLcfEventItem& e = *file.events.Find(1);
  TLcfEventPageItem& second = *e.pages.Get(2);
  second.condition.flags = TLcfEventCondition::kSwitchA;
  second.condition.switchA = 4;
  second.graphicIndex = 22;
  TLcfEventPageItem& third = *e.pages.Get(3);
  third.condition.flags = TLcfEventCondition::kVariable;
  third.condition.variableId = 2;
  third.condition.compareOperator = 3;  // greater
  third.condition.variableValue = 10;
  third.graphicIndex = 33;
  Rebuild();
  TLcfgEventItem& ev = events.ById(1);
  EXPECT_EQ(ev.PageId(), 1);
  system.SetSwitch(4, 1);
  events.RefreshPages();
  EXPECT_EQ(ev.PageId(), 2);
  EXPECT_EQ(ev.TileIndex(), 22);
  system.SetVariable(2, 10);
  events.RefreshPages();
  EXPECT_EQ(ev.PageId(), 2);  // 10 is not greater than 10
  system.SetVariable(2, 11);
  events.RefreshPages();
  EXPECT_EQ(ev.PageId(), 3);
}

// The event lies on the party's own layer with an action-key trigger, so with a valid page it
// would block the cell and answer the key. Switch 9 stays off, which leaves page 0, and both
// effects must vanish.
TEST_F(EventTest, EventWithoutAQualifyingPageIsThroughAndIgnored) {
  TLcfEventPageItem& p = AddEvent(6, 5, kLayerSame, kTriggerActionKey);
  p.condition.flags = TLcfEventCondition::kSwitchA;
  p.condition.switchA = 9;
  Rebuild();
  TLcfgEventItem& ev = events.ById(1);
  EXPECT_EQ(ev.PageId(), 0);
  EXPECT_TRUE(ev.Through);
  EXPECT_EQ(ev.Trigger(), kTriggerNone);
  PlaceParty(5, 5);
  party.Direction = 1;
  party.TouchAhead(kTriggerActionKey, true);
  EXPECT_FALSE(ev.Started);
  party.Move(1);
  EXPECT_EQ(party.X, 6);  // walks over it
}

TEST_F(EventTest, PageOfOnlyItsEndLineNeverStarts) {
  for (int trigger : {kTriggerActionKey, kTriggerHeroTouch, kTriggerEventTouch, kTriggerAutostart}) {
    // Clearing the list lets the next event take id 1 again, which the ById(1) lookup below
    // depends on.
    file.events.Clear();
    AddEvent(6, 5, kLayerSame, trigger, false);
    Rebuild();
    TLcfgEventItem& ev = events.ById(1);
    // Start is called directly, so the refusal has to come from the empty script and not from a
    // trigger that did not fire. The frame afterwards gives the autostart case its own chance to
    // start.
    ev.Start();
    EXPECT_FALSE(ev.Started) << trigger;
    Frame();
    EXPECT_FALSE(events.AnyStarted()) << trigger;
  }
}

TEST_F(EventTest, RouteIndexSurvivesAPageWithTheSameRoute) {
  TLcfEventPageItem& first = AddEvent(3, 3);
  TLcfMoveRouteItem a, b;
  a.code = 12;
  b.code = 13;
  first.moveRoute.SetCommands({a, b});
  TLcfEventPageItem& second = *file.events.Find(1)->pages.Get(2);
  second.condition.flags = TLcfEventCondition::kSwitchA;
  second.condition.switchA = 1;
  second.moveRoute.SetCommands({a, b});
  TLcfEventPageItem& third = *file.events.Find(1)->pages.Get(3);
  third.condition.flags = TLcfEventCondition::kSwitchA;
  third.condition.switchA = 2;
  // This route has a single command, so a kept index of 1 would point past its end. That is why a
  // page with a different route has to begin again at 0.
  third.moveRoute.SetCommands({b});
  Rebuild();
  TLcfgEventItem& ev = events.ById(1);
  ev.PageRouteIndex = 1;
  system.SetSwitch(1, 1);
  events.RefreshPages();
  EXPECT_EQ(ev.PageId(), 2);
  EXPECT_EQ(ev.PageRouteIndex, 1);
  system.SetSwitch(2, 1);
  events.RefreshPages();
  EXPECT_EQ(ev.PageId(), 3);
  EXPECT_EQ(ev.PageRouteIndex, 0);
}

// The party stands at x 3 and looks right. With 3 counters on x 4 to 6 the event at x 7 still
// starts; with 4 counters it sits at x 8 and is out of reach.
TEST_F(EventTest, ActionKeyReachesAcrossUpToThreeCounters) {
  struct Case {
    int counters;
    bool starts;
  } cases[] = {{0, true}, {1, true}, {3, true}, {4, false}};
  for (const Case& k : cases) {
    // Wipes the counters of the previous case, which would otherwise stay in the upper layer.
    Fill(kFloor, kEmpty);
    file.events.Clear();
    for (int i = 0; i < k.counters; ++i) SetUpper(4 + i, 5, kCounter);
    AddEvent(4 + k.counters, 5, kLayerSame, kTriggerActionKey);
    Rebuild();
    PlaceParty(3, 5);
    party.Direction = 1;
    party.TouchAhead(kTriggerActionKey, true);
    TLcfgEventItem& ev = events.ById(1);
    EXPECT_EQ(bool(ev.Started), k.starts) << k.counters << " counters";
    if (k.starts) {
      EXPECT_TRUE(ev.StartedByKey);
      EXPECT_EQ(ev.Facing, 3);  // it turns to the party
    }
  }
}

TEST_F(EventTest, TouchTriggersByLayer) {
  // A hero-touch event on the party's layer starts when pushed against; one
  // below the party only when the party steps onto it.
  AddEvent(6, 5, kLayerSame, kTriggerHeroTouch);
  AddEvent(5, 7, kLayerBelow, kTriggerHeroTouch).graphicName = "Mat";
  Rebuild();
  PlaceParty(5, 5);
  party.Direction = 1;
  // The event at (6,5) shares the party's layer and blocks the step, so x stays 5. The touch is
  // then reported separately through TouchAhead.
  party.Move(1);
  EXPECT_EQ(party.X, 5);
  party.TouchAhead(kTriggerHeroTouch, false);
  EXPECT_TRUE(events.ById(1).Started);
  EXPECT_FALSE(events.ById(2).Started);
  party.Move(2);
  // The limit of 40 ends the loop if the step never finishes, so a fault shows up as a failed
  // check and not as a hang.
  for (int i = 0; i < 40 && party.RemainingStep > 0; ++i) party.Step(32);
  EXPECT_FALSE(events.ById(2).Started);  // one cell short
  party.Move(2);
  for (int i = 0; i < 40 && party.RemainingStep > 0; ++i) party.Step(32);
  EXPECT_TRUE(events.ById(2).Started);
}

TEST_F(EventTest, RandomMoverAtFrequencyEightPausesForZeroFrames) {
  TLcfEventPageItem& p = AddEvent(10, 7);
  p.moveType = 1;
  p.moveFrequency = 8;
  Rebuild();
  TLcfgEventItem& ev = events.ById(1);
  // A fixed seed gives the same 400 frames on each run. The pause is checked after every frame, so
  // a single long one is caught.
  GameRandom().Seed(3);
  for (int i = 0; i < 400; ++i) {
    Frame();
    EXPECT_GE(ev.StopCount, 0);
    EXPECT_LE(ev.StopCount, 1);
  }
}

TEST_F(EventTest, VerticalMoverTurnsAroundAfterItsWait) {
  TLcfEventPageItem& p = AddEvent(10, 1);
  p.moveType = 2;
  p.moveFrequency = 7;  // wait 4
  p.direction = 0;
  Rebuild();
  TLcfgEventItem& ev = events.ById(1);
  // The wall sits directly above the event, which starts at y 1 facing up. Its first move is
  // therefore blocked and it has to turn to direction 2.
  SetUpper(10, 0, kWall);
  int frames = 0;
  while (ev.Direction != 2 && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(ev.Direction, 2);
  // Together the two limits accept 24 to 33 frames. Turning sooner would mean the wait was
  // skipped; the 200 in the loop merely stops an event that never turns.
  EXPECT_GE(frames, 4 + 20);
  EXPECT_LT(frames, 4 + 20 + 10);
}

class PartyTest : public FieldFixture {};

TEST_F(PartyTest, EncounterStepsWithASeededSource) {
  TLcfMapTreeItem& item = *tree.Get(1);
  item.encounterSteps = 10;
  item.encounters.Add()->troopId = 1;
  // Returns the step, counted from 1, on which a battle becomes pending, or 0 if 1000 steps bring
  // none. Seed and counters are reset first, so equal seeds must give equal results. The running
  // total has to be back at 0 once the battle is pending.
  auto stepsToBattle = [&](uint64_t seed) {
    GameRandom().Seed(seed);
    party.EncounterTotal = 0;
    party.EncounterPending = 0;
    for (int step = 1; step <= 1000; ++step) {
      party.CheckEncounter();
      if (party.EncounterPending) {
        EXPECT_EQ(party.EncounterTotal, 0);
        return step;
      }
    }
    return 0;
  };
  const int a = stepsToBattle(7);
  EXPECT_EQ(a, stepsToBattle(7));
  EXPECT_GT(a, 0);
  // With a 100 % terrain the chance grows steeply past 1.4 n steps.
  int total = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    const int s = stepsToBattle(seed);
    EXPECT_GT(s, 0);
    EXPECT_LE(s, 30);
    total += s;
  }
  // The division drops the remainder, so the average must come out as 5 to 15, which means a total
  // of 200 to 639 steps over the 40 seeds.
  EXPECT_GT(total / 40, 4);
  EXPECT_LT(total / 40, 16);

  db.terrains.Find(1)->encounterRate = 0;
  EXPECT_EQ(stepsToBattle(7), 0);
  // The rate is restored so that the last check depends on encounterSteps being 0 and on nothing
  // else.
  db.terrains.Find(1)->encounterRate = 100;
  item.encounterSteps = 0;
  EXPECT_EQ(stepsToBattle(7), 0);
}

TEST_F(PartyTest, EncounterChoosesATroopOfTheMapOrItsArea) {
  TLcfMapTreeItem& item = *tree.Get(1);
  item.encounters.Add()->troopId = 1;
  TLcfMapTreeItem& area = *tree.Get(2);
  area.nodeType = TLcfMapTreeItem::kArea;
  area.parentId = 1;
  // The rectangle 0, 0, 5, 5 covers x and y from 0 to 4, so (4,4) is inside and (5,5) is outside.
  area.areaRect[0] = 0;
  area.areaRect[1] = 0;
  area.areaRect[2] = 5;
  area.areaRect[3] = 5;
  area.encounters.Add()->troopId = 2;
  db.troops.Get(2);
  std::vector<int32_t> troops;
  ctx.RequestEncounter = [&](int32_t troop, const std::string&, int32_t, bool) { troops.push_back(troop); };
  PlaceParty(10, 10);  // outside the area
  for (int i = 0; i < 20; ++i) party.StartEncounter();
  for (int32_t t : troops) EXPECT_EQ(t, 1);
  troops.clear();
  PlaceParty(5, 5);  // right and bottom are outside
  party.StartEncounter();
  EXPECT_EQ(troops.size(), 1u);
  troops.clear();
  PlaceParty(4, 4);
  bool sawArea = false;
  // The troop is drawn at random among the candidates, so the draw is repeated and one hit on
  // troop 2 is enough.
  for (int i = 0; i < 40; ++i) party.StartEncounter();
  for (int32_t t : troops) sawArea = sawArea || t == 2;
  EXPECT_TRUE(sawArea);
}

TEST_F(PartyTest, ScrollAnchorsStayInThirtyTwoBits) {
  // A cell is 256 units, so this asks for 512,000,000,000, far beyond 32 bits. The anchor must
  // stop at the limit and not wrap round.
  party.ScrollScreen(3, 2000000000, 6);
  EXPECT_EQ(party.TargetAnchorX, INT32_MAX);
  EXPECT_GT(party.ScrollFramesLeft(), 0);
  party.ScrollScreen(1, 2000000000, 0);
  party.ScrollScreen(1, 2000000000, 0);
  EXPECT_EQ(party.TargetAnchorX, INT32_MIN);
  EXPECT_EQ(party.ScrollSpeed, 4);  // speed 0 reads as 1
  party.ReturnScroll(3);
  EXPECT_EQ(party.ScrollFramesLeft(), 0);
  party.ScrollScreen(0, 2, 3);
  // Two cells are 512 units, and speed 3 moves 16 units a frame, which gives 32 frames.
  EXPECT_EQ(party.ScrollFramesLeft(), 512 / 16);
}

TEST_F(PartyTest, BoardsAndLeavesTheBoat) {
  // Water to the right of x 8 that only the boat crosses.
  TLcfChipSetItem& cs = *chipSets.Find(1);
  // Ties kBlockedFloor to terrain 2. The fixture closes that tile on every side, so the party
  // cannot walk there, while the boat passes because of the terrain's own flag.
  cs.terrainIds[18 + 1] = 2;
  TLcfGroundItem& water = *db.terrains.Get(2);
  water.boatPassable = 1;
  for (int y = 0; y < 15; ++y)
    for (int x = 8; x < 20; ++x) file.lowerLayer.SetTile(x, y, uint16_t(kBlockedFloor));
  // Boarding and leaving are steps like any other: the terrain stepped on
  // sounds and hurts.
  water.footstepSound.name = "splash";
  water.damage = 3;
  db.terrains.Find(1)->footstepSound.name = "step";
  std::vector<std::string> heard;
  std::vector<int32_t> damage;
  // Resolving a name to itself lets the sound call go through without sound files, so the hook
  // below can record the names.
  system.Services().Resolve = [](const std::string&, const std::string& name) { return std::filesystem::path(name); };
  system.Services().PlaySound = [&](const std::filesystem::path&, const TLcfSound& s) { heard.push_back(s.name); };
  ctx.TerrainDamage = [&](int32_t d) {
    damage.push_back(d);
    return true;
  };
  boat.MapId = 1;
  boat.X = 8;
  boat.Y = 5;
  PlaceParty(7, 5);
  party.Direction = party.Facing = 1;
  ASSERT_TRUE(party.TryBoardOrLeave());
  EXPECT_TRUE(party.Boarding);
  EXPECT_EQ(party.X, 8);
  EXPECT_EQ(heard, std::vector<std::string>{"splash"});
  EXPECT_EQ(damage, std::vector<int32_t>{3});
  // Boarding is set at once, but Aboard follows only after the step onto the boat has been played
  // out in frames.
  for (int i = 0; i < 100 && !party.Aboard; ++i) Frame();
  ASSERT_TRUE(party.Aboard);
  party.Move(1);
  for (int i = 0; i < 100 && party.RemainingStep > 0; ++i) Frame();
  EXPECT_EQ(party.X, 9);
  EXPECT_EQ(boat.X, 9);  // the boat follows
  party.Direction = 3;
  party.Move(3);
  for (int i = 0; i < 100 && party.RemainingStep > 0; ++i) Frame();
  EXPECT_EQ(party.X, 8);
  party.Direction = 3;
  ASSERT_TRUE(party.TryBoardOrLeave());
  EXPECT_FALSE(party.Aboard);
  EXPECT_TRUE(party.Leaving);
  EXPECT_EQ(party.X, 7);
  EXPECT_EQ(boat.X, 8);
  // The three splashes are boarding at x 8, sailing to 9 and sailing back to 8; the step is the
  // landing at x 7. Damage has three entries because the floor's terrain adds none.
  EXPECT_EQ(heard, (std::vector<std::string>{"splash", "splash", "splash", "step"}));
  EXPECT_EQ(damage.size(), 3u);
}

TEST(TeleportTest, TargetsByMapAndAnEscapeTargetThatAlwaysExists) {
  TLcfgTeleport t;
  // The escape target is stored under map id 0 and is counted, so a new list already holds one
  // entry.
  EXPECT_EQ(t.Count(), 1u);
  t.AddTarget(5, 1, 2, true, 7);
  t.AddTarget(3, 4, 4, false, 0);
  t.AddTarget(5, 9, 9, false, 0);  // replaces
  EXPECT_EQ(t.Count(), 3u);
  EXPECT_EQ(t.Find(5)->TargetX, 9);
  t.RemoveTarget(42);  // not listed: nothing happens
  EXPECT_EQ(t.Count(), 3u);
  t.RemoveTarget(3);
  EXPECT_EQ(t.Count(), 2u);
  EXPECT_NE(t.Find(5), nullptr);
  t.RemoveTarget(0);  // the escape target stays
  EXPECT_EQ(&t.EscapeTarget(), t.Find(0));
}

}  // namespace
}  // namespace vsk::test

namespace vsk::test {
namespace {

// Keys the test holds.
class HeldKeys final : public IKeySource {
 public:
  void Sample(TKeySample& out) override {
    out.Down.reset();
    for (int vk : held) out.Down.set(size_t(vk));
    out.Active = true;
  }
  bool JoystickCaps(TJoystickCaps&) override { return false; }
  bool ReadJoystick(TJoystickState&) override { return false; }
  bool KeyHeld(int vk) override { return held.count(vk) != 0; }
  std::set<int> held;
};

// Puts a wall right of the party and makes battles very frequent, then drives the party through
// the real input path with simulated held keys.
class TestPlayWalkTest : public FieldFixture {
 protected:
  TestPlayWalkTest() : input(keys, clock, false) {
    ctx.Input = &input;
    TLcfMapTreeItem& item = *tree.Get(1);
    item.encounterSteps = 1;  // a battle on nearly every step
    item.encounters.Add()->troopId = 1;
    SetUpper(6, 5, kWall);
    PlaceParty(5, 5);
  }
  // Walks right for a few frames with the keys held.
  void WalkRight(std::set<int> held) {
    keys.held = std::move(held);
    for (int f = 0; f < 20; ++f) {
      // The keys must be sampled and processed before the frame, because the party reads its input
      // while it updates.
      input.Sample();
      input.Update();
      Frame();
    }
  }
  HeldKeys keys;
  TSimulatedClock clock;
  // Must stay declared after keys and clock: members are built in order of declaration, and the
  // constructor hands both to input.
  TMultiInput input;
  static constexpr int kVkRight = 39, kVkCtrl = 17;
};

TEST_F(TestPlayWalkTest, CtrlWalksThroughWallsWithoutBattlesInATestPlayOnly) {
  ctx.IsTestPlay = true;
  WalkRight({kVkRight});
  EXPECT_EQ(party.X, 5);  // the wall holds without Ctrl
  WalkRight({kVkRight, kVkCtrl});
  EXPECT_GT(party.X, 6);  // through the wall
  // Passing the wall must not leave the party's own Through flag set, or it would go on walking
  // through walls once Ctrl is released.
  EXPECT_FALSE(party.Through);
  EXPECT_EQ(party.EncounterTotal, 0);
  EXPECT_FALSE(party.EncounterPending);

  ctx.IsTestPlay = false;
  // Also clears RemainingStep, so a step left unfinished by the previous walk cannot carry over.
  // The same keys are then held, and the test-play flag alone makes the difference.
  PlaceParty(5, 5);
  WalkRight({kVkRight, kVkCtrl});
  EXPECT_EQ(party.X, 5);
}

}  // namespace
}  // namespace vsk::test
