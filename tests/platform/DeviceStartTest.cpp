// Starting without a display or without a sound device: plain words, once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "audio/AudioCantrel.h"
#include "common/VskError.h"
#include "platform/AudioDevice.h"
#include "platform/KeysSdl.h"
#include "platform/Window.h"

namespace vsk {
namespace {

// Sets (or, with nullptr, removes) environment variables for one test.
class TEnvironment {
 public:
  void Set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~TEnvironment() {
    for (const auto& [name, value] : saved_) value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DeviceStart, WithoutADisplayTheWindowSaysSo) {
  TEnvironment env;
  env.Set("SDL_VIDEODRIVER", nullptr);
  env.Set("DISPLAY", nullptr);
  env.Set("WAYLAND_DISPLAY", nullptr);
  TSdlKeySource keys;
  try {
    auto window = CreateSdlWindow(keys);
    // Only the console's display may answer here; SDL's offscreen stand-in
    // would run the game unseen.
    if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "this machine has a console display";
    ADD_FAILURE() << "a window opened with no display";
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("No display to show the game on", 0), 0u) << e.what();
  }
}

// No sound device: the sound library's own lines stay off the terminal and
// the front says in one line that the game plays without sound.
TEST(DeviceStart, WithoutASoundDeviceOneLineSaysTheGamePlaysWithoutSound) {
  // The sound library with a configuration that names no device at all.
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("vsk_alsa_" + std::to_string(::getpid()) + ".conf");
  std::ofstream(config) << "";
  TEnvironment env;
  env.Set("SDL_AUDIODRIVER", "alsa");
  env.Set("ALSA_CONFIG_PATH", config.c_str());
  testing::internal::CaptureStderr();
  try {
    auto sink = OpenAudioDevice(48000, [](int16_t*, int) {});
    testing::internal::GetCapturedStderr();
    std::filesystem::remove(config);
    GTEST_SKIP() << "the sound library opened a device";
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("No sound device (", 0), 0u) << e.what();
    EXPECT_EQ(std::string(e.what()).find("DirectSound"), std::string::npos) << e.what();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  testing::internal::CaptureStderr();
  {
    TAudioCantrel front(TAudioOptions{});
  }
  const std::string said = testing::internal::GetCapturedStderr();
  std::filesystem::remove(config);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("the game plays without sound"), std::string::npos) << said;
}

}  // namespace
}  // namespace vsk
