#pragma once
// The player's settings screen (F1 over any scene): pages Video, Audio, Input
// and Player in the game's window skin, over the game's last picture, which
// stands still beneath it. It runs frames of its own inside the display's
// frame wait, so the game neither sees its keys nor counts its frames; every
// change is applied and saved at once through the links.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/KivrelSheet.h"
#include "platform/Window.h"
#include "shell/PlayerSettings.h"
#include "ui/GameWindows.h"

namespace vsk {

class TGameRuntime;
class TKivrelDraw;

struct TSettingsLinks {
  // Apply the settings to the display, the sound and the input, and save them.
  std::function<void(const TPlayerSettings&)> Apply;
  std::function<int()> MaxWindowScale;
  // Soundfont files to choose from, and the one that plays now.
  std::function<std::vector<std::string>()> SoundFonts;
  std::function<std::string()> CurrentSoundFont;
  // The display's full screen state now (the command line may have set it).
  std::function<bool()> FullScreenNow;
};

class TSettingsScreen {
 public:
  enum TPage { kVideo, kAudio, kInput, kPlayer, kPageCount };

  TSettingsScreen(TGameRuntime& runtime, TKivrelDraw& draw, TPlayerSettings& settings, TSettingsLinks links);
  ~TSettingsScreen();
  TSettingsScreen(const TSettingsScreen&) = delete;
  TSettingsScreen& operator=(const TSettingsScreen&) = delete;

  // Shows the screen until Escape or F1 closes it, then the game's picture
  // again.
  void Run();

 private:
  // The rows of a page, label and value ("Music volume", "50").
  std::vector<std::pair<std::string, std::string>> Rows(int page) const;

  class TItemWindow;
  bool HandleKey(const TWindowEvent& e);
  void Change(int step);
  void Decide();
  void Bind(const TWindowEvent& e);
  void Changed();
  void RefreshAll();
  void ShowHelp();
  void Sound(int kind);
  void Compose();

  TGameRuntime& rt_;
  TKivrelDraw& draw_;
  TPlayerSettings& settings_;
  TSettingsLinks links_;
  TWindowContext context_;
  uint32_t buttons_ = 0;
  std::unique_ptr<TLcfWindow> pages_;
  std::unique_ptr<TItemWindow> items_;
  std::unique_ptr<TLcfWindow> help_;
  std::string helpText_;
  TKivrelBoard game_{kBoardWidth, kBoardHeight};
  TKivrelBoard background_{kBoardWidth, kBoardHeight};
  TKivrelBoard picture_{kBoardWidth, kBoardHeight};
  bool inItems_ = false;
  int slot_ = 0;        // the Input page's column: key 1, key 2, pad
  int binding_ = -1;    // frames left to wait for the key to bind, or -1
  bool closing_ = false;
};

}  // namespace vsk
