/*
 * Runs the whole player inside the test process, with a made-up command line, and judges it by its
 * exit status, its output and the files it leaves. The later tests build a tiny game folder,
 * damage or rename one thing in it, and play it headless for a few frames so that the run ends by
 * itself. Status 0 means a run that went well, 1 a game that could not be started and 2 a wrong
 * option.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/Messages.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "game/Player.h"

namespace vsk {
namespace {

// The argument pointers point into the strings of args, so the program name is inserted first: a
// later insertion could move the strings and leave the pointers dangling.
int RunArgs(std::vector<std::string> args) {
  args.insert(args.begin(), "vsk_rt");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return RunPlayer(int(argv.size()), argv.data());
}

TEST(RunPlayer, ExitStatusOfTheStartUpChecks) {
  // Both streams are captured over all four runs, so the searches below look through the joined
  // output of them all.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunArgs({"--help"}), 0);
  EXPECT_EQ(RunArgs({"--version"}), 0);
  EXPECT_EQ(RunArgs({"--bogus"}), 2);
  EXPECT_EQ(RunArgs({"--game", "/no/such/folder", "--headless"}), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("usage:"), std::string::npos);
  EXPECT_NE(out.find("vsk_rt "), std::string::npos);
  EXPECT_NE(err.find("unknown option --bogus"), std::string::npos);
  EXPECT_NE(err.find("/no/such/folder"), std::string::npos);
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

// A game folder with an empty database and map tree, carrying everything it
// needs itself.
std::filesystem::path MakeTinyGame(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left behind.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  TLcfDataBase db;
  db.SaveToFile(dir);
  TLcfMapTree tree;
  TMemoryStream(tree.SaveFile()).SaveToFile(dir / "vsk_rt.LMT");  // names resolve ignoring case
  // The flag lets the game start without the run-time package; the tests that need the package to
  // be missed delete this file. The caller removes the folder.
  std::ofstream(dir / "VSK_RT.ini") << "[VSK_RT]\nFullPackageFlag=1\nGameTitle=Tiny\n";
  return dir;
}

TEST(RunPlayer, HeadlessRunEndsAfterItsFrames) {
  const auto dir = MakeTinyGame("vsk_tiny_game");
  const auto shot = dir / "shot.png";
  // The picture is asked for at frame 25, inside the 30 frames of the run; at a later frame than
  // the last there would be no file to find.
  EXPECT_EQ(RunArgs({"--game", dir.string(), "--headless", "--frames", "30", "--screenshot",
                     "25:" + shot.string()}),
            0);
  EXPECT_TRUE(std::filesystem::exists(shot));
  std::filesystem::remove_all(dir);
}

// The start-up check finds the database ignoring case, as every other file
// of a game unpacked on Linux; the game must then load that same file.
TEST(RunPlayer, DatabaseNamedInAnotherCasePlays) {
  const auto dir = MakeTinyGame("vsk_case_game");
  std::filesystem::rename(dir / "VSK_RT.ldb", dir / "vsk_rt.LDB");
  EXPECT_EQ(RunArgs({"--game", dir.string(), "--headless", "--frames", "30"}), 0);
  std::filesystem::remove_all(dir);
}

TEST(RunPlayer, BrokenDatabaseEndsWithItsMessage) {
  const auto dir = MakeTinyGame("vsk_broken_game");
  // The first byte gives the right length, 11, and 11 characters follow, but the last is wrong.
  // The load therefore fails on the header's text and not on its length.
  std::ofstream(dir / "VSK_RT.ldb", std::ios::trunc) << "\x0bLcfDataBasX";
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunArgs({"--game", dir.string(), "--headless", "--frames", "30"}), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(Message(kMsgBadHeader)), std::string::npos) << err;
  std::filesystem::remove_all(dir);
}

TEST(RunPlayer, GameWithoutPackageOrFlagDoesNotStart) {
  const auto dir = MakeTinyGame("vsk_no_rtp_game");
  std::filesystem::remove(dir / "VSK_RT.ini");
  const auto cfg = dir / "config";
  // Points the player at a settings folder of the test's own, so that the settings of whoever runs
  // the tests cannot name a package and let the game start. The message must name the settings
  // file in this folder.
  setenv("VSK_RT_CONFIG_DIR", cfg.c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunArgs({"--game", dir.string(), "--headless", "--frames", "5"}), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(Message(kMsgRtpMissing)), std::string::npos) << err;
  // The second line tells how to play on.
  EXPECT_NE(err.find("--no-rtp plays the game without the run-time package; --rtp DIR names one"), std::string::npos)
      << err;
  EXPECT_NE(err.find((cfg / "settings.ini").string()), std::string::npos) << err;
  // The same folder plays once the option waives the package, so nothing else in it was at fault.
  EXPECT_EQ(RunArgs({"--game", dir.string(), "--headless", "--frames", "5", "--no-rtp"}), 0);
  unsetenv("VSK_RT_CONFIG_DIR");
  std::filesystem::remove_all(dir);
}

TEST(RunPlayer, FolderWithoutDatabaseIsNoGame) {
  // Said before the missing package, and for every mode.
  const auto dir = MakeTinyGame("vsk_no_database");
  std::filesystem::remove(dir / "VSK_RT.ldb");
  // With the flag gone too, the package would also be missed. That its message stays away shows
  // that the database is looked for first.
  std::filesystem::remove(dir / "VSK_RT.ini");
  const auto cfg = dir / "config";
  setenv("VSK_RT_CONFIG_DIR", cfg.c_str(), 1);
  for (const char* mode : {"--headless", "--check", "--no-rtp"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunArgs({"--game", dir.string(), mode, "--frames", "5"}), 1) << mode;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no game in " + dir.string() + ": VSK_RT.ldb not found"), std::string::npos) << err;
    EXPECT_EQ(err.find(Message(kMsgRtpMissing)), std::string::npos) << err;
  }
  unsetenv("VSK_RT_CONFIG_DIR");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vsk
