/*
 * Runs the monsters' side of a battle and picks actions for monsters and for actors that act on
 * their own. SetupTroop fills the troop from its record, rolls who is present and places them;
 * after that Update moves the counters that Draw turns into position, opacity and zoom. A monster
 * filters its action patterns down to a list of ratings and draws one by weight, while an actor
 * scores its skills and its plain attack against the possible targets and takes the best. Both
 * begin by resetting the action, so an early return leaves the battler without one. The flash and
 * shake functions at namespace level work on the shared unit type, and the battle animation
 * reaches monsters through the troop.
 */
#include "battle/LGD_Monster.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleRules.h"
#include "common/Clamp.h"
#include "common/Random.h"
#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace vsk {

namespace {

// The order matters: TActorChoice::Value takes a scope of kScopeSelf or higher as aimed at the
// actor's own side.
enum : uint8_t { kScopeOneEnemy = 0, kScopeAllEnemies = 1, kScopeSelf = 2, kScopeOneAlly = 3, kScopeAllAllies = 4 };

// Both ends count, and a range with lo above hi holds for no value.
bool Within(int64_t v, int64_t lo, int64_t hi) { return lo <= v && v <= hi; }

// A skill used on an ally raises it from the dead when it cures state 1.
bool CuresDeath(const TLcfSkillItem& s) { return s.stateEffect == 0 && s.HasState(kDeathState); }

}  // namespace

// ------------------------------------------------------------ the monster

TLcfgMonsterItem::TLcfgMonsterItem(int32_t id, const TUnitLinks* links, TLcfgMonster* troop, TSheetLoader loader)
    : TLcfgUnitItem(id, links), graphic(std::move(loader)), troop_(troop) {
  Clear();
}

void TLcfgMonsterItem::Clear() {
  TLcfgUnitItem::Clear();
  monsterId = 0;
  HP = MP = 0;
  graphic.Clear();
  flashStrength = 0;
  flashDuration = 0;
  blinkCounter = fadeCounter = vanishCounter = 0;
  classId = 0;
  gauge = 0;
  // A random start keeps flying monsters from bobbing in step. It also takes a number from the
  // shared generator on each Clear, so an extra call shifts the rolls that follow.
  animationCounter = GameRandom().Range(0, 63);
}

// Looked up anew on each call, so the getters below follow monsterId as soon as Transform changes
// it.
const TLcfMonsterItem& TLcfgMonsterItem::Record() const { return DataBase().monsters.Lookup(monsterId); }

// Clear sets monsterId, HP and MP to 0, so it has to run before they are filled in.
void TLcfgMonsterItem::Setup(int32_t id) {
  Clear();
  const TLcfMonsterItem& r = DataBase().monsters.Lookup(id);
  monsterId = id;
  HP = r.maxHp;
  MP = r.maxSp;
  graphic.Load(r.graphicName, r.hue);
}

// Unlike Setup this does not call Clear, so position, gauge and the running counters carry over to
// the new monster.
void TLcfgMonsterItem::Transform(int32_t id) {
  const TLcfMonsterItem& r = DataBase().monsters.Lookup(id);
  monsterId = id;
  // MaxHP reads the record of the new monsterId, so the id has to be set before this. HP is capped
  // but not raised: 80 becomes 50 under a maximum of 50 and stays 80 under 200.
  HP = std::min(HP, MaxHP());
  // At least the new monster's full MP, and never past its maximum.
  MP = std::min(std::max(MP, MaxMP()), MaxMP());
  graphic.Load(r.graphicName, r.hue);
  FlashBattler(*this, 31, 31, 31, 31, 20);
}

std::string TLcfgMonsterItem::GetName() const { return Record().name; }
int32_t TLcfgMonsterItem::MaxHP() const { return Record().maxHp; }
int32_t TLcfgMonsterItem::MaxMP() const { return Record().maxSp; }
int32_t TLcfgMonsterItem::BaseAttack() const { return Record().attack; }
int32_t TLcfgMonsterItem::BaseDefense() const { return Record().defense; }
int32_t TLcfgMonsterItem::BaseSpirit() const { return Record().spirit; }
int32_t TLcfgMonsterItem::BaseAgility() const { return Record().agility; }
int TLcfgMonsterItem::AttributeRank(int32_t a) const { return Record().AttributeRank(a); }
int TLcfgMonsterItem::StateRank(int32_t s) const { return Record().StateRank(s); }

