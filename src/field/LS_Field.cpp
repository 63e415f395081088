/*
 * Runs the map scene's frame and the sequences that interrupt it: teleports, battle starts and inn
 * rests. Update moves the characters, then the message window, timers and effects, then runs the
 * main interpreter, and last carries out a teleport still pending. A teleport is only a stored
 * request until CarryOutTeleport takes it, and the events updated on arrival may store the next
 * one. Draw goes through DrawMap, which gets its characters from SortLayers. The linked objects
 * are reached through links_, and an empty link skips its step.
 */
#include "field/LS_Field.h"

#include <algorithm>

#include "common/Random.h"
#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Party.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"
#include "shell/GameRuntime.h"
#include "shell/SystemDefaults.h"

namespace vsk {

namespace {

// More teleports than this in one frame is a script that teleports forever;
// the rest wait for the next frame so that the frame still ends.
constexpr int32_t kTeleportsPerFrame = 100;

// An erase setting with this value makes a teleport skip both the erase transition and the reset
// of the party's animation before it.
constexpr int kNoTransition = 20;

}  // namespace

TLcfFieldScene::TLcfFieldScene(TGameRuntime& runtime) : TLcfScene(runtime) {}

void TLcfFieldScene::Initialize() {
  TLcfScene::Initialize();
  Entered = TeleportPending = 0;
  TeleportMap = TeleportX = TeleportY = TeleportDirection = 0;
  TeleportsThisFrame = 0;
  Runtime.FieldForceDraw = false;
}

// Nothing moves here. A second request made before the first is carried out overwrites it, so the
// last one wins.
void TLcfFieldScene::RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) {
  TeleportMap = map;
  TeleportX = x;
  TeleportY = y;
  TeleportDirection = direction;
  TeleportPending = 1;
}

bool TLcfFieldScene::ScreenIsBlack() { return Screen().Brightness == 0; }

// Without a party the centre is the fixed point (160, 120). With one it lies 8 pixels above the
// party's screen position.
void TLcfFieldScene::TransitionCentre(int& cx, int& cy) const {
  cx = 160;
  cy = 120;
  if (const TLcfgParty* party = links_.Party) {
    cx = party->ScreenX();
    cy = party->ScreenY() - 8;
  }
}

// The marks are cleared in a pass of their own, before the first character updates. One
// character's update may move another ahead of its turn, and clearing inside the update loop would
// wipe the mark of one already handled.
void TLcfFieldScene::UpdateCharacters() {
  TLcfgMap* map = links_.Map;
  if (!map) return;
  const int32_t n = map->CharacterCount();
  for (int32_t i = 0; i < n; ++i)
    if (IMapCharacter* c = map->CharacterAt(i))
      if (TLcfgCharacter* ch = c->AsCharacter()) ch->Processed = 0;
}

