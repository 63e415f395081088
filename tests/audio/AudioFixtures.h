#pragma once
// Music built in code for the audio tests and the mixing benchmark.
#include <cstdint>
#include <vector>

#include "audio/MidiWriter.h"

namespace vsk::test {

// A typical piece of game music: melody, chords, bass and drums, with the
// channel volumes and velocities such pieces use.
inline std::vector<uint8_t> TypicalPiece(int bars = 4) {
  TMidiTrackWriter t;
  t.Tempo(0, 500000);
  t.Program(0, 0, 0);
  t.Program(0, 1, 48);
  t.Program(0, 2, 33);
  t.Controller(0, 0, 7, 100);
  t.Controller(0, 1, 7, 80);
  t.Controller(0, 2, 7, 100);
  t.Controller(0, 9, 7, 90);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int b = 0; b < bars; ++b) {
    const int bar = b % 4;
    for (int k : chords[bar]) t.NoteOn(0, 1, k, 80);
    t.NoteOn(0, 2, chords[bar][0] - 24, 100);
    for (int beat = 0; beat < 4; ++beat) {
      t.NoteOn(0, 0, chords[bar][beat % 3] + 12, 100);
      t.NoteOn(0, 9, beat % 2 ? 38 : 36, 100);
      t.NoteOn(0, 9, 42, 80);
      t.NoteOff(480, 0, chords[bar][beat % 3] + 12);
    }
    for (int k : chords[bar]) t.NoteOff(0, 1, k);
    t.NoteOff(0, 2, chords[bar][0] - 24);
  }
  t.EndOfTrack(0);
  return BuildMidiFile(0, 480, {t});
}

}  // namespace vsk::test
