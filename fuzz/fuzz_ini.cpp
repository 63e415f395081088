// Fuzz target: the initialisation file of a game folder ("VSK_RT.ini") and
// the player's settings, both read by the same small ini store, and the
// player's choices (video, audio, key and pad bindings) taken from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/VskError.h"
#include "platform/Settings.h"
#include "shell/PlayerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    vsk::TSettingsStore store;
    store.LoadFromString(text);
    (void)store.GetInt("VSK_RT", "FullPackageFlag", 0);
    (void)store.Get("Software\\Talmoray\\VSK2003", "RuntimePackagePath", "");
    // What was read writes back and reads again to the same text.
    vsk::TSettingsStore again;
    again.LoadFromString(store.SaveToString());
    if (again.SaveToString() != store.SaveToString()) __builtin_trap();
    // The choices read are whole: written by the settings screen and read
    // again, they write the same text.
    vsk::TPlayerSettings settings;
    settings.Load(store);
    vsk::TSettingsStore written;
    settings.Save(written);
    vsk::TPlayerSettings reread;
    reread.Load(written);
    vsk::TSettingsStore rewritten;
    reread.Save(rewritten);
    if (rewritten.SaveToString() != written.SaveToString()) __builtin_trap();
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed file.
  }
  return 0;
}
