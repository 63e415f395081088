// The battle scene's actions: the queue's head carried out, targets, the
// monsters' actions, skills and their animations.
#include "battle/LS_Battle.h"

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/LGD_Monster.h"
#include "common/Translate.h"
#include "common/VskError.h"
#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Unit.h"
#include "shell/GameRuntime.h"

namespace vsk {

using A = TLcfgUnitActItem;

// Asked again when the action's turn comes, because things change while it waits in the queue: a
// skill may no longer be usable, or the last item may be spent by someone ahead. An actor index
// past the party's end also fails, but a fallen target does not, since Targets picks another
// living one. An unknown battler cannot act.
bool TLcfBattleScene::CanStillAct(TBattlerRef ref) {
  TLcfgUnitItem* u = Unit(ref);
  if (!u) return false;
  const A& act = u->action;
  if (act.kind == A::akSkill && !u->CanUseSkill(act.skillId)) return false;
  if (act.kind == A::akItem && !parts_.Party->HasItem(act.itemId)) return false;
  if (act.targetKind == A::tkOneActor && act.targetIndex >= parts_.Party->MemberCount()) return false;
  return true;
}

// Carries out at most the head of the queue per call and leaves early whenever something still has
// to finish, so it has to be called again and again. A monster's action is played out inside the
// call. An actor's is only started here, and UpdateActor steps it to its end.
void TLcfBattleScene::ExecuteActions() {
  if (actionQueue_.empty() || victoryPending_ || defeatPending_ || resultState_ != rsFighting) return;
  if (phase_ != phRunning && phase_ != phActorCommand) return;
  const TBattlerRef b = actionQueue_.front();
  TLcfgUnitItem* u = Unit(b);
  // Monsters at the head are dropped unplayed while firstStrike_ is set, and it stays set until
  // some action has been run below.
  if (!u || (b.Actor && Actor(b.Index)->PermanentlyUnable()) || (!b.Actor && firstStrike_)) {
    if (u) u->actionStatus = 0;
    actionQueue_.erase(actionQueue_.begin());
    return;
  }
  // The events run ahead of the waits below, so this line is reached again on each call in which
  // the head is still held up. The battler was copied out of the queue, which lets the next check
  // notice that the head has changed.
  RunEvents(bpBeforeAction, u);
  // A page may have changed the party: the head is looked at again next
  // frame.
  if (actionQueue_.empty() || !(actionQueue_.front() == b) || Unit(b) != u) return;
  if (AnimationPlaying()) return;
  // Status 2 marks a unit in the middle of its action. Any unit that holds it keeps the queue
  // waiting, so actions do not overlap.
  for (size_t i = 0; i < troop_->Count(); ++i)
    if (troop_->Items(i)->actionStatus == 2) return;
  for (int i = 0; i < parts_.Party->MemberCount(); ++i) {
    TLcfgPlayerItem* a = Actor(i);
    if (!a || a->actionStatus != 2) continue;
    // An actor struck down in mid-action would hold status 2 and block everyone behind it, so the
    // status is taken away here.
    if (a->PermanentlyUnable()) {
      a->actionStatus = 0;
      continue;
    }
    if (!(b.Actor && b.Index == i)) return;
    return;  // still acting
  }
  if (!CanStillAct(b)) {
    u->actionStatus = 0;
    if (!b.Actor) actionQueue_.erase(actionQueue_.begin());
    else {
      u->action.Reset();
      // An idle actor that cannot act leaves the queue at once, rather than
      // staying first until it has chosen again, so the battle cannot stall
      // on it; its gauge refills and it chooses again.
      actionQueue_.erase(actionQueue_.begin());
    }
    return;
  }
  // These units get their action now, at their turn, and not when they joined the queue. The
  // choice comes after CanStillAct and is not checked by it.
  if (u->action.kind == A::akAuto || u->IsBerserk() || u->IsConfused()) {
    if (b.Actor)
      ChooseActorAction(*Actor(b.Index), b.Index, *troop_);
    else
      u->ChooseAction();
  }
  if (!b.Actor) FlashBattler(*u, 31, 31, 31, 10, 10);
  // State turns are counted per action taken from the queue, not per round. The acting unit is
  // left out of both loops and comes last, so it is counted exactly once.
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && a != u) a->ProcessStateTurns();
  for (size_t i = 0; i < troop_->Count(); ++i)
    if (troop_->Items(i) != u) troop_->Items(i)->ProcessStateTurns();
  u->ProcessStateTurns();
  // With nothing to do the unit leaves the queue, though the state turns above have passed for
  // everybody. firstStrike_ is left as it was.
  if (u->action.kind == A::akNone) {
    if (!b.Actor) u->flashDuration = 0, u->flashStrength = 0;
    u->actionStatus = 0;
    actionQueue_.erase(actionQueue_.begin());
    return;
  }
  // This must come before RunAction, because StartActorAction sets the status back to 0 for
  // actions that need no sequence, such as defending.
  u->actionStatus = 2;
  RunAction(b);
  firstStrike_ = false;
  if (u->action.switchOn > 0) Runtime.System.SetSwitch(u->action.switchOn, 1);
  if (u->action.switchOff > 0) Runtime.System.SetSwitch(u->action.switchOff, 0);
  if (u->action.switchOn > 0 || u->action.switchOff > 0) {
    if (services_.RefreshMapPages) services_.RefreshMapPages();
  }
  // This covers monsters only, whose action is over by now. For an actor the blow has yet to fall,
  // and UpdateActor sets checkEvents_ once the sequence ends.
  if (!b.Actor && !Runtime.MessageWindow.Exists()) RunEvents(bpAfterAction, u);
  // A defending monster keeps its action so that it goes on counting as defending. An actor's
  // action is still read by its running sequence, which resets it at the end.
  if (!u->action.IsDefending() && !b.Actor) u->action.Reset();
  if (!b.Actor) u->actionStatus = 0;
  // Events run during the action may have changed the queue, so the head is removed only if it is
  // still this battler. An actor leaves here while its sequence plays on, and its status 2 holds
  // back the next one.
  if (!actionQueue_.empty() && actionQueue_.front() == b) actionQueue_.erase(actionQueue_.begin());
  CheckEnd();
}

