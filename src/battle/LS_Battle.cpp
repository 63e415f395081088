// The battle scene's frame: attaching its parts, the nested frame loop that
// every wait runs, the common update and the scene's own Update.
#include "battle/LS_Battle.h"

#include <algorithm>
#include <utility>

#include "battle/BattleRules.h"
#include "battle/LGD_Monster.h"
#include "battle/LS_BattleActorState.h"
#include "common/Clamp.h"
#include "common/Random.h"
#include "common/VskError.h"
#include "data/DataBaseObj.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Unit.h"
#include "shell/GameRuntime.h"
#include "ui/MessageWindow.h"
#include "ui/PartyWindows.h"

namespace vsk {

using A = TLcfgUnitActItem;

// Actors and monsters share this list, so two entries can tie on both key and index; the stable
// sort keeps those in the order they were added. Entries (index 0, key 120), (index 2, key 120),
// (index 1, key 90) come out as indexes 1, 2, 0.
void SortDrawList(std::vector<TOrder>& list) {
  std::stable_sort(list.begin(), list.end(), [](const TOrder& a, const TOrder& b) {
    if (a.Key != b.Key) return a.Key < b.Key;
    return a.Index > b.Index;
  });
}

// The members are built in the order the header declares them, not the order of this list:
// actorAnimation_ can take loader_ because loader_ stands before it there. The scene has no troop
// yet, and until Attach supplies one Update returns at once.
TLcfBattleScene::TLcfBattleScene(TGameRuntime& runtime)
    : TLcfScene(runtime),
      loader_(runtime.PictureLoader()),
      actorAnimation_(loader_),
      statusWindow_(runtime.Windows),
      partyCommand_(runtime.Windows),
      actorCommand_(runtime.Windows),
      monsterWindow_(runtime.Windows),
      messageWindow_(runtime.Windows),
      stateWindow_(runtime.Windows) {
  for (auto& a : actors_) a = std::make_unique<TActorState>(loader_);
  // SetSide gets a bare pointer, so actorSide_ must live as long as the animation uses it. It is
  // declared before actorAnimation_ and is therefore destroyed after it.
  actorSide_ = std::make_unique<TActorSide>(*this);
  actorAnimation_.SetSide(actorSide_.get());
  backdrop_.AutoSize = true;
}

// Defined here because the header only forward-declares the types held by several unique_ptr
// members, and deleting them needs their full definitions.
TLcfBattleScene::~TLcfBattleScene() = default;

void TLcfBattleScene::Attach(TBattleParts parts, TBattleServices services) {
  parts_ = std::move(parts);
  services_ = std::move(services);
  // The troop keeps a reference to this object, so it has to exist before the troop is built and
  // stay in place while the troop is used. The actors' links are copied first and the party is set
  // afterwards, so the party of parts_ wins over the one in the copy.
  links_ = std::make_unique<TUnitLinks>();
  if (parts_.Actors) *links_ = parts_.Actors->Links();
  links_->Party = parts_.Party;
  TTroopLinks troopLinks;
  troopLinks.SwitchOn = [this](int32_t id) { return Runtime.System.GetSwitch(id) != 0; };
  troop_ = std::make_unique<TLcfgMonster>(*links_, troopLinks, loader_);
  TBattleAnimationScreen screen;
  // The callbacks look into services_ when they are called, so an empty service is simply skipped,
  // and an absent ShakeX counts as no shift.
  screen.Flash = [this](const TAnimationFlash& f) {
    if (services_.FlashScreen) services_.FlashScreen(f.Red, f.Green, f.Blue, f.Level, 0);
  };
  screen.Shake = [this](int p, int s, int f) {
    if (services_.ShakeScreen) services_.ShakeScreen(p, s, f);
  };
  screen.PlayAttackSound = [this] { Runtime.System.PlaySound(skEnemyAttack); };
  screen.ShakeX = [this] { return services_.ShakeX ? services_.ShakeX() : 0; };
  auto sound = [this](const TLcfSound& s) { Runtime.System.PlaySound(s); };
  for (TLcfgBattleAnimation* side : {&actorAnimation_, &troop_->Animation}) {
    side->SetScreen(screen);
    side->Graphic().PlaySound = sound;
  }
  // The item list holds on to the party, so both lists wait for one; code that uses them has to
  // allow for null.
  if (parts_.Party) {
    skillWindow_ = std::make_unique<TLcfSkillWindow>(Runtime.Windows);
    itemWindow_ = std::make_unique<TLcfItemWindow>(Runtime.Windows, *parts_.Party);
  }
}

TLcfgBattleAnimation& TLcfBattleScene::MonsterAnimation() { return troop_->Animation; }

bool TLcfBattleScene::AnimationPlaying() const {
  return actorAnimation_.Running() || (troop_ && troop_->Animation.Running());
}

// Clears the state of the last battle but keeps the attached parts and services. With started_
// false, the next Update runs StartBattle instead of a normal frame.
void TLcfBattleScene::Initialize() {
  TLcfScene::Initialize();
  started_ = false;
  phase_ = phPartyCommand;
  resultState_ = rsFighting;
  defeatPending_ = victoryPending_ = false;
  countdown_ = 0;
  inputQueue_.clear();
  actionQueue_.clear();
  currentActor_ = -1;
  autoBattle_ = choosingMonster_ = choosingActor_ = false;
  checkEvents_ = false;
  // Points at a battler of the battle before, which the first pages of the new one must not see as
  // acting.
  actedLast_ = nullptr;
  ending_ = false;
  reflecting_ = false;
  retired_.clear();
  statusWindow_.Dispose();
  partyCommand_.Dispose();
  actorCommand_.Dispose();
  monsterWindow_.Dispose();
  messageWindow_.Dispose();
  stateWindow_.Dispose();
  commandActor_ = -1;
  commandCursor_ = flashCounter_ = 0;
  sliding_ = false;
  CloseSubWindows();
  actorAnimation_.Stop();
  if (troop_) {
    troop_->Animation.Stop();
    troop_->Clear();
  }
  if (parts_.Events) parts_.Events->Reset();
}

TLcfgPlayerItem* TLcfBattleScene::Actor(int position) const {
  return parts_.Party && position >= 0 && position < parts_.Party->MemberCount() ? parts_.Party->Member(position)
                                                                                : nullptr;
}

TLcfgMonsterItem* TLcfBattleScene::Monster(int position) const { return troop_ ? troop_->Find(position) : nullptr; }

// Null for a position outside the party or without a monster; a queued reference can outlive its
// battler, so test the result.
TLcfgUnitItem* TLcfBattleScene::Unit(TBattlerRef r) const {
  if (r.Actor) return Actor(r.Index);
  return Monster(r.Index);
}

bool TLcfBattleScene::CanEscape() const { return Runtime.BattleTest.canEscape; }

// ------------------------------------------------------------ frames

void TLcfBattleScene::NestedFrame() {
  // Input is read first, so the windows and the key tests of the calling loop work on this frame's
  // keys. The end countdown runs down here too, but acting on it and taking the next queued action
  // stay with Update.
  UpdateInput();
  CommonUpdate();
  IdleFrame();
}

void TLcfBattleScene::WaitFrames(int minimum, int maximum) {
  // With minimum 10 and maximum 60, a press in frame 9 is ignored, one in frame 10 ends the wait,
  // and without a press it ends after frame 60. The held speed key then adds frames without limit.
  for (int i = 0; i < maximum; ++i) {
    NestedFrame();
    if (i + 1 >= minimum && (InputTriggered(kBtnDecision) || InputTriggered(kBtnCancel))) break;
  }
  while (InputHeld(kBtnShift)) NestedFrame();
  // Drops the press that ended the wait, so the next window does not take it as a choice.
  FlushInput();
}

void TLcfBattleScene::ShowLine(const std::string& text, bool own) {
  // An open window is reused, so successive lines replace each other in row 0.
  if (!messageWindow_.Exists()) messageWindow_.Open();
  messageWindow_.SetLine(0, text, own);
}

void TLcfBattleScene::ShowLineFor(const std::string& text, int minimum, int maximum) {
  ShowLine(text);
  WaitFrames(minimum, maximum);
  CloseLine();
}

void TLcfBattleScene::CloseLine() {
  if (messageWindow_.Exists()) messageWindow_.Dispose();
}

void TLcfBattleScene::ShowMessagePool() {
  TLcfMessageWindow& window = Runtime.MessageWindow;
  // Each pass fills one window and waits until the player has closed it; kMaxLines + 1 lines with
  // text therefore take two windows. Empty lines are taken from the pool without using a row.
  while (Runtime.MessagePool.Count() > 0) {
    window.OpenMessage();
    while (Runtime.MessagePool.Count() > 0 && window.LineCount() < TLcfMessageWindow::kMaxLines) {
      const std::string line = Runtime.MessagePool.TakeFirst();
      if (!line.empty()) window.AddLine(line);
    }
    // Reached when the pool held nothing but empty lines. Waiting on a window without text would
    // leave the player facing an empty box.
    if (window.LineCount() == 0) {
      window.Dispose();
      break;
    }
    while (window.Exists()) NestedFrame();
  }
}

void TLcfBattleScene::RunEvents(int kind, const TLcfgUnitItem* acting) {
  IBattleEvents* events = parts_.Events;
  if (!events || !troop_) return;
  // Each pass first plays out the page that is running, then asks for another. The cap of 1000
  // ends the loop when a page's condition keeps holding.
  for (int guard = 0; guard < 1000; ++guard) {
    while (events->Running()) {
      // A page's lines run only while some monster lives: once its last
      // message is read, a page that outlived the troop is given up, or it
      // would hold the battle and its victory for ever.
      if (troop_->LivingCount() == 0 && !Runtime.MessageWindow.Exists() && Runtime.MessagePool.Count() == 0) {
        events->StopPage();
        break;
      }
      NestedFrame();
      // A page can switch the game to the game over scene; the exception then leaves all nested
      // loops down to Update.
      if (Runtime.System.Scene == kSceneGameOver) throw ELcfBattleEnd();
    }
    if (!events->StartNextPage(kind, acting)) break;
  }
}

void TLcfBattleScene::CommonUpdate() {
  if (services_.UpdateScreen) services_.UpdateScreen();
  actorAnimation_.Update();
  if (troop_) {
    troop_->Animation.Update();
    troop_->UpdateAll();
  }
  // Read once, so the whole frame goes by the same answer: actors and command windows stand still
  // while a page runs, and a page started later in this frame gets its first RunFrame in the next
  // one.
  const bool eventsRunning = parts_.Events && parts_.Events->Running();
  for (int i = 0; parts_.Party && i < parts_.Party->MemberCount(); ++i)
    if (!eventsRunning) UpdateActor(i);
  if (resultState_ == rsFighting) {
    if (defeatPending_ || victoryPending_) {
      // From kEndCountdown (60) it takes 60 common updates to reach 0, which leaves time for the
      // last effects to show before Update ends the fight.
      if (countdown_ > 0) --countdown_;
    }
    ++statusFrame_;
    CheckEnd();
    // Gauges stand still together with the windows, so no battler gains time while a page runs, a
    // message is open or the speed key is held.
    if (!eventsRunning && !Runtime.MessageWindow.Exists() && !InputHeld(kBtnShift)) {
      monsterWindow_.Update();
      actorCommand_.Update();
      if (skillWindow_) skillWindow_->Update();
      if (itemWindow_) itemWindow_->Update();
      statusWindow_.Update();
      partyCommand_.Update();
      UpdateGauges();
    }
  }
  // The message window also runs while events run: their messages wait on
  // it.
  if (!eventsRunning) messageWindow_.Update();
  Runtime.MessageWindow.Update();
  // A page pauses while an animation plays on either side, so its next command starts after the
  // animation has finished.
  if (parts_.Events && eventsRunning && !AnimationPlaying()) parts_.Events->RunFrame();
  if (terrainBackground_ && services_.ScrollTerrainBackground) services_.ScrollTerrainBackground();
  // Timers count in a battle only when one runs in battle. A timer stops
  // itself when it reaches 0 seconds, so whether it ran in battle is taken
  // before the count: otherwise it could never end the battle.
  if (parts_.Party) {
    bool inBattle[2];
    for (int t = 0; t < 2; ++t) inBattle[t] = parts_.Party->Timer(t).running && parts_.Party->Timer(t).runsInBattle;
    if (inBattle[0] || inBattle[1]) {
      parts_.Party->UpdateTimers();
      for (int t = 0; t < 2; ++t)
        if (inBattle[t] && parts_.Party->TimerSeconds(t) == 0 && resultState_ == rsFighting) EndBattle(brEnded);
    }
  }
  if (Runtime.Facts.IsTestPlay && services_.DebugKeyPressed && services_.DebugKeyPressed() && services_.RunDebugScene)
    services_.RunDebugScene();
}


// Nested loops call CommonUpdate and not this method, so starting, ending and the action queue are
// decided at one level of the stack.
void TLcfBattleScene::Update() {
  if (!parts_.DataBase || !parts_.Party || !troop_) return;
  try {
    if (!started_) {
      StartBattle();
      return;
    }
    if (phase_ == phEscaping) {
      EscapeByPhase();
      return;
    }
    CommonUpdate();
    if (resultState_ == rsFighting && countdown_ == 0) {
      // Defeat is tested first, so it wins when both sides have fallen.
      if (defeatPending_) {
        Defeat();
        return;
      }
      if (victoryPending_) {
        Victory();
        return;
      }
    }
    if (checkEvents_ && !AnimationPlaying()) {
      // Cleared before the pages run, so a request raised while they run is kept for the next
      // Update. The exchange likewise empties actedLast_ before RunEvents starts.
      checkEvents_ = false;
      RunEvents(bpAfterAction, std::exchange(actedLast_, nullptr));
    }
    ExecuteActions();
  } catch (const ELcfBattleEnd&) {
    // Every nested loop of the battle has been left; the scene byte says
    // where the game goes on.
  }
}

}  // namespace vsk