int32_t TLcfgMonsterItem::CriticalRate() const {
  const TLcfMonsterItem& r = Record();
  // A chance of 0 or below would divide by zero: no critical hits then.
  return r.criticalHits && r.criticalChance > 0 ? 100 / r.criticalChance : 0;
}

int32_t TLcfgMonsterItem::HitRate() const { return Record().missesOften ? 70 : 90; }

void TLcfgMonsterItem::DamageEffects(int32_t) {
  Services().Sound(psEnemyDamage);
  blinkCounter = kBlinkFrames;
}

void TLcfgMonsterItem::DeathEffects() {
  Services().Sound(psEnemyDeath);
  StartFade();
}

void TLcfgMonsterItem::Update() {
  UpdateBattlerFlashAndShake(*this);
  if (blinkCounter > 0) --blinkCounter;
  if (fadeCounter > 0) --fadeCounter;
  if (vanishCounter > 0) --vanishCounter;
  if (popupTimer > 0) popupTimer = std::max(0, popupTimer - 4);
  ++animationCounter;
}

void TLcfgMonsterItem::Draw(TKivrelBoard& board, int shakeX, int shakeY, const TScreenColour& screen) {
  if (!Shown() || BlinkHidden(blinkCounter) || monsterId <= 0) return;
  const TLcfMonsterItem& r = Record();
  // The mask wraps the counter, so the bob repeats after 256 updates.
  const int bob = r.flying ? int(std::trunc(Sin256(animationCounter & 0xFF) * 4)) : 0;
  const TBattlerFlash flash{flashRed, flashGreen, flashBlue, int(flashStrength)};
  graphic.Draw(board, x + shakeX + shakeOffsetX, y + shakeY + shakeOffsetY + bob, facing,
               MonsterOpacity(fadeCounter, vanishCounter, r.transparent != 0), MonsterZoom(vanishCounter), flash,
               screen);
}

// A condition that needs the troop, the party or the switch callback fails when that is absent,
// and so does an unknown type; ChooseAction then rates the pattern 0.
bool TLcfgMonsterItem::PatternHolds(const TLcfMonsterActItem& p) const {
  const TLcfgPartyInfo* party = troop_ ? troop_->Party() : nullptr;
  switch (p.conditionType) {
    case 0: return true;
    case 1: return troop_ && troop_->TroopLinks().SwitchOn && troop_->TroopLinks().SwitchOn(p.conditionSwitch);
    case 2: return party && party->TurnMatches(p.conditionA, p.conditionB);
    case 3: return troop_ && Within(troop_->LivingCount(), p.conditionA, p.conditionB);
    case 4: return Within(PercentOf(HP, MaxHP()), p.conditionA, p.conditionB);
    case 5: return Within(PercentOf(MP, MaxMP()), p.conditionA, p.conditionB);
    case 6: return party && Within(party->AverageLevel(), p.conditionA, p.conditionB);
    case 7: return party && Within(party->FatiguePercent(), p.conditionA, p.conditionB);
    default: return false;
  }
}

