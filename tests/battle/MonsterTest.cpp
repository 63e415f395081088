/*
 * Checks how troop monsters choose actions from rated, conditional patterns, how they transform,
 * how a troop is set up for a battle condition, and how an automatic actor picks its target. SetUp
 * fills a small database and builds an empty troop over the fixture's party; StartTroop then
 * creates the monsters from those records. Monsters keep reading their record afterwards, so tests
 * edit it in place and the next call sees the change. Choices are random, which is why many tests
 * draw repeatedly and count the results.
 */
#include <gtest/gtest.h>

#include <map>

#include "battle/BattleRules.h"
#include "battle/LGD_Monster.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "field/FieldFixtures.h"
#include "party/PartyFixture.h"

namespace vsk {
namespace {

using A = TLcfgUnitActItem;

enum : int32_t { kSlime = 1, kGolem = 2, kCure = 10, kCostly = 11 };

// The party fixture with two monsters, two troops, two skills for them and
// a troop built over the fixture's party.
struct MonsterWorld : ::testing::Test {
  test::TPartyWorld w;
  TUnitLinks links;
  std::unique_ptr<TLcfgMonster> troop;
  int switchOn = 0;
  test::TFakePictures pictures;

  void SetUp() override {
    TLcfMonsterItem& slime = *w.db.monsters.Get(kSlime);
    slime.name = "Slime";
    slime.graphicName = "Slime";
    slime.maxHp = 30, slime.maxSp = 10, slime.attack = 12, slime.defense = 8, slime.spirit = 6, slime.agility = 8;
    TLcfMonsterItem& golem = *w.db.monsters.Get(kGolem);
    golem.name = "Golem";
    golem.graphicName = "Tall";
    golem.maxHp = 200, golem.maxSp = 0, golem.agility = 20;
    TLcfMonGroupItem& two = *w.db.troops.Get(1);
    // Both members are slimes and share one record, so a change to its patterns or values reaches
    // both.
    for (int i = 0; i < 2; ++i) {
      TLcfMonGroupMonsterItem& m = *two.members.Add();
      m.monsterId = kSlime;
      m.x = 80 + 100 * i;
      m.y = 100;
    }
    TLcfMonGroupItem& tall = *w.db.troops.Get(2);
    TLcfMonGroupMonsterItem& g = *tall.members.Add();
    g.monsterId = kGolem;
    g.x = 120;
    g.y = 10;
    // A self cure of poison, and a skill nobody can pay for.
    TLcfSkillItem& cure = *w.db.skills.Get(kCure);
    cure.scope = 2, cure.stateEffect = 0, cure.stateSetCount = 2, cure.stateSet = {0, 1}, cure.usableInBattle = 1;
    TLcfSkillItem& costly = *w.db.skills.Get(kCostly);
    // A cost of 50 is out of reach for a slime, whose MP tops out at 10.
    costly.scope = 0, costly.affectHp = 1, costly.cost = 50, costly.usableInBattle = 1;

    TKivrelSheet small, high;
    small.SetSize(40, 30);
    high.SetSize(48, 240);
    // The key is the folder plus the record's graphicName, so the two have to match for the troop
    // to find its picture.
    pictures.Add("Monster/Slime", small);
    pictures.Add("Monster/Tall", high);

    w.rec.scene = 2;
    links = w.actors->Links();
    links.Party = w.party.get();
    TTroopLinks troopLinks;
    // Reads switchOn at the time of the call, so a test can turn a switch on after the troop
    // exists.
    troopLinks.SwitchOn = [this](int32_t id) { return id == switchOn; };
    troop = std::make_unique<TLcfgMonster>(links, troopLinks, pictures.Loader());
  }

  // SetupTroop may correct the condition it is given. Here that lands in the by-value parameter
  // and is dropped; a test that wants the corrected value calls SetupTroop itself.
  TLcfgMonsterItem& StartTroop(int32_t troopId, int condition = 0) {
    troop->SetupTroop(troopId, condition, 0, 0, w.party->MemberCount(), false);
    return troop->At(0);
  }

