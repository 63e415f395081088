#pragma once
// Scene 0: the map with its characters, the screen effects, the pictures,
// the message window and the timers. Each frame it updates everything that
// lives on the map in a fixed order and runs the main interpreter; drawing
// composes the panorama, both tile layers and the characters in their
// layers, then weather, pictures, the map's animation, the message window,
// the timers and the frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "shell/LS_Base.h"

namespace vsk {

class TLcfgCharacter;
class TLcfgEvent;
class TLcfgMap;
class TLcfgParty;
class TLcfgPicture;
class TLcfgPanorama;
class TLcfgScreen;
class TLcfgShip;
struct TFieldContext;

// What the scene works on; the save data owns all of it.
struct TFieldSceneLinks {
  TFieldContext* Context = nullptr;
  TLcfgMap* Map = nullptr;
  TLcfgEvent* Events = nullptr;
  TLcfgParty* Party = nullptr;
  TLcfgScreen* Screen = nullptr;
  TLcfgPicture* Pictures = nullptr;
  TLcfgPanorama* Panorama = nullptr;
  // The message window's parts the field drives; each may be empty until
  // the window exists.
  std::function<void()> UpdateMessage;
  std::function<void(TKivrelBoard&)> DrawMessage;
  std::function<void()> CloseMessage;
  std::function<int()> MessageClosingStep;
  std::function<void()> ClearMessageShownBefore;
  std::function<bool()> MessageAtTop;
  // Timers: count down one frame; frames left of timer 1 or 2 when shown.
  std::function<void()> UpdateTimers;
  std::function<bool(int timer, int32_t& frames)> VisibleTimer;
  // Full recovery of every member (the inn).
  std::function<void()> RecoverParty;
  // F9 in a test play.
  std::function<bool()> DebugKeyHeld;
};

class TLcfFieldScene : public TLcfScene {
 public:
  explicit TLcfFieldScene(TGameRuntime& runtime);

  void SetLinks(TFieldSceneLinks links) { links_ = std::move(links); }
  const TFieldSceneLinks& Links() const { return links_; }

  void Initialize() override;
  void Update() override;
  void Draw() override;

  void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction);
  // Carries a pending teleport out now (the main interpreter's teleport).
  void CarryOutTeleport();
  // Every map event updated once, as after a teleport (the menu's teleport
  // and escape too).
  void UpdateEventsOnce();
  void StartBattle();
  void InnRest();
  // The erase-screen command: a screen that is black already stays so at
  // once, without running the transition again.
  void EraseScreen(int type);

  // Composes the map, its characters and what lies over them onto `board`
  // (steps 2 to 12 of drawing; the benchmark and the tests call it alone).
  void DrawMap(TKivrelBoard& board);
  // The characters of the three layers, in drawing order.
  void SortLayers(std::vector<TLcfgCharacter*> (&layers)[3]) const;

  uint8_t Entered = 0;
  uint8_t TeleportPending = 0;
  int32_t TeleportMap = 0;
  int32_t TeleportX = 0;
  int32_t TeleportY = 0;
  int32_t TeleportDirection = 0;
  // Teleports carried out in the frame now running.
  int32_t TeleportsThisFrame = 0;

 protected:
  void TransitionCentre(int& cx, int& cy) const override;

 private:
  void UpdateCharacters();
  bool ScreenIsBlack();

  TFieldSceneLinks links_;
};

}  // namespace vsk
