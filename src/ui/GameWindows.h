#pragma once
// The window base every menu, list and message box is built on, the help
// window and the message pool. A window renders into sheets in the system
// graphic's palette indices; only its composition is drawn onto the board
// each frame, stretched into the opening or closing rectangle.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/KivrelSheet.h"

namespace vsk {

class TLcfSystemGraphic;

// Logical buttons as bits of the input's sets.
enum TWindowButton : uint32_t {
  kWindowDown = 1u << 0,
  kWindowLeft = 1u << 1,
  kWindowRight = 1u << 2,
  kWindowUp = 1u << 3,
  kWindowDecision = 1u << 4,
  kWindowCancel = 1u << 5,
  kWindowShift = 1u << 8,
};

// System sounds windows ask for, numbered as the system state's sound kinds.
enum TWindowSound : int { wsCursor = 0, wsDecision = 1, wsCancel = 2, wsBuzzer = 3 };

// What windows need from the rest of the game; members left empty read as
// "nothing pressed", "no sound", scene 0 and settings off.
struct TWindowContext {
  TLcfSystemGraphic* Graphic = nullptr;
  std::function<uint32_t()> Repeated;  // the input's key-repeat set
  std::function<void()> PlayCursorSound;
  std::function<int()> SceneId;
  // The database's battle settings: small windows in battle, translucent
  // windows on the field and in battle.
  std::function<bool()> SmallBattleWindows;
  std::function<bool()> TranslucentWindows;
  // The system state's messageTransparent: no backing behind windows.
  std::function<int32_t()> MessageTransparent;

  // What the message window reads and writes of the game. The actor name
  // lookup takes 0 for the party leader and raises the missing-actor error
  // for an actor that does not exist; the hero's screen y is none when no
  // party leader is on the map.
  std::function<uint32_t()> Triggered;  // newly pressed buttons
  std::function<uint32_t()> Held;
  std::function<bool()> TestPlay;
  // The player's own choice: every message shows whole at once.
  std::function<bool()> TextAtOnce;
  std::function<void(int sound)> PlaySystemSound;
  std::function<int32_t(int32_t id)> Variable;
  std::function<void(int32_t id, int32_t value)> SetVariable;
  std::function<std::string(int32_t actorId)> ActorName;
  std::function<std::optional<int32_t>()> HeroScreenY;
  std::function<int32_t()> Gold;
  std::function<std::string()> CurrencyWord;
  // The system state's messagePosition and messageAvoidHero, whether a face
  // goes with the message (FaceApplies) and on which side, and its 48 by 48
  // cell.
  std::function<int32_t()> MessagePosition;
  std::function<bool()> MessageAvoidHero;
  std::function<bool()> FaceShown;
  std::function<bool()> FaceRight;
  std::function<TKivrelSheet*()> FaceSheet;

  uint32_t RepeatedButtons() const { return Repeated ? Repeated() : 0; }
  uint32_t TriggeredButtons() const { return Triggered ? Triggered() : 0; }
  uint32_t HeldButtons() const { return Held ? Held() : 0; }
  void Sound(int sound) const {
    if (PlaySystemSound) PlaySystemSound(sound);
  }
  int Scene() const { return SceneId ? SceneId() : 0; }
};

class TLcfWindow {
 public:
  explicit TLcfWindow(TWindowContext& context);
  virtual ~TLcfWindow();
  TLcfWindow(const TLcfWindow&) = delete;
  TLcfWindow& operator=(const TLcfWindow&) = delete;

  // Slots in the order of the window base's virtual table.
  virtual TRect GetCursorRect(int index) const;
  virtual TRect GetItemRect(int index) const;
  virtual void DrawItem(int x, int y, int index);
  virtual void ScrollDown();
  virtual void ScrollUp();
  virtual void MoveCursor();
  virtual void ComposeScroll();
  virtual void MoveCursorCustom() {}
  virtual void Refresh();
  virtual void Dispose();
  virtual void Close();
  virtual void Update();
  virtual void Draw(TKivrelBoard& board);
  virtual void DrawText(int x, int y, bool copyNow, int colour, std::string_view text);
  // The player's own text (UTF-8, through `Tr`), drawn whatever the game's
  // code page.
  void DrawOwnText(int x, int y, bool copyNow, int colour, std::string_view utf8);

  void Setup(int x, int y, int width, int height, bool animate);
  void SetupAndRefresh(int x, int y, int width, int height, bool animate);
  bool Exists() const { return WindowSheet.Width() > 0; }
  bool IsActive() const;
  void SetCursorShown(bool shown);
  void SetInputEnabled(bool enabled);
  void SetCursor(int index);
  void SetTopRow(int row);
  void RedrawSlot(int index, bool withCursor);
  // The rectangle the window is drawn into this frame.
  TRect DrawRect() const;

  int32_t Columns = 1;
  TKivrelSheet WindowSheet;
  TKivrelSheet SkinSheet;
  TKivrelSheet ContentsSheet;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  int32_t ColumnWidth = 0;
  int32_t ItemHeight = 16;
  int32_t VisibleRows = 0;
  int32_t LeftMargin = 8;
  int32_t TopMargin = 8;
  int32_t ItemWidth = 0;
  int32_t CursorHeight = 16;
  int32_t ItemCount = 0;
  int32_t Cursor = 0;
  int32_t TopRow = 0;
  int32_t ScrollOffset = 0;
  bool CursorShown = false;
  bool InputEnabled = false;
  int32_t CursorCounter = 0;
  int32_t OpeningStep = 0;
  int32_t ClosingStep = 0;
  int32_t FrameCounter = 0;
  TKivrelSheet BackingSheet;
  int32_t NoBacking = 0;
  // Set by subclasses whose one-column cursor moves their own way.
  bool CustomCursor = false;

 protected:
  TLcfSystemGraphic& Graphic() const;
  // Erases one ring row and draws the items of the given list row into it.
  void FillRingRow(int row);
  // Copies the strip a text of `bytes` bytes drew from the contents to the
  // window at once (the list's first page only).
  void CopyTextStrip(int x, int y, size_t bytes);

  TWindowContext& Context;
  bool translucent_ = false;
};

// One line of description. Spaces outside double-byte characters become the
// 3-pixel gap byte 1.
class TLcfHelpWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  void Refresh() override;
  void Dispose() override;

 private:
  std::string text_;
};

// The party's gold and the currency word, at the top right of menus and
// beside messages.
class TLcfGoldWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void Refresh() override;
  void Update() override;
};

// The lines waiting for the message window.
class TLcfMessagePool {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  void Clear() { lines_.clear(); }
  void Add(const std::string& line) { lines_.push_back(line); }
  // The first line, removed; empty when there is none.
  std::string TakeFirst();

 private:
  std::deque<std::string> lines_;
};

}  // namespace vsk
