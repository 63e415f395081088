#pragma once
// The battle scene: an active-time battle between the party and one troop.
// Gauges fill by agility; a full gauge lets an actor take a command or a
// monster choose one, and the chosen actions wait in a queue that runs one
// action at a time with its animations. Messages, waits and monster actions
// run nested frame loops; the end of the battle leaves them all at once by
// ELcfBattleEnd, which only Update catches.
//
// The scene sits in src/battle and reaches the field, the screen effects,
// the interpreter and the debug scene through TBattleServices and
// IBattleEvents, which the composition root fills.
//
// One class in files by phase:
//   LS_Battle.cpp               parts, the frame loop, Update
//   LS_BattleStart.cpp          start and placement, members joining
//   LS_BattleCommands.cpp       gauges, party and actor commands, targets
//   LS_BattleActions.cpp        the action queue, monsters' actions, skills
//   LS_BattleActorSequence.cpp  an actor's action: poses, strikes, items
//   LS_BattleEnd.cpp            escape, victory and rewards, defeat, routing
//   LS_BattleDraw.cpp           drawing
// LS_BattleActorState.h holds what they share per party position.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/GR_Battler.h"
#include "battle/LGD_BattleAnimation.h"
#include "battle/LS_BattleWindows.h"
#include "shell/LS_Base.h"

namespace vsk {

class TLcfgPartyInfo;
class TLcfgPlayer;
class TLcfItemWindow;
class TLcfSkillWindow;
class TLcfgPlayerItem;
class TLcfgUnitItem;
class TLcfgMonster;
class TLcfgMonsterItem;
class TLcfDataBase;
class TLcfSkillItem;
struct TUnitLinks;
struct TBattlePoint;

// Leaves every nested loop of the battle at once; carries nothing.
class ELcfBattleEnd {};

// The battle interpreter as the scene drives it.
class IBattleEvents {
 public:
  virtual ~IBattleEvents() = default;
  virtual void Reset() {}
  virtual void ClearPageFlags() {}
  // Starts the first page of the troop that holds for the trigger kind;
  // false when none started.
  virtual bool StartNextPage(int /*kind*/, const TLcfgUnitItem* /*acting*/) { return false; }
  virtual bool Running() const { return false; }
  virtual void RunFrame() {}
  // Gives up the page that runs (its lines can no longer run).
  virtual void StopPage() {}
  // The battle has ended: what it held back on the field (the main
  // interpreter, stopped by the party's flight) goes on again.
  virtual void BattleOver() {}
};

// What the battle reaches beside and above it. Every member may be empty.
struct TBattleServices {
  std::function<void()> UpdateScreen;
  std::function<void(int red, int green, int blue, double level, int frames)> FlashScreen;
  std::function<void()> StopScreenFlash;
  std::function<void(int power, int speed, int frames)> ShakeScreen;
  std::function<int()> ShakeX;
  std::function<void(TKivrelSheet& sheet)> ApplyScreenColour;
  std::function<void(TKivrelBoard& board)> DrawOverlays;
  // After the battle: the map's events choose their pages again, the party
  // goes to the defeat destination, a common event starts, the field shows.
  std::function<void()> RefreshMapPages;
  std::function<void(int32_t map, int32_t x, int32_t y, int32_t direction)> Teleport;
  std::function<void(int32_t id)> StartCommonEvent;
  std::function<void()> RefreshField;
  // A terrain that draws its own background: its frame layers are set up
  // (true) or it has none (false); they scroll each frame and are drawn
  // in place of the backdrop picture.
  std::function<bool(int32_t terrainId)> SetUpTerrainBackground;
  std::function<void()> ScrollTerrainBackground;
  std::function<void(TKivrelBoard& board)> DrawTerrainBackground;
  // Test play: F9 in a battle opens the debug scene until it closes.
  std::function<bool()> DebugKeyPressed;
  std::function<void()> RunDebugScene;
};

// What the scene plays with; the composition root hands it in once the
// save data exists.
struct TBattleParts {
  TLcfDataBase* DataBase = nullptr;
  TLcfgPartyInfo* Party = nullptr;
  TLcfgPlayer* Actors = nullptr;
  IBattleEvents* Events = nullptr;
  // Whatever the parts above need kept alive beside the scene.
  std::shared_ptr<void> Owned;
};

// A battler waiting in a queue: an actor by party position or a monster by
// troop position.
struct TBattlerRef {
  bool Actor = false;
  int Index = 0;
  friend bool operator==(const TBattlerRef&, const TBattlerRef&) = default;
};

// TOrder: one entry of the draw list.
struct TOrder {
  int Index = 0;  // troop position or party position
  int64_t Key = 0;
  bool Actor = false;
};
// Sorted by key; equal keys draw the higher index first.
void SortDrawList(std::vector<TOrder>& list);

class TLcfBattleScene : public TLcfScene {
 public:
  enum TPhase : int { phPartyCommand = 0, phRunning = 1, phActorCommand = 2, phEscaping = 4 };
  enum TResultState : int { rsFighting = 0, rsDefeat = 1, rsVictory = 2, rsEnded = 3 };
  static constexpr int kEndCountdown = 60;

