/*
 * Tests a single party actor: starting values, experience and levels, names and graphics,
 * parameters, equipment, skills, battle commands, class changes and step damage. Most tests take
 * an actor from a fresh TPartyWorld, change its database record or state, call one operation and
 * read the result back through the getters. Many getters combine stored values with the database
 * record, so editing w.db after the world is built takes effect at once, while starting values
 * such as equipment and level need a Reset. SetEquipment fills a slot directly, whereas Equip also
 * moves items between the actor and the party inventory. Message lines and screen flashes are read
 * from the recorder w.rec.
 */
#include <gtest/gtest.h>

#include "party/PartyFixture.h"

namespace vsk {
namespace {

using namespace test;

TEST(PlayerNewGameTest, ResetTakesTheDatabaseValues) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  EXPECT_EQ(a.GetName(), "Actor1");
  // The stored name is only a marker meaning "use the database text"; GetName turns it into the
  // real name.
  EXPECT_EQ(a.name, kDatabaseTextMarker);
  EXPECT_EQ(a.level, 1);
  EXPECT_EQ(a.exp, 0);
  EXPECT_EQ(a.HP, 100);
  EXPECT_EQ(a.MP, 20);
  EXPECT_EQ(a.skills, (std::vector<uint16_t>{kHeal}));
  EXPECT_EQ(a.ClassId(), 0);
  EXPECT_EQ(a.BattleCommandAt(0), 1);
  // In a command list 0 ends the commands and -1 fills the unused places after it.
  EXPECT_EQ(a.BattleCommandAt(2), 0);
  EXPECT_EQ(a.BattleCommandAt(6), -1);
  EXPECT_EQ(w.actors->Count(), 5u);
}

TEST(PlayerNewGameTest, InitialEquipmentIsCheckedAndATwoHanderDropsTheShield) {
  TPartyWorld w;
  auto& rec = *w.db.actors.Find(2);
  rec.initialEquipment[0] = kGreatSword;
  rec.initialEquipment[1] = kShield;
  rec.initialEquipment[2] = kHelm;  // does not fit the armor slot
  rec.initialEquipment[4] = 99;     // no such item
  rec.initialLevel = 5;
  auto& a = w.Actor(2);
  // The world had set up its actors before the record was edited, so the new starting equipment
  // and level count only after this Reset.
  a.Reset();
  EXPECT_EQ(a.EquipmentAt(esWeapon), kGreatSword);
  EXPECT_EQ(a.EquipmentAt(esShield), 0);
  EXPECT_EQ(a.EquipmentAt(esArmor), 0);
  EXPECT_EQ(a.EquipmentAt(esAccessory), 0);
  EXPECT_EQ(w.party->ItemCount(kShield), 0);  // no inventory is touched
  // The database keeps what it read.
  EXPECT_EQ(rec.initialEquipment[1], kShield);
  EXPECT_EQ(a.level, 5);
  // An actor starting above level 1 gets the experience at which that level begins, not 0.
  EXPECT_EQ(a.exp, a.ExpForLevel(5));
  // Maximum HP is 100 at level 1 and grows by 10 a level here, so level 5 gives 140, and Reset
  // fills HP up to it.
  EXPECT_EQ(a.HP, 140);
}

TEST(PlayerNewGameTest, StateArmorInflictsItsPersistingStates) {
  TPartyWorld w;
  w.db.actors.Find(1)->initialEquipment[2] = kPoisonMail;
  w.Actor(1).Reset();
  EXPECT_TRUE(w.Actor(1).HasState(kPoison));
}

struct TExpCase {
  int32_t base, inflation, correction;
  // 64 bits wide, so that cases can ask for levels far beyond 99, such as 1 << 60.
  int64_t level;
  int32_t exp;
};

TEST(PlayerExperienceTest, ExpForLevel) {
  // Going from level i to i + 1 costs base + correction + i * inflation, and nothing is due up to
  // level 1. With 300/300/0, level 2 needs 600 and level 3 needs 600 + 900 = 1500; a correction of
  // 50 adds 100 over two steps, giving 1600. Totals above 10000000 are cut to it. In the negative
  // inflation cases two steps of base 5000500 pass the cap before the 3000 is taken off, while two
  // of 5000000 only reach it and end at 9997000.
  const TExpCase cases[] = {
      {300, 300, 0, 1, 0},
      {300, 300, 0, 0, 0},
      {300, 300, 0, -5, 0},
      {300, 300, 0, 2, 600},
      {300, 300, 0, 3, 1500},
      {300, 300, 0, 10, 16200},
      {300, 300, 0, 99, 1484700},
      {300, 300, 50, 3, 1600},
      {10000, 10000, 0, 99, 10000000},           // capped
      {9999999, 0, 0, 2, 9999999},                // exactly the top is no cap
      {10000000, 0, 0, 2, 10000000},
      {0, 0, 0, int64_t(1) << 60, 0},             // no loop for a huge level
      {300, 300, 0, int64_t(1) << 60, 10000000},
      // A negative inflation makes the first partial sum the largest: it is
      // the one the cap sees.
      {5000500, -1000, 0, 3, 10000000},
      {5000000, -1000, 0, 3, 9997000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << "/" << c.inflation << "/" << c.correction << " L" << c.level);
    TPartyWorld w;
    auto& rec = *w.db.actors.Find(1);
    rec.expBase = c.base, rec.expInflation = c.inflation, rec.expCorrection = c.correction;
    EXPECT_EQ(w.Actor(1).ExpForLevel(c.level), c.exp);
  }
}

// A level can be reached only if its experience fits into the 9999999 an actor can hold. The lower
// of that level and finalLevel is the maximum, and it is never below 1.
TEST(PlayerExperienceTest, MaxLevelIsBoundedByTheCurveAndTheFinalLevel) {
  TPartyWorld w;
  auto& rec = *w.db.actors.Find(1);
  auto& a = w.Actor(1);
  EXPECT_EQ(a.MaxLevel(), 99);
  rec.finalLevel = 50;
  EXPECT_EQ(a.MaxLevel(), 50);
  rec.finalLevel = INT32_MAX;  // reads as 99
  EXPECT_EQ(a.MaxLevel(), 99);
  // Level 10 needs 9 * 1000000 + 45 * 300 = 9013500 and fits; level 11 would need 10016500, which
  // is cut to 10000000 and stays one out of reach.
  rec.expBase = 1000000;  // level 11 needs 10000000 + ...
  EXPECT_EQ(a.MaxLevel(), 10);
  rec.expBase = INT32_MAX;
  EXPECT_EQ(a.MaxLevel(), 1);
}

TEST(PlayerExperienceTest, GainingLevelsLearnsAndTellsTheMessagePool) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  // 1500 is exactly where level 3 begins, so reaching a threshold is enough. Two levels are gained
  // at once but share a single level line, followed by the learned skill and an empty line.
  a.GainExp(1500, true);
  EXPECT_EQ(a.level, 3);
  EXPECT_TRUE(a.KnowsSkill(kFireball));
  EXPECT_EQ(w.rec.lines, (std::vector<std::string>{"Actor1 Lv 3\x01up!", "Fireball learned", ""}));
  w.rec.lines.clear();
  a.GainExp(10, true);  // no new level: no lines
  EXPECT_TRUE(w.rec.lines.empty());
}

