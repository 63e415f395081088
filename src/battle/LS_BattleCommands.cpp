// The battle scene's gauges and commands: the gauges filling, the party
// command, the actors' commands, their skill and item lists and the choice
// of a target, and a battler joining the action queue.
#include "battle/LS_Battle.h"

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/LGD_Monster.h"
#include "data/DataBaseObj.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Unit.h"
#include "shell/GameRuntime.h"
#include "ui/PartyWindows.h"

namespace vsk {

using A = TLcfgUnitActItem;

// Takes both lists down whichever was open and sets subWindow_ back to 0. UpdateCommandInput
// routes input by that number (1 for the skill list, 2 for the item list), so it has to change
// together with the windows.
void TLcfBattleScene::CloseSubWindows() {
  if (skillWindow_) skillWindow_->Dispose();
  if (itemWindow_) itemWindow_->Dispose();
  subWindow_ = 0;
}

void TLcfBattleScene::CloseCommandInput() {
  CloseSubWindows();
  choosingMonster_ = choosingActor_ = false;
  monsterWindow_.SetInputEnabled(false);
  monsterWindow_.SetCursorShown(false);
  statusWindow_.SetInputEnabled(false);
  statusWindow_.SetCursorShown(false);
  actorCommand_.Dispose();
  commandActor_ = -1;
  // The phase falls back to running from command entry alone; a party command or an escape under
  // way keeps its own phase. currentActor_ is left as it is, because ConfirmAction still needs it
  // after this call.
  if (phase_ == phActorCommand) phase_ = phRunning;
}

// Stores a finished choice in the current member's action and queues the member. The action must
// be complete before BecomeReady, which reads its kind, and pendingCommand_ must hold the id of
// the command that led here. Without a current actor nothing changes.
void TLcfBattleScene::ConfirmAction(uint8_t kind, int32_t skillId, int32_t itemId, int targetKind, int targetIndex) {
  TLcfgPlayerItem* a = Actor(currentActor_);
  if (!a) return;
  a->action.Reset();
  a->action.kind = kind;
  a->action.skillId = skillId;
  a->action.itemId = itemId;
  a->action.targetKind = uint8_t(targetKind);
  a->action.targetIndex = targetIndex;
  lastTargetKind_ = targetKind;
  lastTargetIndex_ = targetIndex;
  lastCommandActor_ = a->Id;
  a->lastCommand = pendingCommand_;
  CloseCommandInput();
  BecomeReady({true, currentActor_});
  phase_ = phRunning;
}

namespace {

// A member who enters no command: its action is chosen when its turn comes.
bool TakesNoInput(const TLcfgPlayerItem& a, bool autoBattle) {
  return autoBattle || a.ActorRecord().autoBattle || a.IsBerserk() || a.IsConfused();
}

}  // namespace

// Turns a scope into a target: 0 one monster, 1 all monsters, 2 the user, 3 one member, anything
// else the whole party. Scopes 0 and 3 just open a choice that UpdateCommandInput finishes on a
// later frame from the pending ids; the others confirm at once. The skill flag decides the
// action's kind alone, so an item that works through a skill passes false.
void TLcfBattleScene::AimByScope(int scope, bool skill) {
  const uint8_t kind = skill ? A::akSkill : A::akItem;
  switch (scope) {
    case 0:
      choosingMonster_ = true;
      monsterWindow_.SetInputEnabled(true);
      break;
    case 1: ConfirmAction(kind, pendingSkill_, pendingItem_, A::tkAllMonsters, 0); break;
    case 2: ConfirmAction(kind, pendingSkill_, pendingItem_, A::tkOneActor, currentActor_); break;
    case 3:
      // The member is chosen with the status window's cursor.
      choosingActor_ = true;
      statusWindow_.SetCursor(currentActor_);
      statusWindow_.SetInputEnabled(true);
      break;
    default: ConfirmAction(kind, pendingSkill_, pendingItem_, A::tkAllActors, 0); break;
  }
  // The list stays open behind the choice but gives up its input, and gets it back if the choice
  // is cancelled. After an immediate confirmation both flags are false and the lists are already
  // gone.
  if (choosingMonster_ || choosingActor_) {
    if (skillWindow_) skillWindow_->SetInputEnabled(false);
    if (itemWindow_) itemWindow_->SetInputEnabled(false);
  }
}

// Handles one frame of the open skill or item list. An unusable or empty entry sounds the buzzer
// and leaves the list open; a usable one sets the pending ids and then either confirms or goes on
// to a target.
void TLcfBattleScene::UpdateSubWindow() {
  TLcfgPlayerItem* a = Actor(currentActor_);
  const TLcfDataBase& db = *parts_.DataBase;
  TLcfWindow* list = subWindow_ == 1 ? static_cast<TLcfWindow*>(skillWindow_.get()) : itemWindow_.get();
  if (!a || !list) return;
  // Cancel is tested before the list's own active state, so it works even when the list takes no
  // decision.
  if (InputTriggered(kBtnCancel)) {
    Runtime.System.PlaySound(skCancel);
    CloseSubWindows();
    ReopenActorCommand();
    return;
  }
  if (!list->IsActive() || !InputTriggered(kBtnDecision)) return;
  if (subWindow_ == 1) {
    const int32_t id = skillWindow_->SelectedSkill();
    const TLcfSkillItem* s = id > 0 ? db.skills.Find(id) : nullptr;
    if (!s || !a->CanUseSkill(id)) {
      Runtime.System.PlaySound(skBuzzer);
      return;
    }
    Runtime.System.PlaySound(skDecision);
    pendingSkill_ = id;
    pendingItem_ = 0;
    // A skill that is not a normal one needs no target, so its scope is not looked at.
    if (!s->IsNormal()) {
      ConfirmAction(A::akSkill, id, 0, A::tkNone, 0);
      return;
    }
    AimByScope(s->scope, true);
    return;
  }
  const int32_t id = itemWindow_->SelectedItem();
  const TLcfItemItem* item = id > 0 ? db.items.Find(id) : nullptr;
  if (!item || !a->CanUseItem(id)) {
    Runtime.System.PlaySound(skBuzzer);
    return;
  }
  Runtime.System.PlaySound(skDecision);
  pendingItem_ = id;
  pendingSkill_ = 0;
  const TLcfSkillItem* s = item->skillId > 0 ? db.skills.Find(item->skillId) : nullptr;
  // An item that works through a skill keeps both ids pending, and the skill's scope chooses the
  // target. If the skill is not found, the item goes on to the cases below.
  if ((item->useSkill || item->itemType == itSpecial) && s) {
    pendingSkill_ = s->Id;
    if (!s->IsNormal()) {
      ConfirmAction(A::akItem, s->Id, id, A::tkNone, 0);
      return;
    }
    AimByScope(s->scope, false);
    return;
  }
  // Medicine has no scope of its own: it goes to the whole party or, through scope 3, to one
  // chosen member.
  if (item->itemType == itMedicine) {
    if (item->entireParty)
      ConfirmAction(A::akItem, 0, id, A::tkAllActors, 0);
    else
      AimByScope(3, false);
    return;
  }
  ConfirmAction(A::akItem, 0, id, A::tkNone, 0);
}

// Runs one frame of gauges and input. The status rows and the monster list are refreshed before
// the later returns, so they stay current during slides, events and the party command while the
// gauges stand still.
void TLcfBattleScene::UpdateGauges() {
  if (!parts_.Party || !troop_ || !started_) return;
  statusWindow_.SetRows(StatusRows());
  // The traditional layout lists the living monsters by name at all times.
  monsterWindow_.SetMonsters(MonsterEntries());
  if (sliding_ || resultState_ != rsFighting || AllActorsOut()) return;
  if ((parts_.Events && parts_.Events->Running()) || !statusWindow_.Exists()) return;
  if (phase_ == phPartyCommand) {
    UpdatePartyCommand();
    return;
  }
  if (phase_ == phEscaping) return;
  // Reached in the running phase alone; during command entry the cancel button belongs to
  // UpdateCommandInput, which steps back one level instead.
  if (layout_ != blTraditional && phase_ == phRunning && InputTriggered(kBtnCancel)) {
    BackToPartyCommand();
    return;
  }
  // The agility of members and present monsters together, against which GaugeStep measures a
  // battler's own. Members who cannot act still count here, although their gauges do not move.
  int64_t total = 0;
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i)) total += a->Agility();
  for (size_t i = 0; i < troop_->Count(); ++i)
    if (troop_->Items(i)->present) total += troop_->Items(i)->Agility();
  // With battleWait set, gauges stop while a member's command is being entered; without it they go
  // on filling behind the windows. A running animation stops them either way.
  const bool grows = !AnimationPlaying() && (!Runtime.System.battleWait || phase_ == phRunning);
  for (int i = 0; i < parts_.Party->MemberCount(); ++i) {
    TLcfgPlayerItem* a = Actor(i);
    if (!a || !a->CanAct() || a->actionStatus != 0) continue;
    if (grows) a->gauge += GaugeStep(total, a->Agility());
    // A full gauge is held at kFullGauge and the member joins the input queue once, checked by the
    // search. The gauge stays full while the member waits; BecomeReady empties it.
    if (a->gauge >= kFullGauge) {
      a->gauge = kFullGauge;
      if (!actorAnimation_.Running() && std::find(inputQueue_.begin(), inputQueue_.end(), i) == inputQueue_.end())
        inputQueue_.push_back(i);
    }
  }
  if (!AnimationPlaying()) {
    // One monster at most becomes ready per frame. A second one with a full gauge drops through to
    // the growth line, where the minimum holds it at kFullGauge until a later frame.
    bool readied = false;
    for (size_t i = 0; i < troop_->Count(); ++i) {
      TLcfgMonsterItem& m = *troop_->Items(i);
      if (!m.IsAlive()) continue;
      if (!readied && m.gauge >= kFullGauge && m.actionStatus == 0) {
        m.gauge = 0;
        // Gauge and status are set here because BecomeReady does that for members alone. The
        // non-zero status keeps the monster from being readied again on the next frame.
        m.actionStatus = 1;
        readied = true;
        BecomeReady({false, int(i)});
        continue;
      }
      if (m.actionStatus == 0 && grows) m.gauge = std::min(kFullGauge, m.gauge + GaugeStep(total, m.Agility()));
    }
  }
  // Drops waiting members who can no longer act. Erasing shifts the later entries, so the loop
  // stops after one and the next frame takes the next. The gauge is not touched, so a member who
  // recovers with a full one can queue again.
  if (phase_ == phRunning) {
    for (size_t k = 0; k < inputQueue_.size(); ++k)
      if (TLcfgPlayerItem* a = Actor(inputQueue_[k]); !a || !a->CanAct()) {
        inputQueue_.erase(inputQueue_.begin() + ptrdiff_t(k));
        break;
      }
  }
  if (layout_ != blTraditional) FlashStatusCursor();
  if (phase_ == phActorCommand) {
    UpdateCommandInput();
    return;
  }
  if (layout_ != blTraditional) {
    ChooseReadyActor();
    return;
  }
  // In the traditional layout members enter commands in the order their gauges filled, with no
  // choice among them.
  if (!inputQueue_.empty()) TakeActorInput(inputQueue_.front());
}

