#include "battle/LS_Battle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/BattleRules.h"
#include "battle/LGD_Monster.h"
#include "common/Clamp.h"
#include "common/Random.h"
#include "common/VskError.h"
#include "data/DataBaseObj.h"
#include "graphics/GR_System.h"
#include "graphics/KivrelDraw.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Unit.h"
#include "shell/GameRuntime.h"
#include "ui/MessageWindow.h"
#include "ui/PartyWindows.h"

namespace vsk {

using A = TLcfgUnitActItem;

namespace {

// An actor's battler set: its own once a class change gave it one, else
// the database actor's.
int32_t BattlerSetId(const TLcfgPlayerItem& a) {
  return a.battlerAnimation > 0 ? a.battlerAnimation : a.ActorRecord().battlerAnimation;
}

}  // namespace

void SortDrawList(std::vector<TOrder>& list) {
  std::stable_sort(list.begin(), list.end(), [](const TOrder& a, const TOrder& b) {
    if (a.Key != b.Key) return a.Key < b.Key;
    return a.Index > b.Index;
  });
}

// What the scene keeps per party position for one battle: the pictures, the
// pose sequence of an action, the pop-up.
struct TLcfBattleScene::TActorState {
  TLcfBattlerGraphic Graphic;
  TBattlePopup Popup;
  int Cell = 0;
  int Stage = 0;  // 0 idle, 1 forward, 2 striking, 3 back
  int Counter = 0;
  int StrikesDone = 0, StrikesDue = 1;
  int Movement = 0;
  bool AfterImage = false;
  std::array<TBattlePoint, 3> Trail{};
  int PoseOfStrike = 1;
  int SetSpeed = 20;
  // How each hand strikes: a two-weapon actor strikes with the weapon slot,
  // then the shield slot, by turns.
  struct THand {
    bool Ranged = false;
    int FlightTime = 0;  // counts of the projectile's flight
    int32_t StrikeAnimation = 0;  // drawn in place of the pose, 0 none
  };
  std::array<THand, 2> Hands{};
  int HandCount = 1;
  int Hand = 0;
  // The battle animation drawn in place of the pose while it strikes, and
  // its counter (one per frame, two frames per animation frame).
  TLcfAnimationGraphic StrikeAnimation;
  bool StrikeAnimating = false;
  int StrikeCounter = 0;
  // Where the projectile flies to.
  TBattlePoint ShotTarget{};
  // The pose slot shown as a battle animation (-1 none), and its counter
  // from when the slot came up.
  int PoseAnimationSlot = -1;
  TLcfAnimationGraphic PoseAnimation;
  int PoseAnimationCounter = 0;
  // A new battle: the pictures are cut again, the sequence is idle.
  void Reset() {
    Cell = Stage = Counter = StrikesDone = 0;
    StrikesDue = 1;
    Movement = 0;
    AfterImage = false;
    Trail = {};
    PoseOfStrike = 1;
    SetSpeed = 20;
    Hands = {};
    HandCount = 1;
    Hand = 0;
    StrikeAnimation.Clear();
    StrikeAnimating = false;
    StrikeCounter = 0;
    ShotTarget = {};
    PoseAnimationSlot = -1;
    PoseAnimation.Clear();
    PoseAnimationCounter = 0;
    Popup.SetTimer(0);
  }
};

// The actors as battle animations see them.
class TLcfBattleScene::TActorSide : public IBattleAnimationSide {
 public:
  explicit TActorSide(TLcfBattleScene& scene) : scene_(scene) {}
  int BattlerCount() const override {
    return scene_.parts_.Party ? scene_.parts_.Party->MemberCount() : 0;
  }
  bool BattlerShown(int i) const override { return scene_.Actor(i) != nullptr; }
  int BattlerX(int i) const override { return scene_.Actor(i) ? scene_.Actor(i)->x : 0; }
  int BattlerY(int i) const override { return scene_.Actor(i) ? scene_.Actor(i)->y : 0; }
  int BattlerHalfHeight(int) const override { return 24; }
  void FlashBattler(int i, const TAnimationFlash& f) override {
    if (TLcfgPlayerItem* a = scene_.Actor(i)) vsk::FlashBattler(*a, f.Red, f.Green, f.Blue, f.Level, 1);
  }
  void ShakeBattler(int i, int power, int speed, int frames) override {
    if (TLcfgPlayerItem* a = scene_.Actor(i)) vsk::ShakeBattler(*a, power, speed, frames);
  }

 private:
  TLcfBattleScene& scene_;
};

TLcfBattleScene::TLcfBattleScene(TGameRuntime& runtime)
    : TLcfScene(runtime),
      statusWindow_(runtime.Windows),
      partyCommand_(runtime.Windows),
      actorCommand_(runtime.Windows),
      monsterWindow_(runtime.Windows),
      messageWindow_(runtime.Windows) {
  for (auto& a : actors_) a = std::make_unique<TActorState>();
  actorSide_ = std::make_unique<TActorSide>(*this);
  actorAnimation_.SetSide(actorSide_.get());
  backdrop_.AutoSize = true;
}

TLcfBattleScene::~TLcfBattleScene() = default;

void TLcfBattleScene::Attach(TBattleParts parts, TBattleServices services) {
  parts_ = std::move(parts);
  services_ = std::move(services);
  links_ = std::make_unique<TUnitLinks>();
  if (parts_.Actors) *links_ = parts_.Actors->Links();
  links_->Party = parts_.Party;
  TTroopLinks troopLinks;
  troopLinks.SwitchOn = [this](int32_t id) { return Runtime.System.GetSwitch(id) != 0; };
  troop_ = std::make_unique<TLcfgMonster>(*links_, troopLinks);
  if (parts_.Loader) troop_->SetLoader(parts_.Loader);
  TBattleAnimationScreen screen;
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
    if (parts_.Loader) side->Graphic().SetLoader(parts_.Loader);
  }
  for (auto& a : actors_)
    if (parts_.Loader) {
      a->Graphic.SetLoader(parts_.Loader);
      a->StrikeAnimation.SetLoader(parts_.Loader);
      a->PoseAnimation.SetLoader(parts_.Loader);
    }
  if (parts_.Party) {
    skillWindow_ = std::make_unique<TLcfSkillWindow>(Runtime.Windows);
    itemWindow_ = std::make_unique<TLcfItemWindow>(Runtime.Windows, *parts_.Party);
  }
}

void TLcfBattleScene::CloseSubWindows() {
  if (skillWindow_) skillWindow_->Dispose();
  if (itemWindow_) itemWindow_->Dispose();
  subWindow_ = 0;
}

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
  CloseSubWindows();
  choosingMonster_ = choosingActor_ = false;
  monsterWindow_.SetInputEnabled(false);
  monsterWindow_.SetCursorShown(false);
  statusWindow_.SetInputEnabled(false);
  statusWindow_.SetCursorShown(false);
  actorCommand_.Dispose();
  BecomeReady({true, currentActor_});
  phase_ = phRunning;
}

