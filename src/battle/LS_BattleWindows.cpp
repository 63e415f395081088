/*
 * Lays out and draws the battle's status, command, monster and message windows from data handed to
 * them. Each window keeps its own copy of that data, and its drawing reads only the copy, so the
 * copy is replaced before any redraw. The setters for status rows, monsters and state names
 * compare new data with the old and skip the redraw when nothing changed. Text is drawn item by
 * item, while faces and gauges are put on the board again at every Draw. Opening or laying out a
 * window sets its size before its contents are refreshed.
 */
#include "battle/LS_BattleWindows.h"

#include <algorithm>
#include <cstdio>

#include "battle/BattleRules.h"
#include "common/Clamp.h"
#include "common/VskError.h"
#include "graphics/GR_System.h"

namespace vsk {

namespace {

// The format must take exactly one int. Output longer than 23 characters would be cut, not overrun
// the buffer.
std::string Format(const char* format, int32_t value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

constexpr int kGaugeColumn = 80;  // one member's column in the gauge layout

}  // namespace

// The division rounds down, so the last step shows only at the full value: 299 of 300 gives 24,
// and 1 of 100 gives 0.
int GaugeFill(int64_t value, int64_t maximum) {
  return int(Clamp<int64_t>(value * 25 / std::max<int64_t>(1, maximum), 0, 25));
}

TBattleWindowBox BattleWindowBox(const TWindowContext& context, int y) {
  // Both boxes end at the same lower edge: 160 + 80 and 172 + 68 are both 240. Without a callback
  // the normal size is used.
  if (context.SmallBattleWindows && context.SmallBattleWindows()) return {y + 12, 68};
  return {y, 80};
}

void TLcfBattleStatusWindow::Layout(int layout, bool fighting) {
  layout_ = CheckedLayout(layout);
  const TBattleWindowBox box = BattleWindowBox(Context);
  Columns = layout_ == blGauge ? 4 : 1;
  if (layout_ == blTraditional)
    Setup(104, box.Y, 216, box.Height, false);
  else
    Setup(fighting ? 0 : 76, box.Y, 244, box.Height, false);
  if (layout_ == blGauge) {
    // The height of one text line must be saved before ItemHeight is overwritten. In this layout
    // an item is a whole column, 64 high in a window of 80, and rowStep_ spaces the lines inside
    // it.
    rowStep_ = ItemHeight;
    ItemHeight = Height - 16;
    CursorHeight = ItemHeight;
    VisibleRows = 1;
    // The text goes onto the board once more over the faces.
    Graphic().CopyPalette(ContentsSheet);
  }
  FitColumns();
  ItemCount = int32_t(rows_.size());
  Refresh();
}

void TLcfBattleStatusWindow::FitColumns() {
  if (layout_ != blGauge) return;
  // Four columns of 80 do not fit the window's 244 pixels; a fourth member
  // would be cut off, so a full party shares the width.
  const int members = std::max<int>(1, int(rows_.size()));
  // Three members get 80 each, since 244 / 3 is 81; four get 61, which leaves an ItemWidth of 45.
  ColumnWidth = std::min(kGaugeColumn, Width / members);
  ItemWidth = ColumnWidth - 16;
}

void TLcfBattleStatusWindow::SetRows(std::vector<TBattleStatusRow> rows) {
  if (rows == rows_ && ItemCount == int32_t(rows.size())) return;
  // A different number of rows changes the columns as well, so everything is laid out and drawn
  // again.
  if (rows.size() != rows_.size() || ItemCount != int32_t(rows.size()) || !Exists()) {
    rows_ = std::move(rows);
    ItemCount = int32_t(rows_.size());
    FitColumns();
    Refresh();
    return;
  }
  // The gauges go onto the board at every draw, so a row whose gauge alone
  // moved needs nothing redrawn; the others are redrawn line by line, which
  // also leaves the cursor of an unchanged line alone.
  const int columns = std::max(Columns, 1);
  std::vector<bool> lineChanged(rows_.size(), false);
  for (size_t i = 0; i < rows_.size(); ++i) {
    TBattleStatusRow shown = rows_[i];
    // Taking over the new gauge value makes the comparison ignore the gauge and react to any other
    // difference.
    shown.Gauge = rows[i].Gauge;
    if (!(shown == rows[i])) lineChanged[i / size_t(columns)] = true;
  }
  // Replaced before the loop, because DrawItem reads rows_ when a slot is redrawn.
  rows_ = std::move(rows);
  // Only lines in view are redrawn. Each line is refilled as a whole, so all its columns are drawn
  // again even if just one member changed.
  for (int line = TopRow; line < TopRow + VisibleRows; ++line) {
    if (line < 0 || size_t(line) >= lineChanged.size() || !lineChanged[size_t(line)]) continue;
    FillRingRow(line);
    for (int c = 0; c < columns; ++c) RedrawSlot(line * columns + c, false);
  }
}

void TLcfBattleStatusWindow::DrawItem(int x, int y, int index) {
  // A line can have more slots than there are members, for example four columns with three rows;
  // the spare slots draw nothing.
  if (index < 0 || size_t(index) >= rows_.size()) return;
  const TBattleStatusRow& r = rows_[size_t(index)];
  if (layout_ == blTraditional) {
    DrawText(x, y, false, 0, r.Name);
    DrawText(x + 64, y, false, r.StateColour, r.State);
    DrawText(x + 112, y, false, r.HpColour, Format("%4d", r.Hp));
  } else if (layout_ == blAlternative) {
    DrawText(x, y, false, 0, r.Name);
    DrawText(x + 52, y, false, r.StateColour, r.State);
    DrawText(x + 100, y, false, 1, hpLabel_);
    DrawText(x + 110, y, false, r.HpColour, Format("%4d", r.Hp));
    DrawText(x + 134, y, false, 0, Format("/%4d", r.MaxHp));
    DrawText(x + 164, y, false, 1, mpLabel_);
    DrawText(x + 174, y, false, r.MpColour, Format("%3d", r.Mp));
  } else {
    // The numbers on the left, their gauges to the right of them over the
    // face, the active-time gauge below it.
    DrawText(x, y + rowStep_, false, r.HpColour, Format("%4d", r.Hp));
    DrawText(x, y + 2 * rowStep_, false, r.MpColour, Format("%4d", r.Mp));
  }
}

// In the gauge layout the gauge starts at the middle of the member's column: with 80 wide columns,
// the second member's is at X + 88 + 40. The other layouts use a fixed x and follow the scroll
// position.
std::pair<int, int> TLcfBattleStatusWindow::GaugePosition(int index) const {
  if (layout_ == blGauge) return {X + ColumnOf(index) + ColumnWidth / 2, Y + TopMargin + 3 * rowStep_};
  const int gx = layout_ == blTraditional ? 176 : 212;
  return {X + gx, Y + TopMargin + ItemHeight * (index - TopRow)};
}

void TLcfBattleStatusWindow::Draw(TKivrelBoard& board) {
  // The window itself goes first, so that the faces and gauges end up on top of it.
  TLcfWindow::Draw(board);
  // Faces and gauges go straight onto the board once the window stands open.
  if (!IsActive()) return;
  if (layout_ == blGauge) {
    bool faces = false;
    for (size_t i = 0; i < rows_.size(); ++i)
      if (TKivrelSheet* face = rows_[i].Face; face && face->Width() > 0) {
        // At the column's right, so that the numbers on its left stay on
        // the window's background.
        const int w = std::min(face->Width(), ItemWidth + 4);
        const int fx = X + ColumnOf(int(i)) + std::max(0, ItemWidth - w), fy = Y + TopMargin;
        board.Draw(fx, fy, *face, Bounds(0, 0, w, std::min(face->Height(), 3 * rowStep_)));
        faces = true;
      }
    // The faces have just covered part of the text, so the contents are laid over them again;
    // without faces this is not needed.
    if (faces) board.Draw(X, Y, ContentsSheet, Bounds(0, 0, Width, Height));
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    const int row = int(i) - TopRow;
    // Rows scrolled out of view get no gauge. The gauge layout is a single line of columns, so
    // nothing is skipped there.
    if (layout_ != blGauge && (row < 0 || row >= VisibleRows)) continue;
    const auto [gx, gy] = GaugePosition(int(i));
    if (layout_ == blGauge) {
      const TBattleStatusRow& r = rows_[i];
      Graphic().DrawGauge(board, gx, Y + TopMargin + rowStep_, 1, GaugeFill(r.Hp, r.MaxHp));
      Graphic().DrawGauge(board, gx, Y + TopMargin + 2 * rowStep_, 2, GaugeFill(r.Mp, r.MaxMp));
    }
    Graphic().DrawGauge(board, gx, gy, 0, GaugeFill(rows_[i].Gauge, kFullGauge));
  }
}

void TLcfCommandWindow2::Open(int x, int y, int width, int height, std::vector<TBattleCommand> commands,
                              bool animate) {
  commands_ = std::move(commands);
  Columns = 1;
  Setup(x, y, width, height, animate);
  ItemCount = int32_t(commands_.size());
  Refresh();
}

// Returns null when the cursor is on no command. A disabled command is returned too, so the caller
// has to check Enabled. The pointer refers into the list and does not survive the next Open.
const TBattleCommand* TLcfCommandWindow2::Selected() const {
  return Cursor >= 0 && size_t(Cursor) < commands_.size() ? &commands_[size_t(Cursor)] : nullptr;
}

void TLcfCommandWindow2::DrawItem(int x, int y, int index) {
  if (index < 0 || size_t(index) >= commands_.size()) return;
  const TBattleCommand& c = commands_[size_t(index)];
  DrawText(x, y, false, c.Enabled ? 0 : 3, c.Text);
}

void TLcfBattleMonsterWindow::Open(int layout, std::vector<TBattleMonsterEntry> monsters) {
  monsters_ = std::move(monsters);
  Columns = 1;
  const TBattleWindowBox box = BattleWindowBox(Context);
  if (CheckedLayout(layout) == blTraditional)
    Setup(0, box.Y, 104, box.Height, false);
  else
    Setup(0, 256, 104, 80, false);
  ItemCount = int32_t(monsters_.size());
  Refresh();
}

void TLcfBattleMonsterWindow::SetMonsters(std::vector<TBattleMonsterEntry> monsters) {
  if (monsters == monsters_) return;
  // Read before the list is replaced, because the cursor is an index into the old list.
  const int selected = SelectedTroopIndex();
  monsters_ = std::move(monsters);
  ItemCount = int32_t(monsters_.size());
  int cursor = 0;
  for (size_t i = 0; i < monsters_.size(); ++i)
    if (monsters_[i].TroopIndex == selected) cursor = int(i);
  // If the selected monster is gone the cursor returns to the first entry; an empty list also
  // gives 0.
  Cursor = std::min(cursor, std::max(ItemCount - 1, 0));
  // When the list has become too short for the scroll position, the view goes back to the top
  // instead of showing nothing.
  if (TopRow > 0 && TopRow * Columns >= ItemCount) TopRow = 0;
  Refresh();
  // The list changes while a monster is being aimed at: the cursor stays.
  if (CursorShown) RedrawSlot(Cursor, true);
}

int TLcfBattleMonsterWindow::SelectedTroopIndex() const {
  return Cursor >= 0 && size_t(Cursor) < monsters_.size() ? monsters_[size_t(Cursor)].TroopIndex : -1;
}

void TLcfBattleMonsterWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || size_t(index) >= monsters_.size()) return;
  DrawText(x, y, false, 0, monsters_[size_t(index)].Name);
}