// Lets the player move among the waiting members, showing the commands of the one under the cursor
// without giving them input. The decision button hands over to TakeActorInput.
void TLcfBattleScene::ChooseReadyActor() {
  if (inputQueue_.empty()) {
    if (statusWindow_.CursorShown) statusWindow_.SetCursorShown(false);
    actorCommand_.Dispose();
    return;
  }
  if (!statusWindow_.IsActive()) return;
  // Members who enter no command go first, wherever the cursor stands. TakeActorInput erases from
  // inputQueue_, so the loop has to return right after it and must not go on iterating.
  for (int p : inputQueue_)
    if (TLcfgPlayerItem* a = Actor(p); a && a->IsAlive() && TakesNoInput(*a, autoBattle_)) {
      TakeActorInput(p);
      return;
    }
  auto ready = [&](int p) {
    const TLcfgPlayerItem* a = Actor(p);
    return a && a->gauge >= kFullGauge && std::find(inputQueue_.begin(), inputQueue_.end(), p) != inputQueue_.end();
  };
  int cursor = statusWindow_.Cursor;
  // A cursor on a member who is no longer waiting counts as not shown, and the front of the queue
  // takes its place.
  const bool shown = statusWindow_.CursorShown && ready(cursor);
  if (!shown) {
    cursor = inputQueue_.front();
  } else {
    // Up and down (and across the gauge layout's columns) go round the
    // members whose gauges are full.
    auto repeated = [&](int button) { return Runtime.Input && Runtime.Input->Repeated(button); };
    const bool back = repeated(kBtnUp) || (layout_ == blGauge && repeated(kBtnLeft));
    const bool on = repeated(kBtnDown) || (layout_ == blGauge && repeated(kBtnRight));
    const int count = parts_.Party->MemberCount();
    if ((back || on) && count > 0)
      for (int step = 1; step < count; ++step) {
        // Adding count before the second remainder keeps a step back from going negative: with
        // four members, back from 0 gives (-1 + 4) % 4 = 3, and on from 3 gives 0. The steps stop
        // short of count, so a lone ready member keeps the cursor without a sound.
        const int p = ((cursor + (on ? step : -step)) % count + count) % count;
        if (ready(p)) {
          cursor = p;
          Runtime.System.PlaySound(skCursor);
          break;
        }
      }
  }
  if (!shown || cursor != statusWindow_.Cursor) {
    statusWindow_.SetCursor(cursor);
    statusWindow_.SetCursorShown(true);
    // Zero makes the newly chosen member flash at the next FlashStatusCursor, not up to 30 frames
    // later.
    flashCounter_ = 0;
  }
  if (InputTriggered(kBtnDecision)) {
    Runtime.System.PlaySound(skDecision);
    TakeActorInput(cursor);
    return;
  }
  // Rebuilt when the member changes or the window is gone, not on every frame.
  if (commandActor_ != cursor || !actorCommand_.Exists()) OpenActorCommand(cursor, false);
}

