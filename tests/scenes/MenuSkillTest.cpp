/*
 * Tests what skills and items do when used from the menu, and the screen that puts the party in a
 * new order. The rule tests build a small party for each row of a table and call the rules
 * directly, checking who uses an item, what a skill costs, whom it reaches and whether it changed
 * anything. The scene tests send keys frame by frame and follow a choice from its list to a
 * target, to a destination or out to the map, with sounds, MP and item counts checked on the way.
 * The order tests build on the same fixture with a party of four.
 */
#include <gtest/gtest.h>

#include "game/SaveFixture.h"
#include "graphics/FrameHost.h"
#include "party/PartyFixture.h"
#include "scenes/LS_Menu.h"

namespace vsk::test {
namespace {

constexpr int kVkRight = 39, kVkDown = 40, kVkZ = 90, kVkEscape = 27;

// ------------------------------------------------------------------ rules

TEST(MenuSkillRulesTest, AnItemsUserIsTheHighestLevelMemberWhoMayUseItAndCanAct) {
  // The result is a party position, or -1 when nobody qualifies. Members who are asleep or barred
  // by the actor set do not count, and a later member has to be strictly higher to win. Levels 4,
  // 6, 6, 2 give position 1; with levels 3, 7, 5, 1 and the 7 asleep, the 5 at position 2 wins.
  struct TCase {
    const char* what;
    int32_t levels[4];
    bool asleep[4];
    std::vector<uint8_t> actors;  // the item's actor set; empty: everyone
    int user;
  };
  const TCase cases[] = {
      {"the highest level", {3, 7, 5, 1}, {}, {}, 1},
      {"a tie goes to the earlier member", {4, 6, 6, 2}, {}, {}, 1},
      {"a tie at the front", {9, 9, 9, 9}, {}, {}, 0},
      {"the highest is asleep", {3, 7, 5, 1}, {false, true, false, false}, {}, 2},
      {"the highest may not use it", {3, 7, 5, 1}, {}, {1, 0, 1, 1}, 2},
      {"nobody can act", {3, 7, 5, 1}, {true, true, true, true}, {}, -1},
      {"nobody may use it", {3, 7, 5, 1}, {}, {0, 0, 0, 0}, -1},
  };
  for (const auto& c : cases) {
    TPartyWorld w;
    w.rec.scene = kSceneMenu;
    // The world starts with two members; the two added here make the four that the level and sleep
    // columns address.
    w.party->AddMember(3);
    w.party->AddMember(4);
    TLcfItemItem& item = *w.db.items.Get(30);
    item.itemType = itSpecial;
    item.skillId = kHeal;
    item.actorSet = c.actors;
    // The count has to follow the size of the set, and an empty set leaves the item open to
    // everyone.
    item.actorSetCount = int32_t(c.actors.size());
    for (int i = 0; i < 4; ++i) {
      TLcfgPlayerItem& m = *w.party->Member(i);
      m.level = c.levels[i];
      if (c.asleep[i]) m.AddState(kSleep);
    }
    EXPECT_EQ(MenuItemUser(*w.party, item), c.user) << c.what;
  }
}

// A fixed cost takes three characters at x 110. A percentage below 100 takes two characters there,
// and 100 takes three from x 104, 6 pixels further left. Of the 20 maximum MP, 50 % is 10 and
// halves to 5. Halving rounds up, as the step from 5 to 3 shows.
TEST(MenuSkillRulesTest, TheCostInTheHeader) {
  struct TCase {
    const char* what;
    int32_t costType, cost, percent;
    bool halfCost;
    int x;
    const char* text;
  };
  const TCase cases[] = {
      {"a fixed cost", 0, 5, 0, false, 110, "  5"},
      {"a fixed cost of 5 halved", 0, 5, 0, true, 110, "  3"},
      {"a fixed cost of 4 halved", 0, 4, 0, true, 110, "  2"},
      {"a percentage below 100", 1, 0, 50, false, 110, "10"},
      {"a percentage halved", 1, 0, 50, true, 110, " 5"},
      {"a percentage of 100", 1, 0, 100, false, 104, " 20"},
  };
  for (const auto& c : cases) {
    TPartyWorld w;
    w.rec.scene = kSceneMenu;
    TLcfgPlayerItem& a = w.Actor(1);
    // The percentage rows are worked out from this maximum, so a changed actor stops the test here
    // instead of showing up as wrong costs.
    ASSERT_EQ(a.MaxMP(), 20);
    if (c.halfCost) {
      // The halving belongs to a worn item: the flag on the ring does nothing for the actor until
      // the ring is equipped.
      w.db.items.Find(kRing)->halfSpCost = 1;
      a.SetEquipment(esAccessory, kRing);
    }
    TLcfSkillItem& s = *w.db.skills.Find(kHeal);
    s.costType = c.costType;
    s.cost = c.cost;
    s.costPercent = c.percent;
    // The member works out the amount, halving included. The label only lays it out and takes the
    // form, fixed or percentage, from the skill.
    const TSkillCostLabel label = SkillCostLabel(s, a.SkillMPCost(s));
    EXPECT_EQ(label.X, c.x) << c.what;
    EXPECT_EQ(label.Text, c.text) << c.what;
  }
}

// A skill cast on one member: by what it changes, on whom.
TEST(MenuSkillRulesTest, WhatASkillDoesToOneMember) {
  // A cast is effective when it changed something on the member, so healing at full HP and
  // inflicting a state already there both give false. Healing takes 40 to 40 + 30 = 70. A revival
  // without healing uses the power as a share of the maximum, 30 % of 100 = 30. With healing it
  // gives the 30 points once, so two cured states end at 30 and not at 60.
  struct TCase {
    const char* what;
    bool hp, mp;
    std::vector<int32_t> states;
    int32_t mode;  // 0 cure, 1 inflict
    int32_t hp0;   // -1: full
    bool dead, poisoned, poisonArmor;
    bool effective;
    int32_t hpAfter;  // -1: full
    bool poisonedAfter;
  };
  // Power 30 with no variance and no spirit term: a = 30.
  const TCase cases[] = {
      {"heals the hurt", true, false, {}, 0, 40, false, false, false, true, 70, false},
      {"nothing to heal", true, false, {}, 0, -1, false, false, false, false, -1, false},
      {"the dead are not healed", true, false, {}, 0, 0, true, false, false, false, 0, false},
      {"restores mana", false, true, {}, 0, -1, false, false, false, true, -1, false},
      {"cures poison", false, false, {kPoison}, 0, -1, false, true, false, true, -1, false},
      {"no poison to cure", false, false, {kPoison}, 0, -1, false, false, false, false, -1, false},
      {"worn armor keeps the poison on", false, false, {kPoison}, 0, -1, false, true, true, false, -1, true},
      {"inflicts poison", false, false, {kPoison}, 1, -1, false, false, false, true, -1, true},
      {"already poisoned", false, false, {kPoison}, 1, -1, false, true, false, false, -1, true},
      {"death outranks the poison", false, false, {kPoison}, 1, 0, true, false, false, false, 0, false},
      {"revives with the healing", true, false, {kDeath}, 0, 0, true, false, false, true, 30, false},
      {"revives by a share of the maximum", false, false, {kDeath}, 0, 0, true, false, false, true, 30, false},
      {"revives once for two cured states", true, false, {kDeath, kBattleOnly}, 0, 0, true, false, false, true, 30,
       false},
  };
  for (const auto& c : cases) {
    TPartyWorld w;
    w.rec.scene = kSceneMenu;
    w.db.states.Find(kBattleOnly)->priority = 100;  // survives death
    TLcfSkillItem& s = *w.db.skills.Find(kHeal);
    s.affectHp = c.hp;
    s.affectSp = c.mp;
    s.variance = 0;
    s.magicalRate = 0;
    s.stateEffect = c.mode;
    s.stateSetCount = 8;
    s.stateSet.assign(8, 0);
    // State sets are indexed by id - 1, so the eight entries cover the states 1 to 8, and the ids
    // used in the table have to stay in that range.
    for (int32_t id : c.states) s.stateSet[size_t(id - 1)] = 1;
    TLcfgPlayerItem& user = w.Actor(1);
    TLcfgPlayerItem& t = w.Actor(2);
    // 100 maximum HP: a share of 30 % is 30.
    for (auto& v : w.db.actors.Find(2)->curves.values[prMaxHp]) v = 100;
    // Read after the curve was changed above, or the member would start from the old maximum.
    t.HP = t.MaxHP();
    // Mana has to be missing, or a skill that restores it would have nothing to change.
    t.MP = c.mp ? 0 : t.MaxMP();
    if (c.poisonArmor) t.SetEquipment(esArmor, kPoisonMail);
    if (c.poisoned) t.AddState(kPoison);
    if (c.dead) {
      t.AddState(kDeath);
      // With its priority of 100 this state can stand beside death, which gives one cast two
      // states to cure.
      if (std::find(c.states.begin(), c.states.end(), kBattleOnly) != c.states.end()) t.AddState(kBattleOnly);
    }
    // Set last, so that the row's figure stands whatever the added states did to HP.
    if (c.hp0 >= 0) t.HP = c.hp0;
    EXPECT_EQ(UseMenuSkillOn(user, s, t), c.effective) << c.what;
    EXPECT_EQ(t.HP, c.hpAfter < 0 ? t.MaxHP() : c.hpAfter) << c.what;
    EXPECT_EQ(t.HasState(kPoison), c.poisonedAfter) << c.what;
  }
}

// HP recovery is 0, so the cure is all that this medicine can do. With the poison mail worn the
// cure is refused and the result is false. Taking the mail off does not cure by itself: the poison
// is still there, so the second use changes something and gives true.
TEST(MenuSkillRulesTest, MedicineWhoseCureWornArmorRefusesIsNotSpent) {
  TPartyWorld w;
  w.rec.scene = kSceneMenu;
  TLcfItemItem& antidote = *w.db.items.Find(kPotion);
  antidote.hpRecovery = 0;
  antidote.stateSetCount = 2;
  antidote.stateSet = {0, 1};
  TLcfgPlayerItem& a = w.Actor(1);
  a.SetEquipment(esArmor, kPoisonMail);
  a.AddState(kPoison);
  EXPECT_FALSE(UseMenuMedicine(a, antidote));
  EXPECT_TRUE(a.HasState(kPoison));
  a.SetEquipment(esArmor, 0);
  EXPECT_TRUE(UseMenuMedicine(a, antidote));
  EXPECT_FALSE(a.HasState(kPoison));
}

// The target is a party position while Actor takes an id, so position 1 is Actor(2). The user is
// Actor(1), and the first row points the cursor at the other member to show that a skill on the
// user ignores it. Healing gives 10 + 30 = 40, and the enemy scopes reach nobody here.
TEST(MenuSkillRulesTest, TheScopeSaysWhoIsReached) {
  struct TCase {
    uint8_t scope;
    int target;
    bool effective;
    int32_t hp1, hp2;  // after, from 10 each
  };
  const TCase cases[] = {
      {scUser, 1, true, 40, 10},        // on the user whatever the cursor
      {scOneAlly, 1, true, 10, 40},     // on the member under the cursor
      {scWholeParty, 0, true, 40, 40},  // on everyone
      {scOneEnemy, 0, false, 10, 10},
      {scAllEnemies, 0, false, 10, 10},
  };
  for (const auto& c : cases) {
    TPartyWorld w;
    w.rec.scene = kSceneMenu;
    TLcfSkillItem& s = *w.db.skills.Find(kHeal);
    s.scope = c.scope;
    s.variance = 0;
    s.magicalRate = 0;
    w.Actor(1).HP = w.Actor(2).HP = 10;
    // The cast makes the scope print as a number; a uint8_t would print as a character.
    EXPECT_EQ(UseMenuSkill(w.Actor(1), s, *w.party, c.target), c.effective) << int(c.scope);
    EXPECT_EQ(w.Actor(1).HP, c.hp1) << int(c.scope);
    EXPECT_EQ(w.Actor(2).HP, c.hp2) << int(c.scope);
  }
}

// The timings are searched in order and one with the off sound is passed over, so Chime from
// timing 2 wins over Bell from timing 3. A missing animation and an animation without timings both
// give null, which a caller has to allow for.
TEST(MenuSkillRulesTest, TheSkillIsHeardByTheFirstSoundOfItsAnimation) {
  TLcfDataBase db;
  TLcfSkillItem& s = *db.skills.Get(1);
  s.animationId = 3;
  EXPECT_EQ(SkillAnimationSound(db, s), nullptr);  // no such animation
  TLcfAnimationItem& anim = *db.animations.Get(3);
  EXPECT_EQ(SkillAnimationSound(db, s), nullptr);  // no timings
  anim.timings.Get(1)->sound.name = kAudioOff;
  anim.timings.Get(2)->sound.name = "Chime";
  anim.timings.Get(3)->sound.name = "Bell";
  const TLcfSound* sound = SkillAnimationSound(db, s);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->name, "Chime");
}

TEST(MenuSkillRulesTest, TheMenuRefusesItemsThatCouldOnlyFail) {
  // The enumerators count up from the given starts: skills 10 to 12 here, items 20 to 26 below. No
  // skill is created under kMissing, so an item that names it has no skill to cast.
  enum : int32_t { kTeleportSkill = 10, kEscapeSkill, kSwitchSkill, kMissing = 90 };
  enum : int32_t { kBook = 20, kLostBook, kTeleportRing, kEscapeRing, kLostRing, kLostSpecial, kSwitchRing };
  struct TCase {
    const char* what;
    int32_t item;
    int teleports;
    bool escapePoint;
    bool usable;
  };
  const TCase cases[] = {
      {"a book", kBook, 1, false, true},
      {"a book whose skill is missing", kLostBook, 1, false, false},
      {"a teleport ring with only the escape point", kTeleportRing, 1, false, false},
      {"a teleport ring with a destination", kTeleportRing, 2, false, true},
      {"an escape ring with no escape point", kEscapeRing, 1, false, false},
      {"an escape ring with an escape point", kEscapeRing, 1, true, true},
      {"a ring whose skill is missing", kLostRing, 2, true, false},
      {"a special item whose skill is missing", kLostSpecial, 2, true, false},
      {"a ring that turns a switch on", kSwitchRing, 1, false, true},
  };
  for (const auto& c : cases) {
    TPartyWorld w;
    w.rec.scene = kSceneMenu;
    // The count includes the escape point, so 1 means that there is no destination yet and 2 that
    // there is one.
    w.rec.teleports = c.teleports;
    w.rec.escapePoint = c.escapePoint;
    auto skill = [&](int32_t id, uint8_t type) {
      auto* s = w.db.skills.Get(id);
      s->skillType = type;
      s->scope = scUser;
    };
    skill(kTeleportSkill, stTeleport);
    skill(kEscapeSkill, stEscape);
    skill(kSwitchSkill, stSwitch);
    auto item = [&](int32_t id, uint8_t type, int32_t skillId, bool ring) {
      auto* i = w.db.items.Get(id);
      i->itemType = type;
      i->skillId = skillId;
      // The rings carry this flag so that the accessory casts its skill; the books and the special
      // item go without it.
      i->useSkill = ring;
    };
    item(kBook, itBook, kHeal, false);
    item(kLostBook, itBook, kMissing, false);
    item(kTeleportRing, itAccessory, kTeleportSkill, true);
    item(kEscapeRing, itAccessory, kEscapeSkill, true);
    item(kLostRing, itAccessory, kMissing, true);
    item(kLostSpecial, itSpecial, kMissing, false);
    item(kSwitchRing, itAccessory, kSwitchSkill, true);
    EXPECT_EQ(w.party->IsItemUsable(c.item), c.usable) << c.what;
  }
}

// ------------------------------------------------------------------ scene

enum : int32_t { kEscape = 10, kTeleport, kSwitchSkill, kSelfHeal };
enum : int32_t { kHealCharm = 30, kSelfCharm, kSwitchCharm, kTeleportCharm, kLever, kWarpStone };

// The menu scene with a set of skills and items added to the save. The healing skills here have no
// variance and no spirit term, so HP can be compared as exact figures.
struct MenuSkills : SaveGameFixture {
  TLcfMenuScene& scene() { return static_cast<TLcfMenuScene&>(*rt->Scenes[kSceneMenu]); }
  TLcfgPartyInfo& party() { return save->PartyInfo; }
  TLcfgPlayerItem& hero() { return *party().Member(0); }
  TLcfDataBase& db() { return *rt->DataBase; }