void TLcfBattleScene::AimByScope(int scope, bool skill) {
  const uint8_t kind = skill ? A::akSkill : A::akItem;
  switch (scope) {
    case 0:
      choosingMonster_ = true;
      monsterWindow_.SetMonsters(MonsterEntries());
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
  if (choosingMonster_ || choosingActor_) {
    if (skillWindow_) skillWindow_->SetInputEnabled(false);
    if (itemWindow_) itemWindow_->SetInputEnabled(false);
  }
}

void TLcfBattleScene::UpdateSubWindow() {
  TLcfgPlayerItem* a = Actor(currentActor_);
  const TLcfDataBase& db = *parts_.DataBase;
  TLcfWindow* list = subWindow_ == 1 ? static_cast<TLcfWindow*>(skillWindow_.get()) : itemWindow_.get();
  if (!a || !list) return;
  if (InputTriggered(kBtnCancel)) {
    Runtime.System.PlaySound(skCancel);
    CloseSubWindows();
    actorCommand_.SetInputEnabled(true);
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
    if (s->skillType != 0) {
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
  if ((item->useSkill || item->itemType == itSpecial) && s) {
    pendingSkill_ = s->Id;
    if (s->skillType != 0) {
      ConfirmAction(A::akItem, s->Id, id, A::tkNone, 0);
      return;
    }
    AimByScope(s->scope, false);
    return;
  }
  if (item->itemType == itMedicine) {
    if (item->entireParty)
      ConfirmAction(A::akItem, 0, id, A::tkAllActors, 0);
    else
      AimByScope(3, false);
    return;
  }
  ConfirmAction(A::akItem, 0, id, A::tkNone, 0);
}

TLcfgBattleAnimation& TLcfBattleScene::MonsterAnimation() { return troop_->Animation; }

bool TLcfBattleScene::AnimationPlaying() const {
  return actorAnimation_.Running() || (troop_ && troop_->Animation.Running());
}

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
  ending_ = false;
  reflecting_ = false;
  retired_.clear();
  statusWindow_.Dispose();
  partyCommand_.Dispose();
  actorCommand_.Dispose();
  monsterWindow_.Dispose();
  messageWindow_.Dispose();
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

TLcfgUnitItem* TLcfBattleScene::Unit(TBattlerRef r) const {
  if (r.Actor) return Actor(r.Index);
  return Monster(r.Index);
}

bool TLcfBattleScene::CanEscape() const { return Runtime.BattleTest.canEscape; }

// ------------------------------------------------------------ frames

void TLcfBattleScene::NestedFrame() {
  UpdateInput();
  CommonUpdate();
  IdleFrame();
}

void TLcfBattleScene::WaitFrames(int minimum, int maximum) {
  for (int i = 0; i < maximum; ++i) {
    NestedFrame();
    if (i + 1 >= minimum && (InputTriggered(kBtnDecision) || InputTriggered(kBtnCancel))) break;
  }
  while (InputHeld(kBtnShift)) NestedFrame();
  FlushInput();
}

void TLcfBattleScene::ShowLine(const std::string& text) {
  if (!messageWindow_.Exists()) messageWindow_.Open();
  messageWindow_.SetLine(0, text);
}

void TLcfBattleScene::CloseLine() {
  if (messageWindow_.Exists()) messageWindow_.Dispose();
}

void TLcfBattleScene::ShowMessagePool() {
  TLcfMessageWindow& window = Runtime.MessageWindow;
  while (Runtime.MessagePool.Count() > 0) {
    window.OpenMessage();
    while (Runtime.MessagePool.Count() > 0 && window.LineCount() < TLcfMessageWindow::kMaxLines) {
      const std::string line = Runtime.MessagePool.TakeFirst();
      if (!line.empty()) window.AddLine(line);
    }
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
  for (int guard = 0; guard < 1000; ++guard) {
    while (events->Running()) {
      NestedFrame();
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
  const bool eventsRunning = parts_.Events && parts_.Events->Running();
  for (int i = 0; parts_.Party && i < parts_.Party->MemberCount(); ++i)
    if (!eventsRunning) UpdateActor(i);
  if (resultState_ == rsFighting) {
    if (defeatPending_ || victoryPending_) {
      if (countdown_ > 0) --countdown_;
    }
    ++statusFrame_;
    CheckEnd();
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

// ------------------------------------------------------------ start

void TLcfBattleScene::StartBattle() {
  Initialize();
  started_ = true;
  TBattleTestSetup& request = Runtime.BattleTest;
  const TLcfDataBase& db = *parts_.DataBase;
  layout_ = CheckedLayout(db.battle.layout);
  condition_ = CheckedCondition(request.condition);
  firstStrike_ = request.firstStrike;
  // Background: the terrain's own frame layers, or the backdrop picture.
  backdrop_.FreeImage();
  backdrop_.AutoSize = true;
  terrainBackground_ = request.terrainId > 0 && services_.SetUpTerrainBackground &&
                       services_.SetUpTerrainBackground(request.terrainId);
  if (!terrainBackground_ && !request.backdrop.empty() && parts_.Loader) {
    try {
      parts_.Loader("Backdrop", request.backdrop, backdrop_);
    } catch (const EVskError&) {
      throw;
    }
  }
  if (condition_ == bcBackAttack || condition_ == bcPincer) firstStrike_ = false;
  // Troop and party.
  troop_->SetupTroop(request.troopId, condition_, request.formation, request.terrainId,
                     parts_.Party->MemberCount(), firstStrike_);
  // Everyone reads the corrected condition from here on.
  request.condition = condition_;
  PlaceParty();
  parts_.Party->ResetTurns();
  troop_->ResetTurnCounters();
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i)) {
      a->turnCounter = 0;
      a->comboCommand = 0;
      a->comboCount = 1;
    }
  if (services_.StopScreenFlash) services_.StopScreenFlash();
  escapeChance_ = EscapeChance(troop_->AverageAgility(), parts_.Party->AverageAgility());
  // Show.
  ShowTransition(Runtime.System.Transition(tkBattleStartShow));
  const TLcfVocabulary& words = db.vocabulary;
  if (!words.battleStart.empty()) {
    ShowLine(words.battleStart);
    WaitFrames(10, 80);
    CloseLine();
  }
  if (condition_ == bcFirstStrike || condition_ == bcSurround || (firstStrike_ && condition_ == bcNormal)) {
    ShowLine(words.specialCombat);
    WaitFrames(30, 70);
    CloseLine();
  } else if (condition_ == bcBackAttack || condition_ == bcPincer) {
    WaitFrames(30, 70);
  }
  RecomputeFacing();
  OpenPartyCommand();
}

void TLcfBattleScene::PlaceParty() {
  TLcfgPartyInfo& party = *parts_.Party;
  bool frontFree = false;
  for (int i = 0; i < party.MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && a->row == 0 && !a->PermanentlyUnable()) frontFree = true;
  shownIds_.fill(0);
  for (int i = 0; i < party.MemberCount(); ++i) {
    PlaceMember(i, frontFree);
    shownIds_[size_t(i)] = party.MemberId(i);
  }
}

void TLcfBattleScene::PlaceMember(int position, bool frontFree) {
  TLcfgPartyInfo& party = *parts_.Party;
  const TLcfDataBase& db = *parts_.DataBase;
  TLcfgPlayerItem* a = Actor(position);
  if (!a) return;
  if (!frontFree) a->row = 0;
  a->pose = kPoseStanding;
  a->popupTimer = 0;
  a->flashStrength = 0;
  a->flashDuration = 0;
  a->battleRow = a->row;
  TActorState& st = *actors_[size_t(position)];
  st.Reset();
  const TLcfAnimation2Item* set = db.battlerAnimations.Find(BattlerSetId(*a));
  st.Graphic.Build(set);
  st.SetSpeed = set ? std::max(1, set->speed) : 20;
  const int offset = a->row == 0 ? 24 : 0;
  int32_t x, y;
  if (db.battle.autoPlacement) {
    x = db.battle.ActorX(condition_, Runtime.BattleTest.formation, Runtime.BattleTest.terrainId, party.MemberCount(),
                         position, offset);
    y = db.battle.ActorY(condition_, Runtime.BattleTest.formation, Runtime.BattleTest.terrainId, party.MemberCount(),
                         position) -
        24;
  } else {
    const TLcfPlayerItem& r = a->ActorRecord();
    x = r.battleX - offset;
    if (condition_ == bcBackAttack) x = 320 - x;
    y = r.battleY;
  }
  x = std::max(x, 24);
  a->x = a->homeX = x;
  a->y = a->homeY = y;
  if (!a->PermanentlyUnable()) a->gauge = ActorStartGauge(condition_, firstStrike_, a->HasPreemptive());
  a->actionStatus = 0;
  a->action.Reset();
}

void TLcfBattleScene::SyncParty() {
  if (!started_ || !parts_.Party || !troop_) return;
  TLcfgPartyInfo& party = *parts_.Party;
  std::array<int32_t, 4> ids{};
  for (int i = 0; i < party.MemberCount() && i < 4; ++i) ids[size_t(i)] = party.MemberId(i);
  if (ids == shownIds_) return;
  // Where each member shown before stands now; a position past the party
  // for one who left, so that an aim at them cannot be carried out.
  constexpr int kGone = TLcfgPartyInfo::kMaxMembers;
  std::array<int, 4> moved;
  moved.fill(kGone);
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j)
      if (shownIds_[i] > 0 && ids[j] == shownIds_[i]) moved[i] = int(j);
  auto remap = [&](int position) { return position >= 0 && position < 4 ? moved[size_t(position)] : kGone; };
  std::array<std::unique_ptr<TActorState>, 4> states;
  for (size_t i = 0; i < 4; ++i) {
    if (moved[i] != kGone) {
      states[size_t(moved[i])] = std::move(actors_[i]);
    } else if (shownIds_[i] > 0) {
      if (TLcfgPlayerItem* gone = parts_.Actors ? parts_.Actors->Find(shownIds_[i]) : nullptr) {
        gone->actionStatus = 0;
        gone->action.Reset();
        gone->pose = kPoseStanding;
      }
      retired_.push_back(std::move(actors_[i]));
    }
  }
  for (auto& st : states)
    if (!st) {
      st = std::make_unique<TActorState>();
      if (parts_.Loader) {
        st->Graphic.SetLoader(parts_.Loader);
        st->StrikeAnimation.SetLoader(parts_.Loader);
        st->PoseAnimation.SetLoader(parts_.Loader);
      }
    }
  actors_ = std::move(states);
  // The queues and the aims at one member follow the members.
  std::vector<int> input;
  for (int p : inputQueue_)
    if (const int q = remap(p); q != kGone && std::find(input.begin(), input.end(), q) == input.end()) input.push_back(q);
  inputQueue_ = std::move(input);
  std::vector<TBattlerRef> actions;
  for (TBattlerRef r : actionQueue_) {
    if (r.Actor) r.Index = remap(r.Index);
    if (!r.Actor || r.Index != kGone) actions.push_back(r);
  }
  actionQueue_ = std::move(actions);
  auto follow = [&](TLcfgUnitItem& u) {
    if (u.action.targetKind == A::tkOneActor) u.action.targetIndex = remap(u.action.targetIndex);
  };
  for (int i = 0; i < party.MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && std::find(shownIds_.begin(), shownIds_.end(), a->Id) != shownIds_.end())
      follow(*a);
  for (size_t i = 0; i < troop_->Count(); ++i) follow(*troop_->Items(i));
  // The member entering a command keeps it at its new place; one who left
  // takes its windows with it.
  if (currentActor_ >= 0) {
    currentActor_ = remap(currentActor_);
    if (currentActor_ == kGone) {
      currentActor_ = -1;
      actorCommand_.Dispose();
      CloseSubWindows();
      choosingMonster_ = choosingActor_ = false;
      monsterWindow_.SetInputEnabled(false);
      monsterWindow_.SetCursorShown(false);
      statusWindow_.SetInputEnabled(false);
      statusWindow_.SetCursorShown(false);
      if (phase_ == phActorCommand) phase_ = phRunning;
    }
  }
  // Newcomers take their places as at the start of the battle.
  std::vector<int32_t> monsterXs;
  for (size_t i = 0; i < troop_->Count(); ++i)
    if (troop_->Items(i)->present) monsterXs.push_back(troop_->Items(i)->x);
  for (int j = 0; j < party.MemberCount() && j < 4; ++j) {
    if (std::find(shownIds_.begin(), shownIds_.end(), ids[size_t(j)]) != shownIds_.end()) continue;
    PlaceMember(j, true);
    TLcfgPlayerItem* a = Actor(j);
    a->turnCounter = 0;
    a->comboCommand = 0;
    a->comboCount = 1;
    a->facing = ActorFacingToward(condition_, j, a->x, monsterXs);
  }
  shownIds_ = ids;
  statusWindow_.SetRows(StatusRows());
  if (statusWindow_.Cursor >= party.MemberCount()) statusWindow_.SetCursor(std::max(0, party.MemberCount() - 1));
}

void TLcfBattleScene::RecomputeFacing() {
  std::vector<int32_t> actorXs, monsterXs;
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i)) actorXs.push_back(a->x);
  for (size_t i = 0; i < troop_->Count(); ++i)
    if (troop_->Items(i)->present) monsterXs.push_back(troop_->Items(i)->x);
  troop_->RecomputeFacing(condition_, monsterXs.empty() ? actorXs : actorXs);
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i)) a->facing = ActorFacingToward(condition_, i, a->x, monsterXs);
}

void TLcfBattleScene::OpenPartyCommand() {
  RunEvents(bpBattleStart, nullptr);
  // A start page that made the party flee has the last word: escaping is
  // never undone.
  if (phase_ == phEscaping) return;
  statusWindow_.SetLabels(parts_.DataBase->vocabulary.hpShort, parts_.DataBase->vocabulary.spShort);
  statusWindow_.SetRows(StatusRows());
  statusWindow_.Layout(layout_, layout_ == blTraditional);
  statusWindow_.SetCursorShown(false);
  monsterWindow_.Open(layout_, MonsterEntries());
  const TLcfVocabulary& w = parts_.DataBase->vocabulary;
  const bool partyEscape = CanEscape() && parts_.Party->turnCount == 0 &&
                           (firstStrike_ || condition_ == bcFirstStrike || condition_ == bcSurround);
  if (layout_ == blTraditional) {
    phase_ = phRunning;
    return;
  }
  partyCommand_.Open(0, 160, 76, 80, {{w.battleFight, true, 1}, {w.battleAuto, true, 2}, {w.battleEscape, partyEscape, 3}},
                     false);
  partyCommand_.SetInputEnabled(true);
  phase_ = phPartyCommand;
}

// ------------------------------------------------------------ status and input

std::vector<TBattleStatusRow> TLcfBattleScene::StatusRows() const {
  std::vector<TBattleStatusRow> rows;
  const TLcfDataBase& db = *parts_.DataBase;
  for (int i = 0; parts_.Party && i < parts_.Party->MemberCount(); ++i) {
    const TLcfgPlayerItem* a = Actor(i);
    if (!a) continue;
    TBattleStatusRow r;
    r.Name = a->GetName();
    const int32_t top = a->TopState();
    if (const TLcfStatusItem* s = top > 0 ? db.states.Find(top) : nullptr) {
      r.State = s->name;
      r.StateColour = s->color;
    } else {
      r.State = db.vocabulary.normalStatus;
    }
    r.Hp = a->HP;
    r.MaxHp = a->MaxHP();
    r.Mp = a->MP;
    r.MaxMp = a->MaxMP();
    r.HpColour = a->HPColour();
    r.MpColour = a->MPColour();
    r.Gauge = a->gauge;
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<TBattleMonsterEntry> TLcfBattleScene::MonsterEntries() const {
  std::vector<TBattleMonsterEntry> list;
  for (size_t i = 0; troop_ && i < troop_->Count(); ++i)
    if (troop_->Items(i)->IsAlive()) list.push_back({troop_->Items(i)->GetName(), int(i)});
  return list;
}

void TLcfBattleScene::UpdateGauges() {
  if (!parts_.Party || !troop_ || !started_) return;
  statusWindow_.SetRows(StatusRows());
  if (resultState_ != rsFighting || AllActorsOut()) return;
  if ((parts_.Events && parts_.Events->Running()) || !statusWindow_.Exists()) return;
  if (phase_ == phPartyCommand) {
    UpdatePartyCommand();
    return;
  }
  if (phase_ == phEscaping) return;
  if (layout_ != blTraditional && phase_ == phRunning && InputTriggered(kBtnCancel)) {
    Runtime.System.PlaySound(skCancel);
    statusWindow_.Layout(layout_, false);
    OpenPartyCommand();
    return;
  }
  int64_t total = 0;
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i)) total += a->Agility();
  for (size_t i = 0; i < troop_->Count(); ++i)
    if (troop_->Items(i)->present) total += troop_->Items(i)->Agility();
  const bool grows = !AnimationPlaying() && (!Runtime.System.battleWait || phase_ == phRunning);
  for (int i = 0; i < parts_.Party->MemberCount(); ++i) {
    TLcfgPlayerItem* a = Actor(i);
    if (!a || !a->CanAct() || a->actionStatus != 0) continue;
    if (grows) a->gauge += GaugeStep(total, a->Agility());
    if (a->gauge >= kFullGauge) {
      a->gauge = kFullGauge;
      if (!actorAnimation_.Running() && std::find(inputQueue_.begin(), inputQueue_.end(), i) == inputQueue_.end())
        inputQueue_.push_back(i);
    }
  }
  if (!AnimationPlaying()) {
    bool readied = false;
    for (size_t i = 0; i < troop_->Count(); ++i) {
      TLcfgMonsterItem& m = *troop_->Items(i);
      if (!m.IsAlive()) continue;
      if (!readied && m.gauge >= kFullGauge && m.actionStatus == 0) {
        m.gauge = 0;
        m.actionStatus = 1;
        readied = true;
        BecomeReady({false, int(i)});
        continue;
      }
      if (m.actionStatus == 0 && grows) m.gauge = std::min(kFullGauge, m.gauge + GaugeStep(total, m.Agility()));
    }
  }
  if (phase_ == phRunning) {
    for (size_t k = 0; k < inputQueue_.size(); ++k)
      if (TLcfgPlayerItem* a = Actor(inputQueue_[k]); !a || !a->CanAct()) {
        inputQueue_.erase(inputQueue_.begin() + ptrdiff_t(k));
        break;
      }
  }
  if (phase_ == phActorCommand) {
    UpdateCommandInput();
    return;
  }
  if (!inputQueue_.empty()) TakeActorInput(inputQueue_.front());
}

void TLcfBattleScene::UpdatePartyCommand() {
  if (!partyCommand_.IsActive()) return;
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
  autoBattle_ = c->Id == 2;
  partyCommand_.Dispose();
  // The windows slide left over nine drawn frames.
  for (int i = 1; i <= 9; ++i) {
    statusWindow_.X = 72 - 8 * i;
    NestedFrame();
  }
  statusWindow_.Layout(layout_, true);
  phase_ = phRunning;
}

void TLcfBattleScene::TakeActorInput(int position) {
  TLcfgPlayerItem* a = Actor(position);
  if (!a) return;
  currentActor_ = position;
  if (autoBattle_ || a->ActorRecord().autoBattle || a->IsBerserk() || a->IsConfused()) {
    a->action.Reset();
    a->action.kind = A::akAuto;
    lastCommandActor_ = a->Id;
    BecomeReady({true, position});
    return;
  }
  std::vector<TBattleCommand> commands;
  const TLcfDataBase& db = *parts_.DataBase;
  for (int k = 0; k < 6; ++k) {
    const int32_t id = a->BattleCommandAt(k);
    if (id <= 0) break;
    const TLcfBattleCMDItem* cmd = db.battle.battleCommands.Find(id);
    if (!cmd) continue;
    bool enabled = true;
    if (cmd->type == TLcfBattleCMDItem::kEscape) enabled = CanEscape() && condition_ != bcPincer;
    commands.push_back({cmd->name, enabled, id});
  }
  commands.push_back({db.vocabulary.menuRow, true, 0});
  const int x = layout_ == blTraditional ? 28 : layout_ == blAlternative ? 244 : 0;
  const int y = layout_ == blGauge ? 80 : 160;
  actorCommand_.Open(x, y, 76, 80, std::move(commands), false);
  actorCommand_.SetInputEnabled(true);
  phase_ = phActorCommand;
}

void TLcfBattleScene::UpdateCommandInput() {
  TLcfgPlayerItem* a = Actor(currentActor_);
  if (!a || !a->CanAct()) {
    actorCommand_.Dispose();
    CloseSubWindows();
    choosingActor_ = false;
    monsterWindow_.SetCursorShown(false);
    choosingMonster_ = false;
    phase_ = phRunning;
    return;
  }
  if (choosingMonster_) {
    monsterWindow_.SetMonsters(MonsterEntries());
    if (InputTriggered(kBtnCancel)) {
      Runtime.System.PlaySound(skCancel);
      choosingMonster_ = false;
      monsterWindow_.SetInputEnabled(false);
      monsterWindow_.SetCursorShown(false);
      if (subWindow_ == 1 && skillWindow_) skillWindow_->SetInputEnabled(true);
      else if (subWindow_ == 2 && itemWindow_) itemWindow_->SetInputEnabled(true);
      else actorCommand_.SetInputEnabled(true);
      return;
    }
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
      actorCommand_.Dispose();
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
    Runtime.System.PlaySound(skCancel);
    actorCommand_.Dispose();
    phase_ = phRunning;
    return;
  }
  if (!actorCommand_.IsActive() || !InputTriggered(kBtnDecision)) return;
  const TBattleCommand* c = actorCommand_.Selected();
  if (!c) return;
  const TLcfBattleCMDItem* cmd = c->Id > 0 ? parts_.DataBase->battle.battleCommands.Find(c->Id) : nullptr;
  auto confirm = [&](uint8_t basic) {
    Runtime.System.PlaySound(skDecision);
    a->action.Reset();
    a->action.kind = A::akBasic;
    a->action.basicKind = basic;
    lastTargetKind_ = A::tkNone;
    lastCommandActor_ = a->Id;
    a->lastCommand = c->Id;
    actorCommand_.Dispose();
    BecomeReady({true, currentActor_});
    phase_ = phRunning;
  };
  if (!cmd) {
    // The row entry: refused in the row nearest the enemies when fewer than
    // two members stand there.
    int there = 0;
    for (int i = 0; i < parts_.Party->MemberCount(); ++i)
      if (TLcfgPlayerItem* m = Actor(i); m && m->battleRow == a->facing) ++there;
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
      actorCommand_.SetInputEnabled(false);
      monsterWindow_.SetMonsters(MonsterEntries());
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
      actorCommand_.SetInputEnabled(false);
      subWindow_ = 2;
      break;
    default:
      if (!skillWindow_) break;
      Runtime.System.PlaySound(skDecision);
      pendingCommand_ = c->Id;
      pendingSkill_ = pendingItem_ = 0;
      skillWindow_->SetupBattle(*a, layout_, c->Id);
      skillWindow_->SetInputEnabled(true);
      actorCommand_.SetInputEnabled(false);
      subWindow_ = 1;
      break;
  }
}

void TLcfBattleScene::BecomeReady(TBattlerRef ref) {
  parts_.Party->CountTurn();
  if (ref.Actor) {
    TLcfgPlayerItem* a = Actor(ref.Index);
    if (!a) return;
    ++a->turnCounter;
    actionQueue_.push_back(ref);
    if (a->action.kind == A::akAuto) ChooseActorAction(*a, ref.Index, *troop_);
    auto it = std::find(inputQueue_.begin(), inputQueue_.end(), ref.Index);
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
  if (parts_.Events) parts_.Events->ClearPageFlags();
  checkEvents_ = true;
}

// ------------------------------------------------------------ actions

bool TLcfBattleScene::CanStillAct(TBattlerRef ref) {
  TLcfgUnitItem* u = Unit(ref);
  if (!u) return false;
  const A& act = u->action;
  if (act.kind == A::akSkill && !u->CanUseSkill(act.skillId)) return false;
  if (act.kind == A::akItem && !parts_.Party->HasItem(act.itemId)) return false;
  if (act.targetKind == A::tkOneActor && act.targetIndex >= parts_.Party->MemberCount()) return false;
  return true;
}

void TLcfBattleScene::ExecuteActions() {
  if (actionQueue_.empty() || victoryPending_ || defeatPending_ || resultState_ != rsFighting) return;
  if (phase_ != phRunning && phase_ != phActorCommand) return;
  const TBattlerRef b = actionQueue_.front();
  TLcfgUnitItem* u = Unit(b);
  if (!u || (b.Actor && Actor(b.Index)->PermanentlyUnable()) || (!b.Actor && firstStrike_)) {
    if (u) u->actionStatus = 0;
    actionQueue_.erase(actionQueue_.begin());
    return;
  }
  RunEvents(bpBeforeAction, u);
  // A page may have changed the party: the head is looked at again next
  // frame.
  if (actionQueue_.empty() || !(actionQueue_.front() == b) || Unit(b) != u) return;
  if (AnimationPlaying()) return;
  for (size_t i = 0; i < troop_->Count(); ++i)
    if (troop_->Items(i)->actionStatus == 2) return;
  for (int i = 0; i < parts_.Party->MemberCount(); ++i) {
    TLcfgPlayerItem* a = Actor(i);
    if (!a || a->actionStatus != 2) continue;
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
      // An idle actor that cannot act leaves the queue, so the battle
      // cannot stall on it; its gauge refills and it chooses again.
      actionQueue_.erase(actionQueue_.begin());
    }
    return;
  }
  if (u->action.kind == A::akAuto || u->IsBerserk() || u->IsConfused()) {
    if (b.Actor)
      ChooseActorAction(*Actor(b.Index), b.Index, *troop_);
    else
      u->ChooseAction();
  }
  if (!b.Actor) FlashBattler(*u, 31, 31, 31, 10, 10);
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && a != u) a->ProcessStateTurns();
  for (size_t i = 0; i < troop_->Count(); ++i)
    if (troop_->Items(i) != u) troop_->Items(i)->ProcessStateTurns();
  u->ProcessStateTurns();
  if (u->action.kind == A::akNone) {
    if (!b.Actor) u->flashDuration = 0, u->flashStrength = 0;
    u->actionStatus = 0;
    actionQueue_.erase(actionQueue_.begin());
    return;
  }
  u->actionStatus = 2;
  RunAction(b);
  firstStrike_ = false;
  if (u->action.switchOn > 0) Runtime.System.SetSwitch(u->action.switchOn, 1);
  if (u->action.switchOff > 0) Runtime.System.SetSwitch(u->action.switchOff, 0);
  if (u->action.switchOn > 0 || u->action.switchOff > 0) {
    if (services_.RefreshMapPages) services_.RefreshMapPages();
  }
  if (!b.Actor && !Runtime.MessageWindow.Exists()) RunEvents(bpAfterAction, u);
  if (!u->action.IsDefending() && !b.Actor) u->action.Reset();
  if (!b.Actor) u->actionStatus = 0;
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

void TLcfBattleScene::WaitAnimation() {
  while (AnimationPlaying()) NestedFrame();
}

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

void TLcfBattleScene::PlayAnimation(bool onActors, int32_t animationId, int target, bool mirrored) {
  const TLcfAnimationItem* record = animationId > 0 ? parts_.DataBase->animations.Find(animationId) : nullptr;
  if (animationId > 0 && !record) RaiseMessage(kMsgAnimation, "animation " + std::to_string(animationId));
  (onActors ? actorAnimation_ : troop_->Animation).Play(animationId, record, mirrored, target);
}

void TLcfBattleScene::MonsterAttack(TLcfgMonsterItem& m, bool twice) {
  A& act = m.action;
  std::vector<TLcfgUnitItem*> targets = Targets(act.targetKind, act.targetIndex, false);
  if (targets.empty()) return;
  const bool mirror = parts_.DataBase->system.invertAnimations && m.facing == 0;
  const bool onActors = act.targetKind == A::tkOneActor || act.targetKind == A::tkAllActors;
  int target = TLcfgBattleAnimation::kAllTargets;
  if (act.targetKind == A::tkOneActor || act.targetKind == A::tkOneMonster) {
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
          ShowLine("Attaque double");
          MonsterAttack(m, true);
          break;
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
      m.Transform(act.monsterId);
      ShowLine(m.GetName() + parts_.DataBase->vocabulary.enemyTransform);
      WaitFrames(20, 30);
      break;
    default: break;
  }
}

void TLcfBattleScene::SelfDestruct(TLcfgMonsterItem& m) {
  m.present = 0;
  Runtime.System.PlaySound(skEnemyDeath);
  m.StartVanish();
  for (int i = 0; i < parts_.Party->MemberCount(); ++i) {
    TLcfgPlayerItem* a = Actor(i);
    if (!a || !a->IsAlive()) continue;
    const int32_t d = std::max(0, m.Attack() - a->Defense() / 2);
    a->ApplyDamage(TLcfgUnitItem::AttackVariance(d), 128, 10, 100);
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
  if (payCost) user.LoseMP(user.SkillMPCost(s));
  if (s.skillType == 3) {
    Runtime.System.PlaySound(s.sound);
    Runtime.System.SetSwitch(s.switchId, 1);
    CloseLine();
    RunEvents(bpAfterAction, &user);
    return;
  }
  if (s.skillType != 0) return;
  const bool cures = s.stateEffect == 0 && s.HasState(kDeathState) && s.scope >= 2;
  std::vector<TLcfgUnitItem*> targets = Targets(targetKind, targetIndex, cures);
  if (targets.empty()) return;
  // A skill aimed at the other side may be turned back by a reflecting
  // target: its animation shows where it was aimed, then it goes against the
  // user's side. A reflected skill is never reflected again, so two sides
  // that both reflect cannot throw it back and forth for ever.
  const bool enemyScope = s.scope <= 1;
  if (enemyScope && !reflecting_ &&
      std::any_of(targets.begin(), targets.end(), [](TLcfgUnitItem* t) { return t->ReflectsSkills(); })) {
    PlaySkillAnimation(s, targetKind, targets);
    WaitAnimation();
    int userPosition = user.IsMonster() ? user.Id - 1 : 0;
    for (int i = 0; !user.IsMonster() && i < parts_.Party->MemberCount(); ++i)
      if (Actor(i) == &user) userPosition = i;
    const TBattleAim aim = ReflectedAim({targetKind, targetIndex}, userPosition);
    reflecting_ = true;
    try {
      ApplySkill(user, skillId, aim.Kind, aim.Index, false);
    } catch (...) {
      reflecting_ = false;
      throw;
    }
    reflecting_ = false;
    return;
  }
  PlaySkillAnimation(s, targetKind, targets);
  // Monsters act inside the scene's update and wait here; an actor's pose
  // sequence waits for the animation itself before walking back.
  if (user.IsMonster()) WaitAnimation();
  for (TLcfgUnitItem* t : targets) {
    const int32_t power = TLcfgUnitItem::SkillPower(user, s, *t);
    const int32_t chance = TLcfgUnitItem::SkillHitChance(user, s, *t);
    TLcfgUnitItem::ApplySkill(user, s, *t, power, chance);
  }
}

void TLcfBattleScene::MonsterSkill(TLcfgMonsterItem& m) {
  const TLcfSkillItem& s = parts_.DataBase->skills.Lookup(m.action.skillId);
  ShowLine(m.GetName() + s.useMessage1);
  WaitFrames(20, 30);
  ApplySkill(m, s.Id, m.action.targetKind, m.action.targetIndex, true);
  WaitFrames(20, 20);
}

void TLcfBattleScene::ActorEscape(int position) {
  TLcfgPlayerItem* a = Actor(position);
  if (GameRandom().Range(0, 99) < escapeChance_ || firstStrike_) {
    for (int i = 0; i < parts_.Party->MemberCount(); ++i)
      if (TLcfgPlayerItem* m = Actor(i)) m->action.Reset();
    Runtime.System.PlaySound(skEscape);
    phase_ = phEscaping;
    for (int i = 0; i < parts_.Party->MemberCount(); ++i)
      if (TLcfgPlayerItem* m = Actor(i); m && !m->PermanentlyUnable()) m->pose = 16;
    return;
  }
  ShowLine(parts_.DataBase->vocabulary.escapeFailure);
  WaitFrames(10, 30);
  CloseLine();
  escapeChance_ = std::min(100, escapeChance_ + 10);
  if (a) {
    a->action.Reset();
    a->action.kind = A::akBasic;
    a->action.basicKind = A::bkStandBy;
    a->pose = kPoseStanding;
  }
}

void TLcfBattleScene::FleeParty() {
  escapeChance_ = 100;
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && !a->PermanentlyUnable()) ActorEscape(i);
}

void TLcfBattleScene::FleeMonsters(int position) {
  escapeChance_ = 100;
  for (size_t i = 0; i < troop_->Count(); ++i)
    if ((position < 0 || int(i) == position) && troop_->Items(i)->IsAlive()) MonsterEscape(*troop_->Items(i));
}

void TLcfBattleScene::ShowHiddenMonster(int position) {
  TLcfgMonsterItem& m = troop_->At(position);
  m.present = 1;
  monsterWindow_.SetMonsters(MonsterEntries());
}

void TLcfBattleScene::SetBackdrop(const std::string& name) {
  Runtime.BattleTest.backdrop = name;
  Runtime.BattleTest.terrainId = 0;
  terrainBackground_ = false;
  backdrop_.FreeImage();
  backdrop_.AutoSize = true;
  if (!name.empty() && parts_.Loader) parts_.Loader("Backdrop", name, backdrop_);
}

// ------------------------------------------------------------ the actors' pose sequence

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
          h = {};
          const TLcfItemItem* weapon = a->Weapon(hand);
          const TLcfCBADataItem* data = weapon ? weapon->battleAnimations.Find(a->Id) : nullptr;
          if (!data) continue;
          if (hand == 0) {
            st.Movement = Clamp(data->movement, 0, 3);
            st.AfterImage = data->afterImage != 0;
            strikes = int(Clamp<int64_t>(int64_t(data->extraStrikes) + 1, 1, 10));
          }
          if (data->strikeDisplay == 1) {
            h.StrikeAnimation = data->battleAnimationId;
          } else if (data->weaponIndex >= 0 && set && size_t(data->weaponIndex) < set->weapons.Count()) {
            st.Graphic.SetWeapon(hand, TLcfBattlerGraphic::wkWeapon, set, data->weaponIndex);
          }
          if (data->ranged) {
            h.Ranged = true;
            h.FlightTime = ProjectileTime(data->rangedSpeed);
            if (data->rangedWeaponIndex >= 0 && set && size_t(data->rangedWeaponIndex) < set->weapons.Count())
              st.Graphic.SetWeapon(hand, TLcfBattlerGraphic::wkProjectile, set, data->rangedWeaponIndex);
          }
        }
        st.StrikesDue = strikes;
        if (a->HasDualAttack() || act.basicKind == A::bkDoubleAttack) st.StrikesDue *= 2;
        st.StrikesDue *= ComboRepeats(db.battle, a->lastCommand, a->comboCommand, a->comboCount);
        st.StrikesDue *= st.HandCount;
        std::vector<TLcfgUnitItem*> t = Targets(act.targetKind, act.targetIndex, false);
        if (st.Movement == 3 && act.targetKind != A::tkOneMonster) st.Movement = 0;
        if (!t.empty()) {
          const TLcfgMonsterItem* m = static_cast<const TLcfgMonsterItem*>(t[0]);
          const int half = m->IsMonster() ? m->graphic.Width() / 2 : 24;
          a->targetX = a->x > t[0]->x ? t[0]->x + half + 24 : t[0]->x - half - 24;
          a->targetY = t[0]->y;
        }
        if (st.Movement == 1 || st.Movement == 2) {
          a->targetX = a->homeX + (a->facing == 0 ? -24 : 24);
          a->targetY = a->homeY;
        }
        st.Hand = 0;
        st.PoseOfStrike = 1;
        a->currentHand = 0;
        a->pose = st.Movement ? 12 : 1;
        st.Stage = st.Movement ? 1 : 2;
        if (st.Stage == 2) BeginStrike(position);
        return;
      }
      case A::bkDefend:
        a->pose = 10;
        break;
      case A::bkEscape: ActorEscape(position); break;
      case A::bkStandBy: a->pose = 17; break;
      case A::bkChangeRow:
        a->battleRow = 1 - a->battleRow;
        a->pose = 11;
        break;
      default: break;
    }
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
    if (st.Movement == 3 && s.scope != 0) st.Movement = 0;
    st.StrikesDue = ComboRepeats(db.battle, a->lastCommand, a->comboCommand, a->comboCount);
    a->targetX = a->homeX + (st.Movement ? (a->facing == 0 ? -24 : 24) : 0);
    a->targetY = a->homeY;
    st.PoseOfStrike = 5;
    a->pose = st.Movement ? 12 : 5;
    st.Stage = st.Movement ? 1 : 2;
    ShowLine(a->GetName() + s.useMessage1);
    return;
  }
  if (act.kind == A::akItem) {
    st.PoseOfStrike = 6;
    a->pose = 6;
    st.Stage = 2;
    return;
  }
  a->actionStatus = 0;
}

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
  if (!record || record->frames.Count() == 0) {
    st.PoseAnimationSlot = -1;
    return;
  }
  if (slot != st.PoseAnimationSlot) {
    st.PoseAnimation.SetAnimation(record, a->facing == 1, true);
    st.PoseAnimationSlot = slot;
    st.PoseAnimationCounter = 0;
    return;
  }
  ++st.PoseAnimationCounter;
}

