// Event commands that act on the world around the party and the commands
// that hand over to another scene.
#include <algorithm>
#include <cstdio>

#include "common/Clamp.h"
#include "data/DataBaseObj.h"
#include "script/EventCode.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "script/ScriptWorld.h"
#include "shell/GameRuntime.h"
#include "data/LD_Animation.h"
#include "data/LD_ChipSet.h"
#include "field/LGD_Character.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "field/LGD_Teleport.h"

namespace vsk {

// Carries out the event commands that act on the map, its characters, the screen and pictures, and
// those that open another scene. WorldCommand is the entry: it picks a group by the line's code,
// and the group's method reads the parameters, some of them either direct values or variable ids
// depending on a flag in the line. Field objects are reached through the script world and may be
// null, in which case their part of a command is left out. Commands that take time can leave a
// frame count in WaitFrames, while the inn, shop and battle leave a sink that brings the outcome
// back to the branch later. Inn only asks the question; payment and rest are in InnRest.
void TScriptCommands::Inn(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TGameRuntime& rt = s.Rt();
  const int32_t price = l.Param(1);
  TLcfgScriptData* f = s.Top();
  s.InnPending = true;
  s.InnPrice = price;
  if (price == 0) {
    // A free stay asks nothing: the answer 0 is stored and written to the branch at once, and no
    // window opens. InnPending is set on this path too.
    s.InnAnswer = 0;
    if (f) f->SetBranch(l.indent, 0);
    return;
  }
  // The answer stays at -1 until the window's sink writes the real one.
  s.InnAnswer = -1;
  std::string greeting, priceText, question, stay, cancel;
  // An inn set outside the two the vocabulary holds shows empty words.
  if (const TLcfVocabularyInn* inn = rt.DataBase ? rt.DataBase->vocabulary.Inn(l.Param(0)) : nullptr) {
    greeting = inn->greeting1;
    priceText = inn->greeting2;
    question = inn->greeting3;
    stay = inn->acceptCommand;
    cancel = inn->cancelCommand;
  }
  const std::string currency = rt.DataBase ? rt.DataBase->vocabulary.currency : std::string();
  rt.System.eventMessage = 1;
  TLcfMessageWindow& window = rt.MessageWindow;
  window.OpenMessage();
  // The data's words are arguments of the line, never its format.
  window.AddLine("\\$" + greeting + "\x01" + std::to_string(price) + currency + priceText);
  if (!question.empty()) window.AddLine(question);
  // The stay line opens with colour code 3 when the gold falls short: at a price of 50, 49 gold
  // gives code 3 and 50 gold gives code 0.
  window.AddChoiceLine(((s.World().Gold() < price) ? "\\C[3]" : "\\C[0]") + stay);
  window.AddChoiceLine("\\C[0]" + cancel);
  window.CancelChoice = 2;
  window.SetPriceCheck(true, price);
  std::function<void(int32_t)> sink = OutcomeSink(s, l.indent);
  // The answer comes after this method has returned, so the lambda holds a pointer to the scripter
  // and a copy of the sink, but not the line. The scripter must outlive the open question.
  TLcfgBaseScripter* self = &s;
  window.AnswerSink = [self, sink](int32_t answer) {
    self->InnAnswer = answer;
    sink(answer);
  };
  s.WaitMessage = 1;
}

namespace {

// The length of a show-picture line of a newer editor version.
constexpr int32_t kLongShowPicture = 30;

// Ten tenths of a second give 60 frames. The product is formed in 64 bits and clamped, so a huge
// parameter cannot overflow.
int32_t Frames(int32_t tenths) { return int32_t(Clamp<int64_t>(int64_t(tenths) * 6, INT32_MIN, INT32_MAX)); }
// A script's wait is at least one frame, even for a duration of 0 or below, while the effect
// itself gets the plain result of Frames.
int32_t WaitOf(int32_t tenths) { return std::max(1, Frames(tenths)); }

// Directions of commands: 1 up, 2 right, 3 down, 4 left; anything else keeps.
bool CommandDirection(int32_t value, uint8_t& direction) {
  // The line's 1 to 4 become 0 to 3. On false the output is left unwritten, so callers have to
  // test the result before they read it.
  if (value < 1 || value > 4) return false;
  direction = uint8_t(value - 1);
  return true;
}

// A negative type stands for the system's own transition of that kind; 0 and above are used as
// given.
int32_t EffectiveTransition(const TLcfgSystem& sys, int32_t type, TTransitionKind kind) {
  return type < 0 ? sys.Transition(kind) : type;
}

}  // namespace

void TScriptCommands::Teleport(TLcfgBaseScripter& s, int32_t map, int32_t x, int32_t y, int32_t direction) {
  IScriptWorld& w = s.World();
  // The request is made for both sorts of script; only a script that is not parallel goes on to
  // carry it out within the command.
  w.RequestTeleport(map, x, y, direction);
  // A parallel script's teleport is carried out at the end of the frame.
  if (s.IsParallel()) return;
  // Event ids belong to the map that was left, so after a change every frame on the stack loses
  // its id, the callers' frames included. If the map stayed the same, the ids are kept.
  if (w.TeleportNow())
    for (TLcfgScriptData& f : s.Stack) f.EventId = 0;
}

void TScriptCommands::Positions(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TGameRuntime& rt = s.Rt();
  IScriptWorld& w = s.World();
  TFieldContext* ctx = w.Field();
  auto var = [&](int32_t id) { return rt.System.GetVariable(id); };
  switch (l.code) {
    case ecTeleport: Teleport(s, l.Param(0), l.Param(1), l.Param(2), l.Param(3)); break;
    // Parameters 0 to 2 name the variables holding map, x and y, in the order ecMemorizeLocation
    // writes them. The direction is still a direct value.
    case ecGoToMemorized: Teleport(s, var(l.Param(0)), var(l.Param(1)), var(l.Param(2)), l.Param(3)); break;
    case ecMemorizeLocation:
      // Without a party the three variables keep what they held.
      if (ctx && ctx->Party) {
        rt.System.SetVariable(l.Param(0), ctx->Party->MapId);
        rt.System.SetVariable(l.Param(1), ctx->Party->X);
        rt.System.SetVariable(l.Param(2), ctx->Party->Y);
      }
      break;
    case ecBoardOrLeave:
      if (ctx && ctx->Party) ctx->Party->TryBoardOrLeave();
      break;
    case ecVehicleLocation: {
      const int32_t kind = l.Param(0);
      // The range test has to come before kind is used as an index into Vehicles.
      if (kind < 0 || kind > 2 || !ctx || !ctx->Party || !ctx->Vehicles[size_t(kind)]) return;
      const bool direct = l.Param(1) == 0;
      const int32_t map = direct ? l.Param(2) : var(l.Param(2));
      const int32_t x = direct ? l.Param(3) : var(l.Param(3));
      const int32_t y = direct ? l.Param(4) : var(l.Param(4));
      TLcfgParty& party = *ctx->Party;
      // The line counts vehicles from 0 and the party from 1, so kind 2 matches VehicleKind_ 3.
      // For the vehicle being ridden, the new position goes to the party instead of the vehicle
      // object.
      const bool riding = party.Aboard && party.VehicleKind_ == kind + 1;
      TLcfgCharacter& moved = riding ? static_cast<TLcfgCharacter&>(party) : *ctx->Vehicles[size_t(kind)];
      moved.SetPosition(map, x, y);
      // A direction is taken only with direct coordinates, and only if the line is long enough to
      // hold one. The facing is updated for direct coordinates even when the direction stays.
      if (direct) {
        uint8_t d;
        if (l.paramCount() > 5 && CommandDirection(l.Param(5), d)) moved.Direction = d;
        moved.UpdateFacing();
      }
      break;
    }
    case ecEventLocation: {
      TLcfgCharacter* c = s.CharacterRef(l.Param(0)).AsCharacter();
      if (!c) return;
      const bool direct = l.Param(1) == 0;
      c->SetPosition(0, direct ? l.Param(2) : var(l.Param(2)), direct ? l.Param(3) : var(l.Param(3)));
      uint8_t d;
      // Unlike for a vehicle, the facing is updated here only together with a new direction.
      if (direct && l.paramCount() > 4 && CommandDirection(l.Param(4), d)) {
        c->Direction = d;
        c->UpdateFacing();
      }
      break;
    }
    case ecSwapEvents: {
      TLcfgCharacter* a = s.CharacterRef(l.Param(0)).AsCharacter();
      TLcfgCharacter* b = s.CharacterRef(l.Param(1)).AsCharacter();
      if (!a || !b) return;
      // The first event's place is saved before it moves; without that, the second would be put
      // back where it already stands. Events at (3, 4) and (8, 2) end up at (8, 2) and (3, 4).
      const int32_t ax = a->X, ay = a->Y;
      a->SetPosition(0, b->X, b->Y);
      b->SetPosition(0, ax, ay);
      break;
    }
    case ecTerrainId:
    case ecEventId: {
      const bool direct = l.Param(0) == 0;
      const int32_t x = direct ? l.Param(1) : var(l.Param(1));
      const int32_t y = direct ? l.Param(2) : var(l.Param(2));
      // The result stays 0 with no map, a place outside it or no chip set, and the variable is
      // overwritten with that 0.
      int32_t value = 0;
      if (ctx && ctx->Map && ctx->Map->IsValid(x, y)) {
        if (l.code == ecEventId)
          value = ctx->Map->EventIdAt(x, y);
        else if (ctx->Map->ChipSet())
          value = ctx->Map->ChipSet()->TerrainOf(ctx->Map->LowerTile(x, y));
      }
      rt.System.SetVariable(l.Param(3), value);
      break;
    }
    default: break;
  }
}

void TScriptCommands::Movement(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TFieldContext* ctx = s.World().Field();
  switch (l.code) {
    case ecMoveRoute: {
      int32_t ref = l.Param(0);
      TLcfgCharacter* c = s.CharacterRef(ref).AsCharacter();
      if (!c) return;
      // A route meant for the vehicle the party is riding is given to the party instead. The test
      // against 0 keeps ordinary characters out of this.
      if (ctx && ctx->Party && c->VehicleKind() != 0 && ctx->Party->Aboard && ctx->Party->VehicleKind_ == c->VehicleKind())
        c = ctx->Party;
      // The route is what the line holds, whatever its count claims.
      std::vector<uint8_t> bytes;
      // The route starts at parameter 4, after the target and three settings. Each value keeps
      // only its low eight bits, so 300 would become 44.
      for (int32_t i = 4; i < l.paramCount(); ++i) bytes.push_back(uint8_t(l.Param(i)));
      c->ForceRoute(bytes.data(), bytes.size(), l.Param(1), l.Param(2) != 0, l.Param(3) != 0);
      break;
    }
    case ecWaitMovement: s.WaitMovement = 1; break;
    case ecStopMovement:
      if (!ctx) return;
      // Forced routes end for the party, the vehicles and all map events, whichever script started
      // them.
      if (ctx->Party) ctx->Party->EndForcedRoute();
      for (TLcfgShip* v : ctx->Vehicles)
        if (v) v->EndForcedRoute();
      if (ctx->Events)
        for (size_t i = 0; i < ctx->Events->Count(); ++i)
          if (TLcfgCharacter* c = ctx->Events->At(i).AsCharacter()) c->EndForcedRoute();
      break;
    case ecHideLeader:
      // The sense is inverted: 0 hides the leader, any other value shows it.
      if (ctx && ctx->Party) ctx->Party->SetHidden(l.Param(0) == 0);
      break;
    case ecFlashCharacter:
      s.CharacterRef(l.Param(0)).SetFlash(l.Param(1), l.Param(2), l.Param(3), l.Param(4), Frames(l.Param(5)));
      if (l.Param(6)) s.WaitFrames = WaitOf(l.Param(5));
      break;
    default: break;
  }
}

void TScriptCommands::ScreenCommand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TGameRuntime& rt = s.Rt();
  IScriptWorld& w = s.World();
  TFieldContext* ctx = w.Field();
  // Without a screen the effects are skipped, but the waits below are still set, so the script
  // keeps its timing.
  TLcfgScreen* screen = ctx ? ctx->Screen : nullptr;
  switch (l.code) {
    case ecEraseScreen:
      rt.MessageWindow.Dispose();
      w.EraseScreen(EffectiveTransition(rt.System, l.Param(0), tkTeleportErase));
      break;
    case ecShowScreen:
      rt.MessageWindow.Dispose();
      w.ShowScreen(EffectiveTransition(rt.System, l.Param(0), tkTeleportShow));
      break;
    case ecTintScreen:
      if (screen) screen->SetTone(l.Param(0), l.Param(1), l.Param(2), l.Param(3), Frames(l.Param(4)));
      if (l.Param(5)) s.WaitFrames = WaitOf(l.Param(4));
      break;
    case ecFlashScreen: {
      // A line of six parameters or fewer has no mode and counts as mode 0, the only one that can
      // make the script wait. Mode 1 starts the flash with a last argument of 1, and mode 2 stops
      // it.
      const int32_t mode = l.paramCount() > 6 ? l.Param(6) : 0;
      if (mode == 0) {
        if (screen) screen->SetFlash(l.Param(0), l.Param(1), l.Param(2), l.Param(3), Frames(l.Param(4)), 0);
        if (l.Param(5)) s.WaitFrames = WaitOf(l.Param(4));
      } else if (mode == 1) {
        if (screen) screen->SetFlash(l.Param(0), l.Param(1), l.Param(2), l.Param(3), Frames(l.Param(4)), 1);
      } else if (mode == 2) {
        if (screen) screen->StopFlash();
      }
      break;
    }
    case ecShakeScreen: {
      const int32_t mode = l.paramCount() > 4 ? l.Param(4) : 0;
      if (mode == 0) {
        if (screen) screen->SetShake(l.Param(0), l.Param(1), Frames(l.Param(2)), 0);
        if (l.Param(3)) s.WaitFrames = WaitOf(l.Param(2));
      } else if (mode == 1) {
        // Mode 1 leaves the line's duration unread, passes a fixed 65535 in the place of the frame
        // count and sets no wait.
        if (screen) screen->SetShake(l.Param(0), l.Param(1), 65535, 1);
      } else if (mode == 2) {
        if (screen) screen->StopShake();
      }
      break;
    }
    case ecScrollScreen: {
      TLcfgParty* party = ctx ? ctx->Party : nullptr;
      if (!party) return;
      const int32_t op = l.Param(0);
      if (op == 0 || op == 1) {
        // Operations 0 and 1 double as the value of the flag: 0 stops the camera from following
        // and 1 lets it follow again.
        party->CameraFollows = uint8_t(op);
      } else if (op == 2 || op == 3) {
        if (op == 2)
          party->ScrollScreen(l.Param(1), l.Param(2), l.Param(3));
        else
          party->ReturnScroll(l.Param(3));
        // The count has to be read after the scroll has been started, since it comes from the
        // party and not from the line.
        if (l.Param(4)) s.WaitFrames = party->ScrollFramesLeft();
      }
      break;
    }
    case ecWeather:
      // A kind or strength outside the table is refused here.
      if (screen && l.Param(0) >= 0 && l.Param(0) <= 4 && l.Param(1) >= 0 && l.Param(1) <= 2)
        screen->SetWeather(l.Param(0), l.Param(1));
      break;
    case ecMapAnimation: {
      int32_t target = l.Param(1);
      // A reference to this event becomes the id of the running frame, which is 0 without a frame
      // or after Teleport has cleared it.
      if (target == kRefThisEvent) target = s.Top() ? s.Top()->EventId : 0;
      if (screen) screen->PlayMapAnimation(l.Param(0), target, l.Param(3) != 0);
      if (l.Param(2) && rt.DataBase)
        s.WaitFrames = int32_t(rt.DataBase->animations.Lookup(l.Param(0)).frames.Count()) * 2;
      break;
    }
    default: break;
  }
}