// Expects an action that was just reset, since it fills in no more than the pattern calls for.
// Basic actions other than attacks and self-destruct, and skills that are not normal, keep the
// reset target.
void TLcfgMonsterItem::SetActionFrom(const TLcfMonsterActItem& p) {
  using A = TLcfgUnitActItem;
  if (p.kind == 0) {
    action.kind = A::akBasic;
    action.basicKind = p.basicAction;
    if (p.basicAction == A::bkAttack || p.basicAction == A::bkDoubleAttack) {
      const int target = troop_ ? troop_->RandomLivingActor() : -1;
      if (target < 0) {
        // Without a living actor the half-filled action is dropped, and the return also skips the
        // switches at the end.
        action.Reset();
        return;
      }
      action.targetKind = A::tkOneActor;
      action.targetIndex = target;
    } else if (p.basicAction == A::bkSelfDestruct) {
      action.targetKind = A::tkAllActors;
    }
  } else if (p.kind == 1) {
    action.kind = A::akSkill;
    action.skillId = p.skillId;
    const TLcfSkillItem& s = DataBase().skills.Lookup(p.skillId);
    if (s.IsNormal()) {
      switch (s.scope) {
        case kScopeOneEnemy: {
          const int target = troop_ ? troop_->RandomLivingActor() : -1;
          if (target < 0) {
            action.Reset();
            return;
          }
          action.targetKind = A::tkOneActor;
          action.targetIndex = target;
          break;
        }
        case kScopeAllEnemies: action.targetKind = A::tkAllActors; break;
        case kScopeSelf:
          action.targetKind = A::tkOneMonster;
          action.targetIndex = Position();
          break;
        case kScopeOneAlly: {
          action.targetKind = A::tkOneMonster;
          // Random tries spread the skill over the allies it would help. If 100 tries find none,
          // the first monster stays the target; an empty troop skips the loop, as the range 0 to
          // -1 would be invalid.
          action.targetIndex = 0;
          const int n = troop_ ? int(troop_->Count()) : 0;
          for (int tries = 0; tries < 100 && n > 0; ++tries) {
            const int k = GameRandom().Range(0, n - 1);
            if (IsSkillEffective(troop_->At(k), s)) {
              action.targetIndex = k;
              break;
            }
          }
          break;
        }
        case kScopeAllAllies: action.targetKind = A::tkAllMonsters; break;
        default: break;
      }
    }
  } else if (p.kind == 2) {
    action.kind = A::akTransform;
    action.monsterId = p.transformInto;
  }
  if (p.switchOn) action.switchOn = p.switchOnId;
  if (p.switchOff) action.switchOff = p.switchOffId;
}

// The checks run by priority: unable to act, then berserk or charged, then confused, and the
// patterns last. A berserk or charged monster therefore attacks an actor even if it is confused as
// well.
void TLcfgMonsterItem::ChooseAction() {
  using A = TLcfgUnitActItem;
  action.Reset();
  if (!CanAct()) return;
  if (IsBerserk() || charged) {
    const int target = troop_ ? troop_->RandomLivingActor() : -1;
    if (target < 0) return;
    action.kind = A::akBasic;
    action.basicKind = A::bkAttack;
    action.targetKind = A::tkOneActor;
    action.targetIndex = target;
    return;
  }
  if (IsConfused()) {
    const int n = troop_ ? int(troop_->Count()) : 0;
    if (n <= 0) return;
    action.kind = A::akBasic;
    action.basicKind = A::bkAttack;
    action.targetKind = A::tkOneMonster;
    // Drawn from the whole troop, so a confused monster can hit itself, and fallen monsters are
    // not left out.
    action.targetIndex = GameRandom().Range(0, n - 1);
    return;
  }
  const TLcfMonsterItem& r = Record();
  // One entry per pattern, in order, with 0 for those ruled out. Skipping an entry instead would
  // make the picked index point at the wrong pattern.
  std::vector<int64_t> ratings;
  for (const TLcfMonsterActItem& p : r.actions) {
    bool holds = PatternHolds(p);
    if (holds && p.kind == 1) holds = CanUseSkill(p.skillId);
    ratings.push_back(holds ? std::max<int64_t>(0, p.rating) : 0);
  }
  ConcentrateRatings(ratings);
  // Drops skills that would help nobody on the monsters' side. This comes after
  // ConcentrateRatings, so a pattern zeroed here has already counted there.
  for (size_t i = 0; i < ratings.size(); ++i) {
    const TLcfMonsterActItem& p = *r.actions.Items(i);
    if (ratings[i] <= 0 || p.kind != 1) continue;
    const TLcfSkillItem& s = DataBase().skills.Lookup(p.skillId);
    if (!s.IsNormal()) continue;
    // Skills aimed at actors keep this value, since their target is looked for later in
    // SetActionFrom.
    bool anyone = true;
    if (s.scope == kScopeSelf) {
      anyone = IsSkillEffective(*this, s);
    } else if (s.scope == kScopeOneAlly || s.scope == kScopeAllAllies) {
      anyone = false;
      for (size_t k = 0; troop_ && k < troop_->Count(); ++k)
        if (IsSkillEffective(troop_->At(int(k)), s)) anyone = true;
    }
    if (!anyone) ratings[i] = 0;
  }
  const int pick = PickWeighted(ratings, GameRandom());
  if (pick < 0) return;
  SetActionFrom(*r.actions.Items(size_t(pick)));
}