void TLcfBattleScene::BeginStrike(int position) {
  if (position < 0 || size_t(position) >= actors_.size()) return;
  TLcfgPlayerItem* a = Actor(position);
  TActorState& st = *actors_[size_t(position)];
  st.Counter = 0;
  st.StrikeAnimating = false;
  st.StrikeCounter = 0;
  if (!a || a->action.kind != A::akBasic) return;
  st.Hand = st.HandCount > 1 ? st.StrikesDone % st.HandCount : 0;
  a->currentHand = st.Hand;
  st.PoseOfStrike = st.Hand == 0 ? 1 : 2;
  // The next hand takes its pose once the last strike's animation is over.
  if (!AnimationPlaying()) a->pose = uint8_t(st.PoseOfStrike);
  const TActorState::THand& h = st.Hands[size_t(st.Hand)];
  if (h.StrikeAnimation > 0) {
    if (const TLcfAnimationItem* record = parts_.DataBase->animations.Find(h.StrikeAnimation)) {
      st.StrikeAnimation.SetAnimation(record, a->facing == 1, true);
      st.StrikeAnimating = st.StrikeAnimation.FrameCount() > 0;
    }
  }
  // A projectile flies to the one monster aimed at, or to the middle of
  // them all when the attack hits every monster.
  std::vector<TLcfgUnitItem*> targets = Targets(a->action.targetKind, a->action.targetIndex, false);
  if (a->HasAttackAll()) targets = Targets(A::tkAllMonsters, 0, false);
  if (!targets.empty()) {
    int64_t x = 0, y = 0;
    for (TLcfgUnitItem* t : targets) x += t->x, y += t->y;
    st.ShotTarget = {int32_t(x / int64_t(targets.size())), int32_t(y / int64_t(targets.size()))};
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
    if (h.Ranged) return st.Counter >= h.FlightTime;
    if (st.StrikeAnimating) return st.StrikeCounter >= 2 * st.StrikeAnimation.FrameCount() - 2;
  }
  if (st.PoseAnimationSlot >= 0 && st.PoseAnimationSlot == ActorPoseSlot(position))
    return st.PoseAnimationCounter >= 2 * st.PoseAnimation.FrameCount() - 2;
  return st.Counter >= 60;
}

