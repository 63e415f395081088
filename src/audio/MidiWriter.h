#pragma once
// Writes Standard MIDI Files: the demo game's music and the sequencer's test
// fixtures are built with it.
#include <cstdint>
#include <vector>

namespace vsk {

class TMidiTrackWriter {
 public:
  // With running status, a channel message that repeats the previous status
  // leaves its status byte out.
  explicit TMidiTrackWriter(bool runningStatus = false) : runningStatus_(runningStatus) {}
  void Channel(uint32_t delta, uint8_t status, uint8_t d1, uint8_t d2);
  void Channel(uint32_t delta, uint8_t status, uint8_t d1);  // program change, channel pressure
  void NoteOn(uint32_t delta, int ch, int key, int velocity) { Channel(delta, uint8_t(0x90 | ch), uint8_t(key), uint8_t(velocity)); }
  void NoteOff(uint32_t delta, int ch, int key) { Channel(delta, uint8_t(0x80 | ch), uint8_t(key), 0); }
  void Controller(uint32_t delta, int ch, int cc, int value) { Channel(delta, uint8_t(0xB0 | ch), uint8_t(cc), uint8_t(value)); }
  void Program(uint32_t delta, int ch, int program) { Channel(delta, uint8_t(0xC0 | ch), uint8_t(program)); }
  void Tempo(uint32_t delta, uint32_t microsPerQuarter);
  void Meta(uint32_t delta, uint8_t type, const std::vector<uint8_t>& payload);
  void SysEx(uint32_t delta, const std::vector<uint8_t>& bodyAfterF0);
  void EndOfTrack(uint32_t delta) { Meta(delta, 0x2F, {}); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  bool runningStatus_;
  uint8_t last_ = 0;
  std::vector<uint8_t> bytes_;
};

void AppendVarLen(std::vector<uint8_t>& out, uint32_t value);
std::vector<uint8_t> BuildMidiFile(int format, int division, const std::vector<TMidiTrackWriter>& tracks);

}  // namespace vsk