  void SetUp() override {
    SaveGameFixture::SetUp();
    TLcfSystem& s = db().system;
    // The positions matter: OpenItems decides on the first command, OpenSkills sets the cursor to
    // 1, and the order tests go down twice.
    s.menuCommands = {mcItem, mcSkill, mcOrder};
    s.menuCommandCount = 3;
    // Returns the skill, so that the one field particular to it can be set in the same statement.
    auto skill = [&](int32_t id, const char* name, uint8_t type, uint8_t scope, int32_t cost) {
      TLcfSkillItem* k = db().skills.Get(id);
      k->name = name;
      k->skillType = type;
      k->scope = scope;
      k->cost = cost;
      k->variance = 0;
      k->magicalRate = 0;
      return k;
    };
    skill(kEscape, "Escape", stEscape, scUser, 3)->sound.name = "whoosh";
    skill(kTeleport, "Teleport", stTeleport, scUser, 4)->sound.name = "warp";
    skill(kSwitchSkill, "Lantern", stSwitch, scUser, 2)->switchId = 7;
    skill(kSelfHeal, "Mend", 0, scUser, 1)->affectHp = 1;
    TLcfSkillItem& heal = *db().skills.Find(kHeal);
    heal.variance = 0;
    heal.magicalRate = 0;  // heals 30
    heal.animationId = 1;
    TLcfAnimationItem& anim = *db().animations.Get(1);
    // With the first timing off, a test that hears the chime also shows that the off entry was
    // passed over.
    anim.timings.Get(1)->sound.name = kAudioOff;
    anim.timings.Get(2)->sound.name = "chime";
    auto item = [&](int32_t id, const char* name, uint8_t type, int32_t skillId) {
      TLcfItemItem* i = db().items.Get(id);
      i->name = name;
      i->itemType = type;
      i->skillId = skillId;
      // Two of each, so that one use leaves one behind and the entry stays in the list.
      party().GainItem(id, 2);
      return i;
    };
    item(kHealCharm, "Charm", itSpecial, kHeal);
    item(kSelfCharm, "Amulet", itSpecial, kSelfHeal);
    item(kSwitchCharm, "Bell", itSpecial, kSwitchSkill);
    item(kTeleportCharm, "Feather", itSpecial, kTeleport);
    item(kLever, "Lever", itSwitch, 0)->switchId = 9;
    item(kWarpStone, "Stone", itAccessory, kTeleport)->useSkill = 1;
    // The lambda above gave two stones; the one left is the count that the item table expects
    // after a refusal.
    party().LoseItem(kWarpStone, 1);
    // Starting from the maximum leaves MP for the costs and lets a test expect the maximum less
    // the cost.
    for (int i = 0; i < party().MemberCount(); ++i) party().Member(i)->MP = party().Member(i)->MaxMP();
  }
  // Opens the menu with one frame and forgets the sounds made until then.
  void Enter() {
    rt->System.Scene = kSceneMenu;
    Frame();
    sounds.clear();
  }
  void Frame(int vk = 0) { FrameOf(scene(), vk); }
  // The frame without a key after each press lets the key go, so a repeated key counts as separate
  // presses.
  void Press(int vk, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Frame(vk);
      Frame();
    }
  }
  // The skill list of member `member`.
  void OpenSkills(int member) {
    Enter();
    scene().Commands().SetCursor(1);
    Press(kVkZ);
    scene().PartyStatus().SetCursor(member);
    Frame();
    sounds.clear();
    // No frame follows the decision, so a test sees the screen and the sounds as that one frame
    // left them.
    Frame(kVkZ);
  }
  // Moves the list's cursor onto `id` and chooses it.
  void ChooseIn(TLcfSkillWindow& list, int32_t id, bool) { Choose([&] { return list.SelectedSkill(); }, id); }
  // The lambda reads the selection anew at each step, since it changes as the cursor moves.
  void ChooseIn(TLcfItemWindow& list, int32_t id, bool) { Choose([&] { return list.SelectedItem(); }, id); }
  void Choose(const std::function<int32_t()>& selected, int32_t id) {
    // Goes right for at most 40 presses, so an entry that is not listed fails the assertion
    // instead of looping for good. The sounds of the walk are dropped before the decision, which
    // leaves its own sound alone in the record.
    for (int guard = 0; guard < 40 && selected() != id; ++guard) Press(kVkRight);
    ASSERT_EQ(selected(), id);
    sounds.clear();
    Frame(kVkZ);
  }
  void OpenItems() {
    Enter();
    Frame(kVkZ);
    ASSERT_EQ(scene().SubScreen(), msItems);
  }
};

