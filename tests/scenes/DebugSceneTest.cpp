/*
 * Drives the debug screen with simulated key presses and checks its windows, its sounds, the
 * switches and variables it changes and the scene it leaves for. DebugWorld builds a small runtime
 * around a fake display, and its Frame method runs one update per key. The first update after
 * entering lays the windows out, so the tests run an empty frame before they press anything. When
 * a battle opens the screen, RunFromBattle runs its own loop, and the keys then come from the
 * display's wait callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "data/DataBaseObj.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"
#include "input/HeldKeys.h"
#include "input/MultiInput.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_Title.h"
#include "shell/GameRuntime.h"
#include "shell/SystemDefaults.h"

namespace vsk {
namespace {


// A display that shows nothing: it counts presents and waits and reports whatever lag a test sets.
// Since WaitFrame returns at once, a loop under test runs at full speed.
class Host : public IFrameHost {
 public:
  Host() : board(320, 240) {}
  int Lag() override { return lag; }
  int MaxLag() const override { return 20; }
  void Present() override { ++presents; }
  void WaitFrame() override {
    ++waits;
    if (onWait) onWait();
  }
  void ResetTiming() override {}
  TKivrelBoard& Board() override { return board; }
  TKivrelBoard board;
  int lag = 0, waits = 0, presents = 0;
  // Called on each wait. It is the one place where a test can change the keys while RunFromBattle
  // has control.
  std::function<void()> onWait;
};

constexpr int kL = 37, kU = 38, kR = 39, kD = 40, kZ = 90, kX = 88;

// A game of 150 named switches and 7 named variables.
struct DebugWorld {
  // The display and the keys are declared before rt, which is handed the display and whose input
  // reads the keys. Members are destroyed in reverse order, so both outlive it.
  Host host;
  test::THeldKeys keys;
  TSimulatedClock clock;
  TGameRuntime rt{TCommandLine(), TGameFacts(), host};
  std::vector<std::string> sounds;
  int refreshes = 0;
  // Not owned: rt.Scenes holds the scene, and this pointer spares the tests a cast.
  TLcfDebugScene* scene = nullptr;

  DebugWorld() {
    rt.Input = std::make_unique<TMultiInput>(keys, clock, false);
    rt.DataBase = std::make_unique<TLcfDataBase>();
    TLcfDataBase& db = *rt.DataBase;
    for (int i = 1; i <= 150; ++i) db.switches.Get(i)->name = "S" + std::to_string(i);
    for (int i = 1; i <= 7; ++i) db.variables.Get(i)->name = "V" + std::to_string(i);
    db.system.cursorSound.name = "cursor";
    db.system.decisionSound.name = "decision";
    db.system.cancelSound.name = "cancel";
    rt.SystemDefaults = std::make_unique<TDataBaseSystemDefaults>(db.system);
    rt.System.SetDefaults(rt.SystemDefaults.get());
    TSystemServices services;
    // The name itself comes back as the path, so no sound file has to exist and PlaySound records
    // plain names such as "cursor".
    services.Resolve = [](const std::string&, const std::string& name) {
      return std::optional<std::filesystem::path>(name);
    };
    services.PlaySound = [this](const std::filesystem::path& f, const TLcfSound&) { sounds.push_back(f.string()); };
    rt.System.SetServices(services);
    rt.System.SetSwitchCount(150);
    rt.System.SetVariableCount(7);
    InstallTitleScenes(rt);
    auto debug = std::make_unique<TLcfDebugScene>(rt);
    // Taken before the move below empties debug; the scene object itself stays where it is.
    scene = debug.get();
    scene->RefreshPages = [this] { ++refreshes; };
    rt.Scenes[kSceneDebug] = std::move(debug);
    rt.System.Scene = kSceneDebug;
  }
  // One main-loop frame with a key going down at its start.
  void Frame(int vk = 0) {
    // Key code 0 stands for a frame without a key.
    if (vk) keys.down[size_t(vk)] = true;
    rt.Input->Sample();
    rt.Input->Update();
    scene->Update();
    // The release is sampled too, so the same key in the next frame counts as a new press. Without
    // it {kD, kD} would be one key held down.
    keys.down.reset();
    rt.Input->Sample();
  }
  void Press(const std::vector<int>& vks) {
    for (int vk : vks) Frame(vk);
  }
};

struct Debug : ::testing::Test, DebugWorld {};

std::vector<int> Repeat(int vk, int n) { return std::vector<int>(size_t(n), vk); }
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(Debug, FirstFrameLaysOutTheThreeWindows) {
  // Here SetUp is a question to the scene, not the test framework's hook: it tells whether the
  // windows are laid out.
  EXPECT_FALSE(scene->SetUp());
  Frame();
  ASSERT_TRUE(scene->SetUp());
  TLcfWindow& left = scene->LeftWindow();
  TLcfWindow& right = scene->RightWindow();
  EXPECT_EQ(TRect(Bounds(left.X, left.Y, left.Width, left.Height)), Bounds(0, 32, 96, 176));
  EXPECT_EQ(TRect(Bounds(right.X, right.Y, right.Width, right.Height)), Bounds(96, 32, 224, 176));
  // A page of the left window has ten rows, and each row stands for a block of ten entries. The
  // 150 switches make 15 blocks on two pages, the 7 variables one block on one page.
  EXPECT_EQ(left.ItemCount, 10);
  EXPECT_TRUE(left.InputEnabled);
  EXPECT_FALSE(right.InputEnabled);
  EXPECT_FALSE(scene->ValueWindow().Exists());
  EXPECT_TRUE(sounds.empty());
}

// One key sequence, run in a world of its own, and the state expected after its last key.
struct TKeyCase {
  const char* name;
  std::vector<int> keys;
  // 0 is the switch list, 1 the variable list.
  uint8_t list;
  // The chosen block, counted from 0 across the pages: row 4 of the second page is 14, while
  // leftCursor is just the 4.
  int32_t position;
  int leftCursor, rightCursor;
  bool rightInput;
  std::string value;  // the editor's characters; empty when it is closed
  std::vector<std::string> sounds;
  // Runs before the first frame, so the windows are laid out with the values it sets.
  std::function<void(TLcfgSystem&)> before = {};
  std::function<void(const TLcfgSystem&)> after = {};
};

const std::string c = "cursor", d = "decision", x = "cancel";

TEST(DebugKeys, KeySequences) {
  // In "the last switch", right goes to block 10 and four downs to block 14. Decision enters it,
  // up wraps to entry 9, and the next decision flips switch 14 * 10 + 9 + 1 = 150. The editor has
  // a sign and seven digits and starts on the last digit: six lefts reach the first digit, the
  // seventh the sign, and an eighth makes no sound. Seven digits are also why values are clamped
  // to 9999999 either way.
  const TKeyCase cases[] = {
      {"rows move the block", {kD, kD}, 0, 2, 2, 0, false, "", {c, c}},
      {"up wraps to the last row", {kU}, 0, 9, 9, 0, false, "", {c}},
      {"right turns the page", {kR}, 0, 10, 0, 0, false, "", {c}},
      {"right on the last switch page shows the variables, same row", {kD, kR, kR}, 1, 1, 1, 0, false, "", {c, c, c}},
      {"left on the first switch page shows the last variable page", {kD, kD, kL}, 1, 2, 2, 0, false, "", {c, c, c}},
      {"left from the variables shows the last switch page", {kL, kL}, 0, 10, 0, 0, false, "", {c, c}},
      {"decision enters the block", {kZ}, 0, 0, 0, 0, true, "", {d}},
      {"the entry cursor wraps", {kZ, kU}, 0, 0, 0, 9, true, "", {d, c}},
      {"decision flips a switch on", {kZ, kZ}, 0, 0, 0, 0, true, "", {d, d}, {},
       [](const TLcfgSystem& s) { EXPECT_EQ(s.GetSwitch(1), 1); }},
      {"and off again", {kZ, kZ, kZ}, 0, 0, 0, 0, true, "", {d, d, d}, {},
       [](const TLcfgSystem& s) { EXPECT_EQ(s.GetSwitch(1), 0); }},
      {"a stray byte from a save turns on", {kZ, kZ}, 0, 0, 0, 0, true, "", {d, d},
       [](TLcfgSystem& s) { s.SetSwitch(1, 5); }, [](const TLcfgSystem& s) { EXPECT_EQ(s.GetSwitch(1), 1); }},
      {"the last switch", Join({{kR}, Repeat(kD, 4), {kZ}, {kU}, {kZ}}), 0, 14, 4, 9, true, "",
       {c, c, c, c, c, d, c, d}, {}, [](const TLcfgSystem& s) { EXPECT_EQ(s.GetSwitch(150), 1); }},
      {"rows past the last switch do nothing", Join({{kR}, Repeat(kD, 5), {kZ, kZ}}), 0, 15, 5, 0, true, "",
       {c, c, c, c, c, c, d}, {}, [](const TLcfgSystem& s) { EXPECT_EQ(s.GetSwitch(151), 0); }},
      {"cancel leaves the block", {kZ, kD, kX}, 0, 0, 0, 1, false, "", {d, c, x}},
      {"decision opens the editor on the variable", {kL, kZ, kD, kZ}, 1, 0, 0, 1, false, "+0000042", {c, d, c, d},
       [](TLcfgSystem& s) { s.SetVariable(2, 42); }},
      {"up raises the last digit and decision stores", {kL, kZ, kZ, kU, kZ}, 1, 0, 0, 0, true, "", {c, d, d, c, d},
       {}, [](const TLcfgSystem& s) { EXPECT_EQ(s.GetVariable(1), 1); }},
      {"down wraps a digit", {kL, kZ, kZ, kD, kZ}, 1, 0, 0, 0, true, "", {c, d, d, c, d}, {},
       [](const TLcfgSystem& s) { EXPECT_EQ(s.GetVariable(1), 9); }},
      {"up wraps a digit", Join({{kL, kZ, kZ}, Repeat(kL, 6), {kU}}), 1, 0, 0, 0, false, "+0000000",
       {c, d, d, c, c, c, c, c, c, c}, [](TLcfgSystem& s) { s.SetVariable(1, 9000000); }},
      {"left stops at the sign", Join({{kL, kZ, kZ}, Repeat(kL, 8)}), 1, 0, 0, 0, false, "+0000005",
       {c, d, d, c, c, c, c, c, c, c}, [](TLcfgSystem& s) { s.SetVariable(1, 5); }},
      {"negating 0 keeps the plus sign", Join({{kL, kZ, kZ}, Repeat(kL, 7), {kU}}), 1, 0, 0, 0, false, "+0000000",
       {c, d, d, c, c, c, c, c, c, c, c}},
      {"the sign column negates", Join({{kL, kZ, kZ}, Repeat(kL, 7), {kD, kZ}}), 1, 0, 0, 0, true, "",
       {c, d, d, c, c, c, c, c, c, c, c, d}, [](TLcfgSystem& s) { s.SetVariable(1, 42); },
       [](const TLcfgSystem& s) { EXPECT_EQ(s.GetVariable(1), -42); }},
      {"a wide value shows clamped", {kL, kZ, kZ}, 1, 0, 0, 0, false, "-9999999", {c, d, d},
       [](TLcfgSystem& s) { s.SetVariable(1, -123456789); }},
      {"and is stored clamped", {kL, kZ, kZ, kZ}, 1, 0, 0, 0, true, "", {c, d, d, d},
       [](TLcfgSystem& s) { s.SetVariable(1, 123456789); },
       [](const TLcfgSystem& s) { EXPECT_EQ(s.GetVariable(1), 9999999); }},
      {"cancel in the editor keeps the value", {kL, kZ, kZ, kU, kX}, 1, 0, 0, 0, true, "", {c, d, d, c, x},
       [](TLcfgSystem& s) { s.SetVariable(1, 123456789); },
       [](const TLcfgSystem& s) { EXPECT_EQ(s.GetVariable(1), 123456789); }},
      {"rows past the last variable open nothing", Join({{kL, kZ}, Repeat(kD, 7), {kZ}}), 1, 0, 0, 7, true, "",
       {c, d, c, c, c, c, c, c, c}},
  };
  for (const TKeyCase& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh runtime per case: the debug place lives as long as the run.
    DebugWorld fresh;
    if (k.before) k.before(fresh.rt.System);
    fresh.Frame();
    fresh.Press(k.keys);
    const TDebugPlace& p = fresh.scene->Place();
    EXPECT_EQ(p.debugList, k.list);
    // Each list keeps its own position, so the one on show is compared.
    EXPECT_EQ(p.debugList == 0 ? p.switchPosition : p.variablePosition, k.position);
    EXPECT_EQ(fresh.scene->LeftWindow().Cursor, k.leftCursor);
    EXPECT_EQ(fresh.scene->RightWindow().Cursor, k.rightCursor);
    EXPECT_EQ(fresh.scene->RightWindow().InputEnabled, k.rightInput);
    // One window at a time takes the keys: the left one has them just when neither the block nor
    // the editor does.
    EXPECT_EQ(fresh.scene->LeftWindow().InputEnabled, !k.rightInput && k.value.empty());
    TLcfDebugValueWindow& v = fresh.scene->ValueWindow();
    EXPECT_EQ(v.Exists() ? v.Text() : std::string(), k.value);
    EXPECT_EQ(fresh.sounds, k.sounds);
    if (k.after) k.after(fresh.rt.System);
    // None of the sequences leaves the screen; a cancel in them goes back one level at most.
    EXPECT_EQ(fresh.rt.System.Scene, kSceneDebug);
  }
}

TEST_F(Debug, CancelLeavesForTheFieldAndRefreshesThePages) {
  Frame();
  Frame(kX);
  EXPECT_EQ(sounds, std::vector<std::string>{x});
  EXPECT_EQ(rt.System.Scene, kSceneField);
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(scene->SetUp());
  EXPECT_FALSE(scene->LeftWindow().Exists());
  EXPECT_FALSE(scene->RightWindow().Exists());
}

// Left from the first switch page shows the variables, two downs choose block 2, and three downs
// inside it put the entry cursor on 3. The first cancel leaves the block and the second the
// screen. The second round also calls Initialize, which must not clear the remembered place.
TEST_F(Debug, ListPositionAndEntryCursorOutlastLeavingAndTheReset) {
  Frame();
  Press(Join({{kL, kD, kD, kZ}, Repeat(kD, 3), {kX, kX}}));
  ASSERT_EQ(rt.System.Scene, kSceneField);
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset);
    if (reset) scene->Initialize();
    rt.System.Scene = kSceneDebug;
    Frame();
    EXPECT_EQ(scene->Place().debugList, 1);
    EXPECT_EQ(scene->Place().variablePosition, 2);
    EXPECT_EQ(scene->Place().switchPosition, 0);
    EXPECT_EQ(scene->LeftWindow().Cursor, 2);
    EXPECT_EQ(scene->RightWindow().Cursor, 3);
    EXPECT_TRUE(scene->LeftWindow().InputEnabled);
    Frame(kX);
  }
}

TEST_F(Debug, ResetInTheEditorClosesIt) {
  Frame();
  Press({kL, kZ, kZ});
  ASSERT_TRUE(scene->ValueWindow().Exists());
  // Called with the editor open. The next frame lays the screen out anew and hands the keys to the
  // left window.
  scene->Initialize();
  Frame();
  EXPECT_FALSE(scene->ValueWindow().Exists());
  EXPECT_TRUE(scene->LeftWindow().InputEnabled);
}

// A stand-in battle: its loop opens the screen while F9 is held.
TEST_F(Debug, OpenedByABattleReturnsToTheBattle) {
  rt.System.Scene = kSceneBattle;
  // Decision on the first switch, back, leave; the battle has no monsters.
  const std::vector<int> script = {0, kZ, 0, kZ, 0, kX, 0, kX};
  // The zeros in the script are frames without a key, so each press is seen as new. Past its end
  // no key is down.
  size_t next = 0;
  host.onWait = [&] {
    keys.down.reset();
    if (next < script.size() && script[next]) keys.down[size_t(script[next])] = true;
    ++next;
    rt.Input->Sample();
  };
  host.lag = 9;  // below half of the most the display lets it lag
  scene->RunFromBattle();
  EXPECT_EQ(rt.System.Scene, kSceneBattle);
  EXPECT_EQ(rt.System.GetSwitch(1), 1);
  EXPECT_EQ(sounds, (std::vector<std::string>{d, d, x, x}));
  EXPECT_EQ(refreshes, 1);
  // At this lag each pass of the loop is shown, so presents and waits keep step.
  EXPECT_EQ(host.presents, host.waits);
  EXPECT_GT(host.waits, 4);

  // Opened from the field afterwards, it returns to the field.
  host.onWait = nullptr;
  rt.System.Scene = kSceneDebug;
  Frame();
  Frame(kX);
  EXPECT_EQ(rt.System.Scene, kSceneField);
}

TEST_F(Debug, ALateDisplaySkipsTheBattleLoopsDrawing) {
  // Exactly half of MaxLag, 20, already counts as late: a lag of 9 is drawn, 10 is not.
  host.lag = 10;
  int frames = 0;
  host.onWait = [&] {
    keys.down.reset();
    // The press on the third wait ends the loop, which runs inside RunFromBattle until the screen
    // is left.
    if (++frames == 3) keys.down[kX] = true;
    rt.Input->Sample();
  };
  scene->RunFromBattle();
  EXPECT_EQ(rt.System.Scene, kSceneBattle);
  EXPECT_EQ(host.presents, 0);
}

TEST_F(Debug, DrawFillsTheBackgroundOnceSetUp) {
  // A known colour first, so that a draw before the set-up would show.
  host.board.FillRect(TRect{0, 0, 320, 240}, 1, 2, 3);
  const uint16_t before = host.board.Pixel(5, 5);
  scene->Draw();
  EXPECT_EQ(host.board.Pixel(5, 5), before);
  Frame();
  scene->Draw();
  const TPaletteEntry bg = rt.SystemGraphic->BackgroundColor();
  // The board keeps 16-bit pixels, so the expected colour goes through the same FillRect before it
  // is compared.
  TKivrelBoard probe(1, 1);
  probe.FillRect(TRect{0, 0, 1, 1}, bg.Red, bg.Green, bg.Blue);
  EXPECT_EQ(host.board.Pixel(5, 5), probe.Pixel(0, 0));
  // The windows reach from 32 to 208, so rows 5 and 220 lie outside them and show the bare
  // background.
  EXPECT_EQ(host.board.Pixel(5, 220), probe.Pixel(0, 0));
}

}  // namespace
}  // namespace vsk
