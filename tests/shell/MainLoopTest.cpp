/*
 * Runs KivrelDrawMain against a fake frame host and scripted scenes, then checks the order of
 * scene calls, the frame counter, the drawing decisions and the frame-times rows. A test puts its
 * scenes into the runtime, sets the host's lag and wait limit and starts the loop. The host ends
 * the run by throwing EKivrelDrawAbort from a wait, so the wait limit decides how many frames are
 * played. The start-up reset uses the first 20 waits, which is why the limits are written as 20
 * plus the frames wanted. The last tests check command line parsing and the battle test's start
 * words without running the loop.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <vector>

#include "common/Messages.h"
#include "graphics/FrameHost.h"
#include "graphics/KivrelSheet.h"
#include "shell/GameMain.h"
#include "shell/GameRuntime.h"

namespace vsk {
namespace {

// A frame host that counts what the loop asks of it and ends the run after
// a number of waits.
class FakeHost : public IFrameHost {
 public:
  // Nothing in the host changes this, so the loop sees the same lag on every frame of a run.
  int lag = 0;
  int waits = 0;
  int presents = 0;
  // The wait with this number throws instead of returning: with 21, twenty waits return and the
  // 21st ends the run. Whatever the loop does before that wait still happens, so the last frame is
  // updated, and drawn if due, before the abort.
  int stopAfter = 100;
  int Lag() override { return lag; }
  // Half of this is 10, the lag at which the tests below expect drawing to stop.
  int MaxLag() const override { return 20; }
  void Present() override { ++presents; }
  void WaitFrame() override {
    if (++waits >= stopAfter) throw EKivrelDrawAbort();
  }
  void ResetTiming() override {}
  TKivrelBoard& Board() override { return board; }
  TKivrelBoard board{320, 240};
};

// The probes of one test share a single log by reference, so calls of different scenes stand in
// the order they were made.
struct Log {
  std::vector<std::string> calls;
};

class ProbeScene : public TLcfScene {
 public:
  // A switchTo of -1 keeps the scene as it is; a value of 0 or more is the scene number the first
  // update asks for.
  ProbeScene(TGameRuntime& rt, Log& log, std::string name, int switchTo = -1)
      : TLcfScene(rt), log_(log), name_(std::move(name)), switchTo_(switchTo) {}
  void Initialize() override { log_.calls.push_back(name_ + ".init"); }
  void Update() override {
    // The frame count goes into the entry, so a test can tell which frame an update ran in as well
    // as its order.
    log_.calls.push_back(name_ + ".update@" + std::to_string(Runtime.System.FrameCount));
    if (switchTo_ >= 0) {
      Runtime.System.Scene = uint8_t(switchTo_);
      // Cleared so that the switch is asked for once; a later update of the same probe leaves the
      // scene alone.
      switchTo_ = -1;
    }
  }
  void Draw() override { log_.calls.push_back(name_ + ".draw"); }

 private:
  Log& log_;
  std::string name_;
  int switchTo_;
};

// The order of the members matters: rt takes a reference to host, and its scenes hold references
// to log. Being declared last, rt is built after both and destroyed before them.
struct Fixture {
  FakeHost host;
  Log log;
  TGameRuntime rt{TCommandLine(), TGameFacts(), host};
  // Returns both when the loop ends by itself and when the host aborts it. Other exceptions pass
  // through to the test.
  void Run() {
    try {
      KivrelDrawMain(rt);
    } catch (const EKivrelDrawAbort&) {
    }
  }
};

TEST(MainLoop, ResetWaitsTwentyFramesThenEntersTitle) {
  Fixture f;
  f.rt.Scenes[kSceneTitle] = std::make_unique<ProbeScene>(f.rt, f.log, "title");
  // Twenty waits for the reset and one for the title's first frame, so exactly one update and one
  // draw are logged.
  f.host.stopAfter = 21;
  // A message and a switch are set before the run to show that the reset clears both.
  f.rt.MessagePool.Add("left over from the last game");
  f.rt.System.SetSwitch(4, 1);
  f.Run();
  EXPECT_EQ(f.rt.MessagePool.Count(), 0);
  EXPECT_EQ(f.rt.System.GetSwitch(4), 0);
  ASSERT_EQ(f.log.calls.size(), 3u);
  EXPECT_EQ(f.log.calls[0], "title.init");
  // The count is 1 here although 20 waits have passed: the reset's waits do not advance
  // FrameCount.
  EXPECT_EQ(f.log.calls[1], "title.update@1");
  EXPECT_EQ(f.log.calls[2], "title.draw");
  EXPECT_EQ(f.host.board.Brightness, 0);  // the reset leaves the screen black
}

TEST(MainLoop, HeldResetKeyKeepsTheGameOnABlackScreen) {
  Fixture f;
  int held = 5;
  // Answers true five times and false from then on. Each true answer costs one more black frame,
  // so the title is reached after 5 + 20 = 25 waits and the 26th ends the run.
  f.rt.ResetKeyHeld = [&] { return held-- > 0; };
  f.rt.Scenes[kSceneTitle] = std::make_unique<ProbeScene>(f.rt, f.log, "title");
  f.host.stopAfter = 26;
  f.Run();
  EXPECT_EQ(f.host.waits, 26);
  EXPECT_EQ(f.log.calls.back(), "title.draw");
  EXPECT_EQ(f.rt.System.FrameCount, 1);
}

TEST(MainLoop, SceneSwitchUpdatesNewSceneInSameFrameUndrawn) {
  Fixture f;
  f.rt.Scenes[kSceneTitle] = std::make_unique<ProbeScene>(f.rt, f.log, "title", kSceneField);
  f.rt.Scenes[kSceneField] = std::make_unique<ProbeScene>(f.rt, f.log, "field");
  f.host.stopAfter = 21;
  f.Run();
  // Both scenes are initialized before the first update, field ahead of title although title was
  // stored first. The title's update at count 1 asks for the field, which is updated at count 2
  // before the single draw. There is no "title.draw", and FrameCount ends at 2 after only one wait
  // beyond the reset.
  const std::vector<std::string> expected = {"field.init", "title.init", "title.update@1", "field.update@2",
                                             "field.draw"};
  EXPECT_EQ(f.log.calls, expected);
  EXPECT_EQ(f.rt.System.FrameCount, 2);
}

// With MaxLag at 20 the limit is 10: lag 9 draws, 10 and 15 do not. FieldForceDraw lifts the limit
// in the field scene but not in the title, as the last two cases show.
TEST(MainLoop, NoDrawWhileLagAtHalfMaxLag) {
  const struct {
    int lag;
    bool forced;
    int scene;
    bool drawn;
  } cases[] = {
      {9, false, kSceneTitle, true},   {10, false, kSceneTitle, false}, {15, false, kSceneTitle, false},
      {10, true, kSceneField, true},   {10, true, kSceneTitle, false},
  };
  for (const auto& c : cases) {
    Fixture f;
    // The field case starts in the title like the others and gets to the field by a switch to
    // scene 0 in the first update.
    f.rt.Scenes[kSceneTitle] = std::make_unique<ProbeScene>(f.rt, f.log, "title", c.scene == kSceneField ? 0 : -1);
    f.rt.Scenes[kSceneField] = std::make_unique<ProbeScene>(f.rt, f.log, "field");
    f.rt.FieldForceDraw = c.forced;
    f.host.lag = c.lag;
    f.host.stopAfter = 21;
    f.Run();
    // A skipped draw leaves an update as the last entry, so looking at the end of the log is
    // enough.
    const bool drew = f.log.calls.back().find(".draw") != std::string::npos;
    EXPECT_EQ(drew, c.drawn) << "lag " << c.lag << " forced " << c.forced;
    EXPECT_EQ(f.host.presents, 1 + (c.drawn ? 1 : 0));  // reset presents once
  }
}

// Run would also swallow an abort at the default 100 waits, so the proof that the loop stopped is
// the log: its last entry is the battle's first update, with no draw and no title update after it.
TEST(MainLoop, BattleTestEndsWhenSceneLeavesBattle) {
  Fixture f;
  TCommandLine cl;
  ASSERT_FALSE(ParseCommandLine({"BattleTest", "", "Window", "3", "0", "0", "0"}, cl));
  // The runtime gets its own copy of the parsed line, while ApplyEditorWords turns the same words
  // into the facts that mark this as a battle test.
  f.rt.Options = cl;
  ApplyEditorWords(cl, f.rt.Facts);
  f.rt.Scenes[kSceneBattle] = std::make_unique<ProbeScene>(f.rt, f.log, "battle", kSceneField);
  f.rt.Scenes[kSceneTitle] = std::make_unique<ProbeScene>(f.rt, f.log, "title");
  f.Run();  // returns by itself
  EXPECT_EQ(f.rt.BattleTest.troopId, 3);
  EXPECT_TRUE(f.rt.BattleTest.canEscape);
  EXPECT_EQ(f.log.calls.back(), "battle.update@1");
}

// --frame-times: one row per frame in the scene that was drawn (the new one
// after a switch), written although the run ends by the abort.
TEST(MainLoop, FrameTimesHaveOneRowPerFrame) {
  // Lag 10 is half of MaxLag, so the second case plays frames that are not drawn; they must still
  // get their rows, with 0 in the last column.
  const struct {
    int lag;
    int drawn;
  } cases[] = {{0, 1}, {10, 0}};
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vsk_frame_times_" + std::to_string(::getpid()) + ".txt");
  for (const auto& c : cases) {
    // A file left by the case before would let old rows be counted if this run wrote none.
    std::filesystem::remove(file);
    {
      Fixture f;
      f.rt.Options.frameTimes = file.string();
      f.rt.Scenes[kSceneTitle] = std::make_unique<ProbeScene>(f.rt, f.log, "title", kSceneField);
      f.rt.Scenes[kSceneField] = std::make_unique<ProbeScene>(f.rt, f.log, "field");
      f.host.lag = c.lag;
      f.host.stopAfter = 23;  // the reset's 20 waits, then three frames
      f.Run();
    }
    // Read only after the block above has destroyed the runtime. Each row is four numbers: scene,
    // start, cost and whether the frame was drawn.
    std::ifstream in(file);
    int scene = 0, drawn = 0;
    int64_t start = 0, cost = 0, lastStart = 0;
    int rows = 0;
    while (in >> scene >> start >> cost >> drawn) {
      ++rows;
      EXPECT_EQ(scene, kSceneField);
      EXPECT_EQ(drawn, c.drawn);
      EXPECT_GE(cost, 0);
      EXPECT_GE(start, lastStart);
      lastStart = start;
    }
    // The reset's 20 waits leave no rows, and the third frame has one although its wait threw.
    EXPECT_EQ(rows, 3) << "lag " << c.lag;
  }
  std::filesystem::remove(file);
}

// A host that tells its frame observer of every wait and present, as the
// display does.
class ObservingHost : public FakeHost {
 public:
  // The observer is told after the present has been counted, whereas a wait is announced both
  // before and after it.
  void Present() override {
    FakeHost::Present();
    if (observer) observer(TFrameEvent::Presented);
  }
  void WaitFrame() override {
    if (observer) observer(TFrameEvent::WaitBegins);
    // On the last wait this throws, so WaitBegins is the final event and WaitEnds never follows.
    // The loop has to complete that frame's row without it.
    FakeHost::WaitFrame();
    if (observer) observer(TFrameEvent::WaitEnds);
  }
  void ObserveFrames(std::function<void(TFrameEvent)> o) override { observer = std::move(o); }
  std::function<void(TFrameEvent)> observer;
};

// A scene whose update plays frames of its own, as a battle's waits do.
class NestingScene : public TLcfScene {
 public:
  NestingScene(TGameRuntime& rt, int nested) : TLcfScene(rt), nested_(nested) {}
  void Update() override {
    for (int i = 0; i < nested_; ++i) IdleFrame();
  }
  void Draw() override {}

 private:
  int nested_;
};

// --frame-times: a scene's nested frames get a row each, the loop's own
// frame one more, whether drawn or not; the observer is let go at the end.
TEST(MainLoop, FrameTimesGiveNestedFramesTheirOwnRows) {
  // The number of rows equals the waits after the reset, however they are shared out. With 2
  // nested frames an update takes 2 + 1 = 3 waits, so 6 rows are two turns of the loop; with 5
  // nested they are one turn, and with none they are six.
  const struct {
    int nested;
    int lag;
    int rows;
    int drawn;
  } cases[] = {{0, 0, 6, 1}, {2, 0, 6, 1}, {5, 0, 6, 1}, {2, 10, 6, 0}};
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vsk_nested_times_" + std::to_string(::getpid()) + ".txt");
  for (const auto& c : cases) {
    std::filesystem::remove(file);
    // Lives outside the block so that it outlasts the runtime that refers to it.
    ObservingHost host;
    {
      TGameRuntime rt{TCommandLine(), TGameFacts(), host};
      rt.Options.frameTimes = file.string();
      rt.Scenes[kSceneTitle] = std::make_unique<NestingScene>(rt, c.nested);
      host.lag = c.lag;
      host.stopAfter = 20 + c.rows;  // the reset's 20 waits, then the frames
      try {
        KivrelDrawMain(rt);
      } catch (const EKivrelDrawAbort&) {
      }
      // Checked after the abort has unwound the loop, so the observer must be released on the
      // exception path as well.
      EXPECT_FALSE(host.observer) << "nested " << c.nested;
    }
    std::ifstream in(file);
    int scene = 0, drawn = 0;
    int64_t start = 0, cost = 0, lastEnd = 0;
    int rows = 0;
    while (in >> scene >> start >> cost >> drawn) {
      ++rows;
      EXPECT_EQ(scene, kSceneTitle);
      EXPECT_EQ(drawn, c.drawn) << "nested " << c.nested << " row " << rows;
      EXPECT_GE(cost, 0);
      // Rows never overlap: each starts where the wait before it ended.
      EXPECT_GE(start, lastEnd);
      lastEnd = start + cost;
    }
    EXPECT_EQ(rows, c.rows) << "nested " << c.nested << " lag " << c.lag;
  }
  std::filesystem::remove(file);
}

// A frame-times file that cannot be written ends the run before its first
// frame, not silently at its end.
TEST(MainLoop, UnwritableFrameTimesEndTheRunAtOnce) {
  Fixture f;
  f.rt.Options.frameTimes = "/nonexistent-folder/vsk_frame_times.txt";
  f.rt.Scenes[kSceneTitle] = std::make_unique<ProbeScene>(f.rt, f.log, "title");
  // Run catches only the host's abort, so this error reaches the test. The empty log shows that
  // not even Initialize was called.
  EXPECT_THROW(f.Run(), EVskError);
  EXPECT_TRUE(f.log.calls.empty());
}

// ParseCommandLine accepts all of these lines; the words are judged only in StartBattleTest. A
// troop that is no number, a missing word, an unknown terrain and a fraction all end in the same
// message.
TEST(BattleTest, BadWordsRaiseTheTroopMessage) {
  const std::vector<std::vector<std::string>> cases = {
      {"BattleTest", "", "Window", "x", "0", "0", "0"},
      {"BattleTest", "", "Window", "1", "0", "0"},
      {"BattleTest", "", "Window", "1", "0", "0", "9"},  // terrain 9 does not exist
      {"BattleTest", "", "Window", "1", "0", "0", "1.5"},
  };
  for (const auto& words : cases) {
    Fixture f;
    ASSERT_FALSE(ParseCommandLine(words, f.rt.Options));
    ApplyEditorWords(f.rt.Options, f.rt.Facts);
    // Makes 0 to 2 valid terrain numbers, so the case with 9 fails on its terrain while its other
    // words are good.
    f.rt.TerrainExists = [](int32_t id) { return id <= 2; };
    try {
      StartBattleTest(f.rt);
      // Reached only if StartBattleTest did not throw. The word count is printed too, because
      // several cases share the troop word "1".
      ADD_FAILURE() << words[3] << " " << words.size();
    } catch (const EVskError& e) {
      EXPECT_EQ(std::string(e.what()), Message(kMsgTroop));
    }
  }
}

// A word in the wrong case counts as absent: "battletest" starts a normal game and "window" does
// not give a window. BattleTest also turns test play on. The options --window and --fullscreen win
// over the third word, as the last two cases show.
TEST(CommandLine, EditorWordsAreComparedExactly) {
  const struct {
    std::vector<std::string> args;
    bool battle, test, title, windowed;
  } cases[] = {
      {{}, false, false, true, false},
      {{"TestPlay", "HideTitle", "Window"}, false, true, false, true},
      {{"battletest"}, false, false, true, false},
      {{"BattleTest", "x", "window"}, true, true, true, false},
      {{"--window", "TestPlay", "ShowTitle", "FullScreen"}, false, true, true, true},
      {{"--fullscreen", "x", "y", "Window"}, false, false, true, false},
  };
  for (const auto& c : cases) {
    TCommandLine cl;
    ASSERT_FALSE(ParseCommandLine(c.args, cl));
    TGameFacts f;
    ApplyEditorWords(cl, f);
    EXPECT_EQ(f.IsBattleTest, c.battle);
    EXPECT_EQ(f.IsTestPlay, c.test);
    // The logo has no column of its own because it is expected to be the opposite of test play.
    EXPECT_EQ(f.ShowLogo, !c.test);
    EXPECT_EQ(f.ShowTitle, c.title);
    EXPECT_EQ(f.StartWindowed, c.windowed);
  }
}

TEST(CommandLine, OptionsAndErrors) {
  TCommandLine cl;
  ASSERT_FALSE(ParseCommandLine({"--game", "g", "--headless", "--frames", "120", "--screenshot", "5:/tmp/a.png",
                                 "--seed", "7", "--dump", "map", "3", "--frame-times", "/tmp/t.txt", "TestPlay"},
                                cl));
  EXPECT_EQ(cl.game, "g");
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.frames, 120);
  ASSERT_EQ(cl.screenshots.size(), 1u);
  EXPECT_EQ(cl.screenshots[0].frame, 5);
  EXPECT_EQ(cl.screenshots[0].file, "/tmp/a.png");
  EXPECT_EQ(cl.seed, 7u);
  EXPECT_EQ(cl.dump, "map");
  EXPECT_EQ(cl.dumpId, 3);
  EXPECT_EQ(cl.frameTimes, "/tmp/t.txt");
  // Words are counted from 1 and start after the options; asking past the last one gives an empty
  // string.
  EXPECT_EQ(cl.Word(1), "TestPlay");
  EXPECT_EQ(cl.Word(2), "");
  // Frame 0: the first picture shown.
  ASSERT_FALSE(ParseCommandLine({"--screenshot", "0:first.png"}, cl));
  // The same cl already held one screenshot from the first parse, so a size of 1 shows that
  // parsing replaces the earlier list and does not add to it.
  ASSERT_EQ(cl.screenshots.size(), 1u);
  EXPECT_EQ(cl.screenshots[0].frame, 0);
  // The last frame's own picture is taken before the run ends.
  EXPECT_FALSE(ParseCommandLine({"--frames", "5", "--screenshot", "5:last.png"}, cl));

  // Each line must be refused with a text that includes the usage. The screenshot limit is tried
  // with --frames both before and after --screenshot, so it cannot be checked until all options
  // have been read. Frame 5 of 5 was accepted above, while 6 of 5 is refused here.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--bogus"}, {"--frames"}, {"--frames", "x"}, {"--screenshot", "5"},
        {"--screenshot", "-1:a.png"}, {"--screenshot", "0:"}, {"--dump", "everything"}, {"--view-map", "0"}, {"--game"}, {"--frame-times"},
        // 0 frames would mean no limit; an option after the words would be
        // taken for a word.
        {"--frames", "0"}, {"TestPlay", "--frames", "2"}, {"--dump", "save", "0"}, {"--dump", "save", "16"},
        // A picture after the last frame would never be written.
        {"--screenshot", "10:a.png", "--frames", "5"}, {"--frames", "5", "--screenshot", "6:a.png"}, {"BattleTest", "x", "Window", "1", "0", "0", "0", "--seed", "1"}}) {
    auto err = ParseCommandLine(bad, cl);
    ASSERT_TRUE(err.has_value()) << bad[0];
    EXPECT_NE(err->find("usage:"), std::string::npos);
  }
}

}  // namespace
}  // namespace vsk