void TLcfBattleScene::FlashStatusCursor() {
  if (!statusWindow_.CursorShown) return;
  // The remainder is 0 at counts 0, 30, 60 and so on, so the flash comes at once and then every 30
  // calls while the cursor is shown.
  if (flashCounter_ % 30 == 0)
    if (TLcfgPlayerItem* a = Actor(statusWindow_.Cursor)) FlashBattler(*a, 31, 31, 31, 24, 16);
  ++flashCounter_;
}

// Id 3 is escape and id 2 automatic battle; another id starts the fight with commands entered by
// hand. A refused escape leaves the window open.
void TLcfBattleScene::UpdatePartyCommand() {
  if (!partyCommand_.IsActive() || !partyCommand_.InputEnabled) return;
  if (!InputTriggered(kBtnDecision)) return;
  const TBattleCommand* c = partyCommand_.Selected();
  if (!c) return;
  if (c->Id == 3) {
    if (!c->Enabled) {
      Runtime.System.PlaySound(skBuzzer);
      return;
    }
    Runtime.System.PlaySound(skEscape);
    phase_ = phEscaping;
    for (int i = 0; i < parts_.Party->MemberCount(); ++i)
      if (TLcfgPlayerItem* a = Actor(i); a && !a->PermanentlyUnable()) a->pose = 16;
    return;
  }
  Runtime.System.PlaySound(skDecision);
  // Must be set before the slide, since SlideToFight asks TakesNoInput whether to bring in a
  // command window.
  autoBattle_ = c->Id == 2;
  SlideToFight();
  phase_ = phRunning;
}

