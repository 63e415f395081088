/*
 * Tests HP, MP, parameters and states through actor 1 of a fresh TPartyWorld. The state rules are
 * the core: adding a state can be refused or can remove others depending on priority, and the
 * death state and HP 0 are kept in step from both sides. HP and MP calls return the amount that
 * really changed after limiting, and some also set the pop-up shown for it.
 */
#include <gtest/gtest.h>

#include "party/PartyFixture.h"

namespace vsk {
namespace {

using namespace test;

TEST(UnitHpTest, GainAndLoseAreClampedAndReturnWhatChanged) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  ASSERT_EQ(a.MaxHP(), 100);
  ASSERT_EQ(a.HP, 100);
  EXPECT_EQ(a.LoseHP(30, true), 30);
  EXPECT_EQ(a.popupValue, 30);
  // HP were 70 of 100, so only 30 of the 500 count.
  EXPECT_EQ(a.GainHP(500), 30);
  EXPECT_EQ(a.popupColour, kPopupRecovery);
  EXPECT_EQ(a.LoseHP(INT32_MAX, false), 99);  // not killed: back to 1
  EXPECT_EQ(a.HP, 1);
  EXPECT_FALSE(a.HasState(kDeath));
  EXPECT_EQ(a.GainHP(INT32_MAX), 99);
  // Reaching 0 HP adds the death state by itself. From then on GainHP cannot revive; the state has
  // to be removed first.
  EXPECT_EQ(a.LoseHP(100, true), 100);
  EXPECT_TRUE(a.HasState(kDeath));
  EXPECT_EQ(a.GainHP(50), 0);  // nothing for the dead
  EXPECT_EQ(a.LoseHP(5, true), 0);
  EXPECT_EQ(a.HPColour(), 5);
}

TEST(UnitHpTest, LoseHPNoKillAndIfAny) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  a.HP = 10;
  EXPECT_EQ(a.LoseHPNoKill(50), 9);
  EXPECT_EQ(a.HP, 1);
  // A value no loss would produce, so the check below can tell that the pop-up was left alone.
  a.popupValue = -1;
  EXPECT_EQ(a.LoseHPNoKill(5), 0);
  EXPECT_EQ(a.popupValue, -1);  // no loss, no pop-up
  a.HP = 10;
  EXPECT_EQ(a.LoseHPIfAny(50, false), 9);
  EXPECT_EQ(a.popupValue, 9);  // what was lost
  a.HP = 10;
  // The flag allows killing. It also changes the pop-up, which then shows the full 50 dealt rather
  // than the 10 HP there were to lose.
  EXPECT_EQ(a.LoseHPIfAny(50, true), 10);
  EXPECT_EQ(a.popupValue, 50);  // what was dealt
  EXPECT_TRUE(a.IsDead());
}

TEST(UnitHpTest, MPAndColours) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  ASSERT_EQ(a.MaxMP(), 20);
  EXPECT_EQ(a.LoseMP(15), 15);
  // 5 of 20 is exactly a quarter, which still counts as low. HP follow the same limit below: 25 of
  // 100 is low and 26 is not.
  EXPECT_EQ(a.MPColour(), 4);
  EXPECT_EQ(a.LoseMP(15), 5);
  EXPECT_EQ(a.GainMP(INT32_MAX), 20);
  EXPECT_EQ(a.MPColour(), 0);
  a.HP = 25;
  EXPECT_EQ(a.HPColour(), 4);
  a.HP = 26;
  EXPECT_EQ(a.HPColour(), 0);
}

TEST(UnitParameterTest, ModifiersStayWithinHalfBelowAndTheBaseAbove) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  // With a base attack of 100 the modifier may run from -50 to 100. Here it stops at 100, and the
  // next call goes from 100 down to -50, which is why it returns -150.
  EXPECT_EQ(a.ChangeModifier(upAttack, 500), 100);
  EXPECT_EQ(a.Attack(), 200);
  EXPECT_EQ(a.ChangeModifier(upAttack, -1000), -150);
  EXPECT_EQ(a.Attack(), 50);
  EXPECT_EQ(a.ChangeModifier(upMaxHP, 10), 0);  // not a parameter with a modifier
  EXPECT_EQ(a.ChangeModifier(7, 10), 0);
}

struct TStateParamCase {
  const char* name;
  std::vector<int32_t> states;
  int32_t attack;
  int32_t agility;
};

