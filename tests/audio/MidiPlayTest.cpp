/*
 * Checks the MIDI reader on files built in memory, the MIDI player through the messages it sends,
 * and the mixer's separate gains for music and sound. In the player tests time passes by
 * rendering: Run mixes some milliseconds, the mixer drives the player, and the player hands its
 * messages to a TRecorder, which logs them with the time mixed so far. The tests then pick
 * messages out of the log by mask and compare their values and times. Times count from the
 * fixture's fresh mixer, so Play comes before the first Run.
 */
#include "audio/MidiPlay.h"

#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "audio/MidiWriter.h"
#include "platform/SynthDevice.h"

namespace vsk {
namespace {

// One logged message. A short message holds its status in the low byte and so is nonzero, which
// leaves 0 free to mark a long one.
struct TSent {
  uint32_t ms;
  uint32_t message;  // 0 for a long message
  std::vector<uint8_t> data;
};

// Records what the sequencer sends, stamped with the audio clock.
class TRecorder : public IMidiSynth {
 public:
  // The mixer and the log are held by reference and must outlive the recorder, which the player
  // owns.
  explicit TRecorder(TAudioMixer& m, std::vector<TSent>& log) : mixer_(m), log_(log) {}
  // The stamp is in whole milliseconds, rounded down, so messages sent within one millisecond
  // share it.
  void ShortMessage(uint32_t message) override { log_.push_back({uint32_t(mixer_.FramesMixed() / kMixFramesPerMs), message, {}}); }
  void LongMessage(const std::vector<uint8_t>& data) override {
    log_.push_back({uint32_t(mixer_.FramesMixed() / kMixFramesPerMs), 0, data});
  }
  void Render(float*, int) override {}

 private:
  TAudioMixer& mixer_;
  std::vector<TSent>& log_;
};

// Packs status, controller and value from the low byte up: Cc(0, 7, 127) is 0x7F07B0.
uint32_t Cc(int ch, int cc, int v) { return uint32_t(0xB0 | ch) | uint32_t(cc) << 8 | uint32_t(v) << 16; }
// On(0, 60, 100) is 0x643C90. Tests that accept any key pass key 0 and mask the middle byte out.
uint32_t On(int ch, int key, int vel) { return uint32_t(0x90 | ch) | uint32_t(key) << 8 | uint32_t(vel) << 16; }

// A simple song: program, volume, then notes every quarter (480 ticks).
std::vector<uint8_t> Song(bool runningStatus, int firstDelta = 0, bool loopMarkerAt1920 = false) {
  // Keys 60 to 67 start 480 ticks apart, so with firstDelta 0 the song ends at 8 * 480 = 3840.
  TMidiTrackWriter t(runningStatus);
  t.Tempo(0, 500000);
  t.Program(0, 0, 5);
  t.Controller(0, 0, 7, 127);
  uint32_t delta = uint32_t(firstDelta);
  for (int i = 0; i < 8; ++i) {
    // The marker uses up the delta that the fifth note was waiting for, which puts it at 4 * 480 =
    // 1920 without a lead-in. The note follows at delta 0, so both share the tick.
    if (loopMarkerAt1920 && i == 4) {
      t.Controller(delta, 0, 111, 0);
      delta = 0;
    }
    t.NoteOn(delta, 0, 60 + i, 100);
    // A note-on with velocity 0 ends the note. As the status stays 0x90 from note to note, running
    // status can leave it out.
    t.Channel(240, 0x90, uint8_t(60 + i), 0);
    delta = 240;
  }
  t.EndOfTrack(delta);
  return BuildMidiFile(0, 480, {t});
}

class MidiPlayerTest : public ::testing::Test {
 protected:
  // Member order matters: the recorder inside player_ refers to mixer_ and log_, so both are
  // declared first and destroyed last.
  TAudioMixer mixer_;
  std::vector<TSent> log_;
  TMidiPlayer player_{mixer_, std::make_unique<TRecorder>(mixer_, log_)};

