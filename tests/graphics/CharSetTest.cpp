/*
 * Checks how character frames are cut, faded and cached, and how face pictures are cut from their
 * sets. The character tests share a fixture: fake pictures are registered by name, Acquire loads
 * one and returns its index, DrawCharacter draws from that index, and the board's pixels are
 * compared. Unit sheets carry their own coordinates in their 8 by 8 blocks, so a wrong cut shows
 * up as wrong numbers. The face tests write a real PNG to a temporary folder, or ask for a picture
 * that is not there.
 */
#include <gtest/gtest.h>

#include "field/FieldFixtures.h"
#include "graphics/GR_CharSet.h"
#include "graphics/KivrelPng.h"

#include <unistd.h>

namespace vsk {
namespace {

using test::TUnit;

// The graphic is built from the loader of the pictures, so the pictures must be declared before
// it. The loader is taken before SetUp runs and still has to find the pictures added there.
class CharSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TKivrelSheet units;
    // 288 by 256 pixels hold eight characters, four across and two down. A character is 72 by 128:
    // three patterns of 24 pixels across and four rows of 32 down.
    test::FillUnitSheet(units, 288, 256);
    pictures.Add("CharSet/Units", units);
    TKivrelSheet white;
    white.SetSize(288, 256);
    white.FillRect(white.BoundsRect(), 31);  // index 31 shows as full red
    pictures.Add("CharSet/Red", white);
    board.SetSize(320, 240);
  }

  test::TFakePictures pictures;
  TLcfCharSetGraphic graphic{pictures.Loader()};
  TKivrelBoard board;
};

// Expected units follow from the grid. Character 5 is second in the second line of characters, so
// it starts at unit (9, 16); row 2 adds 2 * 4 units and gives (9, 24).
TEST_F(CharSetTest, FramesAreCutByCharacterRowAndPattern) {
  const int index = graphic.Acquire("Units");
  struct TCase {
    int character, row, pattern;
    TUnit unit;
  } cases[] = {
      {0, 0, 0, {0, 0}}, {5, 2, 0, {9, 24}}, {3, 1, 2, {33, 4}},
      {7, 3, 1, {30, 28}}, {7, 3, 3, {30, 28}},  // pattern 3 shows column 1
  };
  for (const TCase& c : cases) {
    board.Clear();
    graphic.DrawCharacter(board, 100, 100, index, c.character, c.row, c.pattern, 0);
    // The position passed in is the middle of the frame's bottom edge: 100 - 24 / 2 = 88 and 100 -
    // 32 = 68. Columns 87 and 112 lie just outside the frame and must stay black.
    EXPECT_EQ(test::UnitAt(board, 88, 68), c.unit) << c.character << "," << c.row << "," << c.pattern;
    EXPECT_EQ(board.Pixel(87, 68), 0);
    EXPECT_EQ(board.Pixel(112, 68), 0);
  }
  // Out of range values cut nothing.
  board.Clear();
  graphic.DrawCharacter(board, 100, 100, index, 8, 0, 0, 0);
  graphic.DrawCharacter(board, 100, 100, index, 0, 4, 0, 0);
  graphic.DrawCharacter(board, 100, 100, index, 0, 0, -1, 0);
  graphic.DrawCharacter(board, 100, 100, 5, 0, 0, 0, 0);
  EXPECT_TRUE(test::BoardIsBlack(board));
}

TEST_F(CharSetTest, BushDepthDrawsTheLowerRowsAtHalfOpacity) {
  const int index = graphic.Acquire("Red");
  auto redAt = [&](int row) { return board.Pixel(100, 68 + row) >> 11; };
  struct TCase {
    int translucency, bush;
    // A firstLowerRow of 32 means no row is faded separately. Red comes out as (opacity + 1) * 31
    // / 256, rounded down: 128 * 31 / 256 = 15 at opacity 127, and 8 * 31 / 256 = 0 at opacity 7.
    int upperRed, lowerRed, firstLowerRow;
  } cases[] = {
      {0, 0, 31, 31, 32},
      {0, 1, 31, 15, 21},  // opacity 255 over rows 0..20, 127 below
      {0, 2, 31, 15, 16},
      {0, 3, 15, 15, 0},
      {8, 0, 1, 1, 32},  // opacity 15: (16 * 31) / 256 = 1
      {8, 3, 0, 0, 0},   // opacity 7
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "translucency " << c.translucency << " bush " << c.bush);
    board.Clear();
    graphic.Translucency = c.translucency;
    graphic.DrawCharacter(board, 100, 100, index, 0, 0, 0, c.bush);
    for (int row = 0; row < 32; ++row)
      EXPECT_EQ(redAt(row), row < c.firstLowerRow ? c.upperRed : c.lowerRed) << "row " << row;
    EXPECT_EQ(board.Pixel(100, 67), 0);
    EXPECT_EQ(board.Pixel(100, 100), 0);
  }
  EXPECT_EQ(graphic.SheetAt(index).Opacity, 7);  // the sheet keeps the last opacity
  board.Clear();
  graphic.DrawCharacter(board, 100, 100, index, 0, 0, 0, 4);
  EXPECT_TRUE(test::BoardIsBlack(board));
}