TEST(UnitParameterTest, HalvingAndDoublingStates) {
  // Attack and agility treat opposite states differently: on attack halving and doubling cancel
  // out, while on agility just one of them takes effect.
  const TStateParamCase cases[] = {
      {"none", {}, 100, 50},
      {"halving attack", {kWeak}, 50, 50},
      {"doubling attack", {kMighty}, 200, 50},
      {"halving and doubling attack cancel", {kWeak, kMighty}, 100, 50},
      {"halving agility", {kSlow}, 100, 25},
      {"doubling agility", {kQuick}, 100, 100},
      {"on agility the lower id counts", {kSlow, kQuick}, 100, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPartyWorld w;
    auto& a = w.Actor(1);
    for (int32_t s : c.states) a.AddState(s);
    EXPECT_EQ(a.Attack(), c.attack);
    EXPECT_EQ(a.Agility(), c.agility);
  }
}

TEST(UnitParameterTest, HalvingNeverGoesBelowOne) {
  TPartyWorld w;
  // Sets attack to 1 at each level, so halving it in whole numbers would give 0.
  for (auto& v : w.db.actors.Find(1)->curves.values[prAttack]) v = 1;
  auto& a = w.Actor(1);
  a.AddState(kWeak);
  EXPECT_EQ(a.Attack(), 1);
}

TEST(UnitStateTest, PriorityDecidesWhatMayStay) {
  struct TCase {
    const char* name;
    std::vector<int32_t> add;
    std::vector<int32_t> afflicted;
    int32_t top;
  };
  // A state ten or more priority points below the top one cannot stay, whichever of the two came
  // first; up to nine points below, both remain.
  const TCase cases[] = {
      {"poison on a dead actor fails", {kDeath, kPoison}, {kDeath}, kDeath},
      {"death cures poison", {kPoison, kDeath}, {kDeath}, kDeath},
      {"states within 9 of each other stay", {kPoison, kSleep}, {kPoison, kSleep}, kPoison},
      {"exactly ten below the top goes", {kPoison, kBattleOnly}, {kPoison}, kPoison},
      {"a new top removes what lies ten below", {kBattleOnly, kPoison}, {kPoison}, kPoison},
      {"equal priorities: the higher id is on top", {kWeak, kMighty}, {kWeak, kMighty}, kMighty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPartyWorld w;
    auto& a = w.Actor(1);
    // The order of adding matters, since the priority rule is applied on each call and not once at
    // the end.
    for (int32_t s : c.add) a.AddState(s);
    std::vector<int32_t> afflicted;
    for (int32_t s = 1; s <= 8; ++s)
      if (a.HasState(s)) afflicted.push_back(s);
    EXPECT_EQ(afflicted, c.afflicted);
    EXPECT_EQ(a.TopState(), c.top);
  }
}

TEST(UnitStateTest, DeathSetsHPToZeroAndItsRemovalToOne) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  a.AddState(kDeath);
  EXPECT_EQ(a.HP, 0);
  EXPECT_FALSE(a.IsAlive());
  EXPECT_FALSE(a.CanAct());
  EXPECT_TRUE(a.PermanentlyUnable());
  // Removing the state brings the actor back with 1 HP, as it would otherwise be alive with none.
  a.RemoveState(kDeath);
  EXPECT_EQ(a.HP, 1);
  EXPECT_TRUE(a.IsAlive());
}

TEST(UnitStateTest, UnknownStatesAreIgnored) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  a.AddState(99);
  a.AddState(0);
  a.AddState(-4);
  EXPECT_FALSE(a.HasAnyState());
  EXPECT_EQ(a.StateTurns(99), 0);
  // Removing an unknown state must simply do nothing; an exception here would fail the test.
  a.RemoveState(99);
}

TEST(UnitStateTest, TopStatesListsFiveByPriorityThenId) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  for (int32_t s : {kPoison, kWeak, kMighty, kSlow, kQuick, kSleep}) a.AddState(s);
  a.TopStates();
  // Six states are on but there are five places, so kSlow, the last in order, is left out. Between
  // equal priorities the higher id goes first, as with kMighty before kWeak.
  EXPECT_EQ(a.topStates, (std::array<int32_t, 5>{kPoison, kSleep, kMighty, kWeak, kQuick}));
}

TEST(UnitStateTest, FullRecoverClearsEveryStateWithoutTheRules) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  a.AddState(kPoison);
  a.AddState(kDeath);
  a.MP = 0;
  // Taking death away through RemoveState would leave 1 HP; here HP and MP must both be full
  // afterwards.
  a.FullRecover();
  EXPECT_FALSE(a.HasAnyState());
  EXPECT_EQ(a.HP, a.MaxHP());
  EXPECT_EQ(a.MP, a.MaxMP());
}

}  // namespace
}  // namespace vsk