// A sleeping member is refused with the buzzer while the party cursor keeps the input, so that
// another member can be chosen. Cancel leads back to the commands, and from there the second
// member's list opens as usual.
TEST_F(MenuSkills, AMemberWhoCannotActHasNoSkillList) {
  hero().AddState(kSleep);
  OpenSkills(0);
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
  EXPECT_EQ(scene().SubScreen(), msCommands);
  EXPECT_TRUE(scene().PartyStatus().InputEnabled);
  Frame(kVkEscape);
  EXPECT_TRUE(scene().Commands().InputEnabled);
  OpenSkills(1);
  EXPECT_EQ(sounds, std::vector<std::string>{"decision"});
  EXPECT_EQ(scene().SubScreen(), msSkills);
}

TEST_F(MenuSkills, HealingFromTheSkillListPaysItsCostOnlyWhenItHeals) {
  OpenSkills(0);
  ASSERT_EQ(scene().SubScreen(), msSkills);
  ChooseIn(scene().SkillList(), kHeal, true);
  ASSERT_EQ(scene().SubScreen(), msSkillTarget);
  TLcfMenuStatusWindow2& target = scene().Target();
  EXPECT_EQ(target.Name.Labels()[0].Text, "Heal");
  // The cost is the second label of this window, padded to three characters as in the rule test
  // above.
  EXPECT_EQ(target.Count.Labels()[1].Text, "  5");
  EXPECT_EQ(target.ItemCount, 2);
  TLcfgPlayerItem& second = *party().Member(1);
  const int32_t mp = hero().MP;
  sounds.clear();
  Frame(kVkZ);  // everyone at full HP
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
  // A cast that changes nothing is refused and costs nothing, and the target window stays open for
  // another choice.
  EXPECT_EQ(hero().MP, mp);
  second.HP = 10;
  Press(kVkDown);
  sounds.clear();
  Frame(kVkZ);
  // An effective cast is heard by the chime of its animation alone, with no decision sound. It
  // heals 10 + 30 = 40 and takes the 5 MP shown in the header.
  EXPECT_EQ(sounds, std::vector<std::string>{"chime"});
  EXPECT_EQ(second.HP, 40);
  EXPECT_EQ(hero().MP, mp - 5);
  // Back to the list, on the skill that was chosen.
  Frame(kVkEscape);
  EXPECT_EQ(scene().SubScreen(), msSkills);
  EXPECT_EQ(scene().SkillList().SelectedSkill(), kHeal);
  Frame(kVkEscape);
  EXPECT_EQ(scene().SubScreen(), msCommands);
}

