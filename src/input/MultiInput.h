#pragma once
// The keyboard, the mouse buttons and the first joystick as 25 logical
// buttons, sampled every 10 ms and handed to the game once per frame.
//
// The sampler runs on the clock's timer: its own thread on the steady clock,
// the game thread (inside the frame wait) on the simulated clock, so headless
// runs repeat exactly. The sampler owns the sampled set and ORs new presses
// into the accumulated set; Update takes that set with one atomic exchange,
// so a press seen by any sample reaches the next frame even when the key is
// already up again. Everything but Sample belongs to the game thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/Clock.h"
#include "platform/Keys.h"

namespace vsk {

// Bit numbers of the logical buttons.
enum TInputButton : int {
  kBtnDown = 0,
  kBtnLeft = 1,
  kBtnRight = 2,
  kBtnUp = 3,
  kBtnDecision = 4,
  kBtnCancel = 5,
  kBtnMouseLeft = 6,
  kBtnMouseRight = 7,
  kBtnShift = 8,
  kBtnCtrl = 9,
  kBtnDigit0 = 10,  // Digit0 .. Digit9 are 10 .. 19
  kBtnPlus = 20,
  kBtnMinus = 21,
  kBtnMultiply = 22,
  kBtnDivide = 23,
  kBtnPeriod = 24,
};
constexpr int kInputButtons = 25;

using TButtonSet = uint32_t;
constexpr TButtonSet ButtonBit(int button) { return TButtonSet{1} << button; }

constexpr int kKeySlots = 8;
using TKeyTable = std::array<std::array<int, kKeySlots>, kInputButtons>;
// The keys of each button, by virtual key code (0 is an empty slot).
const TKeyTable& DefaultKeyTable();

// Which joystick buttons (bit n for TPadButton n) give each logical button.
using TPadTable = std::array<TButtonSet, kInputButtons>;
const TPadTable& DefaultPadTable();

// What the player's bindings make of the keys: the key table, the joystick
// buttons of each logical button, and whether either Shift key gives the
// shift button (it does until the player binds that button).
struct TInputMapping {
  TKeyTable Keys = DefaultKeyTable();
  TPadTable Pads = DefaultPadTable();
  bool ShiftKeys = true;
};

class TMultiInput {
 public:
  static constexpr uint32_t kSamplePeriodMs = 10;

  // Calibrates the joystick, then starts sampling on `clock` unless
  // `startSampler` is false (tests call Sample themselves). Both references
  // must outlive the object.
  TMultiInput(IKeySource& keys, IClock& clock, bool startSampler = true);
  ~TMultiInput();
  TMultiInput(const TMultiInput&) = delete;
  TMultiInput& operator=(const TMultiInput&) = delete;

  // One look at the keys (the timer's tick).
  void Sample();
  // Once per frame, before the scene's update.
  void Update();
  // Forget earlier presses: afterwards nothing counts as newly pressed.
  void Flush();

  TButtonSet Held() const { return held_; }
  TButtonSet Triggered() const { return triggered_; }
  TButtonSet Repeated() const { return repeated_; }
  bool Held(int button) const { return held_ & ButtonBit(button); }
  bool Triggered(int button) const { return triggered_ & ButtonBit(button); }
  bool Repeated(int button) const { return repeated_ & ButtonBit(button); }
  // 0 none, 2 down, 4 left, 6 right, 8 up.
  int Direction() const { return direction_; }

  int RepeatStep = 4;
  TKeyTable KeyTable() const;
  // The player's bindings, from the next sample on.
  void SetMapping(const TInputMapping& mapping);
  // Presses seen since the last Update are dropped (the keys of the
  // player's own settings screen, which the game must not see); what is held
  // stays held.
  void DropPresses() { accumulated_.store(0); }
  bool NoJoystick() const { return noJoystick_; }
  // Joystick thresholds: x lower, x upper, y lower, y upper.
  std::array<int, 4> JoystickThresholds() const { return {xLower_, xUpper_, yLower_, yUpper_}; }

 private:
  void Calibrate();

  IKeySource& keys_;
  // The sampler may run on its own thread while the player changes bindings.
  mutable std::mutex mappingMutex_;
  TInputMapping mapping_;
  std::atomic<TButtonSet> sampled_{0};
  std::atomic<TButtonSet> accumulated_{0};
  TButtonSet held_ = 0;
  TButtonSet triggered_ = 0;
  TButtonSet repeated_ = 0;
  int xLower_ = 0, xUpper_ = 0, yLower_ = 0, yUpper_ = 0;
  int lastButton_ = 0;
  int repeatCounter_ = 0;
  int lastAxis_ = 0;
  int direction_ = 0;
  bool noJoystick_ = true;
  // Last, so that the sampler stops before anything it reads goes away.
  std::unique_ptr<ITimer> timer_;
};

}  // namespace vsk
