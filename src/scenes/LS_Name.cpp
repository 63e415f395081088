/*
 * Spells a name out of cells picked from a character table, one decision at a time. Open only
 * stores a request; the first Update after Initialize builds the windows through Enter, and Leave
 * resets everything by calling Initialize again. Drawing, cursor movement and typing all read the
 * table through NameCell, so they agree on which cells are empty. The text being typed lives in
 * the name window, and the actor receives it only when OK is chosen while it is not empty.
 */
#include "scenes/LS_Name.h"

#include <algorithm>

#include "graphics/FrameHost.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "party/LGD_Player.h"
#include "platform/Font.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"

namespace vsk {

namespace {

using TPage = const char* const[kNameRows][kNameColumns];

// A space is a real choice that types a blank, while an empty string marks a cell with nothing to
// pick. The labels in the last row are wider than one column, so the cell to the right of each is
// left empty.
TPage kLetters = {
    {"A", "B", "C", "D", "E", "a", "b", "c", "d", "e"},
    {"F", "G", "H", "I", "J", "f", "g", "h", "i", "j"},
    {"K", "L", "M", "N", "O", "k", "l", "m", "n", "o"},
    {"P", "Q", "R", "S", "T", "p", "q", "r", "s", "t"},
    {"U", "V", "W", "X", "Y", "u", "v", "w", "x", "y"},
    {"Z", " ", " ", " ", " ", "z", " ", " ", " ", " "},
    {"0", "1", "2", "3", "4", "\xe9", "\xe8", "\xea", "\xeb", "\xe0"},
    {"5", "6", "7", "8", "9", "\xe2", "\xe4", "\xe7", "\xef", "\xee"},
    {" ", " ", " ", " ", " ", " ", "<Spec>", "", "< OK >", ""},
};

// A cell such as "$F" goes into the name as two bytes. The labels must stay where the letters page
// has them, because Decide recognises them by row and column, not by text.
TPage kSymbols = {
    {"!", "?", ",", ".", "/", "$F", "$G", "$H", "$I", "$J"},
    {":", ";", "(", ")", "@", "$K", "$L", "$M", "$N", " "},
    {"[", "]", "{", "}", "*", "$O", "$P", "$Q", "$R", "$S"},
    {"+", "-", "^", "%", "#", "$T", "$U", "$V", "$W", "$X"},
    {"`", "~", "\"", "'", "=", "$Y", "$Z", " ", " ", " "},
    {"&", "|", "_", "\\", " ", "$C", "$o", "$a", "$b", "$c"},
    {"$s", "$t", "$u", "$v", " ", "$D", "$E", "$p", "$q", "$r"},
    {"$w", "$x", "$y", "$z", " ", "\xe2", "\xe4", "\xe7", "\xef", "\xee"},
    {" ", " ", " ", " ", " ", " ", "<Norm>", "", "< OK >", ""},
};

constexpr int kFadeFrames = 20;

// The two halves of the table stand 6 pixels further apart than other neighbours: column 4 is at
// 104 and column 5 at 134, not 128.
int CellX(int column) { return 24 * column + (column < 5 ? 8 : 14); }
int CellY(int row) { return 16 * row + 8; }

// Where each character of the name starts.
std::vector<size_t> CharacterStarts(const std::string& name, const IGlyphRenderer* glyphs) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < name.size(); ++i) {
    starts.push_back(i);
    // A lead byte takes the next byte with it, so only the first of the pair is recorded. At the
    // very end of the name it has no partner and counts as a character of its own.
    if (glyphs && glyphs->IsLeadByte(static_cast<uint8_t>(name[i])) && i + 1 < name.size()) ++i;
  }
  return starts;
}

}  // namespace

// The view points into the static tables and stays valid after the call. A row or column out of
// range gives an empty view.
std::string_view NameCell(int page, int row, int column, const IGlyphRenderer* glyphs) {
  if (row < 0 || row >= kNameRows || column < 0 || column >= kNameColumns) return {};
  const std::string_view cell = (page == 1 ? kSymbols : kLetters)[row][column];
  // Typed alone, such a byte would pair up with whatever is typed after it.
  if (glyphs && cell.size() == 1 && glyphs->IsLeadByte(static_cast<uint8_t>(cell[0]))) return {};
  return cell;
}

std::string NameAfterCancel(const std::string& name, const IGlyphRenderer* glyphs) {
  if (name.size() <= 1) return name;
  // The name has at least two bytes here, so the unsigned subtraction cannot wrap. A two-byte name
  // gives 0 and ends up empty. With one single byte, one double-byte character and another single
  // byte, the cut at 2 falls inside the pair, moves to 1 and leaves the first byte.
  size_t cut = name.size() - 2;
  const std::vector<size_t> starts = CharacterStarts(name, glyphs);
  // The cut falls inside a double-byte character: that character goes too.
  if (cut > 0 && !std::binary_search(starts.begin(), starts.end(), cut)) --cut;
  return name.substr(0, cut);
}

// ------------------------------------------------------------- name window