// The hurt pose lasts to the next 60 counts of the actor's cycle, or, drawn as
// a battle animation, until that animation has played.
bool TLcfBattleScene::HurtPoseOver(int position) const {
  const TActorState& st = *actors_[size_t(position)];
  if (st.PoseAnimationSlot >= 0 && st.PoseAnimationSlot == ActorPoseSlot(position))
    return st.PoseAnimationCounter >= 2 * st.PoseAnimation.FrameCount() - 2;
  const TLcfgPlayerItem* a = Actor(position);
  return a && a->animationCounter % 60 == 0;
}

void TLcfBattleScene::ActorStrike(int position) {
  TLcfgPlayerItem* a = Actor(position);
  A& act = a->action;
  const TLcfDataBase& db = *parts_.DataBase;
  if (act.kind == A::akBasic) {
    std::vector<TLcfgUnitItem*> targets = Targets(act.targetKind, act.targetIndex, false);
    if (a->HasAttackAll()) targets = Targets(A::tkAllMonsters, 0, false);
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
    a->LoseMP(a->HalvesMPCost() ? (a->WeaponMPCost() + 1) / 2 : a->WeaponMPCost());
    for (TLcfgUnitItem* t : targets)
      if (t->IsAlive()) TLcfgUnitItem::NormalAttack(*a, *t);
  } else if (act.kind == A::akSkill) {
    ApplySkill(*a, act.skillId, act.targetKind, act.targetIndex, true);
    CloseLine();
  } else if (act.kind == A::akItem) {
    UseItem(position);
  }
}

