/*
 * Drives picture slots from the outside: a test fills a show or move request, hands it to a slot,
 * steps time with Update and then reads the slot's fields or the pixels Draw leaves on a 320 by
 * 240 board. The pictures are mostly flat areas of known palette indexes, so one pixel tells which
 * picture, half or cell was drawn there. Glides, turns and waves advance by Update, so the number
 * of calls stands for the number of frames. The last test swaps the in-memory pictures for a real
 * folder to see what a failed lookup leaves on the board.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "field/FieldFixtures.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "graphics/KivrelPng.h"

namespace vsk {
namespace {

// Shown at the default (160, 120), the 20 by 10 Card covers x 150 to 169 and y 115 to 124, with
// its index 0 band at x 150 to 153. The 40 by 40 Big covers x 140 to 179 and y 100 to 139. The
// pixel checks below rest on these two boxes.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TKivrelSheet card;
    card.SetSize(20, 10);
    card.FillRect(card.BoundsRect(), 5);
    card.FillRect(Bounds(0, 0, 4, 10), 0);  // a band of index 0 on the left
    pictures.Add("Picture/Card", card);
    TKivrelSheet big;
    big.SetSize(40, 40);
    big.FillRect(big.BoundsRect(), 9);
    pictures.Add("Picture/Big", big);
    board.SetSize(320, 240);
  }

  // Asks for a picture centred on the board. Fields not set here keep the defaults of
  // TPictureShow, so a test sets just those it is about.
  TPictureShow Show(const std::string& name = "Card") {
    TPictureShow s;
    s.Name = name;
    s.X = 160;
    s.Y = 120;
    return s;
  }
  TPictureMove Move(double x, double y, int frames) {
    TPictureMove m;
    m.X = x;
    m.Y = y;
    m.Frames = frames;
    return m;
  }
  // A board pixel holds red in its top five bits, so the shift gives 0 to 31. Red equals the
  // palette index for the pictures read this way: 5 for Card, 9 for Big.
  int RedAt(int x, int y) const { return board.Pixel(x, y) >> 11; }

  // Must stay above slots: members are built in this order, and slots takes its loader from
  // pictures. SetUp adds the sheets later, so the loader has to look names up when a picture is
  // shown.
  test::TFakePictures pictures;
  TLcfgPicture slots{pictures.Loader()};
  TLcfgScreen screen{NoPictures()};
  TKivrelBoard board;
};

TEST_F(PictureTest, ShownPictureIsCentredAndGlidesToItsTarget) {
  TLcfgPictureItem& p = slots.Item(1);
  p.Show(Show());
  slots.Draw(board, screen);
  // The first and last rows of the box hold colour, while one pixel past its right edge and one
  // row below it stay black.
  EXPECT_EQ(RedAt(155, 115), 5);
  EXPECT_EQ(RedAt(169, 124), 5);
  EXPECT_EQ(board.Pixel(170, 124), 0);
  EXPECT_EQ(board.Pixel(155, 125), 0);
  p.MoveTo(Move(160, 0, 60));
  for (int i = 1; i <= 60; ++i) {
    slots.Update();
    // 120 pixels in 60 updates is 2 an update, so 30 updates bring Y from 120 to 60.
    if (i == 30) {
      EXPECT_DOUBLE_EQ(p.Y, 60);
    }
  }
  EXPECT_EQ(p.Y, 0);
  EXPECT_EQ(p.Frames, 0);
}

TEST_F(PictureTest, ScrollingPicturesCarryTheirUnfinishedMove) {
  TLcfgPictureItem& p = slots.Item(2);
  TPictureShow s = Show();
  s.ScrollWithMap = true;
  p.Show(s);
  // Scroll distances are in sixteenths of a pixel: 16 takes Y from 120 to 119, and 8 takes X from
  // 160 to 159.5.
  slots.ScrollWithMapDown(16);
  EXPECT_EQ(p.Y, 119);
  slots.ScrollWithMapRight(8);
  EXPECT_EQ(p.X, 159.5);
  p.MoveTo(Move(100, 100, 10));
  // The picture was at rest, so nothing is carried over and the target is exactly the one asked
  // for.
  EXPECT_EQ(p.TargetY, 100);
  slots.ScrollWithMapUp(32);  // the target moves with the map too
  EXPECT_EQ(p.TargetY, 102);
  for (int i = 0; i < 5; ++i) slots.Update();
  // Half way there: a new move keeps the part not yet travelled.
  const double leftY = p.TargetY - p.Y;
  p.MoveTo(Move(50, 50, 10));
  // The remainder is negative here, as the picture was still on its way up, so the new target lies
  // above 50. The new glide starts from the current position, without a jump.
  EXPECT_DOUBLE_EQ(p.TargetY, 50 + leftY);
  EXPECT_EQ(p.StartY, p.Y);
}

TEST_F(PictureTest, RotationWindsDownAndStopsUpright) {
  TLcfgPictureItem& p = slots.Item(3);
  TPictureShow s = Show();
  s.Effect = 1;
  s.Power = 8;
  p.Show(s);
  for (int i = 0; i < 5; ++i) slots.Update();
  // Power is the angle added per update, 5 * 8 = 40, where 256 is a full turn.
  EXPECT_EQ(p.Angle, 40);
  TPictureMove m = Move(160, 120, 0);
  m.Effect = 0;
  p.MoveTo(m);
  EXPECT_EQ(p.Effect, 0);
  int updates = 0;
  // Effect is already 0, yet the angle runs on to the end of the turn instead of snapping back.
  // The limit of 100 ends the loop if it never gets there.
  while (p.Angle != 0 && updates < 100) {
    slots.Update();
    ++updates;
  }
  EXPECT_EQ(updates, 27);  // 40 + 27 * 8 = 256
  // One more update proves that the turning has ended and does not begin another round.
  slots.Update();
  EXPECT_EQ(p.Angle, 0);
  EXPECT_EQ(p.DrawAngle(), 0);
}

TEST_F(PictureTest, EffectChangesFollowTheirRules) {
  TLcfgPictureItem& p = slots.Item(4);
  TPictureShow s = Show();
  s.Effect = 2;
  s.Power = 6;
  p.Show(s);
  TPictureMove m = Move(160, 120, 3);
  m.Effect = 0;
  p.MoveTo(m);
  // Unlike a rotation, a wave keeps its effect number while its power glides to 0 over the move's
  // frames: 6, 4, 2, 0.
  EXPECT_EQ(p.Effect, 2);
  slots.Update();
  EXPECT_DOUBLE_EQ(p.EffectPower, 4);
  slots.Update();
  slots.Update();
  EXPECT_EQ(p.EffectPower, 0);
  // The wave's phase advances by 8 an update, three times, even while the power fades.
  EXPECT_EQ(p.WaveCounter, 24);

  s.Effect = 1;
  s.Power = 3;
  p.Show(s);
  m.Effect = 2;
  m.Power = 7;
  p.MoveTo(m);
  // Changing from one effect to another does not glide: number and power are both in place before
  // any update.
  EXPECT_EQ(p.Effect, 2);
  EXPECT_EQ(p.EffectPower, 7);

  s.Effect = 0;
  s.Power = 9;
  p.Show(s);
  // Without an effect the requested power of 9 is dropped.
  EXPECT_EQ(p.EffectPower, 0);
}

TEST_F(PictureTest, TransparentColourSplitsThePictureIntoTwoHalves) {
  TLcfgPictureItem& p = slots.Item(5);
  TPictureShow s = Show();
  s.UseTransparentColor = true;
  s.TopTransparency = 0;
  s.BottomTransparency = 100;
  p.Show(s);
  // On white, an undrawn pixel (0xFFFF) can be told from index 0 drawn in its black palette
  // colour.
  board.FillRect(Bounds(0, 0, 320, 240), 255, 255, 255);
  slots.Draw(board, screen);
  for (int y = 115; y < 125; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(board.Pixel(152, y), 0xFFFF);  // index 0 stays transparent
    // The ten rows split at y 120: 115 to 119 follow the top value, 120 to 124 the bottom one, and
    // 100 means unseen.
    EXPECT_EQ(board.Pixel(160, y), y < 120 ? 5 << 11 : 0xFFFF);
  }
  // Written straight to the fields without a new Show, so Draw has to read both values afresh.
  p.BottomTransparency = 0;
  p.TopTransparency = 100;
  board.FillRect(Bounds(0, 0, 320, 240), 255, 255, 255);
  slots.Draw(board, screen);
  EXPECT_EQ(board.Pixel(160, 119), 0xFFFF);
  EXPECT_EQ(board.Pixel(160, 120), 5 << 11);
}

TEST_F(PictureTest, WithoutTransparentColourIndexZeroIsDrawnAndOnlyTheTopTransparencyCounts) {
  TLcfgPictureItem& p = slots.Item(6);
  TPictureShow s = Show();
  s.BottomTransparency = 100;
  p.Show(s);
  board.FillRect(Bounds(0, 0, 320, 240), 255, 255, 255);
  slots.Draw(board, screen);
  EXPECT_EQ(board.Pixel(152, 122), 0);       // index 0 in its palette colour
  EXPECT_EQ(board.Pixel(160, 122), 5 << 11);  // bottom half opaque
}

TEST_F(PictureTest, ErasedSlotDrawsNothingButKeepsItsValues) {
  TLcfgPictureItem& p = slots.Item(7);
  p.Show(Show());
  p.Erase();
  slots.Draw(board, screen);
  EXPECT_TRUE(test::BoardIsBlack(board));
  // Erase clears the name, which alone is enough to stop drawing, and leaves the position for
  // later use.
  EXPECT_EQ(p.X, 160);
  EXPECT_TRUE(p.Name.empty());
}

TEST_F(PictureTest, LaterSlotsLieOnTop) {
  // Slot 2 is filled before slot 1, so the result shows that slot numbers decide the stacking, not
  // the order of the calls.
  slots.Item(2).Show(Show("Card"));
  slots.Item(1).Show(Show("Big"));
  slots.Draw(board, screen);
  EXPECT_EQ(RedAt(160, 120), 5);
  // This point is inside Big but outside Card, so the lower picture is still seen around the upper
  // one.
  EXPECT_EQ(RedAt(145, 105), 9);
}

TEST_F(PictureTest, NumbersOutsideTheSlotsAreRefused) {
  // Valid numbers run from 1 to 50. Item asserts on others, while Slot answers null and leaves the
  // check to its caller.
  EXPECT_THROW(slots.Item(0), EAssertionFailed);
  EXPECT_THROW(slots.Item(51), EAssertionFailed);
  EXPECT_EQ(slots.Slot(-3), nullptr);
  EXPECT_NE(slots.Slot(50), nullptr);
}

TEST_F(PictureTest, SaveKeepsMovementsAndIgnoresSlotsThatDoNotExist) {
  TLcfgPictureItem& p = slots.Item(9);
  TPictureShow s = Show();
  s.Effect = 1;
  s.Power = 5;
  p.Show(s);
  p.MoveTo(Move(10, 20, 30));
  slots.Update();
  TMemoryStream out;
  slots.SaveToStream(out);
  // Append a record for slot 60 by hand: count 51, then the record.
  std::vector<uint8_t> bytes = out.TakeBytes();
  // The count is a variable-length integer. Both 50 and 51 are below 128 and take one byte, so it
  // can be overwritten in place without moving the records behind it.
  ASSERT_EQ(bytes[0], 50);
  bytes[0] = 51;
  TLcfgPictureItem stray(60, NoPictures());
  stray.Name = "Card";
  TMemoryStream strayBytes;
  // A record is the slot number followed by the item's own data, so the number has to be written
  // first.
  strayBytes.WriteVarInt(60);
  stray.SaveToStream(strayBytes);
  bytes.insert(bytes.end(), strayBytes.Bytes().begin(), strayBytes.Bytes().end());

  TLcfgPicture loaded(pictures.Loader());
  TMemoryStream in(bytes);
  loaded.LoadFromStream(in);
  EXPECT_EQ(loaded.Count(), 50u);
  const TLcfgPictureItem& q = loaded.Item(9);
  EXPECT_EQ(q.Name, "Card");
  // One of the 30 frames was used up before saving.
  EXPECT_EQ(q.Frames, 29);
  EXPECT_EQ(q.Angle, p.Angle);
  EXPECT_EQ(q.TargetX, 10);
  // The sheet's width is that of Card, so loading also fetched the picture again by its name.
  EXPECT_EQ(q.SheetBottom.Width(), 20);
}

// What a draw left on the board: the box around every pixel drawn and the
// one index they all show (-1 for several).
struct TDrawn {
  TRect Box;
  int Index = 0;
};
TDrawn DrawnOn(const TKivrelBoard& board) {
  TDrawn d;
  bool any = false;
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) {
      const int index = test::IndexOfColor(board.Pixel(x, y));
      if (index == 0) continue;
      // The first pixel seeds the box. Growing the default box instead would pin its left and top
      // edges to 0.
      if (!any) d = {TRect{x, y, x + 1, y + 1}, index};
      any = true;
      d.Box = TRect{std::min(d.Box.Left, x), std::min(d.Box.Top, y), std::max(d.Box.Right, x + 1),
                    std::max(d.Box.Bottom, y + 1)};
      // Once -1, the value differs from every index and so stays -1.
      if (index != d.Index) d.Index = -1;
    }
  return d;
}

TEST_F(PictureTest, OneCellOfASheetShowsWhereTheWholePictureWould) {
  // Six by six cells of 10 pixels, cell n (row by row from 0) of index n + 1.
  TKivrelSheet dice;
  dice.SetSize(60, 60);
  // Indexes start at 1 because DrawnOn takes index 0 for undrawn.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) dice.FillRect(Bounds(c * 10, r * 10, 10, 10), uint8_t(1 + r * 6 + c));
  pictures.Add("Picture/Dice", dice);
  // Cell 7 of 6 by 6 is row 1, column 1, hence index 8, and its 10 by 10 pixels are centred on
  // (160, 120). With six columns and one row a cell is 10 by 60 and spans six indexes, hence -1. A
  // count above 60 leaves cells less than a pixel wide or high, and nothing is drawn.
  struct TCase {
    const char* what;
    int32_t columns, rows, cell;
    bool transparentColour;
    TRect box;
    int index;
  } cases[] = {
      {"no cells", 0, 0, 9, false, Bounds(130, 90, 60, 60), -1},
      {"one by one", 1, 1, 9, false, Bounds(130, 90, 60, 60), -1},
      {"cell 7", 6, 6, 7, false, Bounds(155, 115, 10, 10), 8},
      {"the last cell", 6, 6, 35, false, Bounds(155, 115, 10, 10), 36},
      {"a row of six", 6, 1, 2, false, Bounds(155, 90, 10, 60), -1},
      // With the transparent colour each cell keeps its own top half.
      {"cell 7, bottom half unseen", 6, 6, 7, true, Bounds(155, 115, 10, 5), 8},
      {"past the last cell", 6, 6, 36, false, {}, 0},
      {"a negative cell", 6, 6, -1, false, {}, 0},
      {"more columns than pixels", 100, 1, 0, false, {}, 0},
      {"more rows than pixels", 1, 0x7FFFFFFF, 0, true, {}, 0},
  };
  for (const TCase& c : cases) {
    TPictureShow s = Show("Dice");
    s.CellColumns = c.columns;
    s.CellRows = c.rows;
    s.Cell = c.cell;
    s.UseTransparentColor = c.transparentColour;
    s.BottomTransparency = c.transparentColour ? 100 : 0;
    slots.Item(1).Show(s);
    board.Clear();
    slots.Draw(board, screen);
    const TDrawn d = DrawnOn(board);
    EXPECT_EQ(d.Box, c.box) << c.what;
    EXPECT_EQ(d.Index, c.index) << c.what;
  }

  // A move keeps the cell, and so does a save.
  TPictureShow s = Show("Dice");
  s.CellColumns = s.CellRows = 6;
  s.Cell = 20;
  slots.Item(2).Show(s);
  slots.Item(2).MoveTo(Move(100, 100, 0));
  slots.Update();
  TLcfgPicture loaded(pictures.Loader());
  TMemoryStream bytes(slots.SaveToBytes());
  loaded.LoadFromStream(bytes);
  const TLcfgPictureItem& q = loaded.Item(2);
  EXPECT_EQ(q.CellColumns, 6);
  EXPECT_EQ(q.CellRows, 6);
  EXPECT_EQ(q.Cell, 20);
  // Cell 20 is row 3, column 2: 20 = 3 * 6 + 2.
  EXPECT_EQ(q.SourceRect(), Bounds(20, 30, 10, 10));
}

TEST_F(PictureTest, HugeAnglesAndOpacitiesStayInRange) {
  TLcfgPictureItem& p = slots.Item(10);
  p.Show(Show());
  p.Effect = 1;
  // The angle is reduced by whole turns when drawing, and the sign is kept: -300 + 256 = -44.
  p.Angle = 1e15 + 0.5;
  EXPECT_GE(p.DrawAngle(), -255);
  EXPECT_LE(p.DrawAngle(), 255);
  p.Angle = -300;
  EXPECT_EQ(p.DrawAngle(), -44);
  p.TopTransparency = -50;
  slots.Draw(board, screen);
  // Opacity is worked out during Draw, so the limits hold for values that never passed through
  // Show.
  EXPECT_EQ(p.SheetTop.Opacity, 255);
  p.TopTransparency = 150;
  slots.Draw(board, screen);
  EXPECT_EQ(p.SheetTop.Opacity, 0);
}

TEST_F(PictureTest, RotatedAndWavedPicturesDraw) {
  TLcfgPictureItem& p = slots.Item(11);
  TPictureShow s = Show("Big");
  s.Effect = 1;
  // 64 of 256 is a quarter turn in a single update.
  s.Power = 64;
  p.Show(s);
  slots.Update();  // a quarter turn: still a square around the centre
  slots.Draw(board, screen);
  EXPECT_EQ(RedAt(160, 120), 9);
  EXPECT_EQ(RedAt(145, 105), 9);
  board.Clear();
  s.Effect = 2;
  s.Power = 2;
  p.Show(s);
  slots.Update();
  slots.Draw(board, screen);
  // A wave shifts parts of the picture, so only the centre is sure to be covered.
  EXPECT_EQ(RedAt(160, 120), 9);
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

TEST(MissingPictureTest, AMissingPictureLeavesItsPlaceUntouched) {
  // The process id keeps test runs in parallel out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("vsk_missing_picture_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Picture");
  TKivrelSheet card;
  card.SetSize(20, 10);
  card.FillRect(card.BoundsRect(), 5);
  test::SetIndexPalette(card);
  SavePng(card, root / "Picture" / "Card.png");
  test::TFolderLocator locator(root);
  locator.NoRtp = true;
  TLcfgPicture slots(SheetLoaderFrom(locator));
  TLcfgScreen screen(NoPictures());
  TPictureShow show;
  show.X = 160;
  show.Y = 120;
  for (const bool transparentColour : {false, true}) {
    show.UseTransparentColor = transparentColour;
    show.Name = "Card";
    // Without this step the slot would be empty anyway; now the old sheet must not show up under
    // the new name.
    slots.Item(1).Show(show);  // a picture shown before, of another size
    show.Name = "Gone";
    slots.Item(1).Show(show);
    TKivrelBoard board(320, 240);
    board.FillRect(Bounds(0, 0, board.Width(), board.Height()), 40, 80, 120);
    const uint16_t background = board.Pixel(0, 0);
    slots.Draw(board, screen);
    EXPECT_TRUE(test::BoardIs(board, background)) << transparentColour;
  }
  EXPECT_FALSE(locator.Missing.empty());
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vsk
