/*
 * Runs short scripts through the main interpreter and checks what they do to the sound and the
 * screen, and what the message window can ask of the game. A rig builds the runtime, database,
 * save data and field scene and joins them; its run helper pushes a script and steps it until it
 * ends. Effects are seen through hooks that append to a log and through a host that counts the
 * frames waited for.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/DataBaseObj.h"
#include "field/LS_Field.h"
#include "game/GameInterpreters.h"
#include "game/SaveData.h"
#include "graphics/FrameHost.h"
#include "script/EventCode.h"
#include "graphics/NoFrameHost.h"

namespace vsk {
namespace {

// The interpreters as the game wires them, with the field scene, on a
// database made in code.
// Counts the frames the game waits for.
struct TCountingHost : test::TNoFrameHost {
  void WaitFrame() override { ++waits; }
  int waits = 0;
};

struct GameRig {
  // Stands before rt, which is built with it. Members are destroyed in reverse order, so the host
  // also outlives the runtime and what is built on it.
  TCountingHost host;
  TGameRuntime rt{TCommandLine(), TGameFacts(), host};
  std::unique_ptr<TLcfgSaveData> data;
  std::unique_ptr<TLcfFieldScene> field;
  // Borrowed: data owns the interpreters.
  TGameInterpreters* interpreters = nullptr;
  GameRig() {
    // The database is in place before the save data and the field scene are built on the runtime.
    rt.DataBase = std::make_unique<TLcfDataBase>();
    data = std::make_unique<TLcfgSaveData>(rt, [this](TLcfgSaveData& d) { return CreateGameInterpreters(rt, d); });
    field = std::make_unique<TLcfFieldScene>(rt);
    data->ConnectFieldScene(*field);
    interpreters = dynamic_cast<TGameInterpreters*>(data->Interpreters.get());
    interpreters->ConnectFieldScene(*field);
    ConnectMessageWindow(rt, *data, *field);
  }
  void Run(std::vector<TLcfEventScriptLine> lines) {
    TLcfEventScriptList s;
    for (auto& l : lines) s.Append(std::move(l));
    s.Append(TLcfEventScriptLine{});
    interpreters->Main.Push(s);
    // Ten passes at most, so a script that does not finish cannot hang the test.
    for (int i = 0; i < 10 && interpreters->IsRunning(); ++i) interpreters->RunMain();
  }
};

TEST(GameInterpreters, AMovieStopsWaveMusicPlaysAndStartsTheMusicAgain) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vsk_movie_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "wave.wav") << "RIFF....WAVE";
  GameRig rig;
  std::vector<std::string> log;
  TSystemServices& svc = rig.rt.System.Services();
  svc.Resolve = [&](const std::string& folder, const std::string& name) -> std::optional<fs::path> {
    if (folder == "Music") return dir / "wave.wav";
    if (folder == "Movie" && name == "Intro") return dir / "intro.avi";
    return std::nullopt;
  };
  svc.FadeOutMusic = [&](int32_t ms) { log.push_back("fade " + std::to_string(ms)); };
  svc.StartMusic = [&](const fs::path&, const TLcfMusic& m) { log.push_back("music " + std::to_string(m.fadeIn)); };
  // The hook gets the script's name; it looks the file up and tells once of
  // one it cannot play.
  rig.rt.PlayMovie = [&](const std::string& name, int x, int y, int w, int h) {
    log.push_back(name + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                  std::to_string(w) + "x" + std::to_string(h));
  };
  rig.rt.System.currentMusic.name = "Theme";
  // Differs from the 0 expected in the log: after a movie the music comes back without this
  // fade-in.
  rig.rt.System.currentMusic.fadeIn = 900;
  rig.rt.System.SetVariable(1, 7);
  // The first number tells how the position is read. With 0, the 10 and 20 are the place itself;
  // with 1 they are variable numbers, so 1 and 1 both give variable 1, which holds 7. The size is
  // taken as written both times. The second movie has no file, yet the hook is called and the
  // music stops and starts around it.
  rig.Run({TLcfEventScriptLine{ecPlayMovie, 0, "Intro", {0, 10, 20, 160, 120}},
           TLcfEventScriptLine{ecPlayMovie, 0, "Missing", {1, 1, 1, 8, 8}}});
  EXPECT_EQ(log, (std::vector<std::string>{"fade 0", "Intro 10,20 160x120", "music 0", "fade 0", "Missing 7,7 8x8",
                                           "music 0"}));
  fs::remove_all(dir);
}

TEST(GameInterpreters, ASecondEraseScreenOnABlackScreenTakesNoFrames) {
  // The fade and random blocks.
  for (int32_t type : {0, 1}) {
    GameRig rig;
    rig.Run({TLcfEventScriptLine{ecEraseScreen, 0, "", {type}}});
    const int first = rig.host.waits;
    EXPECT_EQ(rig.host.Board().Brightness, 0) << type;
    EXPECT_GT(first, 0) << type;
    // The same rig is still black from the first run, so two more erases must leave the count
    // where it was.
    rig.Run({TLcfEventScriptLine{ecEraseScreen, 0, "", {type}}, TLcfEventScriptLine{ecEraseScreen, 0, "", {type}}});
    EXPECT_EQ(rig.host.waits, first) << type;
  }
}

TEST(GameInterpreters, TheMessageWindowKnowsTheHeroAndThePartysGold) {
  GameRig rig;
  // Set after the rig has wired the window, so 321 shows that the hook reads the gold when it is
  // called.
  rig.data->PartyInfo.gold = 321;
  ASSERT_TRUE(rig.rt.Windows.Gold);
  EXPECT_EQ(rig.rt.Windows.Gold(), 321);
  ASSERT_TRUE(rig.rt.Windows.HeroScreenY);
  EXPECT_EQ(rig.rt.Windows.HeroScreenY(), rig.data->Party.ScreenY());
}

}  // namespace
}  // namespace vsk
