/*
 * Builds four pieces of music as timed MIDI events and turns each into the bytes of a Standard
 * MIDI File. A composing function sets up its channels with Voice, adds notes through Note and
 * Phrase, marks the loop start, fixes the end and returns the result of ToSmf. Events gather per
 * channel at absolute ticks, in the order the code adds them; sorting and conversion to time
 * differences wait until ToSmf. SetEnd has to follow the last note, because Note also pushes the
 * shared end tick forward.
 */
#include "Music.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace demo {
namespace {

// Each byte carries seven bits, and all but the last one written have the top bit set. The groups
// come off from the low end, so they are buffered and pushed out in reverse: 480 becomes 0x83
// 0x60. Five bytes hold any 32-bit value, and zero still gives one byte.
void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
  while (n) out.push_back(buf[--n]);
}

// Writes the lowest `bytes` bytes of v, highest first. Anything above them is dropped, so the
// value has to fit.
void PutBe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An eighth is 240 ticks; the pieces below measure bars and note lengths in it.
constexpr int kEighth = TSong::kDivision / 2;

}  // namespace

// Key 0 is the C of octave -1, hence octave + 1: "F#5" is 12 * 6 + 5 + 1 = 78. The accidental is
// applied to the letter and leaves the octave number alone, so "Cb4" is 59, one below C4. Letters
// must be upper case, and a name without an octave makes std::stoi throw.
int KeyOf(const std::string& name) {
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note " + name);
  int k = base[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') k++, i++;
  else if (name[i] == 'b') k--, i++;
  int octave = std::stoi(name.substr(i));
  return 12 * (octave + 1) + k;
}

TSong::TSong(int tempoBpm, int beatsPerBar, std::string name)
    : tempo_(tempoBpm), beats_(beatsPerBar), name_(std::move(name)) {}

// Order 1 puts these events ahead of the note-ons at tick 0, so the first notes already sound with
// the right settings. The channel is both an index into channels_ and the low half of the status
// byte, so it must be 0 to 15.
void TSong::Voice(int channel, int program, int volume, int pan, int reverb) {
  auto& ev = channels_[channel];
  const uint8_t cc = static_cast<uint8_t>(0xB0 | channel);
  // Channel 9 is percussion in General MIDI, where the key picks the instrument; no program change
  // is sent and `program` is ignored.
  if (channel != 9) ev.push_back({0, 1, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)}});
  ev.push_back({0, 1, {cc, 7, static_cast<uint8_t>(volume)}});
  ev.push_back({0, 1, {cc, 10, static_cast<uint8_t>(pan)}});
  ev.push_back({0, 1, {cc, 91, static_cast<uint8_t>(reverb)}});
}

// A note becomes two independent events. Their order values matter when a key is struck again at
// the tick where it ends: the off (0) sorts before the on (2), so it cannot silence the new note.
// The title theme's harp needs this, as its third and fifth notes share a key and the one ends
// where the other starts.
void TSong::Note(int channel, int key, int tick, int length, int velocity) {
  auto& ev = channels_[channel];
  const uint8_t k = static_cast<uint8_t>(std::clamp(key, 0, 127));
  ev.push_back({tick, 2, {static_cast<uint8_t>(0x90 | channel), k, static_cast<uint8_t>(velocity)}});
  ev.push_back({tick + length, 0, {static_cast<uint8_t>(0x80 | channel), k, 64}});
  endTick_ = std::max(endTick_, tick + length);
}

// Tokens are split at white space, so double spaces between bars are just for the reader. A token
// without a colon lasts two eighths, and a rest moves the tick without adding events.
int TSong::Phrase(int channel, int tick, const std::string& notes, int velocity, int transpose) {
  std::istringstream in(notes);
  std::string tok;
  while (in >> tok) {
    auto colon = tok.find(':');
    std::string name = tok.substr(0, colon);
    int len = colon == std::string::npos ? 2 : std::stoi(tok.substr(colon + 1));
    if (name != "R") {
      // Slightly detached, like a breath between notes.
      int gate = len * kEighth - kEighth / 8;
      Note(channel, KeyOf(name) + transpose, tick, gate, velocity);
    }
    // The tick advances by the full length although the note stops early: "A4:2" sounds for 480 -
    // 30 = 450 ticks and the next token starts at 480, so the gaps never shift the beat.
    tick += len * kEighth;
  }
  return tick;
}