void TLcfFieldScene::Update() {
  TLcfgSystem& system = Runtime.System;
  // Remembered because anything run below may change the scene; the comparison near the end of the
  // frame then fades out.
  const int scene = system.Scene;
  // CarryOutTeleport can run more than once in a frame, from the main interpreter and again below.
  // Both calls draw on this one count, so it is reset here and not there.
  TeleportsThisFrame = 0;
  if (!Entered) {
    FadeIn(10);
    Entered = 1;
  }
  if (links_.MessageClosingStep && links_.MessageClosingStep() > 0 && links_.ClearMessageShownBefore)
    links_.ClearMessageShownBefore();
  UpdateCharacters();
  TFieldContext* ctx = links_.Context;
  if (ctx && ctx->Interpreters) ctx->Interpreters->UpdateCommonEvents();
  if (TLcfgMap* map = links_.Map) {
    // Characters are updated in list order: events, the leader, then the
    // vehicles on this map. An update may move others first (CanMove).
    for (int32_t i = 0; i < map->CharacterCount(); ++i)
      if (IMapCharacter* c = map->CharacterAt(i))
        if (TLcfgCharacter* ch = c->AsCharacter()) ch->Update();
  }
  if (links_.UpdateMessage) links_.UpdateMessage();
  if (links_.UpdateTimers) links_.UpdateTimers();
  if (links_.Screen) links_.Screen->Update();
  if (links_.Pictures) links_.Pictures->Update();
  // The main interpreter comes after the characters and effects, so what it changes on them is
  // first updated in the next frame. It still precedes CarryOutTeleport, so a teleport it requests
  // can happen in this frame.
  if (ctx && ctx->Interpreters) ctx->Interpreters->RunMain();
  if (links_.Panorama) links_.Panorama->Update();
  CarryOutTeleport();
  if (links_.MessageClosingStep && links_.MessageClosingStep() == 7) Runtime.FieldForceDraw = true;
  if (system.Scene != scene) {
    // After a battle start the screen is already black and this is quick.
    FadeOut(10);
    // Makes the first update after coming back to the map fade in again.
    Entered = 0;
  } else if (Runtime.Facts.IsTestPlay && Runtime.Scene(kSceneDebug) && links_.DebugKeyHeld &&
             links_.DebugKeyHeld()) {
    // Only once the debug scene exists: an empty scene slot would hold the
    // game still.
    system.Scene = kSceneDebug;
  }
}

// While the party is missing or leaving, the request stays pending and a later call picks it up.
// The screen is erased once before the loop and shown once after it, however many teleports are
// chained in between.
void TLcfFieldScene::CarryOutTeleport() {
  TLcfgParty* party = links_.Party;
  if (!TeleportPending || !party || party->Leaving) return;
  if (links_.CloseMessage) links_.CloseMessage();
  // Read before the erase, because the transition changes what the screen holds. A screen that was
  // black beforehand gets neither the erase nor the show, so it stays black after the teleport.
  const bool wasBlack = ScreenIsBlack();
  const int erase = Runtime.System.Transition(tkTeleportErase);
  if (!wasBlack && erase != kNoTransition) {
    party->ResetAnimation();
    EraseTransition(erase);
  }
  while (TeleportPending && TeleportsThisFrame < kTeleportsPerFrame) {
    ++TeleportsThisFrame;
    // Cleared before the move, so that a request made by the events updated below survives and
    // sends the loop round again. Clearing it at the end would lose that request.
    TeleportPending = 0;
    const int32_t oldMap = party->MapId;
    party->SetPosition(TeleportMap, TeleportX, TeleportY);
    // Only a real change of map drops the flash, the map animation and the pictures. A teleport
    // within the same map keeps them.
    if (party->MapId != oldMap) {
      if (links_.Screen) {
        links_.Screen->StopFlash();
        links_.Screen->StopMapAnimation();
      }
      if (links_.Pictures) links_.Pictures->EraseAll();
    }
    if (ScreenIsBlack()) party->ResetAnimation();
    // Directions 1 to 4 become 0 to 3, so a request of 3 stores 2. Any other value, such as 0,
    // leaves the party facing as it was.
    if (TeleportDirection >= 1 && TeleportDirection <= 4) {
      static constexpr uint8_t kDirections[4] = {0, 1, 2, 3};
      party->Direction = kDirections[TeleportDirection - 1];
    }
    party->UpdateFacing();
    UpdateEventsOnce();
    Display().ResetTiming();
  }
  if (!wasBlack) ShowTransition(Runtime.System.Transition(tkTeleportShow));
}

void TLcfFieldScene::EraseScreen(int type) {
  if (!ScreenIsBlack()) EraseTransition(type);
}

// Only common events and map events are updated, not the party or the vehicles. The marks are
// cleared first, since some events may already have had their update in this frame.
void TLcfFieldScene::UpdateEventsOnce() {
  UpdateCharacters();
  TFieldContext* ctx = links_.Context;
  if (ctx && ctx->Interpreters) ctx->Interpreters->UpdateCommonEvents();
  if (TLcfgEvent* events = links_.Events)
    for (size_t i = 0; i < events->TCatalog::Count(); ++i) events->Items(i)->Update();
}