void TLcfBattleScene::UseItem(int position) {
  TLcfgPlayerItem* a = Actor(position);
  A& act = a->action;
  const TLcfItemItem* item = parts_.DataBase->items.Find(act.itemId);
  if (!item) return;
  parts_.Party->UseItemCharge(act.itemId);
  ShowLine(item->name);
  if (act.skillId > 0) {
    // Equipment and special items cast their skill without its MP cost.
    ApplySkill(*a, act.skillId, act.targetKind, act.targetIndex, false);
    return;
  }
  Runtime.System.PlaySound(skItem);
  for (TLcfgUnitItem* t : Targets(act.targetKind, act.targetIndex, true)) t->ApplyMedicine(*item);
}

void TLcfBattleScene::UpdateActor(int position) {
  TLcfgPlayerItem* a = Actor(position);
  if (!a) return;
  TActorState& st = *actors_[size_t(position)];
  UpdatePoseAnimation(position);
  UpdateBattlerFlashAndShake(*a);
  if (a->popupTimer > 0) a->popupTimer = std::max(0, a->popupTimer - 4);
  a->animationCounter += 2;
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
        a->x = target.X, a->y = target.Y;
        st.Counter = 0;
        st.Stage = 2;
        a->pose = uint8_t(st.PoseOfStrike);
        BeginStrike(position);
      }
      break;
    case 2: {
      // A projectile or a strike animation of the next hand waits for the
      // last strike's animation; a plain strike counts on meanwhile.
      const bool quiet = !AnimationPlaying();
      const bool attack = a->action.kind == A::akBasic;
      if (quiet && attack && (a->pose == 1 || a->pose == 2)) a->pose = uint8_t(st.PoseOfStrike);
      if (quiet || !(attack && st.Hands[size_t(st.Hand)].Ranged)) st.Counter += 2;
      if (st.StrikeAnimating && quiet) ++st.StrikeCounter;
      if (a->PermanentlyUnable()) {
        st.Stage = 0;
        a->actionStatus = 0;
        break;
      }
      if (StrikeDue(position) && !AnimationPlaying() && !striking_) {
        // A strike may run frames of its own (a switch skill's events);
        // the actor's sequence does not step again inside them.
        ++st.StrikesDone;
        st.Counter = 0;
        striking_ = true;
        try {
          ActorStrike(position);
        } catch (...) {
          striking_ = false;
          throw;
        }
        striking_ = false;
        if (st.StrikesDone >= st.StrikesDue) {
          st.StrikeAnimating = false;
          a->currentHand = 0;
          if (st.Movement) {
            st.Stage = 3;
            a->pose = 13;
            st.Counter = kMoveCounts + 1;
          } else {
            st.Stage = 4;
          }
        } else {
          BeginStrike(position);
        }
      }
      break;
    }
    case 3:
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
      CheckEnd();
      break;
    default: break;
  }
  // Standing poses follow the states and the defence.
  if (st.Stage == 0 && resultState_ == rsFighting) {
    if (a->pose == 8 && HurtPoseOver(position)) {
      const uint8_t back = a->savedPose;
      a->pose = (back == 1 || back == 2 || back == 5 || back == 13) ? back : uint8_t(kPoseStanding);
    }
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
    if (a->pose == 16 && CanEscape()) a->x += a->facing == 0 ? 6 : -6;
  }
  if (resultState_ == rsVictory && !a->IsDead()) a->pose = 14;
  // Cells: strike poses step by the set's speed, defending stays on its last.
  const int c = a->animationCounter;
  if (a->pose == 1 || a->pose == 2 || a->pose == 5)
    st.Cell = std::min(2, st.Counter / std::max(1, st.SetSpeed));
  else if (a->pose == 10)
    st.Cell = std::min(2, c / 20);
  else {
    static const int cycle[4] = {0, 1, 2, 1};
    st.Cell = cycle[(c / 20) % 4];
  }
  // After-images remember where the actor stood.
  st.Trail[2] = st.Trail[1];
  st.Trail[1] = st.Trail[0];
  st.Trail[0] = {a->x, a->y};
}