void TLcfBattleMessageWindow::Open() {
  for (std::string& l : lines_) l.clear();
  for (bool& o : own_) o = false;
  states_.clear();
  Columns = 1;
  Setup(0, 0, 320, 32, false);
}

void TLcfBattleMessageWindow::SetLine(int line, const std::string& text, bool own) {
  if (line < 0 || line > 3) throw EAssertionFailed("LS_Battle");
  // State names take precedence in Refresh, so they must go or the new line would stay hidden.
  states_.clear();
  lines_[line] = text;
  own_[line] = own;
  Refresh();
}

const std::string& TLcfBattleMessageWindow::Line(int line) const {
  if (line < 0 || line > 3) throw EAssertionFailed("LS_Battle");
  return lines_[line];
}

void TLcfBattleMessageWindow::ShowStates(const std::vector<std::pair<std::string, int>>& states) {
  // Only the first five names count, so a change beyond the fifth does not cause a redraw.
  const size_t count = std::min<size_t>(5, states.size());
  if (states_.size() == count && std::equal(states_.begin(), states_.end(), states.begin())) return;
  states_.assign(states.begin(), states.begin() + ptrdiff_t(count));
  Refresh();
}

void TLcfBattleMessageWindow::Refresh() {
  TLcfWindow::Refresh();
  // Text can be set while the window does not exist: it is stored, and drawing is left out.
  if (!Exists()) return;
  // State names replace the text lines without erasing them, so the lines show again at the first
  // refresh after the names are cleared.
  if (!states_.empty()) {
    for (size_t i = 0; i < states_.size(); ++i)
      DrawText(8 + 54 * int(i), TopMargin, true, states_[i].second, states_[i].first);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    if (lines_[i].empty()) continue;
    if (own_[i])
      DrawOwnText(8, TopMargin + 16 * i, true, 0, lines_[i]);
    else
      DrawText(8, TopMargin + 16 * i, true, 0, lines_[i]);
  }
}

}  // namespace vsk