// Follows the halved cost from the header to the payment: 5 rounds up to 3 in both places. The
// second member is hurt so that the cast has something to heal and is paid for.
TEST_F(MenuSkills, AHalfCostMemberPaysThreeForACostOfFive) {
  db().items.Find(kRing)->halfSpCost = 1;
  hero().SetEquipment(esAccessory, kRing);
  party().Member(1)->HP = 10;
  OpenSkills(0);
  ChooseIn(scene().SkillList(), kHeal, true);
  EXPECT_EQ(scene().Target().Count.Labels()[1].Text, "  3");
  const int32_t mp = hero().MP;
  Press(kVkDown);
  Frame(kVkZ);
  EXPECT_EQ(hero().MP, mp - 3);
}

TEST_F(MenuSkills, EscapeTakesThePartyToTheEscapePointAndTheMapFadesIn) {
  hero().LearnSkill(kEscape);
  // Escaping needs both this permission and a target map. With the permission alone the choice is
  // refused, and the skill list stays open.
  rt->System.escapeAllowed = 1;
  OpenSkills(0);
  ChooseIn(scene().SkillList(), kEscape, true);
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});  // no escape point yet
  EXPECT_EQ(scene().SubScreen(), msSkills);
  // The reference leads into the save, so filling in the fields makes the escape point usable. The
  // list still stands on the same skill, and the next decision tries it again.
  TLcfgTeleportItem& point = save->Teleports.EscapeTarget();
  point.TargetMap = 2;
  point.TargetX = 5;
  point.TargetY = 6;
  const int32_t mp = hero().MP;
  sounds.clear();
  // Counted before the key, because both fades run inside the single Frame call that follows: 25 +
  // 50 = 75 waits at least.
  const int waits = host.waits;
  Frame(kVkZ);
  // The decision sound is expected here and not the skill's own, unlike teleport, which plays its
  // warp.
  EXPECT_EQ(sounds, std::vector<std::string>{"decision"});
  EXPECT_EQ(rt->System.Scene, kSceneField);
  EXPECT_EQ(hero().MP, mp - 3);
  EXPECT_EQ(save->Party.MapId, 2);
  EXPECT_EQ(save->Party.X, 5);
  EXPECT_EQ(save->Party.Y, 6);
  // Out in 25 frames, the map in over 50.
  EXPECT_GE(host.waits - waits, 75);
  EXPECT_EQ(rt->Display.Board().Brightness, 100);
}

