#pragma once
// Keys a test holds down: the input object's sampler sees them at its next
// sample. No joystick.
#include <bitset>

#include "platform/Keys.h"

namespace vsk::test {

class THeldKeys : public IKeySource {
 public:
  void Sample(TKeySample& out) override { out.Down = down; }
  bool JoystickCaps(TJoystickCaps&) override { return false; }
  bool ReadJoystick(TJoystickState&) override { return false; }
  bool KeyHeld(int vk) override { return down[size_t(vk)]; }
  std::bitset<256> down;
};

}  // namespace vsk::test
