/*
 * Tests the audio front from a play request to the mixed samples. Apart from the device test at
 * the end, the fronts run headless on a clock that the test moves by hand, so no real time passes
 * and a mix can be repeated exactly. The fixture's fronts also keep their mix, which the tests
 * measure by peak, level or plain equality. The flat procedures are tested through their return
 * values, and the device test checks that a device thread goes on mixing while requests come in.
 */
#include "audio/AudioCantrel.h"

#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "audio/AudioFixtures.h"
#include "audio/Cantrel.h"
#include "audio/MP3Player.h"
#include "audio/MidiPlay.h"
#include "audio/MidiWriter.h"
#include "audio/WavePlayer.h"
#include "data/LD_Music.h"

namespace vsk {
namespace {

// All fronts of one test read the same clock_ through a captured this, so none may outlive the
// fixture.
class AudioFrontTest : public ::testing::Test {
 protected:
  uint32_t clock_ = 0;
  test::TTempDir dir_;

  // Only the wave side is started here; a test that plays MIDI calls InitMidi itself.
  std::unique_ptr<TAudioCantrel> MakeFront(std::string out = {}) {
    TAudioOptions o;
    o.headless = true;
    o.clockMs = [this] { return clock_; };
    o.keepMix = true;
    o.audioOut = std::move(out);
    auto f = std::make_unique<TAudioCantrel>(std::move(o));
    f->InitWave();
    return f;
  }
  // Frames of the game at 60 per second.
  void RunFrames(TAudioCantrel& f, int frames) {
    for (int i = 0; i < frames; ++i) {
      ++frame_;
      // Worked out from the total frame count, so rounding does not add up: frame 3 gives 50 ms
      // where three steps of 16 would give 48, and frame 60 gives exactly 1000. The count runs on
      // across calls.
      clock_ = uint32_t(frame_ * 1000 / 60);
      f.Update();
    }
  }
  std::string Tone(const std::string& name, double hz = 440) {
    return dir_.File(name, BuildPcm16Wave(1, 22050, test::Tone(22050, hz, 0.5)));
  }
  int64_t frame_ = 0;
};

TEST_F(AudioFrontTest, SynthesisedMusicPeaksNearMinusSixDb) {
  auto f = MakeFront();
  ASSERT_TRUE(f->InitMidi());
  std::string path = dir_.File("piece.mid", test::TypicalPiece());
  ASSERT_TRUE(f->PlayMusic(path, 0, 100, 100, 50));
  RunFrames(*f, 60 * 8);
  auto mix = f->KeptMix();
  // The louder of the two channels counts. The tolerance allows -9 to -3 dBFS, a peak of about
  // 0.35 to 0.71 of full scale.
  double peak = std::max(test::Peak(test::ChannelOf(mix, 0)), test::Peak(test::ChannelOf(mix, 1)));
  EXPECT_NEAR(test::Db(peak), -6, 3) << "peak " << test::Db(peak) << " dBFS";
}

// The front's one-second fade-out silences every kind of music.
TEST_F(AudioFrontTest, OneSecondFadeSilencesEveryMusic) {
  auto f = MakeFront();
  ASSERT_TRUE(f->InitMidi());
  std::vector<std::string> files = {dir_.File("piece.mid", test::TypicalPiece(8)), Tone("loop.wav")};
  for (const auto& path : files) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(f->PlayMusic(path, 0, 100, 100, 50));
    // The kept mix holds left and right samples in turn, so half its size is the frame at which
    // the next stretch begins.
    size_t from = f->KeptMix().size();
    RunFrames(*f, 60);
    // The music must be heard before the fade, or the silence afterwards would prove nothing.
    EXPECT_GT(test::Peak(test::ChannelOf(f->KeptMix(), 0, from / 2)), 0.05);
    f->FadeOutMusic(1000);
    // 66 frames are 1100 ms: the fade itself and 100 ms for the tail.
    RunFrames(*f, 66);
    // After the fade (and the synthesiser's release and reverb), silence.
    from = f->KeptMix().size();
    RunFrames(*f, 60);
    EXPECT_LT(test::Db(test::Peak(test::ChannelOf(f->KeptMix(), 0, from / 2))), -60);
    // Fading out silences the music without ending it, so the second file starts while the first
    // still counts as playing.
    EXPECT_TRUE(f->IsPlaying());
  }
}

// A run nobody hears: the song keeps the time a heard one keeps, and the mix
// stays silent, also while the soundfont is still loading.
TEST_F(AudioFrontTest, UnheardMidiKeepsTimeAndAddsNothing) {
  const std::string path = dir_.File("piece.mid", test::TypicalPiece(8));
  auto heard = MakeFront();
  ASSERT_TRUE(heard->InitMidi());
  auto unheard = MakeFront();
  ASSERT_TRUE(unheard->InitMidi(true));
  ASSERT_TRUE(heard->PlayMusic(path, 0, 100, 100, 50));
  ASSERT_TRUE(unheard->PlayMusic(path, 0, 100, 100, 50));
  // Both fronts are updated by hand at the same clock value; RunFrames would move the shared clock
  // on for one of them alone.
  for (int i = 1; i <= 240; ++i) {
    clock_ = uint32_t(i * 1000 / 60);
    heard->Update();
    unheard->Update();
    // Compared once a second, at frames 60, 120, 180 and 240.
    if (i % 60 != 0) continue;
    EXPECT_EQ(unheard->Position(), heard->Position()) << "frame " << i;
    EXPECT_EQ(unheard->IsPlaying(), heard->IsPlaying()) << "frame " << i;
  }
  EXPECT_GT(test::Peak(test::ChannelOf(heard->KeptMix(), 0)), 0.05);
  // Exactly zero, not merely quiet: the unheard song may not add a single sample.
  EXPECT_EQ(test::Peak(test::ChannelOf(unheard->KeptMix(), 0)), 0.0);
}

TEST_F(AudioFrontTest, MusicIsChosenByContent) {
  auto f = MakeFront();
  ASSERT_TRUE(f->InitMidi());
  // MIDI data under an ".mp3" name plays as MIDI.
  std::string midi = dir_.File("song.mp3", test::TypicalPiece());
  EXPECT_TRUE(f->PlayMusic(midi));
  EXPECT_TRUE(f->MidiPlayer()->Playing());
  EXPECT_TRUE(f->IsPlaying());
  std::string wave = Tone("loop.mid");
  EXPECT_TRUE(f->PlayMusic(wave));
  // Starting a wave must also end the MIDI song, so that two pieces never sound together.
  EXPECT_FALSE(f->MidiPlayer()->Playing());
  EXPECT_TRUE(f->WavePlayer()->MusicChannel().IsPlaying());
  f->StopMusic();
  EXPECT_FALSE(f->IsPlaying());
}

TEST_F(AudioFrontTest, BadOrMissingFilesAreSilenceAndOneLine) {
  auto f = MakeFront();
  f->InitMidi();
  // The calls are lambdas so that each file is written and requested inside the loop, under its
  // own trace and error capture.
  struct TCase {
    const char* name;
    std::function<bool()> call;
  } cases[] = {
      {"missing music", [&] { return f->PlayMusic(dir_.Path("none.mid")); }},
      {"bad MIDI", [&] { return f->PlayMusic(dir_.File("bad.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0})); }},
      {"bad wave music", [&] { return f->PlayMusic(dir_.File("bad.wav", {'R', 'I', 'F', 'F', 1, 0, 0, 0})); }},
      {"bad MP3", [&] { return f->PlayMusic(dir_.File("bad.mp3", std::vector<uint8_t>(300, 7))); }},
      {"unknown music", [&] { return f->PlayMusic(dir_.File("x.ogg", std::vector<uint8_t>(30, 7))); }},
      {"missing sound", [&] { return f->PlaySound(dir_.Path("none.wav"), 100, 100, 50); }},
      {"bad sound", [&] { return f->PlaySound(dir_.File("bad2.wav", {'R', 'I', 'F', 'F'}), 100, 100, 50); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c.call());
    std::string err = testing::internal::GetCapturedStderr();
    // One newline means one message: a failure that says nothing fails the test just as one that
    // reports twice.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(f->IsPlaying());
  }
  // Mixing some frames afterwards would bring out anything a failed request had left playing.
  RunFrames(*f, 10);
  EXPECT_EQ(test::Peak(test::ChannelOf(f->KeptMix(), 0)), 0.0);
}

TEST_F(AudioFrontTest, SeventeenthSoundStealsRoundRobin) {
  auto f = MakeFront();
  std::vector<std::string> paths;
  // Each sound needs a path of its own, because ChannelOf looks channels up by path.
  for (int i = 0; i < 17; ++i) paths.push_back(Tone(std::string("s").append(std::to_string(i)).append(".wav"), 300 + 10 * i));
  // The clock stands still here, so no sound can end and free its channel before the seventeenth
  // arrives.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(f->PlaySound(paths[size_t(i)], 100, 100, 50));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(f->ChannelOf(paths[size_t(i)]), i);
  EXPECT_TRUE(f->PlaySound(paths[16], 100, 100, 50));
  EXPECT_EQ(f->ChannelOf(paths[16]), 0);
  EXPECT_EQ(f->ChannelOf(paths[0]), -1);
  // Once channels are free again, the first free one is taken.
  RunFrames(*f, 40);
  EXPECT_TRUE(f->PlaySound(paths[0], 100, 100, 50));
  EXPECT_EQ(f->ChannelOf(paths[0]), 0);
}

TEST_F(AudioFrontTest, PreloadedSoundIsFoundByPathAndKept) {
  auto f = MakeFront();
  std::string cursor = Tone("cursor.wav");
  ASSERT_TRUE(f->CacheSound(cursor));
  int ch = f->ChannelOf(cursor);
  ASSERT_GE(ch, 0);
  EXPECT_TRUE(f->IsPreloaded(ch));
  // Sixteen other sounds never take the preloaded channel while others are free.
  for (int i = 0; i < 15; ++i) f->PlaySound(Tone(std::string("o").append(std::to_string(i)).append(".wav")), 100, 100, 50);
  EXPECT_EQ(f->ChannelOf(cursor), ch);
  EXPECT_TRUE(f->PlaySound(cursor, 100, 100, 50));
  EXPECT_EQ(f->ChannelOf(cursor), ch);
  EXPECT_TRUE(f->ReleaseSound(cursor));
  EXPECT_FALSE(f->IsPreloaded(ch));
  // A second release finds nothing preloaded under that path and says so.
  EXPECT_FALSE(f->ReleaseSound(cursor));
}

TEST_F(AudioFrontTest, MemorySoundsPlayByNameAndAreHeard) {
  auto f = MakeFront();
  const std::string name = ":builtin:/Sound/Cursor";
  f->AddMemorySound(name, BuildPcm16Wave(1, 22050, test::Tone(22050, 880, 0.3)));
  // Preloaded and found by its name as it stands, never made into a path.
  ASSERT_TRUE(f->CacheSound(name));
  const int ch = f->ChannelOf(name);
  ASSERT_GE(ch, 0);
  EXPECT_TRUE(f->IsPreloaded(ch));
  EXPECT_TRUE(f->PlaySound(name, 100, 100, 50));
  EXPECT_EQ(f->ChannelOf(name), ch);
  RunFrames(*f, 12);
  EXPECT_GT(test::Rms(test::ChannelOf(f->KeptMix(), 0)), 0.1);
  EXPECT_TRUE(f->ReleaseSound(name));
  // A name that is not registered is a file as before: missing, silent.
  EXPECT_FALSE(f->PlaySound(":builtin:/Sound/Other", 100, 100, 50));
  // The data is checked when it is registered, so bad bytes raise here and not at the first play.
  EXPECT_THROW(f->AddMemorySound("bad", {1, 2, 3}), EVskError);
}

TEST_F(AudioFrontTest, PlayAndAdjustRestartTheFrameSchedule) {
  auto f = MakeFront();
  int resets = 0;
  f->SetResetTiming([&] { ++resets; });
  std::string wave = Tone("m.wav");
  EXPECT_TRUE(f->PlayMusic(wave, 0, 80, 100, 50));
  EXPECT_TRUE(f->AdjustMusic(50, 100, 50));
  // The capture only keeps the expected error line out of the test's output.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f->PlayMusic(dir_.Path("none.wav"), 0, 100, 100, 50));
  testing::internal::GetCapturedStderr();
  // One reset each for the start, the adjustment and the failed start: the schedule restarts even
  // when the file is missing.
  EXPECT_EQ(resets, 3);
  // The record forms leave the schedule to the system state.
  TLcfMusic m;
  m.name = "m";
  m.volume = 40;
  EXPECT_TRUE(f->StartMusic(wave, m));
  EXPECT_TRUE(f->ApplyMusicLevels(m));
  TLcfSound s;
  EXPECT_TRUE(f->PlaySound(wave, s));
  EXPECT_EQ(resets, 3);
}

TEST_F(AudioFrontTest, HeadlessMixRepeatsExactlyAndIsWrittenOut) {
  std::string piece = dir_.File("piece.mid", test::TypicalPiece());
  std::string sound = Tone("s.wav", 880);
  auto run = [&](const std::string& out) {
    // Both go back to zero, because the front reads clock_ and RunFrames derives it from frame_;
    // otherwise the second run would start at another time.
    clock_ = 0;
    frame_ = 0;
    auto f = MakeFront(out);
    f->InitMidi();
    f->PlayMusic(piece, 500, 90, 120, 40);
    for (int i = 0; i < 6; ++i) {
      RunFrames(*f, 20);
      f->PlaySound(sound, 100, 100 + 20 * i, 50);
    }
    f->FadeOut(1000);
    RunFrames(*f, 60);
    return f->KeptMix();
  };
  auto a = run(dir_.Path("a.wav"));
  auto b = run(dir_.Path("b.wav"));
  EXPECT_EQ(a, b);
  EXPECT_GT(test::Peak(test::ChannelOf(a, 0)), 0.01);
  // Six times 20 frames and the last 60 make 180 frames, which is 3000 ms, with two samples for
  // each mixed frame.
  EXPECT_EQ(a.size(), size_t(2 * 3000 * kMixFramesPerMs));
  // The front that wrote the file was destroyed when run returned, so the file is read only after
  // its writer is gone.
  TWaveData w = ReadWave(test::ReadFileBytes(dir_.Path("a.wav")));
  EXPECT_EQ(w.sampleRate, kMixRate);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.samples, a);
}

// --audio-out that cannot be written is an error, not a run that ends as if
// it had written the mix.
TEST_F(AudioFrontTest, UnwritableMixFileRaises) {
  // The error must come while the front is being set up, before any music is requested.
  EXPECT_THROW(MakeFront("/nonexistent-folder/mix.wav"), EVskError);
}

TEST(Cantrel, FlatProceduresNeverRaise) {
  EXPECT_FALSE(CantrelPlayMusic("/nonexistent.mid"));
  EXPECT_FALSE(CantrelIsPlaying());
  EXPECT_EQ(CantrelPosition(), 0);
  TAudioOptions o;
  o.headless = true;
  // The clock lambda refers to this local, so CantrelDestroy has to come before the test ends.
  uint32_t now = 0;
  o.clockMs = [&] { return now; };
  EXPECT_TRUE(CantrelCreate(o));
  // Only one front can exist behind the flat procedures; a second create is refused until the
  // first is destroyed.
  EXPECT_FALSE(CantrelCreate(o));
  EXPECT_TRUE(CantrelInitWave());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(CantrelPlaySound("/nonexistent.wav", 100, 100, 50));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(CantrelStopSounds());
  EXPECT_TRUE(CantrelFreeWave());
  // With the wave side freed, a request is refused, and the update after it must still go through.
  EXPECT_FALSE(CantrelPlaySound("/nonexistent.wav", 100, 100, 50));
  CantrelUpdate();
  EXPECT_TRUE(CantrelDestroy());
  EXPECT_FALSE(CantrelDestroy());
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

// With a sound device (the dummy driver under test), the device pulls the mix.
TEST(AudioDevice, TheDevicePullsTheMix) {
  // The final 0 leaves a driver already set in the environment as it is. This has to come before
  // StartUp opens the device.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  TAudioOptions o;
  auto front = TAudioCantrel::StartUp(o);
  if (!front->Mixer().HasDevice()) GTEST_SKIP() << "no sound device";
  // Waits for the first mixed frame in steps of 10 ms, for about half a second at most.
  for (int i = 0; i < 50 && front->Mixer().FramesMixed() == 0; ++i) usleep(10000);
  EXPECT_GT(front->Mixer().FramesMixed(), 0u);
  EXPECT_NE(front->MidiPlayer(), nullptr);
  EXPECT_NE(front->WavePlayer(), nullptr);

  // Requests from the game thread while the device mixes: starts, stops and
  // fades meet the sequencer's ticks and must neither race nor deadlock.
  test::TTempDir dir;
  std::string midi = dir.File("m.mid", test::TypicalPiece(2));
  std::string wave = dir.File("s.wav", BuildPcm16Wave(1, 22050, test::Tone(22050, 440, 0.05)));
  uint64_t before = front->Mixer().FramesMixed();
  // The periods 10, 7 and 13 make the requests meet in changing order: round 0 starts, fades and
  // stops in one go, while 39 stops, 40 starts and 42 fades.
  for (int i = 0; i < 60; ++i) {
    if (i % 10 == 0) front->PlayMusic(midi, 100, 100, 100 + i, 50);
    front->PlaySound(wave, 100, 50 + i, i);
    if (i % 7 == 0) front->FadeOut(50);
    if (i % 13 == 0) front->StopMusic();
    front->Update();
    usleep(2000);
  }
  front->StopSounds();
  // The count must have grown during the loop, which shows that the device went on pulling the mix
  // meanwhile.
  EXPECT_GT(front->Mixer().FramesMixed(), before);
}

}  // namespace
}  // namespace vsk
