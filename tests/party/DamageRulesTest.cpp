/*
 * Checks the battle arithmetic of the party's units: damage, costs, critical hits, states and
 * medicine. A test that needs units builds a fresh TPartyWorld, adjusts its database records or
 * the scene and battle condition in rec, and lets heroes act on each other or on a TTestFoe.
 * AttackDamage and SkillPower just return numbers, whereas NormalAttack, ApplySkill and
 * ApplyDamage also change the target, so those tests look at HP, states, popups or sounds
 * afterwards. Chance is kept in hand with rates of 0 or 100, with many rounds, or with a range of
 * allowed results.
 */
#include <gtest/gtest.h>

#include <set>

#include "party/PartyFixture.h"

namespace vsk {
namespace {

using namespace test;

// A monster-side battler with plain numbers, standing in for the troop's
// monsters.
class TTestFoe : public TLcfgUnitItem {
 public:
  TTestFoe(const TUnitLinks* links) : TLcfgUnitItem(1, links) {
    HP = 500;
    classId = 0;
  }
  std::string GetName() const override { return "Foe"; }
  int32_t MaxHP() const override { return 500; }
  int32_t MaxMP() const override { return 50; }
  int32_t BaseAttack() const override { return attack; }
  int32_t BaseDefense() const override { return defense; }
  int32_t BaseSpirit() const override { return spirit; }
  int32_t BaseAgility() const override { return agility; }
  // Ranks run from 0 for A to 4 for E. Fire can be set by a test, and the other attributes stay at
  // C.
  int AttributeRank(int32_t a) const override { return a == kFire ? fireRank : 2; }
  int StateRank(int32_t) const override { return 0; }
  int32_t CriticalRate() const override { return critical; }
  int32_t HitRate() const override { return hit; }
  bool IsActor() const override { return false; }
  // The two effect hooks just count their calls, so a test can see how often they ran.
  void DamageEffects(int32_t) override { ++hurt; }
  void DeathEffects() override { ++deaths; }

