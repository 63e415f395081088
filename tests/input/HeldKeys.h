#pragma once
// A key source for tests: the keys are down while the test holds them.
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
