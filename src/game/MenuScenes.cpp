/*
 * Creates the menu, name entry and shop scenes and connects them to the game state. The menu
 * reaches the field through callbacks, and the event commands open the other two through the
 * script world's hooks. Those hooks hold plain pointers to scenes that the runtime owns, so the
 * scenes must not be replaced while the hooks are in use.
 */
#include "game/MenuScenes.h"

#include "field/LGD_Teleport.h"
#include "field/LS_Field.h"
#include "game/GameInterpreters.h"
#include "game/SaveData.h"
#include "scenes/LS_Menu.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"
#include "shell/GameRuntime.h"

namespace vsk {

void InstallMenuScenes(TGameRuntime& rt, TLcfgSaveData& data) {
  auto menu = std::make_unique<TLcfMenuScene>(rt, data.PartyInfo);
  // Reopens the save screen in its present mode but with fromMenu false, so that it no longer
  // counts as opened from the menu.
  if (auto* save = dynamic_cast<TLcfSaveFileScene*>(rt.Scenes[kSceneSaveFile].get()))
    menu->ClearSaveReturn = [save] { save->Open(save->SaveMode(), false); };
  TLcfgSaveData* d = &data;
  TGameRuntime* r = &rt;
  TMenuFieldLinks& field = menu->Field;
  field.TeleportMaps = [d] {
    std::vector<int32_t> maps;
    // Entry 0 is left out: with a count of 4 the list holds the maps of entries 1, 2 and 3, and
    // with 0 or 1 it is empty.
    for (size_t i = 1; i < d->Teleports.Count(); ++i) maps.push_back(d->Teleports.Items(i)->TargetMap);
    return maps;
  };
  // The index counts in Teleports itself, so the first map listed by TeleportMaps is index 1 here.
  // A null entry is ignored.
  field.GoTo = [d](int index) {
    if (const TLcfgTeleportItem* target = d->Teleports.Items(size_t(index))) d->Teleports.GoTo(*target);
  };
  field.UpdateEvents = [r] {
    if (auto* scene = dynamic_cast<TLcfFieldScene*>(r->Scene(kSceneField))) scene->UpdateEventsOnce();
  };
  field.RefreshPages = [d] { d->Events.RefreshPages(); };
  field.RefreshGraphic = [d] { d->Party.RefreshGraphic(); };
  rt.Scenes[kSceneMenu] = std::move(menu);
  auto name = std::make_unique<TLcfNameScene>(rt, data.Actors);
  TLcfNameScene* nameScene = name.get();
  rt.Scenes[kSceneName] = std::move(name);
  auto shop = std::make_unique<TLcfShopScene>(rt, data.PartyInfo);
  TLcfShopScene* shopScene = shop.get();
  TLcfgMap* map = &data.Map;
  shopScene->CharSets = [map] { return &map->CharSetGraphic(); };
  rt.Scenes[kSceneShop] = std::move(shop);
  if (auto* interpreters = dynamic_cast<TGameInterpreters*>(data.Interpreters.get())) {
    TFieldScriptHooks& hooks = interpreters->World.Hooks;
    hooks.RequestNameInput = [nameScene](int32_t actor, int32_t page, bool show) {
      nameScene->Open(actor, page, show);
    };
    hooks.RequestShop = [shopScene](int32_t kind, int32_t set, const std::vector<int32_t>& goods) {
      shopScene->Open(kind, set, goods);
    };
  }
}

}  // namespace vsk
