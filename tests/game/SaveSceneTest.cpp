/*
 * Plays the save and load screen through key presses and checks the cursor, scrolling, slot files,
 * sounds and the scene that follows. SaveScene opens the screen directly through the runtime,
 * while EventTitle reaches it from event scripts, as a game with its own title would. In both, an
 * idle frame has to run after opening, because the scene sets itself up in its first update. Saves
 * get chosen time stamps, so the slot the load screen starts on is known in advance.
 */
#include <gtest/gtest.h>

#include "game/GameInterpreters.h"
#include "game/SaveFixture.h"
#include "scenes/LS_SaveFile.h"
#include "script/EventCode.h"

namespace vsk::test {
namespace {

constexpr int kVkDown = 40, kVkUp = 38, kVkZ = 90, kVkEscape = 27;

struct SaveScene : SaveGameFixture {
  // Looked up on each call, so it stays right if the runtime is rebuilt. The cast is unchecked and
  // relies on the type stored at kSceneSaveFile.
  TLcfSaveFileScene& scene() { return static_cast<TLcfSaveFileScene&>(*rt->Scenes[kSceneSaveFile]); }
  // The current scene is set by hand here, and the idle frame lets the screen enter before a test
  // reads it or presses a key.
  void Open(bool saving, bool fromMenu = false) {
    rt->OpenSaveScreen(saving, fromMenu);
    rt->System.Scene = kSceneSaveFile;
    Frame();
  }
  void Frame(int vk = 0) { FrameOf(scene(), vk); }
  void SaveAt(int slot, double stamp) {
    now = stamp;
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(save->SaveSlot(slot));
  }
};

TEST_F(SaveScene, TheLoadScreenOpensOnTheNewestSlotAndTheSaveScreenOnTheLastOne) {
  // Slots 2 and 11 share the newest stamp and slot 9 is older. The cursor is expected on 2, so the
  // lower number wins a tie.
  SaveAt(2, 45100);
  SaveAt(9, 45000);
  SaveAt(11, 45100);
  Open(false);
  EXPECT_EQ(scene().CursorSlot(), 2);
  EXPECT_EQ(scene().TopSlot(), 1);
  EXPECT_TRUE(scene().SlotWindow(2).HoldsGame());
  EXPECT_FALSE(scene().SlotWindow(3).HoldsGame());
  // The space in the database's message comes back as \x01.
  EXPECT_EQ(scene().HelpWindow().Text(), "Load\x01which?");
  Frame(kVkEscape);
  EXPECT_EQ(rt->System.Scene, kSceneTitle);

  // Saving goes by the last slot used, not by stamps: slot 14 has no file here. Three slots show
  // at once, so 14 at the bottom puts 12 at the top.
  rt->System.lastSaveSlot = 14;
  Open(true);
  EXPECT_EQ(scene().CursorSlot(), 14);
  EXPECT_EQ(scene().TopSlot(), 12);
  EXPECT_EQ(scene().HelpWindow().Text(), "Save\x01where?");
}

TEST_F(SaveScene, MovingPastTheThirdSlotScrollsTheList64PixelsOver8Frames) {
  rt->System.lastSaveSlot = 3;
  Open(true);
  ASSERT_EQ(scene().TopSlot(), 1);
  Frame(kVkDown);
  EXPECT_EQ(scene().CursorSlot(), 4);
  EXPECT_EQ(scene().TopSlot(), 2);
  // One row is 64 pixels. The frame of the key press already has the new top slot but draws it a
  // full row off; each later frame takes off 8, so the first gives -56 and the eighth 0.
  EXPECT_EQ(scene().ScrollOffset(), -64);
  std::vector<int> offsets;
  for (int i = 0; i < 8; ++i) {
    Frame();
    offsets.push_back(scene().ScrollOffset());
  }
  EXPECT_EQ(offsets, (std::vector<int>{-56, -48, -40, -32, -24, -16, -8, 0}));
  // While the list moves, the cursor keeps still.
  Frame(kVkUp);
  // Slots 3 and 2 both lie within the rows 2 to 4 now shown, so the cursor moves and the list
  // doesn't.
  EXPECT_EQ(scene().CursorSlot(), 3);
  EXPECT_EQ(scene().TopSlot(), 2);
  Frame(kVkUp);
  EXPECT_EQ(scene().CursorSlot(), 2);
  EXPECT_EQ(scene().TopSlot(), 2);
  EXPECT_EQ(scene().ScrollOffset(), 0);
}

TEST_F(SaveScene, SavingWritesTheCursorSlotCountsItAndGoesBack) {
  for (bool fromMenu : {false, true}) {
    rt->System.lastSaveSlot = 5;
    // Read anew in each pass, because the first pass has already raised it.
    const int32_t count = rt->System.saveCount;
    Open(true, fromMenu);
    Frame(kVkZ);
    EXPECT_TRUE(fs::exists(SlotFile(5)));
    EXPECT_EQ(rt->System.saveCount, count + 1);
    EXPECT_EQ(rt->System.Scene, fromMenu ? kSceneMenu : kSceneField);
    // Leaving clears the entered state, so the next Open sets the screen up again.
    EXPECT_FALSE(scene().Entered());
  }
}

TEST_F(SaveScene, AFailedSaveBuzzesRestoresTheCountersAndStays) {
  // Refuses at Open and hands back a reason, which the test then looks for on stderr.
  struct TRefusingWriter final : IFileWriter {
    bool Open(const fs::path&, std::string& e) override {
      e = "Permission denied";
      return false;
    }
    bool Write(const uint8_t*, size_t, std::string&) override { return false; }
    bool Close(std::string&) override { return false; }
    void Abandon() override {}
    bool Rename(const fs::path&, const fs::path&, std::string&) override { return false; }
    void Remove(const fs::path&) override {}
  } refusing;
  save->Writer = &refusing;
  rt->System.lastSaveSlot = 2;
  rt->System.saveCount = 7;
  Open(true);
  // Moves from slot 2 to 3, so that a last slot left changed by the failed save would show.
  Frame(kVkDown);
  // Eight frames are what a scroll of one row takes, so the list is at rest whether or not it
  // moved.
  for (int i = 0; i < 8; ++i) Frame();
  // Drops the sounds made so far, leaving only what the next key press causes.
  sounds.clear();
  testing::internal::CaptureStderr();
  Frame(kVkZ);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Permission denied"), std::string::npos);
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
  EXPECT_EQ(rt->System.saveCount, 7);
  EXPECT_EQ(rt->System.lastSaveSlot, 2);
  EXPECT_EQ(rt->System.Scene, kSceneSaveFile);
  EXPECT_TRUE(scene().Entered());
  // With the disk writer back, the same key press succeeds and the counters move on from the
  // restored values: 7 to 8 and 2 to 3. It also takes the pointer off the local writer before that
  // goes out of scope.
  save->Writer = &DiskFileWriter();
  Frame(kVkZ);
  EXPECT_EQ(rt->System.saveCount, 8);
  EXPECT_EQ(rt->System.lastSaveSlot, 3);
  EXPECT_TRUE(fs::exists(SlotFile(3)));
}

TEST_F(SaveScene, LoadingPutsTheGameBackOnTheFieldAndAnEmptySlotBuzzes) {
  save->PartyInfo.GainGold(321);
  save->Party.SetPosition(1, 9, 9);
  SaveAt(1, 45000);
  // Replaces the gold and position in memory, so the 321 and 9 checked at the end must come from
  // the file.
  save->StartNewGame();
  rt->System.Scene = kSceneTitle;
  Open(false);
  ASSERT_EQ(scene().CursorSlot(), 1);
  Frame(kVkDown);
  sounds.clear();
  Frame(kVkZ);
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
  EXPECT_EQ(rt->System.Scene, kSceneSaveFile);
  Frame(kVkUp);
  Frame(kVkZ);
  EXPECT_EQ(rt->System.Scene, kSceneField);
  EXPECT_EQ(save->PartyInfo.gold, 321);
  EXPECT_EQ(save->Party.X, 9);
}

// A game's own title screen made of events: a branch on whether any slot
// holds a game, the load screen, quitting.
struct EventTitle : SaveScene {
  void RunScript(std::vector<TLcfEventScriptLine> lines) {
    TLcfEventScriptList script;
    for (auto& l : lines) script.Append(std::move(l));
    // A default line closes the list after the caller's lines.
    script.Append(TLcfEventScriptLine{});
    auto& main = dynamic_cast<TGameInterpreters&>(*save->Interpreters).Main;
    main.Push(script);
    main.RunMain();
  }
  // With indent 1 the line belongs to the branch opened above it, so the switch shows afterwards
  // whether that branch ran.
  static TLcfEventScriptLine SwitchOn(int32_t id, int32_t indent = 0) {
    return TLcfEventScriptLine{ecControlSwitches, indent, "", {0, id, id, 0}};
  }
};

TEST_F(EventTitle, TheBranchOnSavesAndTheLoadScreenThatReturnsToTheMap) {
  // The order matters: the first pass needs a folder without saves, and the second writes one.
  for (bool saved : {false, true}) {
    if (saved) {
      save->PartyInfo.gold = 77;
      SaveAt(2, 45000);
    }
    save->StartNewGame();
    // Differs from the saved 77, so the gold tells cancelling (5) from loading (77).
    save->PartyInfo.gold = 5;
    rt->System.Scene = kSceneField;
    RunScript({TLcfEventScriptLine{ecConditional, 0, "", {11}}, SwitchOn(5, 1), TLcfEventScriptLine{ecBlockEnd, 0, "", {}},
               TLcfEventScriptLine{ecOpenLoad, 0, "", {}}, SwitchOn(6)});
    EXPECT_EQ(rt->System.GetSwitch(5), saved);
    // Here the script command changes the scene itself, without the Open helper.
    EXPECT_EQ(rt->System.Scene, kSceneSaveFile);
    Frame();
    ASSERT_TRUE(scene().Entered());
    EXPECT_FALSE(scene().SaveMode());
    if (!saved) {
      // Cancel goes back to the map, where the script goes on.
      Frame(kVkEscape);
      EXPECT_EQ(rt->System.Scene, kSceneField);
      EXPECT_EQ(save->PartyInfo.gold, 5);
    } else {
      ASSERT_EQ(scene().CursorSlot(), 2);
      Frame(kVkZ);
      EXPECT_EQ(rt->System.Scene, kSceneField);
      EXPECT_EQ(save->PartyInfo.gold, 77);  // the saved game's
    }
  }
  // A battle's page has no map to return to: nothing opens.
  rt->System.Scene = kSceneBattle;
  RunScript({TLcfEventScriptLine{ecOpenLoad, 0, "", {}}});
  EXPECT_EQ(rt->System.Scene, kSceneBattle);
  // The title's own Continue still cancels to the title.
  rt->System.Scene = kSceneTitle;
  // After openings that returned to the map, this one must return to the title, so the way back
  // can't be left over from the last opening.
  rt->OpenLoadScreen(false);
  rt->System.Scene = kSceneSaveFile;
  Frame();
  Frame(kVkEscape);
  EXPECT_EQ(rt->System.Scene, kSceneTitle);
}

TEST_F(EventTitle, QuitEndsTheGameAsTheTitlesQuitDoes) {
  int quits = 0;
  // A counter stands in for the real quit, so the test process keeps running.
  rt->RequestQuit = [&] { ++quits; };
  // Starts away from 0, so that the darkened screen checked below is a real change.
  host.board.Brightness = 100;
  rt->System.Scene = kSceneField;
  RunScript({TLcfEventScriptLine{ecQuitGame, 0, "", {}}, SwitchOn(7)});
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(host.board.Brightness, 0);
  EXPECT_FALSE(rt->System.GetSwitch(7));  // nothing more runs before the end
}

TEST_F(SaveScene, ASlotThatBreaksPastItsHeaderComesBackEmpty) {
  SaveAt(4, 45000);
  auto bytes = ReadAll(SlotFile(4));
  // Cutting three bytes off the end leaves the header whole. The slot still looks filled and gets
  // the cursor, and the damage shows only when the full load runs.
  bytes.resize(bytes.size() - 3);
  WriteAll(SlotFile(4), bytes);
  rt->System.Scene = kSceneTitle;
  Open(false);
  ASSERT_EQ(scene().CursorSlot(), 4);
  ASSERT_TRUE(scene().SlotWindow(4).HoldsGame());
  testing::internal::CaptureStderr();
  Frame(kVkZ);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Save04.lsd"), std::string::npos);
  EXPECT_EQ(rt->System.Scene, kSceneSaveFile);
  // The screen needs one more update before its windows show the slot as empty.
  Frame();
  EXPECT_TRUE(scene().Entered());
  EXPECT_FALSE(scene().SlotWindow(4).HoldsGame());
  EXPECT_FALSE(save->SlotHasGame(4));
}

}  // namespace
}  // namespace vsk::test