  int32_t attack = 100, defense = 40, spirit = 50, agility = 50, critical = 0, hit = 90;
  int fireRank = 2;
  int hurt = 0, deaths = 0;
};

struct TRowCase {
  const char* name;
  int condition;
  int32_t attackerRow;  // -1: the attacker is the foe
  int32_t targetRow;    // -1: the target is the foe
  int32_t damage;
};

// A favoured attacking actor deals five quarters, 40 to 50, and a favoured target takes three
// quarters, 40 to 30. Normally the front row is favoured in attack and the back row in defense,
// and a back attack swaps this. Surround favours both rows and pincer neither. With actors on both
// sides the factors follow each other and the fraction is cut: 40, 50, then 37.
TEST(AttackDamageTest, RowsAndConditions) {
  // Attack 100 against defense 40: a base of 40.
  const TRowCase cases[] = {
      {"front row, normal battle", bcNormal, 0, -1, 50},
      {"back row, normal battle", bcNormal, 1, -1, 40},
      {"front row, first strike", bcFirstStrike, 0, -1, 50},
      {"back row, back attack", bcBackAttack, 1, -1, 50},
      {"front row, back attack", bcBackAttack, 0, -1, 40},
      {"surround", bcSurround, 1, -1, 50},
      {"pincer", bcPincer, 0, -1, 40},
      {"a back-row actor takes three quarters", bcNormal, -1, 1, 30},
      {"a front-row actor takes it all", bcNormal, -1, 0, 40},
      {"back attack hurts the front row less", bcBackAttack, -1, 0, 30},
      {"surround protects everyone", bcSurround, -1, 0, 30},
      {"pincer protects nobody", bcPincer, -1, 1, 40},
      {"actor on actor: 50 of the front row, 37 in the back", bcNormal, 0, 1, 37},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPartyWorld w;
    // The condition is read from rec when the damage is worked out, so it is set before the call.
    w.rec.condition = c.condition;
    TTestFoe foe(&w.actors->Links());
    auto& hero = w.Actor(1);
    auto& other = w.Actor(2);
    hero.battleRow = c.attackerRow;
    other.battleRow = c.targetRow;
    // The cast gives both branches the base type, so the references bind to the units themselves
    // and not to copies.
    const TLcfgUnitItem& a = c.attackerRow < 0 ? static_cast<TLcfgUnitItem&>(foe) : hero;
    const TLcfgUnitItem& t = c.targetRow < 0 ? static_cast<TLcfgUnitItem&>(foe) : other;
    EXPECT_EQ(TLcfgUnitItem::AttackDamage(a, t), c.damage);
  }
}

struct TAttributeCase {
  const char* name;
  std::vector<uint8_t> swordAttributes;  // slash, fire
  int fireRank;
  int32_t damage;
};

// The hero's damage before attributes is 50. Fire at A triples it to 150, and at E, set to -50
// percent here, turns it into -25, which heals. With slash and fire together the second rate works
// on the first result, 50 and then 100 at B, unless a rate is negative, when the lower of 50 and
// -25 is taken.
TEST(AttackDamageTest, WeaponAttributesAgainstTheTargetsRanks) {
  const TAttributeCase cases[] = {
      {"none", {}, 0, 50},
      {"physical at C", {1, 0}, 2, 50},
      {"magical at A", {0, 1}, 0, 150},
      {"magical at E (a negative rate)", {0, 1}, 4, -25},
      {"both: the magical rate on the physical result", {1, 1}, 1, 100},
      {"both with a negative rate: the lower one", {1, 1}, 4, -25},
      {"a rank outside A..E rates 0", {0, 1}, 7, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPartyWorld w;
    TTestFoe foe(&w.actors->Links());
    foe.fireRank = c.fireRank;
    w.db.attributes.Find(kFire)->rateE = -50;
    auto& sword = *w.db.items.Find(kFireSword);
    // The flags are indexed by attribute number minus one, and the count has to match the length
    // of the vector.
    sword.attributeSetCount = int32_t(c.swordAttributes.size());
    sword.attributeSet = c.swordAttributes;
    // Without its bonus the sword leaves the base damage at 50, so the attributes alone make the
    // difference.
    sword.attackBonus = 0;
    auto& hero = w.Actor(1);
    hero.SetEquipment(esWeapon, kFireSword);
    EXPECT_EQ(TLcfgUnitItem::AttackDamage(hero, foe), c.damage);
  }
}

TEST(AttackDamageTest, AttributeShiftsMoveTheEffectiveRankOnce) {
  TPartyWorld w;
  TTestFoe foe(&w.actors->Links());
  EXPECT_TRUE(foe.LowerResistance(kFire));
  EXPECT_FALSE(foe.LowerResistance(kFire));  // twice in a row: once
  EXPECT_EQ(foe.EffectiveAttributeRank(kFire), 1);
  EXPECT_TRUE(foe.RaiseResistance(kFire));
  // The shift stays within one step of the unit's own rank 2. The first raise undoes the lowering,
  // the second reaches 3, and a third is refused.
  EXPECT_TRUE(foe.RaiseResistance(kFire));
  EXPECT_FALSE(foe.RaiseResistance(kFire));
  EXPECT_EQ(foe.EffectiveAttributeRank(kFire), 3);
  foe.fireRank = 0;
  // With the shift gone the new rank 0 counts by itself, so the refusal below comes from the end
  // of the scale and not from an earlier shift.
  foe.ClearAttributeShifts();
  EXPECT_FALSE(foe.LowerResistance(kFire));  // rank A cannot fall
  EXPECT_FALSE(foe.LowerResistance(77));     // no such attribute
}

TEST(AttackVarianceTest, SpreadsOverFortyPercentAroundTheDamage) {
  GameRandom().Seed(7);
  std::set<int32_t> seen;
  // Forty percent is the full width, 20 on each side of 100. That makes 41 possible values, and
  // 4000 draws are plenty to meet each of them.
  for (int i = 0; i < 4000; ++i) seen.insert(TLcfgUnitItem::AttackVariance(100));
  EXPECT_EQ(*seen.begin(), 80);
  EXPECT_EQ(*seen.rbegin(), 120);
  EXPECT_EQ(seen.size(), 41u);
  // Zero has no spread and stays zero, while a damage of 1 may still grow to 2.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(TLcfgUnitItem::AttackVariance(0), 0);
  std::set<int32_t> small;
  for (int i = 0; i < 200; ++i) small.insert(TLcfgUnitItem::AttackVariance(1));
  EXPECT_EQ(small, (std::set<int32_t>{1, 2}));  // v = 1: 1 + 0..1
}

TEST(SkillPowerTest, VarianceAndDefense) {
  TPartyWorld w;
  TTestFoe foe(&w.actors->Links());
  auto& hero = w.Actor(1);
  auto& s = *w.db.skills.Find(kFireball);
  // Without attributes the power is not scaled by the foe's ranks, and the formula can be checked
  // alone.
  s.attributeSetCount = 0;
  // With both rates at 0 neither the hero's values nor the foe's defense enter. A variance of 4
  // then spreads 100 over 80 to 120.
  s.power = 100, s.physicalRate = 0, s.magicalRate = 0, s.variance = 4;
  GameRandom().Seed(3);
  std::set<int32_t> seen;
  for (int i = 0; i < 4000; ++i) seen.insert(TLcfgUnitItem::SkillPower(hero, s, foe));
  EXPECT_EQ(*seen.begin(), 80);
  EXPECT_EQ(*seen.rbegin(), 120);
  s.variance = 0;
  s.physicalRate = 4, s.magicalRate = 8;
  // 100 + 100 * 4 / 20 + 50 * 8 / 40 - (40 * 4 / 40 + 50 * 8 / 80)
  EXPECT_EQ(TLcfgUnitItem::SkillPower(hero, s, foe), 100 + 20 + 10 - (4 + 5));
  s.ignoreDefense = 1;
  EXPECT_EQ(TLcfgUnitItem::SkillPower(hero, s, foe), 130);
  s.power = -500;
  // Defense is still ignored, so the sum is -500 + 30 = -470, and the result stops at 0 instead of
  // turning into healing.
  EXPECT_EQ(TLcfgUnitItem::SkillPower(hero, s, foe), 0);
}

TEST(MpCostTest, FixedAndPercentCostsAndTheirHalving) {
  TPartyWorld w;
  auto& hero = w.Actor(1);
  auto& s = *w.db.skills.Find(kHeal);
  s.cost = 5;
  EXPECT_EQ(hero.SkillMPCost(s), 5);
  s.costType = 1, s.costPercent = 25;  // of 20
  EXPECT_EQ(hero.SkillMPCost(s), 5);
  w.db.items.Find(kRing)->halfSpCost = 1;
  hero.SetEquipment(esAccessory, kRing);
  // A percent cost of 5 halves to 2, rounded down, while the fixed cost of 5 below halves to 3,
  // rounded up.
  EXPECT_EQ(hero.SkillMPCost(s), 2);
  s.costType = 0;
  EXPECT_EQ(hero.SkillMPCost(s), 3);
}

TEST(CriticalRateTest, OneInNAndNeverADivisionByZero) {
  TPartyWorld w;
  auto& rec = *w.db.actors.Find(1);
  auto& hero = w.Actor(1);
  EXPECT_EQ(hero.CriticalRate(), 3);  // 100 / 30
  rec.criticalChance = 0;
  // A chance of one in zero means no critical hits and must not reach the division.
  EXPECT_EQ(hero.CriticalRate(), 0);
  rec.criticalChance = 4;
  w.db.items.Find(kSword)->criticalBonus = 10;
  hero.SetEquipment(esWeapon, kSword);
  // One in 4 is 25 percent, and the weapon adds its 10 points.
  EXPECT_EQ(hero.CriticalRate(), 35);
  rec.criticalHits = 0;
  // Switching off the actor's own critical hits removes the 25 but leaves the weapon's 10.
  EXPECT_EQ(hero.CriticalRate(), 10);
}

TEST(ApplyDamageTest, DefendingHalvesAndSuperGuardQuarters) {
  struct TCase {
    bool defend, superGuard;
    int32_t d, lost;
    int32_t popupTimer;  // one frame late for a hero who lives on, at once for one who died
  };
  const TCase cases[] = {{false, false, 40, 40, 131}, {true, false, 40, 20, 131}, {true, true, 40, 10, 131},
                         {false, true, 40, 40, 131}, {false, false, 20000, 500, 127}};
  for (const auto& c : cases) {
    TPartyWorld w;
    w.rec.scene = kSceneBattle;
    auto& hero = w.Actor(1);
    hero.HP = 500;
    // Raises the maximum at the first level so that 500 HP lie within it.
    w.db.actors.Find(1)->curves.values[prMaxHp][0] = 9999;
    hero.superGuard = c.superGuard;
    if (c.defend) {
      // Super guard has an effect only together with the defend action: 40 becomes 20 by defending
      // and 10 with both, but the flag alone leaves it at 40.
      hero.action.kind = TLcfgUnitActItem::akBasic;
      hero.action.basicKind = TLcfgUnitActItem::bkDefend;
    }
    EXPECT_TRUE(hero.ApplyDamage(c.d, 0, 100));
    // HP stop at 0, so the hit of 20000 takes just the 500 that were there.
    EXPECT_EQ(500 - hero.HP, std::min(c.lost, 500));
    EXPECT_EQ(hero.popupTimer, c.popupTimer);
    // The hit of 20000 kills, and the hurt pose is expected only of a hero who survives.
    if (c.d <= 9999) {
      EXPECT_EQ(hero.pose, kPoseHurt);
    }
    EXPECT_EQ(w.rec.sounds, (std::vector<int>{psActorDamage}));
  }
}

TEST(ApplyDamageTest, ANegativeDamageHealsOnceAndAFailedChanceDoesNothing) {
  TPartyWorld w;
  auto& hero = w.Actor(1);
  hero.HP = 50;
  EXPECT_TRUE(hero.ApplyDamage(-30, 0, 100));
  EXPECT_EQ(hero.HP, 80);
  // The last argument is the chance in percent. At 0 the call reports false and leaves HP alone.
  EXPECT_FALSE(hero.ApplyDamage(30, 0, 0));
  EXPECT_EQ(hero.HP, 80);
}

TEST(ApplyDamageTest, DeathRunsTheDeathEffectsOnce) {
  TPartyWorld w;
  TTestFoe foe(&w.actors->Links());
  foe.ApplyDamage(600, 0, 100);
  EXPECT_TRUE(foe.IsDead());
  EXPECT_TRUE(foe.HasState(kDeath));
  EXPECT_EQ(foe.deaths, 1);
  // The foe is already dead, so a second hit must not run the death effects again.
  foe.ApplyDamage(600, 0, 100);
  EXPECT_EQ(foe.deaths, 1);
}

TEST(NormalAttackTest, ATargetThatCannotActIsNeverMissed) {
  TPartyWorld w;
  TTestFoe foe(&w.actors->Links());
  auto& hero = w.Actor(1);
  foe.agility = 999;  // slow attacker, quick target: many misses
  foe.AddState(kSleep);
  for (int i = 0; i < 200; ++i) {
    // HP are refilled each round so that the foe outlives 200 attacks.
    foe.HP = 500;
    foe.stateTurns[kSleep - 1] = 1;  // keep it asleep; damage would release it
    EXPECT_TRUE(TLcfgUnitItem::NormalAttack(hero, foe).Hit);
  }
}

TEST(NormalAttackTest, EvadingStatesMissAndShowTheMissWord) {
  TPartyWorld w;
  TTestFoe foe(&w.actors->Links());
  // The state makes the miss certain, so the foe's agility and the hit rate play no part.
  w.db.states.Find(kQuick)->evadeAttacks = 1;
  foe.AddState(kQuick);
  const TAttackResult r = TLcfgUnitItem::NormalAttack(w.Actor(1), foe);
  EXPECT_FALSE(r.Hit);
  EXPECT_EQ(foe.popupText, "Miss");
  EXPECT_EQ(foe.HP, 500);
  EXPECT_EQ(w.rec.sounds, (std::vector<int>{psEvasion}));
}

TEST(NormalAttackTest, AChargedAttackDoublesAndAlliesAreNeverCritical) {
  TPartyWorld w;
  auto& hero = w.Actor(1);
  auto& other = w.Actor(2);
  // One in one is a rate of 100 percent, so only the rule about allies can prevent the critical
  // hit.
  w.db.actors.Find(1)->criticalChance = 1;  // 100 %
  w.db.actors.Find(2)->curves.values[prMaxHp][0] = 9999;
  // With this much HP the blow can neither kill the target nor be cut short by its remaining HP.
  other.HP = 9999;
  other.AddState(kSleep);  // never missed
  hero.charged = 1;
  const TAttackResult r = TLcfgUnitItem::NormalAttack(hero, other);
  EXPECT_TRUE(r.Hit);
  EXPECT_FALSE(r.Critical);
  // The charge is spent by the attack it doubled.
  EXPECT_EQ(hero.charged, 0);
  EXPECT_GE(r.Damage, 100 - 20);  // 2 x (50 front row - back row none) +- 40 %
  EXPECT_LE(r.Damage, 100 + 20);
}

TEST(StateTurnTest, MinimumDurationHoldsTheStateAndThenItMayGo) {
  TPartyWorld w;
  TTestFoe foe(&w.actors->Links());
  // At 100 percent the state goes at the first turn that allows it, so the test measures the
  // minimum duration alone.
  w.db.states.Find(kSleep)->autoReleaseChance = 100;
  // The counter starts at 1 when the state is added, and each processed turn raises it by one
  // until the state is released.
  foe.AddState(kSleep);
  foe.ProcessStateTurns();
  EXPECT_EQ(foe.StateTurns(kSleep), 2);
  foe.ProcessStateTurns();
  EXPECT_EQ(foe.StateTurns(kSleep), 3);
  foe.ProcessStateTurns();  // the counter now exceeds 2
  EXPECT_FALSE(foe.HasState(kSleep));
}

TEST(StateTurnTest, PerTurnDamageNeverKills) {
  TPartyWorld w;
  TTestFoe foe(&w.actors->Links());
  auto& poison = *w.db.states.Find(kPoison);
  poison.hpChangeType = 0, poison.hpChangePercent = 10, poison.hpChangeAmount = 20;
  foe.AddState(kPoison);
  foe.HP = 100;
  foe.ProcessStateTurns();
  EXPECT_EQ(foe.HP, 30);  // 500 * 10 % + 20
  foe.ProcessStateTurns();
  // Another 70 would take 30 HP below zero, but damage per turn stops at 1.
  EXPECT_EQ(foe.HP, 1);
}

TEST(StateTurnTest, DamageReleasesStatesByChance) {
  TPartyWorld w;
  TTestFoe foe(&w.actors->Links());
  foe.AddState(kSleep);  // released by damage at 100 %
  foe.AddState(kPoison);
  foe.ReleaseByDamage(0);  // never tested
  // Sleep would be released for certain if a damage of 0 were tested at all.
  EXPECT_TRUE(foe.HasState(kSleep));
  foe.ReleaseByDamage(10);
  EXPECT_FALSE(foe.HasState(kSleep));
  EXPECT_TRUE(foe.HasState(kPoison));
}

TEST(StateTurnTest, EndOfBattleReleasesBattleStates) {
  TPartyWorld w;
  auto& hero = w.Actor(1);
  w.rec.scene = kSceneBattle;
  w.db.states.Find(kBattleOnly)->priority = 45;  // within ten of the others
  hero.AddState(kSleep);       // released automatically: goes
  hero.AddState(kBattleOnly);  // ends with the battle: goes
  hero.AddState(kPoison);      // persists
  hero.attackModifier = 20;
  hero.charged = 1;
  // Without this check the test would also pass if the state had never been taken on.
  ASSERT_TRUE(hero.HasState(kBattleOnly));
  w.rec.scene = kSceneField;
  hero.EndBattleCleanup();
  EXPECT_FALSE(hero.HasState(kSleep));
  EXPECT_FALSE(hero.HasState(kBattleOnly));
  EXPECT_TRUE(hero.HasState(kPoison));
  // Changes to the parameters, the charge and the chosen action end with the battle, even for a
  // hero who keeps a state.
  EXPECT_EQ(hero.attackModifier, 0);
  EXPECT_EQ(hero.charged, 0);
  EXPECT_EQ(hero.action.kind, TLcfgUnitActItem::akNone);
}

TEST(StateTurnTest, ArmorKeepsItsBattleStateUntilTheBattleIsOver) {
  TPartyWorld w;
  auto& hero = w.Actor(1);
  auto& mail = *w.db.items.Find(kPoisonMail);
  // Flags are indexed by state number minus one, so the set must be as long as the highest state
  // number used in it.
  mail.stateSetCount = kBattleOnly;
  mail.stateSet.assign(size_t(kBattleOnly), 0);
  mail.stateSet[size_t(kPoison - 1)] = 1;
  mail.stateSet[size_t(kBattleOnly - 1)] = 1;
  w.rec.scene = kSceneBattle;
  w.party->GainItem(kPoisonMail, 1);
  hero.Equip(esArmor, kPoisonMail);
  ASSERT_TRUE(hero.HasState(kBattleOnly));
  hero.EndBattleCleanup();  // the battle still runs: the armor keeps it on
  EXPECT_TRUE(hero.HasState(kBattleOnly));
  // The scene has to leave the battle first, because while it runs the worn armor keeps the state
  // on.
  w.rec.scene = kSceneField;
  hero.CureBattleArmorStates();
  EXPECT_FALSE(hero.HasState(kBattleOnly));
  EXPECT_TRUE(hero.HasState(kPoison));  // persists: the armor keeps it
}

TEST(InBattleStateTest, AddingACannotActStateDropsTheAction) {
  TPartyWorld w;
  w.rec.scene = kSceneBattle;
  auto& hero = w.Actor(1);
  hero.action.kind = TLcfgUnitActItem::akBasic;
  hero.charged = 1;
  hero.AddState(kSleep);
  // A unit that cannot act loses both the action it had chosen and its charge at the moment the
  // state is added.
  EXPECT_EQ(hero.action.kind, TLcfgUnitActItem::akNone);
  EXPECT_EQ(hero.charged, 0);
  EXPECT_EQ(hero.pose, kPoseAfflicted);
  hero.RemoveState(kSleep);
  EXPECT_EQ(hero.pose, kPoseStanding);
  hero.gauge = 1000;
  hero.attackModifier = 5;
  hero.AddState(kDeath);
  EXPECT_EQ(hero.pose, kPoseDead);
  // Death also empties the gauge and takes back changes to the parameters.
  EXPECT_EQ(hero.gauge, 0);
  EXPECT_EQ(hero.attackModifier, 0);
}

TEST(CanUseSkillTest, CostsLimitsAndScenes) {
  TPartyWorld w;
  auto& hero = w.Actor(1);
  w.rec.scene = kSceneMenu;
  EXPECT_TRUE(hero.CanUseSkill(kHeal));      // ally scope, changes HP
  EXPECT_FALSE(hero.CanUseSkill(kFireball));  // enemy scope
  EXPECT_FALSE(hero.CanUseSkill(kPowerUp));   // only a parameter
  EXPECT_FALSE(hero.CanUseSkill(0));
  w.rec.scene = kSceneBattle;
  EXPECT_TRUE(hero.CanUseSkill(kFireball));
  hero.MP = 4;
  EXPECT_FALSE(hero.CanUseSkill(kFireball));  // costs 8
  // MP are refilled so that the next refusal can only come from the state's limit.
  hero.MP = 20;
  auto& slow = *w.db.states.Find(kSlow);
  slow.limitMagical = 1, slow.magicalLimit = 3;  // the fireball's magical rate is 3
  hero.AddState(kSlow);
  // A rate of 3 against a limit of 3 is already refused: the skill's rate has to lie below the
  // limit.
  EXPECT_FALSE(hero.CanUseSkill(kFireball));
  w.rec.scene = kSceneField;
  hero.RemoveState(kSlow);
  EXPECT_FALSE(hero.CanUseSkill(kHeal));  // neither menu nor battle
  // The record is turned into a teleport skill. Such a skill needs the menu, at least one stored
  // target, and a party that is not in a vehicle.
  auto& teleport = *w.db.skills.Find(kPowerUp);
  teleport.skillType = 1;
  w.rec.scene = kSceneMenu;
  EXPECT_FALSE(hero.CanUseSkill(kPowerUp));
  w.rec.teleports = 2;
  EXPECT_TRUE(hero.CanUseSkill(kPowerUp));
  w.rec.inVehicle = true;
  EXPECT_FALSE(hero.CanUseSkill(kPowerUp));
}

TEST(CanUseSkillTest, PhysicalAttributesNeedAWeaponThatCarriesThem) {
  TPartyWorld w;
  w.rec.scene = kSceneBattle;
  auto& hero = w.Actor(1);
  auto& s = *w.db.skills.Find(kFireball);
  s.attributeSetCount = 1, s.attributeSet = {1};  // slash
  EXPECT_FALSE(hero.CanUseSkill(kFireball));
  auto& sword = *w.db.items.Find(kSword);
  sword.attributeSetCount = 1, sword.attributeSet = {1};
  hero.SetEquipment(esWeapon, kSword);
  EXPECT_TRUE(hero.CanUseSkill(kFireball));
  // The weapon is taken off again, so the permission below can come only from the skill's own
  // flag.
  hero.SetEquipment(esWeapon, 0);
  s.affectAttributeDefense = 1;
  EXPECT_TRUE(hero.CanUseSkill(kFireball));
}

TEST(SkillEffectTest, HealingAnAllyAndHurtingAFoe) {
  TPartyWorld w;
  w.rec.scene = kSceneBattle;
  TTestFoe foe(&w.actors->Links());
  auto& hero = w.Actor(1);
  auto& other = w.Actor(2);
  other.HP = 10;
  // The last two arguments are the power and the chance in percent. The heal adds its 30 to 10 HP,
  // and the fireball takes its 70 from 500.
  EXPECT_TRUE(TLcfgUnitItem::ApplySkill(hero, *w.db.skills.Find(kHeal), other, 30, 100));
  EXPECT_EQ(other.HP, 40);
  EXPECT_TRUE(TLcfgUnitItem::ApplySkill(hero, *w.db.skills.Find(kFireball), foe, 70, 100));
  EXPECT_EQ(foe.HP, 430);
  EXPECT_FALSE(TLcfgUnitItem::ApplySkill(hero, *w.db.skills.Find(kFireball), foe, 70, 0));
  EXPECT_EQ(foe.popupText, "Miss");
  other.AddState(kDeath);
  EXPECT_FALSE(TLcfgUnitItem::ApplySkill(hero, *w.db.skills.Find(kHeal), other, 30, 100));  // the dead are skipped
}

TEST(SkillEffectTest, ACuringSkillRevivesWithItsPower) {
  TPartyWorld w;
  auto& hero = w.Actor(1);
  auto& other = w.Actor(2);
  auto& s = *w.db.skills.Find(kHeal);
  s.stateSetCount = 1, s.stateSet = {1};  // cures death
  other.AddState(kDeath);
  // The dead are normally passed over, but a skill that cures death must count as effective on
  // them.
  EXPECT_TRUE(TLcfgUnitItem::IsSkillEffective(other, s));
  EXPECT_TRUE(TLcfgUnitItem::ApplySkill(hero, s, other, 30, 100));
  EXPECT_EQ(other.HP, 30);  // 1 + (30 - 1)
}

TEST(SkillEffectTest, StateInflictionFollowsRankAndArmor) {
  TPartyWorld w;
  auto& hero = w.Actor(1);
  auto& other = w.Actor(2);
  auto& s = *w.db.skills.Find(kFireball);
  // With no effect on HP the result of ApplySkill depends on the state alone, so true means that
  // poison landed.
  s.affectHp = 0, s.stateSetCount = 2, s.stateSet = {0, 1};  // poison
  // The actor's rank C gives 60 % of 100; the guard ring takes it all away.
  other.SetEquipment(esAccessory, kGuardRing);
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(other.InflictState(kPoison, 100));
  other.SetEquipment(esAccessory, 0);
  int landed = 0;
  GameRandom().Seed(11);
  for (int i = 0; i < 1000; ++i) {
    // Takes the poison off before each round, so every round tests a fresh infliction.
    other.stateTurns.clear();
    landed += TLcfgUnitItem::ApplySkill(hero, s, other, 0, 100) ? 1 : 0;
  }
  // The expected count is 600 of 1000, with a margin of 60 on each side. The fixed seed makes the
  // count the same on each run.
  EXPECT_GT(landed, 540);
  EXPECT_LT(landed, 660);
}

TEST(MedicineTest, RecoversCuresAndRevives) {
  TPartyWorld w;
  auto& hero = w.Actor(1);
  auto& potion = *w.db.items.Find(kPotion);
  potion.hpRecoveryPercent = 10;  // 10 + 50 = 60
  // The potion cures states 1 and 2, death and poison, so one record serves both halves of the
  // test.
  potion.stateSetCount = 2, potion.stateSet = {1, 1};
  hero.HP = 20;
  hero.AddState(kPoison);
  EXPECT_TRUE(hero.ApplyMedicine(potion));
  // 20 + 60, where the 60 are 10 percent of the hero's 100 plus the fixed 50.
  EXPECT_EQ(hero.HP, 80);
  EXPECT_FALSE(hero.HasState(kPoison));
  hero.AddState(kDeath);
  EXPECT_TRUE(hero.ApplyMedicine(potion));
  EXPECT_EQ(hero.HP, 60);  // 1 + 59
  potion.deadOnly = 1;
  // The hero was revived above, and a potion for the dead does nothing for the living.
  EXPECT_FALSE(hero.ApplyMedicine(potion));
}

}  // namespace
}  // namespace vsk
