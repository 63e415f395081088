// The movie command's way to the display: names resolved in "Movie" with
// its own extensions, and movies that cannot be played told once and
// skipped, so that the script goes on as after a movie.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "graphics/DrawTestRig.h"
#include "graphics/MoviePlayer.h"
#include "shell/GameMovie.h"
#include "shell/RuntimeData.h"

namespace vsk {
namespace {

namespace fs = std::filesystem;

class GameMovie : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs out of each other's folders.
    game = fs::temp_directory_path() / ("vsk_gmovie_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(game / "Movie");
    std::ofstream(game / "VSK_RT.ini") << "[VSK_RT]\nFullPackageFlag=1\n";
    std::ofstream noise(game / "Movie" / "Noise.avi", std::ios::binary);
    // The bytes are a fixed pattern, so each run meets the same unplayable file. The stream closes
    // when SetUp returns, before the test body asks for the movie.
    for (int i = 0; i < 4000; ++i) noise.put(char((i * 7919) >> 3));
    TRuntimeDataOptions o;
    o.gameFolder = game;
    // No file is put at this path, so settings stored on the machine have no part in the result.
    o.settingsFile = game / "no-settings.ini";
    o.report = &report;
    resources = std::make_unique<TRuntimeData>(o);
  }
  void TearDown() override { fs::remove_all(game); }
  int Lines() const {
    const std::string s = report.str();
    return int(std::count(s.begin(), s.end(), '\n'));
  }

  fs::path game;
  // Declared before resources, which is given a pointer to it, so it is destroyed after.
  std::ostringstream report;
  std::unique_ptr<TRuntimeData> resources;
  TDrawRig rig;
};

TEST_F(GameMovie, MoviesThatCannotPlayAreToldOnceAndSkippedAtOnce) {
  rig.draw->SetMoviePlayer(std::make_unique<TBoardMoviePlayer>(*rig.draw));
  struct TRow {
    const char* name;
    const char* told;
  };
  const TRow rows[] = {
      {"Absent", "\"Absent\" in Movie"},
      {"Noise", "\"Noise\" in Movie cannot be used (DirectShow Error("},
      {"../../etc/passwd", "is not looked up"},
      {"C:\\Intro", "is not looked up"},
  };
  for (const auto& r : rows) {
    // The first pass must add one line to the report and the second none, which shows that a
    // failure is remembered by name.
    for (int time = 0; time < 2; ++time) {
      const int before = Lines();
      const int64_t frames = rig.draw->FrameNumber();
      PlayGameMovie(*resources, *rig.draw, r.name, 0, 0, 320, 240);
      EXPECT_EQ(rig.draw->FrameNumber(), frames) << r.name;  // back before a frame passes
      EXPECT_FALSE(rig.draw->MoviePlaying());
      EXPECT_EQ(Lines() - before, time == 0 ? 1 : 0) << r.name << "\n" << report.str();
    }
    EXPECT_NE(report.str().find(r.told), std::string::npos) << report.str();
  }
}

TEST_F(GameMovie, NamesResolveWithTheMovieExtensions) {
  auto recorder = std::make_unique<TMovieRecorder>();
  // The display takes ownership of the recorder, so the checks read it through this plain pointer,
  // which is valid while the display keeps that player.
  TMovieRecorder* rec = recorder.get();
  rig.draw->SetMoviePlayer(std::move(recorder));
  std::ofstream(game / "Movie" / "OnlyMpeg.MPG") << "x";
  std::ofstream(game / "Movie" / "Both.mpg") << "x";
  std::ofstream(game / "Movie" / "Both.avi") << "x";
  std::ofstream(game / "Movie" / "Picture.png") << "x";
  PlayGameMovie(*resources, *rig.draw, "onlympeg", 1, 2, 3, 4);
  PlayGameMovie(*resources, *rig.draw, "Both", 0, 0, 320, 240);
  PlayGameMovie(*resources, *rig.draw, "Picture", 0, 0, 320, 240);  // not a movie extension
  ASSERT_EQ(rec->Requests.size(), 2u);
  EXPECT_EQ(fs::path(rec->Requests[0].File).filename(), "OnlyMpeg.MPG");
  // The call gives position and size while the request holds edges: 1, 2, 3, 4 becomes right 1 + 3
  // = 4 and bottom 2 + 4 = 6.
  EXPECT_EQ(rec->Requests[0].Rect, (TMovieRect{1, 2, 4, 6}));
  // Both.mpg was there too, so .avi comes before .mpg in the extension order.
  EXPECT_EQ(fs::path(rec->Requests[1].File).filename(), "Both.avi");
}

}  // namespace
}  // namespace vsk
