#include "platform/SynthDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vsk {
namespace {

int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// The soundfont's samples are converted on the thread that loads them: a
// team of helper threads would keep spinning on every core after the load,
// taking them from the game for nothing.
TEST(SoundFontSynth, LoadingLeavesNoThreadsBehind) {
  const std::string font = DefaultSoundFont();
  if (!std::filesystem::is_regular_file(font)) GTEST_SKIP() << "no default soundfont";
  const int before = ThreadCount();
  ASSERT_GT(before, 0);
  auto synth = CreateSoundFontSynth(font, 44100, 1.0f);
  ASSERT_NE(synth, nullptr);
  EXPECT_EQ(ThreadCount(), before);
}

}  // namespace
}  // namespace vsk