  explicit TLcfBattleScene(TGameRuntime& runtime);
  ~TLcfBattleScene() override;

  void Attach(TBattleParts parts, TBattleServices services);
  void Initialize() override;
  void Update() override;
  void Draw() override;

  // Runs up to `maximum` frames; after `minimum` a decision or cancel press
  // ends the wait, and a held speed key keeps it going.
  void WaitFrames(int minimum, int maximum);
  // Ends the battle with a result (0 victory, 1 escape, 2 defeat, 3 other)
  // and raises ELcfBattleEnd. Runs once: a second end (a timer or an event
  // while the end runs) does nothing.
  void EndBattle(int result);
  // One frame of every nested loop: the screen, animations, battlers,
  // windows, countdowns, events, timers.
  void CommonUpdate();

  TLcfgMonster* Troop() const { return troop_.get(); }
  int Phase() const { return phase_; }
  int ResultState() const { return resultState_; }
  int Condition() const { return condition_; }
  int EscapeChancePercent() const { return escapeChance_; }
  bool CanEscape() const;
  const std::vector<TBattlerRef>& ActionQueue() const { return actionQueue_; }
  const std::vector<int>& InputQueue() const { return inputQueue_; }
  TLcfgBattleAnimation& ActorAnimation() { return actorAnimation_; }
  TLcfgBattleAnimation& MonsterAnimation();
  bool AnimationPlaying() const;
  int LastResult() const { return lastResult_; }

  // Battle event commands.
  void ShowHiddenMonster(int position);
  void SetBackdrop(const std::string& name);
  void FleeParty();
  void FleeMonsters(int position);  // -1 every living monster
  // The background is the terrain's frame layers, not a backdrop picture.
  bool TerrainBackground() const { return terrainBackground_; }
  int LastTargetKind() const { return lastTargetKind_; }
  int LastTargetIndex() const { return lastTargetIndex_; }
  int LastCommandActor() const { return lastCommandActor_; }
  void PlayAnimation(bool onActors, int32_t animationId, int target, bool mirrored);
  // The members changed by an event: a new member becomes a battler (placed,
  // with its starting gauge), a removed one leaves the queues, and whatever
  // named members by party position follows them to their new places.
  void SyncParty();
  const TLcfBattleStatusWindow& StatusWindow() const { return statusWindow_; }
  const TLcfBattleMessageWindow& MessageWindow() const { return messageWindow_; }
  // Where the projectiles of the actor's strike fly (none without one).
  std::vector<TBattlePoint> ProjectileTargets(int position) const;
  const TLcfCommandWindow2& PartyCommandWindow() const { return partyCommand_; }
  const TLcfCommandWindow2& ActorCommandWindow() const { return actorCommand_; }
  const TLcfBattleMonsterWindow& MonsterWindow() const { return monsterWindow_; }
  // The state names of the monster under the target cursor, while one is
  // aimed at.
  const TLcfBattleMessageWindow& StateWindow() const { return stateWindow_; }
  // The list open for the actor's command: 0 none, 1 skills, 2 items.
  int SubWindow() const { return subWindow_; }
  // The monster list shows over a list only to aim (the traditional layout
  // places it over the list's first column); the status window shows over
  // a list as the target window of a member chosen from it.
  bool MonsterListShown() const { return subWindow_ == 0 || choosingMonster_; }
  bool TargetStatusShown() const { return choosingActor_ && subWindow_ != 0; }

