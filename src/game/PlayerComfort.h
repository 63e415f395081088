#pragma once
// The player's comforts around a game, none of which the game sees: the
// settings screen (F1), the screenshot key (F11) with its note in the
// window's corner, fast-forward, the frame counter, and the player's
// settings put onto the display, the sound, the input and the windows.
#include <cstdint>
#include <memory>
#include <string>

#include "shell/CommandLine.h"
#include "shell/PlayerSettings.h"

namespace vsk {

class TGameRuntime;
class TKivrelBoard;
class TKivrelDraw;
class TSettingsScreen;

// How the command line and the settings file together decide full screen:
// the command line's --window/--fullscreen or the editor's word 3 when given,
// else the file's choice, else the editor's default (full screen).
bool StartsFullScreen(const TCommandLine& cl, const TPlayerSettings& settings);

// Where the screenshot key writes at `when` (seconds since 1970, local
// time): PICTURES/vsk_rt/GAME-YYYYMMDD-HHMMSS.png, GAME the game folder's
// name with anything but letters, digits, '.', '-' and '_' as '_'.
std::string ScreenshotFileName(const std::string& gameName, int64_t when);

class TPlayerComfort {
 public:
  // `settings` as read at start-up; the display already has its part.
  TPlayerComfort(TGameRuntime& runtime, TKivrelDraw& draw, TPlayerSettings settings);
  ~TPlayerComfort();
  TPlayerComfort(const TPlayerComfort&) = delete;
  TPlayerComfort& operator=(const TPlayerComfort&) = delete;

  // Puts the settings onto the sound, the input and the windows and takes
  // the player's keys. The runtime's long-lived objects must exist.
  void Install();

  // Writes the screenshot; the file's path, or empty when it failed.
  std::string TakeScreenshot();
  const TPlayerSettings& Settings() const { return settings_; }

 private:
  bool HotKey(int vk);
  void OpenSettings();
  void Apply(const TPlayerSettings& next, bool save);
  bool DecorationWanted();
  void Decorate(TKivrelBoard& shown);
  void Note(std::string text);

  TGameRuntime& rt_;
  TKivrelDraw& draw_;
  TPlayerSettings settings_;
  TPlayerSettings applied_;
  std::string soundFont_;
  std::unique_ptr<TSettingsScreen> screen_;
  std::string note_;
  uint64_t noteUntilMs_ = 0;
  uint64_t fpsSinceMs_ = 0;
  int64_t fpsSinceFrame_ = 0;
  std::string fps_;
};

}  // namespace vsk