// ------------------------------------------------------------ the troop

TLcfgMonster::TLcfgMonster(const TUnitLinks& links, TTroopLinks troopLinks, TSheetLoader loader)
    : Animation(loader), links_(links), troopLinks_(std::move(troopLinks)), loader_(std::move(loader)) {
  // The animation keeps a plain pointer to this troop and asks it for positions, flashes and
  // shakes.
  Animation.SetSide(this);
}

// The monster keeps a pointer back to the troop, which it uses to count the living and find
// targets, so the troop has to outlive it. The cast is needed because this method is const.
std::unique_ptr<TCatalogItem> TLcfgMonster::CreateItem(int32_t id) const {
  return std::make_unique<TLcfgMonsterItem>(id, &links_, const_cast<TLcfgMonster*>(this), loader_);
}

// Condition goes in and out: the caller gets back the corrected one, which the placement here has
// already used.
void TLcfgMonster::SetupTroop(int32_t troopId, int& condition, int formation, int32_t terrainId, int partySize,
                              bool firstStrike) {
  Clear();
  troopId_ = troopId;
  const TLcfDataBase& db = *links_.DataBase;
  const TLcfMonGroupItem& troop = db.troops.Lookup(troopId);
  // Members that turn out absent are added too, so indexes into the troop, the sizes and the
  // places agree.
  for (const TLcfMonGroupMonsterItem& member : troop.members) {
    TLcfgMonsterItem& m = *Add();
    m.Setup(member.monsterId);
  }
  const std::vector<bool> presence = RollTroopPresence(troop, GameRandom());
  const int present = int(std::count(presence.begin(), presence.end(), true));
  condition = CorrectCondition(CheckedCondition(condition), db.battle.autoPlacement != 0, partySize, present);
  std::vector<std::pair<int, int>> sizes;
  // The sizes come from the pictures that Setup loaded, so the monsters have to exist before they
  // can be placed.
  for (size_t i = 0; i < Count(); ++i) sizes.emplace_back(Items(i)->graphic.Width(), Items(i)->graphic.Height());
  const std::vector<TTroopPlace> places =
      PlaceTroop(troop, presence, sizes, db.battle, condition, formation, terrainId, firstStrike);
  for (size_t i = 0; i < Count() && i < places.size(); ++i) {
    TLcfgMonsterItem& m = *Items(i);
    m.present = places[i].Present ? 1 : 0;
    m.x = m.homeX = places[i].X;
    m.y = m.homeY = places[i].Y;
    m.gauge = places[i].Gauge;
  }
}

// The count passed along is of present monsters earlier in the list. With the second of three
// absent, the calls get 0, 1 and 1.
void TLcfgMonster::RecomputeFacing(int condition, const std::vector<int32_t>& actorXs) {
  int before = 0;
  for (size_t i = 0; i < Count(); ++i) {
    TLcfgMonsterItem& m = *Items(i);
    m.facing = MonsterFacingToward(condition, before, m.x, actorXs);
    if (m.present) ++before;
  }
}

// Dead and absent monsters count as well, and the division drops the fraction. An empty troop
// gives 1, which avoids dividing by zero.
int32_t TLcfgMonster::AverageAgility() const {
  if (Count() == 0) return 1;
  int64_t sum = 0;
  for (size_t i = 0; i < Count(); ++i) sum += Items(i)->Agility();
  return int32_t(sum / int64_t(Count()));
}

int TLcfgMonster::LivingCount() const {
  int n = 0;
  for (size_t i = 0; i < Count(); ++i) n += Items(i)->IsAlive() ? 1 : 0;
  return n;
}

