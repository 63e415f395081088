#include "game/MenuScenes.h"

#include "game/GameInterpreters.h"
#include "game/SaveData.h"
#include "shell/GameRuntime.h"
#include "ui/LS_Menu.h"
#include "ui/LS_Name.h"
#include "ui/LS_SaveFile.h"
#include "ui/LS_Shop.h"

namespace vsk {

void InstallMenuScenes(TGameRuntime& rt, TLcfgSaveData& data) {
  auto menu = std::make_unique<TLcfMenuScene>(rt, data.PartyInfo);
  if (auto* save = dynamic_cast<TLcfSaveFileScene*>(rt.Scenes[kSceneSaveFile].get()))
    menu->ClearSaveReturn = [save] { save->Open(save->SaveMode(), false); };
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
