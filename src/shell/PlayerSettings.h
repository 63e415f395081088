#pragma once
// The player's own choices, kept in settings.ini beside the run-time package
// setting: sections "Video", "Audio" (beside its "SoundFont"), "Input" and
// "Player". None of them changes what a game computes; they change how it
// is shown, heard and played.
#include <optional>
#include <string>

#include "input/InputBindings.h"
#include "platform/Window.h"

namespace vsk {

class TSettingsStore;

struct TPlayerSettings {
  static constexpr int kMaxWindowScale = 16;

  // Video: the window's size in multiples of the board, full screen (none:
  // as the command line or the editor's word says), scaling, frame counter.
  int WindowScale = 2;
  std::optional<bool> FullScreen;
  TScaling Scaling = TScaling::kSharp;
  bool FrameCounter = false;
  // Audio: percent on top of the game's own volumes, in steps of 10.
  int MusicVolume = 100;
  int SoundVolume = 100;
  std::string SoundFont;
  TInputBindings Bindings;
  // Player: messages show whole at once; fast-forward runs 4 or 8 frames.
  bool TextAtOnce = false;
  int FastForward = 4;

  // Values out of range come back to the nearest one allowed.
  void Load(const TSettingsStore& store);
  void Save(TSettingsStore& store) const;
};

const char* ScalingName(TScaling scaling);

// Reads the settings file and writes it back with `settings` in it, keeping
// every other section; false when it cannot be written.
bool SavePlayerSettings(const TPlayerSettings& settings);
TPlayerSettings LoadPlayerSettings();

}  // namespace vsk
