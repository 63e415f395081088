#pragma once
// The test-play debug scene (scene 8): every switch and variable of the game
// by its database name, switches flipped and variables typed digit by digit.
// Opened by F9 on the field, or from a running battle through RunFromBattle.
#include <cstdint>
#include <functional>

#include "shell/LS_Base.h"
#include "ui/GameWindows.h"

namespace vsk {

// Which list is shown and where; kept for the whole run (leaving the scene
// and the reset leave it alone).
struct TDebugPlace {
  uint8_t debugList = 0;  // 0 switches, 1 variables
  int32_t switchPosition = 0;  // page x 10 + row
  int32_t variablePosition = 0;
  int32_t entryCursor = 0;

  int32_t& Position() { return debugList == 0 ? switchPosition : variablePosition; }
  int32_t Position() const { return debugList == 0 ? switchPosition : variablePosition; }
};

// What the debug windows read of the game.
struct TDebugSource {
  std::function<int32_t()> SwitchNames;
  std::function<int32_t()> VariableNames;
  std::function<std::string(int32_t id)> SwitchName;
  std::function<std::string(int32_t id)> VariableName;
  std::function<uint8_t(int32_t id)> Switch;
  std::function<int32_t(int32_t id)> Variable;

  int32_t Names(uint8_t list) const {
    const auto& f = list == 0 ? SwitchNames : VariableNames;
    return f ? f() : 0;
  }
};

// Blocks of ten ids of the current page.
class TLcfDebugLeftWindow : public TLcfWindow {
 public:
  TLcfDebugLeftWindow(TWindowContext& context, TDebugPlace& place) : TLcfWindow(context), place_(place) {}
  void DrawItem(int x, int y, int index) override;

 private:
  TDebugPlace& place_;
};

// The ten entries of the chosen block.
class TLcfDebugRightWindow : public TLcfWindow {
 public:
  TLcfDebugRightWindow(TWindowContext& context, TDebugPlace& place, const TDebugSource& source)
      : TLcfWindow(context), place_(place), source_(source) {}
  void DrawItem(int x, int y, int index) override;

 private:
  TDebugPlace& place_;
  const TDebugSource& source_;
};

// The eight-character editor of a variable: a sign and seven digits.
class TLcfDebugValueWindow : public TLcfWindow {
 public:
  static constexpr int32_t kLimit = 9999999;

  using TLcfWindow::TLcfWindow;
  // Lays the window out around a value (held to what eight characters spell).
  void Open(int32_t value);
  void Update() override;
  int32_t Value() const { return value_; }
  // The characters shown: "+0000000".
  std::string Text() const;

 private:
  void DrawCharacters();

  int32_t value_ = 0;
};

class TLcfDebugScene : public TLcfScene {
 public:
  explicit TLcfDebugScene(TGameRuntime& runtime);
  void Initialize() override;
  void Update() override;
  void Draw() override;

  // The battle's way in: shows the scene in a frame loop of its own until it
  // is left, which returns to the battle.
  void RunFromBattle();

  // Re-selects every map event's page once switches or variables changed.
  std::function<void()> RefreshPages;

  bool SetUp() const { return setUp; }
  const TDebugPlace& Place() const { return place_; }
  TLcfDebugLeftWindow& LeftWindow() { return leftWindow; }
  TLcfDebugRightWindow& RightWindow() { return rightWindow; }
  TLcfDebugValueWindow& ValueWindow() { return valueWindow; }

 private:
  void Layout();
  void TurnPage(bool forward);
  void UpdateLeft();
  void UpdateRight();
  void UpdateValue();
  void Leave();
  int32_t EntryId() const;

  TDebugPlace place_;
  TDebugSource source_;
  TLcfDebugLeftWindow leftWindow;
  TLcfDebugRightWindow rightWindow;
  TLcfDebugValueWindow valueWindow;
  bool setUp = false;
  bool openedByBattle_ = false;
};

}  // namespace vsk
