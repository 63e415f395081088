/*
 * Checks the event interpreter by running small scripts line by line and looking at what they
 * leave behind. The helpers build script lines, a rig supplies the runtime and a fake world, and a
 * script pushed on the main interpreter advances one frame with each RunMain. Tag lines write to a
 * trace, so the order of the tags shows which branches and calls ran. Parallel scripts use an
 * interpreter of their own on the same host, and errors are compared with the message table. Tests
 * that show a message window answer it through its AnswerSink and then dispose of it before the
 * script can go on.
 */
#include <gtest/gtest.h>

#include "common/Messages.h"
#include "common/Random.h"
#include "common/VskError.h"
#include "data/LD_Map.h"
#include "input/MultiInput.h"
#include "script/KnownEventCodes.h"
#include "script/ScriptCommands.h"
#include "ScriptRig.h"

namespace vsk {
namespace {

constexpr int32_t kEndBlock = ecBlockEnd;

// Control variables: set variable 1 (op, operand kind, a, b).
TLcfEventScriptLine SetVar(int32_t id, int32_t op, int32_t value, int32_t kind = 0, int32_t b = 0, int32_t indent = 0) {
  // The leading 0 selects a single variable, so the range end after the id is unused. Operations 0
  // to 5 are set, add, subtract, multiply, divide and remainder: SetVar(1, 1, 1) adds 1 to
  // variable 1.
  return Line(ecControlVariables, indent, {0, id, 0, op, kind, value, b});
}
// The last 0 asks for the switch to be on; a 1 there would ask for it to be off.
TLcfEventScriptLine IfSwitch(int32_t id, int32_t indent = 0) { return Line(ecConditional, indent, {0, id, 0}); }
TLcfEventScriptLine IfVar(int32_t id, int32_t op, int32_t value, int32_t indent = 0) {
  // The line stores the value before the operator, the reverse of this helper's arguments. The 0
  // after the id makes value a constant and not the id of another variable.
  return Line(ecConditional, indent, {1, id, 0, value, op});
}

// In the loop case variable 1 is tested before it is raised: A runs with 0, 1, 2 and 3, and the
// break at 3 comes after the fourth A. The label case raises it first and jumps back while it is
// below 3, which gives three.
TEST(Interpreter, BlockShapesRunTheirLines) {
  struct Case {
    const char* name;
    std::vector<TLcfEventScriptLine> lines;
    bool switch1;
    const char* trace;
  } cases[] = {
      {"if true", {IfSwitch(1), Tag("A", 1), Line(ecElse), Tag("B", 1), Line(kEndBlock), Tag("C")}, true, "A C"},
      {"if false", {IfSwitch(1), Tag("A", 1), Line(ecElse), Tag("B", 1), Line(kEndBlock), Tag("C")}, false, "B C"},
      {"if without else, false", {IfSwitch(1), Tag("A", 1), Line(kEndBlock), Tag("C")}, false, "C"},
      {"if without else, true", {IfSwitch(1), Tag("A", 1), Line(kEndBlock), Tag("C")}, true, "A C"},
      {"nested ifs",
       {IfSwitch(1), IfSwitch(2, 1), Tag("A", 2), Line(ecElse, 1), Tag("B", 2), Line(kEndBlock, 1), Line(ecElse),
        Tag("C", 1), Line(kEndBlock), Tag("D")},
       true, "B D"},
      {"loop with break",
       {Line(ecLoop), Tag("A", 1), IfVar(1, 1, 3, 1), Line(ecBreakLoop, 2), Line(kEndBlock, 1), SetVar(1, 1, 1, 0, 0, 1),
        Line(ecLoopEnd), Tag("C")},
       false, "A A A A C"},
      {"label jump",
       {Line(ecLabel, 0, {1}), Tag("A"), SetVar(1, 1, 1), IfVar(1, 4, 3), Line(ecJumpToLabel, 1, {1}), Line(kEndBlock),
        Tag("C")},
       false, "A A A C"},
      {"jump to a missing label moves on", {Line(ecJumpToLabel, 0, {7}), Tag("A")}, false, "A"},
      {"break outside a loop ends at the end line", {Line(ecBreakLoop), Tag("A")}, false, ""},
      {"call", {Tag("A"), Line(ecCallEvent, 0, {0, 1}), Tag("B")}, false, "A X B"},
      {"call common event", {Tag("A"), Line(ecCallCommonEvent, 0, {1}), Tag("B")}, false, "A X B"},
      {"end event processing", {Tag("A"), Line(ecEndEventProcessing), Tag("B")}, false, "A"},
      {"comment lines are skipped", {Line(ecComment), Line(ecCommentLine), Tag("A")}, false, "A"},
  };
  for (const Case& c : cases) {
    TScriptRig rig;
    // The called event stops itself before Y. The calling script must still reach B, so the
    // command ends only the frame it runs in.
    rig.CommonEvent(1, Script({Tag("X"), Line(ecEndEventProcessing), Tag("Y")}));
    rig.rt.System.SetSwitch(1, c.switch1);
    rig.rt.System.SetSwitch(2, 0);
    rig.main.Push(Script(c.lines));
    // RunUntilIdle returns 0 when the script is still busy at its frame limit, so a positive count
    // means it came to an end.
    EXPECT_GT(rig.RunUntilIdle(), 0) << c.name;
    EXPECT_EQ(rig.Trace(), c.trace) << c.name;
  }
}

// Each indent keeps an outcome of its own. The outer answer is 0 and the inner one 1; if the inner
// answer overwrote the outer, the case for "b" would match after the inner block and B would show
// up in the trace.
TEST(Interpreter, NestedChoicesKeepTheirOwnOutcomes) {
  TScriptRig rig;
  rig.main.Push(Script({
      Line(ecShowChoices, 0, {0}),
      Line(ecChoiceCase, 0, {0}, "a"),
      Line(ecShowChoices, 1, {0}),
      Line(ecChoiceCase, 1, {0}, "c"),
      Tag("AC", 2),
      Line(ecChoiceCase, 1, {1}, "d"),
      Tag("AD", 2),
      Line(kEndBlock, 1),
      Tag("A-end", 1),
      Line(ecChoiceCase, 0, {1}, "b"),
      Tag("B", 1),
      Line(kEndBlock),
      Tag("end"),
  }));
  TLcfMessageWindow& w = rig.rt.MessageWindow;
  rig.main.RunMain();
  ASSERT_TRUE(w.Exists());
  EXPECT_EQ(w.ItemCount, 2);
  // Answers as the window would, then closes it, since the script waits for as long as the window
  // exists.
  w.AnswerSink(0);
  w.Dispose();
  rig.main.RunMain();
  ASSERT_TRUE(w.Exists());
  w.AnswerSink(1);
  w.Dispose();
  EXPECT_GT(rig.RunUntilIdle(), 0);
  EXPECT_EQ(rig.Trace(), "AD A-end end");
}

// The answer callback belongs to the script frame that asked. After Clear and a new Push another
// frame is on top, and a late answer must not become a branch outcome there.
TEST(Interpreter, AnAnswerForAFrameThatEndedIsDropped) {
  TScriptRig rig;
  rig.main.Push(Script({Line(ecShowChoices, 0, {0}), Line(ecChoiceCase, 0, {0}, "a"), Line(kEndBlock)}));
  rig.main.RunMain();
  // A copy of the callback, so that it can still be called after the frame it was made for is
  // gone.
  auto sink = rig.rt.MessageWindow.AnswerSink;
  rig.main.Clear();
  rig.main.Push(Script({Tag("other")}));
  sink(0);
  EXPECT_TRUE(rig.main.Top()->Branches.empty());
}

// Script adds an end line to the 19999, which makes 20000. The budget is 10000 lines a frame, so
// the first frame stops at index 10000 and the second just finishes.
TEST(Interpreter, TwentyThousandLinesTakeTwoFrames) {
  TScriptRig rig;
  std::vector<TLcfEventScriptLine> lines(19999, Line(99));
  rig.main.Push(Script(std::move(lines)));
  rig.main.RunMain();
  EXPECT_TRUE(rig.main.IsRunning());
  EXPECT_EQ(rig.main.Top()->Index, 10000);
  rig.main.RunMain();
  EXPECT_FALSE(rig.main.IsRunning());
}

// Wide ranges use up the frame's budget of 10000 faster, at one line for every ten ids. A range of
// 1000 costs 100, which leaves room for 100 such lines. The 200001 ids of the last case would cost
// more than a whole frame, yet the line still runs and the script moves on by one.
TEST(Interpreter, RangesCountTheirIdsAgainstTheFramesBudget) {
  struct TCase {
    int32_t code, lo, hi;
    int linesPerFrame;
  } cases[] = {
      {ecControlSwitches, 1, 10, 10000},  // a range of ten costs one line
      {ecControlSwitches, 1, 1000, 100},
      {ecControlVariables, 1, 1000, 100},
      {ecControlSwitches, 1, 100000, 1},
      {ecControlVariables, -100000, 100000, 1},  // a line never costs more than the whole frame
  };
  for (const TCase& c : cases) {
    TScriptRig rig;
    // Each line sets its range, then the next one; the frame ends once the
    // budget is spent.
    std::vector<TLcfEventScriptLine> lines(20000, Line(c.code, 0, {1, c.lo, c.hi, 0, 0, 7}));
    rig.main.Push(Script(std::move(lines)));
    rig.main.RunMain();
    EXPECT_EQ(rig.main.Top()->Index, c.linesPerFrame) << c.code << " " << c.lo << ".." << c.hi;
    // The budget starts afresh each frame, so the index advances by the same amount again.
    rig.main.RunMain();
    EXPECT_EQ(rig.main.Top()->Index, 2 * c.linesPerFrame) << c.code << " " << c.lo << ".." << c.hi;
    TLcfgRegularScripter parallel(rig.host);
    parallel.Begin(0, Script({Line(c.code, 0, {1, c.lo, c.hi, 0, 0, 7}), Line(c.code, 0, {1, c.lo, c.hi, 0, 0, 7})}));
    parallel.RunParallel();
    // Two cheap lines fit in one pass, which ends with the index back at 0. When one line takes
    // the whole budget, the pass breaks off after it and stays at 1.
    EXPECT_EQ(parallel.Top()->Index, c.linesPerFrame == 1 ? 1 : 0) << "parallel " << c.code;
  }
}

// A parallel script returns to its first line at the end but waits for the next frame to run it.
// Both variables therefore grow by exactly 1 per call, and neither gets ahead of the other.
TEST(Interpreter, AParallelScriptMakesOnePassAFrame) {
  TScriptRig rig;
  TLcfgRegularScripter parallel(rig.host);
  parallel.Begin(0, Script({SetVar(1, 1, 1), SetVar(2, 1, 1)}));
  for (int frame = 1; frame <= 3; ++frame) {
    parallel.RunParallel();
    EXPECT_EQ(rig.rt.System.GetVariable(1), frame);
    EXPECT_EQ(rig.rt.System.GetVariable(2), frame);
  }
  EXPECT_TRUE(parallel.IsRunning());  // its bottom frame never ends
}

TEST(Interpreter, ErasingTheEventOfAParallelScriptStopsItAtOnce) {
  TScriptRig rig;
  TLcfgRegularScripter parallel(rig.host);
  // Without the shared trace hook the tag would go unrecorded, and the check that it did not run
  // would prove nothing.
  parallel.Trace = rig.main.Trace;
  parallel.Begin(3, Script({Line(ecEraseEvent), Tag("after")}));
  parallel.RunParallel();
  EXPECT_TRUE(rig.world.erased.count(3));
  EXPECT_EQ(rig.Trace(), "");
}

// The script runs for event 4, but the erase command stands in a common event it calls. That frame
// does not act for the event, so nothing is erased.
TEST(Interpreter, ErasingFromACalledCommonEventDoesNothing) {
  TScriptRig rig;
  rig.CommonEvent(1, Script({Line(ecEraseEvent)}));
  rig.main.Push(Script({Line(ecCallCommonEvent, 0, {1})}), 4);
  rig.RunUntilIdle();
  EXPECT_TRUE(rig.world.erased.empty());
}

// The common event calls itself. The first frame and 1000 calls make 1001 frames, and the next
// call raises its error before it adds another, so the stack still holds 1001 afterwards.
TEST(Interpreter, ThousandNestedCallsWorkAndTheNextRaises) {
  TScriptRig rig;
  rig.CommonEvent(1, Script({Line(ecCallCommonEvent, 0, {1})}));
  rig.main.PushCommonEvent(1);
  try {
    rig.main.RunMain();
    ADD_FAILURE() << "no overflow";
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()), Message(kMsgCallDepth));
  }
  EXPECT_EQ(rig.main.Stack.Count(), 1001u);
}