TEST(PlayerExperienceTest, ExperienceAndLevelLimits) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  // The extreme 64-bit amounts here and below check that adding or negating them does not wrap
  // around before the result is limited.
  a.GainExp(INT64_MAX, false);
  EXPECT_EQ(a.exp, 9999999);
  EXPECT_EQ(a.level, 99);
  a.GainExp(1000, false);
  EXPECT_EQ(a.exp, 9999999);
  a.GainExp(-5000000, false);  // a negative gain never lowers the level
  EXPECT_EQ(a.exp, 4999999);
  EXPECT_EQ(a.level, 99);
  a.LoseExp(INT64_MAX);
  EXPECT_EQ(a.exp, 0);
  EXPECT_EQ(a.level, 1);
  // A negative loss adds experience up to the limit, even for the one value that cannot be negated
  // in 64 bits.
  a.LoseExp(INT64_MIN);
  EXPECT_EQ(a.exp, 9999999);
  EXPECT_EQ(a.level, 1);  // losing never raises
}

TEST(PlayerExperienceTest, RaiseAndLowerLevel) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  a.RaiseLevel(49, false);
  EXPECT_EQ(a.level, 50);
  // Changing the level directly also moves the experience to where the new level begins, so the
  // two stay in step.
  EXPECT_EQ(a.exp, a.ExpForLevel(50));
  EXPECT_EQ(a.HP, 100);  // HP stay; the maximum grew
  // 50 - 98 would be negative; the level stops at 1 and the experience at 0.
  a.LowerLevel(98);
  EXPECT_EQ(a.level, 1);
  EXPECT_EQ(a.exp, 0);
  EXPECT_TRUE(a.KnowsSkill(kFireball));  // learned skills stay
  a.RaiseLevel(INT64_MAX, false);
  EXPECT_EQ(a.level, 99);
  a.LowerLevel(INT64_MAX);
  EXPECT_EQ(a.level, 1);
  // A negative raise is no way to get below level 1 either.
  a.RaiseLevel(INT64_MIN, false);
  EXPECT_EQ(a.level, 1);
}