void TLcfgMonster::ResetTurnCounters() {
  for (size_t i = 0; i < Count(); ++i) Items(i)->turnCounter = 0;
}

void TLcfgMonster::UpdateAll() {
  for (size_t i = 0; i < Count(); ++i) Items(i)->Update();
}

// Returns a party position, or -1 without a party or a living member. With members 0 and 2 alive
// it draws from the list {0, 2}, so both are equally likely.
int TLcfgMonster::RandomLivingActor() const {
  const TLcfgPartyInfo* party = links_.Party;
  if (!party) return -1;
  std::vector<int> living;
  for (int i = 0; i < party->MemberCount(); ++i)
    if (const TLcfgPlayerItem* a = party->Member(i); a && a->IsAlive()) living.push_back(i);
  if (living.empty()) return -1;
  return living[size_t(GameRandom().Range(0, int32_t(living.size()) - 1))];
}

// Presence alone decides; a dead monster still marked present counts as shown.
bool TLcfgMonster::BattlerShown(int index) const {
  const TLcfgMonsterItem* m = Find(index);
  return m && m->present;
}

int TLcfgMonster::BattlerX(int index) const { return Find(index) ? Find(index)->x : 0; }
int TLcfgMonster::BattlerY(int index) const { return Find(index) ? Find(index)->y : 0; }
int TLcfgMonster::BattlerHalfHeight(int index) const { return Find(index) ? Find(index)->graphic.Height() / 2 : 0; }

void TLcfgMonster::FlashBattler(int index, const TAnimationFlash& f) {
  // One frame is enough, because the animation applies its flash again on each update and the next
  // battler update takes this one down to 0. The vsk:: prefix is required, since the member of the
  // same name hides the free function.
  if (TLcfgMonsterItem* m = Find(index)) vsk::FlashBattler(*m, f.Red, f.Green, f.Blue, f.Level, 1);
}

void TLcfgMonster::ShakeBattler(int index, int power, int speed, int frames) {
  if (TLcfgMonsterItem* m = Find(index)) vsk::ShakeBattler(*m, power, speed, frames);
}

// ------------------------------------------------------------ flash and shake

void FlashBattler(TLcfgUnitItem& u, int red, int green, int blue, double strength, int frames) {
  u.flashRed = Clamp(red, 0, 31);
  u.flashGreen = Clamp(green, 0, 31);
  u.flashBlue = Clamp(blue, 0, 31);
  u.flashStrength = std::clamp(strength, 0.0, 31.0);
  u.flashDuration = std::max(0, frames);
}

void ShakeBattler(TLcfgUnitItem& u, int power, int speed, int frames) {
  u.shakePower = power;
  u.shakeSpeed = speed;
  u.shakeDuration = std::max(0, frames);
}

void UpdateBattlerFlashAndShake(TLcfgUnitItem& u) {
  if (u.flashDuration > 0) {
    --u.flashDuration;
    // Dividing by the frames left, this one included, makes the flash fade in a straight line to
    // 0. Strength 31 over 20 frames loses 31 / 20 = 1.55 a frame, and the last frame divides by 1
    // and takes the rest.
    u.flashStrength -= u.flashStrength / (u.flashDuration + 1);
  } else {
    u.flashStrength = 0;
  }
  if (u.shakeDuration > 0) {
    // The remaining frames drive the phase of the swing. With 30 frames left and speed 4 it is 30
    // * 6 * 4 = 720, which wraps to 208. The 64-bit product keeps large values from overflowing.
    const int64_t index = (int64_t(u.shakeDuration) * (int64_t(u.shakeSpeed) + 2) * 4) & 0xFF;
    const int target = int(std::trunc(Sin256(int(index)) * (2.0 * u.shakePower + 1)));
    const int step = int(int64_t(u.shakePower) * u.shakeSpeed / 4 + 1);
    // Moves toward the target by at most one step a frame. Power 3 and speed 4 give a step of 4,
    // so from 0 a target of -6 is reached by way of -4.
    u.shakeOffsetX = std::max(u.shakeOffsetX - step, std::min(u.shakeOffsetX + step, target));
    --u.shakeDuration;
  } else {
    u.shakeOffsetX = u.shakeOffsetY = 0;
  }
}

