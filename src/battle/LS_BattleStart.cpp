// The battle scene's start: background, troop, placing the party, the opening
// lines, and members who join or leave while it runs.
#include "battle/LS_Battle.h"

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/LGD_Monster.h"
#include "battle/LS_BattleActorState.h"
#include "common/VskError.h"
#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Unit.h"
#include "shell/GameRuntime.h"
#include "ui/PartyWindows.h"

namespace vsk {

using A = TLcfgUnitActItem;

// The order matters: condition and first strike are settled before the troop and party are placed,
// because both placements read them. Facing comes after placement since it compares x positions,
// and the start events run last, inside OpenPartyCommand.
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
  // The picture below is only a fallback, for when there is no terrain, no service to draw it, or
  // the service reports failure.
  terrainBackground_ = request.terrainId > 0 && services_.SetUpTerrainBackground &&
                       services_.SetUpTerrainBackground(request.terrainId);
  if (!terrainBackground_ && !request.backdrop.empty()) loader_("Backdrop", request.backdrop, backdrop_);
  // Being caught from behind or in a pincer cancels a first strike. This must happen before
  // SetupTroop and the starting gauges use the flag.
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
  // The special line appears for the conditions that favour the party, and for a plain first
  // strike. The unfavourable ones below get the same pause without text.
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

// Takes two passes, because PlaceMember has to know whether anyone able stands in the front row
// (row 0) before the first member is placed. The ids stored here are what SyncParty later compares
// the party with.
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

// Resets one member's battle state and sets the starting position. The slot in actors_ must
// already hold a state object, since it is dereferenced unchecked.
void TLcfBattleScene::PlaceMember(int position, bool frontFree) {
  TLcfgPartyInfo& party = *parts_.Party;
  const TLcfDataBase& db = *parts_.DataBase;
  TLcfgPlayerItem* a = Actor(position);
  if (!a) return;
  // With nobody able in front, everyone moves to the front row. This changes the member's own row,
  // and battleRow is copied from it afterwards.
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
  // A missing animation set falls back to speed 20; a set's own speed is raised to at least 1.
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
    // The front row stands 24 pixels further left: battleX 240 gives 216. A back attack mirrors
    // that across the 320 wide screen, giving 104.
    x = r.battleX - offset;
    if (condition_ == bcBackAttack) x = 320 - x;
    y = r.battleY;
  }
  x = std::max(x, 24);
  a->x = a->homeX = x;
  a->y = a->homeY = y;
  // A permanently unable member keeps the gauge as it was.
  if (!a->PermanentlyUnable()) a->gauge = ActorStartGauge(condition_, firstStrike_, a->HasPreemptive());
  a->actionStatus = 0;
  a->action.Reset();
}

// Brings the battle in line with a party that changed while it runs. It maps old positions to new
// ones, moves states, queues and aims through that map, then places newcomers. shownIds_ is
// replaced near the end, because the steps before it still need the old ids.
void TLcfBattleScene::SyncParty() {
  if (!started_ || !parts_.Party || !troop_) return;
  TLcfgPartyInfo& party = *parts_.Party;
  // Unused places stay 0, which is why the loops below treat only ids above 0 as members.
  std::array<int32_t, 4> ids{};
  for (int i = 0; i < party.MemberCount() && i < 4; ++i) ids[size_t(i)] = party.MemberId(i);
  if (ids == shownIds_) return;
  // Where each member shown before stands now; a position past the party
  // for one who left, so that an aim at them cannot be carried out.
  constexpr int kGone = TLcfgPartyInfo::kMaxMembers;
  std::array<int, 4> moved;
  moved.fill(kGone);
  // If 1, 2, 3 were shown and the party is now 1, 3, the map becomes 0, kGone, 1, kGone: the third
  // member moves to the second place and the second has left.
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j)
      if (shownIds_[i] > 0 && ids[j] == shownIds_[i]) moved[i] = int(j);
  // A position outside 0 to 3 also maps to kGone, so remap never reads past the array.
  auto remap = [&](int position) { return position >= 0 && position < 4 ? moved[size_t(position)] : kGone; };
  std::array<std::unique_ptr<TActorState>, 4> states;
  for (size_t i = 0; i < 4; ++i) {
    if (moved[i] != kGone) {
      states[size_t(moved[i])] = std::move(actors_[i]);
    } else if (shownIds_[i] > 0) {
      // Someone who left has no party position any more, so the lookup goes by id through all
      // actors.
      if (TLcfgPlayerItem* gone = parts_.Actors ? parts_.Actors->Find(shownIds_[i]) : nullptr) {
        gone->actionStatus = 0;
        gone->action.Reset();
        gone->pose = kPoseStanding;
      }
      // The state of a member who left is handed to retired_ instead of being destroyed here.
      retired_.push_back(std::move(actors_[i]));
    }
  }
  // Fills the places nobody moved into, so that PlaceMember finds a state object for each
  // newcomer.
  for (auto& st : states)
    if (!st) st = std::make_unique<TActorState>(loader_);
  actors_ = std::move(states);
  // The queues and the aims at one member follow the members.
  std::vector<int> input;
  // Keeps the order of entry, drops those who left and lets each position in only once.
  for (int p : inputQueue_)
    if (const int q = remap(p); q != kGone && std::find(input.begin(), input.end(), q) == input.end()) input.push_back(q);
  inputQueue_ = std::move(input);
  std::vector<TBattlerRef> actions;
  // Entries for monsters pass through unchanged; only actor entries are renumbered or dropped.
  for (TBattlerRef r : actionQueue_) {
    if (r.Actor) r.Index = remap(r.Index);
    if (!r.Actor || r.Index != kGone) actions.push_back(r);
  }
  actionQueue_ = std::move(actions);
  auto follow = [&](TLcfgUnitItem& u) {
    if (u.action.targetKind == A::tkOneActor) u.action.targetIndex = remap(u.action.targetIndex);
  };
  // Newcomers are skipped: their aim was not made with the old positions, and PlaceMember resets
  // their action below.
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
      CloseCommandInput();
    }
  }
  // Newcomers take their places as at the start of the battle.
  std::vector<int32_t> monsterXs;
  for (size_t i = 0; i < troop_->Count(); ++i)
    if (troop_->Items(i)->present) monsterXs.push_back(troop_->Items(i)->x);
  for (int j = 0; j < party.MemberCount() && j < 4; ++j) {
    if (std::find(shownIds_.begin(), shownIds_.end(), ids[size_t(j)]) != shownIds_.end()) continue;
    // Passing true lets a newcomer keep their own row, even when nobody else stands in front.
    PlaceMember(j, true);
    TLcfgPlayerItem* a = Actor(j);
    a->turnCounter = 0;
    a->comboCommand = 0;
    a->comboCount = 1;
    a->facing = ActorFacingToward(condition_, j, a->x, monsterXs);
  }
  // A command window only shown for a member at the cursor may name another
  // member now.
  if (phase_ != phActorCommand) {
    actorCommand_.Dispose();
    commandActor_ = -1;
  }
  shownIds_ = ids;
  statusWindow_.SetRows(StatusRows());
  // If the party shrinks from four to three, a cursor at 3 moves to 2; with nobody left it goes to
  // 0.
  if (statusWindow_.Cursor >= party.MemberCount()) statusWindow_.SetCursor(std::max(0, party.MemberCount() - 1));
}