void TLcfFieldScene::StartBattle() {
  TLcfgSystem& system = Runtime.System;
  if (links_.CloseMessage) links_.CloseMessage();
  if (system.Transition(tkTeleportErase) != kNoTransition && links_.Party) links_.Party->ResetAnimation();
  IdleFrame();
  // Must be saved before the battle music starts, or the battle music itself would be remembered
  // as the track to return to.
  system.beforeBattleMusic = system.currentMusic;
  TSystemServices& services = system.Services();
  if (services.StopAllSounds) services.StopAllSounds();
  system.PlaySound(skBattleStart);
  system.PlayMusic(system.Music(mkBattle));
  system.faceName.clear();
  system.ReloadFace();
  // Taken before the flash and the erase, and stored for the battle as well. A black screen gets
  // no flash.
  const bool black = ScreenIsBlack();
  Runtime.BattleTest.screenWasBlack = black;
  if (!black) Flash();
  EraseTransition(system.Transition(tkBattleStartErase));
  system.Scene = kSceneBattle;
  TBattleTestSetup& battle = Runtime.BattleTest;
  // A condition already set is kept. Only with condition 0 and a terrain id of at least 1 that the
  // database knows does the terrain roll one.
  if (battle.condition == 0 && battle.terrainId >= 1 && Runtime.DataBase)
    if (const TLcfGroundItem* terrain = Runtime.DataBase->terrains.Find(battle.terrainId))
      battle.condition = terrain->RandomCondition();
}

void TLcfFieldScene::InnRest() {
  TLcfgSystem& system = Runtime.System;
  // A copy and not a reference, because playing the inn music replaces the current music before
  // this is played again at the end.
  const TLcfMusic remembered = system.currentMusic;
  system.FadeOutMusic(800);
  if (links_.CloseMessage) links_.CloseMessage();
  if (links_.Party) links_.Party->ResetAnimation();
  FadeOut(3);
  system.PlayMusic(system.Music(mkInn));
  if (links_.RecoverParty) links_.RecoverParty();
  // Waits for the inn music to play through once, for 600 frames at most, so that a long track
  // cannot hold the game.
  for (int i = 0; i < 600; ++i) {
    TSystemServices& services = system.Services();
    const bool playing = services.MusicPlaying && services.MusicPlaying();
    // Without a way to ask about looping the music counts as looped, and the wait ends at once.
    const bool looped = !services.MusicHasLooped || services.MusicHasLooped();
    if (!playing || looped) break;
    Display().Present();
    Display().WaitFrame();
  }
  system.PlayMusic(remembered);
  FadeIn(3);
}

// Events must be active and near the screen, and their layer is clamped to 0 to 2. The party and
// the grounded vehicles go into the middle list whatever their own layer is. An airborne vehicle
// is left out, as DrawMap draws it separately.
void TLcfFieldScene::SortLayers(std::vector<TLcfgCharacter*> (&layers)[3]) const {
  for (auto& l : layers) l.clear();
  if (TLcfgEvent* events = links_.Events)
    for (TLcfgEventItem& e : *events)
      if (e.Active && e.IsNearScreen()) layers[std::clamp(e.Layer(), 0, 2)].push_back(&e);
  if (TLcfgParty* party = links_.Party) {
    layers[kLayerSame].push_back(party);
    if (TFieldContext* ctx = links_.Context)
      for (TLcfgShip* v : ctx->Vehicles)
        if (v && !v->IsAirborne() && v->IsNearScreen()) layers[kLayerSame].push_back(v);
  }
  for (auto& list : layers)
    std::stable_sort(list.begin(), list.end(), [](const TLcfgCharacter* a, const TLcfgCharacter* b) {
      // The high bit is ignored, so layers 0x81 and 1 compare as equal. Then the smaller screen Y
      // is drawn first; at the same Y the party leader comes last and so covers the others, and
      // the rest go from left to right. Full ties keep the order in which they were added.
      const int la = a->Layer() & 0x7F, lb = b->Layer() & 0x7F;
      if (la != lb) return la < lb;
      if (a->ScreenY() != b->ScreenY()) return a->ScreenY() < b->ScreenY();
      if (a->IsPartyLeader() != b->IsPartyLeader()) return !a->IsPartyLeader();
      return a->ScreenX() < b->ScreenX();
    });
}