TEST(Interpreter, MissingReferencesRaiseTheirErrors) {
  struct Case {
    TLcfEventScriptLine line;
    int message;
  } cases[] = {
      {Line(ecCallCommonEvent, 0, {9}), kMsgCommonEvent},
      {Line(ecCallEvent, 0, {0, 9}), kMsgCommonEvent},
      {Line(ecCallEvent, 0, {1, 9, 1}), kMsgMapEvent},
      {Line(ecConditional, 0, {6, 9, 0}), kMsgMapEvent},
  };
  for (const Case& c : cases) {
    TScriptRig rig;
    // The map is there but has no event 9, so the errors are about the event and not about a
    // missing map.
    rig.rt.Map = std::make_unique<TLcfMap>(1);
    rig.main.Push(Script({c.line}));
    try {
      rig.main.RunMain();
      ADD_FAILURE() << c.line.code;
    } catch (const EVskError& e) {
      EXPECT_EQ(std::string(e.what()), Message(c.message)) << c.line.code;
    }
  }
}

// The second call asks for page 3, which was not set up. It raises only when its turn comes, so
// the trace already holds the tag from page 2.
TEST(Interpreter, CallEventRunsTheMapFilesPage) {
  TScriptRig rig;
  rig.rt.Map = std::make_unique<TLcfMap>(1);
  TLcfEventItem* ev = rig.rt.Map->events.Get(5);
  ev->pages.Get(2)->SetScript(Script({Tag("page2")}));
  rig.main.Push(Script({Line(ecCallEvent, 0, {1, 5, 2}), Line(ecCallEvent, 0, {1, 5, 3})}));
  try {
    rig.main.RunMain();
    ADD_FAILURE();
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()), Message(kMsgEventPage));
  }
  EXPECT_EQ(rig.Trace(), "page2");
}