TEST_F(MenuSkills, TeleportListsTheDestinationsByMapNameAndGoesToTheChosenOne) {
  hero().LearnSkill(kTeleport);
  rt->System.teleportAllowed = 1;
  OpenSkills(0);
  ChooseIn(scene().SkillList(), kTeleport, true);
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});  // only the escape point
  EXPECT_EQ(scene().SubScreen(), msSkills);
  // One destination is enough to open the list, which shows just this one and leaves the escape
  // point out.
  save->Teleports.AddTarget(2, 7, 8, false, 0);
  sounds.clear();
  Frame(kVkZ);
  ASSERT_EQ(scene().SubScreen(), msTeleport);
  TLcfTeleportWindow& list = scene().TeleportList();
  ASSERT_EQ(list.EntryCount(), 1);
  EXPECT_EQ(list.Name(0), "Map2");
  EXPECT_EQ(list.Columns, 2);
  EXPECT_EQ(list.Y, 160);
  // Cancel goes back to the skill list on the same skill.
  Frame(kVkEscape);
  ASSERT_EQ(scene().SubScreen(), msSkills);
  EXPECT_EQ(scene().SkillList().SelectedSkill(), kTeleport);
  Frame(kVkZ);
  ASSERT_EQ(scene().SubScreen(), msTeleport);
  // Read with the destination list already open, so the 4 MP are seen to be paid for the
  // destination chosen and not for opening the list.
  const int32_t mp = hero().MP;
  sounds.clear();
  Frame(kVkZ);
  EXPECT_EQ(sounds, std::vector<std::string>{"warp"});
  EXPECT_EQ(hero().MP, mp - 4);
  EXPECT_EQ(rt->System.Scene, kSceneField);
  EXPECT_EQ(save->Party.MapId, 2);
  EXPECT_EQ(save->Party.X, 7);
}

