/*
 * Checks the party's rules for members, items, gold, timers, counters, averages and item use
 * against the numbers of the fixture. Each test or table case builds a fresh TPartyWorld, so no
 * state passes from one to the next. A check calls the party, then compares its public fields and
 * getters, or what the services recorded, such as face loads and event refreshes. Table cases
 * carry a SCOPED_TRACE label, so a failure names its case.
 */
#include <gtest/gtest.h>

#include "party/PartyFixture.h"

namespace vsk {
namespace {

using test::TPartyWorld;

TEST(PartyMembersTest, NewGameTakesTheDatabasePartyAndLoadsTheirFaces) {
  TPartyWorld w;
  ASSERT_EQ(w.party->MemberCount(), 2);
  EXPECT_EQ(w.party->MemberId(0), 1);
  EXPECT_EQ(w.party->MemberId(1), 2);
  EXPECT_EQ(w.party->Member(2), nullptr);
  EXPECT_EQ(w.party->Member(-1), nullptr);
  EXPECT_EQ(w.party->Member(1), &w.Actor(2));
  EXPECT_EQ(w.rec.faces, (std::vector<std::string>{"Faces:0", "Faces:1"}));
}

// Reset reads the database again and replaces the party {1, 2} of construction. Of the six
// entries, 9 and 0 have no actor and the second 3 is a repeat, which leaves 3, 4 and 5.
TEST(PartyMembersTest, NewGameSkipsActorsTheDatabaseLacksAndDuplicates) {
  TPartyWorld w;
  w.db.system.partySize = 6;
  w.db.system.party = {3, 9, 3, 0, 4, 5};
  w.party->Reset();
  EXPECT_EQ(w.party->members, (std::vector<uint16_t>{3, 4, 5}));
}

TEST(PartyMembersTest, AFifthOrARepeatedMemberIsIgnored) {
  TPartyWorld w;
  w.party->AddMember(3);
  w.party->AddMember(4);
  w.party->AddMember(5);
  w.party->AddMember(1);
  EXPECT_EQ(w.party->members, (std::vector<uint16_t>{1, 2, 3, 4}));
  EXPECT_TRUE(w.party->IsMember(4));
  EXPECT_FALSE(w.party->IsMember(5));
}

TEST(PartyMembersTest, RemovingTheFirstMovesTheOthersUpWithTheirFaces) {
  TPartyWorld w;
  w.party->AddMember(3);
  // Forgets the faces loaded so far, so the list below holds just what the removal reloads.
  w.rec.faces.clear();
  w.party->RemoveMember(1);
  EXPECT_EQ(w.party->members, (std::vector<uint16_t>{2, 3}));
  EXPECT_EQ(w.rec.faces, (std::vector<std::string>{"Faces:1", "Faces:2"}));
  w.party->RemoveMember(5);  // not a member
  EXPECT_EQ(w.party->MemberCount(), 2);
}

TEST(PartyMembersTest, AnActorTheDatabaseLacksIsAnError) {
  TPartyWorld w;
  try {
    w.party->AddMember(7);
    // FAIL returns from the test instead of throwing, so the catch below can't swallow it. It is
    // reached if AddMember accepts 7, an id past the fixture's five actors.
    FAIL();
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()), Message(kMsgActor));
  }
}

// n is 64 bits wide so a step can ask for more than a 32-bit count holds; a u step ignores it.
struct TItemStep {
  char op;  // g gain, l lose, u use one charge
  int32_t item;
  int64_t n;
};

struct TItemCase {
  const char* name;
  std::vector<TItemStep> steps;
  int32_t item;
  int32_t count;
  int32_t uses;
};