// Plays the slide in nine nested frames and returns when it is over. While sliding_ is set,
// UpdateGauges refreshes its windows and goes no further, so no gauge fills and no input is taken.
void TLcfBattleScene::SlideToFight() {
  sliding_ = true;
  partyCommand_.SetInputEnabled(false);
  // In the alternative layout the first ready member's commands come in
  // from the right.
  actorCommand_.Dispose();
  if (layout_ == blAlternative && !inputQueue_.empty())
    if (TLcfgPlayerItem* a = Actor(inputQueue_.front()); a && !TakesNoInput(*a, autoBattle_))
      OpenActorCommand(inputQueue_.front(), false);
  for (int i = 1; i <= 9; ++i) {
    // From i = 1 to 9 the party command goes from -12 to -76, the status window from 64 to 0 and
    // the actor command from 308 to 244, the place OpenActorCommand gives it in the alternative
    // layout.
    partyCommand_.X = -8 * i - 4;
    statusWindow_.X = 72 - 8 * i;
    actorCommand_.X = 316 - 8 * i;
    NestedFrame();
  }
  partyCommand_.Dispose();
  sliding_ = false;
}

// The slide of SlideToFight backwards, also in nine frames. The input queue is kept, so waiting
// members are still waiting when the fight goes on.
void TLcfBattleScene::BackToPartyCommand() {
  Runtime.System.PlaySound(skCancel);
  sliding_ = true;
  phase_ = phPartyCommand;
  statusWindow_.SetCursorShown(false);
  // Only the alternative layout's command window stands in the row that
  // slides; the gauge layout's stands above it.
  if (layout_ != blAlternative) actorCommand_.Dispose();
  actorCommand_.SetInputEnabled(false);
  ShowPartyCommand(-64);
  partyCommand_.SetInputEnabled(false);
  for (int n = 8; n >= 0; --n) {
    // From n = 8 to 0 the party command goes from -64, where it was opened, to 0, the status
    // window from 12 to 76 and the actor command from 256 to 320. The party command gets its input
    // after the last step.
    partyCommand_.X = -8 * n;
    statusWindow_.X = 76 - 8 * n;
    actorCommand_.X = 320 - 8 * n;
    NestedFrame();
  }
  actorCommand_.Dispose();
  partyCommand_.SetInputEnabled(true);
  sliding_ = false;
}