  void Run(int ms) { test::RenderMs(mixer_, ms); }
  // Returns the short messages whose masked bits equal value, in the order sent. Long messages are
  // skipped, so a test looks for those in log_ itself. Mask 0xFFFF ignores the last data byte,
  // 0xFF00FF the key.
  std::vector<TSent> Matching(uint32_t mask, uint32_t value) const {
    std::vector<TSent> out;
    for (const auto& s : log_)
      if (s.message && (s.message & mask) == value) out.push_back(s);
    return out;
  }
};

TEST(MidiReader, RunningStatusReadsTheSame) {
  TMidiSong a = ReadMidiSong(Song(false)), b = ReadMidiSong(Song(true));
  ASSERT_EQ(a.events.Count(), b.events.Count());
  EXPECT_LT(Song(true).size(), Song(false).size());
  for (int i = 0; i < a.events.Count(); ++i) {
    EXPECT_EQ(a.events.Get(i)->time, b.events.Get(i)->time);
    EXPECT_EQ(a.events.Get(i)->message, b.events.Get(i)->message);
  }
  // Tempo, program and volume are events 0 to 2, so the first note is event 3.
  EXPECT_EQ(a.events.Get(3)->message, On(0, 60, 100));
  EXPECT_EQ(a.endTime, 8 * 480);
}

TEST(MidiReader, FormatZeroEqualsFormatOne) {
  // The same music as one track, and as a tempo track plus two channel tracks.
  TMidiTrackWriter one, tempo, left, right;
  one.Tempo(0, 400000);
  tempo.Tempo(0, 400000);
  for (int i = 0; i < 4; ++i) {
    one.NoteOn(i ? 240 : 0, 0, 60, 90);
    one.NoteOn(0, 1, 40, 90);
    one.NoteOff(240, 0, 60);
    one.NoteOff(0, 1, 40);
    left.NoteOn(i ? 240 : 0, 0, 60, 90);
    left.NoteOff(240, 0, 60);
    right.NoteOn(i ? 240 : 0, 1, 40, 90);
    right.NoteOff(240, 1, 40);
  }
  one.EndOfTrack(0);
  // The last note-off falls at 3 * 480 + 240 = 1680. The tempo track has no notes to carry it
  // there, so its End of Track takes the whole delta.
  tempo.EndOfTrack(1680);
  left.EndOfTrack(0);
  right.EndOfTrack(0);
  TMidiSong a = ReadMidiSong(BuildMidiFile(0, 480, {one}));
  TMidiSong b = ReadMidiSong(BuildMidiFile(1, 480, {tempo, left, right}));
  // Keeps the events that carry a short message. Tempo and End of Track are dropped because the
  // second file has four End of Track events where the first has one. At equal ticks the left
  // track comes before the right, the order in which the single track was written.
  auto sounding = [](const TMidiSong& s) {
    std::vector<std::pair<int32_t, uint32_t>> v;
    for (int i = 0; i < s.events.Count(); ++i)
      if (s.events.Get(i)->message) v.emplace_back(s.events.Get(i)->time, s.events.Get(i)->message);
    return v;
  };
  EXPECT_EQ(sounding(a), sounding(b));
  EXPECT_EQ(a.endTime, b.endTime);
  EXPECT_EQ(b.events.Get(0)->tempo, 400000);
}

TEST(MidiReader, LoopMarkerAndSystemExclusive) {
  TMidiSong s = ReadMidiSong(Song(false, 0, true));
  EXPECT_EQ(s.loopTime, 1920);
  ASSERT_NE(s.events.Get(s.loopIndex), nullptr);
  EXPECT_EQ(s.events.Get(s.loopIndex)->time, 1920);
  // The loop index is the first event at the marker's tick: the one before it is the end of the
  // fourth note, at 1440 + 240 = 1680.
  EXPECT_LT(s.events.Get(s.loopIndex - 1)->time, 1920);

  TMidiTrackWriter t;
  t.SysEx(0, {0x41, 0x10, 0x42, 0xF7});
  t.EndOfTrack(10);
  TMidiSong x = ReadMidiSong(BuildMidiFile(0, 96, {t}));
  // Entry 0 is a reset that the reader supplies itself, so the file's own message gets index 1.
  // Its leading 0xF0 is not among the bytes given to the writer but is there after reading.
  ASSERT_EQ(x.sysEx.size(), 2u);
  EXPECT_EQ(x.sysEx[0], (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ(x.sysEx[1], (std::vector<uint8_t>{0xF0, 0x41, 0x10, 0x42, 0xF7}));
  EXPECT_EQ(x.events.Get(0)->sysExIndex, 1);
}

TEST(MidiReader, MalformedFilesAreLoadErrors) {
  auto good = Song(false);
  // Damages a copy, so that each case starts from the intact song.
  auto with = [&](std::function<void(std::vector<uint8_t>&)> f) {
    auto b = good;
    f(b);
    return b;
  };
  // Wraps raw event bytes in a one-track file. The header takes 14 bytes and the track's tag 4, so
  // the track length stands at offsets 18 to 21, high byte first. Just its low byte is filled in,
  // so a body may have at most 255 bytes.
  auto track = [](std::vector<uint8_t> body) {
    TMidiTrackWriter none;
    auto b = BuildMidiFile(0, 480, {none});
    b.insert(b.end(), body.begin(), body.end());
    b[18] = b[19] = b[20] = 0;
    b[21] = uint8_t(body.size());
    return b;
  };
  // Offsets used by the cases: the header length ends at 7, the track count at 11, the division is
  // at 12 and 13. Setting byte 20 to 0x7F claims at least 0x7F00 = 32512 bytes of track. The
  // five-byte number breaks MIDI's limit of four bytes for a variable-length number.
  struct TCase {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not MThd", with([](auto& b) { b[0] = 'X'; })},
      {"header length 7", with([](auto& b) { b[7] = 7; })},
      {"division 0", with([](auto& b) { b[12] = b[13] = 0; })},
      {"track not MTrk", with([](auto& b) { b[14] = 'X'; })},
      {"track length past the file", with([](auto& b) { b[20] = 0x7F; })},
      {"more tracks than the file has", with([](auto& b) { b[11] = 2; })},
      {"truncated file", with([](auto& b) { b.resize(b.size() - 3); })},
      {"five-byte number", track({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100})},
      {"data byte without running status", track({0x00, 60, 100})},
      {"tempo event of 2 bytes", track({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})},
      {"meta length past the track", track({0x00, 0xFF, 0x01, 0x7F, 'a'})},
      {"note cut short", track({0x00, 0x90, 60})},
      {"no events", track({})},
      {"empty track", BuildMidiFile(0, 480, {TMidiTrackWriter()})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(ReadMidiSong(c.bytes), EInvalidMidiFile);
  }
}

TEST(MidiReader, BytesAfterEndOfTrackAreIgnored) {
  // A spare byte (or a stray event) inside the track's length after End of
  // Track: the track ends at End of Track.
  for (const std::vector<uint8_t>& spare : {std::vector<uint8_t>{0x00}, std::vector<uint8_t>{0x00, 0x90}}) {
    auto b = Song(false);
    const size_t trackLength = size_t(b[18]) << 24 | size_t(b[19]) << 16 | size_t(b[20]) << 8 | b[21];
    // The only track ends where the file ends, so appended bytes join it once its length is
    // raised. Without the new length they would lie after the track and test something else.
    b.insert(b.end(), spare.begin(), spare.end());
    const size_t n = trackLength + spare.size();
    b[18] = uint8_t(n >> 24), b[19] = uint8_t(n >> 16), b[20] = uint8_t(n >> 8), b[21] = uint8_t(n);
    const TMidiSong s = ReadMidiSong(b), plain = ReadMidiSong(Song(false));
    EXPECT_EQ(s.events.Count(), plain.events.Count());
    EXPECT_EQ(s.endTime, 8 * 480);
  }
}

TEST(MidiReader, EventCapIsALoadError) {
  TMidiTrackWriter t(true);
  // The notes alone reach kMaxEvents, and End of Track is an event too, so the song needs one more
  // than the cap. Running status saves a byte per note.
  for (int i = 0; i < TMidiEventList::kMaxEvents; ++i) t.NoteOn(0, 0, 60, 1);
  t.EndOfTrack(0);
  EXPECT_THROW(ReadMidiSong(BuildMidiFile(0, 480, {t})), EInvalidMidiFile);
}

TEST(MidiReader, ScaledTempo) {
  EXPECT_EQ(ScaledTempoFor(500000, 100), 500000);
  EXPECT_EQ(ScaledTempoFor(500000, 200), 250000);
  // Never zero, whatever the tempo or the scale.
  EXPECT_GE(ScaledTempoFor(0, 100), 1);
  // 1 * 100 / 10000 would round down to 0, so the result has to be held at 1.
  EXPECT_GE(ScaledTempoFor(1, 10000), 1);
  EXPECT_GE(ScaledTempoFor(500000, 0), 1);
  EXPECT_GE(ScaledTempoFor(0xFFFFFF, 1), 1);
}

TEST_F(MidiPlayerTest, StartUpSequenceThenLeadingSilenceSkipped) {
  player_.LoadFromMemory(Song(false, 960), "song");
  player_.Play();
  // The first note is at tick 960 and playback begins 240 ticks before it, at 720.
  EXPECT_EQ(player_.Position(), 720);
  Run(200);
  // Reset at 50 ms, pitch-bend range at 100, volume at 120, pan at 130.
  ASSERT_FALSE(log_.empty());
  auto reset = std::find_if(log_.begin(), log_.end(), [](const TSent& s) { return s.message == 0; });
  ASSERT_NE(reset, log_.end());
  EXPECT_EQ(reset->ms, 50u);
  EXPECT_EQ(reset->data, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  // Channel 3 plays nothing in this song, so this also shows that start-up reaches channels the
  // song does not use.
  EXPECT_EQ(Matching(0xFFFFFF, Cc(3, 6, 2)).at(0).ms, 100u);
  EXPECT_EQ(Matching(0xFFFF, Cc(0, 7, 0) & 0xFFFF).at(0).ms, 120u);
  EXPECT_EQ(Matching(0xFFFF, Cc(0, 10, 0) & 0xFFFF).at(0).ms, 130u);
  // The program change (tick 0) is sent at once at 140 ms; the first note at
  // tick 960, 240 ticks (250 ms at 120 bpm) after the start position.
  EXPECT_EQ(Matching(0xFF, 0xC0).at(0).ms, 140u);
  Run(300);
  // Status 0x90 with velocity 100 on whatever key. The velocity in the mask keeps out the note
  // ends, which are note-ons with velocity 0.
  auto notes = Matching(0xFF00FF, On(0, 0, 100));
  ASSERT_FALSE(notes.empty());
  EXPECT_NEAR(double(notes[0].ms), 140 + 250, 1);
}

TEST_F(MidiPlayerTest, LoopMarkerReturnsToItsTick) {
  player_.LoadFromMemory(Song(false, 0, true), "song");
  player_.Play();
  // Eight quarters at 500 ms, then the loop to tick 1920 (the fifth note).
  Run(140 + 4000 + 100);
  EXPECT_TRUE(player_.Looped());
  auto notes = Matching(0xFF00FF, On(0, 0, 100));
  ASSERT_GE(notes.size(), 9u);
  // The ninth note is the fifth one again, 60 + 4 = 64. It comes 500 ms after the eighth, so the
  // start-up delay is not repeated at the loop.
  EXPECT_EQ((notes[8].message >> 8) & 0xFF, 64u);
  EXPECT_NEAR(double(notes[8].ms - notes[7].ms), 500, 2);
  // The run ends 100 ms after the jump, which is 96 ticks, so the position is near 2016.
  EXPECT_GE(player_.Position(), 1920);
  EXPECT_LT(player_.Position(), 1920 + 480);
}

TEST_F(MidiPlayerTest, WithoutMarkerLoopsToTheFirstEvent) {
  player_.LoadFromMemory(Song(false), "song");
  player_.Play();
  Run(140 + 4000 + 100);
  auto notes = Matching(0xFF00FF, On(0, 0, 100));
  ASSERT_GE(notes.size(), 9u);
  EXPECT_EQ((notes[8].message >> 8) & 0xFF, 60u);
}

TEST_F(MidiPlayerTest, TempoPercentRunsThePositionFaster) {
  player_.LoadFromMemory(Song(false), "song");
  player_.Play();
  player_.SetTempo(200);
  EXPECT_EQ(player_.ScaledTempo(), 250000);
  // The song stands still during the 140 ms of start-up messages, so they are added to the 500 ms
  // being measured.
  Run(140 + 500);
  // 500 ms at 240 bpm is two quarters.
  EXPECT_NEAR(player_.Position(), 960, 2);
}

TEST_F(MidiPlayerTest, VolumeAndBalanceRewriteControllers) {
  player_.LoadFromMemory(Song(false), "song");
  player_.Play();
  player_.SetVolume(50);
  player_.SetBalance(0);
  Run(200);
  // Start-up volume: channel volume 100 at master 50; the file's 127 then gives 63.
  auto vols = Matching(0xFFFF, 0x07B0);
  ASSERT_GE(vols.size(), 2u);
  EXPECT_EQ(vols[0].message >> 16, 50u);
  // 127 * 50 / 100 is 63.5, and the fraction is dropped.
  EXPECT_EQ(vols.back().message >> 16, 63u);
  EXPECT_EQ(Matching(0xFFFF, 0x0AB0).at(0).message >> 16, 0u);
  log_.clear();
  player_.SetBalance(100);
  // Nothing is rendered since the log was cleared, so the new pan value must be sent from within
  // SetBalance.
  EXPECT_EQ(Matching(0xFFFF, 0x0AB0).at(0).message >> 16, 127u);
}

TEST_F(MidiPlayerTest, FadeOutLowersTheLevelStepByStep) {
  player_.LoadFromMemory(Song(false), "song");
  player_.Play();
  Run(200);
  player_.FadeOut(2000);
  // The level is re-applied at every tick 100 ms after the last time.
  Run(101);
  // 100 ms of a 2000 ms fade is 5 percent, hence 95 and then 90.
  EXPECT_EQ(player_.FadeLevel(), 95);
  Run(100);
  EXPECT_EQ(player_.FadeLevel(), 90);
  Run(1900);
  EXPECT_EQ(player_.FadeLevel(), 0);
  // A fade of length 0 takes effect in the call, without a Run.
  player_.FadeIn(0);
  EXPECT_EQ(player_.FadeLevel(), 100);
}

TEST_F(MidiPlayerTest, StopSilencesEveryChannel) {
  player_.LoadFromMemory(Song(false), "song");
  player_.Play();
  Run(300);
  // The masks below test the first data byte alone, and 0x40 is also key 64 of the song. Clearing
  // the log keeps the song's notes out of the counts.
  log_.clear();
  player_.Stop();
  EXPECT_FALSE(player_.Playing());
  // Controller 123 (all notes off) and, next, controller 64 (sustain pedal) must go out once for
  // each of the 16 channels.
  EXPECT_EQ(Matching(0xFF00, 0x7B00).size(), 16u);
  EXPECT_EQ(Matching(0xFF00, 0x4000).size(), 16u);
  Run(100);
  log_.clear();
  Run(100);
  EXPECT_TRUE(log_.empty());
}

TEST_F(MidiPlayerTest, ABadFileLeavesNothingToPlay) {
  player_.LoadFromMemory(Song(false), "song");
  // The failed load also drops the song loaded before it, so Play has nothing to start.
  EXPECT_THROW(player_.LoadFromMemory({'M', 'T', 'h', 'd'}, "bad"), EInvalidMidiFile);
  player_.Play();
  EXPECT_FALSE(player_.Playing());
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

// Thousands of tracks merge in time order, each tie going to the lower track.
TEST(MidiReader, ManyTracksMergeInOrder) {
  std::vector<TMidiTrackWriter> tracks(3000);
  for (size_t i = 0; i < tracks.size(); ++i) {
    tracks[i].NoteOn(uint32_t(i % 7), int(i % 16), int(i % 128), 1);
    tracks[i].EndOfTrack(0);
  }
  TMidiSong s = ReadMidiSong(BuildMidiFile(1, 96, tracks));
  // One note and one End of Track for each of the 3000 tracks.
  ASSERT_EQ(s.events.Count(), 6000);
  for (int i = 1; i < s.events.Count(); ++i) ASSERT_LE(s.events.Get(i - 1)->time, s.events.Get(i)->time);
  EXPECT_EQ(s.events.Get(0)->message, On(0, 0, 1));
  // Track 0 puts its note and its End of Track at tick 0. The next track with a note at tick 0 is
  // track 7 (7 % 7 = 0), so event 2 is its note.
  EXPECT_EQ(s.events.Get(2)->message, On(7, 7, 1));
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

// Another soundfont mid-piece: the new synthesiser gets the reset, the
// program and the volumes (no notes), and the piece goes on where it was.
TEST_F(MidiPlayerTest, ANewSynthesiserTakesOverWhereThePieceIs) {
  player_.LoadFromMemory(Song(false), "song");
  player_.Play();
  // 1060 ms of music have passed: the third note began at 1140 ms and lasts until 1390, so the
  // change falls within a sounding note.
  Run(1200);
  const int32_t position = player_.Position();
  std::vector<TSent> second;
  // The recorder refers to the local log, so the player must let go of it before this test
  // returns.
  player_.ReplaceSynth(std::make_unique<TRecorder>(mixer_, second));
  EXPECT_EQ(player_.Position(), position);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second[0].data, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  auto has = [&](uint32_t mask, uint32_t value) {
    return std::any_of(second.begin(), second.end(), [&](const TSent& s) { return s.message && (s.message & mask) == value; });
  };
  EXPECT_TRUE(has(0xFFFF, 0xC0 | 5u << 8));         // the program
  EXPECT_TRUE(has(0xFFFFFF, Cc(0, 7, 127)));         // the volume
  EXPECT_FALSE(has(0xF0, 0x90));                     // no note again
  // Later notes are looked for from here on. The fourth is due at 140 + 1500 = 1640 ms, inside the
  // next run.
  const size_t before = second.size();
  Run(600);
  EXPECT_TRUE(std::any_of(second.begin() + long(before), second.end(),
                          [](const TSent& s) { return (s.message & 0xF0) == 0x90; }));
  // The fixture's log outlives this one.
  player_.ReplaceSynth(std::make_unique<TRecorder>(mixer_, log_));
}

// A source marked as music and one as sound, each a constant level.
class TLevel final : public TMixSource {
 public:
  TLevel(float level, bool music) : level_(level) { IsMusic = music; }
  // Adds to the buffer instead of overwriting it, so that both sources are heard. A frame is two
  // floats, left and right.
  void MixInto(float* stereo, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) stereo[i] += level_;
  }

 private:
  float level_;
};

// With sources at 0.1 and 0.2 the expected sample is (0.1 * music + 0.2 * sound) * 32767.
// MusicHalf gives 0.25 * 32767, about 8192. Gains are held between 0 and 1, so 7 and -1 act as 1
// and 0 and give 3277.
struct TGainCase {
  const char* name;
  float music, sound;
  int16_t expected;
};

const TGainCase kGainCases[] = {
    {"BothFull", 1.0f, 1.0f, 9830},
    {"MusicHalf", 0.5f, 1.0f, 8192},
    {"SoundOff", 1.0f, 0.0f, 3277},
    {"BothOff", 0.0f, 0.0f, 0},
    {"OutOfRangeHeld", 7.0f, -1.0f, 3277},
};

class GainCase : public ::testing::TestWithParam<TGainCase> {};

TEST_P(GainCase, ScalesMusicAndSoundApart) {
  TAudioMixer mixer;
  TLevel music(0.1f, true), sound(0.2f, false);
  mixer.Attach(&music);
  mixer.Attach(&sound);
  mixer.SetGains(GetParam().music, GetParam().sound);
  const auto out = test::RenderMs(mixer, 2);
  ASSERT_FALSE(out.empty());
  // The first and last samples are compared, so a gain that crept up to its value would fail.
  EXPECT_NEAR(out.front(), GetParam().expected, 1);
  EXPECT_NEAR(out.back(), GetParam().expected, 1);
  // The sources are destroyed before the mixer, which was declared first, so they are detached
  // while they still exist.
  mixer.Detach(&music);
  mixer.Detach(&sound);
}

INSTANTIATE_TEST_SUITE_P(Mixer, GainCase, ::testing::ValuesIn(kGainCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsk
