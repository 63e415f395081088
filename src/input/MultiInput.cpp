/*
 * Turns raw key, mouse and joystick states into button bits in two stages. Sample writes the
 * sampled and accumulated sets, the only input state shared through atomics, while the mapping it
 * reads is guarded by a mutex. Update then derives held, triggered, repeated and direction from
 * them, and these stay fixed until the next Update.
 */
#include "input/MultiInput.h"

#include <bit>

namespace vsk {

const TKeyTable& DefaultKeyTable() {
  static const TKeyTable table = [] {
    TKeyTable t{};
    t[kBtnDown] = {40, 98, 74};
    t[kBtnLeft] = {37, 100, 72};
    t[kBtnRight] = {39, 102, 76};
    t[kBtnUp] = {38, 104, 75};
    // Enter sits in the second slot and Z in the fourth, the third is empty.
    t[kBtnDecision] = {32, 13, 0, 90};
    t[kBtnCancel] = {27, 96, 45, 88, 67, 86, 66, 78};
    // Each digit has two keys: 3, for example, takes codes 99 and 51.
    for (int n = 0; n <= 9; ++n) t[kBtnDigit0 + n] = {96 + n, 48 + n};
    t[kBtnPlus] = {107};
    t[kBtnMinus] = {109};
    t[kBtnMultiply] = {106};
    t[kBtnDivide] = {111};
    t[kBtnPeriod] = {110};
    return t;
  }();
  return table;
}

const TPadTable& DefaultPadTable() {
  static const TPadTable table = [] {
    TPadTable t{};
    // Bits 0 and 2 give decision, bit 1 cancel and bits 3 to 5 shift. Directions have no pad bits,
    // since Sample takes them from the axes.
    t[kBtnDecision] = 0b101;
    t[kBtnCancel] = 0b010;
    t[kBtnShift] = 0b111000;
    return t;
  }();
  return table;
}

TKeyTable TMultiInput::KeyTable() const {
  std::lock_guard lock(mappingMutex_);
  return mapping_.Keys;
}

void TMultiInput::SetMapping(const TInputMapping& mapping) {
  std::lock_guard lock(mappingMutex_);
  mapping_ = mapping;
}

TMultiInput::TMultiInput(IKeySource& keys, IClock& clock, bool startSampler) : keys_(keys) {
  // Must come before the timer starts, because Sample reads the thresholds and noJoystick_ without
  // a lock.
  Calibrate();
  if (startSampler) timer_ = clock.StartTimer(kSamplePeriodMs, [this] { Sample(); });
}

TMultiInput::~TMultiInput() { timer_.reset(); }

void TMultiInput::Calibrate() {
  TJoystickCaps caps;
  noJoystick_ = true;
  if (!keys_.JoystickCaps(caps)) return;
  const int xCentre = (caps.XMax + caps.XMin) / 2;
  const int yCentre = (caps.YMax + caps.YMin) / 2;
  // The dead zone is a quarter of the half range on either side of the centre: for 0 to 65535 the
  // centre is 32767, the dead zone 8191 and the thresholds 24576 and 40958.
  const int xDead = (caps.XMax - caps.XMin) / 2 * 25 / 100;
  const int yDead = (caps.YMax - caps.YMin) / 2 * 25 / 100;
  xLower_ = xCentre - xDead;
  xUpper_ = xCentre + xDead;
  yLower_ = yCentre - yDead;
  yUpper_ = yCentre + yDead;
  TJoystickState pos;
  noJoystick_ = !keys_.ReadJoystick(pos);
}

void TMultiInput::Sample() {
  TKeySample s;
  keys_.Sample(s);
  if (!s.Active) {
    // The frame sets follow at the next Update, which sees nothing held or
    // pressed; the game itself stands still meanwhile.
    sampled_.store(0);
    // With sampled_ at 0 too, a key still down when input becomes active again counts as a new
    // press.
    accumulated_.store(0);
    return;
  }
  const TButtonSet previous = sampled_.load(std::memory_order_relaxed);
  TButtonSet now = 0;
  std::lock_guard lock(mappingMutex_);
  TJoystickState joy;
  if (!noJoystick_ && keys_.ReadJoystick(joy)) {
    if (joy.X < xLower_) now |= ButtonBit(kBtnLeft);
    if (joy.X > xUpper_) now |= ButtonBit(kBtnRight);
    if (joy.Y < yLower_) now |= ButtonBit(kBtnUp);
    if (joy.Y > yUpper_) now |= ButtonBit(kBtnDown);
    for (int b = 0; b < kInputButtons; ++b)
      if (joy.Buttons & mapping_.Pads[size_t(b)]) now |= ButtonBit(b);
  }
  // Alt+Enter belongs to the display (full screen), so no key counts while
  // Alt is held.
  if (!s.Down.test(kVkMenu)) {
    for (int b = 0; b < kInputButtons; ++b) {
      for (int vk : mapping_.Keys[size_t(b)]) {
        if (vk > 0 && vk < 256 && s.Down.test(size_t(vk))) now |= ButtonBit(b);
      }
    }
  }
  if (s.Down.test(kVkLButton)) now |= ButtonBit(kBtnMouseLeft);
  if (s.Down.test(kVkRButton)) now |= ButtonBit(kBtnMouseRight);
  if (mapping_.ShiftKeys && s.Down.test(kVkShift)) now |= ButtonBit(kBtnShift);
  if (s.Down.test(kVkControl)) now |= ButtonBit(kBtnCtrl);
  // The press is recorded before sampled_ changes, and Update reads the two in the opposite order,
  // so it can't see the new held bit while the press is still missing.
  accumulated_.fetch_or(now & ~previous);
  sampled_.store(now);
}

void TMultiInput::Update() {
  held_ = sampled_.load();
  triggered_ = accumulated_.exchange(0);

  if (triggered_ != 0) {
    repeatCounter_ = 1;
    // Of several new presses the highest bit number repeats: bits 0 and 4 together give 31 - 27 =
    // 4.
    lastButton_ = 31 - std::countl_zero(triggered_);
  }
  repeated_ = 0;
  if (repeatCounter_ > 0 && (held_ & ButtonBit(lastButton_))) {
    const int step = RepeatStep > 0 ? RepeatStep : 1;
    // With a step of 4 the button fires on the first frame, then at counts 24, 28, 32 and so on
    // while it stays held.
    if (repeatCounter_ == 1 || (repeatCounter_ >= 6 * step && repeatCounter_ % step == 0))
      repeated_ = ButtonBit(lastButton_);
    ++repeatCounter_;
  }

  // Opposite directions cancel out. lastAxis_ changes only while one axis is held alone, so
  // holding down and then adding right finds 0 there and gives 6.
  int dy = 0, dx = 0;
  if (held_ & ButtonBit(kBtnDown)) ++dy;
  if (held_ & ButtonBit(kBtnUp)) --dy;
  if (held_ & ButtonBit(kBtnLeft)) --dx;
  if (held_ & ButtonBit(kBtnRight)) ++dx;
  if (dx != 0 && dy != 0) {
    // Of two held directions the one added later wins.
    if (lastAxis_ == 0) {
      dy = 0;
    } else {
      dx = 0;
    }
  } else if (dx != 0) {
    lastAxis_ = 1;
  } else if (dy != 0) {
    lastAxis_ = 0;
  }
  direction_ = dy > 0 ? 2 : dx < 0 ? 4 : dx > 0 ? 6 : dy < 0 ? 8 : 0;
}

void TMultiInput::Flush() {
  // The first call moves pending presses into triggered_, and the second replaces them with what
  // arrived since, normally nothing.
  Update();
  Update();
}

}  // namespace vsk