// ------------------------------------------------------------ actors on their own

namespace {

// Scores for one decision. It holds references, so it must not outlive the call that made it.
struct TActorChoice {
  TLcfgPlayerItem& actor;
  int position;
  TLcfgMonster& troop;
  TLcfgPartyInfo& party;

  int LowestLivingMonster() const {
    for (size_t i = 0; i < troop.Count(); ++i)
      if (troop.Items(i)->IsAlive()) return int(i);
    return -1;
  }

  // The part of the actor's full MP a skill costs, scaled by weight. With 200 MP, a 10 percent
  // skill costs 20 and at weight 0.25 takes 0.025 off the score. A maximum of 0 would divide by
  // zero.
  double CostShare(const TLcfSkillItem& s, double weight) const {
    const int32_t maxMp = actor.MaxMP();
    if (maxMp <= 0) return 0;
    const int64_t cost = s.costType == 1 ? int64_t(maxMp) * s.costPercent / 100 : s.cost;
    return double(cost) / maxMp * weight;
  }

  // Worth of a skill on one target, 0 when it is no use. On its own side, reviving with power 50
  // scores 1.05, and healing counts up to the HP missing: power 50 at 70 of 100 HP gives 0.3
  // before the cost. Against a monster it is the share of remaining HP taken.
  double Value(const TLcfSkillItem& s, const TLcfgUnitItem& t, bool onMonster) const {
    if (!actor.CanUseSkill(s.Id) || !s.IsNormal()) return 0;
    const bool ally = s.scope >= kScopeSelf;
    if (ally) {
      if (t.IsDead()) return CuresDeath(s) ? s.power / 1000.0 + 1 : 0;
      if (!s.affectHp || t.MaxHP() <= 0) return 0;
      const double p = std::min<double>(TLcfgUnitItem::SkillPower(actor, s, t), double(t.MaxHP()) - t.HP);
      return std::max(0.0, p / t.MaxHP() - CostShare(s, 0.125));
    }
    if (t.IsDead() || !s.affectHp || t.HP <= 0) return 0;
    double a = std::min<double>(TLcfgUnitItem::SkillPower(actor, s, t), t.HP) / t.HP;
    // Damage is capped at the target's HP, so exactly 1 means a kill, which is worth more than its
    // share.
    if (a == 1) a = 1.5;
    double v = std::max(0.0, a - CostShare(s, 0.25));
    // The cast is valid for monsters alone, so onMonster has to be tested first. The bonus draws
    // actors to the same target: a kill at 1.475 becomes 2.7125.
    if (onMonster && LowestLivingMonster() == static_cast<const TLcfgMonsterItem&>(t).Position()) v = v * 1.5 + 0.5;
    return v;
  }

  double Fraction() const { return GameRandom().Range(0, 99) / 100.0; }
};

}  // namespace

