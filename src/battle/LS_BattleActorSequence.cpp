// The battle scene's actor sequence: an actor's action as poses, steps
// forward and back, strikes, projectiles and items.
#include "battle/LS_Battle.h"

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/LGD_Monster.h"
#include "battle/LS_BattleActorState.h"
#include "common/Clamp.h"
#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Unit.h"
#include "shell/GameRuntime.h"

namespace vsk {

using A = TLcfgUnitActItem;

namespace {

bool AimsAtMonsters(const A& act) { return act.targetKind == A::tkOneMonster || act.targetKind == A::tkAllMonsters; }

}  // namespace

// Clears what the last action left in the actor's sequence state, then sets the stage from which
// UpdateActor goes on: 1 steps forward, 2 strikes, 3 steps back, 4 ends the action. Attacks,
// skills and items enter at 1 or 2. Everything else is settled here, with the status back at 0.
void TLcfBattleScene::StartActorAction(int position) {
  TLcfgPlayerItem* a = Actor(position);
  TActorState& st = *actors_[size_t(position)];
  A& act = a->action;
  const TLcfDataBase& db = *parts_.DataBase;
  st.Counter = 0;
  st.StrikesDone = 0;
  st.StrikesDue = 1;
  st.Movement = 0;
  st.AfterImage = false;
  st.HandCount = 1;
  st.Hand = 0;
  st.StrikeAnimating = false;
  // Home is where the actor stands now. The steps forward and back are measured from it, and stage
  // 3 ends exactly on it.
  a->homeX = a->x;
  a->homeY = a->y;
  if (act.kind == A::akBasic) {
    switch (act.basicKind) {
      case A::bkAttack:
      case A::bkDoubleAttack: {
        const TLcfAnimation2Item* set = db.battlerAnimations.Find(BattlerSetId(*a));
        // Two weapons strike by turns, each hand with its own battler data.
        st.HandCount = a->twoWeapons && a->Weapon(0) && a->Weapon(1) ? 2 : 1;
        int strikes = 1;
        for (int hand = 0; hand < st.HandCount; ++hand) {
          TActorState::THand& h = st.Hands[size_t(hand)];
          // The hand must be cleared first: a bare hand, or a weapon with no data for this actor,
          // leaves the loop early and would otherwise keep the last weapon's projectile or
          // animation.
          h = {};
          const TLcfItemItem* weapon = a->Weapon(hand);
          const TLcfCBADataItem* data = weapon ? weapon->battleAnimations.Find(a->Id) : nullptr;
          if (!data) continue;
          // Movement, after-image and number of strikes come from the first hand alone. The second
          // hand adds only its own look and projectile.
          if (hand == 0) {
            st.Movement = Clamp(data->movement, 0, 3);
            st.AfterImage = data->afterImage != 0;
            // The sum is done in 64 bits so that a huge value cannot overflow before it is
            // clamped. Extra strikes of 2 give 3, and 15 give 10.
            strikes = int(Clamp<int64_t>(int64_t(data->extraStrikes) + 1, 1, 10));
          }
          // A strike drawn as a battle animation takes the place of the weapon's own graphic.
          if (data->strikeDisplay == 1) {
            h.StrikeAnimation = data->battleAnimationId;
          } else if (data->weaponIndex >= 0 && set && size_t(data->weaponIndex) < set->weapons.Count()) {
            st.Graphic.SetWeapon(hand, TLcfBattlerGraphic::wkWeapon, set, data->weaponIndex);
          }
          if (data->ranged) {
            h.Ranged = true;
            h.FlightTime = ProjectileTime(data->rangedSpeed);
            h.Arc = weapon->rangedTrajectory == 1;
            h.RangedTarget = Clamp(weapon->rangedTarget, 0, 3);
            if (data->rangedWeaponIndex >= 0 && set && size_t(data->rangedWeaponIndex) < set->weapons.Count())
              st.Graphic.SetWeapon(hand, TLcfBattlerGraphic::wkProjectile, set, data->rangedWeaponIndex);
          }
        }
        st.StrikesDue = strikes;
        // The actor's dual attack and the double attack command do not add up: either or both
        // double the count once.
        if (a->HasDualAttack() || act.basicKind == A::bkDoubleAttack) st.StrikesDue *= 2;
        st.StrikesDue *= ComboRepeats(db.battle, a->lastCommand, a->comboCommand, a->comboCount);
        // The factors multiply. One strike with dual attack is 2, a combo repeat of 3 makes it 6,
        // and two hands make it 12.
        st.StrikesDue *= st.HandCount;
        // A weapon that strikes each monster in turn strikes once per
        // monster living now.
        st.Turns.clear();
        // The first hand's weapon decides this for both. Positions are stored, not pointers, and
        // they are one less than the monsters' ids.
        if (st.Hands[0].Ranged && st.Hands[0].RangedTarget == kEachInTurn && AimsAtMonsters(act))
          for (TLcfgUnitItem* m : Targets(A::tkAllMonsters, 0, false)) st.Turns.push_back(m->Id - 1);
        // With three monsters living, 2 strikes become 6.
        if (!st.Turns.empty()) st.StrikesDue *= int(st.Turns.size());
        std::vector<TLcfgUnitItem*> t = Targets(act.targetKind, act.targetIndex, false);
        // Movement 3 goes right up to the battler, which makes sense only with a single monster as
        // the target. Any other attack is made from where the actor stands.
        if (st.Movement == 3 && act.targetKind != A::tkOneMonster) st.Movement = 0;
        if (!t.empty()) MoveTowards(*a, *t[0]);
        // These two movements are a short step of 24 forward, whatever the target, so they replace
        // the place MoveTowards has just set. Forward is left for facing 0: from 200 the actor
        // goes to 176.
        if (st.Movement == 1 || st.Movement == 2) {
          a->targetX = a->homeX + (a->facing == 0 ? -24 : 24);
          a->targetY = a->homeY;
        }
        st.Hand = 0;
        st.PoseOfStrike = 1;
        a->currentHand = 0;
        a->pose = st.Movement ? 12 : 1;
        st.Stage = st.Movement ? 1 : 2;
        // An actor that moves gets its first strike from stage 1 on arrival. One that stays has no
        // such moment, so the strike is begun here.
        if (st.Stage == 2) NextStrike(position);
        return;
      }
      case A::bkDefend:
        a->pose = 10;
        break;
      case A::bkEscape: ActorEscape(position); break;
      case A::bkStandBy: a->pose = 17; break;
      case A::bkChangeRow:
        // Only the row is switched here. UpdateActor sees that it differs from the row the actor
        // is drawn in and shifts the actor.
        a->battleRow = 1 - a->battleRow;
        a->pose = 11;
        break;
      default: break;
    }
    // The action itself is not reset, because a defending actor must go on counting as such.
    a->actionStatus = 0;
    st.Stage = 0;
    return;
  }
  if (act.kind == A::akSkill) {
    const TLcfSkillItem& s = db.skills.Lookup(act.skillId);
    if (const TLcfCBADataItem* data = s.battleAnimations.Find(a->Id)) {
      st.Movement = Clamp(data->movement, 0, 3);
      st.AfterImage = data->afterImage != 0;
    }
    // Only a skill of scope 0 may walk up to its target.
    if (st.Movement == 3 && s.scope != 0) st.Movement = 0;
    // Weapons, hands and dual attack play no part in a skill. Only a combo repeats it.
    st.StrikesDue = ComboRepeats(db.battle, a->lastCommand, a->comboCommand, a->comboCount);
    a->targetX = a->homeX;
    a->targetY = a->homeY;
    if (st.Movement == 1 || st.Movement == 2) a->targetX = a->homeX + (a->facing == 0 ? -24 : 24);
    if (st.Movement == 3) {
      const std::vector<TLcfgUnitItem*> t = Targets(act.targetKind, act.targetIndex, false);
      if (t.empty())
        st.Movement = 0;
      else
        MoveTowards(*a, *t[0]);
    }
    st.PoseOfStrike = 5;
    a->pose = st.Movement ? 12 : 5;
    // The sequence stands still while the skill's name shows.
    ShowLineFor(s.name, 20, 30);
    // No BeginStrike is needed without a step forward, as the counters it would clear were cleared
    // at the top.
    st.Stage = st.Movement ? 1 : 2;
    return;
  }
  if (act.kind == A::akItem) {
    // The strike count stays at the 1 set at the top, so the item is used once.
    st.PoseOfStrike = 6;
    a->pose = 6;
    // An item that casts its skill with the skill's message shows the
    // skill's name, any other its own name.
    const TLcfItemItem* item = db.items.Find(act.itemId);
    const TLcfSkillItem* s = act.skillId > 0 ? db.skills.Find(act.skillId) : nullptr;
    if (item && s && item->useMessage)
      ShowLineFor(s->name, 20, 30);
    else if (item)
      ShowLineFor(item->name, 10, 40);
    st.Stage = 2;
    return;
  }
  a->actionStatus = 0;
}

// An actor that moves to a battler stops at the battler's edge on its own
// side, half the monster's width (24 for an actor) from its centre.
void TLcfBattleScene::MoveTowards(TLcfgPlayerItem& a, const TLcfgUnitItem& t) {
  // The cast relies on IsMonster. A monster 48 wide at x 100 stops an actor coming from the right
  // at 100 + 24 = 124.
  const int half = t.IsMonster() ? static_cast<const TLcfgMonsterItem&>(t).graphic.Width() / 2 : 24;
  a.targetX = a.x > t.x ? t.x + half : t.x - half;
  a.targetY = t.y;
}

// Turns the actor's pose into a place in its battler set. The state pose falls back to 6 without a
// state and the skill pose to 3 without data for this actor. It returns -1 if there is no actor.
int TLcfBattleScene::ActorPoseSlot(int position) const {
  const TLcfgPlayerItem* a = Actor(position);
  if (!a) return -1;
  const TLcfDataBase& db = *parts_.DataBase;
  int statePose = 6;
  if (const TLcfStatusItem* s = a->TopState() > 0 ? db.states.Find(a->TopState()) : nullptr) statePose = s->battlerAnimation;
  int skillPose = 3;
  if (a->action.kind == A::akSkill)
    if (const TLcfSkillItem* s = db.skills.Find(a->action.skillId))
      if (const TLcfCBADataItem* d = s->battleAnimations.Find(a->Id)) skillPose = d->pose;
  return PoseSlot(a->pose, a->facing, skillPose, statePose);
}

// A pose of the battler set may be a battle animation drawn at the actor;
// its counter starts when the pose comes up and grows by one a frame.
void TLcfBattleScene::UpdatePoseAnimation(int position) {
  const TLcfgPlayerItem* a = Actor(position);
  TActorState& st = *actors_[size_t(position)];
  const TLcfDataBase& db = *parts_.DataBase;
  const int slot = ActorPoseSlot(position);
  const TLcfAnimation2Item* set = a ? db.battlerAnimations.Find(BattlerSetId(*a)) : nullptr;
  const TLcfBattleMyCharacterItem* pose =
      set && slot >= 0 && size_t(slot) < set->poses.Count() ? &set->Pose(slot) : nullptr;
  const TLcfAnimationItem* record = pose && pose->poseKind == 1 ? db.animations.Find(pose->battleAnimationId) : nullptr;
  // A record without frames counts as none, since the timing rule of twice the frames less 2 would
  // give -2 and be met at once. With the slot at -1, StrikeDue and HurtPoseOver go by plain
  // counts.
  if (!record || record->frames.Count() == 0) {
    st.PoseAnimationSlot = -1;
    return;
  }
  // The slot tells whether the pose is new. Without this check the animation would start over on
  // each call and never reach its end.
  if (slot != st.PoseAnimationSlot) {
    st.PoseAnimation.SetAnimation(record, a->facing == 1, true);
    st.PoseAnimationSlot = slot;
    st.PoseAnimationCounter = 0;
    return;
  }
  ++st.PoseAnimationCounter;
}

// Sets up one strike: its counters, the hand, that hand's animation and the points its projectile
// flies to. For a skill or an item only the counters are cleared. NextStrike calls it for each
// strike still due.
void TLcfBattleScene::BeginStrike(int position) {
  if (position < 0 || size_t(position) >= actors_.size()) return;
  TLcfgPlayerItem* a = Actor(position);
  TActorState& st = *actors_[size_t(position)];
  st.Counter = 0;
  st.StrikeAnimating = false;
  st.StrikeCounter = 0;
  if (!a || a->action.kind != A::akBasic) return;
  // Two hands alternate: strikes 0, 1, 2 and 3 use hands 0, 1, 0 and 1.
  st.Hand = st.HandCount > 1 ? st.StrikesDone % st.HandCount : 0;
  a->currentHand = st.Hand;
  st.PoseOfStrike = st.Hand == 0 ? 1 : 2;
  // The next hand takes its pose once the last strike's animation is over.
  if (!AnimationPlaying()) a->pose = uint8_t(st.PoseOfStrike);
  const TActorState::THand& h = st.Hands[size_t(st.Hand)];
  if (h.StrikeAnimation > 0) {
    // If the record is missing or has no frames, StrikeAnimating stays false and the strike is
    // timed by the pose or the plain count.
    if (const TLcfAnimationItem* record = parts_.DataBase->animations.Find(h.StrikeAnimation)) {
      st.StrikeAnimation.SetAnimation(record, a->facing == 1, true);
      st.StrikeAnimating = st.StrikeAnimation.FrameCount() > 0;
    }
  }
  st.ShotTargets.clear();
  if (!h.Ranged) return;
  // The sums are kept in 64 bits, and the divisor is at least 1, so an empty list cannot divide by
  // zero. Points at x 100 and 201 give 150.
  auto centre = [](const std::vector<TLcfgUnitItem*>& units) {
    int64_t x = 0, y = 0;
    for (const TLcfgUnitItem* u : units) x += u->x, y += u->y;
    const int64_t n = std::max<int64_t>(1, int64_t(units.size()));
    return TBattlePoint{int32_t(x / n), int32_t(y / n)};
  };
  // The points are fixed now, for the whole flight. They do not follow a target that moves later.
  const std::vector<TLcfgUnitItem*> targets = StrikeTargets(position);
  const bool atMonsters = AimsAtMonsters(a->action);
  if (atMonsters && h.RangedTarget == kAllAtOnce) {
    for (const TLcfgUnitItem* t : targets) st.ShotTargets.push_back({t->x, t->y});
  } else if (atMonsters && h.RangedTarget == kCentre) {
    std::vector<TLcfgUnitItem*> present;
    // This middle is taken over the monsters that are present, without asking whether they are
    // alive.
    for (size_t i = 0; i < troop_->Count(); ++i)
      if (troop_->Items(i)->present) present.push_back(troop_->Items(i));
    if (!present.empty()) st.ShotTargets.push_back(centre(present));
  } else if (!targets.empty()) {
    // One target, or the middle of them all when the attack hits every
    // monster.
    st.ShotTargets.push_back(centre(targets));
  }
}

// Answers whom the current hand's strike is meant for. A ranged weapon's own rule comes first,
// then an attack that hits all, and last the chosen target. The result may be empty.
std::vector<TLcfgUnitItem*> TLcfBattleScene::StrikeTargets(int position) const {
  const TLcfgPlayerItem* a = Actor(position);
  if (!a) return {};
  const TActorState& st = *actors_[size_t(position)];
  const TActorState::THand& h = st.Hands[size_t(st.Hand)];
  if (h.Ranged && AimsAtMonsters(a->action)) {
    if (h.RangedTarget == kAllAtOnce) return Targets(A::tkAllMonsters, 0, false);
    if (h.RangedTarget == kEachInTurn && !st.Turns.empty()) {
      const int turn = st.Turns[size_t(st.StrikesDone / st.HandCount) % st.Turns.size()];
      TLcfgMonsterItem* m = Monster(turn);
      return m && m->IsAlive() ? std::vector<TLcfgUnitItem*>{m} : std::vector<TLcfgUnitItem*>{};
    }
  }
  if (a->HasAttackAll()) return Targets(A::tkAllMonsters, 0, false);
  return Targets(a->action.targetKind, a->action.targetIndex, false);
}

std::vector<TBattlePoint> TLcfBattleScene::ProjectileTargets(int position) const {
  if (position < 0 || size_t(position) >= actors_.size()) return {};
  return actors_[size_t(position)]->ShotTargets;
}

// Begins the next strike if one is due, or else closes the striking stage: stage 3 for an actor
// that has moved, stage 4 for one that has not.
void TLcfBattleScene::NextStrike(int position) {
  TLcfgPlayerItem* a = Actor(position);
  TActorState& st = *actors_[size_t(position)];
  // A weapon that strikes each monster in turn skips those fallen since.
  while (a && a->action.kind == A::akBasic && !st.Turns.empty() && st.StrikesDone < st.StrikesDue) {
    st.Hand = st.StrikesDone % st.HandCount;
    if (!StrikeTargets(position).empty()) break;
    ++st.StrikesDone;
  }
  if (st.StrikesDone < st.StrikesDue) {
    BeginStrike(position);
    return;
  }
  // The last strike's projectile and animation must not linger while the actor steps back.
  st.StrikeAnimating = false;
  st.Struck = false;
  st.ShotTargets.clear();
  if (a) a->currentHand = 0;
  if (st.Movement) {
    st.Stage = 3;
    if (a) a->pose = 13;
    // Stage 3 counts on from here up to twice kMoveCounts, so the way back is the second half of
    // one run of counts.
    st.Counter = kMoveCounts + 1;
  } else {
    st.Stage = 4;
  }
}

// Whether the strike of the current hand is due: a projectile strikes when
// it arrives, a strike drawn as a battle animation when that animation has
// nearly played, any other after 60 counts.
bool TLcfBattleScene::StrikeDue(int position) const {
  const TActorState& st = *actors_[size_t(position)];
  const TActorState::THand& h = st.Hands[size_t(st.Hand)];
  const TLcfgPlayerItem* a = Actor(position);
  if (a && a->action.kind == A::akBasic) {
    // An arc flies out and back within its flight time, so it strikes halfway: with a time of 40
    // it is due at 20, a straight shot at 40. Once struck it is not due again.
    if (h.Ranged) return !st.Struck && st.Counter >= (h.Arc ? h.FlightTime / 2 : h.FlightTime);
    // Each frame of the animation lasts two counts, so one of 10 frames is due at 18.
    if (st.StrikeAnimating) return st.StrikeCounter >= 2 * st.StrikeAnimation.FrameCount() - 2;
  }
  if (st.PoseAnimationSlot >= 0 && st.PoseAnimationSlot == ActorPoseSlot(position))
    return st.PoseAnimationCounter >= 2 * st.PoseAnimation.FrameCount() - 2;
  // UpdateActor adds 2 to the counter at a time, so 60 counts are 30 steps.
  return st.Counter >= 60;
}

// The hurt pose lasts to the next 60 counts of the actor's cycle, or, drawn as
// a battle animation, until that animation has played.
bool TLcfBattleScene::HurtPoseOver(int position) const {
  const TActorState& st = *actors_[size_t(position)];
  if (st.PoseAnimationSlot >= 0 && st.PoseAnimationSlot == ActorPoseSlot(position))
    return st.PoseAnimationCounter >= 2 * st.PoseAnimation.FrameCount() - 2;
  const TLcfgPlayerItem* a = Actor(position);
  // The wait depends on where the cycle stood: a pose taken up at count 50 ends at 60, five steps
  // later.
  return a && a->animationCounter % 60 == 0;
}

// Lands one strike. A basic attack starts its animation and deals its damage in the same call,
// while a skill waits inside ApplySkill until its animation has played.
void TLcfBattleScene::ActorStrike(int position) {
  TLcfgPlayerItem* a = Actor(position);
  A& act = a->action;
  const TLcfDataBase& db = *parts_.DataBase;
  if (act.kind == A::akBasic) {
    const std::vector<TLcfgUnitItem*> targets = StrikeTargets(position);
    // With nobody left to hit there is no animation, and the weapon's MP cost is not taken.
    if (targets.empty()) return;
    const TLcfItemItem* weapon = a->HandWeapon();
    const int32_t animation = weapon && weapon->animationId > 0 ? weapon->animationId : 1;
    const bool onMonsters = targets[0]->IsMonster();
    int target = TLcfgBattleAnimation::kAllTargets;
    if (targets.size() == 1)
      for (int i = 0; i < 8; ++i)
        if (onMonsters ? Monster(i) == targets[0] : Actor(i) == targets[0]) target = i;
    const bool mirror = db.system.invertAnimations && a->facing == 1;
    PlayAnimation(!onMonsters, animation, target, mirror);
    // The cost is taken once per strike, however many targets it hits. The half is rounded up, so
    // 5 becomes 3.
    a->LoseMP(a->HalvesMPCost() ? (a->WeaponMPCost() + 1) / 2 : a->WeaponMPCost());
    for (TLcfgUnitItem* t : targets)
      if (t->IsAlive()) TLcfgUnitItem::NormalAttack(*a, *t);
  } else if (act.kind == A::akSkill) {
    // Each repeat of a combo pays the skill's cost again.
    ApplySkill(*a, act.skillId, act.targetKind, act.targetIndex, true);
  } else if (act.kind == A::akItem) {
    UseItem(position);
  }
}

void TLcfBattleScene::UseItem(int position) {
  TLcfgPlayerItem* a = Actor(position);
  A& act = a->action;
  const TLcfItemItem* item = parts_.DataBase->items.Find(act.itemId);
  if (!item) return;
  // The charge is spent before the effect, so it is gone even when the item's skill finds no
  // target.
  parts_.Party->UseItemCharge(act.itemId);
  if (act.skillId > 0) {
    // Equipment and special items cast their skill without its MP cost.
    ApplySkill(*a, act.skillId, act.targetKind, act.targetIndex, false);
    return;
  }
  Runtime.System.PlaySound(skItem);
  if (item->itemType == itSwitch) {
    TurnSwitchOn(item->switchId, *a);
    return;
  }
  // Fallen targets are allowed so that medicine can reach them. It also means that the chosen
  // target is not replaced by another.
  for (TLcfgUnitItem* t : Targets(act.targetKind, act.targetIndex, true)) t->ApplyMedicine(*item);
}

// One step of an actor: its counters, then the stage set by StartActorAction, then the standing
// pose, the cell to draw and the trail. The order matters, as the pose depends on the stage just
// reached and the cell on the pose.
void TLcfBattleScene::UpdateActor(int position) {
  TLcfgPlayerItem* a = Actor(position);
  if (!a) return;
  TActorState& st = *actors_[size_t(position)];
  UpdatePoseAnimation(position);
  UpdateBattlerFlashAndShake(*a);
  if (a->popupTimer > 0) a->popupTimer = std::max(0, a->popupTimer - 4);
  a->animationCounter += 2;
  // Home moves along with the actor, so later steps start from the new row. With facing 0, going
  // to row 1 gives -1 * -1 = 1, which is 24 to the right, and row 0 gives 24 to the left.
  if (a->battleRow != a->row) {
    const int toward = (a->facing == 0 ? -1 : 1) * (a->battleRow == 0 ? 1 : -1);
    a->homeX += 24 * toward;
    a->x = a->homeX;
    a->row = a->battleRow;
  }
  const TBattlePoint home{a->homeX, a->homeY}, target{a->targetX, a->targetY};
  const bool jump = st.Movement == 2;
  switch (st.Stage) {
    case 1:
      st.Counter += 2;
      if (st.Counter < kMoveCounts) {
        const TBattlePoint p = MoveForwardPosition(home, target, st.Counter, jump);
        a->x = p.X, a->y = p.Y;
      } else if (st.Counter > kMoveCounts) {
        // The exact target is set on arrival, so the result does not depend on which count the
        // movement last saw.
        a->x = target.X, a->y = target.Y;
        st.Counter = 0;
        st.Stage = 2;
        a->pose = uint8_t(st.PoseOfStrike);
        NextStrike(position);
      }
      break;
    case 2: {
      // A projectile or a strike animation of the next hand waits for the
      // last strike's animation; a plain strike counts on meanwhile.
      // An arc that has struck flies back meanwhile.
      const bool quiet = !AnimationPlaying();
      const bool attack = a->action.kind == A::akBasic;
      const TActorState::THand& h = st.Hands[size_t(st.Hand)];
      // BeginStrike leaves the pose alone while an animation still plays. This catches up once it
      // is over.
      if (quiet && attack && (a->pose == 1 || a->pose == 2)) a->pose = uint8_t(st.PoseOfStrike);
      // A projectile's counter is its flight, so it must not run while the last strike's animation
      // holds the shot back.
      if (quiet || !(attack && h.Ranged) || st.Struck) st.Counter += 2;
      if (st.StrikeAnimating && quiet) ++st.StrikeCounter;
      // An actor felled in mid-action gives up its remaining strikes, and status 0 lets the queue
      // go on.
      if (a->PermanentlyUnable()) {
        st.Stage = 0;
        a->actionStatus = 0;
        break;
      }
      // An arc on its way back: its strike has landed, and the next one begins only when the full
      // flight time is over.
      if (st.Struck) {
        if (st.Counter >= h.FlightTime) {
          st.Struck = false;
          st.Counter = 0;
          NextStrike(position);
        }
        break;
      }
      if (StrikeDue(position) && !AnimationPlaying() && !striking_) {
        // A strike may run frames of its own (a switch skill's events);
        // the actor's sequence does not step again inside them.
        const bool arc = attack && h.Ranged && h.Arc;
        ++st.StrikesDone;
        // An arc keeps its counter, because the flight back goes on from the same count.
        if (!arc) st.Counter = 0;
        striking_ = true;
        try {
          ActorStrike(position);
        } catch (...) {
          // Left set after an error, this flag would keep every actor from ever striking again.
          striking_ = false;
          throw;
        }
        striking_ = false;
        if (arc)
          st.Struck = true;
        else
          NextStrike(position);
      }
      break;
    }
    case 3:
      // The actor stays at its target until the last blow's animation has ended, and only then
      // steps back.
      if (AnimationPlaying()) break;
      st.Counter += 2;
      if (st.Counter <= 2 * kMoveCounts) {
        const TBattlePoint p = MoveBackPosition(home, target, st.Counter, jump);
        a->x = p.X, a->y = p.Y;
      } else {
        a->x = home.X, a->y = home.Y;
        st.Stage = 4;
      }
      break;
    case 4:
      if (AnimationPlaying()) break;
      // The action is over when the pose sequence ends: the actor turns idle
      // and whoever waits in the queue may act.
      st.Stage = 0;
      a->pose = kPoseStanding;
      a->actionStatus = 0;
      if (!a->action.IsDefending()) a->action.Reset();
      checkEvents_ = true;
      actedLast_ = a;
      // ExecuteActions made its own check when this sequence had only begun, so the end of the
      // battle has to be looked for again now that the strikes have landed.
      CheckEnd();
      break;
    default: break;
  }
  // Standing poses follow the states and the defence.
  if (st.Stage == 0 && resultState_ == rsFighting) {
    // After being hurt the actor takes up the pose it was interrupted in, but only if that was a
    // strike or the way back. Anything else becomes standing.
    if (a->pose == 8 && HurtPoseOver(position)) {
      const uint8_t back = a->savedPose;
      a->pose = (back == 1 || back == 2 || back == 5 || back == 13) ? back : uint8_t(kPoseStanding);
    }
    // Only these resting poses are replaced, so others, such as the one for a row change, stay.
    // Death comes before a state, a state before defending, and standby is kept only if none of
    // them applies.
    if (a->pose == kPoseStanding || a->pose == 0 || a->pose == 10 || a->pose == 17) {
      if (a->IsDead())
        a->pose = kPoseDead;
      else if (a->TopState() > 0)
        a->pose = kPoseAfflicted;
      else if (a->action.IsDefending())
        a->pose = 10;
      else if (a->pose != 17)
        a->pose = kPoseStanding;
    }
    // The actor slides away from the side it faces by 6 a step: to the right for facing 0.
    if (a->pose == 16 && CanEscape()) a->x += a->facing == 0 ? 6 : -6;
  }
  if (resultState_ == rsVictory && !a->IsDead()) a->pose = 14;
  // Cells: strike poses step by the set's speed, defending stays on its last.
  const int c = a->animationCounter;
  // The divisor is kept at 1 or more in case the set has no speed. With speed 10, count 15 shows
  // cell 1, and from 20 on it stays at cell 2.
  if (a->pose == 1 || a->pose == 2 || a->pose == 5)
    st.Cell = std::min(2, st.Counter / std::max(1, st.SetSpeed));
  else if (a->pose == 10)
    st.Cell = std::min(2, c / 20);
  else {
    // The cells swing back and forth, 20 counts each: counts 0, 20, 40 and 60 show cells 0, 1, 2
    // and 1.
    static const int cycle[4] = {0, 1, 2, 1};
    st.Cell = cycle[(c / 20) % 4];
  }
  // After-images remember where the actor stood.
  st.Trail[2] = st.Trail[1];
  // The shift starts from the oldest place. The other way round, the newest position would fill
  // all three.
  st.Trail[1] = st.Trail[0];
  st.Trail[0] = {a->x, a->y};
}

}  // namespace vsk
