/*
 * Checks the player for streamed music: what it refuses, how its fades follow one another, and how
 * MP3 and Ogg Vorbis tones sound after tempo, volume and balance changes. The player reads time
 * from a function given to it, so the tests own the clock and must step it and call Update
 * themselves. Sound comes from rendering the mixer, which the fixture's Run does in step with that
 * clock. The tests on real streams need the sndfile library to encode the tones and are built only
 * with it.
 */
#include "audio/MP3Player.h"

#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "audio/AudioCantrel.h"
#include "audio/WaveFile.h"

#ifdef VSK_HAVE_SNDFILE
#include <sndfile.h>
#endif

namespace vsk {
namespace {

// A run of 0x55 bytes holds no MPEG frame sync, which needs eleven set bits in a row, so no frame
// is found in it.
TEST(Mp3Player, RefusesWhatIsNotMp3) {
  TAudioMixer mixer;
  TMP3Player player(mixer, [] { return 0u; });
  EXPECT_THROW(player.PlayFromMemory({}), EDirectShowError);
  EXPECT_THROW(player.PlayFromMemory(std::vector<uint8_t>(4000, 0x55)), EDirectShowError);
  EXPECT_FALSE(player.Playing());
  EXPECT_THROW(player.Play("/nonexistent/file.mp3"), EVskError);
}

// Fades behave as on a wave channel: a fade asked for while one of the same
// kind is under way goes on from where it stands; otherwise it starts anew
// (a fade-out from level 100).
TEST(Mp3Player, AFadeWithinAFadeOfTheSameKindGoesOn) {
  // The second fade is asked for at 1000 ms. Within a 2000 ms fade-in the level there is 50 and
  // goes on to 100 at 2000 ms. After a 500 ms fade-in that has ended, the new one starts at 0 and
  // is at 50 by then. A fade-out that interrupts a fade-in jumps from 50 to 100 before it falls.
  struct Case {
    const char* name;
    bool firstIn;
    int firstMs;
    bool secondIn;
    int secondMs;
    int levelAfterSecond, levelAt2000;
  } cases[] = {
      {"fade-in within a fade-in", true, 2000, true, 2000, 50, 100},
      {"fade-in after a fade-in has ended", true, 500, true, 2000, 0, 50},
      {"fade-out within a fade-out", false, 2000, false, 2000, 50, 0},
      {"fade-out within a fade-in", true, 2000, false, 2000, 100, 50},
      {"fade-in within a fade-out", false, 2000, true, 0, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t clock = 0;
    TAudioMixer mixer;
    // Nothing is loaded: the fade level moves with the clock and Update alone.
    TMP3Player player(mixer, [&] { return clock; });
    auto fade = [&](bool in, int ms) { in ? player.FadeIn(ms) : player.FadeOut(ms); };
    // Steps one millisecond at a time, so Update sees the clock without jumps.
    auto runTo = [&](uint32_t t) {
      while (clock < t) {
        ++clock;
        player.Update();
      }
    };
    fade(c.firstIn, c.firstMs);
    runTo(1000);
    fade(c.secondIn, c.secondMs);
    EXPECT_EQ(player.FadeLevel(), c.levelAfterSecond);
    runTo(2000);
    EXPECT_EQ(player.FadeLevel(), c.levelAt2000);
  }
}

#ifdef VSK_HAVE_SNDFILE

// A tone encoded by the independent library's MP3 or Ogg Vorbis writer.
std::vector<uint8_t> EncodeTone(const std::string& path, double hz, double seconds, int format) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return {};
  auto tone = test::Tone(44100, hz, seconds, 0.5);
  sf_write_short(f, tone.data(), sf_count_t(tone.size()));
  sf_close(f);
  return test::ReadFileBytes(path);
}

struct TStreamKind {
  const char* name;
  int format;
  const char* extension;
};
const TStreamKind kStreamKinds[] = {
    {"Mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, ".mp3"},
    {"OggVorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, ".ogg"},
};

// MP3 and Ogg Vorbis music share the player: the same volume, tempo,
// balance, fades and loop.
class Mp3PlayerTest : public ::testing::TestWithParam<TStreamKind> {
 protected:
  // Encodes before the test body runs. A library built without this encoder skips the test instead
  // of failing it.
  void SetUp() override {
    bytes_ = EncodeTone(dir_.Path(std::string("tone") + GetParam().extension), 1000, 2.0, GetParam().format);
    if (bytes_.empty()) GTEST_SKIP() << "the test library cannot write " << GetParam().name;
  }
  // Moves the clock and the mix together, 1 ms at a time, because fades follow the clock while the
  // sound follows the frames rendered. Returns interleaved stereo.
  std::vector<int16_t> Run(int ms) {
    std::vector<int16_t> all;
    for (int t = 0; t < ms; ++t) {
      ++clock_;
      player_.Update();
      auto slice = test::RenderMs(mixer_, 1);
      all.insert(all.end(), slice.begin(), slice.end());
    }
    return all;
  }
  test::TTempDir dir_;
  std::vector<uint8_t> bytes_;
  uint32_t clock_ = 0;
  TAudioMixer mixer_;
  // Declared last, so it is destroyed before the mixer and the clock that it uses.
  TMP3Player player_{mixer_, [this] { return clock_; }};
};

TEST_P(Mp3PlayerTest, PlaysLoopsAndFollowsTempoAndVolume) {
  player_.PlayFromMemory(bytes_);
  // The first 100 ms, at 48 frames each, are left out of the measurement.
  auto first = test::ChannelOf(Run(400), 0, 100 * 48);
  EXPECT_NEAR(test::Frequency(first, kMixRate), 1000, 5);
  EXPECT_FALSE(player_.Looped());
  EXPECT_NEAR(player_.Position(), 0.4, 0.06);
  // Now 2100 ms have played of a 2000 ms tone, so it must have started again.
  Run(1700);
  EXPECT_TRUE(player_.Looped());
  EXPECT_TRUE(player_.Playing());

  player_.SetTempo(200);
  auto fast = test::ChannelOf(Run(200), 0, 20 * 48);
  // Double tempo also doubles the pitch: the stream is played faster, not stretched.
  EXPECT_NEAR(test::Frequency(fast, kMixRate), 2000, 20);
  player_.SetTempo(100);

  double full = test::Rms(test::ChannelOf(Run(100), 0, 10 * 48));
  player_.SetVolume(50);
  double half = test::Rms(test::ChannelOf(Run(200), 0, 60 * 48));
  // The volume scale is not linear: 50 gives -17.5 dB, about 0.13 of the amplitude, where a linear
  // scale would give -6 dB.
  EXPECT_NEAR(test::Db(half / full), -17.5, 0.5);

  player_.FadeOut(1000);
  auto fade = Run(1100);
  // From 60 ms after the fade's end the output must be exact silence, not just quiet.
  EXPECT_EQ(test::Peak(test::ChannelOf(fade, 0, 1060 * 48)), 0.0);
  player_.Stop();
  EXPECT_FALSE(player_.Playing());
}

TEST_P(Mp3PlayerTest, BalancePans) {
  player_.PlayFromMemory(bytes_);
  player_.SetBalance(0);
  auto out = Run(200);
  double l = test::Rms(test::ChannelOf(out, 0, 20 * 48)), r = test::Rms(test::ChannelOf(out, 1, 20 * 48));
  // Balance 0 leaves the left side loud and lowers the right by 30 dB, to about 0.03 of its
  // amplitude, without muting it.
  EXPECT_NEAR(test::Db(r / l), -30, 0.5);
}

// The front's fade-in reaches all three players, so an MP3 started within
// the fade-in of the music before it goes on with that fade instead of
// starting its own from silence.
TEST_P(Mp3PlayerTest, AnMp3StartedWithinTheFadeInOfTheMusicBeforeGoesOnWithIt) {
  TAudioOptions o;
  o.headless = true;
  o.clockMs = [this] { return clock_; };
  TAudioCantrel front(std::move(o));
  front.InitWave();
  const std::string wave = dir_.File("first.wav", BuildPcm16Wave(1, 22050, test::Tone(22050, 440, 0.5)));
  const std::string mp3 = dir_.File(std::string("second") + GetParam().extension, bytes_);
  auto runTo = [&](uint32_t t) {
    while (clock_ < t) {
      ++clock_;
      front.Update();
    }
  };
  ASSERT_TRUE(front.PlayMusic(wave, 2000, 100, 100, 50));
  runTo(1000);
  ASSERT_TRUE(front.PlayMusic(mp3, 2000, 100, 100, 50));
  EXPECT_TRUE(front.Mp3Player()->Playing());
  // Halfway through the first 2000 ms fade-in. A fade of its own would stand at 0 here and at 50
  // when the clock reaches 2000.
  EXPECT_EQ(front.Mp3Player()->FadeLevel(), 50);
  runTo(2000);
  EXPECT_EQ(front.Mp3Player()->FadeLevel(), 100);
}

// Test names must be plain identifiers, so each kind has a name without spaces or dots.
INSTANTIATE_TEST_SUITE_P(Streams, Mp3PlayerTest, ::testing::ValuesIn(kStreamKinds),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

}  // namespace
}  // namespace vsk
