// The battle scene's end: escape, victory with its rewards, defeat, and the
// way back to the field or the game-over screen.
#include "battle/LS_Battle.h"

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/LGD_Monster.h"
#include "common/Random.h"
#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Unit.h"
#include "shell/GameRuntime.h"
#include "ui/MessageWindow.h"

namespace vsk {

using A = TLcfgUnitActItem;

// One roll decides for the whole party. It succeeds when the roll is below escapeChance_ (a chance
// of 35 lets 0 to 34 through), and a first strike succeeds whatever the roll. Success clears
// everyone's action and switches the phase; failure costs only this member the action.
void TLcfBattleScene::ActorEscape(int position) {
  TLcfgPlayerItem* a = Actor(position);
  if (GameRandom().Range(0, 99) < escapeChance_ || firstStrike_) {
    for (int i = 0; i < parts_.Party->MemberCount(); ++i)
      if (TLcfgPlayerItem* m = Actor(i)) m->action.Reset();
    Runtime.System.PlaySound(skEscape);
    // The battle is not ended here. OpenPartyCommand tests this phase so that an escape begun by a
    // start event is not covered by menus.
    phase_ = phEscaping;
    for (int i = 0; i < parts_.Party->MemberCount(); ++i)
      if (TLcfgPlayerItem* m = Actor(i); m && !m->PermanentlyUnable()) m->pose = 16;
    return;
  }
  ShowLine(parts_.DataBase->vocabulary.escapeFailure);
  WaitFrames(10, 30);
  CloseLine();
  // Each failure makes the next try easier: 85 becomes 95, then 100, which no roll of 0 to 99 can
  // miss.
  escapeChance_ = std::min(100, escapeChance_ + 10);
  if (a) {
    a->action.Reset();
    a->action.kind = A::akBasic;
    a->action.basicKind = A::bkStandBy;
    a->pose = kPoseStanding;
  }
}

// A chance of 100 makes every roll in ActorEscape succeed. If no member is able to act, no escape
// starts.
void TLcfBattleScene::FleeParty() {
  escapeChance_ = 100;
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && !a->PermanentlyUnable()) ActorEscape(i);
}

// A negative position means every living monster; otherwise only the one at that troop index goes,
// and only if it is alive.
void TLcfBattleScene::FleeMonsters(int position) {
  escapeChance_ = 100;
  for (size_t i = 0; i < troop_->Count(); ++i)
    if ((position < 0 || int(i) == position) && troop_->Items(i)->IsAlive()) MonsterEscape(*troop_->Items(i));
}

int TLcfBattleScene::LivingActorCount() const {
  int n = 0;
  for (int i = 0; parts_.Party && i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && a->IsAlive()) ++n;
  return n;
}

// A member who is alive but permanently unable to act counts as out. An empty party also gives
// true, which is why CheckEnd deals with that case first.
bool TLcfBattleScene::AllActorsOut() const {
  for (int i = 0; parts_.Party && i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && !a->PermanentlyUnable() && a->IsAlive()) return false;
  return true;
}

void TLcfBattleScene::CheckEnd() {
  if (!started_ || resultState_ != rsFighting || ending_) return;
  // EndBattle leaves by exception, so an empty party ends as an escape and never reaches the
  // defeat test below.
  if (parts_.Party->MemberCount() == 0) EndBattle(brEscape);
  // Once one result is pending the other can no longer replace it. Defeat is tested first, so if
  // both sides fall together the party loses.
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
  // Set before the waits below, so that CheckEnd does nothing more while the victory sequence
  // runs.
  resultState_ = rsVictory;
  // No command can be entered any more: no window or cursor offers one.
  CloseCommandInput();
  CloseLine();
  Runtime.System.PlayMusic(Runtime.System.Music(mkVictory));
  WaitFrames(30, 30);
  TBattleRewards rewards;
  // A monster that is absent but still has HP, such as one never revealed, pays nothing. One at 0
  // HP pays whether or not it is still present.
  for (size_t i = 0; i < troop_->Count(); ++i) {
    const TLcfgMonsterItem& m = *troop_->Items(i);
    if (!m.present && m.fadeCounter == 0 && m.HP > 0) continue;
    if (!m.present && m.HP > 0) continue;
    const TLcfMonsterItem& r = m.Record();
    rewards.Experience += r.exp;
    rewards.Gold += r.gold;
    // Each monster rolls for itself, so the same item can be listed, and later given, more than
    // once.
    if (r.dropItem > 0 && DropFalls(r.dropChance, GameRandom().Range(0, 99))) rewards.Drops.push_back(r.dropItem);
  }
  // Clamped before the lines are built, so the amounts announced are the amounts handed out.
  ClampRewards(rewards);
  const TLcfDataBase& db = *parts_.DataBase;
  Runtime.MessagePool.Clear();
  for (const std::string& line : VictoryLines(db.vocabulary, rewards, [&db](int32_t id) {
         const TLcfItemItem* item = db.items.Find(id);
         return item ? item->name : std::string();
       }))
    Runtime.MessagePool.Add(line);
  ShowMessagePool();
  // Each member with HP left is passed the full amount; it is not divided among them.
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i); a && a->HP > 0) a->GainExp(rewards.Experience, true);
  parts_.Party->GainGold(rewards.Gold);
  for (int32_t item : rewards.Drops) parts_.Party->GainItem(item, 1);
  ShowMessagePool();
  EndBattle(brVictory);
}

void TLcfBattleScene::Defeat() {
  resultState_ = rsDefeat;
  CloseCommandInput();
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

// The first call does not return: it ends by throwing ELcfBattleEnd, so code after a call runs
// only if the battle was already ending.
void TLcfBattleScene::EndBattle(int result) {
  // Once: a timer or an event command during the end sequence changes
  // nothing, so rewards and counters are never lost or doubled.
  if (ending_) return;
  ending_ = true;
  lastResult_ = result;
  TBattleTestSetup& request = Runtime.BattleTest;
  if (request.result) request.result(result);
  // Goes through all actors, not just the party, so those who left during the battle are cleaned
  // up too.
  for (int i = 0; parts_.Actors && i < int(parts_.Actors->Count()); ++i) parts_.Actors->Items(size_t(i))->EndBattleCleanup();
  EraseTransition(Runtime.System.Transition(tkBattleEndErase));
  // Copied before the event and service calls below, because request refers to shared runtime
  // state.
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
    // Set before the teleport, common event and field refresh, so that they already run under the
    // new scene. The assignment after the block serves the routes that are not counted.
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

}  // namespace vsk
