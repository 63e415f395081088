#pragma once
// Pictures and sounds compiled into the player, drawn and synthesised for
// this project, so that a game run without the run-time package (--no-rtp)
// still shows its windows and plays its interface sounds. Their source is
// written at build time by the demo game's builder (vsk_demo --builtin).
#include <cstdint>
#include <vector>

namespace vsk {

// A 160 by 80 window skin and an 80 by 96 second system graphic (PNG files).
std::vector<uint8_t> BuiltinSystemPicture();
std::vector<uint8_t> BuiltinSystem2Picture();
// The interface sounds as wave files: 0 cursor, 1 decision, 2 cancel,
// 3 buzzer; anything else is empty.
std::vector<uint8_t> BuiltinInterfaceSound(int which);

}  // namespace vsk
