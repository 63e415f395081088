/*
 * Registers four in-memory sounds and wraps the system state's file resolver so that their names
 * can stand in for missing files, and passes two pictures to the system graphic. Nothing is
 * changed unless the resources report that no run-time package is in use.
 */
#include "shell/BuiltinFallbacks.h"

#include "audio/AudioCantrel.h"
#include "graphics/GR_System.h"
#include "shell/BuiltinAssets.h"
#include "shell/GameRuntime.h"
#include "shell/LGD_System.h"
#include "shell/RuntimeData.h"

namespace vsk {

namespace {

// Both tables share one index order, so they must change together.
constexpr TSoundKind kInterfaceSounds[] = {skCursor, skDecision, skCancel, skBuzzer};
const char* const kInterfaceSoundNames[] = {"Cursor", "Decision", "Cancel", "Buzzer"};

bool WithoutPackage(const TGameRuntime& rt) { return rt.Resources && rt.Resources->NoRuntimePackage(); }

}  // namespace

std::string BuiltinSoundName(int which) {
  // The mask keeps the index within the table: 6 becomes 2, "Cancel".
  return std::string(":builtin:/Sound/") + kInterfaceSoundNames[which & 3];
}

void InstallBuiltinSounds(TGameRuntime& rt) {
  if (!WithoutPackage(rt)) return;
  if (rt.Audio) {
    for (int i = 0; i < 4; ++i) rt.Audio->AddMemorySound(BuiltinSoundName(i), BuiltinInterfaceSound(i));
  }
  TSystemServices& svc = rt.System.Services();
  auto resolve = svc.Resolve;
  TLcfgSystem* system = &rt.System;
  svc.Resolve = [resolve, system](const std::string& folder,
                                   const std::string& name) -> std::optional<std::filesystem::path> {
    // The earlier resolver goes first, so a real file wins.
    if (resolve)
      if (auto file = resolve(folder, name)) return file;
    if (folder == "Sound") {
      for (int i = 0; i < 4; ++i)
        if (system->Sound(kInterfaceSounds[i]).name == name) return std::filesystem::path(BuiltinSoundName(i));
    }
    return std::nullopt;
  };
}

void InstallBuiltinSystemGraphic(TGameRuntime& rt) {
  if (!WithoutPackage(rt) || !rt.SystemGraphic) return;
  rt.SystemGraphic->SetBuiltinPictures(BuiltinSystemPicture(), BuiltinSystem2Picture());
}

}  // namespace vsk
