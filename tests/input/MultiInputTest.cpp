/*
 * Drives TMultiInput with fake key sources and checks the button sets it reports for each frame.
 * With the simulated clock, Sleep moves time on and the input samples the keys every 10 ms on the
 * way; Update then turns what was sampled into Triggered, Repeated, Held and Direction. Keys must
 * therefore be set before the Sleep, and results read after the Update. The last test uses the
 * steady clock instead, whose timer thread samples while the test thread updates.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "input/InputBindings.h"
#include "input/MultiInput.h"
#include "platform/Clock.h"
#include "platform/Keys.h"

namespace vsk {
namespace {

// Keys held by the test; a press is latched until the next sample, as the
// real source does, so taps shorter than a sample are seen.
class TFakeKeys final : public IKeySource {
 public:
  void Press(int vk) {
    held.insert(vk);
    latched.insert(vk);
  }
  void Release(int vk) { held.erase(vk); }
  // Makes keys the held set. A key that was already held is not latched again, so holding it over
  // several frames is one press. The loop has to run before the assignment, since it compares with
  // the old set.
  void SetHeld(const std::set<int>& keys) {
    for (int vk : keys)
      if (!held.count(vk)) latched.insert(vk);
    held = keys;
  }
  void Sample(TKeySample& out) override {
    out.Down.reset();
    for (int vk : held) out.Down.set(vk);
    for (int vk : latched) out.Down.set(vk);
    // Each latch lasts for one sample, otherwise a tap would look like a held key.
    latched.clear();
    out.Active = active;
  }
  bool JoystickCaps(TJoystickCaps& out) override {
    if (!hasJoystick) return false;
    out = TJoystickCaps{0, 65535, 0, 65535};
    return true;
  }
  bool ReadJoystick(TJoystickState& out) override {
    if (!hasJoystick) return false;
    out = joy;
    return true;
  }
  bool KeyHeld(int vk) override { return held.count(vk) != 0; }

  std::set<int> held, latched;
  bool active = true;
  bool hasJoystick = false;
  // Both axes rest near the middle of 0..65535, and the last value holds the button bits.
  TJoystickState joy{32767, 32767, 0};
};

constexpr int kVkDown = 40, kVkUp = 38, kVkRight = 39, kVkZ = 90, kVkX = 88;

struct TFrameStep {
  std::set<int> keys;    // held through the time before this frame's update
  int triggered = -1;    // expected sets (-1: not checked)
  int repeated = -1;
  // Numbered like the numeric pad: 2 is down, 6 right, 8 up, and 0 means no direction.
  int direction = -1;
  int held = -1;
};

struct TSequenceCase {
  const char* name;
  std::vector<TFrameStep> frames;
};

// Returns a plain int because the fields of TFrameStep use -1 for not checked.
constexpr int B(int button) { return static_cast<int>(ButtonBit(button)); }

std::vector<TFrameStep> HoldDown(int frames) {
  std::vector<TFrameStep> out;
  for (int f = 1; f <= frames; ++f) {
    // For 40 frames this is true at 1, 24, 28, 32, 36 and 40.
    const bool fires = f == 1 || (f >= 24 && f % 4 == 0);
    out.push_back({{kVkDown}, f == 1 ? B(kBtnDown) : 0, fires ? B(kBtnDown) : 0, 2, B(kBtnDown)});
  }
  // One more frame with the key up, in which all the sets and the direction must be back to zero.
  out.push_back({{}, 0, 0, 0, 0});
  return out;
}

// Down and Right arriving in one sample give 6 at the start but 2 after Right was held alone, so
// the choice depends on earlier frames. Alt hides Return but not Shift or the mouse button, and
// once Alt is up the Return still held triggers as a new press. Of two buttons pressed together
// just one repeats, and the other does not take over when it is let go.
const TSequenceCase kSequences[] = {
    {"TapFiresOnce", {{{kVkZ}, B(kBtnDecision), B(kBtnDecision), 0}, {{}, 0, 0, 0, 0}, {{}, 0, 0, 0}}},
    {"HoldRepeatsAtPressThen24ThenEvery4", HoldDown(40)},
    {"LaterDirectionWins",
     {{{kVkDown}, -1, -1, 2},
      {{kVkDown, kVkRight}, -1, -1, 6},
      {{kVkDown, kVkRight}, -1, -1, 6},
      {{kVkDown}, -1, -1, 2},
      {{kVkRight}, -1, -1, 6},
      {{kVkRight, kVkUp}, -1, -1, 8}}},
    {"BothFromOneSampleKeepLastAloneAxis",
     {{{kVkRight}, -1, -1, 6}, {{}, -1, -1, 0}, {{kVkDown, kVkRight}, -1, -1, 2}}},
    {"BothAtStartGoHorizontal", {{{kVkDown, kVkRight}, -1, -1, 6}}},
    {"OppositeDirectionsCancel", {{{kVkDown, kVkUp}, -1, -1, 0, B(kBtnDown) | B(kBtnUp)}}},
    {"AltEnterIsNoDecision",
     {{{kVkMenu, kVkReturn}, 0, 0, -1, 0},
      {{kVkMenu, kVkReturn, kVkShift, kVkLButton}, B(kBtnShift) | B(kBtnMouseLeft), -1, -1,
       B(kBtnShift) | B(kBtnMouseLeft)},
      {{kVkReturn}, B(kBtnDecision), -1, -1, B(kBtnDecision)}}},
    {"RepeatFollowsHighestNewButton",
     {{{kVkDown, kVkX}, B(kBtnDown) | B(kBtnCancel), B(kBtnCancel)},
      {{kVkDown, kVkX}, 0, 0},
      {{kVkDown}, 0, 0}}},
    {"DigitsFromBothRows", {{{96 + 3, 48 + 7}, B(kBtnDigit0 + 3) | B(kBtnDigit0 + 7)}}},
};

class InputSequence : public ::testing::TestWithParam<TSequenceCase> {};

TEST_P(InputSequence, GivesTheExpectedSets) {
  TFakeKeys keys;
  TSimulatedClock clock;
  TMultiInput input(keys, clock);
  int frame = 0;
  for (const auto& step : GetParam().frames) {
    ++frame;
    keys.SetHeld(step.keys);
    // With a sample every 10 ms, a gap of 17 ms contains at least one, so each step's keys are
    // seen before its Update.
    clock.Sleep(17);
    input.Update();
    SCOPED_TRACE("frame " + std::to_string(frame));
    if (step.triggered >= 0) {
      EXPECT_EQ(input.Triggered(), TButtonSet(step.triggered));
    }
    if (step.repeated >= 0) {
      EXPECT_EQ(input.Repeated(), TButtonSet(step.repeated));
    }
    if (step.direction >= 0) {
      EXPECT_EQ(input.Direction(), step.direction);
    }
    if (step.held >= 0) {
      EXPECT_EQ(input.Held(), TButtonSet(step.held));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(MultiInput, InputSequence, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MultiInput, TapBetweenTwoFramesIsTriggeredForExactlyOneFrame) {
  TFakeKeys keys;
  TSimulatedClock clock;
  TMultiInput input(keys, clock);
  input.Update();
  // 15 ms down inside one frame gap (samples at 10 and 20).
  clock.Sleep(2);
  keys.Press(kVkZ);
  clock.Sleep(15);
  keys.Release(kVkZ);
  clock.Sleep(4);
  input.Update();
  // The clock stands at 21. The sample at 10 saw Z and the one at 20 did not, so the press is
  // reported though the button is already up.
  EXPECT_TRUE(input.Triggered(kBtnDecision));
  EXPECT_FALSE(input.Held(kBtnDecision));
  clock.Sleep(17);
  input.Update();
  EXPECT_FALSE(input.Triggered(kBtnDecision));
}

TEST(MultiInput, TapShorterThanOneSampleIsStillSeen) {
  TFakeKeys keys;
  TSimulatedClock clock;
  TMultiInput input(keys, clock);
  clock.Sleep(11);
  keys.Press(kVkZ);  // latched by the source
  // Press and release both happen at 11, between the samples at 10 and 20, so only the latch can
  // carry the tap.
  keys.Release(kVkZ);
  clock.Sleep(10);
  input.Update();
  EXPECT_TRUE(input.Triggered(kBtnDecision));
}

TEST(MultiInput, FlushForgetsEarlierPresses) {
  TFakeKeys keys;
  TSimulatedClock clock;
  TMultiInput input(keys, clock);
  keys.Press(kVkZ);
  clock.Sleep(17);
  input.Flush();
  EXPECT_EQ(input.Triggered(), 0u);
  // Flush drops the press, not the state: the key is still down and stays held.
  EXPECT_TRUE(input.Held(kBtnDecision));
}

TEST(MultiInput, InactivityClearsEverythingAndHeldKeysCountAgainOnReturn) {
  TFakeKeys keys;
  TSimulatedClock clock;
  TMultiInput input(keys, clock);
  keys.SetHeld({kVkZ});
  clock.Sleep(17);
  input.Update();
  ASSERT_TRUE(input.Held(kBtnDecision));
  // Z stays in the fake's held set throughout, so the empty sets below come from the inactive flag
  // alone.
  keys.active = false;
  clock.Sleep(17);
  input.Update();
  EXPECT_EQ(input.Held(), 0u);
  EXPECT_EQ(input.Triggered(), 0u);
  EXPECT_EQ(input.Repeated(), 0u);
  keys.active = true;
  clock.Sleep(17);
  input.Update();
  // The key was never released, yet it counts as a new press because inactivity had emptied the
  // button state.
  EXPECT_TRUE(input.Triggered(kBtnDecision));
}

struct TJoyCase {
  const char* name;
  // Horizontal position, vertical position, then button bits. Bit 0 is button 1, so 0b100 is
  // button 3.
  TJoystickState state;
  TButtonSet held;
};

// Axes 0..65535: centre 32767, dead zone 32767 * 25 / 100 = 8191 on each side.
const TJoyCase kJoyCases[] = {
    {"AtRest", {32767, 32767, 0}, 0},
    {"InsideDeadZone", {32767 + 8191, 32767 - 8191, 0}, 0},
    {"JustPastRight", {32767 + 8192, 32767, 0}, ButtonBit(kBtnRight)},
    {"LeftAndUp", {0, 32767 - 8192, 0}, ButtonBit(kBtnLeft) | ButtonBit(kBtnUp)},
    {"Down", {32767, 65535, 0}, ButtonBit(kBtnDown)},
    {"Buttons1And3Decide", {32767, 32767, 0b100}, ButtonBit(kBtnDecision)},
    {"Button2Cancels", {32767, 32767, 0b10}, ButtonBit(kBtnCancel)},
    {"Buttons4To6Shift", {32767, 32767, 0b100000}, ButtonBit(kBtnShift)},
};

class JoystickCase : public ::testing::TestWithParam<TJoyCase> {};

TEST_P(JoystickCase, MapsToButtons) {
  TFakeKeys keys;
  // Set before the input is built, since the thresholds are checked before any time has passed.
  keys.hasJoystick = true;
  TSimulatedClock clock;
  TMultiInput input(keys, clock);
  // Low and high limit of the horizontal axis, then of the vertical one: 24576 and 40958 for each.
  // A position on a limit is still at rest, and one step further counts.
  EXPECT_EQ(input.JoystickThresholds(), (std::array<int, 4>{32767 - 8191, 32767 + 8191, 32767 - 8191, 32767 + 8191}));
  keys.joy = GetParam().state;
  clock.Sleep(17);
  input.Update();
  EXPECT_EQ(input.Held(), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(MultiInput, JoystickCase, ::testing::ValuesIn(kJoyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MultiInput, KeyTableKeepsItsSlots) {
  const auto& t = DefaultKeyTable();
  // The row has an empty slot before 90, and Z still gives the decision in the sequences above, so
  // a zero is skipped and does not end the row.
  EXPECT_EQ(t[kBtnDecision], (std::array<int, 8>{32, 13, 0, 90, 0, 0, 0, 0}));
  EXPECT_EQ(t[kBtnCancel], (std::array<int, 8>{27, 96, 45, 88, 67, 86, 66, 78}));
  // Each digit button has the numeric pad's code first and the digit row's second: 105 and 57 for
  // 9.
  EXPECT_EQ(t[kBtnDigit0 + 9][0], 105);
  EXPECT_EQ(t[kBtnDigit0 + 9][1], 57);
}

// The player's bindings reach the sampler: the bound keys and pad button
// give the button, the keys replaced give nothing, and a Shift key gives
// the shift button only while nobody has bound it.
TEST(MultiInput, FollowsThePlayersBindings) {
  TFakeKeys keys;
  keys.hasJoystick = true;
  TSimulatedClock clock;
  TMultiInput input(keys, clock);
  // Runs one whole frame with exactly these keys and pad bits and returns the held buttons. Keys
  // from the previous call are replaced, so the checks do not add up.
  auto heldWith = [&](std::set<int> held, uint32_t pad) {
    keys.SetHeld(held);
    keys.joy = {32767, 32767, pad};
    clock.Sleep(17);
    input.Update();
    return input.Held();
  };
  TInputBindings b;
  ASSERT_TRUE(b.Assign(kBindDecision, 0, 'K'));
  ASSERT_TRUE(b.Assign(kBindDecision, 2, kPadStart));
  ASSERT_TRUE(b.Assign(kBindShift, 0, 'Q'));
  input.SetMapping(b.Mapping());
  EXPECT_EQ(heldWith({'K'}, 0), ButtonBit(kBtnDecision));
  EXPECT_EQ(heldWith({kVkReturn}, 0), ButtonBit(kBtnDecision));
  EXPECT_EQ(heldWith({32}, 0), 0u) << "Space gave way to K";
  EXPECT_EQ(heldWith({kVkZ}, 0), ButtonBit(kBtnDecision)) << "a new first key leaves the third one";
  EXPECT_EQ(heldWith({}, 1u << kPadStart), ButtonBit(kBtnDecision));
  // Binding Start replaced the decision's whole pad set, so A no longer gives it.
  EXPECT_EQ(heldWith({}, 1u << kPadA), 0u);
  EXPECT_EQ(heldWith({'Q'}, 0), ButtonBit(kBtnShift));
  EXPECT_EQ(heldWith({kVkShift}, 0), 0u);
  EXPECT_EQ(heldWith({kVkX}, 0), ButtonBit(kBtnCancel)) << "the buttons left alone keep the whole default row";
  // A default-constructed mapping brings the game's own tables and the plain Shift key back.
  input.SetMapping(TInputMapping());
  EXPECT_EQ(heldWith({kVkShift, kVkZ}, 0), ButtonBit(kBtnShift) | ButtonBit(kBtnDecision));
}

// Z goes down at every other sample; safe to read from the timer thread.
class TBlinkingKeys final : public IKeySource {
 public:
  void Sample(TKeySample& out) override {
    // The sampler's structure is cleared first, because nothing here promises that it arrives
    // empty.
    out.Down.reset();
    if (samples.fetch_add(1) % 2 == 0) out.Down.set(kVkZ);
  }
  bool JoystickCaps(TJoystickCaps&) override { return false; }
  bool ReadJoystick(TJoystickState&) override { return false; }
  bool KeyHeld(int) override { return false; }
  std::atomic<int> samples{0};
};

TEST(MultiInput, SamplerOnItsOwnThreadHandsPressesOver) {
  // The steady clock's timer thread samples while this thread updates (under
  // the sanitizers this also checks the hand-off).
  TBlinkingKeys keys;
  TSteadyClock clock;
  int triggeredFrames = 0;
  {
    // The input is destroyed at the end of this block, before the clock and the key source it was
    // given, and before the final counts are read.
    TMultiInput input(keys, clock);
    // Runs until the timer has sampled a few times; a loaded machine may
    // delay the timer thread well past its period.
    for (int i = 0; i < 1000 && keys.samples.load() < 6; ++i) {
      clock.Sleep(5);
      input.Update();
      if (input.Triggered(kBtnDecision)) ++triggeredFrames;
    }
  }
  EXPECT_GE(keys.samples.load(), 6);
  EXPECT_GE(triggeredFrames, 1);
  // Z is down at samples 0, 2, 4 and so on, so n samples hold at most (n + 1) / 2 presses, 4 for n
  // = 7. More triggered frames would mean that one press was reported twice.
  EXPECT_LE(triggeredFrames, (keys.samples.load() + 1) / 2);
}

}  // namespace
}  // namespace vsk