// ------------------------------------------------------------ the end

int TLcfBattleScene::LivingActorCount() const {
  int n = 0;
  for (int i = 0; parts_.Party && i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && a->IsAlive()) ++n;
  return n;
}

bool TLcfBattleScene::AllActorsOut() const {
  for (int i = 0; parts_.Party && i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && !a->PermanentlyUnable() && a->IsAlive()) return false;
  return true;
}

void TLcfBattleScene::CheckEnd() {
  if (!started_ || resultState_ != rsFighting || ending_) return;
  if (parts_.Party->MemberCount() == 0) EndBattle(brEscape);
  if (!defeatPending_ && !victoryPending_) {
    if (AllActorsOut()) {
      defeatPending_ = true;
      countdown_ = kEndCountdown;
    } else if (troop_->LivingCount() == 0) {
      victoryPending_ = true;
      countdown_ = kEndCountdown;
      monsterWindow_.SetMonsters(MonsterEntries());
    }
  }
}

void TLcfBattleScene::Victory() {
  resultState_ = rsVictory;
  actorCommand_.Dispose();
  CloseLine();
  Runtime.System.PlayMusic(Runtime.System.Music(mkVictory));
  WaitFrames(30, 30);
  TBattleRewards rewards;
  for (size_t i = 0; i < troop_->Count(); ++i) {
    const TLcfgMonsterItem& m = *troop_->Items(i);
    if (!m.present && m.fadeCounter == 0 && m.HP > 0) continue;
    if (!m.present && m.HP > 0) continue;
    const TLcfMonsterItem& r = m.Record();
    rewards.Experience += r.exp;
    rewards.Gold += r.gold;
    if (r.dropItem > 0 && DropFalls(r.dropChance, GameRandom().Range(0, 99))) rewards.Drops.push_back(r.dropItem);
  }
  ClampRewards(rewards);
  const TLcfDataBase& db = *parts_.DataBase;
  Runtime.MessagePool.Clear();
  for (const std::string& line : VictoryLines(db.vocabulary, rewards, [&db](int32_t id) {
         const TLcfItemItem* item = db.items.Find(id);
         return item ? item->name : std::string();
       }))
    Runtime.MessagePool.Add(line);
  ShowMessagePool();
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && a->HP > 0) a->GainExp(rewards.Experience, true);
  parts_.Party->GainGold(rewards.Gold);
  for (int32_t item : rewards.Drops) parts_.Party->GainItem(item, 1);
  ShowMessagePool();
  EndBattle(brVictory);
}