// Starts the input of a member whose gauge is full. One who takes no input is queued at once and
// the phase stays as it is; otherwise command entry begins.
void TLcfBattleScene::TakeActorInput(int position) {
  TLcfgPlayerItem* a = Actor(position);
  if (!a) return;
  currentActor_ = position;
  if (TakesNoInput(*a, autoBattle_)) {
    a->action.Reset();
    // A placeholder: BecomeReady sees this kind and has ChooseActorAction fill in the real action.
    a->action.kind = A::akAuto;
    lastCommandActor_ = a->Id;
    actorCommand_.Dispose();
    BecomeReady({true, position});
    return;
  }
  // A window ChooseReadyActor already shows for this member is given input instead of being built
  // anew.
  if (commandActor_ == position && actorCommand_.Exists())
    actorCommand_.SetInputEnabled(true);
  else
    OpenActorCommand(position, true);
  phase_ = phActorCommand;
}

void TLcfBattleScene::OpenActorCommand(int position, bool active) {
  TLcfgPlayerItem* a = Actor(position);
  if (!a) return;
  std::vector<TBattleCommand> commands;
  const TLcfDataBase& db = *parts_.DataBase;
  // The first empty slot ends the list, while an id the database does not know is passed over.
  for (int k = 0; k < 6; ++k) {
    const int32_t id = a->BattleCommandAt(k);
    if (id <= 0) break;
    const TLcfBattleCMDItem* cmd = db.battle.battleCommands.Find(id);
    if (!cmd) continue;
    bool enabled = true;
    // A forbidden escape stays in the list as disabled, and UpdateCommandInput answers it with the
    // buzzer.
    if (cmd->type == TLcfBattleCMDItem::kEscape) enabled = CanEscape() && condition_ != bcPincer;
    commands.push_back({cmd->name, enabled, id});
  }
  // The row entry carries id 0, which matches no database command; UpdateCommandInput recognises
  // it by that.
  commands.push_back({db.vocabulary.menuRow, true, 0});
  const int x = layout_ == blTraditional ? 28 : layout_ == blAlternative ? 244 : 0;
  const TBattleWindowBox box = BattleWindowBox(Runtime.Windows, layout_ == blGauge ? 80 : 160);
  actorCommand_.Open(x, box.Y, 76, box.Height, std::move(commands), false);
  if (active) actorCommand_.SetInputEnabled(true);
  commandActor_ = position;
}

// Needed because the window is disposed when a list or a monster choice opens. commandCursor_,
// saved just before that, puts the cursor back on the same command.
void TLcfBattleScene::ReopenActorCommand() {
  OpenActorCommand(currentActor_, true);
  actorCommand_.SetCursor(commandCursor_);
  actorCommand_.SetInputEnabled(true);
}

void TLcfBattleScene::ShowTargetStates() {
  std::vector<std::pair<std::string, int>> states;
  if (TLcfgMonsterItem* m = Monster(monsterWindow_.SelectedTroopIndex())) {
    m->TopStates();
    for (int32_t id : m->topStates)
      if (const TLcfStatusItem* s = id > 0 ? parts_.DataBase->states.Find(id) : nullptr)
        states.emplace_back(s->name, s->color);
  }
  // With no states to show the window is closed, which lets Draw show the message window in its
  // place.
  if (states.empty()) {
    stateWindow_.Dispose();
    return;
  }
  if (!stateWindow_.Exists()) stateWindow_.Open();
  stateWindow_.ShowStates(states);
}