TEST(PlayerExperienceTest, LosingLevelsCutsHPAndMP) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  a.RaiseLevel(9, false);
  // Fills HP and MP to their level 10 maximum, so that lowering the level has something to cut.
  a.HP = a.MaxHP();
  a.MP = a.MaxMP();
  a.LowerLevel(9);
  EXPECT_EQ(a.HP, 100);
  EXPECT_EQ(a.MP, 20);
}

TEST(PlayerNamesTest, ANameSetBackToTheDatabaseNameShowsLaterRenames) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  a.SetName("Bob");
  EXPECT_EQ(a.GetName(), "Bob");
  // Setting the same text the database holds stores the marker instead of a copy. This is what
  // makes the later rename visible through GetName.
  a.SetName("Actor1");
  EXPECT_EQ(a.name, kDatabaseTextMarker);
  w.db.actors.Find(1)->name = "Renamed";
  EXPECT_EQ(a.GetName(), "Renamed");
  a.SetTitle("Knight");
  EXPECT_EQ(a.GetTitle(), "Knight");
  a.SetTitle("Title1");
  EXPECT_EQ(a.title, kDatabaseTextMarker);
}

TEST(PlayerNamesTest, GraphicsFallBackToTheDatabase) {
  TPartyWorld w;
  auto& a = w.Actor(2);
  w.db.actors.Find(2)->charSetTransparent = 1;
  EXPECT_EQ(a.CharSetName(), "Hero");
  // A transparent character set reads as transparency 3, an opaque one as 0.
  EXPECT_EQ(a.CharSetTransparency(), 3);
  a.SetCharSet("Ghost", 4, false);
  EXPECT_EQ(a.CharSetName(), "Ghost");
  EXPECT_EQ(a.CharSetIndex(), 4);
  EXPECT_EQ(a.CharSetTransparency(), 0);
  // These are the database's own values again, so the stored name is cleared and the getters go
  // back to the record.
  a.SetCharSet("Hero", 1, true);
  EXPECT_TRUE(a.charSetName.empty());
  a.SetFace("Other", 7);
  EXPECT_EQ(a.FaceName(), "Other");
  EXPECT_EQ(a.FaceIndex(), 7);
  a.SetFace("Faces", 1);
  EXPECT_TRUE(a.faceName.empty());
  EXPECT_EQ(a.FaceIndex(), 1);
}

TEST(PlayerParameterTest, BonusesAndEquipmentAndTheirClamps) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  // SetEquipment is used so that no inventory is involved: the items just have to be worn for
  // their points to count.
  a.SetEquipment(esWeapon, kSword);
  a.SetEquipment(esArmor, kMail);
  a.SetEquipment(esAccessory, kRing);
  EXPECT_EQ(a.BaseAttack(), 110);
  EXPECT_EQ(a.BaseDefense(), 50);
  EXPECT_EQ(a.BaseAgility(), 57);
  a.ChangeBonus(upAttack, 5000);
  // The bonus is limited on its own, and so is the total: both stop at 999 although the base and
  // the sword come on top.
  EXPECT_EQ(a.attackBonus, 999);
  EXPECT_EQ(a.BaseAttack(), 999);
  a.ChangeBonus(upMaxHP, -50000);
  EXPECT_EQ(a.maxHPBonus, -9999);
  // The bonus may go as low as -9999, but the maximum HP never drops below 1, so a living actor
  // can keep at least one HP.
  EXPECT_EQ(a.MaxHP(), 1);
  EXPECT_EQ(a.HP, 1);  // cut to the new maximum
  a.ChangeBonus(upMaxMP, -5);
  EXPECT_EQ(a.MaxMP(), 15);
  EXPECT_EQ(a.MP, 15);
}