// Results are held within -9999999 to 9999999. 5000000 times 5000000 does not fit in 32 bits, so
// the product has to be formed in 64 before it is cut to 9999999. Division drops the fraction
// toward zero, so -7 / 2 is -3 and the remainder of -7 by 3 is -1. A divisor of 0 counts as 1: 42
// stays 42, and the remainder of 8 is 0.
TEST(Interpreter, ControlVariables) {
  struct Case {
    const char* name;
    int32_t initial;
    TLcfEventScriptLine line;
    int32_t expected;
  } cases[] = {
      {"add clamps", 9999999, SetVar(1, 1, 1), 9999999},
      {"subtract clamps", -9999999, SetVar(1, 2, 5), -9999999},
      {"product in 64 bits", 5000000, SetVar(1, 3, 5000000), 9999999},
      {"product of negatives", -5000000, SetVar(1, 3, 5000000), -9999999},
      {"divide", -7, SetVar(1, 4, 2), -3},
      {"divide by zero divides by one", 42, SetVar(1, 4, 0), 42},
      {"divide by a variable holding 0", 42, SetVar(1, 4, 3, 1), 42},
      {"remainder of negatives", -7, SetVar(1, 5, 3), -1},
      {"remainder by zero", 8, SetVar(1, 5, 0), 0},
      {"set from a variable", 0, SetVar(1, 0, 2, 1), 17},
      {"set through a variable", 0, SetVar(1, 0, 4, 2), 17},
      {"random of one value", 0, SetVar(1, 0, 6, 3, 6), 6},
      {"random reversed", 0, SetVar(1, 0, 9, 3, 9), 9},
      {"item count", 0, SetVar(1, 0, 3, 4, 0), 2},
      {"item kind unknown", 0, SetVar(1, 0, 3, 4, 7), 0},
      {"gold", 0, SetVar(1, 0, 0, 7), 250},
      {"save count", 0, SetVar(1, 0, 3, 7), 4},
      {"monsters read 0", 5, SetVar(1, 0, 0, 8), 0},
      {"unknown operand", 5, SetVar(1, 0, 0, 9), 0},
      {"unknown operation", 5, SetVar(1, 6, 1), 5},
      {"target in a variable", 0, Line(ecControlVariables, 0, {2, 5, 0, 0, 0, 33}), 0},
  };
  for (const Case& c : cases) {
    TScriptRig rig;
    rig.rt.System.SetVariable(1, c.initial);
    // Variable 4 holds 2 and variable 2 holds 17, so operand kind 2 on variable 4 follows both
    // steps and yields 17, where kind 1 would stop at 2.
    rig.rt.System.SetVariable(2, 17);
    rig.rt.System.SetVariable(3, 0);
    rig.rt.System.SetVariable(4, 2);
    rig.rt.System.SetVariable(5, 6);
    rig.rt.System.saveCount = 4;
    rig.world.gold = 250;
    rig.world.items[3] = 2;
    rig.main.Push(Script({c.line}));
    rig.RunUntilIdle();
    EXPECT_EQ(rig.rt.System.GetVariable(1), c.expected) << c.name;
    // One refresh per command, even if the operation is unknown or the value ends up the same.
    EXPECT_EQ(rig.world.refreshes, 1) << c.name;
  }
  // Mode 2 takes the target id from a variable. Variable 5 holds 6, so 33 goes to variable 6; the
  // table above could only show that variable 1 was left alone.
  TScriptRig rig;
  rig.main.Push(Script({Line(ecControlVariables, 0, {2, 5, 0, 0, 0, 33})}));
  rig.rt.System.SetVariable(5, 6);
  rig.RunUntilIdle();
  EXPECT_EQ(rig.rt.System.GetVariable(6), 33);
}