void TLcfBattleScene::RunAction(TBattlerRef b) {
  if (b.Actor) {
    StartActorAction(b.Index);
    return;
  }
  MonsterAct(*Monster(b.Index));
  CloseLine();
}

// Runs whole frames from inside the caller until the animation is over, so battle state may have
// changed by the time it returns.
void TLcfBattleScene::WaitAnimation() {
  while (AnimationPlaying()) NestedFrame();
}

// When only the living count and the chosen unit is gone, the first living one on that side takes
// its place: with monster 1 of 0, 1 and 2 fallen, monster 0 is returned. With deadAllowed there is
// no such replacement. The result may be empty, and callers must allow for that.
std::vector<TLcfgUnitItem*> TLcfBattleScene::Targets(int kind, int index, bool deadAllowed) const {
  std::vector<TLcfgUnitItem*> out;
  auto ok = [&](TLcfgUnitItem* u) { return u && u->present && (deadAllowed || u->IsAlive()); };
  switch (kind) {
    case A::tkOneActor:
      if (ok(Actor(index))) {
        out.push_back(Actor(index));
      } else if (!deadAllowed) {
        for (int i = 0; i < parts_.Party->MemberCount(); ++i)
          if (ok(Actor(i))) {
            out.push_back(Actor(i));
            break;
          }
      }
      break;
    case A::tkAllActors:
      for (int i = 0; i < parts_.Party->MemberCount(); ++i)
        if (ok(Actor(i))) out.push_back(Actor(i));
      break;
    case A::tkOneMonster:
      if (ok(Monster(index))) {
        out.push_back(Monster(index));
      } else if (!deadAllowed) {
        for (size_t i = 0; i < troop_->Count(); ++i)
          if (ok(troop_->Items(i))) {
            out.push_back(troop_->Items(i));
            break;
          }
      }
      break;
    case A::tkAllMonsters:
      for (size_t i = 0; i < troop_->Count(); ++i)
        if (ok(troop_->Items(i))) out.push_back(troop_->Items(i));
      break;
    default: break;
  }
  return out;
}

int TLcfBattleScene::RandomLivingActorPosition() const { return troop_->RandomLivingActor(); }

// An id of 0 or less plays with no record and raises nothing, while a positive id missing from the
// database raises an error.
void TLcfBattleScene::PlayAnimation(bool onActors, int32_t animationId, int target, bool mirrored) {
  const TLcfAnimationItem* record = animationId > 0 ? parts_.DataBase->animations.Find(animationId) : nullptr;
  if (animationId > 0 && !record) RaiseMessage(kMsgAnimation, "animation " + std::to_string(animationId));
  (onActors ? actorAnimation_ : troop_->Animation).Play(animationId, record, mirrored, target);
}