void TLcfBattleScene::Defeat() {
  resultState_ = rsDefeat;
  actorCommand_.Dispose();
  CloseLine();
  Runtime.System.PlayMusic(Runtime.System.Music(mkGameOver));
  WaitFrames(60, 60);
  Runtime.MessagePool.Clear();
  Runtime.MessagePool.Add(parts_.DataBase->vocabulary.defeat);
  ShowMessagePool();
  EndBattle(brDefeat);
}

void TLcfBattleScene::EscapeByPhase() {
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i)) a->action.Reset();
  Runtime.System.PlaySound(skEscape);
  WaitFrames(10, 30);
  EndBattle(brEscape);
}

void TLcfBattleScene::EndBattle(int result) {
  // Once: a timer or an event command during the end sequence changes
  // nothing, so rewards and counters are never lost or doubled.
  if (ending_) return;
  ending_ = true;
  lastResult_ = result;
  TBattleTestSetup& request = Runtime.BattleTest;
  if (request.result) request.result(result);
  for (int i = 0; parts_.Actors && i < int(parts_.Actors->Count()); ++i) parts_.Actors->Items(size_t(i))->EndBattleCleanup();
  EraseTransition(Runtime.System.Transition(tkBattleEndErase));
  const bool wasEvent = request.eventBattle;
  const bool continues = request.defeatContinues;
  resultState_ = rsEnded;
  if (parts_.Events) parts_.Events->BattleOver();
  if (services_.StopScreenFlash) services_.StopScreenFlash();
  const TBattleEndRoute route =
      RouteBattleEnd(result, Runtime.Facts.IsBattleTest, wasEvent, continues, parts_.DataBase->battle);
  if (route.WaitBeforeGameOver) {
    for (int i = 0; i < 30; ++i) IdleFrame();
  }
  if (route.Counted) {
    TLcfgPartyInfo& party = *parts_.Party;
    party.CountBattle();
    if (result == brVictory) party.CountVictory();
    if (result == brEscape) party.CountEscape();
    if (result == brDefeat) party.CountDefeat();
    if (services_.RefreshMapPages) services_.RefreshMapPages();
    Runtime.System.Scene = uint8_t(route.Scene);
    for (int i = 0; i < party.MemberCount(); ++i)
      if (TLcfgPlayerItem* a = Actor(i)) a->CureBattleArmorStates();
    const TLcfBattle& settings = parts_.DataBase->battle;
    if (route.DefeatTeleport && services_.Teleport)
      services_.Teleport(settings.defeatMap, settings.defeatX, settings.defeatY, settings.defeatDirection);
    if (route.DefeatCommonEvent && services_.StartCommonEvent) services_.StartCommonEvent(settings.defeatCommonEvent);
    Runtime.System.PlayMusic(Runtime.System.beforeBattleMusic);
    if (services_.RefreshField) services_.RefreshField();
  }
  Runtime.System.Scene = uint8_t(route.Scene);
  started_ = false;
  throw ELcfBattleEnd();
}