void TLcfBattleScene::RecomputeFacing() {
  std::vector<int32_t> actorXs, monsterXs;
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i)) actorXs.push_back(a->x);
  for (size_t i = 0; i < troop_->Count(); ++i)
    if (troop_->Items(i)->present) monsterXs.push_back(troop_->Items(i)->x);
  troop_->RecomputeFacing(condition_, monsterXs.empty() ? actorXs : actorXs);
  // Only monsters now present are taken into account, so one still hidden does not turn anybody.
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i)) a->facing = ActorFacingToward(condition_, i, a->x, monsterXs);
}

void TLcfBattleScene::OpenPartyCommand() {
  // Runs before the windows are filled, so that whatever the start events change is already in the
  // rows shown.
  RunEvents(bpBattleStart, nullptr);
  // A start page that made the party flee has the last word: escaping is
  // never undone.
  if (phase_ == phEscaping) return;
  statusWindow_.SetLabels(parts_.DataBase->vocabulary.hpShort, parts_.DataBase->vocabulary.spShort);
  statusWindow_.SetRows(StatusRows());
  statusWindow_.Layout(layout_, layout_ == blTraditional);
  statusWindow_.SetCursorShown(false);
  monsterWindow_.Open(layout_, MonsterEntries());
  // The traditional layout has no opening menu and starts running at once; the other layouts wait
  // for the party's choice.
  if (layout_ == blTraditional) {
    phase_ = phRunning;
    return;
  }
  ShowPartyCommand(0);
}

void TLcfBattleScene::ShowPartyCommand(int x) {
  const TLcfVocabulary& w = parts_.DataBase->vocabulary;
  // Escape can be chosen here only before the first turn is counted and with an advantage.
  // Otherwise the entry is still listed, but disabled.
  const bool partyEscape = CanEscape() && parts_.Party->turnCount == 0 &&
                           (firstStrike_ || condition_ == bcFirstStrike || condition_ == bcSurround);
  const TBattleWindowBox box = BattleWindowBox(Runtime.Windows);
  partyCommand_.Open(x, box.Y, 76, box.Height,
                     {{w.battleFight, true, 1}, {w.battleAuto, true, 2}, {w.battleEscape, partyEscape, 3}}, false);
  partyCommand_.SetInputEnabled(true);
  phase_ = phPartyCommand;
}

void TLcfBattleScene::ShowHiddenMonster(int position) {
  TLcfgMonsterItem& m = troop_->At(position);
  m.present = 1;
  monsterWindow_.SetMonsters(MonsterEntries());
}

void TLcfBattleScene::SetBackdrop(const std::string& name) {
  Runtime.BattleTest.backdrop = name;
  // The terrain is cleared along with its layers, because automatic placement also reads this id
  // and a later newcomer is placed by it.
  Runtime.BattleTest.terrainId = 0;
  terrainBackground_ = false;
  backdrop_.FreeImage();
  backdrop_.AutoSize = true;
  // An empty name leaves the backdrop blank, since the old image has already been freed.
  if (!name.empty()) loader_("Backdrop", name, backdrop_);
}

}  // namespace vsk
