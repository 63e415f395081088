/*
 * Connects a battle with the scripts of its troop. StartNextPage picks a page whose conditions
 * hold and pushes its script, and RunFrame then executes it line by line until a wait, a message
 * or the line budget ends the frame. While a page is being picked, the search calls back into the
 * query methods here, which read the battle, the party and the actors. The running script calls
 * back too, through the command methods, which pass its orders on to the scene, the monsters and
 * the actors.
 */
#include "game/BattleEvents.h"

#include <algorithm>

#include "battle/LGD_Monster.h"
#include "common/Clamp.h"
#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "shell/GameRuntime.h"
#include "ui/MessageWindow.h"

namespace vsk {

// The host carries this object as the receiver of battle commands. It is declared before the
// scripter, so it is already built when the scripter is constructed from it.
TBattleEvents::TBattleEvents(TGameRuntime& rt, TLcfBattleScene& scene, TLcfgPartyInfo& party, TLcfgPlayer& actors,
                             IScriptWorld* world)
    : rt_(rt), scene_(scene), party_(party), actors_(actors), host_{&rt, world, nullptr, {}, this}, scripter_(host_) {}

void TBattleEvents::Reset() {
  if (MainEventsAllowed) *MainEventsAllowed = true;
  scripter_.Clear();
  pageDone_.clear();
}

void TBattleEvents::BattleOver() {
  if (MainEventsAllowed) *MainEventsAllowed = true;
}

// Unlike Reset, this sets the flags to 0 but keeps their number, and leaves the main interpreter's
// flag alone.
void TBattleEvents::ClearPageFlags() {
  scripter_.ClearPageFlags();
  std::fill(pageDone_.begin(), pageDone_.end(), 0);
}

bool TBattleEvents::StartNextPage(int kind, const TLcfgUnitItem* acting) {
  const TLcfgMonster* troop = scene_.Troop();
  if (!troop || troop->TroopId() <= 0) return false;
  const TLcfMonGroupItem* group = rt_.DataBase->troops.Find(troop->TroopId());
  if (!group) return false;
  // The acting battler is set only for the search below, where the page conditions ask about it,
  // and is dropped right after so that no pointer to it outlives the call. At the start of battle
  // nobody is acting, whatever was passed in.
  acting_ = kind == bpBattleStart ? nullptr : acting;
  const int page = FindBattlePage(group->battleEventPages, pageDone_, kind, *this);
  acting_ = nullptr;
  if (page < 0) return false;
  scripter_.Push(group->battleEventPages.Items(size_t(page))->script, 0);
  return true;
}

void TBattleEvents::RunFrame() {
  TLcfMessageWindow& window = rt_.MessageWindow;
  // Each executed line takes its own cost from the budget, so a script that never waits still lets
  // the frame end and goes on in the next one.
  for (int budget = TLcfgBaseScripter::kLineBudget; budget > 0; budget -= scripter_.TakeLineCost()) {
    if (!scripter_.IsRunning()) return;
    // A wait of 3 uses up three calls, and the next line runs in the fourth.
    if (scripter_.WaitFrames > 0) {
      --scripter_.WaitFrames;
      return;
    }
    if (rt_.MessagePool.Count() > 0) {
      // A window still in use keeps the lines in the pool, and they are tried again in the next
      // frame.
      if (window.Exists() && window.ClosingStep != 1) return;
      // In battle each line of the pool is a page of its own, at the top.
      rt_.System.eventMessage = 0;
      window.OpenOneLine();
      while (rt_.MessagePool.Count() > 0 && window.LineCount() < 1) {
        const std::string line = rt_.MessagePool.TakeFirst();
        if (!line.empty()) window.AddLine(line);
      }
      // When the pool held only empty lines, there is nothing to show and so nothing to wait for.
      if (window.LineCount() == 0)
        window.Dispose();
      else
        scripter_.WaitMessage = 1;
      return;
    }
    // The script goes on only once the window with its message is gone.
    if (scripter_.WaitMessage && window.Exists()) return;
    scripter_.WaitMessage = 0;
    if (scripter_.KeyTimed) ++scripter_.KeyTimeFrames;
    // With no monster left alive the script stops advancing but is not cleared here.
    if (!scene_.Troop() || scene_.Troop()->LivingCount() == 0) return;
    if (!scripter_.ExecuteOne()) return;
  }
}

bool TBattleEvents::SwitchOn(int32_t id) const { return rt_.System.GetSwitch(id) != 0; }
int32_t TBattleEvents::Variable(int32_t id) const { return rt_.System.GetVariable(id); }
int64_t TBattleEvents::PartyTurns() const { return party_.turnCount; }
int32_t TBattleEvents::FatiguePercent() const { return party_.FatiguePercent(); }

bool TBattleEvents::ActingIsMonster(int32_t index) const {
  // Battler ids start at 1 and page conditions count monsters from 0, so id 3 matches index 2.
  return acting_ && acting_->IsMonster() && acting_->Id - 1 == index;
}

bool TBattleEvents::ActingIsActor(int32_t id) const { return acting_ && acting_->IsActor() && acting_->Id == id; }

// For a monster that is not there this returns false and leaves both outputs untouched; the
// similar queries below do the same.
bool TBattleEvents::MonsterHp(int32_t index, int64_t& hp, int64_t& maxHp) const {
  const TLcfgMonsterItem* m = scene_.Troop() ? scene_.Troop()->Find(index) : nullptr;
  if (!m) return false;
  hp = m->HP;
  maxHp = m->MaxHP();
  return true;
}

bool TBattleEvents::ActorHp(int32_t id, int64_t& hp, int64_t& maxHp) const {
  const TLcfgPlayerItem* a = actors_.Find(id);
  if (!a) return false;
  hp = a->HP;
  maxHp = a->MaxHP();
  return true;
}

bool TBattleEvents::MonsterTurns(int32_t index, int64_t& turns) const {
  const TLcfgMonsterItem* m = scene_.Troop() ? scene_.Troop()->Find(index) : nullptr;
  if (!m) return false;
  turns = m->turnCounter;
  return true;
}

bool TBattleEvents::ActorTurns(int32_t id, int64_t& turns) const {
  const TLcfgPlayerItem* a = actors_.Find(id);
  if (!a) return false;
  turns = a->turnCounter;
  return true;
}

bool TBattleEvents::ActorLastCommand(int32_t id, int32_t& command) const {
  const TLcfgPlayerItem* a = actors_.Find(id);
  if (!a) return false;
  command = a->lastCommand;
  return true;
}

// Nobody flees when the scene forbids escape. Here 0 is the party, 1 all monsters and 2 the
// monster at the given position. The party is held by a pincer and all monsters by a surround only
// when keepSurrounded is set, but a single monster never flees from a surround.
void TBattleEvents::Flee(int32_t who, int32_t position, bool keepSurrounded) {
  if (!scene_.CanEscape()) return;
  const int condition = scene_.Condition();
  if (who == 0) {
    if (condition == bcPincer && keepSurrounded) return;
    if (MainEventsAllowed) *MainEventsAllowed = false;
    scene_.FleeParty();
  } else if (who == 1) {
    if (condition == bcSurround && keepSurrounded) return;
    scene_.FleeMonsters(-1);
  } else if (who == 2) {
    if (condition == bcSurround) return;
    scene_.FleeMonsters(position);
  }
}

void TBattleEvents::SetCombo(int32_t actorId, int32_t command, int32_t count) {
  // An id above the number of actors is ignored, as is one that finds no actor.
  TLcfgPlayerItem* a = actorId <= int32_t(actors_.Count()) ? actors_.Find(actorId) : nullptr;
  if (!a) return;
  a->comboCommand = command;
  a->comboCount = count;
}

void TBattleEvents::ChangeMonsterHP(int32_t position, bool decrease, int32_t operand, int32_t value, bool mayKill) {
  TLcfgMonsterItem& m = scene_.Troop()->At(position);
  int64_t v = 0;
  if (operand == 0 || operand == 1) v = value;
  // A percentage of the current HP, at least 1: 10 percent of 250 is 25, and 10 percent of 5
  // rounds down to 0 and becomes 1. The product is made in 64 bits so that large HP cannot
  // overflow it.
  if (operand == 2) v = std::max<int64_t>(1, int64_t(m.HP) * value / 100);
  const int32_t amount = int32_t(Clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  const bool hadHp = m.HP >= 1;
  if (decrease)
    m.LoseHPIfAny(amount, mayKill);
  else
    m.GainHP(amount);
  // The sound and the fade belong to the step from some HP to none, so a monster that was already
  // at 0 does not die a second time.
  if (hadHp && m.HP == 0) {
    rt_.System.PlaySound(skEnemyDeath);
    m.StartFade();
  }
}

void TBattleEvents::ChangeMonsterMP(int32_t position, bool decrease, int32_t value) {
  TLcfgMonsterItem& m = scene_.Troop()->At(position);
  if (decrease)
    m.LoseMP(value);
  else
    m.GainMP(value);
}

void TBattleEvents::ChangeMonsterState(int32_t position, bool remove, int32_t stateId) {
  TLcfgMonsterItem& m = scene_.Troop()->At(position);
  rt_.DataBase->states.Lookup(stateId);
  if (remove)
    m.RemoveState(stateId);
  else
    m.AddState(stateId);
}

// A missing troop or monster and an unknown selector all read as 0.
int32_t TBattleEvents::MonsterValue(int32_t position, int32_t what) const {
  const TLcfgMonster* troop = scene_.Troop();
  const TLcfgMonsterItem* m = troop ? troop->Find(position) : nullptr;
  if (!m) return 0;
  switch (what) {
    case 0: return m->HP;
    case 1: return m->MP;
    case 2: return m->MaxHP();
    case 3: return m->MaxMP();
    case 4: return m->Attack();
    case 5: return m->Defense();
    case 6: return m->Spirit();
    case 7: return m->Agility();
    default: return 0;
  }
}

void TBattleEvents::PartyChanged() { scene_.SyncParty(); }

void TBattleEvents::ShowMonster(int32_t position) { scene_.ShowHiddenMonster(position); }

void TBattleEvents::SetBackdrop(const std::string& name) { scene_.SetBackdrop(name); }

// Returns the animation's length as twice its frame count, so 12 frames give 24, or -1 when the
// actor is not in the party. For actors a target of 0 or more is an actor id and is turned into a
// party position; for monsters it is already a position. A negative target means all.
int32_t TBattleEvents::PlayAnimation(int32_t animationId, int32_t target, bool onActors) {
  const TLcfAnimationItem& a = rt_.DataBase->animations.Lookup(animationId);
  if (onActors && target >= 0) {
    int position = -1;
    for (int i = 0; i < party_.MemberCount(); ++i)
      if (party_.MemberId(i) == target) position = i;
    if (position < 0) return -1;
    target = position;
  }
  scene_.PlayAnimation(onActors, animationId, target < 0 ? TLcfgBattleAnimation::kAllTargets : target, false);
  return int32_t(a.frames.Count()) * 2;
}

bool TBattleEvents::Condition(int32_t kind, int32_t a, int32_t b) {
  switch (kind) {
    case 2: return actors_.Lookup(a).ActsNormally();
    case 3: return scene_.Troop()->At(a).ActsNormally();
    // Kind 4 asks whether the last target was on the monsters' side and had this index. Without
    // the check of the kind, an actor with the same index would match as well.
    case 4:
      return (scene_.LastTargetKind() == TLcfgUnitActItem::tkOneMonster ||
              scene_.LastTargetKind() == TLcfgUnitActItem::tkAllMonsters) &&
             scene_.LastTargetIndex() == a;
    // Both must hold: this actor gave the last command, and the command was this one.
    case 5: return scene_.LastCommandActor() == a && actors_.Lookup(a).lastCommand == b;
    default: return false;
  }
}

void TBattleEvents::EndBattle() { scene_.EndBattle(brEnded); }

}  // namespace vsk