  // Replaces the action list in the slime's record. It works before or after StartTroop, since the
  // list is read when an action is chosen.
  void Patterns(std::vector<TLcfMonsterActItem> patterns) {
    TLcfMonsterItem& slime = w.db.monsters.Lookup(kSlime);
    slime.actions.Clear();
    for (const TLcfMonsterActItem& p : patterns) {
      TLcfMonsterActItem& a = *slime.actions.Add();
      // Assigning the whole pattern would overwrite the Id that Add gave the new item, so it is
      // saved and put back.
      const int32_t id = a.Id;
      a = p;
      a.Id = id;
    }
  }

  static TLcfMonsterActItem Basic(uint8_t basic, int32_t rating, uint8_t condition = 0, int32_t a = 0,
                                  int32_t b = 0) {
    TLcfMonsterActItem p;
    p.kind = 0;
    p.basicAction = basic;
    p.rating = rating;
    p.conditionType = condition;
    p.conditionA = a;
    p.conditionB = b;
    // Set for every pattern, but it matters only to condition type 1, the switch condition.
    p.conditionSwitch = 5;
    return p;
  }

  static TLcfMonsterActItem Skill(int32_t skill, int32_t rating) {
    TLcfMonsterActItem p;
    p.kind = 1;
    p.skillId = skill;
    p.rating = rating;
    return p;
  }

