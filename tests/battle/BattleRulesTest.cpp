/*
 * Checks the battle rules as plain functions, mostly through tables of inputs and expected results
 * worked out by hand. The tests run from the chances and placement at the start of a battle,
 * through facing, action choice and event pages, to rewards and the way out, and end with
 * movement, poses and combos. Rules that draw random numbers get a TRandom with a fixed seed, so
 * their statistics are repeatable. Event pages see the battle only through FakePageWorld, which
 * answers with fixed values.
 */
#include <gtest/gtest.h>

#include <map>

#include "battle/BattleRules.h"
#include "common/Random.h"
#include "data/LD_Battle.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Vocabulary.h"

namespace vsk {
namespace {

// The chance is 150 minus the monsters' average as a rounded percentage of the party's, held in
// 0..100. For 5 against 8 that is 62.5%, rounded to 62, so 150 - 62 = 88. Halves go to the even
// number, which is why 87.5 rounds up and 62.5 down.
TEST(BattleRulesTest, EscapeChanceComparesAverageAgilities) {
  struct Case {
    int64_t monsters, party;
    int chance;
  };
  const Case cases[] = {
      {50, 50, 50}, {5, 8, 88},   // 62.5 rounds to the even 62
      {7, 8, 62},                 // 87.5 rounds to 88
      {0, 50, 100}, {200, 50, 0}, // clamped at both ends
      {1, 0, 50},                 // a party average of 0 counts 1
      {9999, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeChance(c.monsters, c.party), c.chance) << c.monsters << "/" << c.party;
}

TEST(BattleRulesTest, GaugeStepsDivideTheFullGaugeAndNeverByZero) {
  struct Case {
    int64_t total, agility;
    int32_t step;
  };
  // The step is 300000 divided by total * 100 / (agility + 1), in whole numbers. The second row
  // gives 100 * 100 / 100 = 100, so 3000. In the last row the divisor is 400,000,000, larger than
  // the full gauge, so the step is 0.
  const Case cases[] = {
      {100, 49, 1500},        // 300000 / (100 * 100 / 50)
      {100, 99, 3000},        //
      {0, 10, kFullGauge},    // no agility at all: the divisor counts 1
      {10, -1, 300},          // agility + 1 of 0 counts 1
      {4'000'000'000LL, 999, 0},  // a sum past 32 bits stays exact
  };
  for (const Case& c : cases) EXPECT_EQ(GaugeStep(c.total, c.agility), c.step) << c.total << " " << c.agility;
}

// A value outside the range falls back to the default instead of the nearest valid one: condition
// 5 becomes bcNormal, not bcPincer, and layout 3 becomes 0, not 2.
TEST(BattleRulesTest, ConditionsAndLayoutsFromDataStayInRange) {
  EXPECT_EQ(CheckedCondition(4), bcPincer);
  EXPECT_EQ(CheckedCondition(5), bcNormal);
  EXPECT_EQ(CheckedCondition(-1), bcNormal);
  EXPECT_EQ(CheckedLayout(2), 2);
  EXPECT_EQ(CheckedLayout(3), 0);
  EXPECT_EQ(CheckedLayout(-7), 0);
}

TEST(BattleRulesTest, SurroundAndPincerNeedRoomForThem) {
  struct Case {
    int condition;
    bool autoPlacement;
    int partySize, monsters, result;
  };
  // Surround needs automatic placement and two party members, otherwise it becomes a first strike.
  // Pincer needs automatic placement and two monsters, otherwise it becomes a back attack. The
  // fallback keeps the same side at an advantage, and the remaining conditions shown pass through
  // unchanged.
  const Case cases[] = {
      {bcSurround, true, 2, 1, bcSurround},     {bcSurround, true, 1, 3, bcFirstStrike},
      {bcSurround, false, 4, 3, bcFirstStrike}, {bcPincer, true, 1, 2, bcPincer},
      {bcPincer, true, 4, 1, bcBackAttack},     {bcPincer, false, 4, 3, bcBackAttack},
      {bcNormal, false, 1, 1, bcNormal},        {bcBackAttack, false, 1, 1, bcBackAttack},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CorrectCondition(c.condition, c.autoPlacement, c.partySize, c.monsters), c.result)
        << c.condition << " " << c.partySize << " " << c.monsters;
}

// Members stand at x = 40, 100, 160 and y = 100, 101, 102. All coordinates differ, so a mixed-up
// member would be noticed.
void FillTroop(TLcfMonGroupItem& troop, int members) {
  for (int i = 0; i < members; ++i) {
    TLcfMonGroupMonsterItem& m = *troop.members.Add();
    m.x = 40 + 60 * i;
    m.y = 100 + i;
  }
}

TEST(BattleRulesTest, RandomAppearanceKeepsTheFirstAndNineInFifteenOfTheRest) {
  TLcfMonGroupItem troop(1);
  FillTroop(troop, 3);
  troop.randomAppearance = 1;
  TRandom random;
  random.Seed(7);
  int first = 0, others = 0;
  const int runs = 3000;
  for (int i = 0; i < runs; ++i) {
    const std::vector<bool> p = RollTroopPresence(troop, random);
    first += p[0];
    // The two later members give 6000 draws in all. At 60% the standard deviation is about 0.006,
    // so the tolerance of 0.03 leaves ample room for chance.
    others += p[1] + p[2];
  }
  EXPECT_EQ(first, runs);
  EXPECT_NEAR(double(others) / (2 * runs), 9.0 / 15.0, 0.03);

  // An invisible first member is absent, and the next visible one is then
  // the first present one, which always takes part.
  troop.members.Items(0)->invisible = 1;
  for (int i = 0; i < 50; ++i) {
    const std::vector<bool> p = RollTroopPresence(troop, random);
    EXPECT_FALSE(p[0]);
    EXPECT_TRUE(p[1]);
  }
  troop.randomAppearance = 0;
  // With random appearance off, visibility alone decides.
  EXPECT_EQ(RollTroopPresence(troop, random), (std::vector<bool>{false, true, true}));
}

TEST(BattleRulesTest, TroopPlacesFollowTheTroopOrTheAutomaticPlacement) {
  TLcfBattle settings;
  TLcfMonGroupItem troop(1);
  FillTroop(troop, 3);
  // Width and height of each member's picture. The second is deliberately taller than the space
  // available.
  const std::vector<std::pair<int, int>> sizes = {{80, 40}, {48, 240}, {64, 20}};
  const std::vector<bool> present = {true, true, false};

  std::vector<TTroopPlace> p = PlaceTroop(troop, present, sizes, settings, bcNormal, 0, 0, false);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].X, 40);
  EXPECT_EQ(p[0].Y, 100);
  // Its y of 101 is moved twice: up to half the height, 120, and then down to the lower bound of
  // 230 - 120 = 110.
  EXPECT_EQ(p[1].Y, 230 - 120);  // a 240-high picture cannot fit: 230 - h/2
  EXPECT_EQ(p[0].Gauge, kHalfGauge);
  EXPECT_FALSE(p[2].Present);
  // A member that is absent keeps its place in the result, so indices still match the troop, but
  // starts with an empty gauge.
  EXPECT_EQ(p[2].Gauge, 0);

  p = PlaceTroop(troop, present, sizes, settings, bcBackAttack, 0, 0, false);
  // A back attack mirrors the troop across the 320-pixel screen.
  EXPECT_EQ(p[0].X, 320 - 40);
  EXPECT_EQ(p[0].Gauge, kFullGauge);

  // Automatic alignment: the first of two present monsters with half width
  // 40 stands at 16 + 24 + 40, its y raised by half its height.
  troop.autoAlignment = 1;
  p = PlaceTroop(troop, present, sizes, settings, bcNormal, 0, 0, false);
  EXPECT_EQ(p[0].X, 80);
  EXPECT_EQ(p[0].Y, 112 - 20);
  EXPECT_EQ(p[0].Gauge, kHalfGauge);

  p = PlaceTroop(troop, present, sizes, settings, bcNormal, 0, 0, true);
  EXPECT_EQ(p[0].Gauge, 0);  // the party struck first
  p = PlaceTroop(troop, present, sizes, settings, bcFirstStrike, 0, 0, false);
  // The condition empties the monsters' gauges by itself; the party flag is false here.
  EXPECT_EQ(p[1].Gauge, 0);
}

TEST(BattleRulesTest, MonsterYIsClampedByTwoOrderedChecks) {
  struct Case {
    int64_t y;
    int height, result;
  };
  // y is first raised to half the height and then lowered to 230 minus half the height. For a
  // height of 240 the bounds cross, 120 and 110, and the second check wins: 0 becomes 120 and then
  // 110. In the opposite order it would end at 120. The last row would turn into 0 if y were
  // narrowed to 32 bits.
  const Case cases[] = {{5, 40, 20}, {300, 40, 210}, {100, 40, 100}, {0, 240, 110}, {500, 240, 110},
                        {-10, 0, 0}, {1LL << 40, 10, 225}};
  for (const Case& c : cases) EXPECT_EQ(ClampMonsterY(c.y, c.height), c.result) << c.y << " " << c.height;
}

TEST(BattleRulesTest, StartingGaugesByCondition) {
  struct Case {
    int condition;
    bool firstStrike, preemptive;
    int32_t actor, monster;
  };
  // The condition comes before the flags: in a back attack the actors start empty even with both
  // flags set. In a normal battle either flag fills the actors' gauges, but only the first strike
  // also empties the monsters'.
  const Case cases[] = {
      {bcNormal, false, false, kHalfGauge, kHalfGauge}, {bcNormal, true, false, kFullGauge, 0},
      {bcNormal, false, true, kFullGauge, kHalfGauge},  {bcFirstStrike, false, false, kFullGauge, 0},
      {bcSurround, false, false, kFullGauge, 0},        {bcBackAttack, true, true, 0, kFullGauge},
      {bcPincer, false, false, 0, kFullGauge},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActorStartGauge(c.condition, c.firstStrike, c.preemptive), c.actor) << c.condition;
    EXPECT_EQ(MonsterStartGauge(c.condition, c.firstStrike), c.monster) << c.condition;
  }
}

TEST(BattleRulesTest, FacingTurnsTowardTheOtherSide) {
  // The actors' average x is 260. A monster standing exactly there already counts as past them and
  // gets 1.
  const std::vector<int32_t> actors = {250, 270};
  EXPECT_EQ(MonsterFacingToward(bcNormal, 0, 100, actors), 0);  // actors to its right
  EXPECT_EQ(MonsterFacingToward(bcNormal, 0, 300, actors), 1);
  EXPECT_EQ(MonsterFacingToward(bcBackAttack, 0, 100, actors), 0);
  EXPECT_EQ(MonsterFacingToward(bcBackAttack, 0, 260, actors), 1);
  // In these two calls both actors stand to the right of x = 160, yet the results differ from each
  // other. Surround and pincer do not go by where the opponents stand.
  EXPECT_EQ(MonsterFacingToward(bcSurround, 0, 160, actors), 1);
  EXPECT_EQ(MonsterFacingToward(bcPincer, 1, 160, actors), 0);
  EXPECT_EQ(MonsterFacingToward(bcNormal, 0, 100, {}), 1);  // nobody to face

  // For actors the values are mirrored: 0 is expected with the monsters to their left, 1 with the
  // monsters to their right.
  const std::vector<int32_t> monsters = {80, 120};
  EXPECT_EQ(ActorFacingToward(bcNormal, 0, 250, monsters), 0);
  EXPECT_EQ(ActorFacingToward(bcNormal, 0, 50, monsters), 1);
  EXPECT_EQ(ActorFacingToward(bcBackAttack, 0, 50, monsters), 1);
  EXPECT_EQ(ActorFacingToward(bcBackAttack, 0, 250, monsters), 0);
  EXPECT_EQ(ActorFacingToward(bcSurround, 3, 250, monsters), 1);
}

TEST(BattleRulesTest, RatingsKeepOnlyPatternsNearTheBest) {
  struct Case {
    std::vector<int64_t> in, out;
  };
  // The best rating becomes 10 and the others keep their distance from it, down to 0: with a best
  // of 50, 45 becomes 5 and 30 would be -10, so 0. If the best is 0, everything stays 0 and
  // nothing can be picked.
  const Case cases[] = {
      {{50, 45, 30}, {10, 5, 0}},
      {{50, -5, 50}, {10, 0, 10}},  // a negative rating counts 0
      {{0, 0}, {0, 0}},
      {{7}, {10}},
      {{100, 91, 90}, {10, 1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<int64_t> r = c.in;
    // Works in place, so the case's input is copied first.
    ConcentrateRatings(r);
    EXPECT_EQ(r, c.out);
  }
}

TEST(BattleRulesTest, WeightedPickFollowsTheRatingsAndAlwaysFindsOne) {
  TRandom random;
  random.Seed(3);
  std::map<int, int> picks;
  // Only positive ratings count, so the total is 15 and index 0 should come up in 10 of 15 picks.
  // An index rated 0 or below must never be chosen.
  for (int i = 0; i < 1500; ++i) ++picks[PickWeighted({10, 5, 0, -4}, random)];
  EXPECT_EQ(picks.count(2), 0u);
  EXPECT_EQ(picks.count(3), 0u);
  EXPECT_EQ(picks.count(-1), 0u);
  EXPECT_NEAR(picks[0] / 1500.0, 2.0 / 3.0, 0.05);
  // Without a positive rating there is nothing to draw from and -1 is returned, also for an empty
  // list.
  EXPECT_EQ(PickWeighted({0, 0}, random), -1);
  EXPECT_EQ(PickWeighted({-3}, random), -1);
  EXPECT_EQ(PickWeighted({}, random), -1);
}

TEST(BattleRulesTest, TurnCountsMatchByIntervalAndFirstTurn) {
  struct Case {
    int64_t count, interval, first;
    bool match;
  };
  // With an interval of 0 the count must equal the first turn. Otherwise it must have reached the
  // first turn and lie a whole number of intervals past it: for first 3 and interval 2, turn 5
  // matches and turn 6 does not. Turn 2 fails because it comes before the first.
  const Case cases[] = {{0, 0, 0, true}, {1, 0, 0, false}, {3, 0, 3, true}, {2, 2, 3, false},
                        {3, 2, 3, true}, {5, 2, 3, true},  {6, 2, 3, false}, {4, 1, 2, true}};
  for (const Case& c : cases)
    EXPECT_EQ(TurnCountMatches(c.count, c.interval, c.first), c.match) << c.count << " " << c.interval << " " << c.first;
}

// Two monsters (positions 0 and 1) and actor 1; monster 1 has max HP 0.
class FakePageWorld : public IBattlePageWorld {
 public:
  bool SwitchOn(int32_t id) const override { return id == 4; }
  int32_t Variable(int32_t id) const override { return id == 2 ? 5 : 0; }
  int64_t PartyTurns() const override { return partyTurns; }
  int32_t FatiguePercent() const override { return 30; }
  bool HasActingBattler() const override { return acting != kNone; }
  // acting holds either a monster's index or 100 plus an actor's id, so the two cannot be confused
  // while indices stay below 100. kNone lies outside both.
  bool ActingIsMonster(int32_t index) const override { return acting == index; }
  bool ActingIsActor(int32_t id) const override { return acting == 100 + id; }
  bool MonsterHp(int32_t index, int64_t& hp, int64_t& max) const override {
    // Monster 0 is at 20 of 40, which is 50%. Monster 1 has a maximum of 0, so the percentage must
    // be worked out without dividing by it. The result false means that there is no such monster,
    // and leaves hp and max untouched.
    if (index == 0) hp = 20, max = 40;
    else if (index == 1) hp = 0, max = 0;
    else return false;
    return true;
  }
  bool ActorHp(int32_t id, int64_t& hp, int64_t& max) const override {
    if (id != 1) return false;
    hp = 90, max = 100;
    return true;
  }
  bool MonsterTurns(int32_t index, int64_t& turns) const override {
    if (index < 0 || index > 1) return false;
    turns = 2;
    return true;
  }
  bool ActorTurns(int32_t id, int64_t& turns) const override {
    if (id != 1) return false;
    turns = 1;
    return true;
  }
  bool ActorLastCommand(int32_t id, int32_t& command) const override {
    if (id != 1) return false;
    command = 3;
    return true;
  }
  static constexpr int kNone = -1000;
  int acting = kNone;
  // Stays 0, which lets a page with the turn test and its default turn values hold at once.
  int64_t partyTurns = 0;
};

TEST(BattleRulesTest, PageConditionsByTestAndTriggerKind) {
  using T = TLcfBattleEventTrigger;
  struct Case {
    const char* what;
    uint16_t flags;
    // Changes only the fields a row is about and leaves the others at their defaults. The "actor
    // hp" row relies on this: it names no actor, and the world knows only actor 1.
    std::function<void(T&)> set;
    int acting;  // kNone: none given
    bool beforeAction, afterAction, battleStart;
  };
  const int none = FakePageWorld::kNone, actor1 = 101, monster0 = 0, monster1 = 1;
  // Turn and command tests can hold before an action, the switch, variable, fatigue and HP tests
  // after one. The row with a switch and a turn has both kinds and holds at either moment. At the
  // battle start the HP and command rows do not hold, while the satisfied switch, variable,
  // fatigue and turn rows do. A page without tests never runs.
  const Case cases[] = {
      {"no test", 0, [](T&) {}, monster0, false, false, false},
      {"switch on", T::kSwitchA, [](T& c) { c.switchA = 4; }, monster0, false, true, true},
      {"switch off", T::kSwitchB, [](T& c) { c.switchB = 5; }, monster0, false, false, false},
      {"variable", T::kVariable, [](T& c) { c.variableId = 2, c.variableValue = 5; }, monster0, false, true, true},
      {"party turn", T::kTurn, [](T&) {}, monster0, true, false, true},
      {"fatigue", T::kFatigue, [](T& c) { c.fatigueMin = 30, c.fatigueMax = 40; }, monster0, false, true, true},
      {"monster hp 50%", T::kMonsterHp, [](T& c) { c.monsterHpMin = 50, c.monsterHpMax = 50; }, monster0, false,
       true, false},
      {"monster max hp 0 reads 0%", T::kMonsterHp,
       [](T& c) { c.monsterIndex = 1, c.monsterHpMin = 0, c.monsterHpMax = 0; }, monster1, false, true, false},
      {"missing monster", T::kMonsterHp, [](T& c) { c.monsterIndex = 9; }, monster0, false, false, false},
      {"actor hp", T::kActorHp, [](T& c) { c.actorHpMin = 90; }, actor1, false, true, false},
      {"missing actor", T::kActorHp, [](T& c) { c.actorId = 7; }, actor1, false, false, false},
      {"monster turn, the acting one", T::kMonsterTurn, [](T& c) { c.monsterTurnStart = 2; }, monster0, true, false,
       true},
      {"monster turn, another acts", T::kMonsterTurn, [](T& c) { c.monsterTurnStart = 2; }, monster1, false, false,
       true},
      {"monster turn, no one acting", T::kMonsterTurn, [](T& c) { c.monsterTurnStart = 2; }, none, true, false,
       true},
      {"actor turn", T::kActorTurn, [](T& c) { c.actorTurnStart = 1; }, actor1, true, false, true},
      {"command", T::kCommand, [](T& c) { c.commandId = 3; }, actor1, true, false, false},
      {"command, wrong one", T::kCommand, [](T& c) { c.commandId = 2; }, actor1, false, false, false},
      {"switch and turn", T::kSwitchA | T::kTurn, [](T& c) { c.switchA = 4; }, monster0, true, true, true},
  };
  for (const Case& c : cases) {
    T condition;
    condition.flags = c.flags;
    c.set(condition);
    FakePageWorld world;
    world.acting = c.acting;
    EXPECT_EQ(BattlePageConditionHolds(condition, bpBeforeAction, world), c.beforeAction) << c.what;
    EXPECT_EQ(BattlePageConditionHolds(condition, bpAfterAction, world), c.afterAction) << c.what;
    // The battle start gives no acting battler.
    world.acting = none;
    // With no one acting, a monster turn test no longer depends on whose action it is. So the
    // "another acts" row fails before the action but holds here.
    EXPECT_EQ(BattlePageConditionHolds(condition, bpBattleStart, world), c.battleStart) << c.what;
  }
}

TEST(BattleRulesTest, APageRunsOnceUntilTheFlagsAreClearedWhateverThePageCount) {
  TLcfBattleEventPage pages;
  // A hundred pages without tests, which never hold, come before the only one that can run. The
  // result is therefore index 100, and the search has to go through all 101 pages.
  for (int i = 0; i < 101; ++i) pages.Add()->trigger.flags = 0;
  pages.Items(100)->trigger.flags = TLcfBattleEventTrigger::kSwitchA;
  pages.Items(100)->trigger.switchA = 4;
  FakePageWorld world;
  std::vector<uint8_t> done;
  EXPECT_EQ(FindBattlePage(pages, done, bpBattleStart, world), 100);
  // The list started empty; the search enlarges it to one flag per page and marks the page it
  // returns. The caller keeps it between calls, which is what makes a page run only once.
  EXPECT_EQ(done.size(), 101u);
  EXPECT_EQ(FindBattlePage(pages, done, bpBattleStart, world), -1);
  done.assign(done.size(), 0);
  EXPECT_EQ(FindBattlePage(pages, done, bpAfterAction, world), 100);

  // The first page that holds wins; the next call finds the one after it.
  TLcfBattleEventPage two;
  for (int i = 0; i < 2; ++i) two.Add()->trigger.flags = TLcfBattleEventTrigger::kTurn;
  // The flags belong to the former set of pages and must not carry over to this one.
  done.clear();
  EXPECT_EQ(FindBattlePage(two, done, bpBattleStart, world), 0);
  EXPECT_EQ(FindBattlePage(two, done, bpBattleStart, world), 1);
  EXPECT_EQ(FindBattlePage(two, done, bpBattleStart, world), -1);
}

TEST(BattleRulesTest, BattleEndsLeadToTheFieldOrTheGameOver) {
  struct Case {
    int result;
    bool test, event, continues, handling, teleport;
    int scene;
    bool counted, toDestination, commonEvent;
  };
  // Scene 7 is the way out after a lost or test battle, 0 the way back, and a battle is counted
  // exactly when it leads back. Defeat handling applies only to an encounter; an event battle must
  // say itself that it goes on. The teleport comes only on top of handling, as the two encounter
  // rows with handling show.
  const Case cases[] = {
      {brVictory, false, false, false, false, false, 0, true, false, false},
      {brEscape, false, true, false, true, true, 0, true, false, false},
      {brEnded, false, true, false, false, false, 0, true, false, false},
      {brDefeat, false, false, false, false, false, 7, false, false, false},  // no handling: game over
      {brDefeat, false, true, false, true, true, 7, false, false, false},     // event battle: game over
      {brDefeat, false, true, true, false, false, 0, true, false, false},     // the event goes on
      {brDefeat, false, false, false, true, true, 0, true, true, true},       // encounter with handling
      {brDefeat, false, false, false, true, false, 0, true, false, true},     // handling, no destination
      {brVictory, true, false, false, false, false, 7, false, false, false},  // the battle test ends
      {brDefeat, true, true, false, true, true, 7, false, false, false},
  };
  for (const Case& c : cases) {
    TLcfBattle settings;
    settings.defeatHandling = c.handling;
    settings.defeatTeleport = c.teleport;
    const TBattleEndRoute r = RouteBattleEnd(c.result, c.test, c.event, c.continues, settings);
    const std::string what = std::to_string(c.result) + (c.test ? " test" : "") + (c.event ? " event" : "") +
                             (c.continues ? " continues" : "") + (c.handling ? " handling" : "");
    EXPECT_EQ(r.Scene, c.scene) << what;
    EXPECT_EQ(r.Counted, c.counted) << what;
    EXPECT_EQ(r.DefeatTeleport, c.toDestination) << what;
    EXPECT_EQ(r.DefeatCommonEvent, c.commonEvent) << what;
    // In these rows the wait depends on the battle test alone, not on the result.
    EXPECT_EQ(r.WaitBeforeGameOver, c.test) << what;
  }
}

TEST(BattleRulesTest, VictoryLinesNameWhatWasWon) {
  TLcfVocabulary words;
  words.victory = "Victory!";
  words.expReceived = "EXP gained";
  words.goldReceivedA = "Found";
  words.currency = "G";
  words.goldReceivedB = "!";
  words.itemReceived = " found";
  TBattleRewards rewards;
  rewards.Experience = 12;
  rewards.Gold = 30;
  rewards.Drops = {2};
  const auto name = [](int32_t id) { return "Item" + std::to_string(id); };
  // The literals are split after \x01 because a hex escape takes in every hex digit that follows:
  // the E of "EXP" and the digits of "30G" would otherwise become part of it.
  EXPECT_EQ(VictoryLines(words, rewards, name),
            (std::vector<std::string>{"Victory!\\|", "12\x01" "EXP gained\\.", "Found\x01" "30G!\\.",
                                      "Item2 found\\."}));
  rewards = {};
  // Rewards of zero and an empty drop list add no lines, so only the victory message is left.
  EXPECT_EQ(VictoryLines(words, rewards, name), (std::vector<std::string>{"Victory!\\|"}));

  // This does not fit in 32 bits, so the limit has to be applied before any narrowing.
  rewards.Experience = 5'000'000'000LL;
  rewards.Gold = -4;
  ClampRewards(rewards);
  EXPECT_EQ(rewards.Experience, kMaxExperience);
  EXPECT_EQ(rewards.Gold, 0);
}

// The first argument is the chance, the second the draw, and equality counts as a drop. With draws
// of 0 to 99, a chance of 30 therefore succeeds for 31 of them.
TEST(BattleRulesTest, DropsFallWhenTheChanceReachesTheDraw) {
  EXPECT_TRUE(DropFalls(0, 0));  // a chance of 0 still drops once in a hundred
  EXPECT_FALSE(DropFalls(0, 1));
  EXPECT_TRUE(DropFalls(30, 30));
  EXPECT_FALSE(DropFalls(30, 31));
  EXPECT_TRUE(DropFalls(100, 99));
}

TEST(BattleRulesTest, ActorsMoveForwardAndBackOnTheirCounter) {
  const TBattlePoint home{100, 100}, target{200, 50};
  struct Case {
    int c;
    bool jump;
    TBattlePoint forward, back;
  };
  // The way there takes counts 0 to 25 and the way back 25 to 50; outside its own part each
  // function stays at its start or end. At 12 the actor has gone 12/25 of the way: 100 + 48 = 148
  // and 100 - 24 = 76, and the jump lifts that by 15 to 61. At 26 the way back has covered 1/25,
  // giving 196 and 52, and the jump lifts it by 1.
  const Case cases[] = {
      {0, false, {100, 100}, {200, 50}},
      {12, false, {148, 76}, {200, 50}},
      {12, true, {148, 61}, {200, 50}},  // the arc: trunc(sin(61/256 turn) * 16) = 15 up
      {25, false, {200, 50}, {200, 50}},
      {26, false, {200, 50}, {196, 52}},
      {26, true, {200, 50}, {196, 51}},  // the sine is negative past half a turn
      {50, true, {200, 50}, {100, 100}},
      {51, false, {200, 50}, {100, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveForwardPosition(home, target, c.c, c.jump), c.forward) << c.c << (c.jump ? " jump" : "");
    EXPECT_EQ(MoveBackPosition(home, target, c.c, c.jump), c.back) << c.c << (c.jump ? " jump" : "");
  }
}

TEST(BattleRulesTest, ProjectilesFlyStraightOrInAnArc) {
  const TBattlePoint from{100, 100}, to{20, 60};
  // The time is 40 * (speed + 1), with the speed held in 0..2 first.
  EXPECT_EQ(ProjectileTime(0), 40);
  EXPECT_EQ(ProjectileTime(2), 120);
  EXPECT_EQ(ProjectileTime(7), 120);  // clamped into 0..2
  EXPECT_EQ(ProjectileTime(-3), 40);
  struct Case {
    int c;
    TBattlePoint straight, arc;
  };
  // r = sqrt(80^2 + 40^2) / 2 = 44.7 about the midpoint (60, 80).
  const Case cases[] = {
      {0, {100, 100}, {104, 80}},
      {12, {76, 88}, {48, 59}},  // f = 76: cos -0.29, sin 0.96
      {20, {60, 80}, {16, 80}},  // the arc arrives at half the time
      {40, {20, 60}, {104, 80}},
      {50, {20, 60}, {104, 80}},  // past the time it stays where it ended
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProjectilePosition(from, to, c.c, 40, false), c.straight) << c.c;
    EXPECT_EQ(ProjectilePosition(from, to, c.c, 40, true), c.arc) << c.c;
  }
  EXPECT_EQ(ProjectilePosition(from, to, 5, 0, false), to);  // no division by a zero time
}

TEST(BattleRulesTest, PosesDrawFromTheirSlotOfTheSet) {
  struct Case {
    int pose, facing, slot;
  };
  // Poses 1 and 2 exchange their slots when the facing changes. The 6 and 13 passed in the call
  // below are the slots expected for poses 5 and 9. Some poses share a slot, such as 4 and 12, and
  // numbers outside the known set, such as 99, fall back to slot 0.
  const Case cases[] = {{1, 0, 1}, {1, 1, 2}, {2, 0, 2}, {2, 1, 1}, {3, 1, 1},  {4, 0, 8},  {12, 0, 8},
                        {5, 0, 6}, {6, 0, 11}, {7, 0, 4}, {8, 0, 5}, {9, 0, 13}, {10, 0, 7}, {13, 0, 9},
                        {16, 1, 9}, {14, 0, 10}, {15, 0, 0}, {17, 0, 0}, {0, 0, 0},  {99, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(PoseSlot(c.pose, c.facing, 6, 13), c.slot) << c.pose << " " << c.facing;
}

TEST(BattleRulesTest, CombosRepeatAttacksAndSkillsGivenByTheirCommand) {
  TLcfBattle battle;
  const int32_t types[] = {TLcfBattleCMDItem::kAttack, TLcfBattleCMDItem::kSkill, TLcfBattleCMDItem::kSkillSubset,
                           TLcfBattleCMDItem::kDefend, TLcfBattleCMDItem::kItem, TLcfBattleCMDItem::kEscape};
  // Command ids start at 1, so id 1 takes the first type in the list; the table below refers to
  // them by these ids.
  for (int32_t id = 1; id <= 6; ++id) battle.battleCommands.Get(id)->type = types[id - 1];
  struct Case {
    const char* name;
    int32_t last, combo;
    int64_t count;
    int repeats;
  } cases[] = {
      {"attack", 1, 1, 3, 3},
      {"skill", 2, 2, 2, 2},
      {"skill subset", 3, 3, 4, 4},
      {"defend acts once", 4, 4, 3, 1},
      {"item acts once", 5, 5, 3, 1},
      {"escape acts once", 6, 6, 3, 1},
      {"another command than the combo's", 2, 1, 3, 1},
      {"no combo", 1, 0, 3, 1},
      {"a command that does not exist", 9, 9, 3, 1},
      {"a count of 0 still acts", 1, 1, 0, 1},
      {"a negative count still acts", 1, 1, -5, 1},
      {"a huge count is held", 1, 1, int64_t(1) << 40, 99},
  };
  // The count applies only if the last command is the combo's own and is an attack, a skill or a
  // skill subset; otherwise the result is 1. It is held in 1..99 while still 64 bits wide: the low
  // 32 bits of 2^40 are all 0, so narrowing it first would give 1 instead of 99.
  for (const Case& c : cases) EXPECT_EQ(ComboRepeats(battle, c.last, c.combo, c.count), c.repeats) << c.name;
}

}  // namespace
}  // namespace vsk