// A switch skill needs no target window: the one decision pays 2 MP, turns switch 7 on and leaves
// the menu for the map.
TEST_F(MenuSkills, ASwitchSkillTurnsItsSwitchOnAndLeaves) {
  hero().LearnSkill(kSwitchSkill);
  OpenSkills(0);
  ChooseIn(scene().SkillList(), kSwitchSkill, true);
  EXPECT_EQ(rt->System.GetSwitch(7), 1);
  EXPECT_EQ(rt->System.Scene, kSceneField);
  EXPECT_EQ(hero().MP, hero().MaxMP() - 2);
}

TEST_F(MenuSkills, ItemsThatCastSkills) {
  struct TCase {
    const char* what;
    int32_t item;
    int screen;              // where the decision leads
    std::vector<std::string> sounds;
    int32_t countAfter;
  };
  // The stone starts at 1 and the other items at 2. Opening the target window spends nothing yet,
  // and neither does a refusal. The lever and the bell are spent at once and leave the menu, which
  // the screen -1 stands for.
  const TCase cases[] = {
      {"a healing charm opens the target window", kHealCharm, msItemTarget, {"decision"}, 2},
      {"a teleport charm with nowhere to go", kTeleportCharm, msItems, {"buzzer"}, 2},
      {"a warp stone with nowhere to go", kWarpStone, msItems, {"buzzer"}, 1},
      {"a lever turns its switch on", kLever, -1, {"decision"}, 1},
      {"a bell casts its switch skill", kSwitchCharm, -1, {"decision"}, 1},
  };
  for (const auto& c : cases) {
    OpenItems();
    ChooseIn(scene().ItemList(), c.item, false);
    EXPECT_EQ(sounds, c.sounds) << c.what;
    if (c.screen < 0)
      EXPECT_EQ(rt->System.Scene, kSceneField) << c.what;
    else
      EXPECT_EQ(scene().SubScreen(), c.screen) << c.what;
    EXPECT_EQ(party().ItemCount(c.item), c.countAfter) << c.what;
    // The scene starts over for each row, while the bag and the switches carry over. Each row
    // therefore uses an item of its own, and the switches can be checked after the loop.
    scene().Initialize();
  }
  EXPECT_EQ(rt->System.GetSwitch(9), 1);
  EXPECT_EQ(rt->System.GetSwitch(7), 1);
}