TEST_F(CharSetTest, GreyAndTransparencyReachTheSheet) {
  const int index = graphic.Acquire("Units");
  graphic.Grey = true;
  graphic.Transparent = true;
  graphic.DrawCharacter(board, 100, 100, index, 0, 0, 0, 0);
  // Grey and Transparent reach the sheet during a draw, so the sheet is looked at after one. Gray
  // is 0 for a grey picture and 100 for normal colour.
  EXPECT_EQ(graphic.SheetAt(index).Color.Gray, 0);
  EXPECT_TRUE(graphic.SheetAt(index).Transparent);
  graphic.Grey = false;
  graphic.DrawCharacter(board, 100, 100, index, 0, 0, 0, 0);
  EXPECT_EQ(graphic.SheetAt(index).Color.Gray, 100);
  graphic.ClearAll();
  EXPECT_EQ(graphic.Count(), 0);
  EXPECT_FALSE(graphic.Transparent);
}

TEST_F(CharSetTest, CacheFindsNamesWithoutCaseAndLoadsOnce) {
  const int a = graphic.Acquire("Units");
  EXPECT_EQ(graphic.Acquire("UNITS"), a);
  EXPECT_EQ(graphic.IndexOfName("units"), a);
  EXPECT_EQ(graphic.IndexOfName("Other"), -1);
  // Both spellings share one entry, so the loader was asked a single time, under the name used
  // first.
  EXPECT_EQ(pictures.Loads["CharSet/Units"], 1);
  EXPECT_THROW(graphic.Acquire("Missing"), EVskError);
  EXPECT_EQ(graphic.Count(), 1);  // the failed picture is not cached
}

TEST_F(CharSetTest, DoubleByteNamesFoldOnlyTheirSingleByteLetters) {
  TKivrelSheet plain;
  plain.SetSize(288, 256);
  // Katakana "a" (83 41) and "chi" (83 61) differ only in a second byte that
  // looks like 'A' and 'a'.
  for (const char* name : {"\x83\x41", "\x83\x61", "x\x83\x41y"}) pictures.Add(std::string("CharSet/") + name, plain);
  // In the four double-byte pages 0x83 starts a two-byte character, so the byte after it must not
  // be folded. In 1252 it stands alone and the next byte is an ordinary letter.
  struct Case {
    int page;
    const char* first;
    const char* second;
    bool same;
  } cases[] = {
      {932, "\x83\x41", "\x83\x61", false},
      {932, "x\x83\x41y", "X\x83\x41Y", true},  // the single-byte letters still fold
      {936, "\x83\x41", "\x83\x61", false},
      {949, "\x83\x41", "\x83\x61", false},
      {950, "\x83\x41", "\x83\x61", false},
      {1252, "\x83\x41", "\x83\x61", true},  // two single-byte characters: "ƒA" and "ƒa"
  };
  for (const Case& c : cases) {
    // A new graphic for each case keeps names cached under one page from being found under the
    // next.
    TLcfCharSetGraphic g(pictures.Loader());
    g.SetTextRules(CodePageRules(c.page));
    // With the second spelling loadable too, a fold that fails gives a different index instead of
    // a load error.
    if (c.same) pictures.Add(std::string("CharSet/") + c.second, plain);
    const int a = g.Acquire(c.first);
    EXPECT_EQ(g.IndexOfName(c.second) == a, c.same) << c.page << " " << c.second;
    EXPECT_EQ(g.Acquire(c.second) == a, c.same) << c.page;
  }
}

