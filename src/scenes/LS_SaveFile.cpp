/*
 * Lists the save slots and either writes the running game to the chosen one or loads from it,
 * reaching the files only through ISaveSlots. Open or OpenLoad has to set the mode before entry,
 * because Enter builds the slot windows and places the cursor according to it. Update then changes
 * topSlot, cursorSlot and scrollOffset, and Draw turns them into window positions. Leave clears
 * entered, so the next Update reads the headers afresh.
 */
#include "scenes/LS_SaveFile.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "shell/GameRuntime.h"
#include "shell/RuntimeData.h"

namespace vsk {

namespace {

constexpr int kSlotHeight = 64;
constexpr int kListTop = 40;
// Goes evenly into kSlotHeight: moving the list by one slot takes 64 / 8 = 8 frames.
constexpr int kScrollStep = 8;
constexpr int kFaceSize = 48;

// The format must take exactly one int; text beyond 23 characters is cut off.
std::string Formatted(const char* format, int32_t value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

const TLcfVocabulary* Words(const TGameRuntime& rt) { return rt.DataBase ? &rt.DataBase->vocabulary : nullptr; }

}  // namespace

void TLcfSaveFileWindow::SetupSlot(int slot, bool saving, ISaveSlots* slots, TGameRuntime& runtime) {
  Setup(0, 0, 320, kSlotHeight, false);
  const TLcfVocabulary* words = Words(runtime);
  const std::string fileWord = words ? words->fileWord : std::string();
  ItemCount = 1;
  ItemWidth = 6 * int(fileWord.size()) + 7;
  header_.Clear();
  // Without slots, or after a failed read, the header is emptied again, so nothing half read can
  // count as a game.
  if (!slots || !slots->ReadSlotHeader(slot, header_)) header_.Clear();
  timeStamp_ = header_.timeStamp;
  // An empty slot takes colour 3 only when loading, where it cannot be chosen; when saving it is
  // as good a target as the others. HoldsGame reads timeStamp_, which is why that is set first.
  DrawText(8, 8, true, HoldsGame() || saving ? 0 : 3, fileWord + '\x01' + Formatted("%2d", slot));
  // Freed before the early return, so that a slot which is now empty does not keep the faces of
  // its last setup.
  for (TKivrelSheet& face : faces_) face.FreeImage();
  if (!HoldsGame()) return;
  DrawText(8, 24, true, 0, header_.leaderName);
  if (words) {
    DrawText(8, 40, true, 1, words->levelShort);
    DrawText(50, 40, true, 1, words->hpShort);
  }
  DrawText(20, 40, true, 0, Formatted("%2d", header_.leaderLevel));
  DrawText(62, 40, true, 0, Formatted("%3d", header_.leaderHp));
  for (size_t i = 0; i < faces_.size(); ++i) {
    // A party of fewer than four leaves the other places empty.
    if (header_.faces[i].name.empty()) continue;
    faces_[i].SetSize(kFaceSize, kFaceSize);
    // The face name comes from the save: it resolves inside the game's
    // folders like any name from the data files, and LoadFace keeps the
    // index within the picture.
    if (runtime.Resources) LoadFace(faces_[i], *runtime.Resources, header_.faces[i].name, header_.faces[i].index);
  }
}

void TLcfSaveFileWindow::Draw(TKivrelBoard& board) {
  TLcfWindow::Draw(board);
  if (!Exists() || !HoldsGame()) return;
  for (size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i].Width() > 0) board.Draw(X + 96 + 56 * int(i), Y + 8, faces_[i], faces_[i].BoundsRect());
}

TLcfSaveFileScene::TLcfSaveFileScene(TGameRuntime& runtime, ISaveSlots& slots)
    : TLcfScene(runtime), slots_(slots), helpWindow(runtime.Windows) {
  // The windows are made once and set up again at each entry, so SlotWindow can be used before the
  // first Enter.
  for (auto& w : slotWindows) w = std::make_unique<TLcfSaveFileWindow>(runtime.Windows);
}

TLcfSaveFileScene::~TLcfSaveFileScene() = default;

void TLcfSaveFileScene::Initialize() {
  TLcfScene::Initialize();
  entered = false;
  frameCounter = 0;
  scrollOffset = 0;
  helpWindow.Dispose();
}

void TLcfSaveFileScene::Open(bool saving, bool menu) {
  saveMode = saving;
  fromMenu = menu;
  loadFromMap = false;
}

void TLcfSaveFileScene::OpenLoad(bool fromMap) {
  // Open clears loadFromMap, so the flag can only be set after this call.
  Open(false, false);
  loadFromMap = fromMap;
}

void TLcfSaveFileScene::Enter() {
  Screen().Clear();
  Display().Present();
  entered = true;
  const TLcfVocabulary* words = Words(Runtime);
  helpWindow.Setup(0, 0, 320, 32, false);
  helpWindow.SetText(words ? (saveMode ? words->saveGameMessage : words->loadGameMessage) : std::string());
  std::array<double, kSlots> stamps{};
  for (int slot = 1; slot <= kSlots; ++slot) {
    SlotWindow(slot).SetupSlot(slot, saveMode, &slots_, Runtime);
    // Slots count from 1, the array from 0.
    stamps[size_t(slot - 1)] = SlotWindow(slot).TimeStamp();
  }
  if (saveMode)
    cursorSlot = std::clamp(int(Runtime.System.lastSaveSlot), 1, kSlots);
  else
    cursorSlot = NewestSlot(stamps);
  // Puts the cursor on the third visible row where it can: slot 10 gives top 8, slot 1 gives top
  // 1.
  topSlot = std::max(1, cursorSlot - 2);
  // The list never shows past slot 15.
  topSlot = std::min(topSlot, kSlots - 2);
  SlotWindow(cursorSlot).SetInputEnabled(true);
  frameCounter = 0;
  FadeIn(20);
}

// Does not choose the next scene; each caller sets system.Scene afterwards. cursorSlot is kept,
// and Load still needs it.
void TLcfSaveFileScene::Leave() {
  FadeOut(20);
  Screen().Clear();
  Display().Present();
  entered = false;
  helpWindow.Dispose();
  frameCounter = 0;
  scrollOffset = 0;
}

void TLcfSaveFileScene::MoveCursorTo(int slot) {
  Runtime.System.PlaySound(skCursor);
  SlotWindow(cursorSlot).SetCursorShown(false);
  cursorSlot = slot;
  SlotWindow(cursorSlot).SetInputEnabled(true);
}

void TLcfSaveFileScene::Update() {
  if (!entered) Enter();
  helpWindow.Update();
  for (auto& w : slotWindows) w->Update();
  ++frameCounter;
  if (scrollOffset > 0) scrollOffset = std::max(scrollOffset - kScrollStep, 0);
  if (scrollOffset < 0) scrollOffset = std::min(scrollOffset + kScrollStep, 0);
  // Up and Down wait until a running scroll has ended, while decision and cancel are taken at any
  // time.
  if (scrollOffset == 0 && Runtime.Input) {
    const TMultiInput& input = *Runtime.Input;
    if (input.Repeated(kBtnDown) && cursorSlot < kSlots) {
      MoveCursorTo(cursorSlot + 1);
      if (cursorSlot - 3 >= topSlot) {
        ++topSlot;
        // The list has already moved on by one slot, so the offset starts a full slot back and
        // shrinks to 0. Going from slot 3 to 4 with top 1 makes top 2 and offset -64.
        scrollOffset = -kSlotHeight;
      }
    } else if (input.Repeated(kBtnUp) && cursorSlot > 1) {
      MoveCursorTo(cursorSlot - 1);
      if (cursorSlot < topSlot) {
        --topSlot;
        scrollOffset = kSlotHeight;
      }
    }
  }
  if (InputTriggered(kBtnDecision)) {
    if (saveMode)
      Save();
    else
      Load();
    return;
  }
  if (InputTriggered(kBtnCancel)) {
    TLcfgSystem& system = Runtime.System;
    system.PlaySound(skCancel);
    Leave();
    if (saveMode)
      system.Scene = fromMenu ? kSceneMenu : kSceneField;
    else
      system.Scene = loadFromMap ? kSceneField : kSceneTitle;
  }
}

void TLcfSaveFileScene::Save() {
  TLcfgSystem& system = Runtime.System;
  const int32_t lastSlot = system.lastSaveSlot;
  const int32_t count = system.saveCount;
  // Both values are raised before the write, so that the file holds the new ones.
  system.lastSaveSlot = cursorSlot;
  system.saveCount = count < INT32_MAX ? count + 1 : count;
  if (!slots_.SaveSlot(cursorSlot)) {
    // The old file is still there and the game goes on as before the try:
    // the counters the save raised go back, and the player may pick
    // another slot.
    system.lastSaveSlot = lastSlot;
    system.saveCount = count;
    system.PlaySound(skBuzzer);
    return;
  }
  system.PlaySound(skDecision);
  Leave();
  system.Scene = fromMenu ? kSceneMenu : kSceneField;
}

void TLcfSaveFileScene::Load() {
  TLcfgSystem& system = Runtime.System;
  if (!SlotWindow(cursorSlot).HoldsGame()) {
    system.PlaySound(skBuzzer);
    return;
  }
  system.PlaySound(skDecision);
  system.FadeOutMusic(800);
  Leave();
  // Gives the music fade time to run before StopMusic ends it.
  for (int i = 0; i < 48; ++i) Display().WaitFrame();
  system.StopMusic();
  for (int i = 0; i < 16; ++i) Display().WaitFrame();
  if (!slots_.LoadSlot(cursorSlot)) {
    // The file broke past its header: the running game was kept. The
    // screen comes back with the slot shown as empty.
    system.PlaySound(skBuzzer);
    system.Scene = kSceneSaveFile;
    return;
  }
  system.Scene = kSceneField;
  // A copy, so that dropping the fade-in leaves the loaded game's own music entry as it was.
  TLcfMusic music = system.currentMusic;
  music.fadeIn = 0;
  system.PlayMusic(music, true);
  slots_.AfterLoad();
  if (TLcfScene* field = Runtime.Scene(kSceneField)) field->FadeIn(3);
}

void TLcfSaveFileScene::Draw() {
  if (!entered) return;
  TKivrelBoard& board = Screen();
  for (int slot = 1; slot <= kSlots; ++slot) {
    TLcfSaveFileWindow& w = SlotWindow(slot);
    // With top 2 and offset -64, slot 2 is drawn at 0 + 40 + 64 = 104, where it stood before the
    // scroll, and rises by 8 each frame to 40.
    w.Y = kSlotHeight * (slot - topSlot) + kListTop - scrollOffset;
    w.Draw(board);
  }
  helpWindow.Draw(board);
  TLcfSystemGraphic* graphic = Runtime.SystemGraphic.get();
  if (!graphic) return;
  const TPaletteEntry c = graphic->BackgroundColor();
  // The two strips frame the area from 40 to 232, which is three slots high. They are painted
  // after the windows to cover rows sliding past its edges.
  board.FillRect(TRect{0, 32, 320, 40}, c.Red, c.Green, c.Blue);
  board.FillRect(TRect{0, 232, 320, 240}, c.Red, c.Green, c.Blue);
  // The arrows show for 20 frames and hide for 20, each only while there are slots beyond that
  // edge.
  if ((frameCounter / 20) % 2 == 0) {
    if (topSlot > 1) graphic->DrawUpArrow(board, 152, 32);
    if (topSlot < kSlots - 2) graphic->DrawDownArrow(board, 152, 232);
  }
}

}  // namespace vsk
