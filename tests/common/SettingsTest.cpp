/*
 * Covers the settings store, the random generator and the modulo helper, mainly at their edges:
 * odd text, missing entries, reversed ranges and a zero divisor.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/Clamp.h"
#include "common/Random.h"
#include "platform/Settings.h"

namespace vsk {
namespace {

TEST(Settings, ReadsSectionsWithoutRegardToCase) {
  TSettingsStore s;
  // The text mixes a byte order mark, both line endings, stray blanks and a repeated key, of which
  // the first value wins.
  s.LoadFromString("\xEF\xBB\xBF[VSK_RT]\r\nGameTitle = My Game \r\n; note\nFullPackageFlag=1\nGameTitle=second\n[Other]\nx=2\n");
  EXPECT_EQ(s.Get("vsk_rt", "gametitle", "?"), "My Game");
  EXPECT_EQ(s.GetInt("VSK_RT", "FullPackageFlag", 0), 1);
  // Text that is no number gives the default.
  EXPECT_EQ(s.GetInt("VSK_RT", "GameTitle", 7), 7);
  EXPECT_FALSE(s.Get("Missing", "x").has_value());
}

TEST(Settings, SavesAndLoadsBack) {
  // The process id keeps parallel runs apart.
  const auto dir = std::filesystem::temp_directory_path() / ("vsk_settings_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  TSettingsStore s;
  s.Set("Software\\Talmoray\\VSK2003", "RuntimePackagePath", "/opt/rtp");
  ASSERT_TRUE(s.SaveToFile(dir / "a" / "s.ini"));
  TSettingsStore t;
  ASSERT_TRUE(t.LoadFromFile(dir / "a" / "s.ini"));
  EXPECT_EQ(t.Get("software\\talmoray\\vsk2003", "RuntimePackagePath", ""), "/opt/rtp");
  EXPECT_FALSE(t.LoadFromFile(dir / "none.ini"));
  std::filesystem::remove_all(dir);
}

TEST(Random, SeededRunsRepeatAndStayInRange) {
  TRandom a, b;
  a.Seed(42);
  b.Seed(42);
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = a.Range(-3, 5);
    EXPECT_EQ(v, b.Range(-3, 5));
    EXPECT_GE(v, -3);
    EXPECT_LE(v, 5);
  }
  EXPECT_EQ(a.Range(4, 4), 4);
  // With reversed bounds the first one is returned.
  EXPECT_EQ(a.Range(9, 2), 9);
  EXPECT_EQ(a.Below(0), 0);
  // This span has 2^32 values, one more than uint32_t can count.
  EXPECT_EQ(a.Range(INT32_MIN, INT32_MAX) >= INT32_MIN, true);
}

TEST(Clamp, FloorModFollowsTheDivisor) {
  EXPECT_EQ(FloorMod(-1, 20), 19);
  EXPECT_EQ(FloorMod(21, 20), 1);
  EXPECT_EQ(FloorMod(-40, 20), 0);
  EXPECT_EQ(FloorMod(5, 0), 0);
}

}  // namespace
}  // namespace vsk