TEST_F(CharSetTest, PurgeTrimsUnusedPicturesDownToNineteen) {
  TKivrelSheet any;
  any.SetSize(288, 256);
  for (int i = 0; i < 25; ++i) pictures.Add("CharSet/c" + std::to_string(i), any);
  for (int i = 0; i < 25; ++i) graphic.Acquire(std::string("c").append(std::to_string(i)));
  graphic.ClearUsed();
  for (int i : {2, 10, 24}) graphic.Acquire("c" + std::to_string(i));
  // Unused entries go from the front until 19 are left: c0, c1, c3, c4, c5 and c6. The later ones
  // move down, c24 from 24 to 18, so an index taken before Purge may no longer fit.
  graphic.Purge();
  ASSERT_EQ(graphic.Count(), 19);
  EXPECT_EQ(graphic.NameAt(0), "c2");
  EXPECT_EQ(graphic.NameAt(1), "c7");
  EXPECT_EQ(graphic.NameAt(18), "c24");

  // With few pictures cached nothing is trimmed.
  graphic.ClearUsed();
  graphic.Purge();
  EXPECT_EQ(graphic.Count(), 19);
}

// Nineteen is a target, not a guarantee: used entries stay, and so does the last one even when it
// is unused.
TEST_F(CharSetTest, PurgeKeepsUsedPicturesAndTheLastEntry) {
  TKivrelSheet any;
  any.SetSize(288, 256);
  for (int i = 0; i < 22; ++i) pictures.Add("CharSet/c" + std::to_string(i), any);
  for (int i = 0; i < 22; ++i) graphic.Acquire(std::string("c").append(std::to_string(i)));
  graphic.ClearUsed();
  for (int i = 0; i < 20; ++i) graphic.Acquire(std::string("c").append(std::to_string(i)));
  graphic.Purge();  // only c20 can go; c21 is the last entry
  ASSERT_EQ(graphic.Count(), 21);
  EXPECT_EQ(graphic.NameAt(20), "c21");
}

TEST(FaceTest, FaceRectanglesFollowTheGrid) {
  EXPECT_EQ(FaceRect(0), Bounds(0, 0, 48, 48));
  EXPECT_EQ(FaceRect(5), Bounds(48, 48, 48, 48));
  EXPECT_EQ(FaceRect(15), Bounds(144, 144, 48, 48));
}

TEST(FaceTest, FaceIsCutFromItsPictureAndMirroredOnRequest) {
  // The process id in the folder name keeps test runs at the same time apart.
  const auto root = std::filesystem::temp_directory_path() / ("vsk_face_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "FaceSet");
  TKivrelSheet set;
  test::FillUnitSheet(set, 192, 192);
  SavePng(set, root / "FaceSet" / "Faces.png");
  test::TFolderLocator locator(root);

  TKivrelSheet face;
  LoadFace(face, locator, "Faces", 5);
  ASSERT_EQ(face.Width(), 48);
  EXPECT_EQ(face.ScanLine(0)[0], 6 + 1);  // unit (6, 6): pixel (0, 0) holds x + 1
  EXPECT_EQ(face.ScanLine(0)[1], 6 + 1);
  LoadFace(face, locator, "Faces", 5, true);
  // Mirroring sends column 40, where the face's last unit starts, to column 47 - 40 = 7. That unit
  // is 6 + 5 = 11 in the set.
  EXPECT_EQ(face.ScanLine(0)[47 - 40], 11 + 1);  // unit (11, 6) mirrored
  EXPECT_THROW(LoadFace(face, locator, "Nobody", 0), EVskError);
  std::filesystem::remove_all(root);
}

TEST(FaceTest, NoFaceAndAMissingFaceDrawNothing) {
  test::TFolderLocator locator(std::filesystem::temp_directory_path() / "vsk_no_such_folder");
  // With NoRtp set, a picture that is not found leaves an empty face and is noted in Missing,
  // where the locator of the test above led to an exception.
  locator.NoRtp = true;
  for (const char* name : {"", "Nobody"}) {
    TKivrelSheet face;
    face.SetSize(48, 48);  // a face shown before
    LoadFace(face, locator, name, 0);
    TKivrelBoard board(64, 64);
    // A coloured background tells a face that draws nothing from one that draws black.
    board.FillRect(Bounds(0, 0, board.Width(), board.Height()), 40, 80, 120);
    const uint16_t background = board.Pixel(0, 0);
    board.Draw(8, 8, face, face.BoundsRect());
    EXPECT_EQ(face.Width(), 0) << name;
    EXPECT_TRUE(test::BoardIs(board, background)) << name;
  }
  EXPECT_EQ(locator.Missing, (std::vector<std::string>{"FaceSet/Nobody"}));
}

}  // namespace
}  // namespace vsk
