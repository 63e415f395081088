/*
 * Checks how the player's key and pad bindings are edited, saved and turned into the mapping the
 * input reads. A test starts from default bindings, changes them through Assign, Clear or Load,
 * and reads the result back through Get, Mapping or a settings store. Three tables drive the
 * parameterized suites: what Assign accepts, what a new key does to both buttons involved, and
 * what a settings text loads as. Key rows are compared as whole arrays, so the order of the keys
 * and the empty slots count too.
 */
#include <gtest/gtest.h>

#include "input/InputBindings.h"
#include "platform/Settings.h"

namespace vsk {
namespace {

// Keypad 0 gives 96 with NumLock on and 45 with it off. Cancel's default row holds both, so that
// key cancels in either state.
constexpr int kVkK = 'K', kVkX = 'X', kVkZ = 'Z', kVkSpace = 32, kVkDownArrow = 40, kVkKeypad0 = 96,
              kVkInsert = 45;

using TKeys = std::array<int, kKeySlots>;

// Sets one bit per button through ButtonBit, so order and repeats make no difference. An empty
// list gives 0, which equals a binding without pad buttons.
TButtonSet PadSet(std::initializer_list<int> pads) {
  TButtonSet set = 0;
  for (int pad : pads) set |= ButtonBit(pad);
  return set;
}

TEST(InputBindings, DefaultsAreTheGamesWholeRows) {
  TInputBindings b;
  // Slots missing from the braced list are zero, so the comparison also fails on an extra key.
  EXPECT_EQ(b.Get(kBindDecision), (TBinding{{kVkSpace, kVkReturn, kVkZ}, PadSet({kPadA, kPadX})}));
  EXPECT_EQ(b.Get(kBindCancel),
            (TBinding{{kVkEscape, kVkKeypad0, kVkInsert, kVkX, 'C', 'V', 'B', 'N'}, PadSet({kPadB})}));
  EXPECT_EQ(b.Get(kBindShift), (TBinding{{kVkShift}, PadSet({kPadY, kPadLeftShoulder, kPadRightShoulder})}));
  EXPECT_EQ(b.Get(kBindDown), (TBinding{{kVkDownArrow, 98, 'J'}, 0}));
  EXPECT_EQ(b.FastForwardKey(), kVkTab);
  // Untouched bindings give exactly the game's own tables.
  const TInputMapping m = b.Mapping();
  // The game's decision row has a gap, 32, 13, 0, 90, while Get lists 32, 13, 90. This equality
  // therefore needs an untouched row to be handed on as it is, not rebuilt from the packed list.
  EXPECT_EQ(m.Keys, DefaultKeyTable());
  EXPECT_EQ(m.Pads, DefaultPadTable());
  EXPECT_TRUE(m.ShiftKeys);
}

// One Assign call on fresh defaults. The slot decides how code is read: slots 0 and 1 take a
// virtual-key code, slot 2 takes a pad button.
struct TAssignCase {
  const char* name;
  int bindable, slot, code;
  bool taken;
};

// Besides bad indices, keys with a fixed use are refused. Fast forward is stricter than the game
// buttons: it has a single key slot, no pad button, and may not take a key that the game reads, so
// P passes while Z, 5 and Shift do not.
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
  // Refused cases end in this branch, which also keeps their out-of-range bindable and slot values
  // away from Get and Keys below.
  if (!c.taken) {
    // Every binding is compared, not just the addressed one, because a refused call must not
    // already have taken the key from another button.
    for (int i = 0; i < kBindableCount; ++i) EXPECT_EQ(b.Get(i), before.Get(i)) << i;
    return;
  }
  const TBinding got = b.Get(c.bindable);
  if (c.slot == kPadSlot) {
    // Equality with a single bit shows that the pad slot is replaced as a whole: Cancel had B and
    // ends with X alone.
    EXPECT_EQ(got.Pads, ButtonBit(c.code));
  } else {
    EXPECT_EQ(got.Keys[size_t(c.slot)], c.code);
  }
}

INSTANTIATE_TEST_SUITE_P(InputBindings, AssignCase, ::testing::ValuesIn(kAssignCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One accepted Assign and the rows it should leave. A key the button already had is moved, not
// doubled: putting Z in slot 1 of Space, Return, Z overwrites Return and drops the old Z, which
// leaves Space, Z.
struct TRebindCase {
  const char* name;
  int bindable, slot, code;
  TKeys keys;  // the button's keys afterwards
  int other;   // a button the key was taken from, or -1
  // Compared when other names a button. The remaining keys close up, so Cancel without Escape
  // starts with keypad 0 in slot 0.
  TKeys otherKeys;
};

// A new key takes one place; the button's other keys (Z too, which the
// page lists below the rows) stay, and work.
const TRebindCase kRebindCases[] = {
    {"FirstKey", kBindDecision, 0, kVkK, {kVkK, kVkReturn, kVkZ}, -1, {}},
    {"SecondKey", kBindDecision, 1, kVkK, {kVkSpace, kVkK, kVkZ}, -1, {}},
    {"ItsOwnThirdKeyIsOneKey", kBindDecision, 1, kVkZ, {kVkSpace, kVkZ}, -1, {}},
    {"ItsOwnFirstKeyMoves", kBindDecision, 1, kVkSpace, {kVkSpace, kVkZ}, -1, {}},
    {"TakenFromCancel", kBindDecision, 0, kVkEscape, {kVkEscape, kVkReturn, kVkZ}, kBindCancel,
     {kVkKeypad0, kVkInsert, kVkX, 'C', 'V', 'B', 'N'}},
    {"TakenFromTheDecision", kBindCancel, 1, kVkZ, {kVkEscape, kVkZ, kVkInsert, kVkX, 'C', 'V', 'B', 'N'},
     kBindDecision, {kVkSpace, kVkReturn}},
    {"ALetterTheDirectionsHad", kBindUp, 0, 'J', {'J', 104, 'K'}, kBindDown, {kVkDownArrow, 98}},
};

class RebindCase : public ::testing::TestWithParam<TRebindCase> {};

TEST_P(RebindCase, KeepsTheOtherKeys) {
  const TRebindCase& c = GetParam();
  TInputBindings b;
  ASSERT_TRUE(b.Assign(c.bindable, c.slot, c.code));
  EXPECT_EQ(b.Get(c.bindable).Keys, c.keys);
  // Binding a key must leave the button's pad set alone.
  EXPECT_EQ(b.Get(c.bindable).Pads, TInputBindings::Default(c.bindable).Pads);
  if (c.other >= 0) {
    EXPECT_EQ(b.Get(c.other).Keys, c.otherKeys);
  }
  // What the page shows is what the input reads and the file keeps.
  TSettingsStore store;
  b.Save(store);
  TInputBindings back;
  back.Load(store);
  // The loop stops before the fast-forward binding, which SavedAndReadBack covers.
  for (int i = 0; i < kBindFastForward; ++i) EXPECT_EQ(back.Get(i), b.Get(i)) << BindableName(i);
  EXPECT_EQ(back.Mapping().Keys, b.Mapping().Keys);
  EXPECT_EQ(back.Mapping().Pads, b.Mapping().Pads);
}

INSTANTIATE_TEST_SUITE_P(InputBindings, RebindCase, ::testing::ValuesIn(kRebindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputBindings, TheInputReadsEveryKeyShown) {
  TInputBindings b;
  ASSERT_TRUE(b.Assign(kBindDecision, 0, kVkK));
  const TInputMapping m = b.Mapping();
  // A changed row is written packed: Z sits in slot 2 here, though the default table has it in
  // slot 3.
  EXPECT_EQ(m.Keys[kBtnDecision], (TKeys{kVkK, kVkReturn, kVkZ}));
  // The pad buttons stay too.
  EXPECT_EQ(m.Pads[kBtnDecision], PadSet({kPadA, kPadX}));
  for (int vk : m.Keys[kBtnCancel]) EXPECT_NE(vk, kVkK);
}

TEST(InputBindings, ClearingTakesOneKeyAndTheNextMovesUp) {
  TInputBindings b;
  b.Clear(kBindDecision, 0);
  EXPECT_EQ(b.Get(kBindDecision).Keys, (TKeys{kVkReturn, kVkZ}));
  // Z has moved up to slot 1 after the first call, so this removes Z and not Return.
  b.Clear(kBindDecision, 1);
  EXPECT_EQ(b.Get(kBindDecision).Keys, (TKeys{kVkReturn}));
  b.Clear(kBindDecision, 1);  // nothing there
  EXPECT_EQ(b.Get(kBindDecision).Keys, (TKeys{kVkReturn}));
  b.Clear(kBindDecision, kPadSlot);
  EXPECT_EQ(b.Get(kBindDecision).Pads, 0u);
  EXPECT_EQ(b.Mapping().Keys[kBtnDecision], (TKeys{kVkReturn}));
  // An emptied pad set stays empty in the mapping. It must not count as unbound and bring the
  // default A and X back.
  EXPECT_EQ(b.Mapping().Pads[kBtnDecision], 0u);
  // A key bound in the empty second place goes after the last one.
  b.Clear(kBindDecision, 0);
  ASSERT_TRUE(b.Assign(kBindDecision, 1, kVkK));
  EXPECT_EQ(b.Get(kBindDecision).Keys, (TKeys{kVkK}));
  // The defaults come back whole: all three keys and both pad buttons.
  b.ResetToDefaults();
  EXPECT_EQ(b.Get(kBindDecision), TInputBindings::Default(kBindDecision));
  EXPECT_EQ(b.Get(kBindDecision).Keys, (TKeys{kVkSpace, kVkReturn, kVkZ}));
  EXPECT_EQ(b.Mapping().Keys, DefaultKeyTable());
  EXPECT_EQ(b.Mapping().Pads, DefaultPadTable());
}

TEST(InputBindings, APadButtonReplacesTheButtonsOwnAndMovesFromAnother) {
  TInputBindings b;
  // A is the decision's (with X); on Cancel it is Cancel's only.
  ASSERT_TRUE(b.Assign(kBindCancel, kPadSlot, kPadA));
  EXPECT_EQ(b.Get(kBindCancel).Pads, PadSet({kPadA}));
  EXPECT_EQ(b.Get(kBindDecision).Pads, PadSet({kPadX}));
  const TInputMapping m = b.Mapping();
  EXPECT_EQ(m.Pads[kBtnCancel], PadSet({kPadA}));
  EXPECT_EQ(m.Pads[kBtnDecision], PadSet({kPadX}));
  // The keys stay as they were.
  EXPECT_EQ(b.Get(kBindDecision).Keys, TInputBindings::Default(kBindDecision).Keys);
}

TEST(InputBindings, SavedAndReadBack) {
  TInputBindings b;
  ASSERT_TRUE(b.Assign(kBindDecision, 0, kVkK));
  ASSERT_TRUE(b.Assign(kBindShift, kPadSlot, kPadStart));
  ASSERT_TRUE(b.Assign(kBindFastForward, 0, 'P'));
  // Up starts as 38, 104, K. The first Assign took K, so clearing slot 1 drops 104 and leaves 38,
  // which is saved under the name Up.
  b.Clear(kBindUp, 1);
  TSettingsStore store;
  store.Set("Input", "Left", "Keypad 4");  // dropped: Left is not bound
  b.Save(store);
  EXPECT_EQ(store.Get("Input", "Decision", ""), "K,Return,Z");
  EXPECT_EQ(store.Get("Input", "DecisionPad", ""), "A,X");
  EXPECT_EQ(store.Get("Input", "ShiftPad", ""), "Start");
  EXPECT_EQ(store.Get("Input", "Up", ""), "Up");  // K went to the decision
  EXPECT_EQ(store.Get("Input", "FastForward", ""), "P");
  // Asked without a default, Get tells a removed entry from an empty one. The difference matters
  // because an empty entry loads as a button with no keys.
  EXPECT_FALSE(store.Get("Input", "Left"));
  TSettingsStore reread;
  reread.LoadFromString(store.SaveToString());
  TInputBindings back;
  back.Load(reread);
  for (int i = 0; i < kBindableCount; ++i) {
    EXPECT_EQ(back.Get(i), b.Get(i)) << BindableName(i);
    // Buttons left at their defaults must not come back marked as custom just because they went
    // through a file.
    EXPECT_EQ(back.IsCustom(i), b.IsCustom(i)) << BindableName(i);
  }
  EXPECT_EQ(back.Mapping().Keys, b.Mapping().Keys);
  EXPECT_EQ(back.Mapping().Pads, b.Mapping().Pads);
}

// One settings text and the binding Load makes of it. Names that cannot be used are dropped one by
// one, and a list that ends up empty stays empty: Decision=Nonsense leaves no keys, while the pad
// set, which has its own entry, keeps A and X.
struct TFileCase {
  const char* name;
  const char* ini;
  int bindable;
  TBinding expected;
  // True even if everything in the entry was dropped. The exception is fast forward, where the
  // refused F5 falls back to Tab and counts as not custom.
  bool custom;
};

// Whatever a hand-edited file says, the bindings stay ones the screen could
// have made.
const TFileCase kFileCases[] = {
    {"UnknownKeyName", "[Input]\nDecision=Nonsense\n", kBindDecision, {{}, PadSet({kPadA, kPadX})}, true},
    {"HotKeysDropped", "[Input]\nDecision=F1,F12\n", kBindDecision, {{}, PadSet({kPadA, kPadX})}, true},
    {"FastForwardKeyDropped", "[Input]\nCancel=Tab,X\n", kBindCancel, {{kVkX}, PadSet({kPadB})}, true},
    {"ThreeKeys", "[Input]\nUp=W,I,Up\n", kBindUp, {{'W', 'I', 38}, 0}, true},
    {"EightKeysAtMost", "[Input]\nUp=A,B,C,D,E,F,G,H,I\n", kBindUp, {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, 0}, true},
    {"ARepeatedKeyOnce", "[Input]\nUp=W,W,Up,W\n", kBindUp, {{'W', 38}, 0}, true},
    {"EmptyList", "[Input]\nDown=\n", kBindDown, {{}, 0}, true},
    {"UnknownPad", "[Input]\nDecisionPad=Trigger\n", kBindDecision, {{kVkSpace, kVkReturn, kVkZ}, 0}, true},
    {"PadList", "[Input]\nDecisionPad=A,Trigger,y\n", kBindDecision, {{kVkSpace, kVkReturn, kVkZ}, PadSet({kPadA, kPadY})},
     true},
    {"PadNameAnyCase", "[Input]\nCancelPad=leftshoulder\n", kBindCancel,
     {{kVkEscape, kVkKeypad0, kVkInsert, kVkX, 'C', 'V', 'B', 'N'}, PadSet({kPadLeftShoulder})}, true},
    {"FastForwardWithoutKey", "[Input]\nFastForward=F5\n", kBindFastForward, {{kVkTab}, 0}, false},
    {"FastForwardHasOneKey", "[Input]\nFastForward=P,O\n", kBindFastForward, {{'P'}, 0}, true},
    {"SeparatorsOnly", "[Input]\nLeft=,,,\n", kBindLeft, {{}, 0}, true},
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
