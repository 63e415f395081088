#pragma once
// Name entry (scene 4): the actor's face, the name so far and a table of
// two pages of characters to pick from.
#include <string>
#include <string_view>

#include "graphics/KivrelSheet.h"
#include "shell/LS_Base.h"
#include "ui/GameWindows.h"

namespace vsk {

class IGlyphRenderer;
class TLcfgPlayer;

constexpr int kNameRows = 9;
constexpr int kNameColumns = 10;
constexpr int kNameOkRow = 8, kNameOkColumn = 8;
constexpr int kNamePageSwitchColumn = 6;
// A name longer than this takes no more characters.
constexpr size_t kNameTypingLimit = 10;
constexpr size_t kNameFullLength = 12;

// Cell (row, column) of page 0 (letters) or 1 (symbols); empty where the
// table has nothing. On a double-byte code page the accented letters are
// lead bytes, so those cells are empty there.
std::string_view NameCell(int page, int row, int column, const IGlyphRenderer* glyphs = nullptr);

// The name with its last two bytes removed; a name of one byte stays. A
// double-byte character is never split.
std::string NameAfterCancel(const std::string& name, const IGlyphRenderer* glyphs = nullptr);

class TLcfNameViewWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void SetName(const std::string& name);
  const std::string& Name() const { return name_; }
  // The slot (0..6) the cursor stands at.
  int CursorSlot() const;
  TRect GetCursorRect(int index) const override;
  // The cursor slot shows the contents under it, not the list's ring row.
  TRect GetItemRect(int index) const override { return GetCursorRect(index); }
  void Refresh() override;

 private:
  std::string name_;
};

class TLcfNameInputWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Places the window on `page` with the cursor on row 0, column 0.
  void SetupPage(int page);
  void SetPage(int page);
  int Page() const { return page_; }
  int Row() const { return Cursor / kNameColumns; }
  int Column() const { return Cursor % kNameColumns; }
  std::string_view CurrentCell() const { return Cell(Row(), Column()); }
  std::string_view Cell(int row, int column) const;
  // Puts the cursor on a cell (tests, the jump to OK).
  void MoveTo(int row, int column);

  TRect GetCursorRect(int index) const override;
  TRect GetItemRect(int index) const override;
  void DrawItem(int x, int y, int index) override;
  void MoveCursor() override;

 private:
  int page_ = 0;
};

class TLcfNameScene : public TLcfScene {
 public:
  TLcfNameScene(TGameRuntime& runtime, TLcfgPlayer& actors);
  ~TLcfNameScene() override;

  // The event command's request: the actor, the first page and whether the
  // actor's current name is shown first.
  void Open(int32_t actorId, int32_t page, bool showName);

  void Initialize() override;
  void Update() override;
  void Draw() override;

  bool Entered() const { return entered_; }
  TLcfNameViewWindow& NameWindow() { return nameWindow_; }
  TLcfNameInputWindow& InputWindow() { return inputWindow_; }

 private:
  void Enter();
  void Leave();
  void Decide();
  void CancelOne();
  std::string CurrentName() const;

  TLcfgPlayer& actors_;
  int32_t actorId_ = 0;
  int32_t page_ = 0;
  bool showName_ = false;
  bool entered_ = false;
  TLcfWindow faceFrame_;
  TLcfNameViewWindow nameWindow_;
  TLcfNameInputWindow inputWindow_;
  TKivrelSheet face_;
};

}  // namespace vsk
