/*
 * Checks the sounds and system graphic that stand in for missing files when the game is played
 * without the run-time package. The fixture runs each test twice, with and without that option, on
 * a nearly empty game folder. It sets up the normal resource lookup first; a test then installs
 * the built-in parts and asks through the same interfaces the runtime uses.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"
#include "shell/BuiltinFallbacks.h"
#include "shell/GameRuntime.h"
#include "shell/LGD_System.h"
#include "shell/RuntimeData.h"

namespace vsk {
namespace {

// Reports no lag and neither shows nor waits, so the tests need no display and do not depend on
// time.
class Host : public IFrameHost {
 public:
  Host() : board(320, 240) {}
  int Lag() override { return 0; }
  int MaxLag() const override { return 20; }
  void Present() override {}
  void WaitFrame() override {}
  void ResetTiming() override {}
  TKivrelBoard& Board() override { return board; }
  TKivrelBoard board;
};

// A game folder with nothing in it but what a test adds, played with or
// without --no-rtp; the system state resolves as the game's session does.
struct Fallbacks : ::testing::TestWithParam<bool> {
  Host host;
  TGameRuntime rt{TCommandLine(), TGameFacts(), host};
  std::filesystem::path folder;
  std::ostringstream report;

  void SetUp() override {
    // The process number keeps test programs that run side by side out of each other's folders.
    folder = std::filesystem::temp_directory_path() / ("vsk_fallbacks_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Sound");
    TRuntimeDataOptions o;
    o.gameFolder = folder;
    o.noRtp = GetParam();
    o.settingsFile = folder / "settings.ini";
    o.report = &report;
    rt.Resources = std::make_unique<TRuntimeData>(o);
    // Has to be in place before the built-in sounds are installed, since both the game's own files
    // and the substitutes are then looked up through it.
    rt.System.Services().Resolve = [this](const std::string& f, const std::string& name) {
      return ResolveGameResource(*rt.Resources, f, name);
    };
    const char* names[] = {"Click", "Yes", "No", "Buzz"};
    const TSoundKind kinds[] = {skCursor, skDecision, skCancel, skBuzzer};
    for (int i = 0; i < 4; ++i) {
      TLcfSound s;
      s.name = names[i];
      rt.System.SetSound(kinds[i], s);
    }
    // A named sound outside the four interface kinds, used to show that it gets no substitute.
    TLcfSound battle;
    battle.name = "Fanfare";
    rt.System.SetSound(skBattleStart, battle);
    rt.SystemGraphic = std::make_unique<TLcfSystemGraphic>();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_P(Fallbacks, MissingInterfaceSoundsAreBuiltInOnlyWithoutThePackage) {
  const bool noRtp = GetParam();
  // The game's own file always wins.
  std::filesystem::path own = folder / "Sound" / "Yes.wav";
  // Only the lookup is tested, so the file needs a name and no playable content.
  std::ofstream(own) << "RIFF";
  InstallBuiltinSounds(rt);
  auto& resolve = rt.System.Services().Resolve;
  const auto cursor = resolve("Sound", "Click");
  if (noRtp) {
    ASSERT_TRUE(cursor);
    // The numbers follow the order cursor, decision, cancel, buzzer: 0 for the first and 3 for the
    // last.
    EXPECT_EQ(cursor->string(), BuiltinSoundName(0));
    EXPECT_EQ(resolve("Sound", "Buzz")->string(), BuiltinSoundName(3));
  } else {
    EXPECT_FALSE(cursor);
  }
  EXPECT_EQ(resolve("Sound", "Yes")->filename(), "Yes.wav");
  // Only the four interface sounds have stand-ins.
  EXPECT_FALSE(resolve("Sound", "Fanfare"));
  // The name alone is not enough; the same name asked for as music stays missing.
  EXPECT_FALSE(resolve("Music", "Click"));
}

TEST_P(Fallbacks, MissingSystemGraphicsAreBuiltInOnlyWithoutThePackage) {
  const bool noRtp = GetParam();
  InstallBuiltinSystemGraphic(rt);
  TLcfSystemGraphic& g = *rt.SystemGraphic;
  // An empty path tells the loader that no file was found, for whichever name it asks.
  auto missing = [](const std::string&, const std::string&) { return std::filesystem::path(); };
  g.LoadGraphics(missing, "Gone", "Gone2", "");
  const TKivrelSheet& system = g.System();
  ASSERT_EQ(system.Width(), TLcfSystemGraphic::kSystemWidth);
  // Counts the pixels that do not have palette index 0, which a sheet left blank has none of.
  int drawn = 0;
  for (int y = 0; y < system.Height(); ++y)
    for (int x = 0; x < system.Width(); ++x) drawn += system.ScanLine(y)[x] != 0;
  if (noRtp) {
    // A window background, frame, cursor and text colours to draw with.
    EXPECT_GT(drawn, 160 * 80 / 2);
    // Takes the palette colour of one pixel in the text colour area; text drawn in pure black
    // would fail here.
    const TPaletteEntry text = system.Palette[system.ScanLine(52)[2]];
    EXPECT_GT(text.Red + text.Green + text.Blue, 0);
  } else {
    EXPECT_EQ(drawn, 0);
  }
}

// The parameter is the fixture's noRtp option, so false is the run with the package. The function
// only gives the two runs readable names.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutPackage, Fallbacks, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "NoRtp" : "WithPackage"; });

}  // namespace
}  // namespace vsk