 private:
  struct TActorState;
  class TActorSide;

  // LS_Battle.cpp: the parts, the frame loop inside the scene (input, the
  // common update, drawing), lines and messages, troop pages.
  TLcfgUnitItem* Unit(TBattlerRef ref) const;
  TLcfgPlayerItem* Actor(int position) const;
  TLcfgMonsterItem* Monster(int position) const;
  void NestedFrame();
  void RunEvents(int kind, const TLcfgUnitItem* acting);
  // `own`: the player's own text (UTF-8) rather than the game's.
  void ShowLine(const std::string& text, bool own = false);
  // Line 0 for a WaitFrames (minimum, maximum), then gone.
  void ShowLineFor(const std::string& text, int minimum, int maximum);
  void CloseLine();
  void ShowMessagePool();

  // LS_BattleStart.cpp: start and placement.
  void StartBattle();
  void PlaceParty();
  void PlaceMember(int position, bool frontFree);
  void OpenPartyCommand();
  // The party command window at x, taking input (phase 0).
  void ShowPartyCommand(int x);
  void RecomputeFacing();

  // LS_BattleCommands.cpp: gauges, the party and actor commands, target
  // choice, the action queue filling.
  void UpdateGauges();
  void UpdatePartyCommand();
  void UpdateCommandInput();
  void UpdateSubWindow();
  // Finishes an entered skill or item command by the scope of its skill:
  // a choice of monster or member, or no choice at all.
  void AimByScope(int scope, bool skill);
  void ConfirmAction(uint8_t kind, int32_t skillId, int32_t itemId, int targetKind, int targetIndex);
  void CloseSubWindows();
  // Every window of a command being entered closed (phase 1).
  void CloseCommandInput();
  void TakeActorInput(int position);
  // The command window of the member at `position`, taking its input or only
  // shown (the one under the status cursor while a member is chosen).
  void OpenActorCommand(int position, bool active);
  // A sub-window or target choice given up: the command window again, on
  // the command that opened it.
  void ReopenActorCommand();
  // Alternative and gauge layouts, phase 1: the status cursor on the members
  // whose gauges are full; a decision takes the one under it.
  void ChooseReadyActor();
  void FlashStatusCursor();
  // The windows slide left as the fight starts and back for the party
  // command.
  void SlideToFight();
  void BackToPartyCommand();
  void ShowTargetStates();
  void BecomeReady(TBattlerRef ref);

  // LS_BattleActions.cpp: running the queue's head, targets, the monsters'
  // actions, skills and their animations.
  void ExecuteActions();
  bool CanStillAct(TBattlerRef ref);
  void RunAction(TBattlerRef ref);
  void MonsterAct(TLcfgMonsterItem& m);
  void MonsterAttack(TLcfgMonsterItem& m, bool twice);
  void MonsterSkill(TLcfgMonsterItem& m);
  void SelfDestruct(TLcfgMonsterItem& m);
  void MonsterEscape(TLcfgMonsterItem& m);
  void WaitAnimation();
  void ApplySkill(TLcfgUnitItem& user, int32_t skillId, int targetKind, int targetIndex, bool payCost);
  // A switch skill's or item's effect: the switch, then the pages after it.
  void TurnSwitchOn(int32_t switchId, const TLcfgUnitItem& user);
  void PlaySkillAnimation(const TLcfSkillItem& skill, int targetKind, const std::vector<TLcfgUnitItem*>& targets);
  std::vector<TLcfgUnitItem*> Targets(int targetKind, int targetIndex, bool deadAllowed) const;
  int RandomLivingActorPosition() const;

