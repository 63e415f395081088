/*
 * Serialises MIDI events into a byte buffer per track and joins finished tracks into one file
 * image. The short channel helpers funnel into Channel and Tempo into Meta, each event being
 * appended at once behind its delta time, so events must be added in playing order. BuildMidiFile
 * adds no end marker, so a caller ends a track with EndOfTrack first.
 */
#include "audio/MidiWriter.h"

namespace vsk {

// Groups of 7 bits are collected low end first and then emitted in reverse, with the top bit set
// on all but the last byte: 200 becomes 0x81 0x48. Five groups cover any 32-bit value.
void AppendVarLen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t tmp[5];
  int n = 0;
  tmp[n++] = uint8_t(value & 0x7F);
  while ((value >>= 7) != 0 && n < 5) tmp[n++] = uint8_t(0x80 | (value & 0x7F));
  while (n > 0) out.push_back(tmp[--n]);
}

void TMidiTrackWriter::Channel(uint32_t delta, uint8_t status, uint8_t d1, uint8_t d2) {
  Channel(delta, status, d1);
  bytes_.push_back(d2);
}

void TMidiTrackWriter::Channel(uint32_t delta, uint8_t status, uint8_t d1) {
  AppendVarLen(bytes_, delta);
  // last_ starts at 0, which is no channel status, so a track's first message keeps its status
  // byte.
  if (!runningStatus_ || status != last_) bytes_.push_back(status);
  last_ = status;
  bytes_.push_back(d1);
}

void TMidiTrackWriter::Tempo(uint32_t delta, uint32_t us) {
  Meta(delta, 0x51, {uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
}

void TMidiTrackWriter::Meta(uint32_t delta, uint8_t type, const std::vector<uint8_t>& payload) {
  AppendVarLen(bytes_, delta);
  bytes_.push_back(0xFF);
  bytes_.push_back(type);
  AppendVarLen(bytes_, uint32_t(payload.size()));
  for (uint8_t b : payload) bytes_.push_back(b);
}

void TMidiTrackWriter::SysEx(uint32_t delta, const std::vector<uint8_t>& body) {
  AppendVarLen(bytes_, delta);
  bytes_.push_back(0xF0);
  AppendVarLen(bytes_, uint32_t(body.size()));
  for (uint8_t b : body) bytes_.push_back(b);
}

std::vector<uint8_t> BuildMidiFile(int format, int division, const std::vector<TMidiTrackWriter>& tracks) {
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  auto be16 = [&](uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
  };
  be16(uint32_t(format));
  be16(uint32_t(tracks.size()));
  be16(uint32_t(division));
  for (const auto& t : tracks) {
    const auto& b = t.Bytes();
    for (char c : {'M', 'T', 'r', 'k'}) out.push_back(uint8_t(c));
    uint32_t n = uint32_t(b.size());
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(n >> s));
    for (uint8_t x : b) out.push_back(x);
  }
  return out;
}

}  // namespace vsk
