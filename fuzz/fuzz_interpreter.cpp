// Fuzz target: the main interpreter's save section (its frames with their
// script copies, outcome bytes and waits), read as a loaded save reads it
// and then run for a few frames with the message window.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/VskError.h"
#include "data/DataBaseObj.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"
#include "script/LGD_Scripter.h"
#include "shell/GameRuntime.h"

namespace {

class NoHost : public vsk::IFrameHost {
 public:
  int Lag() override { return 0; }
  int MaxLag() const override { return 20; }
  void Present() override {}
  void WaitFrame() override {}
  void ResetTiming() override {}
  vsk::TKivrelBoard& Board() override { return board; }
  vsk::TKivrelBoard board{320, 240};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NoHost host;
  vsk::TGameRuntime rt{vsk::TCommandLine(), vsk::TGameFacts(), host};
  rt.DataBase = std::make_unique<vsk::TLcfDataBase>();
  vsk::TLcfSystemGraphic graphic;
  graphic.System().SetSize(160, 80);
  rt.Windows.Graphic = &graphic;
  vsk::TScriptHost scriptHost;
  scriptHost.Runtime = &rt;
  vsk::TLcfgScripter main(scriptHost);
  try {
    vsk::TMemoryStream s(std::vector<uint8_t>(data, data + size));
    main.LoadFromStream(s);
    for (int f = 0; f < 4; ++f) {
      main.RunMain();
      rt.MessageWindow.Update();
      rt.MessageWindow.Draw(host.board);
    }
    (void)main.SaveToBytes();
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed record or of a
    // script that names what does not exist.
  }
  return 0;
}