  // LS_BattleActorSequence.cpp: an actor's action as a pose sequence
  // (forward, strikes, projectiles, items, back).
  void StartActorAction(int position);
  void MoveTowards(TLcfgPlayerItem& actor, const TLcfgUnitItem& target);
  void UpdateActor(int position);
  // Readies the strike of the hand whose turn it is: its pose, the battle
  // animation drawn in its place, the projectiles' targets.
  void BeginStrike(int position);
  // The next strike, or the way back once every strike is done.
  void NextStrike(int position);
  // Whom the strike of the hand whose turn it is hits.
  std::vector<TLcfgUnitItem*> StrikeTargets(int position) const;
  // The slot of the battler set that shows an actor's pose now.
  int ActorPoseSlot(int position) const;
  void UpdatePoseAnimation(int position);
  bool HurtPoseOver(int position) const;
  bool StrikeDue(int position) const;
  void ActorStrike(int position);
  void UseItem(int position);

  // LS_BattleEnd.cpp: escape, victory with rewards, defeat, routing.
  void ActorEscape(int position);
  void CheckEnd();
  void Victory();
  void Defeat();
  void EscapeByPhase();
  int LivingActorCount() const;
  bool AllActorsOut() const;

  // LS_BattleDraw.cpp: drawing, and the rows the windows show.
  void DrawActor(TKivrelBoard& board, int position);
  void DrawPopups(TKivrelBoard& board, const std::vector<TOrder>& list);
  std::vector<TBattleStatusRow> StatusRows() const;
  std::vector<TBattleMonsterEntry> MonsterEntries() const;

  TBattleParts parts_;
  TBattleServices services_;
  std::unique_ptr<TUnitLinks> links_;
  std::unique_ptr<TLcfgMonster> troop_;
  std::unique_ptr<TActorSide> actorSide_;
  std::array<std::unique_ptr<TActorState>, 4> actors_;
  // The actor shown at each party position, and the states of members an
  // event took away during their own action (kept until the next battle,
  // as that action may still be on the stack).
  std::array<int32_t, 4> shownIds_{};
  std::vector<std::unique_ptr<TActorState>> retired_;
  // Every picture of the battle comes through the game's loader.
  TSheetLoader loader_;
  TLcfgBattleAnimation actorAnimation_;

  bool started_ = false;
  int phase_ = phPartyCommand;
  int resultState_ = rsFighting;
  bool defeatPending_ = false, victoryPending_ = false;
  int countdown_ = 0;
  std::vector<int> inputQueue_;
  std::vector<TBattlerRef> actionQueue_;
  int currentActor_ = -1;
  int escapeChance_ = 0;
  bool autoBattle_ = false;
  bool choosingMonster_ = false;
  bool choosingActor_ = false;
  int lastTargetKind_ = 0, lastTargetIndex_ = 0, lastCommandActor_ = 0;
  bool checkEvents_ = false;
  // The actor whose action ended since the pages were last looked at: the
  // pages after it see it as the acting battler (its HP tests need one).
  const TLcfgUnitItem* actedLast_ = nullptr;
  bool ending_ = false;
  int lastResult_ = -1;
  int condition_ = 0;
  int layout_ = 0;
  bool firstStrike_ = false;
  int32_t pendingCommand_ = 0;
  int statusFrame_ = 0;
  bool striking_ = false;
  // A skill being turned back by reflection is not turned back again.
  bool reflecting_ = false;

  TKivrelSheet backdrop_;
  bool terrainBackground_ = false;
  TLcfBattleStatusWindow statusWindow_;
  TLcfCommandWindow2 partyCommand_;
  TLcfCommandWindow2 actorCommand_;
  TLcfBattleMonsterWindow monsterWindow_;
  TLcfBattleMessageWindow messageWindow_;
  // The states of the monster under the target cursor.
  TLcfBattleMessageWindow stateWindow_;
  // Whose command window stands open, and where its cursor was when a
  // sub-window took its place.
  int commandActor_ = -1;
  int commandCursor_ = 0;
  int flashCounter_ = 0;
  bool sliding_ = false;
  // The actor's skill and item lists (built once the party is attached),
  // which list is open, and what the target choice will finish.
  std::unique_ptr<TLcfSkillWindow> skillWindow_;
  std::unique_ptr<TLcfItemWindow> itemWindow_;
  int subWindow_ = 0;  // 0 none, 1 skills, 2 items
  TBattlerRef pendingTarget_;
  int32_t pendingSkill_ = 0, pendingItem_ = 0;
};

}  // namespace vsk