// One frame of command entry, innermost step first: monster choice, member choice, skill or item
// list, then the command window. The branches of the inner steps return, so one button press
// cannot act on two levels.
void TLcfBattleScene::UpdateCommandInput() {
  TLcfgPlayerItem* a = Actor(currentActor_);
  // With gauges running on, the member can lose the ability to act halfway through an entry, which
  // then has to be given up.
  if (!a || !a->CanAct()) {
    CloseCommandInput();
    phase_ = phRunning;
    return;
  }
  if (choosingMonster_) {
    ShowTargetStates();
    if (InputTriggered(kBtnCancel)) {
      Runtime.System.PlaySound(skCancel);
      choosingMonster_ = false;
      monsterWindow_.SetInputEnabled(false);
      monsterWindow_.SetCursorShown(false);
      // Cancel goes back one level: to the list the choice came from or, for a plain attack, to
      // the command window.
      if (subWindow_ == 1 && skillWindow_) skillWindow_->SetInputEnabled(true);
      else if (subWindow_ == 2 && itemWindow_) itemWindow_->SetInputEnabled(true);
      else ReopenActorCommand();
      return;
    }
    // A pending id marks a skill or an item; the attack command sets both to 0 and is handled
    // below. The item is tested first because an item that works through a skill has both ids set.
    if (InputTriggered(kBtnDecision) && (pendingSkill_ > 0 || pendingItem_ > 0)) {
      const int target = monsterWindow_.SelectedTroopIndex();
      if (target < 0) return;
      Runtime.System.PlaySound(skDecision);
      ConfirmAction(pendingItem_ > 0 ? A::akItem : A::akSkill, pendingSkill_, pendingItem_, A::tkOneMonster, target);
      return;
    }
    if (InputTriggered(kBtnDecision)) {
      const int target = monsterWindow_.SelectedTroopIndex();
      if (target < 0) return;
      Runtime.System.PlaySound(skDecision);
      a->action.Reset();
      a->action.kind = A::akBasic;
      a->action.basicKind = A::bkAttack;
      a->action.targetKind = A::tkOneMonster;
      a->action.targetIndex = target;
      choosingMonster_ = false;
      monsterWindow_.SetInputEnabled(false);
      monsterWindow_.SetCursorShown(false);
      lastTargetKind_ = A::tkOneMonster;
      lastTargetIndex_ = target;
      lastCommandActor_ = a->Id;
      a->lastCommand = pendingCommand_;
      BecomeReady({true, currentActor_});
      phase_ = phRunning;
    }
    return;
  }
  if (choosingActor_) {
    if (InputTriggered(kBtnCancel)) {
      Runtime.System.PlaySound(skCancel);
      choosingActor_ = false;
      statusWindow_.SetInputEnabled(false);
      statusWindow_.SetCursorShown(false);
      // The choice moved the status cursor, which in these layouts also marks the member entering
      // commands, so it goes back there.
      if (layout_ != blTraditional) {
        statusWindow_.SetCursor(currentActor_);
        statusWindow_.SetCursorShown(true);
      }
      if (subWindow_ == 1 && skillWindow_) skillWindow_->SetInputEnabled(true);
      if (subWindow_ == 2 && itemWindow_) itemWindow_->SetInputEnabled(true);
      return;
    }
    if (InputTriggered(kBtnDecision)) {
      Runtime.System.PlaySound(skDecision);
      ConfirmAction(pendingItem_ > 0 ? A::akItem : A::akSkill, pendingSkill_, pendingItem_, A::tkOneActor,
                    statusWindow_.Cursor);
    }
    return;
  }
  if (subWindow_ != 0) {
    UpdateSubWindow();
    return;
  }
  if (layout_ != blTraditional && InputTriggered(kBtnCancel)) {
    // Back to choosing among the ready members; the window stays shown.
    Runtime.System.PlaySound(skCancel);
    actorCommand_.SetInputEnabled(false);
    // The member keeps the full gauge and the place in inputQueue_, so ChooseReadyActor can offer
    // it again.
    phase_ = phRunning;
    return;
  }
  if (!actorCommand_.IsActive() || !InputTriggered(kBtnDecision)) return;
  const TBattleCommand* c = actorCommand_.Selected();
  if (!c) return;
  const TLcfBattleCMDItem* cmd = c->Id > 0 ? parts_.DataBase->battle.battleCommands.Find(c->Id) : nullptr;
  // For commands that need no target: the whole action is the basic kind, and the member is queued
  // at once.
  auto confirm = [&](uint8_t basic) {
    Runtime.System.PlaySound(skDecision);
    a->action.Reset();
    a->action.kind = A::akBasic;
    a->action.basicKind = basic;
    lastTargetKind_ = A::tkNone;
    lastCommandActor_ = a->Id;
    a->lastCommand = c->Id;
    actorCommand_.Dispose();
    commandActor_ = -1;
    BecomeReady({true, currentActor_});
    phase_ = phRunning;
  };
  if (!cmd) {
    // The row entry: refused in the row nearest the enemies when fewer than
    // two members stand there.
    int there = 0;
    for (int i = 0; i < parts_.Party->MemberCount(); ++i)
      if (TLcfgPlayerItem* m = Actor(i); m && m->battleRow == a->facing) ++there;
    // The count includes the actor itself, so 1 means it stands there alone and is refused, while
    // with 2 one member stays behind.
    if (a->battleRow == a->facing && there < 2) {
      Runtime.System.PlaySound(skBuzzer);
      return;
    }
    confirm(A::bkChangeRow);
    return;
  }
  switch (cmd->type) {
    case TLcfBattleCMDItem::kAttack:
      Runtime.System.PlaySound(skDecision);
      pendingCommand_ = c->Id;
      pendingSkill_ = pendingItem_ = 0;
      choosingMonster_ = true;
      // Saved before the window is disposed, so that ReopenActorCommand can restore it after a
      // cancel.
      commandCursor_ = actorCommand_.Cursor;
      actorCommand_.Dispose();
      monsterWindow_.SetInputEnabled(true);
      break;
    case TLcfBattleCMDItem::kDefend: confirm(A::bkDefend); break;
    case TLcfBattleCMDItem::kEscape:
      if (!c->Enabled) {
        Runtime.System.PlaySound(skBuzzer);
        return;
      }
      confirm(A::bkEscape);
      break;
    case TLcfBattleCMDItem::kItem:
      if (!itemWindow_) break;
      Runtime.System.PlaySound(skDecision);
      pendingCommand_ = c->Id;
      pendingSkill_ = pendingItem_ = 0;
      itemWindow_->SetupBattle(*a, layout_);
      itemWindow_->SetInputEnabled(true);
      commandCursor_ = actorCommand_.Cursor;
      actorCommand_.Dispose();
      subWindow_ = 2;
      break;
    // Any other command type opens the skill list, which is given the command's id.
    default:
      if (!skillWindow_) break;
      Runtime.System.PlaySound(skDecision);
      pendingCommand_ = c->Id;
      pendingSkill_ = pendingItem_ = 0;
      skillWindow_->SetupBattle(*a, layout_, c->Id);
      skillWindow_->SetInputEnabled(true);
      commandCursor_ = actorCommand_.Cursor;
      actorCommand_.Dispose();
      subWindow_ = 1;
      break;
  }
}