TEST(Interpreter, VariableRanges) {
  TScriptRig rig;
  // A fixed seed makes the random values below the same on every run.
  GameRandom().Seed(7);
  rig.main.Push(Script({
      Line(ecControlVariables, 0, {1, 5, 3, 0, 0, 1}),       // reversed range: nothing
      Line(ecControlVariables, 0, {1, 10, 29, 0, 3, 0, 1000000}),  // each its own random value
      Line(ecControlVariables, 0, {1, 99990, 2000000000, 0, 0, 8}),  // cut at the last id
      Line(ecControlSwitches, 0, {1, 2, 4, 2}),
  }));
  rig.RunUntilIdle();
  // The range from 5 to 3 runs backwards and is ignored, not swapped, so all three variables keep
  // 0.
  for (int id = 3; id <= 5; ++id) EXPECT_EQ(rig.rt.System.GetVariable(id), 0);
  std::set<int32_t> values;
  for (int id = 10; id <= 29; ++id) values.insert(rig.rt.System.GetVariable(id));
  // Drawing once for the whole range would leave a single value in the set. Asking for more than
  // 15 of 20 leaves room for a few equal draws.
  EXPECT_GT(values.size(), 15u);
  // The range asks for ids up to 2000000000. Cutting it at the last valid id still writes that id
  // and keeps the loop short.
  EXPECT_EQ(rig.rt.System.GetVariable(TLcfgSystem::kMaxSwitchOrVariableId), 8);
  EXPECT_EQ(rig.rt.System.GetSwitch(3), 1);
}