  // How often each basic kind (or none: -1) comes out of `n` choices.
  std::map<int, int> Choices(TLcfgMonsterItem& m, int n) {
    // Keys are -1 for no action, the basic kind for a basic action and 100 + id for a skill. The
    // cure counts under 110, clear of the basic kinds.
    std::map<int, int> seen;
    for (int i = 0; i < n; ++i) {
      m.ChooseAction();
      ++seen[m.action.kind == A::akNone ? -1 : m.action.kind == A::akSkill ? 100 + m.action.skillId
                                                                              : m.action.basicKind];
    }
    return seen;
  }
};

TEST_F(MonsterWorld, OnlyPatternsWithinNineOfTheBestAreChosen) {
  Patterns({Basic(A::bkAttack, 50), Basic(A::bkDefend, 45), Basic(A::bkObserve, 30)});
  TLcfgMonsterItem& m = StartTroop(1);
  std::map<int, int> seen = Choices(m, 1500);
  // Asked with count, because operator[] would insert the missing key.
  EXPECT_EQ(seen.count(A::bkObserve), 0u);
  // Ratings count from 40, ten below the best: 50 weighs 10, 45 weighs 5 and 30 drops out, giving
  // shares of 10/15 and 5/15. Over 1500 draws the tolerance of 0.05 is about four standard
  // deviations.
  EXPECT_NEAR(seen[A::bkAttack] / 1500.0, 10.0 / 15.0, 0.05);
  EXPECT_NEAR(seen[A::bkDefend] / 1500.0, 5.0 / 15.0, 0.05);
  // The attack aims at a living actor of the party.
  m.ChooseAction();
  while (m.action.basicKind != A::bkAttack) m.ChooseAction();
  EXPECT_EQ(m.action.targetKind, A::tkOneActor);
  EXPECT_LT(m.action.targetIndex, w.party->MemberCount());
}

TEST_F(MonsterWorld, EachConditionTypeGatesItsPattern) {
  struct Case {
    const char* what;
    uint8_t type;
    int32_t a, b;
    bool holds;
  };
  const Case cases[] = {
      {"always", 0, 0, 0, true},
      {"switch 5 on", 1, 0, 0, true},
      {"party turn 3", 2, 0, 3, true},
      {"party turn 2", 2, 0, 2, false},
      {"two living monsters", 3, 2, 2, true},
      {"three or more", 3, 3, 8, false},
      {"HP at half", 4, 50, 50, true},
      {"HP above half", 4, 51, 100, false},
      {"MP of a monster without MP reads 0%", 5, 0, 0, true},
      {"average level 1", 6, 1, 1, true},
      {"average level 2 and up", 6, 2, 99, false},
      {"fatigue 0", 7, 0, 0, true},
      {"an unknown condition", 9, 0, 100, false},
  };
  // Each round installs a single pattern, so the monster either defends or has no action, and the
  // kind alone tells whether the condition held.
  for (const Case& c : cases) {
    Patterns({Basic(A::bkDefend, 50, c.type, c.a, c.b)});
    TLcfgMonsterItem& m = StartTroop(1);
    switchOn = 5;
    w.party->turnCount = 3;
    // 15 of the slime's 30 HP is exactly 50%, which tests both sides of the limit: 50 to 50 holds,
    // 51 to 100 does not.
    m.HP = 15;
    m.MP = 0;
    // With a maximum of 0 the MP percentage has no divisor and is expected to read 0.
    w.db.monsters.Lookup(kSlime).maxSp = c.type == 5 ? 0 : 10;
    m.ChooseAction();
    EXPECT_EQ(m.action.kind == A::akBasic, c.holds) << c.what;
    w.db.monsters.Lookup(kSlime).maxSp = 10;
  }
}

TEST_F(MonsterWorld, SkillsNobodyNeedsOrNobodyCanPayForAreDropped) {
  Patterns({Skill(kCure, 50), Basic(A::bkDefend, 45), Skill(kCostly, 50)});
  TLcfgMonsterItem& m = StartTroop(1);
  // Not poisoned: the cure helps nobody, the costly skill cannot be paid.
  std::map<int, int> seen = Choices(m, 300);
  // All 300 draws defend: an unusable skill leaves the draw entirely and never costs the monster
  // its turn, even when rated higher.
  EXPECT_EQ(seen[A::bkDefend], 300);
  m.AddState(test::kPoison);
  seen = Choices(m, 300);
  EXPECT_GT(seen[100 + kCure], 0);
  EXPECT_EQ(seen.count(100 + kCostly), 0u);
  m.ChooseAction();
  while (m.action.kind != A::akSkill) m.ChooseAction();
  EXPECT_EQ(m.action.targetKind, A::tkOneMonster);  // a self skill aims at the monster itself
  EXPECT_EQ(m.action.targetIndex, m.Position());
}

TEST_F(MonsterWorld, ChargedOrBerserkMonstersAttackAndNobodyLeftMeansNoAction) {
  Patterns({Basic(A::bkDefend, 50)});
  TLcfgMonsterItem& m = StartTroop(1);
  // The only pattern is to defend, so an attack here can come only from the charge overriding the
  // patterns.
  m.charged = 1;
  m.ChooseAction();
  EXPECT_EQ(m.action.kind, A::akBasic);
  EXPECT_EQ(m.action.basicKind, A::bkAttack);
  // Every actor fallen: no one to attack, so no action at all.
  for (int i = 0; i < w.party->MemberCount(); ++i) w.party->Member(i)->HP = 0;
  m.ChooseAction();
  EXPECT_EQ(m.action.kind, A::akNone);
  EXPECT_EQ(troop->RandomLivingActor(), -1);
  // Without the charge the ordinary attack pattern meets the same end: no living target, no
  // action.
  m.charged = 0;
  Patterns({Basic(A::bkAttack, 50)});
  m.ChooseAction();
  EXPECT_EQ(m.action.kind, A::akNone);
}

TEST_F(MonsterWorld, TransformKeepsTheDamageAndFillsTheNewMP) {
  TLcfgMonsterItem& m = StartTroop(1);
  m.HP = 25;
  m.MP = 7;
  // Raised from 0 so that the golem's MP after the change differs from both the old 7 and nothing.
  w.db.monsters.Lookup(kGolem).maxSp = 4;
  m.Transform(kGolem);
  EXPECT_EQ(m.monsterId, kGolem);
  EXPECT_EQ(m.HP, 25);
  EXPECT_EQ(m.MP, 4);  // capped at the new maximum
  EXPECT_EQ(m.flashDuration, 20);
  // HP carries over and is cut only by the new maximum: 25 stayed 25 under 200, but 150 becomes
  // 30. MP goes from 4 up to 10, so it is filled to the new maximum, not merely capped.
  m.HP = 150;
  m.Transform(kSlime);
  EXPECT_EQ(m.HP, 30);
  EXPECT_EQ(m.MP, 10);
}

TEST_F(MonsterWorld, CriticalRateAndHitRateFromTheRecord) {
  TLcfgMonsterItem& m = StartTroop(1);
  TLcfMonsterItem& r = w.db.monsters.Lookup(kSlime);
  struct Case {
    uint8_t critical;
    int32_t chance;
    int32_t rate;
  };
  // The rate is 100 / chance in whole numbers: 30 gives 3 and 1 gives 100. A chance of zero or
  // less gives 0 instead of a division, as does a cleared critical flag.
  for (const Case& c : {Case{0, 30, 0}, Case{1, 30, 3}, Case{1, 1, 100}, Case{1, 0, 0}, Case{1, -5, 0}}) {
    r.criticalHits = c.critical;
    r.criticalChance = c.chance;
    EXPECT_EQ(m.CriticalRate(), c.rate) << int(c.critical) << " " << c.chance;
  }
  EXPECT_EQ(m.HitRate(), 90);
  r.missesOften = 1;
  EXPECT_EQ(m.HitRate(), 70);
}

TEST_F(MonsterWorld, TroopSetUpCorrectsConditionsAndKeepsTallPicturesOnScreen) {
  struct Case {
    int32_t troop;
    int condition;
    bool autoPlacement;
    int expected;
  };
  // Surround needs automatic placement and otherwise becomes a first strike; a pincer needs more
  // than one monster and otherwise becomes a back attack. An unknown condition falls back to
  // normal.
  const Case cases[] = {{1, bcSurround, true, bcSurround},  {1, bcSurround, false, bcFirstStrike},
                        {2, bcPincer, true, bcBackAttack},   {1, bcPincer, true, bcPincer},
                        {1, 9, true, bcNormal}};
  for (const Case& c : cases) {
    w.db.battle.autoPlacement = c.autoPlacement;
    // A fresh copy for each case, because SetupTroop writes the corrected condition back into it.
    int condition = c.condition;
    troop->SetupTroop(c.troop, condition, 0, 0, 2, false);
    EXPECT_EQ(condition, c.expected) << c.troop << " " << c.condition;
  }
  w.db.battle.autoPlacement = 0;
  int condition = bcNormal;
  troop->SetupTroop(2, condition, 0, 0, 2, false);
  // The record asks for y 10, but the picture is 240 high: 230 less half of that puts it at 110.
  EXPECT_EQ(troop->At(0).y, 230 - 120);
  // Monsters begin a normal battle with half a gauge, and with an empty one when the party strikes
  // first, as checked at the end.
  EXPECT_EQ(troop->At(0).gauge, kHalfGauge);
  // At throws for a position the troop lacks, while Find answers with null. Use Find where a
  // monster may be absent.
  EXPECT_THROW(troop->At(1), EVskError);
  EXPECT_EQ(troop->Find(1), nullptr);
  // One party member turns surround into first strike.
  w.db.battle.autoPlacement = 1;
  condition = bcSurround;
  troop->SetupTroop(1, condition, 0, 0, 1, false);
  EXPECT_EQ(condition, bcFirstStrike);
  EXPECT_EQ(troop->At(0).gauge, 0);
}

TEST_F(MonsterWorld, AverageAgilityCountsEveryMonsterPresentOrNot) {
  StartTroop(1);
  troop->At(1).present = 0;
  EXPECT_EQ(troop->AverageAgility(), 8);
  EXPECT_EQ(troop->LivingCount(), 1);
  troop->Clear();
  // An empty troop averages 1, which avoids dividing by a count of 0.
  EXPECT_EQ(troop->AverageAgility(), 1);
}

TEST_F(MonsterWorld, AutoBattleActorsPreferAKillAndTieToTheLowerPosition) {
  StartTroop(1);
  TLcfgPlayerItem& hero = *w.party->Member(0);
  // Without skills only the basic attack is left to weigh, so the target is all that can vary.
  hero.skills.clear();
  // Monster 1 dies to one blow; monster 0, the lowest one, would not.
  w.db.monsters.Lookup(kSlime).maxHp = 9999;
  // The record's maximum was raised along with it, so this monster stands at full health and one
  // blow cannot finish it.
  troop->At(0).HP = 9999;
  troop->At(1).HP = 1;
  // Repeated so that a choice left to chance would show up as a different target.
  for (int i = 0; i < 50; ++i) {
    ChooseActorAction(hero, 0, *troop);
    EXPECT_EQ(hero.action.kind, A::akBasic);
    EXPECT_EQ(hero.action.targetKind, A::tkOneMonster);
    EXPECT_EQ(hero.action.targetIndex, 1);
  }
  // Nothing to gain anywhere: the lower position.
  w.db.monsters.Lookup(kSlime).defense = 999;
  // Equal HP and a defense of 999 leave the two targets nothing to tell them apart but their
  // position.
  troop->At(1).HP = 9999;
  for (int i = 0; i < 20; ++i) {
    ChooseActorAction(hero, 0, *troop);
    EXPECT_EQ(hero.action.targetIndex, 0);
  }
}

}  // namespace
}  // namespace vsk