// The targets are gathered once for both strikes. If the first strike of a double attack fells its
// target, the second still shows its animation but hits nobody.
void TLcfBattleScene::MonsterAttack(TLcfgMonsterItem& m, bool twice) {
  A& act = m.action;
  std::vector<TLcfgUnitItem*> targets = Targets(act.targetKind, act.targetIndex, false);
  if (targets.empty()) return;
  const bool mirror = parts_.DataBase->system.invertAnimations && m.facing == 0;
  const bool onActors = act.targetKind == A::tkOneActor || act.targetKind == A::tkAllActors;
  int target = TLcfgBattleAnimation::kAllTargets;
  if (act.targetKind == A::tkOneActor || act.targetKind == A::tkOneMonster) {
    // The position is found from the unit itself, since Targets may have replaced the one that was
    // aimed at.
    for (int i = 0; i < 8; ++i)
      if (onActors ? Actor(i) == targets[0] : Monster(i) == targets[0]) target = i;
  }
  for (int strike = 0; strike < (twice ? 2 : 1); ++strike) {
    PlayAnimation(onActors, 1, target, mirror);
    WaitAnimation();
    for (TLcfgUnitItem* t : targets)
      if (t->IsAlive()) TLcfgUnitItem::NormalAttack(m, *t);
  }
  WaitFrames(20, 20);
}

void TLcfBattleScene::MonsterAct(TLcfgMonsterItem& m) {
  A& act = m.action;
  switch (act.kind) {
    case A::akBasic:
      switch (act.basicKind) {
        case A::bkAttack: MonsterAttack(m, false); break;
        case A::bkDoubleAttack:
          ShowLine(Tr("Double attack"), true);
          MonsterAttack(m, true);
          break;
        // The monster's name with the game's own vocabulary entry, rather
        // than a fixed text, so that a game speaks its own language.
        case A::bkDefend:
          ShowLine(m.GetName() + parts_.DataBase->vocabulary.defending);
          WaitFrames(20, 30);
          break;
        case A::bkObserve:
          ShowLine(m.GetName() + parts_.DataBase->vocabulary.observing);
          WaitFrames(20, 30);
          break;
        case A::bkCharge:
          ShowLine(m.GetName() + parts_.DataBase->vocabulary.focus);
          m.charged = 1;
          WaitFrames(20, 30);
          break;
        case A::bkSelfDestruct:
          ShowLine(m.GetName() + parts_.DataBase->vocabulary.selfDestruct);
          SelfDestruct(m);
          break;
        case A::bkEscape:
          // In a surround battle the escape does nothing, and no line is shown for it.
          if (condition_ == bcSurround) break;
          ShowLine(m.GetName() + parts_.DataBase->vocabulary.enemyEscape);
          MonsterEscape(m);
          WaitFrames(20, 30);
          break;
        default: break;
      }
      break;
    case A::akSkill: MonsterSkill(m); break;
    case A::akTransform:
      // The change comes before the line is built, so GetName answers for the monster as it is
      // afterwards.
      m.Transform(act.monsterId);
      ShowLine(m.GetName() + parts_.DataBase->vocabulary.enemyTransform);
      WaitFrames(20, 30);
      break;
    default: break;
  }
}

// Hits every living actor for attack less half the defence, never below 0, before variance: attack
// 100 against defence 61 gives 100 - 30 = 70. Clearing present takes the monster out of what
// Targets returns.
void TLcfBattleScene::SelfDestruct(TLcfgMonsterItem& m) {
  m.present = 0;
  Runtime.System.PlaySound(skEnemyDeath);
  m.StartVanish();
  for (int i = 0; i < parts_.Party->MemberCount(); ++i) {
    TLcfgPlayerItem* a = Actor(i);
    if (!a || !a->IsAlive()) continue;
    const int32_t d = std::max(0, m.Attack() - a->Defense() / 2);
    a->ApplyDamage(TLcfgUnitItem::AttackVariance(d), 10, 100);
  }
  WaitFrames(20, 30);
}

void TLcfBattleScene::MonsterEscape(TLcfgMonsterItem& m) {
  Runtime.System.PlaySound(skEscape);
  m.present = 0;
  m.StartFade();
}

