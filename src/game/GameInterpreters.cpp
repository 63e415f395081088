/*
 * Joins the event interpreters to the save data's field objects, the field scene and the message
 * window. The constructor gives the interpreters their script world, ConnectFieldScene turns
 * script requests into calls on the scene, and ConnectMessageWindow lets the scene drive the
 * window and the window's context read the game state. The hooks keep plain pointers, so the scene
 * and the save data must live as long as a hook can be called.
 */
#include "game/GameInterpreters.h"

#include "data/LD_Map.h"
#include "field/LS_Field.h"
#include "game/SaveData.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"

namespace vsk {

// The base class is built before the World member, so it starts with a null world and SetWorld
// supplies the real one once it exists.
TGameInterpreters::TGameInterpreters(TGameRuntime& runtime, TLcfgSaveData& data)
    : TEventInterpreters(runtime, nullptr, &data.CommonEvents), World(data.Context(), &data.Pictures, &data.Teleports) {
  SetWorld(&World);
  World.Party = &data.PartyInfo;
  TLcfgParty* party = &data.Party;
  // The main interpreter's save holds only while the map was not saved again since.
  Main.SaveMatchesMap = [party, &runtime] {
    // With no map loaded the save counts as matching. Otherwise the counts must be equal: 7 in the
    // party against 8 in the map gives false.
    return !runtime.Map || party->MapSaveCount == runtime.Map->saveCount;
  };
}

void TGameInterpreters::ConnectFieldScene(TLcfFieldScene& scene) {
  TLcfFieldScene* s = &scene;
  TFieldContext* ctx = World.Field();
  TFieldScriptHooks& h = World.Hooks;
  h.RequestTeleport = [s](int32_t map, int32_t x, int32_t y, int32_t d) { s->RequestTeleport(map, x, y, d); };
  // Answers whether the map changed, not whether a teleport took place: from map 3 to another spot
  // on map 3 gives false, to map 4 gives true.
  h.TeleportNow = [s, ctx] {
    const int32_t before = ctx->Party ? ctx->Party->MapId : 0;
    s->CarryOutTeleport();
    return ctx->Party && ctx->Party->MapId != before;
  };
  h.EraseScreen = [s](int32_t type) { s->EraseScreen(type); };
  h.ShowScreen = [s](int32_t type) { s->ShowTransition(type); };
  h.InnRest = [s] { s->InnRest(); };
  TGameRuntime* rt = Host.Runtime;
  // The event command opens the screen for saving, and it returns to the map.
  h.RequestSaveScreen = [rt] {
    // Looked up at the call, because InstallField fills this hook only after ConnectFieldScene has
    // run.
    if (rt->OpenSaveScreen) rt->OpenSaveScreen(true, false);
  };
  // The load screen as Continue on the title opens it, but back to the map.
  h.RequestLoadScreen = [rt] {
    if (!rt->OpenLoadScreen) return false;
    rt->OpenLoadScreen(true);
    return true;
  };
  h.PlayMovie = [rt](const std::string& name, int32_t x, int32_t y, int32_t w, int32_t hgt) {
    TLcfgSystem& sys = rt->System;
    TSystemServices& svc = sys.Services();
    // Wave music and the movie's sound would share the output.
    if (svc.Resolve && !sys.currentMusic.IsOff())
      if (auto music = svc.Resolve("Music", sys.currentMusic.name); music && IsRiffFile(*music)) sys.FadeOutMusic(0);
    if (rt->PlayMovie) rt->PlayMovie(name, x, y, w, hgt);
    if (rt->UpdateInput) rt->UpdateInput();
    if (svc.ResetTiming) svc.ResetTiming();
    // The fade-in is cleared on a copy, so the music comes back at once and the stored record is
    // not edited here.
    TLcfMusic again = sys.currentMusic;
    again.fadeIn = 0;
    sys.PlayMusic(again, true);
  };
}

std::unique_ptr<IFieldInterpreters> CreateGameInterpreters(TGameRuntime& runtime, TLcfgSaveData& data) {
  return std::make_unique<TGameInterpreters>(runtime, data);
}

void ConnectMessageWindow(TGameRuntime& rt, TLcfgSaveData& data, TLcfFieldScene& scene) {
  TLcfMessageWindow* w = &rt.MessageWindow;
  // Starting from the scene's present links keeps those set earlier when the whole set is put
  // back.
  TFieldSceneLinks links = scene.Links();
  links.UpdateMessage = [w] { w->Update(); };
  links.DrawMessage = [w](TKivrelBoard& board) { w->Draw(board); };
  links.CloseMessage = [w] { w->Close(); };
  links.MessageClosingStep = [w] { return w->Exists() ? w->ClosingStep : 0; };
  links.ClearMessageShownBefore = [w] { w->ClearShownBefore(); };
  links.MessageAtTop = [w] { return w->Exists() && w->Position() == 0; };
  scene.SetLinks(std::move(links));
  TLcfgParty* party = &data.Party;
  rt.Windows.HeroScreenY = [party]() -> std::optional<int32_t> { return party->ScreenY(); };
  data.Context().MessageShown = [w] { return w->Exists(); };
  TLcfgPartyInfo* info = &data.PartyInfo;
  rt.Windows.Gold = [info] { return info->gold; };
  if (auto* interpreters = dynamic_cast<TGameInterpreters*>(data.Interpreters.get())) {
    IScriptWorld* world = &interpreters->World;
    rt.Windows.ActorName = [world](int32_t id) { return world->ActorName(id); };
  }
}

}  // namespace vsk
