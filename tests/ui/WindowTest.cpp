/*
 * Tests the common list window: cursor movement and scrolling, the opening and closing steps, the
 * skin and the arrows, and next to it the help window and the message pool. Each area of the
 * system graphic gets one colour index, so a single pixel tells which part was drawn there. Keys
 * reach a window through the Repeated callback during one update. Fields such as TopRow and
 * ScrollOffset are then compared directly, or the composed sheet is read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "graphics/GR_System.h"
#include "ui/GameWindows.h"

namespace vsk {
namespace {

// The context gets a graphic, the repeated keys and the cursor sound; its other callbacks stay
// empty unless a test fills them, so a window has to manage without them.
struct Windows : ::testing::Test {
  TLcfSystemGraphic graphic;
  TWindowContext context;
  uint32_t keys = 0;
  int cursorSounds = 0;
  void SetUp() override {
    // Background index 5, frame pieces 6, cursor frames 7 and 8.
    TKivrelSheet& s = graphic.System();
    s.FillRect(Bounds(0, 0, 32, 32), 5);
    s.FillRect(Bounds(32, 0, 32, 32), 6);
    s.FillRect(Bounds(64, 0, 32, 32), 7);
    s.FillRect(Bounds(96, 0, 32, 32), 8);
    context.Graphic = &graphic;
    context.Repeated = [this] { return keys; };
    context.PlayCursorSound = [this] { ++cursorSounds; };
  }
  // One frame with one key firing.
  void Press(TLcfWindow& w, uint32_t key) {
    // The key is cleared after the update, so plain updates that follow advance a scroll or a
    // blink without moving the cursor again.
    keys = key;
    w.Update();
    keys = 0;
  }
  // A window showing `rows` rows of a one- or two-column list.
  void Open(TLcfWindow& w, int rows, int count, int columns = 1) {
    w.Columns = columns;
    // The height is 16 pixels a row and 8 for the border above and below: four rows make 80.
    w.Setup(0, 0, 160, 16 + 16 * rows, false);
    w.ItemCount = count;
    w.Refresh();
    w.SetInputEnabled(true);
  }
};

// Wrapping needs a single column whose items all fit. A step past the visible rows moves TopRow by
// one: from item 3 of 10 in four rows, Down gives item 4 and top row 1. In two columns Down adds
// 2, so item 3 goes to 5, in row 2, and two visible rows then start at row 1. A target without an
// item leaves the cursor in place.
TEST_F(Windows, CursorTable) {
  struct Case {
    int columns, rows, count, start;
    uint32_t key;
    int cursor, topRow;
  } cases[] = {
      {1, 4, 3, 2, kWindowDown, 0, 0},   // a list that fits wraps around
      {1, 4, 3, 0, kWindowUp, 2, 0},
      {1, 4, 10, 3, kWindowDown, 4, 1},  // a longer one stops and scrolls
      {1, 4, 10, 9, kWindowDown, 9, 6},
      {1, 4, 10, 0, kWindowUp, 0, 0},
      {1, 4, 10, 1, kWindowUp, 0, 0},
      {1, 4, 0, 0, kWindowDown, 0, 0},   // nothing to move over
      {2, 4, 5, 4, kWindowRight, 4, 0},
      {2, 4, 5, 3, kWindowDown, 3, 0},   // no item 5 below
      {2, 4, 5, 2, kWindowDown, 4, 0},
      {2, 4, 5, 1, kWindowLeft, 0, 0},
      {2, 4, 5, 0, kWindowLeft, 0, 0},
      {2, 4, 5, 3, kWindowUp, 1, 0},
      {2, 4, 5, 1, kWindowUp, 1, 0},
      {2, 2, 7, 3, kWindowDown, 5, 1},   // onto the row below the visible ones
      {2, 2, 6, 3, kWindowDown, 5, 1},
  };
  for (const Case& c : cases) {
    TLcfWindow w(context);
    Open(w, c.rows, c.count, c.columns);
    w.SetCursor(c.start);
    Press(w, c.key);
    EXPECT_EQ(w.Cursor, c.cursor) << c.columns << "x" << c.count << " from " << c.start << " key " << c.key;
    EXPECT_EQ(w.TopRow, c.topRow) << c.columns << "x" << c.count << " from " << c.start;
  }
}

// SetCursor scrolls just far enough: item 8 becomes the last of four visible rows, 8 - 3 = 5, and
// item 2, above that, becomes the first. An index past the end is cut to the last item.
TEST_F(Windows, MovingPlaysTheCursorSoundAndSetCursorKeepsItVisible) {
  TLcfWindow w(context);
  Open(w, 4, 10);
  Press(w, kWindowDown);
  EXPECT_EQ(cursorSounds, 1);
  Press(w, 0);
  EXPECT_EQ(cursorSounds, 1);
  w.SetCursor(8);
  EXPECT_EQ(w.TopRow, 5);
  w.SetCursor(2);
  EXPECT_EQ(w.TopRow, 2);
  w.SetCursor(50);
  EXPECT_EQ(w.Cursor, 9);
}

// TopRow changes at once and the picture catches up by 4 pixels a frame. The frame of the key
// already counts, so the offset runs -12, -8, -4, 0.
TEST_F(Windows, ScrollingOneRowTakesFourFrames) {
  TLcfWindow w(context);
  Open(w, 4, 10);
  w.SetCursor(3);
  Press(w, kWindowDown);
  EXPECT_EQ(w.TopRow, 1);
  EXPECT_EQ(w.ScrollOffset, -12);
  Press(w, kWindowDown);  // keys do nothing while scrolling
  EXPECT_EQ(w.Cursor, 4);
  w.Update();
  w.Update();
  EXPECT_EQ(w.ScrollOffset, 0);
}

// A list whose item i is drawn as a block of index 20 + i, to see what the
// scrolled window shows.
class NumberedList : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // The block covers four rows from y + 2, so the tests can read the item's number one pixel
  // inside it, at y + 3.
  void DrawItem(int x, int y, int index) override {
    ContentsSheet.FillRect(Bounds(x, y + 2, 4, 4), static_cast<uint8_t>(20 + index));
  }
};

TEST_F(Windows, ScrolledRingShowsTheRightRowsAtEveryTopRow) {
  NumberedList w(context);
  Open(w, 4, 20);
  for (int step = 0; step < 8; ++step) {
    // With the cursor on the last visible row, Down scrolls by exactly one row; the key's frame
    // and the three updates finish the move.
    w.SetCursor(w.TopRow + 3);
    Press(w, kWindowDown);
    for (int f = 0; f < 3; ++f) w.Update();
    ASSERT_EQ(w.ScrollOffset, 0);
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(w.WindowSheet.ScanLine(8 + 16 * r + 3)[9], 20 + w.TopRow + r) << "top " << w.TopRow << " row " << r;
  }
  // Half-way through a scroll the ring unwraps at the pixel offset.
  w.SetCursor(w.TopRow + 3);
  // One frame into the scroll the new top row is still 12 pixels below its final place, which is
  // why the probe adds 12.
  Press(w, kWindowDown);
  w.ComposeScroll();
  EXPECT_EQ(w.WindowSheet.ScanLine(8 + 12 + 3)[9], 20 + w.TopRow);
}

// Each half of the window is 32 high, and frame f cuts 32 * (7 - f) / 7 from it, rounded down:
// frame 1 cuts 27 and leaves 10, frame 7 cuts nothing. Closing takes the same cuts in reverse and
// stays at 0 for one more frame before the window is gone. The rectangle is read before each
// update, so the first entry is the state right after the call.
TEST_F(Windows, OpeningAndClosingHeights) {
  TLcfWindow w(context);
  w.Setup(10, 20, 100, 64, true);
  std::vector<int> heights;
  for (int f = 0; f < 8; ++f) {
    heights.push_back(w.DrawRect().Height());
    w.Update();
  }
  EXPECT_EQ(heights, (std::vector<int>{0, 64 - 2 * 27, 64 - 2 * 22, 64 - 2 * 18, 64 - 2 * 13, 64 - 2 * 9,
                                       64 - 2 * 4, 64}));
  EXPECT_TRUE(w.IsActive());
  EXPECT_EQ(w.DrawRect(), Bounds(10, 20, 100, 64));
  w.Close();
  // A closing window is no longer active, although it exists until its last step.
  EXPECT_FALSE(w.IsActive());
  heights.clear();
  for (int f = 0; f < 8; ++f) {
    ASSERT_TRUE(w.Exists());
    heights.push_back(w.DrawRect().Height());
    w.Update();
  }
  EXPECT_EQ(heights, (std::vector<int>{64 - 2 * 4, 64 - 2 * 9, 64 - 2 * 13, 64 - 2 * 18, 64 - 2 * 22,
                                       64 - 2 * 27, 0, 0}));
  EXPECT_FALSE(w.Exists());
  // A set-up during a pending close cancels it.
  w.Setup(0, 0, 64, 64, false);
  w.Close();
  w.Setup(0, 0, 64, 64, false);
  // Ten updates outlast the eight that a close takes, so a close still pending would have removed
  // the window by now.
  for (int f = 0; f < 10; ++f) w.Update();
  EXPECT_TRUE(w.IsActive());
}

// The cursor reaches 4 pixels past the 144 wide contents on both sides, from x 4 to 156. While
// input is on its two frames swap after ten updates, and turning input off shows the second one.
TEST_F(Windows, CursorBlinksAndAnEmptyListShowsItOnItsFirstSlot) {
  TLcfWindow w(context);
  Open(w, 3, 3);
  const TRect r = w.GetCursorRect(0);
  EXPECT_EQ(r, (TRect{4, 8, 4 + 144 + 8, 24}));
  EXPECT_EQ(w.WindowSheet.ScanLine(r.Top)[r.Left], 7);  // frame 0 while input is on
  for (int f = 0; f < 10; ++f) w.Update();
  EXPECT_EQ(w.WindowSheet.ScanLine(r.Top)[r.Left], 7);
  w.Update();  // the eleventh frame shows the other cursor frame
  EXPECT_EQ(w.WindowSheet.ScanLine(r.Top)[r.Left], 8);
  w.SetInputEnabled(false);
  EXPECT_EQ(w.WindowSheet.ScanLine(r.Top)[r.Left], 8);  // frame 1 while input is off

  // An empty item or skill list still shows its cursor, on a slot it
  // cannot leave.
  TLcfWindow empty(context);
  Open(empty, 3, 0, 2);
  EXPECT_EQ(empty.WindowSheet.ScanLine(r.Top)[r.Left], 7);
  for (int f = 0; f < 11; ++f) empty.Update();
  EXPECT_EQ(empty.WindowSheet.ScanLine(r.Top)[r.Left], 8);
  // With no items the keys neither move the cursor nor play its sound.
  for (uint32_t key : {kWindowDown, kWindowUp, kWindowRight, kWindowLeft}) Press(empty, key);
  EXPECT_EQ(empty.Cursor, 0);
  EXPECT_EQ(cursorSounds, 0);
  empty.SetInputEnabled(false);
  EXPECT_EQ(empty.WindowSheet.ScanLine(r.Top)[r.Left], 8);
}

// Setting a window up again at the same size must leave nothing of the
// previous set-up: wherever the new window sheet holds colour 0, so must the
// skin that Refresh copies back.
TEST_F(Windows, ASecondSetUpAtTheSameSizeKeepsNothingOfTheFirst) {
  // The lambda reads the flag at the time of the call, so a case can change it between two set-ups
  // of the same window.
  bool translucent = false;
  context.TranslucentWindows = [&] { return translucent; };
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"opaque, then translucent", [&] { translucent = true; }},
      {"a system graphic whose background has holes", [&] { graphic.System().FillRect(Bounds(0, 0, 16, 32), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    translucent = false;
    // The second case cuts holes into the background, so it is filled again for each case before
    // the first set-up.
    graphic.System().FillRect(Bounds(0, 0, 32, 32), 5);
    TLcfWindow w(context);
    w.SetupAndRefresh(0, 0, 160, 64, false);
    c.change();
    w.SetupAndRefresh(0, 0, 160, 64, false);
    // A new window set up under the changed conditions has no past and serves as the expected
    // picture.
    TLcfWindow fresh(context);
    fresh.SetupAndRefresh(0, 0, 160, 64, false);
    auto differing = [](const TKivrelSheet& a, const TKivrelSheet& b) {
      int n = 0;
      for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.ScanLine(y)[x] != b.ScanLine(y)[x];
      return n;
    };
    EXPECT_EQ(differing(w.SkinSheet, fresh.SkinSheet), 0);
    EXPECT_EQ(differing(w.WindowSheet, fresh.WindowSheet), 0);
    // Two equal sheets could both be wrong, so one pixel inside the frame is also checked to be 0
    // itself.
    EXPECT_EQ(w.SkinSheet.ScanLine(32)[40], 0);
  }
}

TEST_F(Windows, ArrowsBlinkWithAFortyFramePeriodWhereItemsLieBeyond) {
  // Arrows of index 9 over a board of colour 0.
  graphic.System().FillRect(Bounds(40, 8, 16, 16), 9);
  // The arrows have to become pure white, as the board holds RGB565 colours and not indices; white
  // reads as 0xFFFF there.
  graphic.System().SetPaletteEntry(9, 255, 255, 255);
  graphic.System().UpdatePalette();
  TLcfWindow w(context);
  Open(w, 4, 10);
  TKivrelBoard board(320, 240);
  // The probes lie one pixel inside the arrows: these are 16 wide and centred at x 80 of 160, one
  // at the top edge and one in the last 8 of the 80 rows.
  auto arrows = [&] {
    board.Clear();
    w.Draw(board);
    return std::pair<bool, bool>{board.Pixel(80 - 8 + 1, 1) == 0xFFFF, board.Pixel(80 - 8 + 1, 80 - 8 + 1) == 0xFFFF};
  };
  w.FrameCounter = 0;
  EXPECT_EQ(arrows(), (std::pair<bool, bool>{false, true}));
  w.FrameCounter = 20;
  EXPECT_EQ(arrows(), (std::pair<bool, bool>{false, false}));
  w.FrameCounter = 40;
  // Top row 6 and four visible rows reach the end of the 10 items, so the lower arrow goes and the
  // upper one appears.
  w.TopRow = 6;
  EXPECT_EQ(arrows(), (std::pair<bool, bool>{true, false}));
}

// The text is stored with its spaces already turned into \x01, and Text returns that form. Dispose
// empties it.
TEST_F(Windows, HelpTextHasNarrowSpaces) {
  TLcfHelpWindow help(context);
  help.Setup(0, 0, 320, 32, false);
  help.SetText("one two three");
  EXPECT_EQ(help.Text(), "one\x01two\x01three");
  help.Dispose();
  EXPECT_EQ(help.Text(), "");
  EXPECT_FALSE(help.Exists());
}

TEST(MessagePool, KeepsLinesInOrder) {
  TLcfMessagePool pool;
  pool.Add("a");
  pool.Add("b");
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(pool.TakeFirst(), "a");
  EXPECT_EQ(pool.TakeFirst(), "b");
  // An empty pool gives an empty string and no error, so a caller that may add empty lines has to
  // ask Count to tell the two apart.
  EXPECT_EQ(pool.TakeFirst(), "");
  pool.Add("c");
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

// Goes through empty, negative and tiny windows and one that reaches past the board, with zero,
// one and three columns. The item count is set without a refresh, and the idle frames let a
// started scroll run out. Drawing has no expected picture; the calls must return, and the window
// must still close within ten updates.
TEST_F(Windows, DegenerateSizesDoNotBreakTheWindow) {
  TKivrelBoard board(320, 240);
  const int sizes[][4] = {{0, 0, 0, 0}, {-5, -5, -10, -10}, {300, 230, 100, 100}, {0, 0, 8, 15}, {0, 0, 20, 17}};
  for (const auto& s : sizes) {
    for (int columns : {0, 1, 3}) {
      TLcfWindow w(context);
      w.Columns = columns;
      w.SetupAndRefresh(s[0], s[1], s[2], s[3], true);
      w.SetInputEnabled(true);
      w.ItemCount = 7;
      const uint32_t presses[] = {kWindowDown, kWindowDown, kWindowUp, kWindowRight, kWindowLeft, 0, 0, 0, 0, 0};
      for (uint32_t key : presses) {
        Press(w, key);
        w.Draw(board);
      }
      w.SetCursor(6);
      w.Close();
      for (int f = 0; f < 10; ++f) w.Update();
      EXPECT_FALSE(w.Exists());
    }
  }
}

}  // namespace
}  // namespace vsk
