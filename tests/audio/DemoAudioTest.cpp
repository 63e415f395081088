// The demo game's own music and sounds, played through the front headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "AudioTestUtil.h"
#include "audio/AudioCantrel.h"
#include "audio/MidiPlay.h"

namespace vsk {
namespace {

#ifdef VSK_DEMO_DIR

// Returns an empty list when the folder is missing, because the error code replaces the exception.
// Directory order is unspecified, so sorting gives the same test order everywhere.
std::vector<std::string> FilesIn(const std::string& folder, const std::string& ext) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(std::string(VSK_DEMO_DIR) + "/" + folder, ec))
    if (e.path().extension() == ext) out.push_back(e.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DemoAudio, EveryPieceAndSoundPlays) {
  auto music = FilesIn("Music", ".mid");
  auto sounds = FilesIn("Sound", ".wav");
  if (music.empty()) GTEST_SKIP() << "the demo game is not built";
  uint32_t clock = 0;
  TAudioOptions o;
  o.headless = true;
  o.keepMix = true;
  o.clockMs = [&] { return clock; };
  auto front = TAudioCantrel::StartUp(o);
  ASSERT_NE(front->MidiPlayer(), nullptr);
  // Moves the clock in 16 ms steps, rounding up, so 3000 ms become 188 steps or 3008 ms. Only the
  // samples mixed during this call are returned, so earlier music does not count.
  auto run = [&](int ms) {
    size_t from = front->KeptMix().size();
    for (int t = 0; t < ms; t += 16) {
      clock += 16;
      front->Update();
    }
    return std::vector<int16_t>(front->KeptMix().begin() + long(from), front->KeptMix().end());
  };
  for (const auto& m : music) {
    SCOPED_TRACE(m);
    ASSERT_TRUE(front->PlayMusic(m, 0, 100, 100, 50));
    // Demands a loop point later than the start of the piece.
    EXPECT_GT(front->MidiPlayer()->Song().loopTime, 0);
    auto out = run(3000);
    double peak = test::Peak(test::ChannelOf(out, 0));
    EXPECT_GT(test::Db(peak), -30);
    EXPECT_LT(peak, 0.99);  // no clipping at full volume
  }
  front->StopMusic();
  // Lets the last notes die away, or they would be measured as part of the first sound.
  run(2000);
  for (const auto& s : sounds) {
    SCOPED_TRACE(s);
    ASSERT_TRUE(front->PlaySound(s, 100, 100, 50));
    EXPECT_GT(test::Peak(test::ChannelOf(run(200), 0)), 0.01);
  }
}

#endif

}  // namespace
}  // namespace vsk