// Puts a battler into the action queue and counts the turn for the party and the battler. An
// automatic member's action is chosen here, as a monster's is, so both follow the state of the
// battle at this moment.
void TLcfBattleScene::BecomeReady(TBattlerRef ref) {
  parts_.Party->CountTurn();
  if (ref.Actor) {
    TLcfgPlayerItem* a = Actor(ref.Index);
    if (!a) return;
    ++a->turnCounter;
    actionQueue_.push_back(ref);
    if (a->action.kind == A::akAuto) ChooseActorAction(*a, ref.Index, *troop_);
    auto it = std::find(inputQueue_.begin(), inputQueue_.end(), ref.Index);
    // Gauge and status change only for a member found in the input queue; the status then keeps
    // UpdateGauges from filling the gauge again.
    if (it != inputQueue_.end()) {
      inputQueue_.erase(it);
      a->gauge = 0;
      a->actionStatus = 1;
    }
  } else {
    TLcfgMonsterItem* m = Monster(ref.Index);
    if (!m) return;
    ++m->turnCounter;
    if (m->present) {
      actionQueue_.push_back(ref);
      m->ChooseAction();
    }
  }
  // A counted turn can matter to the battle's event pages, so their flags are cleared and a check
  // is asked for.
  if (parts_.Events) parts_.Events->ClearPageFlags();
  checkEvents_ = true;
}

}  // namespace vsk
