// Which soundfont the synthesiser loads, on the desktop and in the browser.
#include <string>

#include "platform/Settings.h"
#include "platform/SynthDevice.h"

namespace vsk {

std::string DefaultSoundFont() { return "/usr/share/sounds/sf2/TimGM6mb.sf2"; }

std::string ConfiguredSoundFont() {
  TSettingsStore s;
  s.LoadFromFile(SettingsFilePath());
  if (auto v = s.Get("Audio", "SoundFont"); v && !v->empty()) return *v;
  return DefaultSoundFont();
}

}  // namespace vsk