TEST(PlayerParameterTest, DefenseAndSpiritCountTheBattleModifierTwice) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  // Defense without equipment is 40. BaseDefense already includes the modifier, giving 50, and
  // Defense adds it once more for 60. Attack takes its modifier once: 100 + 10 = 110.
  a.defenseModifier = 10;
  a.attackModifier = 10;
  EXPECT_EQ(a.BaseDefense(), 50);
  EXPECT_EQ(a.Defense(), 60);
  EXPECT_EQ(a.Attack(), 110);
}

struct TEquipCase {
  const char* name;
  bool twoWeapons;
  // Put on with SetEquipment, so these items do not come out of the inventory and the counts still
  // start at one each.
  std::vector<std::pair<int, int32_t>> before;  // SetEquipment
  int slot;
  int32_t item;
  std::vector<int32_t> slots;  // afterwards, 0..4
  std::vector<int32_t> heldAfter;  // counts of sword, great sword, shield, cursed axe
};

TEST(PlayerEquipTest, EquipCases) {
  // Each case starts with one of each counted item. Equipping a great sword over a worn shield
  // uses up the held great sword and returns the shield, so those counts become 0 and 2. A refused
  // change leaves slots and counts as they were, and item 0 means taking the slot's item off. A
  // cursed two-hander blocks changes to the other hand, but putting one on still clears that hand.
  const TEquipCase cases[] = {
      {"a sword from the inventory", false, {}, esWeapon, kSword, {kSword, 0, 0, 0, 0}, {0, 1, 1, 1}},
      {"the old item goes back", false, {{esWeapon, kSword}}, esWeapon, kGreatSword, {kGreatSword, 0, 0, 0, 0},
       {2, 0, 1, 1}},
      {"a two-hander returns the shield", false, {{esShield, kShield}}, esWeapon, kGreatSword,
       {kGreatSword, 0, 0, 0, 0}, {1, 0, 2, 1}},
      {"a shield returns the two-hander", false, {{esWeapon, kGreatSword}}, esShield, kShield, {0, kShield, 0, 0, 0},
       {1, 2, 0, 1}},
      {"a shield slot takes no weapon", false, {}, esShield, kSword, {0, 0, 0, 0, 0}, {1, 1, 1, 1}},
      {"two weapons", true, {{esWeapon, kSword}}, esShield, kSword, {kSword, kSword, 0, 0, 0}, {0, 1, 1, 1}},
      {"a cursed two-hander in the other hand refuses", true, {{esShield, kCursedAxe}}, esWeapon, kSword,
       {0, kCursedAxe, 0, 0, 0}, {1, 1, 1, 1}},
      {"a cursed two-hander in the weapon hand refuses a shield", false, {{esWeapon, kCursedAxe}}, esShield, kShield,
       {kCursedAxe, 0, 0, 0, 0}, {1, 1, 1, 1}},
      {"a cursed two-hander put on clears the other hand", false, {{esShield, kShield}}, esWeapon, kCursedAxe,
       {kCursedAxe, 0, 0, 0, 0}, {1, 1, 2, 0}},
      {"unequipping returns the item", false, {{esArmor, kMail}}, esArmor, 0, {0, 0, 0, 0, 0}, {1, 1, 1, 1}},
      {"a slot outside is ignored", false, {}, 5, kSword, {0, 0, 0, 0, 0}, {1, 1, 1, 1}},
      {"an item the database lacks never fits", false, {}, esWeapon, 99, {0, 0, 0, 0, 0}, {1, 1, 1, 1}},
      {"an item not held is still worn", false, {}, esHelmet, kHelm, {0, 0, 0, kHelm, 0}, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPartyWorld w;
    auto& a = w.Actor(1);
    // With this set the shield slot accepts a second weapon, which it otherwise refuses.
    a.twoWeapons = c.twoWeapons;
    for (int32_t id : {kSword, kGreatSword, kShield, kCursedAxe}) w.party->GainItem(id, 1);
    for (const auto& [slot, item] : c.before) a.SetEquipment(slot, item);
    a.Equip(c.slot, c.item);
    std::vector<int32_t> slots;
    for (int s = 0; s < 5; ++s) slots.push_back(a.EquipmentAt(s));
    EXPECT_EQ(slots, c.slots);
    std::vector<int32_t> held;
    for (int32_t id : {kSword, kGreatSword, kShield, kCursedAxe}) held.push_back(w.party->ItemCount(id));
    EXPECT_EQ(held, c.heldAfter);
  }
}

TEST(PlayerEquipTest, WhoMayEquipFollowsTheActorOrTheClassSet) {
  TPartyWorld w;
  auto& sword = *w.db.items.Find(kSword);
  sword.actorSetCount = 2;
  // The actor set starts at actor 1, so this allows actor 1 and forbids actor 2. Actors past the
  // end of the set are allowed.
  sword.actorSet = {1, 0};
  EXPECT_TRUE(w.Actor(1).CanEquip(esWeapon, kSword));
  EXPECT_FALSE(w.Actor(2).CanEquip(esWeapon, kSword));
  EXPECT_TRUE(w.Actor(3).CanEquip(esWeapon, kSword));  // beyond the set
  w.db.system.equipmentByClass = 1;
  sword.classSetCount = 2;
  // The class set starts with the entry for having no class, so class 1 is at index 1. With
  // equipmentByClass on, this set decides instead of the actor set.
  sword.classSet = {0, 1};  // not for "no class", for class 1
  EXPECT_FALSE(w.Actor(2).CanEquip(esWeapon, kSword));
  w.Actor(2).classId = 1;
  EXPECT_TRUE(w.Actor(2).CanEquip(esWeapon, kSword));
  // CanEquip and SetEquipment assert on a slot outside 0..4, while Equip quietly ignores one.
  EXPECT_THROW(w.Actor(1).CanEquip(5, kSword), EAssertionFailed);
  EXPECT_THROW(w.Actor(1).SetEquipment(-1, kSword), EAssertionFailed);
}

TEST(PlayerEquipTest, StateArmorKeepsItsStateOnUntilTakenOff) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  w.party->GainItem(kPoisonMail, 1);
  a.Equip(esArmor, kPoisonMail);
  EXPECT_TRUE(a.HasState(kPoison));
  // The state cannot be removed while the armor that causes it is worn; Unequip is what ends it.
  a.RemoveState(kPoison);
  EXPECT_TRUE(a.HasState(kPoison));
  a.Unequip(esArmor);
  EXPECT_FALSE(a.HasState(kPoison));
  EXPECT_EQ(w.party->ItemCount(kPoisonMail), 1);
}

