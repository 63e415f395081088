/*
 * Runs the title and game over scenes against a host that only counts the frames they wait for, so
 * the length of a fade or logo can be checked as a number. The fixture wires a runtime with a
 * small database and callbacks that just record, and the tests read sounds, music, slot queries
 * and quits from plain fields. Input goes from the held-key table through Sample and Update to the
 * scene, and every wait samples again, so a key is also seen while a scene blocks. A last test
 * checks which source of the game's code page wins over which.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "data/DataBaseObj.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"
#include "input/HeldKeys.h"
#include "input/MultiInput.h"
#include "platform/Clock.h"
#include "platform/Keys.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_Title.h"
#include "shell/GameRuntime.h"
#include "shell/SystemDefaults.h"

namespace vsk {
namespace {


class Host : public IFrameHost {
 public:
  Host() : board(320, 240) {}
  int Lag() override { return 0; }
  int MaxLag() const override { return 20; }
  void Present() override { ++presents; }
  void WaitFrame() override {
    ++waits;
    if (onWait) onWait();
  }
  void ResetTiming() override {}
  TKivrelBoard& Board() override { return board; }
  TKivrelBoard board;
  int waits = 0, presents = 0;
  // Runs inside each wait, the one point where a test can act while a scene's Update has not
  // returned yet.
  std::function<void()> onWait;
};

constexpr int kVkDown = 40, kVkZ = 90, kVkUp = 38;

struct Title : ::testing::Test {
  Host host;
  test::THeldKeys keys;
  TSimulatedClock clock;
  TGameRuntime rt{TCommandLine(), TGameFacts(), host};
  std::vector<std::string> sounds, music;
  int quits = 0, newGames = 0, loads = 0;
  std::vector<int> slotsAsked;
  bool haveSave = false;

  void SetUp() override {
    rt.Input = std::make_unique<TMultiInput>(keys, clock, false);
    host.onWait = [this] { rt.Input->Sample(); };
    rt.DataBase = std::make_unique<TLcfDataBase>();
    TLcfDataBase& db = *rt.DataBase;
    db.vocabulary.newGame = "New Game";
    db.vocabulary.continueGame = "Continue";
    db.vocabulary.quitGame = "Quit";
    db.system.decisionSound.name = "decision";
    db.system.buzzerSound.name = "buzzer";
    db.system.cursorSound.name = "cursor";
    db.system.titleMusic.name = "title";
    // The defaults are built from db.system and System gets a bare pointer to them, so rt keeps
    // the owning pointer for as long as System uses them.
    rt.SystemDefaults = std::make_unique<TDataBaseSystemDefaults>(db.system);
    rt.System.SetDefaults(rt.SystemDefaults.get());
    TSystemServices services;
    // Resolving a name to itself lets the tests compare recorded sounds and music with the
    // database names directly.
    services.Resolve = [](const std::string&, const std::string& name) {
      return std::optional<std::filesystem::path>(name);
    };
    services.PlaySound = [this](const std::filesystem::path& f, const TLcfSound&) { sounds.push_back(f.string()); };
    services.StartMusic = [this](const std::filesystem::path& f, const TLcfMusic&) { music.push_back(f.string()); };
    rt.System.SetServices(services);
    InstallTitleScenes(rt);
    // Only slot 3 can hold a game, so the recorded queries show whether the search stops at the
    // first hit or goes on.
    rt.SaveSlotHasGame = [this](int slot) {
      slotsAsked.push_back(slot);
      return haveSave && slot == 3;
    };
    rt.RequestQuit = [this] { ++quits; };
    rt.StartNewGame = [this] { ++newGames; };
    rt.OpenLoadScreen = [this](bool fromMap) {
      EXPECT_FALSE(fromMap);
      ++loads;
    };
    // Starts out black, so the first entry has a fade from black whose frames can be counted.
    host.board.Brightness = 0;
    title().Initialize();
    rt.System.Scene = kSceneTitle;
  }
  TLcfTitleScene& title() { return static_cast<TLcfTitleScene&>(*rt.Scenes[kSceneTitle]); }
  // One main-loop frame with a key going down at its start.
  void Frame(int vk = 0) {
    if (vk) keys.down[size_t(vk)] = true;
    rt.Input->Sample();
    rt.Input->Update();
    title().Update();
    // Releasing the key and sampling again makes the same key a new press in the next Frame; the
    // quit test moves down twice this way.
    keys.down.reset();
    rt.Input->Sample();
  }
  // The first frame enters the scene and the next eight let the window finish opening. A failed
  // ASSERT returns only from this helper, so the test calling it still goes on.
  void OpenWindow() {
    Frame();
    for (int i = 0; i < 8; ++i) Frame();
    ASSERT_TRUE(title().CommandWindow().IsActive());
  }
};

TEST_F(Title, FirstEntryShowsTheLogoOnceAndOpensTheCommandWindow) {
  Frame();
  EXPECT_FALSE(rt.Facts.ShowLogo);
  // 10 idle frames, the logo's 10 + 20 + 60 + 10 frames, the title's 34-frame
  // fade from black.
  EXPECT_EQ(host.waits, 10 + 10 + 20 + 60 + 10 + 34);
  EXPECT_EQ(host.board.Brightness, 100);
  EXPECT_EQ(music, std::vector<std::string>{"title"});
  TLcfWindow& w = title().CommandWindow();
  // The longest word, Continue, has 8 characters of 6 pixels, and 16 more make 64. Half of that
  // left of the middle of the 320-pixel board puts X at 160 - 32 = 128.
  EXPECT_EQ(w.Width, 6 * 8 + 16);
  EXPECT_EQ(w.X, 160 - (6 * 8 + 16) / 2);
  EXPECT_EQ(w.Y, 148);
  EXPECT_FALSE(w.IsActive());  // still opening
  // With no game in any slot the search goes through all 15, and continue stays disabled.
  EXPECT_EQ(slotsAsked.size(), 15u);
  EXPECT_FALSE(title().ContinueEnabled());
}

// The logo's 60-frame part falls to 0 while its other parts remain, so 84 waits are left of 144.
// The key counts as held throughout because Frame clears it only after Update has returned.
TEST_F(Title, HoldingDecisionEndsTheLogoAtOnce) {
  keys.down[kVkZ] = true;
  Frame();
  EXPECT_EQ(host.waits, 10 + 10 + 20 + 0 + 10 + 34);
}

TEST_F(Title, CursorMovesWithTheCursorSoundAndWraps) {
  OpenWindow();
  Frame(kVkDown);
  EXPECT_EQ(title().CommandWindow().Cursor, 1);
  EXPECT_EQ(sounds, std::vector<std::string>{"cursor"});
  // Up from 1 gives 0, and up once more wraps to 2, the last of the three commands.
  Frame(kVkUp);
  Frame(kVkUp);
  EXPECT_EQ(title().CommandWindow().Cursor, 2);
}

TEST_F(Title, ContinueWithoutSavesPlaysTheBuzzerAndStays) {
  OpenWindow();
  Frame(kVkDown);
  sounds.clear();
  Frame(kVkZ);
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
  EXPECT_EQ(rt.System.Scene, kSceneTitle);
  EXPECT_EQ(loads, 0);
}

TEST_F(Title, ContinueWithASaveOpensTheLoadScreen) {
  haveSave = true;
  OpenWindow();
  EXPECT_TRUE(title().ContinueEnabled());
  EXPECT_EQ(slotsAsked, (std::vector<int>{1, 2, 3}));  // the first game found ends the search
  Frame(kVkDown);
  Frame(kVkZ);
  EXPECT_EQ(rt.System.Scene, kSceneSaveFile);
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(title().Entered());
  EXPECT_FALSE(title().FirstEntry());
  // Back from the load screen: no logo, no fade from black, the window opens
  // at once with the cursor on continue.
  rt.System.Scene = kSceneTitle;
  Frame();
  EXPECT_TRUE(title().CommandWindow().IsActive());
  EXPECT_EQ(title().CommandWindow().Cursor, 1);
}

TEST_F(Title, NewGameFadesOutAndSwitchesToTheField) {
  OpenWindow();
  // Entering the scene has waited too, so only the difference belongs to the new game's fade.
  const int before = host.waits;
  Frame(kVkZ);
  EXPECT_EQ(sounds, std::vector<std::string>{"decision"});
  EXPECT_EQ(rt.System.Scene, kSceneField);
  EXPECT_EQ(newGames, 1);
  EXPECT_EQ(host.waits - before, 5 + 48 + 16);
}

TEST_F(Title, QuitFadesOutAndAsksToClose) {
  OpenWindow();
  Frame(kVkDown);
  Frame(kVkDown);
  const int before = host.waits;
  Frame(kVkZ);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(host.waits - before, 25);
  EXPECT_EQ(host.board.Brightness, 0);
}

TEST_F(Title, HideTitleShowsNoPictureAndPlaysNoMusic) {
  rt.Facts.ShowTitle = false;
  rt.Facts.ShowLogo = false;
  Frame();
  EXPECT_TRUE(music.empty());
  EXPECT_EQ(title().CommandWindow().Y, 88);
  EXPECT_TRUE(title().CommandWindow().IsActive());  // not animated
}

TEST_F(Title, GameOverWaitsForAKeyThenResets) {
  TLcfGameOverScene& over = static_cast<TLcfGameOverScene&>(*rt.Scenes[kSceneGameOver]);
  over.Initialize();
  host.board.Brightness = 0;
  rt.Input->Update();
  over.Update();
  EXPECT_EQ(host.waits, 100);
  // No key is down yet, so this call returns without a reset. The call after the key press throws,
  // with the total at 200 waits.
  over.Update();
  keys.down[27] = true;
  rt.Input->Sample();
  rt.Input->Update();
  EXPECT_THROW(over.Update(), EKivrelDrawReset);
  EXPECT_EQ(host.waits, 200);
  EXPECT_FALSE(over.Entered());
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

TEST(GameCodePage, OptionThenIniThenTheDatabaseWords) {
  // The process id in the name keeps test processes running side by side out of each other's
  // directory.
  const auto dir = std::filesystem::temp_directory_path() / ("vsk_codepage_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  TLcfDataBase db;
  db.vocabulary.newGame = "\x82\xCD\x82\xB6\x82\xDF\x82\xA9\x82\xE7";
  EXPECT_EQ(ChooseGameCodePage("", dir, &db), "932");
  EXPECT_EQ(ChooseGameCodePage("", dir, nullptr), "1252");
  {
    // The inner block closes the stream, so the text is written out before the next lookup reads
    // the file.
    std::ofstream ini(dir / "VSK_RT.ini");
    ini << "[VSK_RT]\nEncoding=1250\n";
  }
  EXPECT_EQ(ChooseGameCodePage("", dir, &db), "1250");
  // The option wins although the ini file still says 1250, and it comes back as written, not
  // shortened to 932.
  EXPECT_EQ(ChooseGameCodePage("cp932", dir, &db), "cp932");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vsk
