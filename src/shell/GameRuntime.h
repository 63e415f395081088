#pragma once
// The long-lived objects of one run, in their creation order, and the
// process facts fixed at start-up. Subsystems reach each other through it.
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/Random.h"
#include "graphics/GR_Resource.h"
#include "shell/CommandLine.h"
#include "shell/LGD_System.h"
#include "shell/LS_Base.h"
#include "ui/GameWindows.h"
#include "ui/MessageWindow.h"

namespace vsk {

class IFrameHost;
class TAudioCantrel;
class TMultiInput;
class TLcfMapTree;
class TLcfMap;
class TLcfDataBase;
class TRuntimeData;
class TDataBaseSystemDefaults;
class TTextCodec;
class TFontRenderer;
class TLcfSystemGraphic;
class TKivrelSheet;

// Facts fixed at start-up.
struct TGameFacts {
  std::filesystem::path GameFolder;
  std::string GameFolderName;
  bool IsBattleTest = false;
  bool IsTestPlay = false;
  bool ShowLogo = true;
  bool ShowTitle = true;
  // The game folder is not writable (asked once at start-up): saves go to
  // a folder named after it in the user's documents.
  bool ExeReadOnly = false;
  // Where the saves go when not beside the game (the bundled demo's, in the
  // user's data folder); empty for every other game.
  std::filesystem::path SaveFolder;
  bool StartWindowed = false;
  // "GameTitle" of the game's ini, in the game's code page; none when the
  // ini does not say (the caption is then the player's word for untitled).
  std::optional<std::string> GameTitle;
};

// The facts that follow from the editor's words 1 to 3 (compared exactly).
void ApplyEditorWords(const TCommandLine& cl, TGameFacts& facts);

// Where a scene writes its outcome (battle 0 victory, 1 escape, 2 defeat; the
// shop's and name entry's results): an opaque handle that the requester
// resolves, so that a scene never holds a pointer into a script frame. An
// empty target takes nothing.
struct TResultTarget {
  std::function<void(int32_t value)> Write;
  void operator()(int32_t value) const {
    if (Write) Write(value);
  }
  explicit operator bool() const { return bool(Write); }
};

// What the next battle is: the battle test's words 4 to 7 (parsed and
// checked by StartBattleTest), a random encounter or an event's battle.
struct TBattleTestSetup {
  int32_t troopId = 0;
  int32_t formation = 0;
  int32_t condition = 0;
  int32_t terrainId = 0;
  bool canEscape = false;
  // The battle background picture; empty uses the terrain's.
  std::string backdrop;
  // Defeat goes on with the game (the event handles it) instead of ending it.
  bool defeatContinues = false;
  bool firstStrike = false;
  // Started by an event command (not a random encounter).
  bool eventBattle = false;
  // The screen was already black when the field left for the battle.
  bool screenWasBlack = false;
  // Takes the battle's result when the requester wants it.
  TResultTarget result;
};

// The owner of every runtime state object of a game (field, scripts,
// battle); the composition root builds it.
class ISaveData {
 public:
  virtual ~ISaveData() = default;
  // Every owned object back to a new game.
  virtual void InitializeState() = 0;
  // A new game: the party on the map tree's start position, the field set up.
  virtual void StartNewGame() = 0;
};

class TGameRuntime {
 public:
  TGameRuntime(TCommandLine options, TGameFacts facts, IFrameHost& display);
  ~TGameRuntime();
  TGameRuntime(const TGameRuntime&) = delete;
  TGameRuntime& operator=(const TGameRuntime&) = delete;

  // The loader every picture holder of the game is made with: the lookup of
  // the game folder and the run-time package, looked up at each load so
  // that it never outlives a replaced lookup. With no lookup (a runtime
  // made in a test) every picture is absent.
  TSheetLoader PictureLoader();

  TLcfScene* Scene(int id) const { return (id >= 0 && id < kSceneCount) ? Scenes[size_t(id)].get() : nullptr; }

  TCommandLine Options;
  TGameFacts Facts;
  IFrameHost& Display;

  // The long-lived objects, in creation order. Each may be empty in tests.
  std::unique_ptr<TRuntimeData> Resources;
  std::unique_ptr<TAudioCantrel> Audio;
  std::unique_ptr<TMultiInput> Input;
  std::unique_ptr<TLcfMapTree> MapTree;
  std::unique_ptr<TLcfMap> Map;
  std::unique_ptr<TLcfDataBase> DataBase;
  std::unique_ptr<TDataBaseSystemDefaults> SystemDefaults;

  // The game's system state, one copy; the save data clears, saves and
  // loads it with the objects it owns.
  TLcfgSystem System;
  std::unique_ptr<ISaveData> SaveData;

  // The game's text code page, the platform font and the system graphic
  // with the windows' context (InstallTitleScenes builds them).
  std::unique_ptr<TTextCodec> TextCodec;
  std::unique_ptr<TFontRenderer> Font;
  std::unique_ptr<TLcfSystemGraphic> SystemGraphic;
  // The face shown with messages: the system state's face cell, 48 by 48.
  std::unique_ptr<TKivrelSheet> FaceSheet;
  TWindowContext Windows;
  // Lines queued for the message window (the reset empties it).
  TLcfMessagePool MessagePool;
  // The one message box (the reset disposes it).
  TLcfMessageWindow MessageWindow{Windows};

  // The nine scenes, by id; a scene not built yet is empty and does nothing.
  std::array<std::unique_ptr<TLcfScene>, kSceneCount> Scenes;

  // The field scene asks for its frame to be drawn even when late; its Draw
  // clears the request.
  bool FieldForceDraw = false;
  // With --seed: the random source as the first reset found it; every later
  // reset starts it from there again.
  std::optional<TRandom> RandomAtStart;

  TBattleTestSetup BattleTest;
  // The shop's and name entry's outcome targets, set with their requests.
  TResultTarget ShopResult;
  TResultTarget NameResult;

  // Hooks to subsystems that plug in as they are built.
  std::function<void()> UpdateInput;
  std::function<bool()> ResetKeyHeld;  // F12 is down
  std::function<bool()> AbortEventKeyHeld;  // F10 is down (test plays abort the running event)
  // Plays the movie a script names (looked up in "Movie") in (x, y, width,
  // height) of the board and returns when it has ended, or at once when it
  // cannot be played (told once per name).
  std::function<void(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height)> PlayMovie;
  std::function<void()> StopAllAudio;
  std::function<bool(int32_t terrainId)> TerrainExists;
  // For the title: whether a save slot (1..15) holds a game (its header's
  // time stamp is above 0); starting a new game on the field; putting the
  // save/load scene in load mode; asking the main form to close.
  std::function<bool(int slot)> SaveSlotHasGame;
  std::function<void()> StartNewGame;
  // The battle test's party, inventory and sounds (steps the party's owner
  // carries out once the troop words are checked).
  std::function<void()> PrepareBattleTest;
  // Puts the save/load scene in load mode; cancel goes back to the map
  // when it was opened from there, else to the title.
  std::function<void(bool fromMap)> OpenLoadScreen;
  // Puts the save/load scene in a mode before the scene id becomes 5: the
  // event command that opens the save screen, and the main menu.
  std::function<void(bool saving, bool fromMenu)> OpenSaveScreen;
  std::function<void()> RequestQuit;

  // Some save slot holds a game.
  bool AnySaveHoldsGame() const;
};

// Makes the system state's face reloads fill the runtime's face sheet from
// the "FaceSet" folder.
void InstallFaceSheet(TGameRuntime& rt);

}  // namespace vsk