TEST(PlayerEquipTest, EquippableListsTheFittingInventoryEntries) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  for (int32_t id : {kPotion, kSword, kGreatSword, kShield, kMail}) w.party->GainItem(id, 1);
  // One more than the two weapons held, because the list ends with an empty entry, 0, for wearing
  // nothing. A slot without any fitting item therefore still counts 1.
  EXPECT_EQ(a.EquippableCount(esWeapon), 3);
  EXPECT_EQ(a.EquippableAt(esWeapon, 0), kSword);
  EXPECT_EQ(a.EquippableAt(esWeapon, 1), kGreatSword);
  EXPECT_EQ(a.EquippableAt(esWeapon, 2), 0);
  EXPECT_EQ(a.EquippableCount(esHelmet), 1);
  a.twoWeapons = 1;
  // With two weapons the shield slot lists the shield, the sword and the great sword, plus the
  // empty entry.
  EXPECT_EQ(a.EquippableCount(esShield), 4);
}

TEST(PlayerSkillsTest, LearnKeepsTheListSortedAndUnique) {
  TPartyWorld w;
  auto& a = w.Actor(2);
  EXPECT_TRUE(a.LearnSkill(kPowerUp));
  EXPECT_TRUE(a.LearnSkill(kHeal));
  // The result tells whether the skill was new, so learning it twice returns false and changes
  // nothing.
  EXPECT_FALSE(a.LearnSkill(kPowerUp));
  EXPECT_EQ(a.skills, (std::vector<uint16_t>{kHeal, kPowerUp}));
  EXPECT_EQ(a.SkillAt(1), kPowerUp);
  EXPECT_EQ(a.SkillAt(2), 0);
  a.ForgetSkill(kHeal);
  // Forgetting a skill the actor does not know has no effect, while learning one the database
  // lacks throws.
  a.ForgetSkill(kFireball);
  EXPECT_EQ(a.skills, (std::vector<uint16_t>{kPowerUp}));
  EXPECT_THROW(a.LearnSkill(40), EVskError);
}