// Variable 1 holds 5 and variable 2 holds 3, so operators 0 to 5 read as equal, at least, at most,
// greater, less and not equal. An operator or kind outside the known ones makes the condition
// false and raises nothing. Vehicles count from 0 in the command and from 1 in the world:
// parameter 1 matches vehicle 2.
TEST(Interpreter, ConditionalBranchKinds) {
  struct Case {
    const char* name;
    std::vector<int32_t> params;
    bool holds;
  } cases[] = {
      {"switch on", {0, 1, 0}, true},
      {"switch off", {0, 1, 1}, false},
      {"switch 2 off", {0, 2, 1}, true},
      {"variable equal", {1, 1, 0, 5, 0}, true},
      {"variable at least", {1, 1, 0, 5, 1}, true},
      {"variable at most", {1, 1, 0, 4, 2}, false},
      {"variable greater", {1, 1, 0, 4, 3}, true},
      {"variable less", {1, 1, 0, 5, 4}, false},
      {"variable not equal", {1, 1, 0, 5, 5}, false},
      {"variable with a variable", {1, 1, 1, 2, 1}, true},
      {"unknown operator is false", {1, 1, 0, 5, 6}, false},
      {"gold at least", {3, 100, 0}, true},
      {"gold at most", {3, 100, 1}, false},
      {"has item", {4, 3, 0}, true},
      {"has not item", {4, 3, 1}, false},
      {"vehicle ship", {7, 1}, true},
      {"vehicle boat", {7, 0}, false},
      {"started by key", {8}, true},
      {"music looped without a player", {9}, false},
      {"unknown kind", {11}, false},
  };
  for (const Case& c : cases) {
    TScriptRig rig;
    rig.rt.System.SetSwitch(1, 1);
    rig.rt.System.SetVariable(1, 5);
    rig.rt.System.SetVariable(2, 3);
    rig.world.gold = 150;
    rig.world.items[3] = 1;
    rig.world.vehicle = 2;
    rig.main.Push(Script({Line(ecConditional, 0, c.params), Tag("yes", 1), Line(ecElse), Tag("no", 1), Line(kEndBlock)}));
    // Set on the frame after the push, since condition kind 8 asks how this frame was started.
    rig.main.Top()->ByKey = 1;
    rig.RunUntilIdle();
    EXPECT_EQ(rig.Trace(), c.holds ? "yes" : "no") << c.name;
  }
}

