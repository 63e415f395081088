#pragma once
// The demo's music, composed in code and written as Standard MIDI Files.
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// A multi-track song being composed; ticks count 1/480 of a quarter note.
class TSong {
 public:
  static constexpr int kDivision = 480;

  TSong(int tempoBpm, int beatsPerBar, std::string name);

  // Channel set-up at tick 0: instrument, volume, pan, reverb.
  void Voice(int channel, int program, int volume, int pan, int reverb = 40);
  void Note(int channel, int key, int tick, int length, int velocity);
  // The point the song returns to when it reaches its end (controller 111).
  void LoopHere(int tick) { loopTick_ = tick; }
  // Notes written in a compact form: "A4:2 C#5:1 R:1", lengths in eighths,
  // starting at `tick`; returns the tick after the last note.
  int Phrase(int channel, int tick, const std::string& notes, int velocity, int transpose = 0);
  void SetEnd(int tick) { endTick_ = tick; }

  // The file: format 1, a tempo track and one track per channel used.
  std::vector<uint8_t> ToSmf() const;

 private:
  struct TEvent {
    int tick;
    int order;  // note-offs before set-up before note-ons at one tick
    std::vector<uint8_t> bytes;
  };
  int tempo_;
  int beats_;
  std::string name_;
  int loopTick_ = -1;
  int endTick_ = 0;
  std::vector<std::vector<TEvent>> channels_ = std::vector<std::vector<TEvent>>(16);
};

// MIDI key number of a name such as "C4" (60), "F#5", "Bb3".
int KeyOf(const std::string& name);

std::vector<uint8_t> ComposeTitleTheme();
std::vector<uint8_t> ComposeTownTheme();
std::vector<uint8_t> ComposeFieldTheme();
std::vector<uint8_t> ComposeBattleTheme();

}  // namespace demo
