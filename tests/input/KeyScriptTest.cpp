/*
 * Checks key names and the scripted key source, which plays key presses from a text. Parse turns
 * each script line into a frame, a key code and a hold length, and a TScriptedKeySource built from
 * such presses answers for the frame last given to BeginFrame. BeginFrame therefore comes before
 * Sample, TakeKeyDowns and KeyHeld.
 */
#include <gtest/gtest.h>

#include "common/VskError.h"
#include "platform/Keys.h"

namespace vsk {
namespace {

TEST(KeyNames, MapToVirtualKeyCodes) {
  EXPECT_EQ(VkFromKeyName("Return"), 13);
  EXPECT_EQ(VkFromKeyName("Z"), 90);
  EXPECT_EQ(VkFromKeyName("z"), 90);
  EXPECT_EQ(VkFromKeyName("Up"), 38);
  EXPECT_EQ(VkFromKeyName("Escape"), 27);
  EXPECT_EQ(VkFromKeyName("F12"), 123);
  EXPECT_EQ(VkFromKeyName("Left Alt"), kVkMenu);
  EXPECT_EQ(VkFromKeyName("Keypad 2"), 98);
  EXPECT_EQ(VkFromKeyName("Keypad 0"), 96);
  EXPECT_EQ(VkFromKeyName("0"), 48);
  // Zero stands for no key, for unknown and empty names alike.
  EXPECT_EQ(VkFromKeyName("NoSuchKey"), 0);
  EXPECT_EQ(VkFromKeyName(""), 0);
}

TEST(KeyNames, EveryTableScancodeMapsBack) {
  for (int vk = 0; vk < 256; ++vk) {
    for (int sc : ScancodesOfVk(vk)) EXPECT_EQ(VkFromScancode(sc), vk) << sc;
  }
  // Two scancodes share the Shift code, so the reverse lookup is one to many.
  EXPECT_EQ(ScancodesOfVk(kVkShift).size(), 2u);
  EXPECT_EQ(VkFromScancode(-1), 0);
  EXPECT_EQ(VkFromScancode(100000), 0);
}

TEST(KeyScript, ParsesFramesKeysAndHolds) {
  // A trailing number is a hold only if a key name remains before it: "Keypad 2" is a key held for
  // one frame, "Keypad 2 4" the same key held for four.
  const auto p = TScriptedKeySource::Parse(
      "# comment\n\n5 Return\r\n7 Left Alt 3\n9 Keypad 2\n10 Keypad 2 4\n12   Z   30\n", "s");
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0].Frame, 5);
  EXPECT_EQ(p[0].Vk, 13);
  EXPECT_EQ(p[0].Hold, 1);
  EXPECT_EQ(p[1].Vk, kVkMenu);
  EXPECT_EQ(p[1].Hold, 3);
  EXPECT_EQ(p[2].Vk, 98);
  EXPECT_EQ(p[2].Hold, 1);
  EXPECT_EQ(p[3].Vk, 98);
  EXPECT_EQ(p[3].Hold, 4);
  EXPECT_EQ(p[4].Hold, 30);
}

class BadScriptLine : public ::testing::TestWithParam<const char*> {};

TEST_P(BadScriptLine, IsAClearError) {
  try {
    TScriptedKeySource::Parse(std::string("1 Z\n") + GetParam() + "\n", "keys.txt");
    FAIL() << "accepted";
  } catch (const EVskError& e) {
    EXPECT_STREQ(e.what(), "Invalid input script");
    EXPECT_EQ(e.Context().rfind("keys.txt:2: ", 0), 0u) << e.Context();
  }
}

INSTANTIATE_TEST_SUITE_P(KeyScript, BadScriptLine,
                         ::testing::Values("x Z", "0 Z", "-3 Z", "5", "5 NoSuchKey", "5 Z 0", "5 Z -1", "5 Z abc",
                                           "99999999999 Z", "5 Z 99999999999", "1.5 Z", "5 Z 2 2"));

TEST(KeyScript, MissingFileIsAnError) {
  EXPECT_THROW(TScriptedKeySource::LoadFile("/no/such/keys.txt"), EVskError);
  // A folder would otherwise read as an empty script.
  EXPECT_THROW(TScriptedKeySource::LoadFile(::testing::TempDir()), EVskError);
}

TEST(KeyScript, HoldsKeysForTheirFramesAndAnnouncesEachPressOnce) {
  // Z covers frames 3 and 4 through the first press, and the second press covers frame 4 again.
  TScriptedKeySource s({{3, 90, 2}, {4, 90, 1}, {6, kVkF12, 1}});
  TKeySample k;
  std::vector<std::vector<int>> downs;
  std::vector<bool> held;
  for (int f = 1; f <= 7; ++f) {
    s.BeginFrame(f);
    s.Sample(k);
    held.push_back(k.Down.test(90));
    downs.push_back(s.TakeKeyDowns());
  }
  EXPECT_EQ(held, (std::vector<bool>{false, false, true, true, false, false, false}));
  // Frame 4 re-presses a key already down: no second key event.
  EXPECT_EQ(downs, (std::vector<std::vector<int>>{{}, {}, {90}, {}, {}, {kVkF12}, {}}));
  // Going back to frame 6 finds F12 down again, since KeyHeld follows the frame last begun.
  s.BeginFrame(6);
  EXPECT_TRUE(s.KeyHeld(kVkF12));
}

}  // namespace
}  // namespace vsk