// One code comes back even when several buttons are down: up wins over down, left over down,
// cancel over decision, and up over shift. Digits give 10 plus the digit, so 3 and 7 together give
// 17. With held set, the direction decides and not the buttons, so direction 6 gives 3 for right,
// while a pressed up button with direction 0 gives 0.
TEST(Interpreter, KeyCodes) {
  struct Case {
    TKeyOptions options;
    uint32_t buttons;
    bool held;
    int direction;
    int32_t code;
  } cases[] = {
      {{.Directions = 1}, ButtonBit(kBtnUp) | ButtonBit(kBtnDown), false, 0, 4},
      {{.Directions = 1}, ButtonBit(kBtnLeft) | ButtonBit(kBtnDown), false, 0, 2},
      {{.Directions = 1}, 0, true, 6, 3},
      {{.Directions = 1}, ButtonBit(kBtnUp), true, 0, 0},  // held: the direction counts
      {{.Decision = 1, .Cancel = 1}, ButtonBit(kBtnDecision) | ButtonBit(kBtnCancel), false, 0, 6},
      {{.Numbers = 1}, ButtonBit(kBtnDigit0 + 3) | ButtonBit(kBtnDigit0 + 7), false, 0, 17},
      {{.Operators = 1}, ButtonBit(kBtnPlus) | ButtonBit(kBtnDivide), false, 0, 23},
      {{.Shift = 1, .Up = 1}, ButtonBit(kBtnShift) | ButtonBit(kBtnUp), false, 0, 4},
      {{.Decision = 1}, ButtonBit(kBtnCancel), false, 0, 0},
      {{}, ButtonBit(kBtnDecision), false, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCode(c.options, c.buttons, c.held, c.direction), c.code) << c.code;
}

// The number of parameters decides what each position means. The sixth value enables numbers in
// the layouts of 9 and 14 but shift in the one of 10. The layouts of 10 and 14 name the directions
// one by one and override the general flag in the third value, which is 1 in the first of the two
// ten-value cases and still gives no Directions.
TEST(Interpreter, KeyInputLayoutsByParameterCount) {
  struct Case {
    std::vector<int32_t> params;
    TKeyOptions expected;
    int32_t timeVariable;
    bool timed;
  } cases[] = {
      {{1, 1, 1, 1, 0}, {.Directions = 1, .Decision = 1}, 0, false},
      {{1, 1, 1, 0, 1, 1, 1, 8, 1}, {.Directions = 1, .Cancel = 1, .Numbers = 1, .Operators = 1}, 8, true},
      {{1, 1, 1, 0, 0, 1, 1, 0, 0, 0}, {.Shift = 1, .Down = 1}, 0, false},  // ten: no any-direction
      {{1, 1, 0, 0, 0, 0, 1, 1, 1, 1}, {.Directions = 1}, 0, false},        // all four: any direction
      {{1, 1, 1, 0, 0, 1, 0, 9, 1, 0, 0, 0, 1, 0}, {.Numbers = 1, .Right = 1}, 9, true},
  };
  for (const Case& c : cases) {
    TScriptRig rig;
    rig.main.Push(Script({Line(ecKeyInput, 0, c.params)}));
    // One frame is enough to read the options; the command then waits, so they are still set on
    // the interpreter when checked.
    rig.main.RunMain();
    const TKeyOptions& k = rig.main.Key;
    const TKeyOptions& e = c.expected;
    const size_t n = c.params.size();
    EXPECT_EQ(k.Directions, e.Directions) << n;
    EXPECT_EQ(k.Decision, e.Decision) << n;
    EXPECT_EQ(k.Cancel, e.Cancel) << n;
    EXPECT_EQ(k.Numbers, e.Numbers) << n;
    EXPECT_EQ(k.Operators, e.Operators) << n;
    EXPECT_EQ(k.Shift, e.Shift) << n;
    EXPECT_EQ(k.Down, e.Down) << n;
    EXPECT_EQ(k.Left, e.Left) << n;
    EXPECT_EQ(k.Right, e.Right) << n;
    EXPECT_EQ(k.Up, e.Up) << n;
    EXPECT_EQ(rig.main.KeyTimeVariable, c.timeVariable) << n;
    EXPECT_EQ(rig.main.KeyTimed != 0, c.timed) << n;
    EXPECT_EQ(rig.main.WaitKey, 1) << n;
  }
}

// Variable 4 starts at 9, so the 0 comes from the wait itself. Each of the three frames stores it
// again and refreshes the world, and the tag is not reached while no key comes.
TEST(Interpreter, AKeyWaitStoresZeroEachFrameUntilAKey) {
  TScriptRig rig;
  rig.main.Push(Script({Line(ecKeyInput, 0, {4, 1, 1, 1, 1}), Tag("after")}));
  rig.rt.System.SetVariable(4, 9);
  for (int i = 0; i < 3; ++i) rig.main.RunMain();
  EXPECT_EQ(rig.rt.System.GetVariable(4), 0);
  EXPECT_EQ(rig.world.refreshes, 3);
  EXPECT_EQ(rig.Trace(), "");
}

// The parameter counts tenths of a second at 60 frames a second, and one more frame finishes the
// script: 10 gives 60 + 1 = 61. Zero and negative waits still take one frame, hence 2. INT32_MAX
// times 6 does not fit in 32 bits, and the wait must stay long all the same: it is not over after
// 100 frames, so the result is 0.
TEST(Interpreter, Waits) {
  struct Case {
    std::vector<int32_t> params;
    int frames;
  } cases[] = {{{0}, 2}, {{1}, 7}, {{10}, 61}, {{-5}, 2}, {{INT32_MAX}, 0}};
  for (const Case& c : cases) {
    TScriptRig rig;
    rig.main.Push(Script({Line(ecWait, 0, c.params)}));
    EXPECT_EQ(rig.RunUntilIdle(100), c.frames) << c.params[0];
  }
}

// The window holds four lines, and choices join the message only if all of them fit. 3 + 1 and 2 +
// 2 fill it exactly, while 3 + 2 would need five, so the three message lines are shown alone
// first.
TEST(Interpreter, MessagesTakeFollowingLinesAndFittingChoices) {
  struct Case {
    int lines;
    int choices;
    int shownFirst;  // lines in the window after the first frame
  } cases[] = {{3, 1, 4}, {2, 2, 4}, {3, 2, 3}, {4, 1, 4}, {1, 0, 1}};
  for (const Case& c : cases) {
    TScriptRig rig;
    std::vector<TLcfEventScriptLine> lines{Line(ecShowMessage, 0, {}, "one")};
    for (int i = 1; i < c.lines; ++i) lines.push_back(Line(ecMessageLine, 0, {}, "more"));
    if (c.choices) {
      lines.push_back(Line(ecShowChoices, 0, {0}));
      for (int i = 0; i < c.choices; ++i) lines.push_back(Line(ecChoiceCase, 0, {i}, "c"));
      lines.push_back(Line(kEndBlock));
    }
    rig.main.Push(Script(lines));
    rig.main.RunMain();
    EXPECT_EQ(rig.rt.MessageWindow.LineCount(), c.shownFirst) << c.lines << "+" << c.choices;
    EXPECT_EQ(rig.rt.System.eventMessage, 1);
  }
}

// Two message lines and two choices fill the window. Counting the cancel case as a fifth line
// would push the choices out and leave a line count of 2.
TEST(Interpreter, TheCancelCaseDoesNotCountForTheFit) {
  TScriptRig rig;
  rig.main.Push(Script({Line(ecShowMessage, 0, {}, "1"), Line(ecMessageLine, 0, {}, "2"), Line(ecShowChoices, 0, {5}),
                        Line(ecChoiceCase, 0, {0}, "a"), Line(ecChoiceCase, 0, {1}, "b"), Line(ecChoiceCase, 0, {4}),
                        Line(kEndBlock)}));
  rig.main.RunMain();
  EXPECT_EQ(rig.rt.MessageWindow.LineCount(), 4);
  EXPECT_EQ(rig.rt.MessageWindow.CancelChoice, 5);
}

// The third entry ends the page and is used up with it: of four entries two are shown and one
// stays in the pool for the next window.
TEST(Interpreter, PoolLinesOpenTheWindowPageByPage) {
  TScriptRig rig;
  for (const char* l : {"a", "b", "", "c"}) rig.rt.MessagePool.Add(l);
  rig.main.RunMain();
  EXPECT_EQ(rig.rt.MessageWindow.LineCount(), 2);
  EXPECT_EQ(rig.rt.MessagePool.Count(), 1);
}

TEST(Interpreter, MendedScriptShapes) {
  struct Case {
    const char* name;
    TLcfEventScriptList script;
    const char* trace;
  } cases[] = {
      // No end line: the frame ends at the last line.
      {"no end line", Script({Tag("A")}, false), "A"},
      // A case with no stored outcome does not proceed.
      {"case without outcome", Script({Line(ecChoiceCase, 2, {0}), Tag("A", 3), Line(kEndBlock, 2), Tag("B")}), "B"},
      // A false branch with no line of its indent after it goes to the end.
      {"skip with nothing after", Script({IfSwitch(1, 1), Tag("A", 2)}, false), ""},
      // An indent from a broken file sizes nothing: no outcome is stored,
      // so its cases do not proceed.
      {"huge indent", Script({IfSwitch(1, 2000000000), Tag("A", 5), Line(ecElse, 2000000000), Tag("B")}), ""},
      {"negative indent", Script({IfSwitch(1, -4), Tag("A"), Line(ecElse, -4), Tag("B")}), ""},
  };
  for (const Case& c : cases) {
    TScriptRig rig;
    rig.main.Push(c.script);
    EXPECT_GT(rig.RunUntilIdle(), 0) << c.name;
    EXPECT_EQ(rig.Trace(), c.trace) << c.name;
    // Top is asked only while a frame exists. Ten is far below the indents in the table, so
    // storage that grew with the indent would show here.
    EXPECT_LE(rig.main.IsRunning() ? rig.main.Top()->Branches.size() : 0u, 10u) << c.name;
  }
}

// The switch command refreshes the world, which here calls RunMain again from inside the running
// line. The inner call must return without doing anything, or the tags would run twice or while
// the command is still at work.
TEST(Interpreter, ANestedUpdateDoesNotRunTheExecutingInterpreter) {
  TScriptRig rig;
  rig.world.onRefresh = [&] { rig.main.RunMain(); };
  rig.main.Push(Script({Line(ecControlSwitches, 0, {0, 1, 0, 0}), Tag("A"), Tag("B")}));
  rig.RunUntilIdle();
  EXPECT_EQ(rig.Trace(), "A B");
}

TEST(Interpreter, StartsCommonEventsAndMapEventsWhenIdle) {
  TScriptRig rig;
  rig.CommonEvent(1, Script({Tag("common")}), TLcfCommonEventItem::kTriggerAuto);
  rig.CommonEvent(2, Script({}), TLcfCommonEventItem::kTriggerAuto);  // only its end line: never ready
  const TLcfEventScriptList page = Script({Tag("event")});
  // The started event carries only a pointer to its script, so page has to stay alive until
  // RunMain has taken it.
  rig.world.started = TStartedEvent{7, true, &page};
  rig.main.RunMain();
  // The map event is on top and runs first.
  ASSERT_GE(rig.trace.size(), 2u);
  // Both start in the same call. The common event is pushed first and the map event above it, so
  // the common event runs once the map event is done.
  EXPECT_EQ(rig.trace[0], "event");
  EXPECT_EQ(rig.trace[1], "common");
}

// A price of 0 leaves nothing to ask, so no window opens even with no gold. The stay counts as
// accepted, which selects the stayed branch.
TEST(Interpreter, InnWithoutPriceRestsAtOnce) {
  TScriptRig rig;
  rig.world.gold = 0;
  rig.main.Push(Script({Line(ecInn, 0, {0, 0}), Line(ecInnStayed), Tag("stayed", 1), Line(ecInnLeft), Tag("left", 1),
                        Line(kEndBlock)}));
  rig.RunUntilIdle();
  EXPECT_EQ(rig.world.rests, 1);
  EXPECT_EQ(rig.Trace(), "stayed");
  EXPECT_FALSE(rig.rt.MessageWindow.Exists());
}

TEST(Interpreter, InnWithAPriceAsksAndChecksTheGold) {
  TScriptRig rig;
  rig.rt.DataBase->vocabulary.inns[0].greeting1 = "Rest%d%s";  // data text is never a format
  rig.rt.DataBase->vocabulary.inns[0].acceptCommand = "Stay";
  rig.rt.DataBase->vocabulary.inns[0].cancelCommand = "Leave";
  rig.rt.DataBase->vocabulary.currency = "G";
  rig.world.gold = 30;
  rig.main.Push(Script({Line(ecInn, 0, {0, 20}), Line(ecInnStayed), Tag("stayed", 1), Line(ecInnLeft), Tag("left", 1),
                        Line(kEndBlock)}));
  rig.main.RunMain();
  TLcfMessageWindow& w = rig.rt.MessageWindow;
  ASSERT_TRUE(w.Exists());
  // The literal is split after \x01 because a hex escape takes every hex digit that follows;
  // joined, the 2 and 0 of the price would become part of it.
  EXPECT_EQ(w.Lines()[0], "\\$Rest%d%s\x01" "20G");
  EXPECT_EQ(w.Lines()[1], "  \\C[0]Stay");
  // Cancelling counts as the second choice, so it is the same as leaving.
  EXPECT_EQ(w.CancelChoice, 2);
  // Answer 0 is the first choice, to stay: the party rests and 20 of its 30 gold is taken.
  w.AnswerSink(0);
  w.Dispose();
  rig.RunUntilIdle();
  EXPECT_EQ(rig.world.rests, 1);
  EXPECT_EQ(rig.world.gold, 10);
  EXPECT_EQ(rig.Trace(), "stayed");
}

// The message keeps the script waiting, so only the abort key can end it. The key is held from the
// start but has no effect until the test play flag is set, and the lines after the message are
// dropped, not run.
TEST(Interpreter, AbortKeyEndsTheRunningEventInTestPlays) {
  TScriptRig rig;
  bool f10 = true;
  rig.rt.AbortEventKeyHeld = [&] { return f10; };
  rig.main.Push(Script({Line(ecShowMessage, 0, {}, "x"), Tag("A")}));
  rig.main.RunMain();
  rig.main.RunMain();
  EXPECT_TRUE(rig.main.IsRunning());  // not a test play
  rig.rt.Facts.IsTestPlay = true;
  rig.main.RunMain();
  EXPECT_FALSE(rig.main.IsRunning());
  EXPECT_EQ(rig.Trace(), "");
}

TEST(Interpreter, SystemSettingSelectorsOutOfRangeDoNothing) {
  TScriptRig rig;
  // The selectors that fit no slot come before the valid ones, so the valid settings arriving also
  // shows that a refused line does not stop the script.
  rig.main.Push(Script({Line(ecSystemMusic, 0, {7, 0, 100, 100, 50}, "x"), Line(ecSystemMusic, 0, {-1}, "x"),
                        Line(ecSystemSound, 0, {12}, "x"), Line(ecTransitions, 0, {6, 3}),
                        Line(ecSystemMusic, 0, {0, 0, 90, 100, 50}, "battle"), Line(ecTransitions, 0, {5, 3}),
                        Line(ecMenuAllowed, 0, {0})}));
  rig.RunUntilIdle();
  EXPECT_EQ(rig.rt.System.musicOverrides[mkBattle].name, "battle");
  EXPECT_EQ(rig.rt.System.musicOverrides[mkGameOver].name, "");
  EXPECT_EQ(rig.rt.System.transitionOverrides[tkBattleEndShow], 3);
  EXPECT_EQ(rig.rt.System.menuAllowed, 0);
  // The setters refuse a kind outside their tables too.
  TLcfMusic m;
  m.name = "x";
  // The count itself is the first index past the table and -1 lies just before it; writing to
  // either would touch other memory.
  rig.rt.System.SetMusic(TMusicKind(kMusicKinds), m);
  rig.rt.System.SetMusic(TMusicKind(-1), m);
  rig.rt.System.SetSound(TSoundKind(kSoundKinds), TLcfSound());
  rig.rt.System.SetTransition(TTransitionKind(-3), 1);
  for (const TLcfMusic& o : rig.rt.System.musicOverrides) EXPECT_NE(o.name, "x");
}

// Codes 5000, 5003 and 5004 sit right beside the known 5001 and 5002, so accepting the whole span
// as a range would fail here.
TEST(Interpreter, OfTheNewerEditorsSystemCommandsOnlyLoadAndQuitAreKnown) {
  // --check goes on reporting the others of that family where games use them.
  for (auto [code, known] : {std::pair{5001, true}, {5002, true}, {5000, false}, {5003, false}, {5004, false}})
    EXPECT_EQ(IsKnownEventCode(code), known) << code;
}

}  // namespace
}  // namespace vsk