// Follows the same priority as the monsters' choice: unable to act, berserk, confused, then the
// scored choice between skills and the plain attack.
void ChooseActorAction(TLcfgPlayerItem& actor, int partyPosition, TLcfgMonster& troop) {
  using A = TLcfgUnitActItem;
  actor.action.Reset();
  TLcfgPartyInfo* party = troop.Party();
  if (!actor.CanAct() || !party) return;
  const int monsters = int(troop.Count());
  if (actor.IsBerserk()) {
    if (monsters <= 0) return;
    actor.action.kind = A::akBasic;
    actor.action.targetKind = A::tkOneMonster;
    actor.action.targetIndex = GameRandom().Range(0, monsters - 1);
    return;
  }
  if (actor.IsConfused()) {
    if (party->MemberCount() <= 0) return;
    actor.action.kind = A::akBasic;
    actor.action.targetKind = A::tkOneActor;
    actor.action.targetIndex = GameRandom().Range(0, party->MemberCount() - 1);
    return;
  }
  TActorChoice c{actor, partyPosition, troop, *party};
  const TLcfDataBase& db = actor.DataBase();
  std::vector<int32_t> skills;
  for (int i = 0; i < actor.SkillCount(); ++i) skills.push_back(actor.SkillAt(i));
  // A later skill has to beat the best score so far, so on a tie the lowest id wins.
  std::sort(skills.begin(), skills.end());

  double bestSkill = 0;
  int32_t bestSkillId = 0;
  int bestTarget = -1;
  for (int32_t id : skills) {
    const TLcfSkillItem* s = db.skills.Find(id);
    if (!s) continue;
    double score = 0, best = 0;
    int target = -1;
    // Skills on a whole side add up their values, while single-target skills keep the best one and
    // its index. Target stays -1 when no value is above 0.
    auto consider = [&](double v, int index, bool sum) {
      if (sum) {
        score += v;
      } else if (v > best) {
        best = v;
        target = index;
      }
    };
    switch (s->scope) {
      case kScopeOneEnemy:
      case kScopeAllEnemies:
        for (int k = 0; k < monsters; ++k) consider(c.Value(*s, troop.At(k), true), k, s->scope == kScopeAllEnemies);
        break;
      case kScopeSelf: score = c.Value(*s, actor, false); break;
      default:
        for (int k = 0; k < party->MemberCount(); ++k)
          if (TLcfgPlayerItem* m = party->Member(k)) consider(c.Value(*s, *m, false), k, s->scope == kScopeAllAllies);
        break;
    }
    if (s->scope == kScopeOneEnemy || s->scope == kScopeOneAlly) score = best;
    // The random part, 0 to 0.99, varies choices between close scores. A useless skill gets none,
    // so it stays at 0 and cannot be chosen.
    if (score > 0) score += c.Fraction();
    if (score > bestSkill) {
      bestSkill = score;
      bestSkillId = id;
      bestTarget = target;
    }
  }

  double attackScore = 0;
  int attackTarget = -1;
  for (int k = 0; k < monsters; ++k) {
    const TLcfgMonsterItem& t = troop.At(k);
    if (!t.IsAlive() || t.HP <= 0) continue;
    // Scored like a damage skill but without a cost, then weighted by 1.5. Damage 30 on the first
    // living monster with 60 HP gives 0.5, then 1.25, then 1.875 plus the random part.
    double a = std::min<double>(TLcfgUnitItem::AttackDamage(actor, t), t.HP) / t.HP;
    if (a == 1) a = 1.5;
    if (c.LowestLivingMonster() == k) a = a * 1.5 + 0.5;
    if (a > 0) a = a * 1.5 + c.Fraction();
    if (a > attackScore) {
      attackScore = a;
      attackTarget = k;
    }
  }

  // On a tie the plain attack wins, and it is also the fallback when nothing scored above 0.
  if (bestSkill > attackScore && bestSkillId > 0) {
    const TLcfSkillItem& s = db.skills.Lookup(bestSkillId);
    actor.action.kind = A::akSkill;
    actor.action.skillId = bestSkillId;
    switch (s.scope) {
      case kScopeOneEnemy:
        actor.action.targetKind = A::tkOneMonster;
        actor.action.targetIndex = std::max(0, bestTarget);
        break;
      case kScopeAllEnemies: actor.action.targetKind = A::tkAllMonsters; break;
      case kScopeSelf:
        actor.action.targetKind = A::tkOneActor;
        actor.action.targetIndex = partyPosition;
        break;
      case kScopeOneAlly:
        actor.action.targetKind = A::tkOneActor;
        actor.action.targetIndex = std::max(0, bestTarget);
        break;
      default: actor.action.targetKind = A::tkAllActors; break;
    }
    return;
  }
  actor.action.kind = A::akBasic;
  actor.action.basicKind = A::bkAttack;
  if (actor.HasAttackAll()) {
    actor.action.targetKind = A::tkAllMonsters;
  } else {
    actor.action.targetKind = A::tkOneMonster;
    // If no monster scored, attackTarget is still -1, and the index falls back to the first
    // monster.
    actor.action.targetIndex = std::max(0, attackTarget);
  }
}

}  // namespace vsk
