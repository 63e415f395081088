#pragma once
// A frame host for tests that run scenes without a display: frames never lag,
// presenting and waiting do nothing, and the board is the screen's size.
#include <functional>

#include "graphics/FrameHost.h"
#include "graphics/KivrelSheet.h"

namespace vsk::test {

class TNoFrameHost : public IFrameHost {
 public:
  int Lag() override { return 0; }
  int MaxLag() const override { return 20; }
  void Present() override {}
  void WaitFrame() override {
    if (OnWait) OnWait();
  }
  void ResetTiming() override {}
  TKivrelBoard& Board() override { return board; }
  TKivrelBoard board{320, 240};
  // Called at every frame's end, nested frames included.
  std::function<void()> OnWait;
};

}  // namespace vsk::test
