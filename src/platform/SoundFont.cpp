// Which soundfont the synthesiser loads, on the desktop and in the browser.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Settings.h"
#include "platform/SynthDevice.h"

namespace vsk {

std::string DefaultSoundFont() { return "/usr/share/sounds/sf2/TimGM6mb.sf2"; }

std::string ConfiguredSoundFont() {
  TSettingsStore s;
  // The result can be ignored: a failed load leaves an empty store, and the lookup below then
  // falls through to the default. The file is read anew on each call, so a saved change is picked
  // up.
  s.LoadFromFile(SettingsFilePath());
  if (auto v = s.Get("Audio", "SoundFont"); v && !v->empty()) return *v;
  return DefaultSoundFont();
}

std::vector<std::string> InstalledSoundFonts() {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  for (const char* folder : {"/usr/share/sounds/sf2", "/usr/share/sounds/sf3", "/usr/share/soundfonts"}) {
    std::error_code ec;
    // A folder that is missing or cannot be read sets ec, which skips it and goes on to the next.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string ext = it->path().extension().string();
      for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
      if ((ext == ".sf2" || ext == ".sf3") && it->is_regular_file(ec)) found.push_back(it->path().string());
    }
  }
  // std::unique drops only neighbouring duplicates, so the sort has to come first.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace vsk
