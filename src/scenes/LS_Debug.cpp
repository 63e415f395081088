/*
 * Lets the player page through switches and variables by number and change them while the game
 * runs. The left window picks a block of ten, the right one an entry in it, and the third edits a
 * variable's digits. Which window has input enabled decides the handler that Update calls. The
 * lists share Position(): divided by ten it is the page of a hundred, and its last digit is the
 * left row.
 */
#include "scenes/LS_Debug.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "data/DataBaseObj.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "shell/GameRuntime.h"

namespace vsk {

namespace {

constexpr int kRows = 10;

std::string Format(const char* format, int32_t a, int32_t b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

template <class Catalog>
std::string NameOf(const Catalog& catalog, int32_t id) {
  const auto* item = catalog.Find(id);
  return item ? item->name : std::string();
}

}  // namespace

// ------------------------------------------------------------------ windows

void TLcfDebugLeftWindow::DrawItem(int x, int y, int index) {
  // Position 23 is page 2, so row 3 reads 2 * 100 + 3 * 10 + 1 = 231 to 240.
  const int32_t first = place_.Position() / 10 * 100 + index * 10 + 1;
  DrawText(x, y, false, 0,
           Format(place_.debugList == 0 ? "I\001[\001%.4d-%.4d\001]" : "V\001[\001%.4d-%.4d\001]", first, first + 9));
}

void TLcfDebugRightWindow::DrawItem(int x, int y, int index) {
  const int32_t id = place_.Position() * 10 + index + 1;
  const bool switches = place_.debugList == 0;
  // The last block may run past the names there are; those rows stay blank.
  if (id > source_.Names(place_.debugList)) return;
  const auto& name = switches ? source_.SwitchName : source_.VariableName;
  DrawText(x, y, false, 0, Format("%.4d:", id) + (name ? name(id) : std::string()));
  if (switches) {
    const bool on = source_.Switch && source_.Switch(id) == 1;
    DrawText(180, y, false, 0, on ? "[Act.]" : "[Des.]");
  } else {
    DrawText(168, y, false, 0, Format("%8d", source_.Variable ? source_.Variable(id) : 0));
  }
}

void TLcfDebugValueWindow::Open(int32_t value) {
  // Anything wider would not fit the eight characters that spell it.
  value_ = std::clamp(value, -kLimit, kLimit);
  Columns = 8;
  Setup(120, 104, 110, 32, false);
  ColumnWidth = 12;
  ItemWidth = 6;
  ItemCount = 8;
  Cursor = 7;
  SetInputEnabled(true);
  DrawCharacters();
}

// The sign has a cell of its own and the number is padded to seven digits, so cell i is character
// i: -42 gives "-0000042".
std::string TLcfDebugValueWindow::Text() const {
  char text[16];
  std::snprintf(text, sizeof text, "%c%.7d", value_ < 0 ? '-' : '+', std::abs(value_));
  return text;
}

void TLcfDebugValueWindow::Update() {
  TLcfWindow::Update();
  if (!IsActive() || !InputEnabled) return;
  const uint32_t keys = Context.RepeatedButtons();
  const bool down = keys & kWindowDown, up = keys & kWindowUp;
  if (down || up) {
    if (Cursor == 0) {
      // Zero has no sign to flip, so it keeps its '+'.
      value_ = -value_;
    } else if (Cursor >= 1 && Cursor <= 7) {
      std::string text = Text();
      const int digit = text[size_t(Cursor)] - '0';
      // A digit turns on its own without carry or borrow: down on the last digit of +0000120 gives
      // +0000129. Adding 9 steps down without a negative remainder.
      text[size_t(Cursor)] = char('0' + (down ? (digit + 9) % 10 : (digit + 1) % 10));
      value_ = std::atoi(text.c_str());
    }
    if (Context.PlayCursorSound) Context.PlayCursorSound();
  }
  DrawCharacters();
}

void TLcfDebugValueWindow::DrawCharacters() {
  if (!Exists()) return;
  ContentsSheet.FillRect(ContentsSheet.BoundsRect(), 0);
  const std::string text = Text();
  for (int i = 0; i < 8; ++i) DrawText(8 + 12 * i, 8, false, 0, text.substr(size_t(i), 1));
  for (int i = 0; i < 8; ++i) RedrawSlot(i, i == Cursor);
}

// -------------------------------------------------------------------- scene

TLcfDebugScene::TLcfDebugScene(TGameRuntime& runtime)
    : TLcfScene(runtime),
      leftWindow(runtime.Windows, place_),
      rightWindow(runtime.Windows, place_, source_),
      valueWindow(runtime.Windows) {
  TGameRuntime* r = &runtime;
  // The database is looked up at each call, so one that is absent now and loaded later needs no
  // new callbacks; without it a list counts 0 names.
  source_.SwitchNames = [r] { return r->DataBase ? int32_t(r->DataBase->switches.Count()) : 0; };
  source_.VariableNames = [r] { return r->DataBase ? int32_t(r->DataBase->variables.Count()) : 0; };
  source_.SwitchName = [r](int32_t id) { return r->DataBase ? NameOf(r->DataBase->switches, id) : std::string(); };
  source_.VariableName = [r](int32_t id) { return r->DataBase ? NameOf(r->DataBase->variables, id) : std::string(); };
  source_.Switch = [r](int32_t id) { return r->System.GetSwitch(id); };
  source_.Variable = [r](int32_t id) { return r->System.GetVariable(id); };
}

void TLcfDebugScene::Initialize() {
  TLcfScene::Initialize();
  // Makes the next Update lay the windows out again and keeps Draw from showing them until then.
  setUp = false;
  leftWindow.Dispose();
  rightWindow.Dispose();
  // A reset in the editor would otherwise leave it on the next visit.
  valueWindow.Dispose();
}

void TLcfDebugScene::Layout() {
  leftWindow.Setup(0, 32, 96, 176, false);
  leftWindow.SetCursor(place_.Position() % kRows);
  leftWindow.SetInputEnabled(true);
  rightWindow.Setup(96, 32, 224, 176, false);
  rightWindow.SetCursor(place_.entryCursor);
  leftWindow.Refresh();
  rightWindow.Refresh();
  setUp = true;
}

// Position 23 with the right cursor on row 4 is 23 * 10 + 4 + 1 = 235.
int32_t TLcfDebugScene::EntryId() const {
  return place_.Position() * 10 + rightWindow.Cursor + 1;
}

void TLcfDebugScene::Update() {
  if (!Runtime.Windows.Graphic) {
    // Nothing to show with: go back rather than hold the game on a blank
    // screen.
    Leave();
    return;
  }
  if (!setUp) Layout();
  leftWindow.Update();
  rightWindow.Update();
  valueWindow.Update();
  // One handler at most runs per call, so the press that moves input to another window is not
  // handled there again in the same frame.
  if (leftWindow.InputEnabled)
    UpdateLeft();
  else if (rightWindow.InputEnabled)
    UpdateRight();
  else if (valueWindow.Exists() && valueWindow.InputEnabled)
    UpdateValue();
}

void TLcfDebugScene::TurnPage(bool forward) {
  Runtime.System.PlaySound(skCursor);
  int32_t& position = place_.Position();
  // 250 names give last page 249 / 100 = 2. With no names, -1 / 100 truncates to 0, so the page
  // does not go negative.
  const int32_t lastPage = (source_.Names(place_.debugList) - 1) / 100;
  const int32_t row = leftWindow.Cursor;
  if (forward && position / 10 < lastPage) {
    position += 10;
  } else if (!forward && position / 10 > 0) {
    position -= 10;
  } else {
    place_.debugList = uint8_t(1 - place_.debugList);
    const int32_t otherLast = (source_.Names(place_.debugList) - 1) / 100;
    // Position() is asked again because the list has changed. Forward from the last page lands on
    // the other list's first page, and back from the first on its last, in the same row: 120 names
    // there and row 3 give 10 + 3 = 13.
    place_.Position() = (forward ? 0 : otherLast * 10) + row;
  }
  leftWindow.Refresh();
  rightWindow.Refresh();
  leftWindow.SetInputEnabled(true);
}

void TLcfDebugScene::UpdateLeft() {
  int32_t& position = place_.Position();
  // Brings the shared position up to the moved cursor before a key is handled, keeping the page:
  // 23 with the cursor on row 5 becomes 25, and the right window shows 251 to 260.
  if (leftWindow.Cursor != position % kRows) {
    position = position / 10 * 10 + leftWindow.Cursor;
    rightWindow.Refresh();
  }
  TMultiInput* input = Runtime.Input.get();
  if (!input) return;
  if (input->Repeated(kBtnRight)) {
    TurnPage(true);
  } else if (input->Repeated(kBtnLeft)) {
    TurnPage(false);
  } else if (input->Triggered(kBtnDecision)) {
    Runtime.System.PlaySound(skDecision);
    leftWindow.SetInputEnabled(false);
    rightWindow.SetInputEnabled(true);
  } else if (input->Triggered(kBtnCancel)) {
    Runtime.System.PlaySound(skCancel);
    Leave();
  }
}

void TLcfDebugScene::UpdateRight() {
  TMultiInput* input = Runtime.Input.get();
  if (!input) return;
  const int32_t id = EntryId();
  if (input->Triggered(kBtnDecision)) {
    if (id > source_.Names(place_.debugList)) return;
    Runtime.System.PlaySound(skDecision);
    if (place_.debugList == 0) {
      // A save may hold any byte: only a switch that is on turns off.
      Runtime.System.SetSwitch(id, Runtime.System.GetSwitch(id) == 1 ? 0 : 1);
      rightWindow.Refresh();
    } else {
      rightWindow.SetInputEnabled(false);
      valueWindow.Open(Runtime.System.GetVariable(id));
    }
  } else if (input->Triggered(kBtnCancel)) {
    Runtime.System.PlaySound(skCancel);
    leftWindow.SetInputEnabled(true);
    rightWindow.SetCursorShown(false);
  }
}

void TLcfDebugScene::UpdateValue() {
  TMultiInput* input = Runtime.Input.get();
  if (!input) return;
  if (input->Triggered(kBtnDecision)) {
    Runtime.System.PlaySound(skDecision);
    valueWindow.Dispose();
    // The number is read after Dispose, which must therefore leave it in place.
    Runtime.System.SetVariable(EntryId(), valueWindow.Value());
    rightWindow.Refresh();
    rightWindow.SetInputEnabled(true);
  } else if (input->Triggered(kBtnCancel)) {
    Runtime.System.PlaySound(skCancel);
    valueWindow.Dispose();
    rightWindow.SetInputEnabled(true);
  }
}

void TLcfDebugScene::Leave() {
  // Saved first, since Initialize disposes of the window; Layout restores it.
  place_.entryCursor = rightWindow.Cursor;
  Initialize();
  // Back to whoever opened the screen: a battle without monsters is still a
  // battle half-way through.
  Runtime.System.Scene = openedByBattle_ ? kSceneBattle : kSceneField;
  if (RefreshPages) RefreshPages();
}

void TLcfDebugScene::RunFromBattle() {
  TLcfgSystem& system = Runtime.System;
  system.Scene = kSceneDebug;
  openedByBattle_ = true;
  // Clears the flag on every way out, an exception included, so a later visit from the field does
  // not return to a battle. Leave reads it while the loop is still running.
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clear{openedByBattle_};
  while (system.Scene == kSceneDebug) {
    UpdateInput();
    Update();
    IdleFrame();
  }
}

void TLcfDebugScene::Draw() {
  if (!setUp) return;
  TKivrelBoard& board = Screen();
  // The background goes first and the editor last, so that it lies over the lists.
  if (Runtime.SystemGraphic) Runtime.SystemGraphic->FillBackground(board);
  leftWindow.Draw(board);
  rightWindow.Draw(board);
  valueWindow.Draw(board);
}

}  // namespace vsk
