#pragma once
// What the game's main routine and the scenes need of the display component:
// the frame schedule and the board. The display (TKivrelDraw) implements it;
// tests use a fake.
#include <functional>

#include "common/VskError.h"

namespace vsk {

class TKivrelBoard;

// Restart the game from its reset routine (F12).
class EKivrelDrawReset : public EVskError {
 public:
  EKivrelDrawReset() : EVskError("reset") {}
};

// The application is ending: leave every frame loop without a message.
class EKivrelDrawAbort : public EVskError {
 public:
  EKivrelDrawAbort() : EVskError("abort") {}
};

class IFrameHost {
 public:
  virtual ~IFrameHost() = default;
  // Whole frames the schedule is behind.
  virtual int Lag() = 0;
  virtual int MaxLag() const = 0;
  // Show the board.
  virtual void Present() = 0;
  // Pump window messages and return when the next frame is due. May raise
  // EKivrelDrawReset or EKivrelDrawAbort.
  virtual void WaitFrame() = 0;
  // Restart the schedule from now (after work that took longer than a frame).
  virtual void ResetTiming() = 0;
  virtual TKivrelBoard& Board() = 0;

  // What a frame observer hears of every frame played, the scenes' own
  // nested frames included: its wait begins, its wait is over, the board was
  // shown. A host that cannot tell leaves the observer unheard; an empty
  // function ends the observation.
  enum class TFrameEvent { WaitBegins, WaitEnds, Presented };
  virtual void ObserveFrames(std::function<void(TFrameEvent)> observer) { (void)observer; }
};

}  // namespace vsk
