/*
 * Takes the player's settings through the INI-style store in both directions. The first test saves
 * a full set, turns the store into text, parses that text into a second store and loads from
 * there, so every value has to survive as text. The table-driven test goes one way: it parses a
 * short text, loads it into fresh settings and compares five fields, so a rejected value shows up
 * as the field's default.
 */
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "shell/PlayerSettings.h"

namespace vsk {
namespace {

TEST(PlayerSettings, SavedAndReadBackBesideOtherSections) {
  TPlayerSettings s;
  s.WindowScale = 3;
  s.FullScreen = true;
  s.Scaling = TScaling::kSmooth;
  s.FrameCounter = true;
  s.MusicVolume = 50;
  s.SoundVolume = 0;
  s.SoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
  s.TextAtOnce = true;
  s.FastForward = 8;
  ASSERT_TRUE(s.Bindings.Assign(kBindCancel, 0, 'Q'));
  TSettingsStore store;
  // This entry is in the store before Save runs, and the last check needs it after the round trip:
  // saving must leave foreign sections alone.
  store.Set("Software\\Talmoray\\VSK2003", "RuntimePackagePath", "/rtp");
  s.Save(store);
  TSettingsStore reread;
  reread.LoadFromString(store.SaveToString());
  TPlayerSettings back;
  back.Load(reread);
  EXPECT_EQ(back.WindowScale, 3);
  EXPECT_EQ(back.FullScreen, std::optional<bool>(true));
  EXPECT_EQ(back.Scaling, TScaling::kSmooth);
  EXPECT_TRUE(back.FrameCounter);
  EXPECT_EQ(back.MusicVolume, 50);
  EXPECT_EQ(back.SoundVolume, 0);
  EXPECT_EQ(back.SoundFont, s.SoundFont);
  EXPECT_TRUE(back.TextAtOnce);
  EXPECT_EQ(back.FastForward, 8);
  EXPECT_EQ(back.Bindings.Get(kBindCancel).Keys[0], 'Q');
  EXPECT_EQ(reread.Get("Software\\Talmoray\\VSK2003", "RuntimePackagePath", ""), "/rtp");
}

struct TValueCase {
  const char* name;
  const char* ini;
  int scale, music;
  // Three states: nullopt when the text gives no usable choice (absent, or "yes"), false for an
  // explicit 0, true for full screen.
  std::optional<bool> fullScreen;
  TScaling scaling;
  int fastForward;
};

// A hand-edited file never gives a value the screen could not have chosen.
const TValueCase kValueCases[] = {
    {"Empty", "", 2, 100, std::nullopt, TScaling::kSharp, 4},
    {"ScaleBelowOne", "[Video]\nScale=0\n", 1, 100, std::nullopt, TScaling::kSharp, 4},
    {"ScaleHuge", "[Video]\nScale=99999999999\n", TPlayerSettings::kMaxWindowScale, 100, std::nullopt, TScaling::kSharp, 4},
    // Past the int range it is held at the end, never wrapped round to 2.
    {"ScalePastTheIntRange", "[Video]\nScale=4294967298\n", TPlayerSettings::kMaxWindowScale, 100, std::nullopt, TScaling::kSharp, 4},
    {"ScaleNotANumber", "[Video]\nScale=big\n", 2, 100, std::nullopt, TScaling::kSharp, 4},
    {"ScaleTooLarge", "[Video]\nScale=40\n", TPlayerSettings::kMaxWindowScale, 100, std::nullopt, TScaling::kSharp, 4},
    {"VolumeRoundsToSteps", "[Audio]\nMusicVolume=46\n", 2, 50, std::nullopt, TScaling::kSharp, 4},
    {"VolumeBelowZero", "[Audio]\nMusicVolume=-20\n", 2, 0, std::nullopt, TScaling::kSharp, 4},
    {"VolumeAboveAll", "[Audio]\nMusicVolume=1000\n", 2, 100, std::nullopt, TScaling::kSharp, 4},
    {"FullScreenNeitherOneNorZero", "[Video]\nFullScreen=yes\n", 2, 100, std::nullopt, TScaling::kSharp, 4},
    {"FullScreenOff", "[Video]\nFullScreen=0\n", 2, 100, false, TScaling::kSharp, 4},
    {"UnknownScaling", "[Video]\nScaling=blurry\n", 2, 100, std::nullopt, TScaling::kSharp, 4},
    {"Stretch", "[video]\nscaling=stretch\n", 2, 100, std::nullopt, TScaling::kStretch, 4},
    {"FastForwardOther", "[Player]\nFastForward=16\n", 2, 100, std::nullopt, TScaling::kSharp, 4},
};

class ValueCase : public ::testing::TestWithParam<TValueCase> {};

TEST_P(ValueCase, ReadsAsAllowed) {
  const TValueCase& c = GetParam();
  TSettingsStore store;
  store.LoadFromString(c.ini);
  TPlayerSettings s;
  // Out-of-range numbers are clamped and music volume snaps to a step (46 gives 50, -20 gives 0),
  // while text that is no number leaves the default.
  s.Load(store);
  EXPECT_EQ(s.WindowScale, c.scale);
  EXPECT_EQ(s.MusicVolume, c.music);
  EXPECT_EQ(s.FullScreen, c.fullScreen);
  EXPECT_EQ(s.Scaling, c.scaling);
  EXPECT_EQ(s.FastForward, c.fastForward);
}

// The row's name becomes part of the test's name, so it must be unique and hold just letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(PlayerSettings, ValueCase, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsk
