/*
 * Implements the battle and menu rules shared by the units: HP and MP, states, attribute
 * resistance, attacks, skills and medicine. An attack or skill computes an amount from the user's
 * and the target's parameters, and the target takes it through ApplyDamage or the gain and lose
 * methods, which also set the popup. Death is held both as HP 0 and as the state kDeathState, and
 * AddState and RemoveState keep the two in step. Virtual methods supply what differs between kinds
 * of unit, such as base parameters, ranks and armor protection. Chances are rolled with
 * GameRandom, so the order of the rolls affects a result.
 */
#include "party/LGD_Unit.h"

#include <algorithm>
#include <cmath>

#include "common/Clamp.h"
#include "common/Random.h"
#include "common/VskError.h"
#include "data/DataBaseObj.h"

namespace vsk {

namespace {

// Stands in when a unit has no services linked, so callers of Services() need no null check and
// the returned reference stays valid.
const TPartyServices kNoServices;

int32_t ClampTo(int64_t v, int32_t lo, int32_t hi) { return int32_t(Clamp<int64_t>(v, lo, hi)); }

// Scopes 0 and 1 aim at the other side. The remaining ones count as friendly and decide how a
// skill's state flag is read.
bool IsEnemyScope(uint8_t scope) { return scope <= 1; }

// Normal skills are type 0 and the skill subsets (4 and above); 1 teleports,
// 2 escapes and 3 turns a switch on.

// The row rules of the battle condition: the attacker's bonus and the
// defender's protection and evasion use the same three cases.
bool RowFavoured(int condition, int32_t row, bool frontCounts) {
  // frontCounts is true for the attacker's bonus and false for the defender's protection, so in a
  // normal fight the front row hits harder and the back row is protected. A back attack swaps the
  // rows, and a surround favours both.
  const bool front = row == 0;
  switch (condition) {
    case bcNormal:
    case bcFirstStrike: return frontCounts ? front : !front;
    case bcBackAttack: return frontCounts ? !front : front;
    case bcSurround: return true;
    default: return false;
  }
}

// The state ids a set names, for sets read from the database.
template <class R>
std::vector<int32_t> StatesOf(const R& record, const TLcfStatus& states) {
  // The ids are copied into a list in database order, so the caller may change a unit's states
  // while going through them.
  std::vector<int32_t> ids;
  for (const auto& s : states)
    if (record.HasState(s.Id)) ids.push_back(s.Id);
  return ids;
}

}  // namespace

void TLcfgUnitActItem::Reset() {
  kind = akNone;
  basicKind = bkAttack;
  skillId = monsterId = itemId = 0;
  switchOn = switchOff = 0;
  targetKind = tkNone;
  targetIndex = 0;
}

TLcfgUnitItem::TLcfgUnitItem(int32_t id, const TUnitLinks* links) : TCatalogItem(id), links_(links) {}

// Throws without a database, whereas StateRecord returns null in the same case. Code that walks
// states therefore works on an unlinked unit, while attribute and skill code does not.
const TLcfDataBase& TLcfgUnitItem::DataBase() const {
  if (!links_ || !links_->DataBase) throw EAssertionFailed("LGD_Unit");
  return *links_->DataBase;
}

const TPartyServices& TLcfgUnitItem::Services() const {
  return links_ && links_->Services ? *links_->Services : kNoServices;
}

// States are wiped directly rather than through RemoveState, so KeepsState has no say and no pose
// or action follow-up runs.
void TLcfgUnitItem::Clear() {
  present = 1;
  action = TLcfgUnitActItem();
  HP = MP = 0;
  attackModifier = defenseModifier = spiritModifier = agilityModifier = 0;
  attributeShifts.clear();
  stateTurns.clear();
  charged = 0;
  gauge = 0;
  facing = 0;
  animationCounter = 0;
  pose = kPoseStanding;
  x = y = homeX = homeY = targetX = targetY = 0;
  battleRow = row = 0;
  popupTimer = popupValue = 0;
  popupColour = kPopupDamage;
  popupText.clear();
  flashRed = flashGreen = flashBlue = 0;
  flashStrength = 0;
  flashDuration = 0;
  shakePower = shakeSpeed = shakeOffsetX = shakeOffsetY = shakeDuration = 0;
  turnCounter = 0;
  actionPhase = 0;
  actionStatus = 0;
  classId = -1;
  savedPose = kPoseStanding;
  topStates.fill(0);
}

// ---------------------------------------------------------------- HP and MP

int32_t TLcfgUnitItem::GainHP(int32_t n) {
  // A dead unit can't be healed; the death state has to be removed first, which leaves HP at 1.
  // ApplySkill and ApplyMedicine depend on this when they revive.
  if (IsDead()) return 0;
  const int32_t old = HP;
  HP = ClampTo(int64_t(HP) + n, 1, std::max(1, MaxHP()));
  ShowPopup(n, kPopupRecovery);
  return HP - old;
}

// Shared by the losing methods, without a popup or a check for death. At 0 HP it either adds the
// death state or puts HP back to 1, so HP 0 doesn't remain without an attempt to add that state.
int32_t TLcfgUnitItem::TakeHP(int32_t n, bool canKill) {
  const int32_t old = HP;
  HP = ClampTo(int64_t(HP) - n, 0, std::max(0, MaxHP()));
  if (HP == 0) {
    if (canKill)
      AddState(kDeathState);
    else
      HP = 1;
  }
  return old - HP;
}

int32_t TLcfgUnitItem::LoseHP(int32_t n, bool canKill) {
  if (IsDead()) return 0;
  const int32_t lost = TakeHP(n, canKill);
  // Shows the full amount, not the HP really lost: 50 damage on a unit with 20 HP shows 50 and
  // returns 20. It must follow TakeHP, since ShowPopup picks the lethal timer by whether the unit
  // is already dead.
  ShowPopup(n, kPopupDamage);
  return lost;
}

int32_t TLcfgUnitItem::LoseHPIfAny(int32_t n, bool canKill) {
  if (IsDead()) return 0;
  const int32_t lost = TakeHP(n, canKill);
  // Nothing is shown when no HP went. When the loss can't kill, the popup gives the real loss:
  // with 5 HP and n = 20 it shows 4.
  if (lost > 0) ShowPopup(canKill ? n : lost, kPopupDamage);
  return lost;
}

int32_t TLcfgUnitItem::LoseHPNoKill(int32_t n) {
  if (IsDead()) return 0;
  const int32_t old = HP;
  // The lower bound of 1 keeps the death state out of it, so the loss needs no AddState.
  // ProcessStateTurns uses this for states that drain HP.
  HP = ClampTo(int64_t(HP) - n, 1, std::max(1, MaxHP()));
  const int32_t lost = old - HP;
  if (lost > 0) ShowPopup(lost, kPopupDamage);
  return lost;
}

// Unlike the HP methods, the MP methods work on a dead unit too and show no popup.
int32_t TLcfgUnitItem::GainMP(int32_t n) {
  const int32_t old = MP;
  MP = ClampTo(int64_t(MP) + n, 0, std::max(0, MaxMP()));
  return MP - old;
}

int32_t TLcfgUnitItem::LoseMP(int32_t n) {
  const int32_t old = MP;
  MP = ClampTo(int64_t(MP) - n, 0, std::max(0, MaxMP()));
  return old - MP;
}

// Keeps base plus modifier between about half and twice the base: a base of 80 allows -40 to 80.
// The return value is the change really made, so 0 tells ApplySkill that the effect did not land.
int32_t TLcfgUnitItem::ChangeModifier(int param, int32_t delta) {
  int32_t* mod = nullptr;
  int32_t base = 0;
  switch (param) {
    case upAttack: mod = &attackModifier; base = BaseAttack(); break;
    case upDefense: mod = &defenseModifier; base = BaseDefense(); break;
    case upSpirit: mod = &spiritModifier; base = BaseSpirit(); break;
    case upAgility: mod = &agilityModifier; base = BaseAgility(); break;
    default: return 0;
  }
  const int32_t old = *mod;
  *mod = ClampTo(int64_t(old) + delta, -(base / 2), base);
  return *mod - old;
}

int TLcfgUnitItem::HPColour() const {
  if (IsDead()) return 5;
  // Integer division sets the limit, so a maximum of 103 gives 25.
  return HP <= MaxHP() / 4 ? 4 : 0;
}

int TLcfgUnitItem::MPColour() const { return MaxMP() > 0 && MP <= MaxMP() / 4 ? 4 : 0; }

void TLcfgUnitItem::FullRecover() {
  // Clears the counters directly, so even states that KeepsState protects go, death included.
  // ReapplyArmorStates then gets its turn, and the pose is refreshed last so that it reflects the
  // final states.
  std::fill(stateTurns.begin(), stateTurns.end(), uint16_t(0));
  HP = MaxHP();
  MP = MaxMP();
  ReapplyArmorStates();
  if (InBattle()) RefreshPose();
}

void TLcfgUnitItem::EndBattleCleanup() {
  action.Reset();
  attackModifier = defenseModifier = spiritModifier = agilityModifier = 0;
  // The ids are collected first because RemoveState writes to the counters that ForEachState is
  // reading. States with persistence 0 or with a chance of releasing themselves go, unless
  // KeepsState holds them.
  std::vector<int32_t> release;
  ForEachState([&](const TLcfStatusItem& s) {
    if (s.persistence == 0 || s.autoReleaseChance > 0) release.push_back(s.Id);
  });
  for (int32_t id : release) RemoveState(id);
  attributeShifts.clear();
  charged = 0;
  actionStatus = 0;
}

// ---------------------------------------------------------------- parameters

int32_t TLcfgUnitItem::ApplyAttackDefenseStates(int32_t value, bool attack) const {
  // Halving and doubling states cancel each other, and several of one kind count once. A value of
  // 75 becomes 37 or 150.
  bool halves = false, doubles = false;
  ForEachState([&](const TLcfStatusItem& s) {
    if (!(attack ? s.affectAttack : s.affectDefense)) return;
    if (s.parameterEffect == 0) halves = true;
    if (s.parameterEffect == 1) doubles = true;
  });
  if (halves && !doubles) return std::max(1, value / 2);
  if (doubles && !halves) return value * 2;
  return value;
}

int32_t TLcfgUnitItem::ApplySpiritAgilityStates(int32_t value, bool spirit) const {
  // Only the first matching state, the one with the lowest id, decides here; later ones neither
  // add to it nor cancel it as they do for attack and defense.
  const TLcfStatusItem* first = nullptr;
  ForEachState([&](const TLcfStatusItem& s) {
    if (!first && (spirit ? s.affectSpirit : s.affectAgility)) first = &s;
  });
  if (!first) return value;
  if (first->parameterEffect == 0) return std::max(1, value / 2);
  if (first->parameterEffect == 1) return value * 2;
  return value;
}

// The cap applies before the states, so a doubling state can carry the result beyond
// kMaxEffectiveParam. The lower bound of 1 holds through halving as well, which matters for
// Agility, used as a divisor.
int32_t TLcfgUnitItem::Attack() const {
  return ApplyAttackDefenseStates(ClampTo(int64_t(BaseAttack()) + attackModifier, 1, kMaxEffectiveParam), true);
}

int32_t TLcfgUnitItem::Defense() const {
  return ApplyAttackDefenseStates(ClampTo(int64_t(BaseDefense()) + defenseModifier, 1, kMaxEffectiveParam), false);
}

int32_t TLcfgUnitItem::Spirit() const {
  return ApplySpiritAgilityStates(ClampTo(int64_t(BaseSpirit()) + spiritModifier, 1, kMaxEffectiveParam), true);
}

int32_t TLcfgUnitItem::Agility() const {
  return ApplySpiritAgilityStates(ClampTo(int64_t(BaseAgility()) + agilityModifier, 1, kMaxEffectiveParam), false);
}

// ---------------------------------------------------------------- states

const TLcfStatusItem* TLcfgUnitItem::StateRecord(int32_t stateId) const {
  return links_ && links_->DataBase ? links_->DataBase->states.Find(stateId) : nullptr;
}

// Visits states in rising id order and skips ids the database lacks. TopState and
// ApplySpiritAgilityStates rely on that order. Callbacks should not add or remove states; collect
// the ids and change them afterwards.
void TLcfgUnitItem::ForEachState(const std::function<void(const TLcfStatusItem&)>& f) const {
  for (size_t i = 0; i < stateTurns.size(); ++i) {
    if (stateTurns[i] == 0) continue;
    if (const TLcfStatusItem* s = StateRecord(int32_t(i) + 1)) f(*s);
  }
}

// stateTurns is indexed by id - 1. Zero means the state is absent, and 1 means it was just added,
// so the value is one more than the turns it has been processed.
int32_t TLcfgUnitItem::StateTurns(int32_t stateId) const {
  if (stateId < 1 || size_t(stateId) > stateTurns.size()) return 0;
  return stateTurns[size_t(stateId) - 1];
}

bool TLcfgUnitItem::HasAnyState() const {
  return std::any_of(stateTurns.begin(), stateTurns.end(), [](uint16_t t) { return t != 0; });
}

void TLcfgUnitItem::SetStateTurns(int32_t stateId, int32_t turns) {
  if (stateId < 1) return;
  if (size_t(stateId) > stateTurns.size()) {
    if (turns == 0) return;
    stateTurns.resize(size_t(stateId), 0);
  }
  // Clamping makes a long-held state stop at 65535. Wrapping round to 0 would silently remove it.
  stateTurns[size_t(stateId) - 1] = uint16_t(Clamp<int32_t>(turns, 0, 0xFFFF));
}

void TLcfgUnitItem::DropUnknownStates() {
  // Zeroes entries without a database record, then trims trailing zeros so the list ends at the
  // highest state present.
  for (size_t i = 0; i < stateTurns.size(); ++i)
    if (stateTurns[i] != 0 && !StateRecord(int32_t(i) + 1)) stateTurns[i] = 0;
  while (!stateTurns.empty() && stateTurns.back() == 0) stateTurns.pop_back();
}

void TLcfgUnitItem::AddState(int32_t stateId) {
  const TLcfStatusItem* added = StateRecord(stateId);
  if (!added) return;
  // Adding a state the unit already has restarts its counter at 1.
  SetStateTurns(stateId, 1);
  if (stateId == kDeathState) HP = 0;

  int32_t top = INT32_MIN;
  ForEachState([&](const TLcfStatusItem& s) { top = std::max(top, s.priority); });
  std::vector<int32_t> outranked;
  ForEachState([&](const TLcfStatusItem& s) {
    // States 10 or more priority points below the top are pushed out: with a top of 100, 90 goes
    // and 91 stays. The new state can itself be the one removed, which is why InflictState checks
    // again afterwards. The 64-bit subtraction avoids underflow at very low priorities.
    if (int64_t(s.priority) <= int64_t(top) - 10) outranked.push_back(s.Id);
  });
  for (int32_t id : outranked) RemoveState(id);

  if (!InBattle()) return;
  pose = kPoseAfflicted;
  // A berserk or confused unit loses its charge, and a monster picks a new action at once. This
  // comes before the CanAct test, so a unit that is also bound still ends up with no action.
  if ((IsBerserk() || IsConfused()) && action.kind != TLcfgUnitActItem::akAuto) {
    charged = 0;
    if (IsMonster()) ChooseAction();
  }
  if (!CanAct()) {
    charged = 0;
    action.kind = TLcfgUnitActItem::akNone;
  }
  if (action.kind == TLcfgUnitActItem::akSkill && !CanUseSkill(action.skillId)) action.kind = TLcfgUnitActItem::akNone;
  // Tests HP rather than stateId, so it also holds when another state is added to a unit at 0 HP.
  // It comes last so that the dead pose replaces the afflicted one.
  if (HP == 0) {
    pose = kPoseDead;
    attackModifier = defenseModifier = spiritModifier = agilityModifier = 0;
    attributeShifts.clear();
    charged = 0;
    gauge = 0;
  }
}

void TLcfgUnitItem::RemoveState(int32_t stateId) {
  // A state that KeepsState protects stays, and the caller isn't told. CureState therefore looks
  // again before it reports success.
  if (KeepsState(stateId)) return;
  const bool wasBerserk = IsBerserk();
  const bool wasConfused = IsConfused();
  SetStateTurns(stateId, 0);
  // Leaving death always gives at least 1 HP; the revival code counts on that point and subtracts
  // it from what it heals.
  if (stateId == kDeathState) HP = std::max(HP, 1);
  if (!InBattle()) return;
  // An action chosen under berserk or confusion is dropped only when no remaining state causes the
  // same restriction.
  if ((wasBerserk && !IsBerserk()) || (wasConfused && !IsConfused())) action.kind = TLcfgUnitActItem::akNone;
  RefreshPose();
}

int32_t TLcfgUnitItem::TopState() const {
  const TLcfStatusItem* best = nullptr;
  ForEachState([&](const TLcfStatusItem& s) {
    // The >= gives ties to the higher id, since states come in id order. TopStates sorts by the
    // same rule, so its first entry matches this result.
    if (!best || s.priority >= best->priority) best = &s;
  });
  return best ? best->Id : 0;
}

void TLcfgUnitItem::TopStates() {
  std::vector<const TLcfStatusItem*> all;
  ForEachState([&](const TLcfStatusItem& s) { all.push_back(&s); });
  std::stable_sort(all.begin(), all.end(), [](const TLcfStatusItem* a, const TLcfStatusItem* b) {
    return a->priority != b->priority ? a->priority > b->priority : a->Id > b->Id;
  });
  topStates.fill(0);
  for (size_t i = 0; i < all.size() && i < topStates.size(); ++i) topStates[i] = all[i]->Id;
}

int32_t TLcfgUnitItem::HitFactor() const {
  int32_t f = 100;
  bool any = false;
  ForEachState([&](const TLcfStatusItem& s) {
    // The first state replaces the starting 100 and later ones can only lower it, so a single
    // state with a factor above 100 does raise the hit rate.
    f = any ? std::min(f, s.hitRateFactor) : s.hitRateFactor;
    any = true;
  });
  return f;
}

bool TLcfgUnitItem::EvadesAttacks() const {
  bool any = false;
  ForEachState([&](const TLcfStatusItem& s) { any = any || s.evadeAttacks; });
  return any;
}

bool TLcfgUnitItem::ReflectsSkills() const {
  bool any = false;
  ForEachState([&](const TLcfStatusItem& s) { any = any || s.reflectSkills; });
  return any;
}

bool TLcfgUnitItem::EquipmentLocked() const {
  bool any = false;
  ForEachState([&](const TLcfStatusItem& s) { any = any || s.lockEquipment; });
  return any;
}

bool TLcfgUnitItem::CanAct() const {
  bool bound = false;
  ForEachState([&](const TLcfStatusItem& s) { bound = bound || s.restriction == 1; });
  return !bound;
}

bool TLcfgUnitItem::IsBerserk() const {
  bool any = false;
  ForEachState([&](const TLcfStatusItem& s) { any = any || s.restriction == 2; });
  return any;
}

bool TLcfgUnitItem::IsConfused() const {
  bool any = false;
  ForEachState([&](const TLcfStatusItem& s) { any = any || s.restriction == 3; });
  return any;
}

bool TLcfgUnitItem::PermanentlyUnable() const {
  bool any = false;
  ForEachState([&](const TLcfStatusItem& s) { any = any || (s.restriction == 1 && s.autoReleaseChance == 0); });
  return any;
}

void TLcfgUnitItem::ProcessStateTurns() {
  for (size_t i = 0; i < stateTurns.size(); ++i) {
    const int32_t id = int32_t(i) + 1;
    if (stateTurns[i] == 0) continue;
    const TLcfStatusItem* s = StateRecord(id);
    if (!s) continue;
    // Release is possible once the counter exceeds holdTurns. With holdTurns 2, a state added at 1
    // passes two calls, reaching 2 and 3, and can first go on the third.
    if (stateTurns[i] > s->holdTurns && GameRandom().Range(0, 99) < s->autoReleaseChance) {
      // A released state has no HP or MP effect this turn. If KeepsState refuses the release, the
      // counter also stays as it is.
      RemoveState(id);
      continue;
    }
    SetStateTurns(id, stateTurns[i] + 1);
    // The percentage is of the maximum, not of the current HP: 10 percent of 250 plus an amount of
    // 5 gives 30. The product is formed in 64 bits and then clamped.
    const int32_t hp = ClampTo(int64_t(MaxHP()) * s->hpChangePercent / 100 + s->hpChangeAmount, INT32_MIN, INT32_MAX);
    if (s->hpChangeType == 0) LoseHPNoKill(hp);
    if (s->hpChangeType == 1) GainHP(hp);
    const int32_t mp = ClampTo(int64_t(MaxMP()) * s->spChangePercent / 100 + s->spChangeAmount, INT32_MIN, INT32_MAX);
    if (s->spChangeType == 0) LoseMP(mp);
    if (s->spChangeType == 1) GainMP(mp);
  }
}

void TLcfgUnitItem::ReleaseByDamage(int32_t release) {
  // One roll gates the whole check: release is in tenths, so 10 always passes and 0 never does.
  // Each state then rolls its own damageReleaseChance.
  if (GameRandom().Range(0, 9) >= release) return;
  for (size_t i = 0; i < stateTurns.size(); ++i) {
    if (stateTurns[i] == 0) continue;
    const TLcfStatusItem* s = StateRecord(int32_t(i) + 1);
    if (s && s->damageReleaseChance > GameRandom().Range(0, 99)) RemoveState(s->Id);
  }
}

bool TLcfgUnitItem::InflictState(int32_t stateId, int32_t chance) {
  const TLcfStatusItem* s = StateRecord(stateId);
  if (!s) return false;
  // A state already present counts as success without a roll and without restarting its counter.
  if (HasState(stateId)) return true;
  int64_t c = chance;
  const int rank = StateRank(stateId);
  // The rank's rate and then the armor protection scale the chance: 80 with a rate of 50 gives 40,
  // and protection of 25 leaves 30. A rank outside 0 to 4 leaves the chance unscaled.
  if (rank >= 0 && rank <= 4) c = c * s->Rate(rank) / 100;
  c = c * (100 - ArmorStateProtection(stateId)) / 100;
  if (GameRandom().Range(0, 99) >= c) return false;
  const bool wasAlive = !IsDead();
  AddState(stateId);
  if (!HasState(stateId)) return false;
  // DeathEffects runs only on the step from alive to dead, so it isn't repeated for a unit that
  // was already down.
  if (wasAlive && IsDead()) DeathEffects();
  return true;
}

bool TLcfgUnitItem::CureState(int32_t stateId, int32_t chance) {
  if (GameRandom().Range(0, 99) >= chance || !HasState(stateId)) return false;
  RemoveState(stateId);
  return !HasState(stateId);
}

// ---------------------------------------------------------------- attributes

int32_t TLcfgUnitItem::AttributeShift(int32_t attributeId) const {
  if (attributeId < 1 || size_t(attributeId) > attributeShifts.size()) return 0;
  // Entries hold the shift plus one: 0, 1 and 2 mean -1, 0 and +1. An id beyond the list has no
  // shift, and lists are therefore grown with 1, not 0.
  return int32_t(attributeShifts[size_t(attributeId) - 1]) - 1;
}

int32_t TLcfgUnitItem::AttributeRate(int32_t attributeId, int rank) const {
  const TLcfAttribItem* a = DataBase().attributes.Find(attributeId);
  return a ? a->Rate(rank) : 0;
}

bool TLcfgUnitItem::LowerResistance(int32_t attributeId) {
  if (attributeId < 1 || !DataBase().attributes.Find(attributeId)) return false;
  // Refuses when the shift is already -1, so repeated use can't lower it further. RaiseResistance
  // mirrors this at +1, and the two can undo each other.
  if (AttributeRank(attributeId) <= 0 || AttributeShift(attributeId) < 0) return false;
  if (attributeShifts.size() < size_t(attributeId)) attributeShifts.resize(size_t(attributeId), 1);
  attributeShifts[size_t(attributeId) - 1] = uint16_t(AttributeShift(attributeId));  // shift - 1, stored + 1
  return true;
}

bool TLcfgUnitItem::RaiseResistance(int32_t attributeId) {
  if (attributeId < 1 || !DataBase().attributes.Find(attributeId)) return false;
  if (AttributeRank(attributeId) >= 4 || AttributeShift(attributeId) > 0) return false;
  if (attributeShifts.size() < size_t(attributeId)) attributeShifts.resize(size_t(attributeId), 1);
  attributeShifts[size_t(attributeId) - 1] = uint16_t(AttributeShift(attributeId) + 2);
  return true;
}

// Takes the highest rate among the physical attributes (type 0) and the highest among the others.
// With one kind present, that rate scales the base; with both, they multiply: 100 at 150 and 50
// percent gives 75. If either is negative, the lower one is used alone, so two negatives can't
// turn into damage. Without attributes the base is unchanged.
int32_t TLcfgUnitItem::ApplyAttributes(int32_t base, const std::function<bool(int32_t)>& has) const {
  int32_t p = -9999, m = -9999;
  bool physical = false, magical = false;
  for (const auto& a : DataBase().attributes) {
    if (!has(a.Id)) continue;
    const int32_t rate = a.Rate(EffectiveAttributeRank(a.Id));
    if (a.attributeType == 0) {
      physical = true;
      p = std::max(p, rate);
    } else {
      magical = true;
      m = std::max(m, rate);
    }
  }
  int64_t d = base;
  if (physical && !magical) d = d * p / 100;
  if (magical && !physical) d = d * m / 100;
  if (physical && magical) d = (p >= 0 && m >= 0) ? m * (d * p / 100) / 100 : d * std::min(p, m) / 100;
  return ClampTo(d, INT32_MIN, INT32_MAX);
}

// ---------------------------------------------------------------- damage

int32_t TLcfgUnitItem::AttackDamage(const TLcfgUnitItem& a, const TLcfgUnitItem& t) {
  const int condition = a.Services().Condition();
  // For example, attack 100 against defense 80 gives 50 - 20 = 30. A favoured actor's row raises
  // that to 37, and a favoured defending actor's row then lowers it to 27. The floor of 0 applies
  // before the attributes, which can still make the result negative.
  int64_t base = std::max(0, a.StrikeAttack() / 2 - t.Defense() / 4);
  if (a.IsActor() && RowFavoured(condition, a.battleRow, true)) base = base * 125 / 100;
  int64_t d = t.ApplyAttributes(int32_t(base), [&](int32_t id) { return a.StrikeHasAttribute(id); });
  if (t.IsActor() && RowFavoured(condition, t.battleRow, false)) d = d * 75 / 100;
  return ClampTo(d, INT32_MIN, INT32_MAX);
}

int32_t TLcfgUnitItem::AttackVariance(int32_t d) {
  if (d < 1) return d;
  // Spreads the damage by about a fifth either way: 100 gives v = 40 and a result from 80 to 120.
  // Values below 1 are returned as they are, so healing and zero damage don't vary.
  const int32_t v = std::max(1, int32_t(int64_t(d) * 4 / 10));
  return ClampTo(int64_t(d) + GameRandom().Range(0, v) - v / 2, INT32_MIN, INT32_MAX);
}

TAttackResult TLcfgUnitItem::NormalAttack(TLcfgUnitItem& a, TLcfgUnitItem& t) {
  TAttackResult r;
  const TPartyServices& services = a.Services();
  auto miss = [&] {
    services.Sound(psEvasion);
    t.ShowPopupText(a.DataBase().vocabulary.miss);
    return r;
  };
  // Checked before anything else, so such a state beats even a weapon that ignores evasion.
  if (t.EvadesAttacks()) return miss();
  // h is the chance to miss, in percent. A hit rate of 90 gives 10, and a target twice as agile as
  // the attacker raises it to 15.
  double h = 100 - (int64_t(a.HitRate()) * a.HitFactor()) / 100;
  if (!a.IgnoresEvasion()) {
    h = h * ((double(t.Agility()) / double(a.Agility()) - 1) * 0.5 + 1);
    if (t.RaisesEvasion()) h += 25;
    // A monster's attack gets the row evasion only against actors; an
    // actor's weapon meets it everywhere, monsters counting as front row.
    if (a.IsActor() || t.IsActor()) {
      if (RowFavoured(services.Condition(), t.IsActor() ? t.battleRow : 0, false)) h += 25;
    }
  }
  // A target that can't act is always hit, whatever evasion was added above, so this has to come
  // after those additions.
  if (!t.CanAct()) h = 0;
  // The roll is in hundredths of a percent, which keeps the fractions the agility ratio produces.
  if (GameRandom().Range(0, 9999) < h * 100) return miss();

  r.Hit = true;
  int32_t rate = a.CriticalRate();
  if (t.PreventsCritical() || a.IsSameSide(t)) rate = 0;
  r.Critical = GameRandom().Range(0, 9999) < int64_t(rate) * 100;
  if (r.Critical) services.Flash(28, 28, 28, 20, 8);
  int64_t d = AttackDamage(a, t);
  if (r.Critical)
    d *= 3;
  else if (a.charged)
    d *= 2;
  // A critical hit triples and a charge doubles, but they don't combine: a critical hit spends the
  // charge without using it.
  a.charged = 0;
  r.Damage = AttackVariance(ClampTo(d, INT32_MIN, INT32_MAX));
  // r.Damage holds the amount before this call reduces it for defending. Weapon states follow the
  // damage, so they meet a target that may already be dead.
  t.ApplyDamage(r.Damage, 10, 100);
  a.WeaponStatesOn(t);
  return r;
}

// Returns false only when the chance roll fails; ApplySkill uses that to decide whether further
// effects follow. A negative amount heals and still counts as landed.
bool TLcfgUnitItem::ApplyDamage(int32_t d, int32_t release, int32_t chance) {
  if (GameRandom().Range(0, 99) >= chance) return false;
  // Super guard matters only while defending: 100 damage becomes 25 with it and 50 without.
  if (action.IsDefending()) d = HasSuperGuard() ? d / 4 : d / 2;
  d = std::min(kMaxHPValue, d);
  const bool wasAlive = !IsDead();
  DamageEffects(d);
  if (d >= 0) {
    LoseHP(d, true);
  } else {
    // A negative damage heals, once, instead of first taking HP away.
    GainHP(-d);
  }
  // States are released by damage only on a survivor.
  if (wasAlive && IsDead())
    DeathEffects();
  else if (!IsDead())
    ReleaseByDamage(release);
  return true;
}

// ---------------------------------------------------------------- skills

int32_t TLcfgUnitItem::SkillMPCost(const TLcfSkillItem& skill) const {
  const bool percent = skill.costType == 1;
  int64_t c = percent ? int64_t(MaxMP()) * skill.costPercent / 100 : skill.cost;
  // Half of a percentage cost rounds down and half of a fixed cost rounds up: 5 MP becomes 2 or 3,
  // so a fixed cost of 1 is never halved to nothing.
  if (HalvesMPCost()) c = percent ? c / 2 : (c + 1) / 2;
  return ClampTo(c, INT32_MIN, INT32_MAX);
}

bool TLcfgUnitItem::CanUseSkill(int32_t skillId) const {
  if (skillId == 0) return false;
  const TLcfSkillItem& s = DataBase().skills.Lookup(skillId);
  if (MP < SkillMPCost(s)) return false;
  // The limits start at 11, which blocks no rate up to 10. The strictest state wins, and a limit
  // of 3 blocks rates of 3 and above.
  int32_t l1 = 11, l2 = 11;
  ForEachState([&](const TLcfStatusItem& st) {
    if (st.limitPhysical) l1 = std::min(l1, st.physicalLimit);
    if (st.limitMagical) l2 = std::min(l2, st.magicalLimit);
  });
  if (s.physicalRate >= l1 || s.magicalRate >= l2) return false;
  // An actor needs a weapon with each type 0 attribute the skill carries, unless the skill works
  // on attribute resistance.
  if (IsActor() && !s.affectAttributeDefense) {
    for (const auto& a : DataBase().attributes)
      if (a.attributeType == 0 && s.HasAttribute(a.Id) && !HasWeaponAttribute(a.Id)) return false;
  }
  const TPartyServices& services = Services();
  if (services.InMenu()) {
    switch (s.skillType) {
      case 1: return services.CanTeleport();
      case 2: return services.CanEscape();
      case 3: return s.usableOnField != 0;
      default: break;
    }
    // In the menu a normal skill must aim at the party and have something to do there: restore HP
    // or MP, or name a state with persistence 1.
    if (IsEnemyScope(s.scope) || s.scope > 4) return false;
    if (s.affectHp || s.affectSp) return true;
    for (const auto& st : DataBase().states)
      if (s.HasState(st.Id) && st.persistence == 1) return true;
    return false;
  }
  if (services.InBattle()) return s.IsNormal() || (s.IsSwitch() && s.usableInBattle);
  return false;
}

int32_t TLcfgUnitItem::SkillPower(const TLcfgUnitItem& u, const TLcfSkillItem& s, const TLcfgUnitItem& t) {
  // With power 20, attack 100 and a physical rate of 10 this gives 20 + 50 = 70. A defense of 80
  // then takes off 20, leaving 50.
  int64_t v = int64_t(s.power) + int64_t(u.Attack()) * s.physicalRate / 20 + int64_t(u.Spirit()) * s.magicalRate / 40;
  if (IsEnemyScope(s.scope) && !s.ignoreDefense)
    v -= int64_t(t.Defense()) * s.physicalRate / 40 + int64_t(t.Spirit()) * s.magicalRate / 80;
  v = std::max<int64_t>(v, 0);
  int64_t result = t.ApplyAttributes(ClampTo(v, 0, INT32_MAX), [&](int32_t id) { return s.HasAttribute(id); });
  if (result > 0 && s.variance > 0) {
    // With variance 4, a result of 50 gives w = 20 and a range from 40 to 60. A negative result is
    // left without variance.
    const int64_t w = std::max<int64_t>(1, result * s.variance / 10);
    result += GameRandom().Range(0, ClampTo(w, 0, INT32_MAX)) - w / 2;
  }
  return ClampTo(result, INT32_MIN, INT32_MAX);
}

bool TLcfgUnitItem::IsSkillEffective(const TLcfgUnitItem& t, const TLcfSkillItem& s) {
  if (s.skillType == 3) return true;
  if (!s.IsNormal()) return false;
  if (IsEnemyScope(s.scope)) return t.IsAlive();
  // For a friendly skill, stateEffect 0 means its states are cured, so only one that names the
  // death state has any use on a dead target.
  const bool curesDeath = s.stateEffect == 0 && s.HasState(kDeathState);
  if (t.IsDead()) return curesDeath;
  if (s.affectHp || s.affectSp || s.affectAttack || s.affectDefense || s.affectSpirit || s.affectAgility) return true;
  for (size_t i = 0; i < t.stateTurns.size(); ++i)
    if (t.stateTurns[i] != 0 && s.HasState(int32_t(i) + 1)) return true;
  if (s.affectAttributeDefense) {
    for (const auto& a : t.DataBase().attributes)
      if (s.HasAttribute(a.Id)) return true;
  }
  return false;
}

int32_t TLcfgUnitItem::SkillHitChance(const TLcfgUnitItem& u, const TLcfSkillItem& s, const TLcfgUnitItem& t) {
  // Only enemy skills with failure message 3 are evaded like a physical attack; the others use
  // their plain hit rate.
  if (s.failureMessage != 3 || !IsEnemyScope(s.scope)) return s.hitRate;
  double x = 100 - int64_t(s.hitRate) * u.HitFactor() / 100;
  if (!u.IgnoresEvasion()) {
    x = ((double(t.Agility()) / double(u.Agility()) - 1) * 0.5 + 1) * x;
    if (t.RaisesEvasion()) x += 25;
  }
  if (!t.CanAct()) x = 0;
  // x is the chance to miss, cut to a whole percent. A hit rate of 80 against a target twice as
  // agile gives a miss chance of 30 and returns 70.
  return 100 - int32_t(std::trunc(x));
}

// a is the amount and b the chance in percent. Effects roll separately, so part of a skill can
// land while the rest fails; the result is true if any part did.
bool TLcfgUnitItem::ApplySkill(TLcfgUnitItem& u, const TLcfSkillItem& s, TLcfgUnitItem& t, int32_t a, int32_t b) {
  if (!t.present) return false;
  TRandom& rnd = GameRandom();
  auto draw = [&] { return rnd.Range(0, 99) < b; };
  const bool enemy = IsEnemyScope(s.scope);
  const bool curesDeath = !enemy && s.stateEffect == 0 && s.HasState(kDeathState);
  if (t.IsDead() && (enemy || !curesDeath)) return false;
  const bool wasDead = t.IsDead();
  bool landed = false;
  const int32_t modifierAmount = std::min(kMaxParamValue, a);
  const int params[4] = {upAttack, upDefense, upSpirit, upAgility};
  const uint8_t affects[4] = {s.affectAttack, s.affectDefense, s.affectSpirit, s.affectAgility};

  if (!enemy) {
    if (s.affectHp && draw() && !t.IsDead() && a > 0) {
      t.GainHP(std::min(kMaxHPValue, a));
      landed = true;
    }
    if (s.affectSp && draw()) {
      t.GainMP(std::min(kMaxMPValue, a));
      landed = true;
    }
    for (int i = 0; i < 4; ++i)
      if (affects[i] && draw() && t.ChangeModifier(params[i], modifierAmount) != 0) landed = true;
    if (s.affectAttributeDefense && draw()) {
      for (const auto& attr : u.DataBase().attributes)
        if (s.HasAttribute(attr.Id) && t.RaiseResistance(attr.Id)) landed = true;
    }
  } else {
    bool hpOrMp = false;
    if (s.absorb) {
      if (s.affectHp && draw()) {
        int32_t d = a;
        if (t.action.IsDefending()) d = t.HasSuperGuard() ? d / 4 : d / 2;
        // The amount is capped by the target's HP, so the user absorbs no more than there was to
        // take.
        d = std::max(0, std::min({kMaxHPValue, d, t.HP}));
        t.LoseHP(d, true);
        u.GainHP(d);
        hpOrMp = landed = true;
        // Absorbing goes through LoseHP and not ApplyDamage, so the death effects have to be
        // started here.
        if (t.IsDead()) t.DeathEffects();
      }
      if (!t.IsDead() && s.affectSp && draw()) {
        const int32_t d = std::max(0, std::min({kMaxMPValue, a, t.MP}));
        t.LoseMP(d);
        u.GainMP(d);
        hpOrMp = landed = true;
      }
    } else {
      if (s.affectHp && t.ApplyDamage(a, s.physicalRate, b)) hpOrMp = landed = true;
      if (!t.IsDead() && s.affectSp && draw()) {
        t.LoseMP(std::min(kMaxMPValue, a));
        hpOrMp = landed = true;
      }
    }
    // Parameter and resistance effects need the HP or MP part to have landed, unless the skill has
    // no such part.
    if (!t.IsDead() && (hpOrMp || (!s.affectHp && !s.affectSp))) {
      for (int i = 0; i < 4; ++i)
        if (affects[i] && draw() && t.ChangeModifier(params[i], -modifierAmount) != 0) landed = true;
      if (s.affectAttributeDefense && draw()) {
        for (const auto& attr : u.DataBase().attributes)
          if (s.HasAttribute(attr.Id) && t.LowerResistance(attr.Id)) landed = true;
      }
    }
    if (t.IsDead()) return true;
  }

  // stateEffect reads in opposite ways: 0 inflicts on enemies but cures allies.
  const bool inflict = enemy ? s.stateEffect == 0 : s.stateEffect != 0;
  for (int32_t id : StatesOf(s, u.DataBase().states)) {
    if (inflict ? t.InflictState(id, b) : t.CureState(id, b)) landed = true;
  }
  if (!inflict && wasDead && !t.IsDead()) {
    // The cure has already given 1 HP, hence the - 1. Without an HP effect, a is a percentage of
    // the maximum: 30 on a maximum of 200 adds 59 and ends at 60.
    t.GainHP(s.affectHp ? a - 1 : int32_t(int64_t(a) * t.MaxHP() / 100 - 1));
    landed = true;
  }
  if (!landed) {
    t.ShowPopupText(u.DataBase().vocabulary.miss);
    if (s.failureMessage == 3) u.Services().Sound(psEvasion);
  }
  return landed;
}

bool TLcfgUnitItem::ApplyMedicine(const TLcfItemItem& item) {
  if (item.deadOnly && !IsDead()) return false;
  if (IsActor() && DataBase().system.equipmentByClass == 0) {
    if (!item.ActorAllowed(Id) || !item.ClassAllowed(ClassId())) return false;
  }
  const bool wasDead = IsDead();
  const int64_t hp = int64_t(MaxHP()) * item.hpRecoveryPercent / 100 + item.hpRecovery;
  const int64_t mp = int64_t(MaxMP()) * item.spRecoveryPercent / 100 + item.spRecovery;
  // Does nothing for a dead target, because GainHP refuses it. The states are removed next, and a
  // target revived that way gets its HP afterwards, less the 1 HP it already has: a recovery of 30
  // ends at 30.
  if (hp > 0) GainHP(ClampTo(hp, 0, INT32_MAX));
  if (mp > 0) GainMP(ClampTo(mp, 0, INT32_MAX));
  for (int32_t id : StatesOf(item, DataBase().states))
    if (HasState(id)) RemoveState(id);
  if (wasDead && !IsDead()) GainHP(ClampTo(std::max<int64_t>(0, hp - 1), 0, INT32_MAX));
  return true;
}

void TLcfgUnitItem::ShowPopup(int32_t value, int colour) {
  popupValue = value;
  popupColour = colour;
  popupText.clear();
  // The timer depends on the unit's present state, so HP and states must be up to date before this
  // is called.
  popupTimer = colour == kPopupDamage && IsDead() ? kPopupLethal : kPopupNumber;
}

void TLcfgUnitItem::ShowPopupText(const std::string& text) {
  popupText = text;
  popupColour = kPopupDamage;
  popupTimer = kPopupMiss;
}

}  // namespace vsk
