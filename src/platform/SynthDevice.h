#pragma once
// The General MIDI synthesiser behind the MIDI sequencer (the "MIDI mapper").
// It renders inside the mixer; every call is made with the mixer's lock held,
// so implementations need no locking of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vsk {

class IMidiSynth {
 public:
  virtual ~IMidiSynth() = default;
  // Status in the low byte, first data byte in the next, second in the next.
  virtual void ShortMessage(uint32_t message) = 0;
  // A whole system exclusive message, from F0 to F7.
  virtual void LongMessage(const std::vector<uint8_t>& data) = 0;
  // Adds `frames` interleaved stereo frames (full scale 1.0) to `stereo`.
  virtual void Render(float* stereo, int frames) = 0;
};

// The soundfont used when no setting names one (TimGM6mb).
std::string DefaultSoundFont();
// Key "SoundFont" of section "Audio" in the player's settings file when it
// names a file, else DefaultSoundFont().
std::string ConfiguredSoundFont();

// The soundfonts (.sf2, .sf3) in the folders Debian's soundfont packages
// fill (/usr/share/sounds/sf2, sf3 and /usr/share/soundfonts), by path.
std::vector<std::string> InstalledSoundFonts();

// A FluidSynth synthesiser at `rate` frames per second with the soundfont
// loaded and the given master gain. Raises EVskError with the library's text
// when the synthesiser or the soundfont cannot be made.
std::unique_ptr<IMidiSynth> CreateSoundFontSynth(const std::string& soundFont, int rate, float gain);

}  // namespace vsk