struct TCommandCase {
  const char* name;
  std::vector<int32_t> start;  // the custom list, 7 entries
  int32_t command;
  bool add;
  std::vector<int32_t> after;
};

TEST(PlayerCommandsTest, ChangeBattleCommand) {
  // At most six commands fit, and the seventh place stays -1. Adding replaces the closing 0 and
  // writes a new one after it, except for the sixth command, which leaves no room for one.
  // Removing closes the gap and fills up with -1; removing command 0 empties the whole list.
  const TCommandCase cases[] = {
      {"add to the end", {1, 2, 0, -1, -1, -1, -1}, 3, true, {1, 2, 3, 0, -1, -1, -1}},
      {"add one already there", {1, 2, 0, -1, -1, -1, -1}, 2, true, {1, 2, 0, -1, -1, -1, -1}},
      {"add to a full list of six", {1, 2, 3, 1, 2, 3, -1}, 4, true, {1, 2, 3, 1, 2, 3, -1}},
      {"add the sixth", {1, 2, 3, 1, 2, 0, -1}, 4, true, {1, 2, 3, 1, 2, 4, -1}},
      {"add beyond the database", {1, 0, -1, -1, -1, -1, -1}, 5, true, {1, 0, -1, -1, -1, -1, -1}},
      {"remove from the middle", {1, 2, 3, 0, -1, -1, -1}, 2, false, {1, 3, 0, -1, -1, -1, -1}},
      {"remove the only command", {3, 0, -1, -1, -1, -1, -1}, 3, false, {0, -1, -1, -1, -1, -1, -1}},
      {"remove all", {1, 2, 3, 0, -1, -1, -1}, 0, false, {0, -1, -1, -1, -1, -1, -1}},
      {"remove one not there", {1, 2, 0, -1, -1, -1, -1}, 4, false, {1, 2, 0, -1, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPartyWorld w;
    auto& a = w.Actor(1);
    // Marks the list as the actor's own. Otherwise the first change would copy the database list
    // over the start values set here.
    a.customCommands = 1;
    for (int i = 0; i < 7; ++i) a.battleCommands.ids[i] = c.start[size_t(i)];
    a.ChangeBattleCommand(c.command, c.add);
    EXPECT_EQ(std::vector<int32_t>(a.battleCommands.ids, a.battleCommands.ids + 7), c.after);
  }
}

TEST(PlayerCommandsTest, TheFirstChangeCopiesTheDatabaseList) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  a.ChangeBattleCommand(4, true);
  // From here on the actor uses its own list: the database's 1 and 2 with the new 4 behind them.
  EXPECT_TRUE(a.customCommands);
  EXPECT_EQ(a.BattleCommandAt(0), 1);
  EXPECT_EQ(a.BattleCommandAt(1), 2);
  EXPECT_EQ(a.BattleCommandAt(2), 4);
  EXPECT_EQ(a.BattleCommandAt(3), 0);
}

TEST(PlayerClassTest, ParameterModes) {
  struct TCase {
    int mode;
    int32_t maxHp, attack;
  };
  // Level 10 of the actor: max HP 190, attack 100. The sword comes off
  // before the values are taken, so its 10 points are not kept.
  const TCase cases[] = {
      {0, 190, 100},  // the values stay
      {1, 95, 50},    // halved
      {2, 200, 60},   // the class's level-1 values
      {3, 290, 60},   // the class's own values at level 10
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    TPartyWorld w;
    auto& a = w.Actor(1);
    a.RaiseLevel(9, false);
    w.party->GainItem(kSword, 1);
    a.Equip(esWeapon, kSword);
    ASSERT_EQ(a.MaxHP(), 190);
    // The arguments after the class are level mode, whether to show messages, parameter mode and
    // skill mode. Level mode 0 keeps level 10, which modes 0, 1 and 3 need for their expected
    // values.
    a.ChangeClass(1, 0, false, c.mode, 0);
    EXPECT_EQ(a.level, 10);
    EXPECT_EQ(a.EquipmentAt(esWeapon), 0);
    EXPECT_EQ(w.party->ItemCount(kSword), 1);
    EXPECT_EQ(a.MaxHP(), c.maxHp);
    EXPECT_EQ(a.Attack(), c.attack);
    EXPECT_EQ(a.ClassId(), 1);
    EXPECT_EQ(a.BattleCommandAt(0), 3);
  }
}

TEST(PlayerClassTest, SkillModesAndMessages) {
  struct TCase {
    int skillMode;
    std::vector<uint16_t> skills;
    size_t lines;
  };
  // Skill mode 0 keeps the known skills, 1 replaces them with those of the class and 2 adds the
  // class's skills to them. Messages are on, yet mode 0 writes none because nothing is learned.
  const TCase cases[] = {
      {0, {kHeal}, 0},
      {1, {kPowerUp}, 3},
      {2, {kHeal, kPowerUp}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skillMode);
    TPartyWorld w;
    auto& a = w.Actor(1);
    a.ChangeClass(1, 0, true, 0, c.skillMode);
    EXPECT_EQ(a.skills, c.skills);
    EXPECT_EQ(w.rec.lines.size(), c.lines);
  }
}

TEST(PlayerClassTest, LevelModeOneGoesBackToLevelOne) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  a.RaiseLevel(9, false);
  // The actor had learned skills up to level 10; skill mode 1 drops them, leaving what the class
  // teaches at level 1.
  a.ChangeClass(1, 1, true, 3, 1);
  EXPECT_EQ(a.level, 1);
  EXPECT_EQ(a.skills, (std::vector<uint16_t>{kPowerUp}));
  EXPECT_EQ(w.rec.lines, (std::vector<std::string>{"Power learned"}));
}