void TLcfBattleScene::PlaySkillAnimation(const TLcfSkillItem& s, int targetKind,
                                         const std::vector<TLcfgUnitItem*>& targets) {
  const bool onActors = targetKind == A::tkOneActor || targetKind == A::tkAllActors;
  int target = TLcfgBattleAnimation::kAllTargets;
  if ((targetKind == A::tkOneActor || targetKind == A::tkOneMonster) && !targets.empty())
    for (int i = 0; i < 8; ++i)
      if (onActors ? Actor(i) == targets[0] : Monster(i) == targets[0]) target = i;
  PlayAnimation(onActors, s.animationId, target, false);
}

void TLcfBattleScene::ApplySkill(TLcfgUnitItem& user, int32_t skillId, int targetKind, int targetIndex,
                                 bool payCost) {
  const TLcfSkillItem& s = parts_.DataBase->skills.Lookup(skillId);
  // The cost is paid before anything else is known, so it is spent even if no target is found.
  if (payCost) user.LoseMP(user.SkillMPCost(s));
  if (s.IsSwitch()) {
    Runtime.System.PlaySound(s.sound);
    TurnSwitchOn(s.switchId, user);
    return;
  }
  if (!s.IsNormal()) return;
  // Only a skill for the user's own side that cures the death state may pick fallen targets. For
  // any other skill Targets skips them.
  const bool cures = s.stateEffect == 0 && s.HasState(kDeathState) && s.scope >= 2;
  std::vector<TLcfgUnitItem*> targets = Targets(targetKind, targetIndex, cures);
  if (targets.empty()) return;
  // A skill aimed at the other side may be turned back by a reflecting
  // target: its animation shows where it was aimed, then it goes against the
  // user's side. A reflected skill is never reflected again, so two sides
  // that both reflect cannot throw it back and forth for ever.
  const bool enemyScope = s.scope <= 1;
  // One reflecting target is enough to turn the whole skill back, not just its own share.
  if (enemyScope && !reflecting_ &&
      std::any_of(targets.begin(), targets.end(), [](TLcfgUnitItem* t) { return t->ReflectsSkills(); })) {
    PlaySkillAnimation(s, targetKind, targets);
    WaitAnimation();
    // Monster ids count from 1 and positions from 0. An actor's position is searched for in the
    // party.
    int userPosition = user.IsMonster() ? user.Id - 1 : 0;
    for (int i = 0; !user.IsMonster() && i < parts_.Party->MemberCount(); ++i)
      if (Actor(i) == &user) userPosition = i;
    const TBattleAim aim = ReflectedAim({targetKind, targetIndex}, userPosition);
    reflecting_ = true;
    try {
      // The cost was paid by the outer call, so the inner one must not take it again.
      ApplySkill(user, skillId, aim.Kind, aim.Index, false);
    } catch (...) {
      // Left set after an error, the flag would stop every later skill from being reflected.
      reflecting_ = false;
      throw;
    }
    reflecting_ = false;
    return;
  }
  PlaySkillAnimation(s, targetKind, targets);
  // The effect lands once the animation has played, for monsters and actors
  // alike (an actor's strike waits here inside its pose sequence).
  WaitAnimation();
  for (TLcfgUnitItem* t : targets) {
    // Power and hit chance are worked out anew for each target, as both depend on it.
    const int32_t power = TLcfgUnitItem::SkillPower(user, s, *t);
    const int32_t chance = TLcfgUnitItem::SkillHitChance(user, s, *t);
    TLcfgUnitItem::ApplySkill(user, s, *t, power, chance);
  }
}

void TLcfBattleScene::TurnSwitchOn(int32_t switchId, const TLcfgUnitItem& user) {
  Runtime.System.SetSwitch(switchId, 1);
  CloseLine();
  // The events run at once, so that they can answer the switch within the same action.
  RunEvents(bpAfterAction, &user);
}

void TLcfBattleScene::MonsterSkill(TLcfgMonsterItem& m) {
  const TLcfSkillItem& s = parts_.DataBase->skills.Lookup(m.action.skillId);
  ShowLineFor(s.name, 20, 30);
  ApplySkill(m, s.Id, m.action.targetKind, m.action.targetIndex, true);
  WaitFrames(20, 20);
}

}  // namespace vsk
