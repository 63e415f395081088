#include <gtest/gtest.h>

#include "input/InputBindings.h"
#include "platform/Settings.h"

namespace vsk {
namespace {

constexpr int kVkK = 'K', kVkX = 'X', kVkZ = 'Z', kVkSpace = 32, kVkDownArrow = 40;

TEST(InputBindings, DefaultsShowTheGamesFirstKeys) {
  TInputBindings b;
  EXPECT_EQ(b.Get(kBindDecision), (TBinding{{kVkSpace, kVkReturn}, kPadA}));
  EXPECT_EQ(b.Get(kBindCancel), (TBinding{{kVkEscape, 96}, kPadB}));
  EXPECT_EQ(b.Get(kBindShift), (TBinding{{kVkShift, 0}, kPadY}));
  EXPECT_EQ(b.Get(kBindDown), (TBinding{{kVkDownArrow, 98}, -1}));
  EXPECT_EQ(b.FastForwardKey(), kVkTab);
  // Untouched bindings give exactly the game's own tables.
  const TInputMapping m = b.Mapping();
  EXPECT_EQ(m.Keys, DefaultKeyTable());
  EXPECT_EQ(m.Pads, DefaultPadTable());
  EXPECT_TRUE(m.ShiftKeys);
}

struct TAssignCase {
  const char* name;
  int bindable, slot, code;
  bool taken;
};

const TAssignCase kAssignCases[] = {
    {"AFreeKey", kBindDecision, 0, kVkK, true},
    {"SecondSlot", kBindUp, 1, 'W', true},
    {"APadButton", kBindCancel, 2, kPadX, true},
    {"F1IsThePlayers", kBindDecision, 0, kVkF1, false},
    {"F11IsThePlayers", kBindCancel, 1, kVkF11, false},
    {"F12IsThePlayers", kBindDown, 0, kVkF12, false},
    {"AltIsThePlayers", kBindLeft, 0, kVkMenu, false},
    {"CtrlIsThePlayers", kBindLeft, 0, kVkControl, false},
    {"TheFastForwardKey", kBindDecision, 0, kVkTab, false},
    {"NoKeyAtAll", kBindDecision, 0, 0, false},
    {"PastTheKeyCodes", kBindDecision, 0, 300, false},
    {"NoSuchSlot", kBindDecision, 3, kVkK, false},
    {"NoSuchButton", kBindableCount, 0, kVkK, false},
    {"NoSuchPadButton", kBindDecision, 2, kPadButtonCount, false},
    {"TheCrossIsNoButton", kBindDecision, 2, kPadCrossUp, false},
    {"FastForwardOnAFreeKey", kBindFastForward, 0, 'P', true},
    {"FastForwardOnAGameKey", kBindFastForward, 0, kVkZ, false},
    {"FastForwardOnADigit", kBindFastForward, 0, '5', false},
    {"FastForwardOnShift", kBindFastForward, 0, kVkShift, false},
    {"FastForwardHasOneKey", kBindFastForward, 1, 'P', false},
    {"FastForwardHasNoPad", kBindFastForward, 2, kPadA, false},
};

class AssignCase : public ::testing::TestWithParam<TAssignCase> {};

TEST_P(AssignCase, TakesOnlyWhatItMay) {
  const TAssignCase& c = GetParam();
  TInputBindings b;
  const TInputBindings before = b;
  EXPECT_EQ(b.Assign(c.bindable, c.slot, c.code), c.taken);
  if (!c.taken) {
    for (int i = 0; i < kBindableCount; ++i) EXPECT_EQ(b.Get(i), before.Get(i)) << i;
    return;
  }
  const TBinding got = b.Get(c.bindable);
  EXPECT_EQ(c.slot == 2 ? got.Pad : got.Keys[size_t(c.slot)], c.code);
}

INSTANTIATE_TEST_SUITE_P(InputBindings, AssignCase, ::testing::ValuesIn(kAssignCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputBindings, AKeyMovesFromTheButtonThatHadIt) {
  TInputBindings b;
  // X is Cancel's (in its full default row) and Escape too; Escape moves.
  ASSERT_TRUE(b.Assign(kBindDecision, 1, kVkEscape));
  EXPECT_EQ(b.Get(kBindDecision).Keys, (std::array<int, 2>{kVkSpace, kVkEscape}));
  EXPECT_EQ(b.Get(kBindCancel).Keys, (std::array<int, 2>{0, 96}));
  const TInputMapping m = b.Mapping();
  for (int vk : m.Keys[kBtnCancel]) EXPECT_NE(vk, kVkEscape);
  // The same key in both slots of one button is one key.
  ASSERT_TRUE(b.Assign(kBindDecision, 0, kVkEscape));
  EXPECT_EQ(b.Get(kBindDecision).Keys, (std::array<int, 2>{kVkEscape, 0}));
  b.ResetToDefaults();
  EXPECT_EQ(b.Mapping().Keys, DefaultKeyTable());
}

TEST(InputBindings, SavedAndReadBack) {
  TInputBindings b;
  ASSERT_TRUE(b.Assign(kBindDecision, 0, kVkK));
  ASSERT_TRUE(b.Assign(kBindShift, 2, kPadStart));
  ASSERT_TRUE(b.Assign(kBindFastForward, 0, 'P'));
  b.Clear(kBindUp, 1);
  TSettingsStore store;
  store.Set("Input", "Left", "Keypad 4");  // dropped: Left is not bound
  b.Save(store);
  EXPECT_EQ(store.Get("Input", "Decision", ""), "K,Return");
  EXPECT_EQ(store.Get("Input", "ShiftPad", ""), "Start");
  EXPECT_EQ(store.Get("Input", "FastForward", ""), "P");
  EXPECT_FALSE(store.Get("Input", "Left"));
  TSettingsStore reread;
  reread.LoadFromString(store.SaveToString());
  TInputBindings back;
  back.Load(reread);
  for (int i = 0; i < kBindableCount; ++i) {
    EXPECT_EQ(back.Get(i), b.Get(i)) << BindableName(i);
    EXPECT_EQ(back.IsCustom(i), b.IsCustom(i)) << BindableName(i);
  }
  EXPECT_EQ(back.Mapping().Keys, b.Mapping().Keys);
}

struct TFileCase {
  const char* name;
  const char* ini;
  int bindable;
  TBinding expected;
  bool custom;
};

// Whatever a hand-edited file says, the bindings stay ones the screen could
// have made.
const TFileCase kFileCases[] = {
    {"UnknownKeyName", "[Input]\nDecision=Nonsense\n", kBindDecision, {{0, 0}, kPadA}, true},
    {"HotKeysDropped", "[Input]\nDecision=F1,F12\n", kBindDecision, {{0, 0}, kPadA}, true},
    {"FastForwardKeyDropped", "[Input]\nCancel=Tab,X\n", kBindCancel, {{kVkX, 0}, kPadB}, true},
    {"OnlyTwoKeys", "[Input]\nUp=W,I,Up\n", kBindUp, {{'W', 'I'}, -1}, true},
    {"EmptyList", "[Input]\nDown=\n", kBindDown, {{0, 0}, -1}, true},
    {"UnknownPad", "[Input]\nDecisionPad=Trigger\n", kBindDecision, {{kVkSpace, kVkReturn}, -1}, true},
    {"PadNameAnyCase", "[Input]\nCancelPad=leftshoulder\n", kBindCancel, {{kVkEscape, 96}, kPadLeftShoulder}, true},
    {"FastForwardWithoutKey", "[Input]\nFastForward=F5\n", kBindFastForward, {{kVkTab, 0}, -1}, false},
    {"SeparatorsOnly", "[Input]\nLeft=,,,\n", kBindLeft, {{0, 0}, -1}, true},
};

class FileCase : public ::testing::TestWithParam<TFileCase> {};

TEST_P(FileCase, ReadsAsABindingTheScreenCouldMake) {
  const TFileCase& c = GetParam();
  TSettingsStore store;
  store.LoadFromString(c.ini);
  TInputBindings b;
  b.Load(store);
  EXPECT_EQ(b.Get(c.bindable), c.expected);
  EXPECT_EQ(b.IsCustom(c.bindable), c.custom);
}

INSTANTIATE_TEST_SUITE_P(InputBindings, FileCase, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsk
