#pragma once
// The battle's own windows: the party's status in its three layouts, the
// command lists (the party's fight, auto and escape, and an actor's battle
// commands), the list of monsters to aim at, and the line of battle text at
// the top of the screen. They show what the scene hands them and know
// nothing of battlers.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/GameWindows.h"

namespace vsk {

// Battle settings layouts.
enum TBattleLayout : int { blTraditional = 0, blAlternative = 1, blGauge = 2 };

// Where the bottom row of battle windows stands: from y 160, 80 high, or 12
// lower and 68 high with the small-window battle setting. `y` is the place a
// window takes without that setting.
struct TBattleWindowBox {
  int Y = 160, Height = 80;
};
TBattleWindowBox BattleWindowBox(const TWindowContext& context, int y = 160);

// One party member as the status window shows it.
struct TBattleStatusRow {
  std::string Name;
  // The member's face, drawn in the gauge layout; null or empty for none.
  TKivrelSheet* Face = nullptr;
  std::string State;  // the top state's name, or the normal-condition word
  int StateColour = 0;
  int32_t Hp = 0, MaxHp = 0, Mp = 0, MaxMp = 0;
  int HpColour = 0, MpColour = 0;
  int32_t Gauge = 0;  // 0..300000
  bool operator==(const TBattleStatusRow&) const = default;
};

// Fill of a gauge drawn in 25 steps; a maximum below 1 counts 1 and the fill
// stays within 0..25.
int GaugeFill(int64_t value, int64_t maximum);

class TLcfBattleStatusWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Lays the window out for the layout (traditional at (104, 160), the
  // others at (76, 160) or at x 0 during the fight, 244 wide).
  void Layout(int layout, bool fighting);
  // The gauge layout's column of one member: 80 wide while the party fits
  // the window so, else the window's width shared.
  int ColumnOf(int index) const { return 8 + ColumnWidth * index; }
  void SetRows(std::vector<TBattleStatusRow> rows);
  const std::vector<TBattleStatusRow>& Rows() const { return rows_; }
  void SetLabels(std::string hp, std::string mp) {
    hpLabel_ = std::move(hp);
    mpLabel_ = std::move(mp);
  }
  int LayoutKind() const { return layout_; }
  void DrawItem(int x, int y, int index) override;
  void Draw(TKivrelBoard& board) override;
  // Where a member's active-time gauge is drawn on the board.
  std::pair<int, int> GaugePosition(int index) const;

 private:
  std::vector<TBattleStatusRow> rows_;
  void FitColumns();

  std::string hpLabel_ = "HP", mpLabel_ = "MP";
  int layout_ = blTraditional;
  int rowStep_ = 16;  // the gauge layout's lines within a column
};

// A list of commands, each drawn disabled (colour 3) when it cannot be
// chosen.
struct TBattleCommand {
  std::string Text;
  bool Enabled = true;
  int32_t Id = 0;  // the battle command id, 0 for the row entry
  bool operator==(const TBattleCommand&) const = default;
};

class TLcfCommandWindow2 : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void Open(int x, int y, int width, int height, std::vector<TBattleCommand> commands, bool animate);
  const std::vector<TBattleCommand>& Commands() const { return commands_; }
  const TBattleCommand* Selected() const;
  void DrawItem(int x, int y, int index) override;

 private:
  std::vector<TBattleCommand> commands_;
};

// The monsters that can be aimed at: the living present ones, by name.
struct TBattleMonsterEntry {
  std::string Name;
  int TroopIndex = 0;
  bool operator==(const TBattleMonsterEntry&) const = default;
};

class TLcfBattleMonsterWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Traditional layout: (0, 160), 104 by 80 (small windows: (0, 172), 68
  // high); the others keep it below the screen and only use its cursor.
  void Open(int layout, std::vector<TBattleMonsterEntry> monsters);
  // Keeps the cursor on the same monster when the list changes.
  void SetMonsters(std::vector<TBattleMonsterEntry> monsters);
  const std::vector<TBattleMonsterEntry>& Monsters() const { return monsters_; }
  // Troop position under the cursor; -1 with no monster left.
  int SelectedTroopIndex() const;
  void DrawItem(int x, int y, int index) override;

 private:
  std::vector<TBattleMonsterEntry> monsters_;
};

// The battle's line of text at the top of the screen, 320 by 32, or the
// state names of the monster being aimed at.
class TLcfBattleMessageWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void Open();
  // Line 0..3; another line number is a program error.
  // `own`: the player's own text (UTF-8) rather than the game's.
  void SetLine(int line, const std::string& text, bool own = false);
  const std::string& Line(int line) const;
  // Up to five names at x 8 + 54 i, each in its colour.
  void ShowStates(const std::vector<std::pair<std::string, int>>& states);
  const std::vector<std::pair<std::string, int>>& States() const { return states_; }
  void Refresh() override;

 private:
  std::string lines_[4];
  bool own_[4] = {};
  std::vector<std::pair<std::string, int>> states_;
};

}  // namespace vsk
