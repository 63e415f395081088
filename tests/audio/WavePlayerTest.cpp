/*
 * Plays generated sounds through a TWavePlayer into a real mixer and measures the rendered output
 * by level, peak and frequency. The fixture replaces real time with clock_, and Run moves that
 * clock, the player's Update and the mixer forward together. Time passes only inside Run, so each
 * test can work out to the millisecond which voices should be sounding.
 */
#include "audio/WavePlayer.h"

#include <gtest/gtest.h>

#include "AudioTestUtil.h"

namespace vsk {
namespace {

class WavePlayerTest : public ::testing::Test {
 protected:
  uint32_t clock_ = 0;
  TAudioMixer mixer_;
  // Declared after mixer_ and clock_ because its initializer uses both, and members are built in
  // order of declaration.
  TWavePlayer player_{mixer_, [this] { return clock_; }};

  // Makes a 16-bit tone of half amplitude; two bytes per sample and channel give the byte rate.
  std::shared_ptr<const TWaveData> ToneData(int rate, double hz, double seconds, int channels = 1) {
    auto d = std::make_shared<TWaveData>();
    d->channels = channels;
    d->sampleRate = rate;
    d->byteRate = rate * 2 * channels;
    d->samples = test::Tone(rate, hz, seconds, 0.5, channels);
    return d;
  }
  // Advances the game clock and the mix together, running the 50 ms timer
  // once per frame as the game thread does.
  std::vector<int16_t> Run(int ms) {
    std::vector<int16_t> all;
    for (int t = 0; t < ms; ++t) {
      ++clock_;
      // The clock moves before the update and the update before the rendering, so a volume change
      // takes effect in the same millisecond. clock_ carries on between calls, so the 16 ms rhythm
      // does not restart with each Run.
      if (clock_ % 16 == 0) player_.Update();
      auto slice = test::RenderMs(mixer_, 1);
      all.insert(all.end(), slice.begin(), slice.end());
    }
    return all;
  }
};

TEST_F(WavePlayerTest, VolumeFollowsTheLoudnessCurve) {
  // The values are hundredths of a decibel, at 35 per volume step: (100 - 50) * 35 = 1750 and 99 *
  // 35 = 3465. A volume of 0 on either side drops straight to -10000.
  EXPECT_EQ(AttenuationFor(100, 100), 0);
  EXPECT_EQ(AttenuationFor(50, 100), -1750);
  EXPECT_EQ(AttenuationFor(0, 100), -10000);
  EXPECT_EQ(AttenuationFor(100, 0), -10000);
  EXPECT_EQ(AttenuationFor(1, 100), -3465);

  player_.MusicChannel().OpenData(ToneData(48000, 440, 1), "tone");
  player_.MusicChannel().Play(100, 100, true, 50);
  double full = test::Rms(test::ChannelOf(Run(200), 0));
  player_.MusicChannel().Play(50, 100, true, 50);
  // Two plays are active by now, and Stop has to silence both. A leftover voice would add to the
  // next one and spoil the ratio measured below.
  player_.MusicChannel().Stop();
  player_.MusicChannel().Play(50, 100, true, 50);
  double half = test::Rms(test::ChannelOf(Run(200), 0));
  EXPECT_NEAR(test::Db(half / full), -17.5, 0.2);
  player_.MusicChannel().Stop();
  player_.MusicChannel().Play(0, 100, true, 50);
  EXPECT_EQ(test::Peak(test::ChannelOf(Run(50), 0)), 0.0);
}

TEST_F(WavePlayerTest, BalancePansToEachSide) {
  struct TCase {
    int balance;
    // Levels are relative to the centred sound. Each step away from 50 takes 0.6 dB off the
    // opposite side: 75 gives 25 * 0.6 = 15 dB less on the left.
    double leftDb, rightDb;
  } cases[] = {{0, 0, -30}, {100, -30, 0}, {50, 0, 0}, {75, -15, 0}};
  player_.MusicChannel().OpenData(ToneData(48000, 440, 1), "tone");
  player_.MusicChannel().Play(100, 100, true, 50);
  auto centre = Run(100);
  double ref = test::Rms(test::ChannelOf(centre, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance);
    player_.MusicChannel().Stop();
    player_.MusicChannel().Play(100, 100, true, c.balance);
    auto out = Run(100);
    EXPECT_NEAR(test::Db(test::Rms(test::ChannelOf(out, 0)) / ref), c.leftDb, 0.2);
    EXPECT_NEAR(test::Db(test::Rms(test::ChannelOf(out, 1)) / ref), c.rightDb, 0.2);
  }
}

TEST_F(WavePlayerTest, TempoIsPlaybackRate) {
  auto& ch = player_.MusicChannel();
  ch.OpenData(ToneData(22050, 500, 2), "tone");
  // The rate is scaled by the tempo in percent, cut to a whole number and held in 100..100000:
  // 22050 at 1% is 220.5, so 220, while 8000 at 1% would be 80 and is raised to 100.
  EXPECT_EQ(ch.FrequencyFor(200), 44100);
  EXPECT_EQ(ch.FrequencyFor(1), 220);
  EXPECT_EQ(ch.FrequencyFor(10000), 100000);
  ch.OpenData(ToneData(8000, 500, 1), "low");
  EXPECT_EQ(ch.FrequencyFor(1), 100);

  ch.OpenData(ToneData(22050, 500, 2), "tone");
  ch.Play(100, 100, true, 50);
  double normal = test::Frequency(test::ChannelOf(Run(500), 0), kMixRate);
  ch.Stop();
  ch.Play(100, 200, true, 50);
  double fast = test::Frequency(test::ChannelOf(Run(500), 0), kMixRate);
  EXPECT_NEAR(normal, 500, 2);
  EXPECT_NEAR(fast, 1000, 4);
}

TEST_F(WavePlayerTest, FifthPlayCutsTheFirst) {
  // A constant level makes the number of sounding voices readable from the output.
  auto dc = std::make_shared<TWaveData>();
  dc->channels = 1;
  dc->sampleRate = 48000;
  dc->byteRate = 96000;
  dc->samples.assign(48000, 2000);
  auto& ch = player_.MusicChannel();
  ch.OpenData(dc, "dc");
  // Scales the last rendered sample so that one voice reads as 1. Each call also advances time by
  // 5 ms, which the timing further down counts on.
  auto level = [&] { return test::ChannelOf(Run(5), 0).back() * 32768 / 2000; };
  for (int i = 1; i <= 4; ++i) {
    ch.Play(100, 100, false, 50);
    EXPECT_NEAR(level(), i, 0.01);
  }
  ch.Play(100, 100, false, 50);
  EXPECT_NEAR(level(), 4, 0.01);
  // Plays began at 0, 5, 10, 15 ms and the first voice again at 20 ms; at
  // 1018 ms only that restarted voice still sounds.
  Run(1013 - 25);
  // The measurement itself runs from 1013 to 1018 ms. The other three voices ended at 1005, 1010
  // and 1015 ms, and the restarted one lasts until 1020 ms.
  EXPECT_NEAR(level(), 1, 0.01);
}

TEST_F(WavePlayerTest, OneSecondFadeReachesSilence) {
  auto& ch = player_.MusicChannel();
  ch.OpenData(ToneData(48000, 440, 1), "tone");
  ch.Play(100, 100, true, 50);
  double full = test::Rms(test::ChannelOf(Run(100), 0));
  ch.FadeOut(1000);
  auto fade = Run(1100);
  // Offsets are in frames, 48 to the millisecond: this window covers 480 to 520 ms, around the
  // middle of the fade.
  double middle = test::Rms(test::ChannelOf(fade, 0, 480 * 48, 40 * 48));
  EXPECT_LT(middle, full * 0.5);
  EXPECT_GT(middle, 0.0);
  EXPECT_EQ(test::Peak(test::ChannelOf(fade, 0, 1060 * 48)), 0.0);
  // Fading out only lowers the volume. The looped voice keeps running, which is why FadeIn can
  // bring it back without another Play.
  EXPECT_TRUE(ch.IsPlaying());
  // And back in.
  ch.FadeIn(0);
  EXPECT_NEAR(test::Rms(test::ChannelOf(Run(100), 0, 10 * 48)), full, full * 0.01);
}

TEST_F(WavePlayerTest, PositionAndOneShotEnd) {
  auto& ch = player_.MusicChannel();
  ch.OpenData(ToneData(24000, 440, 0.5), "tone");
  ch.Play(100, 100, false, 50);
  Run(250);
  // The position is in seconds: 250 ms into a sound of 0.5 s reads 0.25, not one half.
  EXPECT_NEAR(ch.Position(), 0.25, 0.002);
  Run(300);
  EXPECT_FALSE(ch.IsPlaying());
}

TEST_F(WavePlayerTest, OpenReadsFilesAndRefusesBadOnes) {
  test::TTempDir dir;
  auto& ch = player_.MusicChannel();
  ch.Open(dir.File("a.wav", BuildPcm16Wave(1, 8000, {1, 2, 3})));
  EXPECT_TRUE(ch.IsLoaded());
  EXPECT_THROW(ch.Open(dir.File("b.wav", {'R', 'I', 'F', 'F'})), EInvalidWaveFile);
  // A failed Open leaves the channel empty instead of keeping the sound loaded before it.
  EXPECT_FALSE(ch.IsLoaded());
  EXPECT_THROW(ch.Open(dir.Path("missing.wav")), EVskError);
}

}  // namespace
}  // namespace vsk