void TLcfNameViewWindow::SetName(const std::string& name) {
  // The cursor rectangle is computed from name_, so the old slot is unmarked before the text
  // changes; Refresh then marks the new one.
  RedrawSlot(Cursor, false);
  name_ = name;
  Refresh();
}

int TLcfNameViewWindow::CursorSlot() const {
  // A slot stands for two bytes, whatever they hold: 5 bytes give slot 2, and exactly 12 give slot
  // 6, just past the last drawn pair.
  const int slot = static_cast<int>(name_.size() / 2);
  // A longer name (set by an event) fills the six slots; the cursor stays
  // on the last instead of running off the window.
  return name_.size() > kNameFullLength ? 5 : slot;
}

// The index is ignored, since the text length alone places the cursor: 4 bytes give slot 2 and x =
// 48 + 32 = 80.
TRect TLcfNameViewWindow::GetCursorRect(int) const {
  const int x = 48 + CursorSlot() * 16;
  return TRect{x, 8, x + 12, 24};
}

void TLcfNameViewWindow::Refresh() {
  if (!Exists()) return;
  WindowSheet.Copy(0, 0, SkinSheet, SkinSheet.BoundsRect());
  ContentsSheet.FillRect(ContentsSheet.BoundsRect(), 0);
  // Draws at most six pieces of two bytes; an odd length leaves a single byte in the last piece.
  for (size_t i = 0; i < 6 && 2 * i < name_.size(); ++i)
    DrawText(48 + 16 * static_cast<int>(i), 8, true, 0, std::string_view(name_).substr(2 * i, 2));
  RedrawSlot(Cursor, true);
}

// -------------------------------------------------------- character window

void TLcfNameInputWindow::SetupPage(int page) {
  Setup(32, 72, 256, 160, false);
  Columns = kNameColumns;
  ItemCount = kNameRows * kNameColumns;
  // Has to be set before Refresh, because DrawItem reads its cells from the page chosen here.
  page_ = page == 1 ? 1 : 0;
  Cursor = 0;
  Refresh();
}

// The cursor keeps its place, so after a switch it still stands on the label and another press
// switches back.
void TLcfNameInputWindow::SetPage(int page) {
  page_ = page == 1 ? 1 : 0;
  Refresh();
  RedrawSlot(Cursor, true);
}

std::string_view TLcfNameInputWindow::Cell(int row, int column) const {
  return NameCell(page_, row, column, Context.Graphic ? Context.Graphic->GlyphRenderer() : nullptr);
}

// Neither value is checked: the row must be 0..8 and the column 0..9. OK at (8, 8) becomes index
// 88.
void TLcfNameInputWindow::MoveTo(int row, int column) {
  RedrawSlot(Cursor, false);
  Cursor = row * kNameColumns + column;
  CursorCounter = 0;
  RedrawSlot(Cursor, true);
}

TRect TLcfNameInputWindow::GetCursorRect(int index) const {
  const int row = index / kNameColumns, column = index % kNameColumns;
  const std::string_view cell = Cell(row, column);
  // No cell that can be typed starts with '<', so the first byte is enough to pick out the wide
  // labels.
  const int width = !cell.empty() && cell[0] == '<' ? 36 : 12;
  return Bounds(CellX(column), CellY(row), width, 16);
}

TRect TLcfNameInputWindow::GetItemRect(int index) const { return GetCursorRect(index); }

// The position passed in is ignored; text and cursor both take theirs from CellX and CellY, so
// they stay aligned across the gap.
void TLcfNameInputWindow::DrawItem(int, int, int index) {
  const std::string_view cell = Cell(index / kNameColumns, index % kNameColumns);
  if (!cell.empty()) DrawText(CellX(index % kNameColumns), CellY(index / kNameColumns), false, 0, cell);
}

void TLcfNameInputWindow::MoveCursor() {
  const uint32_t keys = Context.RepeatedButtons();
  int row = Row(), column = Column();
  bool right = false;
  if (keys & kWindowDown)
    row = (row + 1) % kNameRows;
  else if (keys & kWindowUp)
    row = (row + kNameRows - 1) % kNameRows;
  else if (keys & kWindowRight)
    column = (column + 1) % kNameColumns, right = true;
  else if (keys & kWindowLeft)
    column = (column + kNameColumns - 1) % kNameColumns;
  else
    return;
  // Steps over the empty cell beside a label. Right from column 6 of the last row meets the empty
  // 7 and goes on to 8; from 8 it meets 9 and wraps to 0. Other moves fall back to the left, so
  // Down into column 7 lands on 6.
  if (Cell(row, column).empty() && right) column = (column + 1) % kNameColumns;
  if (Cell(row, column).empty()) column = (column + kNameColumns - 1) % kNameColumns;
  Cursor = row * kNameColumns + column;
}

// ------------------------------------------------------------------- scene

TLcfNameScene::TLcfNameScene(TGameRuntime& runtime, TLcfgPlayer& actors)
    : TLcfScene(runtime), actors_(actors), faceFrame_(runtime.Windows), nameWindow_(runtime.Windows),
      inputWindow_(runtime.Windows) {}

TLcfNameScene::~TLcfNameScene() = default;

