/*
 * Builds the battle scene, hands it the party, actors, database and event interpreter, and
 * registers it in the runtime. InstallBattle needs the save data to be in the runtime already; it
 * fills the scene's parts and takes its callbacks from ServicesFor. Those callbacks hold plain
 * pointers into the save data and the database, so both must stay in place as long as a callback
 * can run. The terrain layers are shared by the callbacks that set up, scroll and draw them. The
 * battle test is prepared later, through a hook left in the runtime.
 */
#include "game/BattleSetup.h"

#include <array>
#include <memory>
#include <string>

#include "battle/LS_Battle.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Panorama.h"
#include "field/LS_Field.h"
#include "game/BattleEvents.h"
#include "game/GameInterpreters.h"
#include "game/SaveData.h"
#include "graphics/GR_Resource.h"
#include "graphics/KivrelDraw.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "scenes/LS_Debug.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"

namespace vsk {

namespace {

constexpr int kVirtualKeyF9 = 120;

// The battle test: the database's test party at its levels and equipment,
// fully recovered, with 99 of every item usable in battle.
void PrepareBattleTest(TGameRuntime& rt, TLcfgSaveData& save) {
  TBattleTestSetup& b = rt.BattleTest;
  const TLcfDataBase& db = *rt.DataBase;
  // A terrain's own backdrop is used only with formation 0, autoPlacement 1 and a terrain id from
  // 1 up. An id the database lacks gives null, and so the test backdrop of the system data.
  const bool terrainBackdrop = b.formation == 0 && db.battle.autoPlacement == 1 && b.terrainId >= 1;
  const TLcfGroundItem* terrain = terrainBackdrop ? db.terrains.Find(b.terrainId) : nullptr;
  b.backdrop = terrain ? terrain->backdropName : db.system.battleTestBackdrop;
  // The old party is emptied from the front before the test members join, so nobody from an
  // earlier state fights along.
  TLcfgPartyInfo& party = save.PartyInfo;
  while (party.MemberCount() > 0) party.RemoveMember(party.MemberId(0));
  for (const TLcfTestPlayerItem& entry : db.system.battleTestParty) {
    if (!db.actors.Find(entry.actorId)) continue;
    party.AddMember(entry.actorId);
    TLcfgPlayerItem& actor = save.Actors.Lookup(entry.actorId);
    // The raise counts from level 1: an entry at level 20 is first lowered by 100 and then raised
    // by 19.
    actor.LowerLevel(100);
    actor.RaiseLevel(int64_t(entry.level) - 1, false);
    // All five slots are cleared before anything is put on, so CanEquip is not asked while old
    // gear is still worn. A slot without an item, or with one the actor cannot use, stays empty.
    for (int slot = 0; slot < 5; ++slot) actor.Unequip(slot);
    for (int slot = 0; slot < 5; ++slot) {
      const int32_t item = entry.Equipment(slot);
      if (item > 0 && actor.CanEquip(slot, item)) actor.Equip(slot, item);
    }
    // Recovery comes after level and equipment, so that it works from the final values.
    actor.FullRecover();
  }
  for (int32_t id = 1; id <= int32_t(db.items.Count()); ++id)
    if (party.IsItemUsable(id)) party.GainItem(id, 99);
  rt.System.PlayMusic(rt.System.Music(mkBattle));
  rt.System.PlaySound(skBattleStart);
}

// The frame layers of a terrain that draws its own battle background: the
// rear one, and the front one when the terrain enables it.
struct TBattleBackground {
  explicit TBattleBackground(const TSheetLoader& loader) : Layers{TLcfgPanorama(loader), TLcfgPanorama(loader)} {}
  std::array<TLcfgPanorama, 2> Layers;
  // How many of Layers are in use: 0 for none, 1 for the rear one, 2 for both. Scrolling and
  // drawing stop at this count, so a layer left from an earlier battle stays unseen.
  int Count = 0;
};

void SetUpLayer(TLcfgPanorama& layer, const std::string& name, bool scrollX, bool scrollY, int32_t speedX,
                int32_t speedY, bool front) {
  TPanoramaSettings settings;
  settings.Name = name;
  settings.Enabled = true;
  // One flag sets both looping and self-movement on its axis, so a layer that moves by itself also
  // repeats.
  settings.LoopX = settings.AutoX = scrollX;
  settings.LoopY = settings.AutoY = scrollY;
  settings.SpeedX = speedX;
  settings.SpeedY = speedY;
  settings.SheetTransparent = front;
  settings.FollowMap = false;
  layer.Clear();
  layer.Configure(settings);
  layer.LoadFrameImage(name);
}

// What the battle reaches of the field: the screen's effects, the map's
// pages, the defeat destination, common events and the field's return.
TBattleServices ServicesFor(TGameRuntime& rt, TLcfgSaveData& save) {
  TBattleServices s;
  // Owned jointly by the three terrain callbacks, which keep it alive after this function returns.
  auto background = std::make_shared<TBattleBackground>(rt.PictureLoader());
  const TLcfDataBase* db = rt.DataBase.get();
  s.SetUpTerrainBackground = [background, db](int32_t terrainId) {
    // Reset before the lookup, so that an unknown terrain, or one with another background type,
    // returns false with nothing left to scroll or draw.
    background->Count = 0;
    const TLcfGroundItem* t = db ? db->terrains.Find(terrainId) : nullptr;
    if (!t || t->backgroundType != 1) return false;
    SetUpLayer(background->Layers[0], t->backFrameName, t->backFrameScrollX, t->backFrameScrollY, t->backFrameSpeedX,
               t->backFrameSpeedY, false);
    background->Count = 1;
    if (t->frontFrameEnabled) {
      SetUpLayer(background->Layers[1], t->frontFrameName, t->frontFrameScrollX, t->frontFrameScrollY,
                 t->frontFrameSpeedX, t->frontFrameSpeedY, true);
      background->Count = 2;
    }
    return true;
  };
  s.ScrollTerrainBackground = [background] {
    for (int i = 0; i < background->Count; ++i) background->Layers[size_t(i)].Update();
  };
  TLcfgScreen* screen = &save.Screen;
  s.UpdateScreen = [screen] { screen->Update(); };
  s.FlashScreen = [screen](int r, int g, int b, double level, int frames) { screen->SetFlash(r, g, b, level, frames, 0); };
  s.StopScreenFlash = [screen] { screen->StopFlash(); };
  s.ShakeScreen = [screen](int power, int speed, int frames) { screen->SetShake(power, speed, frames, 0); };
  s.ShakeX = [screen] { return int(screen->ShakeX); };
  s.ApplyScreenColour = [screen](TKivrelSheet& sheet) { screen->ApplyScreenColor(sheet); };
  s.DrawTerrainBackground = [background, screen](TKivrelBoard& board) {
    // The rear layer goes first and the front one over it. The screen's colour is applied again at
    // each draw, as effects can change it between frames.
    for (int i = 0; i < background->Count; ++i) {
      TLcfgPanorama& layer = background->Layers[size_t(i)];
      screen->ApplyScreenColor(layer.Sheet);
      layer.DrawLayer(board, int(screen->ShakeX), 0);
    }
  };
  TLcfgPicture* pictures = &save.Pictures;
  s.DrawOverlays = [pictures, screen](TKivrelBoard& board) {
    // Weather comes after the pictures and so lies over them.
    pictures->Draw(board, *screen);
    screen->DrawWeather(board);
  };
  // Null when the save data holds another kind of interpreters; the page and common event
  // callbacks then do nothing.
  auto* interpreters = dynamic_cast<TGameInterpreters*>(save.Interpreters.get());
  s.RefreshMapPages = [interpreters] {
    if (interpreters) interpreters->World.RefreshPages();
  };
  s.StartCommonEvent = [interpreters](int32_t id) {
    if (interpreters) interpreters->Main.PushCommonEvent(id);
  };
  // The request is carried out in the same call instead of being left pending. The field scene is
  // looked up each time, and without one nothing happens.
  s.Teleport = [&rt](int32_t map, int32_t x, int32_t y, int32_t direction) {
    if (auto* field = dynamic_cast<TLcfFieldScene*>(rt.Scene(kSceneField))) {
      field->RequestTeleport(map, x, y, direction);
      field->CarryOutTeleport();
    }
  };
  s.RefreshField = [&rt] {
    TLcfgSystem& system = rt.System;
    if (rt.BattleTest.screenWasBlack) return;
    if (TLcfScene* field = rt.Scene(kSceneField)) field->ShowTransition(system.Transition(tkBattleEndShow));
  };
  // Only a TKivrelDraw can tell which keys are held; with another display this callback stays
  // unset.
  if (auto* draw = dynamic_cast<TKivrelDraw*>(&rt.Display)) s.DebugKeyPressed = [draw] { return draw->KeyHeld(kVirtualKeyF9); };
  s.RunDebugScene = [&rt] {
    if (auto* debug = dynamic_cast<TLcfDebugScene*>(rt.Scene(kSceneDebug))) debug->RunFromBattle();
  };
  return s;
}

// The battle's interpreter and its page conditions, kept beside the scene.
struct TBattleOwned {
  // The battle parts carry a plain pointer to this object as well as the shared owner that keeps
  // it alive.
  std::unique_ptr<TBattleEvents> Events;
};

}  // namespace

void InstallBattle(TGameRuntime& rt) {
  auto* save = dynamic_cast<TLcfgSaveData*>(rt.SaveData.get());
  if (!save) return;
  auto scene = std::make_unique<TLcfBattleScene>(rt);
  // Taken before the scene moves into rt.Scenes. Moving the unique_ptr leaves the scene at the
  // same address, so the hooks can go on using this pointer.
  TLcfBattleScene* battle = scene.get();
  save->PartyServices.BattleCondition = [battle] { return battle->Condition(); };
  auto owned = std::make_shared<TBattleOwned>();
  auto* interpreters = dynamic_cast<TGameInterpreters*>(save->Interpreters.get());
  owned->Events = std::make_unique<TBattleEvents>(rt, *battle, save->PartyInfo, save->Actors,
                                                  interpreters ? &interpreters->World : nullptr);
  // Passed as a pointer, so the battle's events read the main interpreter's flag as it stands at
  // that moment and not a copy from setup.
  if (interpreters) owned->Events->MainEventsAllowed = &interpreters->Main.EventsAllowed;
  TBattleParts parts;
  parts.DataBase = rt.DataBase.get();
  parts.Party = &save->PartyInfo;
  parts.Actors = &save->Actors;
  parts.Events = owned->Events.get();
  parts.Owned = owned;
  battle->Attach(std::move(parts), ServicesFor(rt, *save));
  rt.PrepareBattleTest = [&rt, save] { PrepareBattleTest(rt, *save); };
  rt.Scenes[kSceneBattle] = std::move(scene);
}

}  // namespace vsk