TEST(PartyInventoryTest, SequencesOfGainsLossesAndUses) {
  using namespace test;
  // The low 32 bits of 1 << 40 are zero: narrowing it before the limit is applied would leave 0
  // swords after the gain and 3 after the loss. In the three-use cases, two units with two charges
  // spent read 2 and 2; the third charge takes a unit and gives 1 and 0.
  const TItemCase cases[] = {
      {"60 and 50 hold 99", {{'g', kSword, 60}, {'g', kSword, 50}}, kSword, 99, 0},
      {"a huge gain holds 99", {{'g', kSword, int64_t(1) << 40}}, kSword, 99, 0},
      {"nothing gained of item 0 or a count below 1", {{'g', 0, 5}, {'g', kSword, 0}, {'g', kSword, -3}}, kSword, 0, 0},
      {"losing more than held removes the entry", {{'g', kSword, 3}, {'l', kSword, 5}}, kSword, 0, 0},
      {"a huge loss removes the entry", {{'g', kSword, 3}, {'l', kSword, int64_t(1) << 40}}, kSword, 0, 0},
      {"a loss of nothing changes nothing", {{'g', kTripleUse, 2}, {'u', kTripleUse, 0}, {'l', kTripleUse, 0}},
       kTripleUse, 2, 1},
      {"two uses of a three-use item", {{'g', kTripleUse, 2}, {'u', kTripleUse, 0}, {'u', kTripleUse, 0}},
       kTripleUse, 2, 2},
      {"the third use takes one unit",
       {{'g', kTripleUse, 2}, {'u', kTripleUse, 0}, {'u', kTripleUse, 0}, {'u', kTripleUse, 0}}, kTripleUse, 1, 0},
      {"a loss resets the uses spent", {{'g', kTripleUse, 3}, {'u', kTripleUse, 0}, {'l', kTripleUse, 1}},
       kTripleUse, 2, 0},
      {"a gain leaves the uses spent", {{'g', kTripleUse, 1}, {'u', kTripleUse, 0}, {'g', kTripleUse, 1}},
       kTripleUse, 2, 1},
      {"a one-use item goes at once", {{'g', kPotion, 2}, {'u', kPotion, 0}}, kPotion, 1, 0},
      {"an item not held is not used", {{'u', kPotion, 0}}, kPotion, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPartyWorld w;
    for (const auto& s : c.steps) {
      if (s.op == 'g') w.party->GainItem(s.item, s.n);
      if (s.op == 'l') w.party->LoseItem(s.item, s.n);
      if (s.op == 'u') w.party->UseItemCharge(s.item);
    }
    EXPECT_EQ(w.party->ItemCount(c.item), c.count);
    // -1 stands for no entry. An entry must exist exactly when the count is above 0, so a used-up
    // item may not stay in the list.
    int pos = -1;
    for (int i = 0; i < w.party->ItemEntryCount(); ++i)
      if (w.party->ItemIdAt(i) == c.item) pos = i;
    EXPECT_EQ(pos >= 0, c.count > 0);
    if (pos >= 0) {
      EXPECT_EQ(w.party->ItemUsesAt(pos), c.uses);
    }
  }
}

TEST(PartyInventoryTest, EntriesStaySortedAndPositionsOutsideReadZero) {
  TPartyWorld w;
  for (int32_t id : {9, 2, 5, 2, 13, 1}) w.party->GainItem(id, 1);
  EXPECT_EQ(w.party->itemIds, (std::vector<uint16_t>{1, 2, 5, 9, 13}));
  EXPECT_EQ(w.party->ItemCountAt(1), 2);
  EXPECT_EQ(w.party->ItemIdAt(5), 0);
  EXPECT_EQ(w.party->ItemCountAt(-1), 0);
  w.party->LoseItem(5, 1);
  EXPECT_EQ(w.party->itemIds, (std::vector<uint16_t>{1, 2, 9, 13}));
}

TEST(PartyInventoryTest, EquippedItemsCountForHasItem) {
  TPartyWorld w;
  w.party->GainItem(test::kSword, 1);
  // Equip takes the sword out of the bag, so the count drops to 0 while HasItem still finds it on
  // a member.
  w.Actor(1).Equip(esWeapon, test::kSword);
  EXPECT_EQ(w.party->ItemCount(test::kSword), 0);
  EXPECT_EQ(w.party->EquippedCount(test::kSword), 1);
  EXPECT_TRUE(w.party->HasItem(test::kSword));
  w.Actor(3).SetEquipment(esWeapon, test::kSword);  // not in the party
  EXPECT_EQ(w.party->EquippedCount(test::kSword), 1);
  EXPECT_FALSE(w.party->HasItem(test::kMail));
}

TEST(PartyGoldTest, GoldIsClampedAtBothEnds) {
  TPartyWorld w;
  w.party->GainGold(500000);
  w.party->GainGold(600000);
  EXPECT_EQ(w.party->gold, 999999);
  // Adding INT64_MAX to 999999 would overflow even in 64 bits, so the amount has to be limited
  // before the sum.
  w.party->GainGold(INT64_MAX);
  EXPECT_EQ(w.party->gold, 999999);
  w.party->LoseGold(2000000);
  EXPECT_EQ(w.party->gold, 0);
  w.party->GainGold(100);
  w.party->LoseGold(INT64_MAX);
  EXPECT_EQ(w.party->gold, 0);
  w.party->GainGold(-50);
  EXPECT_EQ(w.party->gold, 0);
}

struct TTimerCase {
  int64_t seconds;
  int32_t frames;
  int32_t shown;
};

// For example, 1 second holds 60 + 59 = 119 frames and shows 119 / 60 = 1. The top is 5999 * 60 +
// 59 = 359999. The INT64 cases would overflow in the multiplication, so the seconds must be
// limited first. Setting neither starts the timer nor touches the other one.
TEST(PartyTimerTest, SettingHoldsSecondsTimesSixtyPlus59Clamped) {
  const TTimerCase cases[] = {
      {0, 59, 0}, {1, 119, 1}, {5999, 359999, 5999}, {6000, 359999, 5999}, {-3, 0, 0}, {INT64_MAX, 359999, 5999},
      {INT64_MIN, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    TPartyWorld w;
    w.party->SetTimer(1, c.seconds);
    EXPECT_EQ(w.party->Timer(1).frames, c.frames);
    EXPECT_EQ(w.party->TimerSeconds(1), c.shown);
    EXPECT_EQ(w.party->Timer(0).frames, 0);
    EXPECT_FALSE(w.party->Timer(1).running);
  }
}

// A running timer stops when an update leaves it below 60 frames, at 0 seconds shown. Here 59 goes
// to 58, and stopping also clears the two flags given at the start.
TEST(PartyTimerTest, AZeroSecondTimerStopsAtItsFirstUpdate) {
  TPartyWorld w;
  w.party->SetTimer(0, 0);
  w.party->StartTimer(0, true, true);
  EXPECT_TRUE(w.party->Timer(0).visible);
  w.party->UpdateTimers();
  EXPECT_EQ(w.party->Timer(0).frames, 58);
  EXPECT_FALSE(w.party->Timer(0).running);
  EXPECT_FALSE(w.party->Timer(0).visible);
  EXPECT_FALSE(w.party->Timer(0).runsInBattle);
}

TEST(PartyTimerTest, ARunningTimerStopsItselfSTimes60FramesLaterAndRefreshesPagesEachSecond) {
  TPartyWorld w;
  w.party->SetTimer(1, 3);
  w.party->StartTimer(1, false, false);
  int frames = 0;
  // The bound of 1000 ends the loop if the timer never stops. It starts at 3 * 60 + 59 = 239
  // frames, and 180 updates bring it to 59; the refreshes fall where the shown second changes.
  while (w.party->Timer(1).running && frames < 1000) {
    w.party->UpdateTimers();
    ++frames;
  }
  EXPECT_EQ(frames, 180);
  EXPECT_EQ(w.party->Timer(1).frames, 59);
  EXPECT_EQ(w.rec.eventRefreshes, 3);  // 179, 119 and 59 frames left
  w.party->UpdateTimers();
  EXPECT_EQ(w.party->Timer(1).frames, 59);  // stopped: frames stay
}

TEST(PartyTimerTest, AStoppedTimerKeepsItsFrames) {
  TPartyWorld w;
  w.party->SetTimer(0, 10);
  w.party->StartTimer(0, true, false);
  w.party->UpdateTimers();
  w.party->StopTimer(0);
  for (int i = 0; i < 5; ++i) w.party->UpdateTimers();
  EXPECT_EQ(w.party->Timer(0).frames, 658);
}

// With an interval of 0 only the start turn matches; otherwise the start turn and each interval
// after it, never an earlier turn: 2 and 1 give 1, 3, 5, 7.
TEST(PartyCountersTest, TurnMatches) {
  struct TCase {
    int32_t interval, start;
    std::vector<int32_t> turns;  // of 0..8, those that match
  };
  const TCase cases[] = {
      {0, 3, {3}},
      {2, 1, {1, 3, 5, 7}},
      {3, 0, {0, 3, 6}},
      {1, 4, {4, 5, 6, 7, 8}},
      {0, 0, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.interval << "," << c.start);
    TPartyWorld w;
    std::vector<int32_t> matched;
    for (int32_t t = 0; t <= 8; ++t) {
      // Asked before counting, because a new world is at turn 0 and t has to equal the party's
      // turn.
      if (w.party->TurnMatches(c.interval, c.start)) matched.push_back(t);
      w.party->CountTurn();
    }
    EXPECT_EQ(matched, c.turns);
  }
}

TEST(PartyCountersTest, CountersCountAndStopAtTheTop) {
  TPartyWorld w;
  w.party->CountBattle();
  w.party->CountVictory();
  w.party->CountVictory();
  w.party->CountDefeat();
  w.party->CountEscape();
  w.party->CountStep();
  EXPECT_EQ(w.party->battleCount, 1);
  EXPECT_EQ(w.party->victoryCount, 2);
  EXPECT_EQ(w.party->defeatCount, 1);
  EXPECT_EQ(w.party->escapeCount, 1);
  EXPECT_EQ(w.party->stepCount, 1);
  w.party->stepCount = INT32_MAX;
  w.party->CountStep();
  EXPECT_EQ(w.party->stepCount, INT32_MAX);
  w.party->CountTurn();
  w.party->ResetTurns();
  EXPECT_EQ(w.party->turnCount, 0);
}

TEST(PartyStatisticsTest, AveragesAndFatigue) {
  TPartyWorld w;
  EXPECT_EQ(w.party->AverageAgility(), 50);
  EXPECT_EQ(w.party->AverageLevel(), 1);
  EXPECT_EQ(w.party->FatiguePercent(), 0);  // full HP and MP
  auto& a = w.Actor(1);
  auto& b = w.Actor(2);
  // HP weighs twice as much as MP: full ratios give 2 + 1 = 3 parts of 3, which is 0 percent
  // fatigue.
  a.HP = a.MaxHP() / 2;
  b.HP = b.MaxHP() / 2;
  a.MP = b.MP = 0;
  // HP term 0.5 * 2, MP term 0: 100 - trunc(100 / 3).
  EXPECT_EQ(w.party->FatiguePercent(), 67);
  a.AddState(test::kSlow);  // 25
  EXPECT_EQ(w.party->AverageAgility(), 37);
}

// With no members, the averages fall back to 1 and fatigue to 0 instead of dividing by zero.
TEST(PartyStatisticsTest, AnEmptyPartyDividesByNothing) {
  TPartyWorld w;
  w.party->RemoveMember(1);
  w.party->RemoveMember(2);
  EXPECT_EQ(w.party->AverageAgility(), 1);
  EXPECT_EQ(w.party->AverageLevel(), 1);
  EXPECT_EQ(w.party->FatiguePercent(), 0);
}

TEST(PartyStatisticsTest, MembersWithNoMaxMPCountTheMPTermAsZero) {
  TPartyWorld w;
  for (int id = 1; id <= 2; ++id) {
    // The curve is zeroed after the world was built, so MaxMP drops to 0 while the MP from the
    // reset would remain; hence MP is set to 0 as well. HP stays full, 2 parts of 3.
    for (auto& v : w.db.actors.Find(id)->curves.values[prMaxSp]) v = 0;
    w.Actor(id).MP = 0;
  }
  EXPECT_EQ(w.party->FatiguePercent(), 34);  // 100 - trunc(200 / 3)
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

using namespace test;

TEST(PartyItemUseTest, WhatCanBeUsedWhere) {
  // Ids run on from 20, past the fixture's last item 13, so the new entries replace none of its
  // items.
  enum : int32_t { kBook = 20, kSeed, kSwitchItem, kTeleportItem, kHealItem, kFireItem, kSkillRing };
  struct TCase {
    const char* name;
    int32_t item;
    bool menu, battle;
  };
  const TCase cases[] = {
      {"medicine", kPotion, true, true},
      {"field-only medicine", kTripleUse, true, false},
      {"a book", kBook, true, false},
      {"a seed", kSeed, true, false},
      {"a switch item usable on the field only", kSwitchItem, true, false},
      {"a common item", kCommonItem, false, false},
      {"a weapon", kSword, false, false},
      {"a teleport item with one destination", kTeleportItem, false, false},
      {"a healing special item", kHealItem, true, true},
      {"an attacking special item", kFireItem, false, true},
      {"equipment that casts a self skill", kSkillRing, true, true},
      {"item 0", 0, false, false},
      {"an item the database lacks", 99, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPartyWorld w;
    w.db.items.Find(kTripleUse)->fieldOnly = 1;
    auto add = [&](int32_t id, uint8_t type, int32_t skill) {
      auto* i = w.db.items.Get(id);
      i->itemType = type;
      i->skillId = skill;
      return i;
    };
    add(kBook, itBook, kHeal);
    add(kSeed, itSeed, kHeal);
    add(kSwitchItem, itSwitch, 1);
    w.db.skills.Get(4)->skillType = 1;  // teleport
    add(kTeleportItem, itSpecial, 4);
    add(kHealItem, itSpecial, kHeal);
    add(kFireItem, itSpecial, kFireball);
    add(kSkillRing, itAccessory, kPowerUp)->useSkill = 1;
    // One world is asked in three scenes in turn, as the scene is read at each call. On the field
    // no item in the table may be used.
    w.rec.scene = kSceneMenu;
    EXPECT_EQ(w.party->IsItemUsable(c.item), c.menu);
    w.rec.scene = kSceneBattle;
    EXPECT_EQ(w.party->IsItemUsable(c.item), c.battle);
    w.rec.scene = kSceneField;
    EXPECT_FALSE(w.party->IsItemUsable(c.item));
  }
}

TEST(PartyItemUseTest, ASpecialItemNeedsAMemberWhoMayUseItAndCanAct) {
  TPartyWorld w;
  auto* item = w.db.items.Get(30);
  item->itemType = itSpecial;
  item->skillId = kHeal;
  w.rec.scene = kSceneMenu;
  EXPECT_TRUE(w.party->IsItemUsable(30));
  w.Actor(1).AddState(kSleep);
  EXPECT_TRUE(w.party->IsItemUsable(30));  // actor 2 can act
  w.Actor(2).AddState(kSleep);
  EXPECT_FALSE(w.party->IsItemUsable(30));
  // Actor 2 is woken so that the next refusal comes from the actor set: it admits only actor 1,
  // who still sleeps, and being able to act isn't enough for actor 2.
  w.Actor(2).RemoveState(kSleep);
  item->actorSetCount = 2;
  item->actorSet = {1, 0};  // only actor 1, who sleeps
  EXPECT_FALSE(w.party->IsItemUsable(30));
  w.rec.teleports = 2;
  EXPECT_FALSE(w.Actor(2).CanUseItem(30));  // not for actor 2 in any scene
  EXPECT_FALSE(w.Actor(2).CanUseItem(0));
  EXPECT_TRUE(w.Actor(2).CanUseItem(kPotion));  // medicine needs no set
}

}  // namespace
}  // namespace vsk