void TLcfNameScene::Open(int32_t actorId, int32_t page, bool showName) {
  actorId_ = actorId;
  // Only 1 names the symbols; anything else starts on the letters.
  page_ = page == 1 ? 1 : 0;
  showName_ = showName;
}

void TLcfNameScene::Initialize() {
  TLcfScene::Initialize();
  entered_ = false;
  faceFrame_.Dispose();
  nameWindow_.Dispose();
  inputWindow_.Dispose();
  face_.FreeImage();
}

std::string TLcfNameScene::CurrentName() const {
  const TLcfgPlayerItem* actor = actors_.Find(actorId_);
  return actor ? actor->GetName() : std::string();
}

void TLcfNameScene::Enter() {
  entered_ = true;
  face_.FreeImage();
  if (const TLcfgPlayerItem* actor = actors_.Find(actorId_); actor && !actor->FaceName().empty() && Runtime.Resources) {
    face_.SetSize(48, 48);
    LoadFace(face_, *Runtime.Resources, actor->FaceName(), actor->FaceIndex());
  }
  Screen().Clear();
  faceFrame_.Setup(32, 8, 64, 64, false);
  faceFrame_.ItemCount = 0;
  nameWindow_.Setup(96, 40, 192, 32, false);
  nameWindow_.ItemCount = 1;
  // Starting empty does not lose the old name: OK on an empty text brings it back.
  nameWindow_.SetName(showName_ ? CurrentName() : std::string());
  nameWindow_.SetCursorShown(true);
  inputWindow_.SetupPage(page_);
  inputWindow_.SetInputEnabled(true);
  FadeIn(100.0 / kFadeFrames);
}

void TLcfNameScene::Leave() {
  FadeOut(100.0 / kFadeFrames);
  Screen().Clear();
  Display().Present();
  Initialize();
  Runtime.System.Scene = kSceneField;
}

void TLcfNameScene::Update() {
  if (!entered_) {
    // An actor the database lacks has no name to enter.
    if (!actors_.Find(actorId_)) {
      Runtime.System.Scene = kSceneField;
      return;
    }
    Enter();
  }
  // The windows update before the buttons are tested, so a decision acts on the state they reach
  // in this frame.
  faceFrame_.Update();
  nameWindow_.Update();
  inputWindow_.Update();
  if (InputTriggered(kBtnDecision))
    Decide();
  else if (InputTriggered(kBtnCancel))
    CancelOne();
}

void TLcfNameScene::Decide() {
  TLcfgSystem& system = Runtime.System;
  const int row = inputWindow_.Row(), column = inputWindow_.Column();
  const std::string name = nameWindow_.Name();
  // The labels are tested before typing, since their cells are not empty and would otherwise be
  // added to the name.
  if (row == kNameOkRow && column == kNameOkColumn) {
    system.PlaySound(skDecision);
    // OK on an empty text fills in the actor's current name and stays here; a further OK accepts
    // it.
    if (name.empty()) {
      nameWindow_.SetName(CurrentName());
      return;
    }
    if (TLcfgPlayerItem* actor = actors_.Find(actorId_)) actor->SetName(name);
    Leave();
    return;
  }
  if (row == kNameOkRow && column == kNamePageSwitchColumn) {
    system.PlaySound(skDecision);
    inputWindow_.SetPage(1 - inputWindow_.Page());
    return;
  }
  const std::string_view cell = inputWindow_.CurrentCell();
  // A name of 10 bytes still takes a two-byte cell and reaches 12, while one of 11 takes nothing
  // more, not even a single byte.
  if (name.size() > kNameTypingLimit || cell.empty()) {
    system.PlaySound(skBuzzer);
    return;
  }
  system.PlaySound(skDecision);
  nameWindow_.SetName(name + std::string(cell));
  if (nameWindow_.Name().size() == kNameFullLength) inputWindow_.MoveTo(kNameOkRow, kNameOkColumn);
}

// Cancel does not leave the screen; on an empty name it only plays its sound.
void TLcfNameScene::CancelOne() {
  Runtime.System.PlaySound(skCancel);
  const IGlyphRenderer* glyphs = Runtime.SystemGraphic ? Runtime.SystemGraphic->GlyphRenderer() : nullptr;
  nameWindow_.SetName(NameAfterCancel(nameWindow_.Name(), glyphs));
}

void TLcfNameScene::Draw() {
  if (!entered_) return;
  TKivrelBoard& board = Screen();
  if (TLcfSystemGraphic* graphic = Runtime.SystemGraphic.get()) {
    const TPaletteEntry c = graphic->BackgroundColor();
    board.FillRect(TRect{0, 0, 320, 240}, c.Red, c.Green, c.Blue);
  }
  faceFrame_.Draw(board);
  nameWindow_.Draw(board);
  inputWindow_.Draw(board);
  // The frame is at (32, 8) and 64 pixels wide, so a 48-pixel face has a margin of 8 on each side.
  // A face that was not loaded has no width and is skipped.
  if (face_.Width() > 0) board.Draw(40, 16, face_, face_.BoundsRect());
}

}  // namespace vsk
