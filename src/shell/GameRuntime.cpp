/*
 * Turns the editor's words into start-up facts and builds the picture and face loaders, which hold
 * the runtime itself and test Resources at each call, so they can be made before the lookup
 * exists.
 */
#include "shell/GameRuntime.h"

#include "audio/AudioCantrel.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/SaveContainer.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_CharSet.h"
#include "graphics/KivrelSheet.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "platform/Font.h"
#include "platform/TextCodec.h"
#include "shell/RuntimeData.h"
#include "shell/SystemDefaults.h"

namespace vsk {

void ApplyEditorWords(const TCommandLine& cl, TGameFacts& facts) {
  facts.IsBattleTest = cl.Word(1) == "BattleTest";
  // A battle test is a test play too: "BattleTest" sets both flags and so hides the logo.
  facts.IsTestPlay = facts.IsBattleTest || cl.Word(1) == "TestPlay";
  facts.ShowLogo = !facts.IsTestPlay;
  facts.ShowTitle = cl.Word(2) != "HideTitle";
  // Word 3 counts only when the window option is absent.
  facts.StartWindowed = cl.window.value_or(cl.Word(3) == "Window");
}

TGameRuntime::TGameRuntime(TCommandLine options, TGameFacts facts, IFrameHost& display)
    : Options(std::move(options)), Facts(std::move(facts)), Display(display) {}

// Defined here because the owned classes, only declared in the header, must be complete to be
// deleted.
TGameRuntime::~TGameRuntime() = default;

// The loader keeps `this`, so it must not be called after the runtime is gone.
TSheetLoader TGameRuntime::PictureLoader() {
  return [this](const std::string& folder, const std::string& name, TKivrelSheet& sheet) {
    if (Resources)
      LoadSheet(*Resources, folder, name, sheet);
    else
      ClearMissingSheet(sheet);
  };
}

bool TGameRuntime::AnySaveHoldsGame() const {
  if (SaveSlotHasGame)
    for (int slot = 1; slot <= kSaveSlotCount; ++slot)
      if (SaveSlotHasGame(slot)) return true;
  return false;
}

// Call after any SetServices, which replaces the whole set and would drop this hook. Without
// Resources a reload leaves the sheet as it was.
void InstallFaceSheet(TGameRuntime& rt) {
  rt.FaceSheet = std::make_unique<TKivrelSheet>();
  rt.System.Services().ReloadFace = [&rt](const std::string& name, int32_t index, bool flipped) {
    if (rt.Resources) LoadFace(*rt.FaceSheet, *rt.Resources, name, index, flipped);
  };
}

}  // namespace vsk
