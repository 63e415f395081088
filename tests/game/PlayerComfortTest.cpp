/*
 * Checks two decisions from tables: whether the player starts in full screen, and what a
 * screenshot file is called. Each row becomes a test of its own, named by the row, so a new case
 * needs only a row whose name is unique and made of letters and digits.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "game/PlayerComfort.h"

namespace vsk {
namespace {

struct TFullCase {
  const char* name;
  // True asks for a window, false for full screen; empty means that no option was given.
  std::optional<bool> window;
  std::vector<std::string> words;
  // Empty when the file says nothing; with no option and no word either, the game starts in full
  // screen.
  std::optional<bool> setting;
  bool full;
};

// The command line wins for its run; the file decides only when it is silent.
const TFullCase kFullCases[] = {
    {"NothingSaid", std::nullopt, {}, std::nullopt, true},
    {"FileSaysWindow", std::nullopt, {}, false, false},
    {"FileSaysFull", std::nullopt, {}, true, true},
    {"WindowOptionOverFile", true, {}, true, false},
    {"FullScreenOptionOverFile", false, {}, false, true},
    {"EditorWordOverFile", std::nullopt, {"TestPlay", "ShowTitle", "Window"}, true, false},
    {"EditorWordsWithoutWindow", std::nullopt, {"TestPlay", "ShowTitle", "Full"}, false, true},
    {"TwoWordsLeaveItToTheFile", std::nullopt, {"TestPlay", "ShowTitle"}, false, false},
};

class FullCase : public ::testing::TestWithParam<TFullCase> {};

TEST_P(FullCase, DecidesFullScreen) {
  const TFullCase& c = GetParam();
  TCommandLine cl;
  cl.window = c.window;
  cl.words = c.words;
  TPlayerSettings s;
  s.FullScreen = c.setting;
  EXPECT_EQ(StartsFullScreen(cl, s), c.full);
}

INSTANTIATE_TEST_SUITE_P(PlayerComfort, FullCase, ::testing::ValuesIn(kFullCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Unfit characters are replaced byte by byte: the three characters of the Unicode row are nine
// bytes in UTF-8 and give nine underscores. Dots are kept, and the names "" and ".." get "game" in
// front.
struct TNameCase {
  const char* name;
  const char* game;
  const char* file;
};

// A folder's name never takes the picture outside its folder.
const TNameCase kNameCases[] = {
    {"Plain", "demo", "demo-20270104-193005.png"},
    {"Spaces", "My Game 2", "My_Game_2-20270104-193005.png"},
    {"Slashes", "../../etc/x", ".._.._etc_x-20270104-193005.png"},
    {"DotsOnly", "..", "game..-20270104-193005.png"},
    {"Empty", "", "game-20270104-193005.png"},
    {"Unicode", "町並み", "_________-20270104-193005.png"},
};

class NameCase : public ::testing::TestWithParam<TNameCase> {};

TEST_P(NameCase, NamesTheScreenshot) {
  // The file name holds the local time, so the zone is fixed: in UTC 1799091005 is 4 January 2027,
  // 19:30:05. tzset makes the C library take up the new TZ.
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(ScreenshotFileName(GetParam().game, 1799091005), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(PlayerComfort, NameCase, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vsk