void TLcfFieldScene::DrawMap(TKivrelBoard& board) {
  TLcfgMap* map = links_.Map;
  if (!map) return;
  std::vector<TLcfgCharacter*> layers[3];
  SortLayers(layers);
  board.Clear();
  TLcfgScreen* screen = links_.Screen;
  const int sx = screen ? screen->ShakeX : 0, sy = screen ? screen->ShakeY : 0;
  if (screen) {
    screen->ApplyScreenColor(map->ChipSetGraphic().Sheet());
    if (links_.Panorama) screen->ApplyScreenColor(links_.Panorama->Sheet);
  }
  const int counter = Runtime.System.FrameCount;
  map->DrawTiles(board, counter, sx, sy, 1);
  for (TLcfgCharacter* c : layers[kLayerBelow]) c->Draw(board);
  // Same-layer characters go in row bands so that a character lower on the
  // screen covers the one above it, row by row.
  const int64_t oy = int64_t(map->DisplayY) - 16 * int64_t(sy);
  // Pixels by which the view cuts into a row of cells, with 256 units of DisplayY to a cell of 16
  // pixels. A DisplayY of 640 without shake gives 40 pixels, so 8 here, and row 0 starts at -8.
  const int pyo = static_cast<int>(FloorMod(oy / 16, 16));
  for (int row = -1; row <= 16; ++row) {
    const int top = row * 16 - pyo;
    for (TLcfgCharacter* c : layers[kLayerSame]) {
      // The band leaves out its top and includes its bottom, so a character on a border is drawn
      // once. With a top of -8 it takes Y from -7 to 8.
      const int y = c->ScreenY();
      if (y > top && y <= top + 16) c->Draw(board);
    }
  }
  // The second tile pass covers the characters drawn so far; those of the above layer follow it
  // and stay visible.
  map->DrawTiles(board, counter, sx, sy, 2);
  for (TLcfgCharacter* c : layers[kLayerAbove]) c->Draw(board);
  if (TFieldContext* ctx = links_.Context)
    if (TLcfgShip* airship = ctx->Vehicles[2]; airship && airship->IsAirborne() && airship->IsNearScreen()) {
      // The shadow goes first so that the airship covers it.
      if (Runtime.SystemGraphic)
        Runtime.SystemGraphic->DrawShadow(board, airship->ScreenX() - 8 + sx,
                                          airship->ScreenY() - airship->JumpHeight() - 16 + sy, airship->Altitude());
      airship->Draw(board);
    }
  if (screen) screen->DrawWeather(board);
  if (links_.Pictures && screen) links_.Pictures->Draw(board, *screen);
  if (screen) screen->DrawMapAnimation(board);
}

void TLcfFieldScene::Draw() {
  Runtime.FieldForceDraw = false;
  TKivrelBoard& board = Screen();
  DrawMap(board);
  if (links_.DrawMessage) links_.DrawMessage(board);
  if (links_.VisibleTimer && Runtime.SystemGraphic) {
    // The timers move to the bottom while the message window is at the top, so that it does not
    // hide them.
    const int y = links_.MessageAtTop && links_.MessageAtTop() ? 220 : 4;
    int32_t frames = 0;
    if (links_.VisibleTimer(1, frames)) Runtime.SystemGraphic->DrawTimer(board, 4, y, frames);
    if (links_.VisibleTimer(2, frames)) Runtime.SystemGraphic->DrawTimer(board, 276, y, frames);
  }
  if (Runtime.SystemGraphic && Runtime.SystemDefaults && Runtime.SystemDefaults->ShowFrame())
    Runtime.SystemGraphic->DrawFrameOverlay(board);
}

}  // namespace vsk