TEST_F(MenuSkills, ACharmIsCastByTheHighestLevelMemberAndSpentWhenItHeals) {
  // Raises the second member to be the caster, so that the MP check further down looks at the one
  // who would have paid.
  party().Member(1)->level = 5;
  party().Member(1)->HP = 10;
  OpenItems();
  ChooseIn(scene().ItemList(), kHealCharm, false);
  ASSERT_EQ(scene().SubScreen(), msItemTarget);
  EXPECT_EQ(scene().Target().Name.Labels()[0].Text, "Charm");
  sounds.clear();
  Frame(kVkZ);  // the hero is at full HP
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
  EXPECT_EQ(party().ItemCount(kHealCharm), 2);
  Press(kVkDown);
  sounds.clear();
  const int32_t mp = party().Member(1)->MP;
  Frame(kVkZ);
  EXPECT_EQ(sounds, std::vector<std::string>{"chime"});
  EXPECT_EQ(party().Member(1)->HP, 40);
  EXPECT_EQ(party().Member(1)->MP, mp);  // an item costs no MP
  EXPECT_EQ(party().ItemCount(kHealCharm), 1);
  // With nobody able to act, nobody casts it.
  party().Member(1)->HP = 10;
  // The target was hurt again just before, so the buzzer can come only from the lack of a caster:
  // with both members asleep nobody is left to use the charm.
  hero().AddState(kSleep);
  party().Member(1)->AddState(kSleep);
  sounds.clear();
  Frame(kVkZ);
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
  EXPECT_EQ(party().ItemCount(kHealCharm), 1);
  Frame(kVkEscape);
  EXPECT_EQ(scene().SubScreen(), msItems);
  // One charm is left, so the list still has the entry to come back to.
  EXPECT_EQ(scene().ItemList().SelectedItem(), kHealCharm);
}

TEST_F(MenuSkills, AUserScopeCursorStaysOnThePartyCursorsRow) {
  // The party status's cursor is on the second member, as the skill
  // command's choice leaves it.
  party().Member(1)->LearnSkill(kSelfHeal);
  OpenSkills(1);
  ASSERT_EQ(scene().SubScreen(), msSkills);
  ASSERT_EQ(scene().PartyStatus().Cursor, 1);
  ChooseIn(scene().SkillList(), kSelfHeal, true);
  ASSERT_EQ(scene().SubScreen(), msSkillTarget);
  TLcfMenuStatusWindow2& target = scene().Target();
  // A skill that reaches only its user gets a target list of one entry, shown on that member's
  // row. Row 1 puts the top of the cursor at 58 + 8, and Down has no other entry to move to.
  EXPECT_EQ(target.FixedRow(), 1);
  EXPECT_EQ(target.ItemCount, 1);
  EXPECT_EQ(target.GetCursorRect(target.Cursor).Top, 58 + 8);
  Press(kVkDown);
  EXPECT_EQ(target.GetCursorRect(target.Cursor).Top, 58 + 8);
  // From an item: the row of the party cursor, which a fresh menu puts on
  // the first member.
  scene().Initialize();
  Enter();
  Frame(kVkZ);
  ChooseIn(scene().ItemList(), kSelfCharm, false);
  ASSERT_EQ(scene().SubScreen(), msItemTarget);
  EXPECT_EQ(scene().Target().FixedRow(), 0);  // a fresh menu's party cursor
  EXPECT_EQ(scene().Target().ItemCount, 1);
}

TEST_F(MenuSkills, TheRememberedListPositionStaysWithinAListThatShrank) {
  // The salve stands last in the list, alone in its row.
  constexpr int32_t kSalve = 40;
  TLcfItemItem& salve = *db().items.Get(kSalve);
  salve.itemType = itMedicine;
  salve.hpRecovery = 20;
  party().GainItem(kSalve, 1);
  OpenItems();
  ChooseIn(scene().ItemList(), kSalve, false);
  ASSERT_EQ(scene().SubScreen(), msItemTarget);
  // Counted while the salve is still in the bag; using it below removes its entry.
  const int entries = scene().ItemList().EntryCount();
  // A hurt hero gives the medicine something to heal, so that it is spent.
  hero().HP = 1;
  Frame(kVkZ);
  EXPECT_EQ(party().ItemCount(kSalve), 0);
  Frame(kVkEscape);
  ASSERT_EQ(scene().SubScreen(), msItems);
  EXPECT_EQ(scene().ItemList().EntryCount(), entries - 1);
  // The remembered cursor was entries - 1, which is now one past the end. It comes back on the new
  // last entry, entries - 2.
  EXPECT_EQ(scene().ItemList().Cursor, entries - 2);
}