TEST(PlayerClassTest, ADeadActorHasOneHPAfterAClassChange) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  // Sets HP directly, without adding the death state.
  a.HP = 0;
  a.ChangeClass(2, 0, false, 0, 0);
  EXPECT_EQ(a.HP, 1);
  EXPECT_THROW(a.ChangeClass(9, 0, false, 0, 0), EVskError);
}

TEST(PlayerItemsTest, BattleItemsAddEquippedSkillItems) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  w.db.items.Find(kRing)->useSkill = 1;
  w.db.items.Find(kMail)->useSkill = 1;
  w.party->GainItem(kPotion, 3);
  // 99 rings in the inventory and one worn would make 100, but the count is limited to 99.
  w.party->GainItem(kRing, 99);
  a.SetEquipment(esAccessory, kRing);
  a.SetEquipment(esArmor, kMail);
  a.BuildBattleItems();
  // The mail is listed once although the party holds none, since the worn piece counts. Worn items
  // join the list at their place by id instead of at its end.
  const std::vector<std::pair<int32_t, int32_t>> expected = {{kPotion, 3}, {kMail, 1}, {kRing, 99}};
  EXPECT_EQ(a.battleItems, expected);
}

TEST(PlayerStepTest, PoisonHurtsEverySecondStepAndNeverKills) {
  TPartyWorld w;
  auto& a = w.Actor(1);
  a.AddState(kPoison);
  a.HP = 12;
  for (int step = 1; step <= 6; ++step) {
    // The step has to be counted first, because StepEffects goes by the party's step count to find
    // every second step.
    w.party->CountStep();
    a.StepEffects();
  }
  // The damage falls on steps 2, 4 and 6, taking HP from 12 to 7, 2 and then 1, with a flash each
  // time.
  EXPECT_EQ(a.HP, 1);  // 12 - 5 - 5, then held at 1
  EXPECT_EQ(w.rec.flashes, 3);
}

}  // namespace
}  // namespace vsk