void TScriptCommands::PictureCommand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TLcfgPicture* pictures = s.World().Pictures();
  TLcfgPictureItem* p = pictures ? pictures->Slot(l.Param(0)) : nullptr;
  if (!p) return;
  TLcfgSystem& sys = s.Rt().System;
  // The position is worked out before the code is looked at, because showing and moving keep it in
  // the same parameters; ecErasePicture makes no use of it.
  const bool direct = l.Param(1) == 0;
  const int32_t x = direct ? l.Param(2) : sys.GetVariable(l.Param(2));
  const int32_t y = direct ? l.Param(3) : sys.GetVariable(l.Param(3));
  switch (l.code) {
    case ecShowPicture: {
      TPictureShow show;
      show.Name = l.text;
      show.X = x;
      show.Y = y;
      show.ScrollWithMap = l.Param(4) != 0;
      show.Magnify = l.Param(5);
      show.TopTransparency = l.Param(6);
      // A line of 15 parameters or fewer has a single transparency, which then serves for top and
      // bottom alike.
      show.BottomTransparency = l.paramCount() > 15 ? l.Param(14) : l.Param(6);
      show.UseTransparentColor = l.Param(7) != 0;
      show.Red = l.Param(8);
      show.Green = l.Param(9);
      show.Blue = l.Param(10);
      show.Saturation = l.Param(11);
      show.Effect = l.Param(12);
      show.Power = l.Param(13);
      // Newer editor versions write 30 values; of those past the bottom
      // transparency only the cells of the picture's sheet are meant (the
      // rest are leftovers): p22 columns, p23 rows, p24 whether p25 is the
      // cell or the variable holding it.
      if (l.paramCount() >= kLongShowPicture) {
        show.CellColumns = l.Param(22);
        show.CellRows = l.Param(23);
        show.Cell = l.Param(24) == 1 ? sys.GetVariable(l.Param(25)) : l.Param(25);
      }
      p->Show(show);
      break;
    }
    case ecMovePicture: {
      TPictureMove move;
      move.X = x;
      move.Y = y;
      move.Magnify = l.Param(5);
      move.TopTransparency = l.Param(6);
      // Parameters 14 and 15 hold the duration and the wait flag here, so the bottom transparency
      // sits at 16 and not at 14 as in ecShowPicture.
      move.BottomTransparency = l.paramCount() > 16 ? l.Param(16) : l.Param(6);
      move.Red = l.Param(8);
      move.Green = l.Param(9);
      move.Blue = l.Param(10);
      move.Saturation = l.Param(11);
      move.Effect = l.Param(12);
      move.Power = l.Param(13);
      move.Frames = Frames(l.Param(14));
      p->MoveTo(move);
      if (l.Param(15)) s.WaitFrames = WaitOf(l.Param(14));
      break;
    }
    case ecErasePicture: p->Erase(); break;
    default: break;
  }
}