// ------------------------------------------------------------------ order

struct MenuOrder : MenuSkills {
  // The base set-up has to come first, since it creates the party that grows here from two members
  // to four.
  void SetUp() override {
    MenuSkills::SetUp();
    party().AddMember(3);
    party().AddMember(4);
  }
  // Ids in party order, so that a new order shows as a rearrangement of 1 to 4.
  std::vector<int32_t> Members() {
    std::vector<int32_t> ids;
    for (int i = 0; i < party().MemberCount(); ++i) ids.push_back(party().MemberId(i));
    return ids;
  }
  void OpenOrder() {
    Enter();
    Press(kVkDown, 2);
    Frame(kVkZ);
    ASSERT_EQ(scene().SubScreen(), msOrder);
    sounds.clear();
  }
  void PlaceRow(int row) {
    // The walk only goes down and counts on the cursor wrapping from the last row to the first, as
    // the way from row 2 to row 0 needs. The row has to be one of the list's, because the loop has
    // no other end.
    TLcfSortWindow& w = scene().Order();
    while (w.Cursor != row) Press(kVkDown);
    sounds.clear();
    Frame(kVkZ);
    Frame();
  }
};

// The rows chosen in turn become the new order: rows 2, 0, 3, 1 of the actors 1 to 4 give 3, 1, 4,
// 2. A row that is placed already is refused and adds nothing, and the fourth placement opens the
// confirmation by itself.
TEST_F(MenuOrder, PlacingFourMembersAndConfirming) {
  OpenOrder();
  TLcfSortWindow& w = scene().Order();
  EXPECT_EQ(w.ItemCount, 4);
  EXPECT_EQ(w.X, 68);
  EXPECT_EQ(w.NewOrderWindow.X, 164);
  PlaceRow(2);
  EXPECT_EQ(sounds, std::vector<std::string>{"decision"});
  PlaceRow(2);  // placed already
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
  PlaceRow(0);
  PlaceRow(3);
  EXPECT_FALSE(w.Confirming());
  PlaceRow(1);
  ASSERT_TRUE(w.Confirming());
  EXPECT_FALSE(w.CursorShown);
  EXPECT_EQ(w.Confirmation.Texts(), (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(w.Confirmation.X, 120);
  EXPECT_EQ(w.Confirmation.Y, 144);
  ASSERT_EQ(w.NewOrderWindow.Labels().size(), 4u);
  EXPECT_EQ(w.NewOrderWindow.Labels()[0].Text, "Actor3");
  EXPECT_EQ(w.NewOrderWindow.Labels()[3].Y, 56);
  sounds.clear();
  Frame(kVkZ);
  EXPECT_EQ(sounds, std::vector<std::string>{"decision"});
  EXPECT_EQ(Members(), (std::vector<int32_t>{3, 1, 4, 2}));
  EXPECT_EQ(scene().SubScreen(), msCommands);
  EXPECT_FALSE(w.Exists());
  // The party's graphic follows its new leader, actor 3.
  EXPECT_EQ(save->Party.GraphicIndex, db().actors.Find(3)->charSetIndex);
}

// Cancel takes back the newest placement, here row 0, and keeps the older one. In the
// confirmation, the second entry and the Cancel key both drop all four placements and return the
// input to the list. The party itself keeps its order throughout, as the ids show.
TEST_F(MenuOrder, CancelStepsBackAndAnnulerStartsOver) {
  OpenOrder();
  TLcfSortWindow& w = scene().Order();
  PlaceRow(1);
  PlaceRow(0);
  sounds.clear();
  Frame(kVkEscape);  // row 0 comes back
  Frame();
  EXPECT_EQ(sounds, std::vector<std::string>{"cancel"});
  EXPECT_EQ(w.PlacedCount(), 1);
  EXPECT_FALSE(w.IsPlaced(0));
  EXPECT_TRUE(w.IsPlaced(1));
  // Row 1 is still placed, so these three rows complete the four and open the confirmation.
  for (int row : {0, 2, 3}) PlaceRow(row);
  ASSERT_TRUE(w.Confirming());
  Press(kVkDown);  // "Cancel"
  sounds.clear();
  Frame(kVkZ);
  EXPECT_EQ(sounds, std::vector<std::string>{"cancel"});
  EXPECT_FALSE(w.Confirming());
  EXPECT_EQ(w.PlacedCount(), 0);
  EXPECT_TRUE(w.InputEnabled);
  // Cancel in the confirmation starts over too.
  for (int row : {3, 2, 1, 0}) PlaceRow(row);
  ASSERT_TRUE(w.Confirming());
  Frame(kVkEscape);
  EXPECT_EQ(w.PlacedCount(), 0);
  EXPECT_EQ(Members(), (std::vector<int32_t>{1, 2, 3, 4}));
  // With nothing placed, Cancel ends the screen without a sound.
  Frame();
  sounds.clear();
  Frame(kVkEscape);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(scene().SubScreen(), msCommands);
  EXPECT_EQ(Members(), (std::vector<int32_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace vsk::test
