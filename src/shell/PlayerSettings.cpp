/*
 * Moves the player's choices between TPlayerSettings and the settings store, and between that
 * store and its file. Load turns stored text into allowed values, and Save writes the same keys
 * back, so a key changed in one has to change in the other.
 */
#include "shell/PlayerSettings.h"

#include "common/Clamp.h"
#include "platform/Settings.h"

namespace vsk {

namespace {

// Indexed by the value of TScaling, so the order must match that enum; Load casts the index back.
constexpr const char* kScalingNames[] = {"sharp", "smooth", "stretch"};

int Volume(const TSettingsStore& store, const char* key) {
  const int v = Clamp(store.GetInt("Audio", key, 100), 0, 100);
  // Rounds to the nearest ten: 74 gives 70 and 75 gives 80.
  return (v + 5) / 10 * 10;
}

}  // namespace

const char* ScalingName(TScaling scaling) { return kScalingNames[int(scaling)]; }

void TPlayerSettings::Load(const TSettingsStore& store) {
  *this = TPlayerSettings();
  WindowScale = Clamp(store.GetInt("Video", "Scale", 2), 1, kMaxWindowScale);
  // Other text leaves the option unset, which Save then does not write.
  if (auto full = store.Get("Video", "FullScreen"); full && (*full == "0" || *full == "1")) FullScreen = *full == "1";
  // An unknown word matches no name and keeps the default set by the reset above.
  const std::string scaling = store.Get("Video", "Scaling", "sharp");
  for (int i = 0; i < 3; ++i)
    if (scaling == kScalingNames[i]) Scaling = TScaling(i);
  FrameCounter = store.GetInt("Video", "FrameCounter", 0) == 1;
  MusicVolume = Volume(store, "MusicVolume");
  SoundVolume = Volume(store, "SoundVolume");
  SoundFont = store.Get("Audio", "SoundFont", "");
  Bindings.Load(store);
  TextAtOnce = store.GetInt("Player", "TextAtOnce", 0) == 1;
  FastForward = store.GetInt("Player", "FastForward", 4) == 8 ? 8 : 4;
}

void TPlayerSettings::Save(TSettingsStore& store) const {
  store.Set("Video", "Scale", std::to_string(WindowScale));
  if (FullScreen) store.Set("Video", "FullScreen", *FullScreen ? "1" : "0");
  store.Set("Video", "Scaling", ScalingName(Scaling));
  store.Set("Video", "FrameCounter", FrameCounter ? "1" : "0");
  store.Set("Audio", "MusicVolume", std::to_string(MusicVolume));
  store.Set("Audio", "SoundVolume", std::to_string(SoundVolume));
  if (SoundFont.empty())
    store.Remove("Audio", "SoundFont");
  else
    store.Set("Audio", "SoundFont", SoundFont);
  Bindings.Save(store);
  store.Set("Player", "TextAtOnce", TextAtOnce ? "1" : "0");
  store.Set("Player", "FastForward", std::to_string(FastForward));
}

bool SavePlayerSettings(const TPlayerSettings& settings) {
  TSettingsStore store;
  // Loaded first because Save replaces just its own keys.
  store.LoadFromFile(SettingsFilePath());
  settings.Save(store);
  return store.SaveToFile(SettingsFilePath());
}

TPlayerSettings LoadPlayerSettings() {
  TSettingsStore store;
  store.LoadFromFile(SettingsFilePath());
  TPlayerSettings s;
  s.Load(store);
  return s;
}

}  // namespace vsk
