#pragma once
// What the party, the actors and the battler rules need from the layers
// above them: the system state, the field's teleport list and vehicles, the
// message pool, the screen flash, faces and sounds. The save data fills it
// where it puts the game state together. Every member may be left empty; it
// then reads as scene 0, "not allowed", "none" or does nothing (tests, tools).
#include <cstdint>
#include <functional>
#include <string>

namespace vsk {

class TKivrelSheet;

// System sounds the battler rules play (the order of the system state's
// sound kinds).
enum TPartySound : int {
  psEnemyDamage = 7,
  psActorDamage = 8,
  psEvasion = 9,
  psEnemyDeath = 10,
};

struct TPartyServices {
  // The system state's scene byte (0 field, 1 menu, 2 battle...).
  std::function<int()> SceneId;
  // The system state's teleportAllowed and escapeAllowed.
  std::function<bool()> TeleportAllowed;
  std::function<bool()> EscapeAllowed;
  // The field's teleport destinations, escape point and vehicle state.
  std::function<int()> TeleportTargetCount;
  std::function<bool()> EscapePointSet;
  std::function<bool()> InVehicle;
  // The battle's condition (0 normal, 1 first strike, 2 back attack,
  // 3 surround, 4 pincer).
  std::function<int()> BattleCondition;
  // One line for the message window.
  std::function<void(const std::string& line)> AddMessageLine;
  // The screen flash: colour 0..31, strength 0..31, frames.
  std::function<void(int red, int green, int blue, double level, int frames)> FlashScreen;
  // Face cell `index` of face set `name` into a 48 by 48 sheet (an empty
  // name clears it).
  std::function<void(TKivrelSheet& sheet, const std::string& name, int index)> LoadFace;
  // The current map's events re-read their page conditions.
  std::function<void()> RefreshMapEvents;
  // The field's party leader takes its picture from the first member.
  std::function<void()> RefreshLeader;
  std::function<void(int kind)> PlaySystemSound;

  int Scene() const { return SceneId ? SceneId() : 0; }
  bool InBattle() const { return Scene() == 2; }
  bool InMenu() const { return Scene() == 1; }
  bool CanTeleport() const {
    return TeleportAllowed && TeleportAllowed() && TeleportTargetCount && TeleportTargetCount() > 1 &&
           !(InVehicle && InVehicle());
  }
  bool CanEscape() const {
    return EscapeAllowed && EscapeAllowed() && EscapePointSet && EscapePointSet() && !(InVehicle && InVehicle());
  }
  int Condition() const { return BattleCondition ? BattleCondition() : 0; }
  void Message(const std::string& line) const {
    if (AddMessageLine) AddMessageLine(line);
  }
  void Flash(int red, int green, int blue, double level, int frames) const {
    if (FlashScreen) FlashScreen(red, green, blue, level, frames);
  }
  void Sound(int kind) const {
    if (PlaySystemSound) PlaySystemSound(kind);
  }
};

}  // namespace vsk
