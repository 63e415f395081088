/*
 * Runs a list window: Setup sizes and clears the sheets, Refresh paints the visible items, Update
 * advances one frame and Draw puts the result on the board. Items are painted into ContentsSheet,
 * a ring of VisibleRows + 1 rows, and laid over the skin in WindowSheet, so a one-row scroll
 * paints a single new row. OpeningStep and ClosingStep decide whether cursor and input run. Setup
 * has to come first, because Refresh, Draw and the text methods return at once while WindowSheet
 * has no width.
 */
#include "ui/GameWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Clamp.h"
#include "common/VskError.h"
#include "graphics/GR_System.h"
#include "platform/Font.h"

namespace vsk {

namespace {

constexpr int kBattleScene = 2;

}  // namespace

TLcfWindow::TLcfWindow(TWindowContext& context) : Context(context) {}

TLcfWindow::~TLcfWindow() = default;

TLcfSystemGraphic& TLcfWindow::Graphic() const {
  if (!Context.Graphic) throw EAssertionFailed("GameWindows");
  return *Context.Graphic;
}

// Where item i shows in the window, counted from TopRow. With 16-pixel rows, a top margin of 8 and
// TopRow 2, item 5 of a one-column list lies at (5 - 2) * 16 + 8 = 56.
TRect TLcfWindow::GetCursorRect(int i) const {
  const int cols = std::max(Columns, 1);
  const int left = (i % cols) * ColumnWidth + LeftMargin - 4;
  const int top = (i / cols - TopRow) * ItemHeight + TopMargin;
  return TRect{left, top, left + ItemWidth + 8, top + CursorHeight};
}

// Where item i is kept in ContentsSheet. TopRow plays no part, so a scroll leaves painted items in
// place. With four visible rows the ring has five, and item 5 of one column lands in row 5 mod 5 =
// 0.
TRect TLcfWindow::GetItemRect(int i) const {
  const int cols = std::max(Columns, 1);
  const int left = (i % cols) * ColumnWidth + LeftMargin - 4;
  const int top = static_cast<int>(FloorMod(i / cols, VisibleRows + 1)) * ItemHeight + TopMargin;
  return TRect{left, top, left + ItemWidth + 8, top + CursorHeight};
}

void TLcfWindow::DrawItem(int, int, int) {}

void TLcfWindow::FillRingRow(int row) {
  const int ringTop = static_cast<int>(FloorMod(row, VisibleRows + 1)) * ItemHeight + TopMargin;
  ContentsSheet.FillRect(TRect{0, ringTop, ContentsSheet.Width(), ringTop + ItemHeight}, 0);
  for (int c = 0; c < Columns; ++c) {
    const int index = row * Columns + c;
    if (index < 0 || index >= ItemCount) continue;
    const TRect r = GetItemRect(index);
    DrawItem(r.Left + 4, r.Top, index);
  }
}

// The incoming row goes into the one ring row that is not showing, and is painted before TopRow
// changes. The offset of minus one row makes the picture start where it was; Update brings it to
// 0.
void TLcfWindow::ScrollDown() {
  FillRingRow(TopRow + VisibleRows);
  ++TopRow;
  ScrollOffset = -ItemHeight;
}

// TopRow - 1 and TopRow + VisibleRows are equal modulo VisibleRows + 1, so this fills the same
// spare row.
void TLcfWindow::ScrollUp() {
  FillRingRow(TopRow - 1);
  --TopRow;
  ScrollOffset = ItemHeight;
}

void TLcfWindow::MoveCursor() {
  const uint32_t keys = Context.RepeatedButtons();
  if (Columns > 1) {
    const int lastRow = (ItemCount - 1) / Columns;
    // Lets the cursor drop onto a short last row. With two columns, five items and the cursor on
    // 3, down would give 5 and is cut to 4, but only while rows remain below the page.
    const bool rowsBelowVisible = (TopRow + VisibleRows) * Columns < ItemCount;
    if (keys & kWindowDown) {
      // Only onto an item that exists, unless the list scrolls on.
      if (Cursor + Columns < ItemCount || (rowsBelowVisible && Cursor / Columns < lastRow))
        Cursor = std::min(Cursor + Columns, ItemCount - 1);
    } else if (keys & kWindowUp) {
      if (Cursor / Columns > 0) Cursor = std::max(Cursor - Columns, 0);
    } else if (keys & kWindowRight) {
      Cursor = std::min(Cursor + 1, ItemCount - 1);
    } else if (keys & kWindowLeft) {
      Cursor = std::max(Cursor - 1, 0);
    }
  } else if (CustomCursor) {
    MoveCursorCustom();
  } else {
    if (ItemCount <= 0) return;
    // A list longer than the page stops at its ends, since a wrap could jump further than the one
    // row scrolled below. A list that fits wraps: with four items, down from 3 gives 0.
    if (ItemCount > VisibleRows) {
      if (keys & kWindowDown)
        Cursor = std::min(Cursor + 1, ItemCount - 1);
      else if (keys & kWindowUp)
        Cursor = std::max(Cursor - 1, 0);
    } else {
      if (keys & kWindowDown)
        Cursor = (Cursor + 1) % ItemCount;
      else if (keys & kWindowUp)
        Cursor = (Cursor - 1 + ItemCount) % ItemCount;
    }
  }
  // In an empty list of several columns, right yields ItemCount - 1, which is -1.
  if (Cursor < 0) Cursor = 0;
  const int row = Cursor / std::max(Columns, 1);
  if (row < TopRow)
    ScrollUp();
  else if (row > TopRow + VisibleRows - 1)
    ScrollDown();
}

void TLcfWindow::ComposeScroll() {
  WindowSheet.Copy(0, 0, SkinSheet, SkinSheet.BoundsRect());
  const int ring = ItemHeight * (VisibleRows + 1);
  if (ring <= 0) return;
  const int d = static_cast<int>(FloorMod(TopRow, VisibleRows + 1));
  // Right after a scroll down from a top row at the ring's start the strip
  // would begin before the ring; the ring wraps there too.
  const int c = static_cast<int>(FloorMod(ScrollOffset + d * ItemHeight, ring));
  // The visible strip is cut in two where it runs past the ring's end. Four 16-pixel rows make a
  // ring of 80; with TopRow 3 and no offset, c is 48, so 32 pixels come from there and 32 from the
  // ring's start.
  const int h1 = std::min(ring - c, ItemHeight * VisibleRows);
  WindowSheet.CopyNonZero(0, TopMargin, ContentsSheet, Bounds(0, c + TopMargin, ContentsSheet.Width(), h1));
  const int h2 = ItemHeight * VisibleRows - h1;
  if (h2 > 0)
    WindowSheet.CopyNonZero(0, TopMargin + h1, ContentsSheet, Bounds(0, TopMargin, ContentsSheet.Width(), h2));
}

void TLcfWindow::Setup(int x, int y, int width, int height, bool animate) {
  X = x, Y = y, Width = std::max(width, 0), Height = std::max(height, 0);
  const bool battle = Context.Scene() == kBattleScene;
  const bool small = battle && Context.SmallBattleWindows && Context.SmallBattleWindows();
  ItemHeight = small ? 15 : 16;
  TopMargin = small ? 3 : 8;
  CursorHeight = small ? 14 : 16;
  if (Columns < 1) Columns = 1;
  ColumnWidth = Width / Columns;
  VisibleRows = std::max((Height - 16) / ItemHeight, 0);
  LeftMargin = 8;
  ItemWidth = ColumnWidth - 16;
  ItemCount = VisibleRows;
  Cursor = TopRow = ScrollOffset = 0;
  CursorCounter = FrameCounter = 0;
  CursorShown = InputEnabled = false;
  NoBacking = Context.MessageTransparent ? Context.MessageTransparent() : 0;

  WindowSheet.SetSize(Width, Height);
  SkinSheet.SetSize(Width, Height);
  // One row taller than the window, to hold the ring's spare row.
  ContentsSheet.SetSize(Width, Height + ItemHeight);
  BackingSheet.SetSize(Width, Height);
  WindowSheet.FillRect(WindowSheet.BoundsRect(), 0);
  BackingSheet.FillRect(BackingSheet.BoundsRect(), 0);
  WindowSheet.Transparent = true;
  TLcfSystemGraphic& g = Graphic();
  g.CopyPalette(WindowSheet);
  const int scene = Context.Scene();
  translucent_ = Context.TranslucentWindows && Context.TranslucentWindows() && (scene == 0 || scene == kBattleScene);
  // With translucency only the frame goes into WindowSheet; the background gets a sheet with its
  // own opacity, which Draw lays underneath.
  if (translucent_) {
    g.DrawWindowFrame(WindowSheet, 0, 0, Width, Height);
    g.CopyPalette(BackingSheet);
    BackingSheet.Opacity = 160;
    g.DrawWindowBackground(BackingSheet, 0, 0, Width, Height);
  } else {
    g.DrawWindow(WindowSheet, 0, 0, Width, Height);
  }
  // An exact copy, colour 0 included: a skin kept from an earlier set-up at
  // this size would otherwise show through wherever the new window is empty.
  SkinSheet.FillRect(SkinSheet.BoundsRect(), 0);
  SkinSheet.Copy(0, 0, WindowSheet, WindowSheet.BoundsRect());
  g.CopyPalette(SkinSheet);
  ContentsSheet.FillRect(ContentsSheet.BoundsRect(), 0);
  ContentsSheet.Transparent = true;
  OpeningStep = animate ? 1 : 8;
  ClosingStep = 0;
}

void TLcfWindow::SetupAndRefresh(int x, int y, int width, int height, bool animate) {
  Setup(x, y, width, height, animate);
  Refresh();
}

bool TLcfWindow::IsActive() const {
  return Exists() && !(ClosingStep >= 1 && ClosingStep <= 8) && OpeningStep == 8;
}

// The order matters: the skin patch erases the old cursor, the new cursor goes on it, and the
// item's text on top of both. The text is read at its ring position and written at its window
// position.
void TLcfWindow::RedrawSlot(int index, bool withCursor) {
  if (!Exists()) return;
  const TRect r = GetCursorRect(index);
  WindowSheet.Copy(r.Left, r.Top, SkinSheet, r);
  if (CursorShown && withCursor)
    Graphic().DrawCursor(WindowSheet, r, InputEnabled ? (CursorCounter / 10) % 2 : 1);
  WindowSheet.CopyNonZero(r.Left, r.Top, ContentsSheet, GetItemRect(index));
}

// Repaints the page without the cursor, which Update restores when CursorCounter next reaches a
// multiple of ten. It clears ContentsSheet, so an override has to call it before adding its own
// text.
void TLcfWindow::Refresh() {
  if (!Exists()) return;
  WindowSheet.Copy(0, 0, SkinSheet, SkinSheet.BoundsRect());
  ContentsSheet.FillRect(ContentsSheet.BoundsRect(), 0);
  for (int r = 0; r < VisibleRows; ++r)
    for (int c = 0; c < Columns; ++c) {
      const int index = (TopRow + r) * Columns + c;
      if (index < ItemCount) {
        const TRect ir = GetItemRect(index);
        DrawItem(ir.Left + 4, ir.Top, index);
      }
      RedrawSlot(index, false);
    }
}

void TLcfWindow::Dispose() {
  CursorShown = false;
  OpeningStep = ClosingStep = 0;
  WindowSheet.FreeImage();
  SkinSheet.FreeImage();
  ContentsSheet.FreeImage();
  BackingSheet.FreeImage();
}

// Refresh removes the cursor's picture before the window shrinks. OpeningStep 0 is what Update
// checks before it disposes of the window; until then the sheets stay for the animation.
void TLcfWindow::Close() {
  if (!Exists()) return;
  Refresh();
  CursorShown = false;
  OpeningStep = 0;
  ClosingStep = 1;
}

void TLcfWindow::Update() {
  ++FrameCounter;
  if (ClosingStep < 1 || ClosingStep > 8) {
    if (OpeningStep >= 1 && OpeningStep <= 7) ++OpeningStep;
  } else if (ClosingStep == 8) {
    ClosingStep = 0;
    if (OpeningStep == 0) {
      Dispose();
      return;
    }
  } else {
    ++ClosingStep;
  }
  if (IsActive() && CursorShown && ScrollOffset == 0) {
    if (InputEnabled) {
      const int old = Cursor;
      MoveCursor();
      if (Cursor != old) {
        if (Context.PlayCursorSound) Context.PlayCursorSound();
        RedrawSlot(old, false);
        CursorCounter = 0;
      }
    }
    if (CursorCounter % 10 == 0) RedrawSlot(Cursor, true);
    ++CursorCounter;
  }
  // Also catches a scroll that MoveCursor has just begun, so it moves in the same frame: a
  // 16-pixel row goes 12, 8, 4, 0.
  if (ScrollOffset != 0) {
    ScrollOffset = ScrollOffset > 0 ? std::max(ScrollOffset - 4, 0) : std::min(ScrollOffset + 4, 0);
    // Draw composes only while the offset is non-zero, so the resting picture has to be made here.
    if (ScrollOffset == 0) {
      ComposeScroll();
      CursorCounter = 0;
      RedrawSlot(Cursor, false);
    }
  }
}

// f is the share of the height cut off at the top and again at the bottom. For a height of 80,
// opening step 1 gives 0.5 and an empty strip, step 4 cuts 22 pixels from each side, and step 8
// cuts none.
TRect TLcfWindow::DrawRect() const {
  double f;
  if (ClosingStep == 8)
    f = 0.5;
  else if (ClosingStep >= 1 && ClosingStep <= 7)
    f = (ClosingStep / 7.0) * 0.5;
  else if (OpeningStep >= 1 && OpeningStep <= 8)
    f = (1 - (OpeningStep - 1) / 7.0) * 0.5;
  else
    f = 0.5;
  const int shrink = static_cast<int>(std::trunc(Height * f));
  return TRect{X, Y + shrink, X + Width, Y + Height - shrink};
}

void TLcfWindow::Draw(TKivrelBoard& board) {
  if (!Exists()) return;
  if (ScrollOffset != 0) ComposeScroll();
  const TRect r = DrawRect();
  if (!NoBacking && translucent_) board.StretchDraw(r, BackingSheet, BackingSheet.BoundsRect());
  board.StretchDraw(r, WindowSheet, WindowSheet.BoundsRect());
  if ((FrameCounter / 20) % 2 == 0) {
    if (TopRow > 0) Graphic().DrawUpArrow(board, X + Width / 2 - 8, Y);
    if ((TopRow + VisibleRows) * Columns < ItemCount) Graphic().DrawDownArrow(board, X + Width / 2 - 8, Y + Height - 8);
  }
}

void TLcfWindow::DrawText(int x, int y, bool copyNow, int colour, std::string_view text) {
  if (!Exists()) return;
  Graphic().DrawText(ContentsSheet, x, y, text, colour);
  if (copyNow) CopyTextStrip(x, y, text.size());
}

void TLcfWindow::DrawOwnText(int x, int y, bool copyNow, int colour, std::string_view utf8) {
  if (!Exists()) return;
  Graphic().DrawOwnText(ContentsSheet, x, y, utf8, colour);
  // A UTF-8 character is never drawn wider than six pixels a byte either.
  if (copyNow) CopyTextStrip(x, y, utf8.size());
}

// Window and ring coordinates agree only while TopRow is 0, hence the early return. Three bytes
// copy a strip 3 * 6 + 1 = 19 pixels wide.
void TLcfWindow::CopyTextStrip(int x, int y, size_t bytes) {
  if (TopRow != 0) return;
  const TRect strip = Bounds(x, y + 2, 6 * static_cast<int>(bytes) + 1, 13);
  WindowSheet.CopyNonZero(strip.Left, strip.Top, ContentsSheet, strip);
}

void TLcfWindow::SetCursorShown(bool shown) {
  CursorShown = shown;
  if (!shown) InputEnabled = false;
  RedrawSlot(Cursor, true);
}

void TLcfWindow::SetInputEnabled(bool enabled) {
  InputEnabled = enabled;
  if (enabled) CursorShown = true;
  RedrawSlot(Cursor, true);
}

// The outer max covers an empty list, where ItemCount - 1 is -1. The page moves no further than
// needed: with four rows from TopRow 0, item 6 of one column gives top row 3.
void TLcfWindow::SetCursor(int index) {
  RedrawSlot(Cursor, false);
  Cursor = std::max(std::min(index, ItemCount - 1), 0);
  const int row = Cursor / std::max(Columns, 1);
  int top = TopRow;
  if (row < TopRow)
    top = row;
  else if (row > TopRow + VisibleRows - 1)
    top = row - VisibleRows + 1;
  if (top != TopRow) SetTopRow(top);
}

void TLcfWindow::SetTopRow(int row) {
  TopRow = row;
  Refresh();
}

// A byte after a lead byte is skipped, so the second half of a double-byte character is not taken
// for a space. The comparison uses the converted text, so setting an unchanged description
// repaints nothing.
void TLcfHelpWindow::SetText(const std::string& text) {
  const IGlyphRenderer* glyphs = Context.Graphic ? Context.Graphic->GlyphRenderer() : nullptr;
  std::string t = text;
  for (size_t i = 0; i < t.size(); ++i) {
    if (glyphs && glyphs->IsLeadByte(static_cast<uint8_t>(t[i]))) {
      ++i;
    } else if (t[i] == ' ') {
      t[i] = '\x01';
    }
  }
  if (t == text_) return;
  text_ = std::move(t);
  Refresh();
}

void TLcfHelpWindow::Refresh() {
  TLcfWindow::Refresh();
  DrawText(8, 8, true, 0, text_);
}

// Forgetting the text lets SetText draw the same string after the next Setup; otherwise its
// comparison would return early.
void TLcfHelpWindow::Dispose() {
  text_.clear();
  TLcfWindow::Dispose();
}

// Aligned to the right by the currency's length: in a window 88 wide with a one-byte word, the
// six-character amount starts at 38 and the word at 74.
void TLcfGoldWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsActive()) return;
  const std::string currency = Context.CurrencyWord ? Context.CurrencyWord() : std::string();
  const int32_t gold = Context.Gold ? Context.Gold() : 0;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%6d", gold);
  const int unit = 6 * static_cast<int>(currency.size());
  DrawText(Width - unit - 44, 8, true, 0, digits);
  DrawText(Width - unit - 8, 8, true, 1, currency);
}

void TLcfGoldWindow::Update() {
  const bool was = IsActive();
  TLcfWindow::Update();
  // The amount appears once the window has opened and goes when it closes.
  if (IsActive() != was) Refresh();
}

std::string TLcfMessagePool::TakeFirst() {
  if (lines_.empty()) return {};
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

}  // namespace vsk