void TScriptCommands::MapSettings(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  IScriptWorld& w = s.World();
  TFieldContext* ctx = w.Field();
  TLcfgMap* map = ctx ? ctx->Map : nullptr;
  switch (l.code) {
    case ecVehicleGraphic: {
      const int32_t kind = l.Param(0);
      if (kind < 0 || kind > 2 || !ctx || !ctx->Vehicles[size_t(kind)]) return;
      ctx->Vehicles[size_t(kind)]->SetVehicleGraphic(l.text, l.Param(1));
      // The refresh comes second so that it works from the graphic just set.
      ctx->Vehicles[size_t(kind)]->RefreshGraphic();
      break;
    }
    case ecChangeTileset:
      if (map) map->SetChipSet(l.Param(0));
      break;
    case ecChangePanorama:
      if (!map) return;
      map->SetPanoramaOverrides(l.Param(0) != 0, l.Param(1) != 0, l.Param(2) != 0, l.Param(3), l.Param(4) != 0, l.Param(5));
      map->SetPanorama(l.text);
      break;
    case ecEncounterRate:
      if (map) map->SetEncounterSteps(l.Param(0));
      break;
    case ecTileSubstitution:
      if (map) map->ReplaceTile(l.Param(0), l.Param(1), l.Param(2));
      break;
    case ecTeleportTargets:
      if (TLcfgTeleport* t = w.Teleports()) {
        // 0 adds a target with its place and switch; any other value removes one, for which the
        // map id is enough.
        if (l.Param(0) == 0)
          t->AddTarget(l.Param(1), l.Param(2), l.Param(3), l.Param(4) != 0, l.Param(5));
        else
          t->RemoveTarget(l.Param(1));
      }
      break;
    case ecEscapeTarget:
      if (TLcfgTeleport* t = w.Teleports()) {
        // The reference leads into the teleport object, so these assignments change the stored
        // escape target in place.
        TLcfgTeleportItem& e = t->EscapeTarget();
        e.TargetMap = l.Param(0);
        e.TargetX = l.Param(1);
        e.TargetY = l.Param(2);
        e.SetsSwitch = uint8_t(l.Param(3) != 0);
        e.SwitchId = l.Param(4);
      }
      break;
    default: break;
  }
}