// Works on copies of the channel lists, so the song is unchanged and can be written again.
std::vector<uint8_t> TSong::ToSmf() const {
  std::vector<std::vector<uint8_t>> tracks;
  // Tempo track: name, tempo, metre.
  {
    std::vector<uint8_t> t;
    PutVarLen(t, 0);
    t.insert(t.end(), {0xFF, 0x03});
    PutVarLen(t, static_cast<uint32_t>(name_.size()));
    t.insert(t.end(), name_.begin(), name_.end());
    PutVarLen(t, 0);
    t.insert(t.end(), {0xFF, 0x51, 0x03});
    // Microseconds per quarter note, in three bytes: 84 beats a minute gives 714285. A tempo below
    // 4 would not fit in 24 bits, and zero would divide by zero.
    PutBe(t, 60000000u / static_cast<uint32_t>(tempo_), 3);
    PutVarLen(t, 0);
    // The lower number of the metre is stored as a power of two, so 2 stands for quarter notes and
    // a beats_ of 3 gives 3/4.
    t.insert(t.end(), {0xFF, 0x58, 0x04, static_cast<uint8_t>(beats_), 2, 24, 8});
    PutVarLen(t, static_cast<uint32_t>(endTick_));
    t.insert(t.end(), {0xFF, 0x2F, 0x00});
    tracks.push_back(std::move(t));
  }
  for (int ch = 0; ch < 16; ++ch) {
    std::vector<TEvent> ev = channels_[ch];
    if (ev.empty()) continue;
    // A note ringing past the end would delay the loop; it stops on the bar line.
    for (auto& e : ev) e.tick = std::min(e.tick, endTick_);
    // While just the tempo track exists, this is the first channel in use, so the loop marker is
    // written once. Its order of 1 places it before the notes that start on the loop tick.
    if (loopTick_ >= 0 && tracks.size() == 1)
      ev.push_back({loopTick_, 1, {static_cast<uint8_t>(0xB0 | ch), 111, 0}});
    // Parts are added one after another, not in time order. Sorting keeps the differences below
    // from going negative, which the unsigned cast could not carry, and the stable sort leaves the
    // set-up events in the order Voice added them.
    std::stable_sort(ev.begin(), ev.end(), [](const TEvent& a, const TEvent& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> t;
    int now = 0;
    for (const auto& e : ev) {
      // Times are stored as the distance from the previous event in the track: events at 0, 480
      // and 480 are written as 0, 480 and 0.
      PutVarLen(t, static_cast<uint32_t>(e.tick - now));
      now = e.tick;
      t.insert(t.end(), e.bytes.begin(), e.bytes.end());
    }
    // Every track ends on the bar line, so the loop keeps its metre.
    PutVarLen(t, static_cast<uint32_t>(std::max(0, endTick_ - now)));
    t.insert(t.end(), {0xFF, 0x2F, 0x00});
    tracks.push_back(std::move(t));
  }
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  PutBe(out, 6, 4);
  PutBe(out, 1, 2);
  // Channels without events were skipped, so the count comes from the tracks built, including the
  // tempo track.
  PutBe(out, static_cast<uint32_t>(tracks.size()), 2);
  PutBe(out, kDivision, 2);
  for (const auto& t : tracks) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBe(out, static_cast<uint32_t>(t.size()), 4);
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

namespace {

struct TChord {
  const char* root;  // e.g. "D3"
  bool minor;
};

// Root, third and fifth of a chord, from its root key.
void ChordKeys(const TChord& c, int keys[3]) {
  // D3 major gives 50, 54, 57; B2 minor gives 47, 50, 54.
  keys[0] = KeyOf(c.root);
  keys[1] = keys[0] + (c.minor ? 3 : 4);
  keys[2] = keys[0] + 7;
}

}  // namespace

std::vector<uint8_t> ComposeTitleTheme() {
  // A lantern-lit waltz in D: flute over harp, strings and a soft bass.
  TSong s(84, 3, "Lanterns");
  enum { kFlute = 0, kHarp = 1, kStrings = 2, kBass = 3 };
  s.Voice(kFlute, 73, 100, 72, 60);
  s.Voice(kHarp, 46, 84, 48, 50);
  s.Voice(kStrings, 48, 64, 64, 70);
  s.Voice(kBass, 32, 88, 60, 30);
  const int bar = 6 * kEighth;
  const TChord intro[2] = {{"D3", false}, {"A2", false}};
  const TChord prog[16] = {{"D3", false}, {"B2", true},  {"G2", false}, {"A2", false},
                           {"D3", false}, {"F#2", true}, {"G2", false}, {"A2", false},
                           {"B2", true},  {"G2", false}, {"D3", false}, {"A2", false},
                           {"G2", false}, {"A2", false}, {"D3", false}, {"D3", false}};
  auto accompany = [&](int tick, const TChord& c, bool strings) {
    int k[3];
    ChordKeys(c, k);
    // Climbs root, fifth, octave, tenth and comes back down. With the octave added in the call
    // below, D3 gives 62 69 74 78 74 69, and each note rings on into the next.
    const int arp[6] = {k[0], k[2], k[0] + 12, k[1] + 12, k[0] + 12, k[2]};
    for (int i = 0; i < 6; ++i) s.Note(kHarp, arp[i] + 12, tick + i * kEighth, kEighth * 2, i == 0 ? 76 : 60);
    s.Note(kBass, k[0] - 12, tick, bar - kEighth, 80);
    if (strings)
      for (int i = 0; i < 3; ++i) s.Note(kStrings, k[i] + 12, tick, bar, 52);
  };
  int t = 0;
  for (const auto& c : intro) {
    accompany(t, c, false);
    t += bar;
  }
  // The two lead-in bars end at tick 2880 and lie before the loop point, so they are heard once.
  s.LoopHere(t);
  const char* melody =
      "A4:2 D5:2 F#5:2  F#5:3 E5:1 D5:2  E5:2 D5:2 B4:2  A4:6 "
      "A4:2 D5:2 F#5:2  A5:3 G5:1 F#5:2  G5:2 F#5:2 E5:2  E5:6 "
      "F#5:2 G5:2 A5:2  B5:3 A5:1 G5:2  F#5:2 E5:2 D5:2  E5:4 A4:2 "
      "B4:2 D5:2 G5:2  F#5:3 E5:1 C#5:2  D5:6  D5:4 R:2";
  // The melody adds up to 96 eighths, sixteen bars of six, which is what prog covers. A change to
  // either has to keep them equal.
  s.Phrase(kFlute, t, melody, 92);
  for (int i = 0; i < 16; ++i) accompany(t + i * bar, prog[i], i >= 4);
  // The last harp note starts an eighth before the bar line but lasts two, so Note has moved the
  // end to 26160. This sets it back to 25920, and ToSmf cuts the note there.
  s.SetEnd(t + 16 * bar);
  return s.ToSmf();
}

std::vector<uint8_t> ComposeTownTheme() {
  // A walking tune in F for the town and the fields: ocarina, nylon guitar,
  // pizzicato bass and a light kit.
  TSong s(112, 4, "Elmbrook Morning");
  enum { kLead = 0, kGuitar = 1, kBass = 2, kPad = 3, kDrums = 9 };
  s.Voice(kLead, 79, 100, 70, 50);
  s.Voice(kGuitar, 24, 88, 50, 40);
  s.Voice(kBass, 45, 96, 64, 20);
  s.Voice(kPad, 49, 48, 80, 70);
  s.Voice(kDrums, 0, 72, 64, 30);
  const int bar = 8 * kEighth;
  // Two chords a bar where the second is given.
  struct TBar {
    TChord a, b;
    // Guards b: where this is false, b.root is null and must not reach ChordKeys.
    bool split;
  };
  const TBar prog[16] = {
      {{"F2", false}, {}, false},  {{"C2", false}, {}, false}, {{"D2", true}, {}, false},
      {{"Bb1", false}, {}, false}, {{"F2", false}, {}, false}, {{"C2", false}, {}, false},
      {{"Bb1", false}, {"C2", false}, true}, {{"F2", false}, {}, false},
      {{"Bb1", false}, {}, false}, {{"C2", false}, {}, false}, {{"A1", true}, {}, false},
      {{"D2", true}, {}, false},   {{"Bb1", false}, {}, false}, {{"C2", false}, {}, false},
      {{"G1", true}, {"C2", false}, true}, {{"F2", false}, {}, false}};
  // The four strings start 12 ticks apart, low to high, and the last stops at 36 + 440 = 476, just
  // inside the beat. Weak beats add a softer chop on the upper three strings an eighth later.
  auto strum = [&](int tick, const TChord& c, int beats) {
    int k[3];
    ChordKeys(c, k);
    const int voicing[4] = {k[0] + 24, k[2] + 24, k[0] + 36, k[1] + 36};
    for (int b = 0; b < beats; ++b) {
      int at = tick + b * 2 * kEighth;
      bool strong = b % 2 == 0;
      for (int i = 0; i < 4; ++i)
        s.Note(kGuitar, voicing[i], at + i * 12, 2 * kEighth - 40, strong ? 72 : 52);
      // Off-beat chop.
      if (!strong)
        for (int i = 1; i < 4; ++i) s.Note(kGuitar, voicing[i], at + kEighth, kEighth - 20, 44);
    }
    s.Note(kBass, k[0] + 12, tick, kEighth * 2, 88);
    // A chord that fills the bar gets its fifth in the bass halfway through. In a split bar the
    // second call puts its own root there instead.
    if (beats == 4) s.Note(kBass, k[2] + 12, tick + 4 * kEighth, kEighth * 2, 76);
  };
  auto drums = [&](int tick) {
    for (int e = 0; e < 8; ++e) s.Note(kDrums, 42, tick + e * kEighth, kEighth / 2, e % 2 ? 36 : 52);
    s.Note(kDrums, 36, tick, kEighth, 70);
    s.Note(kDrums, 36, tick + 4 * kEighth, kEighth, 62);
    s.Note(kDrums, 54, tick + 2 * kEighth, kEighth, 44);
    s.Note(kDrums, 54, tick + 6 * kEighth, kEighth, 44);
  };
  int t = 0;
  strum(t, {"F2", false}, 4);
  drums(t);
  t += bar;
  s.LoopHere(t);
  const char* melody =
      "C5:2 F5:2 A5:3 G5:1  G5:4 E5:2 C5:2  D5:2 F5:2 A5:2 F5:2  D5:6 R:2 "
      "C5:2 F5:2 A5:3 Bb5:1  C6:4 G5:2 E5:2  F5:2 D5:2 E5:2 G5:2  F5:6 R:2 "
      "D6:3 C6:1 Bb5:2 A5:2  G5:3 A5:1 Bb5:2 G5:2  A5:3 G5:1 F5:2 E5:2  D5:4 F5:2 A5:2 "
      "Bb5:3 A5:1 G5:2 F5:2  E5:2 G5:2 C6:4  Bb5:2 A5:2 G5:2 E5:2  F5:6 R:2";
  s.Phrase(kLead, t, melody, 96);
  for (int i = 0; i < 16; ++i) {
    int at = t + i * bar;
    if (prog[i].split) {
      strum(at, prog[i].a, 2);
      strum(at + 4 * kEighth, prog[i].b, 2);
    } else {
      strum(at, prog[i].a, 4);
    }
    drums(at);
    // The pad joins for the second half of the loop, from the ninth bar on.
    if (i >= 8) {
      int k[3];
      ChordKeys(prog[i].a, k);
      for (int j = 0; j < 3; ++j) s.Note(kPad, k[j] + 36, at, bar, 40);
    }
  }
  s.SetEnd(t + 16 * bar);
  return s.ToSmf();
}

std::vector<uint8_t> ComposeFieldTheme() {
  // Out on the open road in G: a flute tune over marching strings, horn
  // pads and a steady bass.
  TSong s(120, 4, "Open Road");
  enum { kFlute = 0, kStrings = 1, kHorn = 2, kBass = 3, kDrums = 9 };
  s.Voice(kFlute, 73, 104, 68, 50);
  s.Voice(kStrings, 48, 80, 52, 60);
  s.Voice(kHorn, 60, 64, 80, 60);
  s.Voice(kBass, 32, 92, 64, 20);
  s.Voice(kDrums, 0, 64, 64, 40);
  const int bar = 8 * kEighth;
  const TChord prog[16] = {{"G2", false}, {"D2", false}, {"E2", true},  {"C2", false},
                           {"G2", false}, {"D2", false}, {"C2", false}, {"D2", false},
                           {"E2", true},  {"C2", false}, {"G2", false}, {"D2", false},
                           {"C2", false}, {"D2", false}, {"G2", false}, {"G2", false}};
  int t = 0;
  // A bar of strings alone before the loop.
  for (int e = 0; e < 8; ++e) s.Note(kStrings, KeyOf(e % 2 ? "D4" : "B3"), t + e * kEighth, kEighth - 30, 60);
  t += bar;
  s.LoopHere(t);
  const char* melody =
      "D5:2 G5:2 B5:3 A5:1  A5:4 F#5:2 D5:2  E5:2 G5:2 B5:2 G5:2  E5:6 R:2 "
      "D5:2 G5:2 B5:3 C6:1  D6:4 A5:2 F#5:2  E5:2 G5:2 F#5:2 E5:2  D5:6 R:2 "
      "B5:3 A5:1 G5:2 B5:2  C6:3 B5:1 A5:2 G5:2  B5:3 A5:1 G5:2 D5:2  A5:6 R:2 "
      "C6:3 B5:1 A5:2 G5:2  F#5:2 A5:2 D6:4  B5:2 A5:2 G5:2 F#5:2  G5:6 R:2";
  s.Phrase(kFlute, t, melody, 96);
  for (int i = 0; i < 16; ++i) {
    int at = t + i * bar, k[3];
    ChordKeys(prog[i], k);
    // Strings in a walking eighth-note figure, horns holding the chord.
    const int figure[8] = {k[0] + 12, k[2] + 12, k[1] + 24, k[2] + 12, k[0] + 24, k[2] + 12, k[1] + 24, k[2] + 12};
    for (int e = 0; e < 8; ++e) s.Note(kStrings, figure[e], at + e * kEighth, kEighth - 30, e % 4 == 0 ? 72 : 56);
    // Each horn chord lasts two bars less an eighth, so it starts in even bars only and ends
    // before the next one. The last begins in bar 14 and still finishes inside the loop.
    if (i % 2 == 0)
      for (int j = 0; j < 3; ++j) s.Note(kHorn, k[j] + 24, at, 2 * bar - kEighth, 48);
    s.Note(kBass, k[0], at, 3 * kEighth, 84);
    // The fifth is taken below the root: for G2 the bass goes from 43 down to 38.
    s.Note(kBass, k[2] - 12, at + 4 * kEighth, 3 * kEighth, 72);
    s.Note(kDrums, 36, at, kEighth, 60);
    s.Note(kDrums, 36, at + 4 * kEighth, kEighth, 54);
    for (int b = 0; b < 4; ++b) s.Note(kDrums, 70, at + b * 2 * kEighth + kEighth, kEighth / 2, 40);
  }
  s.SetEnd(t + 16 * bar);
  return s.ToSmf();
}

std::vector<uint8_t> ComposeBattleTheme() {
  // Short and driving, in A minor: strings ostinato, brass stabs, timpani.
  TSong s(150, 4, "Skirmish");
  enum { kStrings = 0, kBrass = 1, kBass = 2, kLead = 3, kDrums = 9 };
  s.Voice(kStrings, 48, 92, 44, 40);
  s.Voice(kBrass, 61, 88, 84, 40);
  s.Voice(kBass, 33, 100, 64, 20);
  s.Voice(kLead, 56, 96, 70, 40);
  s.Voice(kDrums, 0, 84, 64, 30);
  const int bar = 8 * kEighth;
  const TChord prog[8] = {{"A2", true}, {"F2", false}, {"G2", false}, {"E2", false},
                          {"A2", true}, {"F2", false}, {"D2", true},  {"E2", false}};
  int t = 0;
  // A one-bar drum roll before the loop.
  for (int i = 0; i < 16; ++i) s.Note(kDrums, 38, t + i * kEighth / 2, kEighth / 2, 40 + i * 4);
  // The roll's sixteen strokes of 120 ticks fill this bar exactly, growing from velocity 40 to
  // 100.
  t += bar;
  s.LoopHere(t);
  const char* lead =
      "E5:3 D5:1 C5:2 B4:2  C5:2 A4:2 C5:2 F5:2  D5:3 C5:1 B4:2 G4:2  G#4:6 R:2 "
      "A4:2 C5:2 E5:2 A5:2  G5:3 F5:1 E5:2 C5:2  D5:2 F5:2 A5:2 D5:2  E5:6 R:2";
  // The eight chords are played twice and the lead joins in the second pass, so each loop opens
  // with the accompaniment alone. The lead is 64 eighths long, exactly one pass.
  for (int pass = 0; pass < 2; ++pass) {
    int start = t + pass * 8 * bar;
    if (pass == 1) s.Phrase(kLead, start, lead, 100);
    for (int i = 0; i < 8; ++i) {
      int at = start + i * bar, k[3];
      ChordKeys(prog[i], k);
      for (int e = 0; e < 8; ++e) {
        // Strings alternate root and fifth two octaves up, 69 and 76 for A2, while the bass
        // repeats the root with a 40-tick gap that keeps its strokes apart.
        s.Note(kStrings, k[e % 2 ? 2 : 0] + 24, at + e * kEighth, kEighth - 30, e % 4 == 0 ? 84 : 64);
        s.Note(kBass, k[0], at + e * kEighth, kEighth - 40, e % 2 ? 70 : 90);
      }
      for (int j = 0; j < 3; ++j) {
        // The first stab ends at tick 480 of the bar and the second starts at 720, leaving an
        // eighth of silence between them.
        s.Note(kBrass, k[j] + 24, at, kEighth * 2, 80);
        s.Note(kBrass, k[j] + 24, at + 3 * kEighth, kEighth, 70);
      }
      s.Note(kDrums, 36, at, kEighth, 90);
      s.Note(kDrums, 38, at + 2 * kEighth, kEighth, 76);
      s.Note(kDrums, 36, at + 4 * kEighth, kEighth, 84);
      s.Note(kDrums, 36, at + 5 * kEighth, kEighth, 64);
      s.Note(kDrums, 38, at + 6 * kEighth, kEighth, 80);
      for (int e = 0; e < 8; ++e) s.Note(kDrums, 42, at + e * kEighth, kEighth / 2, 44);
      if (i % 4 == 0) s.Note(kDrums, 49, at, kEighth * 2, 70);
    }
  }
  s.SetEnd(t + 16 * bar);
  return s.ToSmf();
}

}  // namespace demo