// ------------------------------------------------------------ update and draw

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
      checkEvents_ = false;
      RunEvents(bpAfterAction, nullptr);
    }
    ExecuteActions();
  } catch (const ELcfBattleEnd&) {
    // Every nested loop of the battle has been left; the scene byte says
    // where the game goes on.
  }
}

void TLcfBattleScene::DrawActor(TKivrelBoard& board, int position) {
  TLcfgPlayerItem* a = Actor(position);
  if (!a) return;
  TActorState& st = *actors_[size_t(position)];
  const int slot = ActorPoseSlot(position);
  const int sx = services_.ShakeX ? services_.ShakeX() : 0;
  const int x = a->x + sx + a->shakeOffsetX, y = a->y + a->shakeOffsetY;
  const TBattlerFlash flash{a->flashRed, a->flashGreen, a->flashBlue, int(a->flashStrength)};
  const TScreenColour screen = services_.ApplyScreenColour;
  const bool strike = (a->pose == 1 || a->pose == 2) && st.Stage == 2 && a->action.kind == A::akBasic;
  const int hand = a->pose == 2 ? 1 : 0;
  // The hand whose strike is coming, once it has its pose.
  const bool ownStrike = strike && a->pose == st.PoseOfStrike;
  const TActorState::THand& h = st.Hands[size_t(st.Hand)];
  if (ownStrike && st.StrikeAnimating && st.StrikeCounter > 0) {
    // The weapon's battler data show a battle animation in place of the pose.
    const int frame = std::min(st.StrikeCounter / 2, st.StrikeAnimation.FrameCount() - 1);
    st.StrikeAnimation.DrawFrameFlashed(board, x, y, std::max(0, frame), false, flash.Red, flash.Green, flash.Blue,
                                        flash.Level);
  } else {
    const bool weaponInFront = (a->pose == 2 && a->facing == 0) || (a->pose == 1 && a->facing == 1);
    if (strike && !weaponInFront)
      st.Graphic.DrawWeapon(board, hand, TLcfBattlerGraphic::wkWeapon, st.Cell, a->facing, x, y, screen);
    if (st.AfterImage && st.Stage != 0 && st.Movement != 0) {
      static const int opacities[3] = {192, 128, 64};
      for (int k = 2; k >= 0; --k) {
        const TBattlePoint p = st.Trail[size_t(k)];
        const TBattlePoint newer = k == 0 ? TBattlePoint{a->x, a->y} : st.Trail[size_t(k - 1)];
        if (p.X != newer.X && p.Y != newer.Y)
          st.Graphic.DrawPose(board, slot, st.Cell, a->facing, p.X + sx, p.Y, flash, opacities[k], screen);
      }
    }
    if (st.PoseAnimationSlot >= 0 && st.PoseAnimationSlot == slot) {
      const int frame = (st.PoseAnimationCounter / 2) % std::max(1, st.PoseAnimation.FrameCount());
      st.PoseAnimation.DrawFrameFlashed(board, x, y, frame, false, flash.Red, flash.Green, flash.Blue, flash.Level);
    } else {
      st.Graphic.DrawPose(board, slot, st.Cell, a->facing, x, y, flash, 255, screen);
    }
    if (strike && weaponInFront)
      st.Graphic.DrawWeapon(board, hand, TLcfBattlerGraphic::wkWeapon, st.Cell, a->facing, x, y, screen);
  }
  // The projectile, on its way from where the actor stands.
  if (ownStrike && h.Ranged && st.Counter > 1 && st.Counter < h.FlightTime) {
    const TBattlePoint p = ProjectilePosition({a->x, a->y}, st.ShotTarget, st.Counter, h.FlightTime, false);
    st.Graphic.DrawWeapon(board, hand, TLcfBattlerGraphic::wkProjectile, st.Cell, a->facing, p.X + sx, p.Y, screen);
  }
}

void TLcfBattleScene::DrawPopups(TKivrelBoard& board, const std::vector<TOrder>& list) {
  if (!Runtime.SystemGraphic) return;
  for (const TOrder& o : list) {
    TLcfgUnitItem* u = o.Actor ? static_cast<TLcfgUnitItem*>(Actor(o.Index)) : Monster(o.Index);
    if (!u || u->popupTimer < 1 || u->popupTimer > 127) continue;
    TBattlePopup& popup = o.Actor ? actors_[size_t(o.Index)]->Popup : Monster(o.Index)->popup;
    const std::string text = u->popupText.empty() ? std::to_string(u->popupValue) : u->popupText;
    if (popup.Text() != text) popup.Show(*Runtime.SystemGraphic, text, u->popupColour, u->popupTimer);
    popup.SetTimer(u->popupTimer);
    popup.Draw(board, u->x, u->y - (o.Actor ? 24 : Monster(o.Index)->graphic.Height() / 2));
  }
}

void TLcfBattleScene::Draw() {
  TKivrelBoard& board = Screen();
  board.Clear();
  if (!parts_.Party || !troop_) return;
  if (terrainBackground_) {
    if (services_.DrawTerrainBackground) services_.DrawTerrainBackground(board);
  } else if (backdrop_.Width() > 0) {
    if (services_.ApplyScreenColour) services_.ApplyScreenColour(backdrop_);
    const int sx = services_.ShakeX ? services_.ShakeX() : 0;
    board.Draw(sx, 0, backdrop_, backdrop_.BoundsRect());
  }
  std::vector<TOrder> list;
  for (size_t i = 0; i < troop_->Count(); ++i) {
    const TLcfgMonsterItem& m = *troop_->Items(i);
    if (!m.Shown() || !(m.present || m.fadeCounter > 0 || m.vanishCounter > 0)) continue;
    list.push_back({int(i), int64_t(m.y) + m.graphic.Height() / 2 + (m.vanishCounter > 0 ? 1000 : 0), false});
  }
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i)) list.push_back({i, int64_t(a->y) + 24, true});
  SortDrawList(list);
  const int sx = services_.ShakeX ? services_.ShakeX() : 0;
  for (const TOrder& o : list) {
    if (o.Actor) {
      if (!BlinkHidden(0)) DrawActor(board, o.Index);
    } else {
      Monster(o.Index)->Draw(board, sx, 0, services_.ApplyScreenColour);
    }
  }
  troop_->Animation.Draw(board);
  actorAnimation_.Draw(board);
  DrawPopups(board, list);
  if (services_.DrawOverlays) services_.DrawOverlays(board);
  statusWindow_.Draw(board);
  partyCommand_.Draw(board);
  if (skillWindow_) skillWindow_->Draw(board);
  if (itemWindow_) itemWindow_->Draw(board);
  monsterWindow_.Draw(board);
  actorCommand_.Draw(board);
  messageWindow_.Draw(board);
  Runtime.MessageWindow.Draw(board);
  if (choosingMonster_ && Runtime.SystemGraphic) {
    const int target = monsterWindow_.SelectedTroopIndex();
    if (TLcfgMonsterItem* m = Monster(target))
      Runtime.SystemGraphic->DrawMarker(board, m->x - 8, m->y - m->graphic.Height() / 2 - 16, statusFrame_);
  }
  // Timers that run in battle show above the windows when they are visible.
  if (Runtime.SystemGraphic)
    for (int t = 0; t < 2; ++t) {
      const TLcfgPartyInfo::TTimer& timer = parts_.Party->Timer(t);
      if (timer.running && timer.visible && timer.runsInBattle)
        Runtime.SystemGraphic->DrawTimer(board, t == 0 ? 4 : 276, 140, timer.frames);
    }
}

}  // namespace vsk