void TScriptCommands::SceneCommand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TGameRuntime& rt = s.Rt();
  IScriptWorld& w = s.World();
  TFieldContext* ctx = w.Field();
  switch (l.code) {
    case ecBattle: {
      const int32_t n = l.paramCount();
      TBattleTestSetup& b = rt.BattleTest;
      // The setup is shared through the runtime, so it is reset first; otherwise fields this line
      // does not set would keep the values of an earlier battle.
      b = TBattleTestSetup();
      b.troopId = l.Param(0) == 0 ? l.Param(1) : rt.System.GetVariable(l.Param(1));
      const int32_t formation = n >= 8 ? l.Param(7) : 1;
      const int32_t terrain = n >= 8 ? l.Param(8) : 1;
      // Parameter 2 chooses where the battle takes place: 0 the current surroundings, 1 the
      // backdrop named in the line with its formation, 2 a terrain id.
      switch (l.Param(2)) {
        case 0:
          // An override held by the system outranks the ground under the leader and brings its own
          // terrain id along.
          if (!rt.System.battleBackdropOverride.empty()) {
            b.backdrop = rt.System.battleBackdropOverride;
            b.terrainId = rt.System.battleTerrainOverride;
          } else if (ctx && ctx->Party) {
            // As for a random battle: the leader's terrain gives the
            // backdrop as well as the placement.
            b.terrainId = ctx->Party->TerrainId();
            if (const TLcfGroundItem* terrain = rt.DataBase->terrains.Find(b.terrainId))
              b.backdrop = terrain->backdropName;
          }
          break;
        case 1:
          b.backdrop = l.text;
          b.formation = formation;
          break;
        case 2: b.terrainId = terrain; break;
        default: break;
      }
      b.canEscape = l.Param(3) > 0;
      b.defeatContinues = l.Param(4) > 0;
      b.firstStrike = l.Param(5) != 0;
      b.eventBattle = true;
      const int32_t condition = n >= 7 ? l.Param(6) : 0;
      b.condition = condition;
      std::function<void(int32_t)> sink = OutcomeSink(s, l.indent);
      TLcfgBaseScripter* self = &s;
      // The result is written after this method has returned. The value 1 means an escape and is
      // noted on the scripter before the branch gets its outcome.
      b.result.Write = [self, sink](int32_t value) {
        self->BattleEscaped = value == 1;
        sink(value);
      };
      // Called once the setup is complete, result writer included.
      if (ctx && ctx->StartBattle) ctx->StartBattle();
      // An event battle keeps its own condition, even 0.
      rt.BattleTest.condition = condition;
      // Any value above 0 allows the escape, but only 1 sets this flag: with 2 the party can
      // escape and the flag stays false.
      s.WaitBattleEscape = l.Param(3) == 1;
      break;
    }
    case ecShop: {
      rt.System.eventMessage = 1;
      std::vector<int32_t> goods;
      // The goods run from parameter 4 to the end of the line, so seven parameters give three
      // goods and four give an empty list.
      for (int32_t i = 4; i < l.paramCount(); ++i) goods.push_back(l.Param(i));
      // The sink is in place before the scene changes, ready for the shop's result.
      rt.ShopResult.Write = OutcomeSink(s, l.indent);
      w.RequestShop(l.Param(0), l.Param(1), goods);
      rt.MessageWindow.Dispose();
      rt.System.Scene = kSceneShop;
      break;
    }
    case ecInn: Inn(s, l); break;
    case ecNameInput:
      w.RequestNameInput(l.Param(0), l.Param(1), l.Param(2) != 0);
      rt.MessageWindow.Dispose();
      rt.System.Scene = kSceneName;
      break;
    case ecOpenSave:
      w.RequestSaveScreen();
      rt.System.Scene = kSceneSaveFile;
      break;
    case ecOpenLoad:
      // From the map only: a battle's page has no map to come back to.
      if (rt.System.Scene == kSceneField && w.RequestLoadScreen()) rt.System.Scene = kSceneSaveFile;
      break;
    case ecOpenMenu: rt.System.Scene = kSceneMenu; break;
    case ecPlayMovie: {
      TLcfgSystem& sys = rt.System;
      // Only the position can come from variables; parameters 3 and 4 are passed on as they stand.
      const bool direct = l.Param(0) == 0;
      const int32_t x = direct ? l.Param(1) : sys.GetVariable(l.Param(1));
      const int32_t y = direct ? l.Param(2) : sys.GetVariable(l.Param(2));
      w.PlayMovie(l.text, x, y, l.Param(3), l.Param(4));
      break;
    }
    default: break;
  }
}

