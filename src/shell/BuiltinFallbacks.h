#pragma once
// A game played without the run-time package (--no-rtp) that lacks its
// system graphic, its second system graphic or its interface sounds gets the
// player's built-in ones, so that windows, the cursor and text show and the
// menus are heard. Everything else missing stays empty or silent.
#include <filesystem>
#include <optional>
#include <string>

namespace vsk {

class TGameRuntime;

// The name under which the built-in interface sound `which` (0 cursor,
// 1 decision, 2 cancel, 3 buzzer) is played; no file path looks like it.
std::string BuiltinSoundName(int which);

// Wraps the system state's resolver: a missing "Sound" that is one of the
// game's four interface sounds resolves to its built-in sound. Only with
// --no-rtp; call once the resolver is set and before the audio hooks take
// copies of it. Registers the built-in sounds with the audio front.
void InstallBuiltinSounds(TGameRuntime& rt);
// Hands the built-in pictures to the system graphic (with --no-rtp only).
void InstallBuiltinSystemGraphic(TGameRuntime& rt);

}  // namespace vsk
