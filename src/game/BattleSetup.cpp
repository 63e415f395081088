#include "game/BattleSetup.h"

#include <memory>

#include "battle/LGD_PartyInfo.h"
#include "battle/LGD_Player.h"
#include "battle/LS_Battle.h"
#include "data/DataBaseObj.h"
#include "game/BattleEvents.h"
#include "graphics/GR_Resource.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"

namespace vsk {

namespace {

// The party and its actors for the battle. Until the save data owns them
// they live here, beside the scene that fights with them.
struct TBattleOwned {
  TPartyServices Services;
  std::unique_ptr<TLcfgPlayer> Actors;
  std::unique_ptr<TLcfgPartyInfo> Party;
  std::unique_ptr<TBattleEvents> Events;
};

// The battle test: the database's test party at its levels and equipment,
// fully recovered, with 99 of every item usable in battle.
void PrepareBattleTest(TGameRuntime& rt, TBattleOwned& owned) {
  TBattleTestSetup& b = rt.BattleTest;
  const TLcfDataBase& db = *rt.DataBase;
  const bool terrainBackdrop = b.formation == 0 && db.battle.autoPlacement == 1 && b.terrainId >= 1;
  const TLcfGroundItem* terrain = terrainBackdrop ? db.terrains.Find(b.terrainId) : nullptr;
  b.backdrop = terrain ? terrain->backdropName : db.system.battleTestBackdrop;
  TLcfgPartyInfo& party = *owned.Party;
  owned.Actors->Reset();
  party.Reset();
  while (party.MemberCount() > 0) party.RemoveMember(party.MemberId(0));
  for (const TLcfTestPlayerItem& entry : db.system.battleTestParty) {
    if (!db.actors.Find(entry.actorId)) continue;
    party.AddMember(entry.actorId);
    TLcfgPlayerItem& actor = owned.Actors->Lookup(entry.actorId);
    actor.LowerLevel(100);
    actor.RaiseLevel(int64_t(entry.level) - 1, false);
    for (int slot = 0; slot < 5; ++slot) actor.Unequip(slot);
    for (int slot = 0; slot < 5; ++slot) {
      const int32_t item = entry.Equipment(slot);
      if (item > 0 && actor.CanEquip(slot, item)) actor.Equip(slot, item);
    }
    actor.FullRecover();
  }
  for (int32_t id = 1; id <= int32_t(db.items.Count()); ++id)
    if (party.IsItemUsable(id)) party.GainItem(id, 99);
  rt.System.PlayMusic(rt.System.Music(mkBattle));
  rt.System.PlaySound(skBattleStart);
}

}  // namespace

void InstallBattle(TGameRuntime& rt) {
  auto owned = std::make_shared<TBattleOwned>();
  auto scene = std::make_unique<TLcfBattleScene>(rt);
  TLcfBattleScene* battle = scene.get();
  TPartyServices& svc = owned->Services;
  svc.SceneId = [&rt] { return int(rt.System.Scene); };
  svc.TeleportAllowed = [&rt] { return rt.System.teleportAllowed != 0; };
  svc.EscapeAllowed = [&rt] { return rt.System.escapeAllowed != 0; };
  svc.BattleCondition = [battle] { return battle->Condition(); };
  svc.AddMessageLine = [&rt](const std::string& line) { rt.MessagePool.Add(line); };
  svc.PlaySystemSound = [&rt](int kind) { rt.System.PlaySound(TSoundKind(kind)); };
  owned->Actors = std::make_unique<TLcfgPlayer>(*rt.DataBase, svc);
  owned->Party = std::make_unique<TLcfgPartyInfo>(*rt.DataBase, *owned->Actors, svc);
  owned->Actors->Reset();
  owned->Party->Reset();

  owned->Events = std::make_unique<TBattleEvents>(rt, *battle, *owned->Party, *owned->Actors, nullptr);

  TBattleParts parts;
  parts.Events = owned->Events.get();
  parts.DataBase = rt.DataBase.get();
  parts.Party = owned->Party.get();
  parts.Actors = owned->Actors.get();
  if (rt.Resources) parts.Loader = SheetLoaderFrom(*rt.Resources);
  parts.Owned = owned;
  TBattleServices services;
  battle->Attach(std::move(parts), std::move(services));
  rt.PrepareBattleTest = [&rt, owned] { PrepareBattleTest(rt, *owned); };
  rt.Scenes[kSceneBattle] = std::move(scene);
}

}  // namespace vsk