// Sorts a line by its code into one of the groups and ignores codes it does not list. A command
// added to a group's own switch takes effect from here only if its code is listed here as well.
void TScriptCommands::WorldCommand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  switch (l.code) {
    case ecTeleport:
    case ecMemorizeLocation:
    case ecGoToMemorized:
    case ecBoardOrLeave:
    case ecVehicleLocation:
    case ecEventLocation:
    case ecSwapEvents:
    case ecTerrainId:
    case ecEventId: Positions(s, l); break;
    case ecMoveRoute:
    case ecWaitMovement:
    case ecStopMovement:
    case ecHideLeader:
    case ecFlashCharacter: Movement(s, l); break;
    case ecEraseScreen:
    case ecShowScreen:
    case ecTintScreen:
    case ecFlashScreen:
    case ecShakeScreen:
    case ecScrollScreen:
    case ecWeather:
    case ecMapAnimation: ScreenCommand(s, l); break;
    case ecShowPicture:
    case ecMovePicture:
    case ecErasePicture: PictureCommand(s, l); break;
    case ecVehicleGraphic:
    case ecChangeTileset:
    case ecChangePanorama:
    case ecEncounterRate:
    case ecTileSubstitution:
    case ecTeleportTargets:
    case ecEscapeTarget: MapSettings(s, l); break;
    case ecBattle:
    case ecShop:
    case ecInn:
    case ecNameInput:
    case ecOpenSave:
    case ecOpenLoad:
    case ecOpenMenu:
    case ecPlayMovie: SceneCommand(s, l); break;
    case ecChangeItems:
    case ecChangeParty:
    case ecChangeExp:
    case ecChangeLevel:
    case ecChangeParameters:
    case ecChangeSkills:
    case ecChangeEquipment:
    case ecChangeHP:
    case ecChangeSP:
    case ecChangeState:
    case ecFullRecovery:
    case ecSimulatedAttack:
    case ecChangeClass:
    case ecChangeBattleCommands:
    case ecActorName:
    case ecActorTitle:
    case ecActorGraphic:
    case ecActorFace: PartyCommand(s, l); break;
    default: break;
  }
}

// The gold is taken before the rest begins. The price is not compared with the party's gold here,
// so the caller has to have settled that.
void TLcfgBaseScripter::InnRest(int32_t price) {
  World().LoseGold(price);
  World().InnRest();
}

}  // namespace vsk
