#pragma once
// The save and load scene (scene 5): fifteen slot windows under a help
// line, scrolled three at a time, each showing what its slot's header says.
#include <array>
#include <memory>
#include <string>

#include "data/SaveContainer.h"
#include "graphics/KivrelSheet.h"
#include "shell/LS_Base.h"
#include "ui/GameWindows.h"

namespace vsk {

// What the scene needs of the save data, which lives above it.
class ISaveSlots {
 public:
  virtual ~ISaveSlots() = default;
  // The header of slot 1..15; false (and an empty header) when the slot's
  // file is missing or damaged.
  virtual bool ReadSlotHeader(int slot, TLcfgSaveHeader& header) = 0;
  // Writes the running game; false when the file could not be written
  // (reported on stderr; the old file is kept).
  virtual bool SaveSlot(int slot) = 0;
  // Loads the slot into the running game; false when it could not be
  // (reported on stderr; the running game is kept).
  virtual bool LoadSlot(int slot) = 0;
  // After a load on the field: the map's events choose their pages again.
  virtual void AfterLoad() = 0;
};

class TLcfSaveFileWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Builds the window of slot `slot` from its header.
  void SetupSlot(int slot, bool saving, ISaveSlots* slots, TGameRuntime& runtime);
  void Draw(TKivrelBoard& board) override;
  double TimeStamp() const { return timeStamp_; }
  bool HoldsGame() const { return timeStamp_ > 0; }
  const TLcfgSaveHeader& Header() const { return header_; }
  TKivrelSheet& Face(int i) { return faces_[size_t(i)]; }

 private:
  TLcfgSaveHeader header_;
  double timeStamp_ = 0;
  std::array<TKivrelSheet, 4> faces_;
};

class TLcfSaveFileScene : public TLcfScene {
 public:
  static constexpr int kSlots = kSaveSlotCount;
  TLcfSaveFileScene(TGameRuntime& runtime, ISaveSlots& slots);
  ~TLcfSaveFileScene() override;

  void Initialize() override;
  void Update() override;
  void Draw() override;
  // Sets the mode for the next entry: saving or loading, and whether the
  // main menu opened the scene (cancel and save go back there).
  void Open(bool saving, bool fromMenu);
  // Loading from the map (an event command): cancel goes back there.
  void OpenLoad(bool fromMap);

  bool Entered() const { return entered; }
  bool SaveMode() const { return saveMode; }
  int TopSlot() const { return topSlot; }
  int CursorSlot() const { return cursorSlot; }
  int ScrollOffset() const { return scrollOffset; }
  TLcfSaveFileWindow& SlotWindow(int slot) { return *slotWindows[size_t(slot - 1)]; }
  TLcfHelpWindow& HelpWindow() { return helpWindow; }

 private:
  void Enter();
  void Leave();
  void MoveCursorTo(int slot);
  void Save();
  void Load();

  ISaveSlots& slots_;
  bool entered = false;
  bool saveMode = false;
  bool fromMenu = false;
  bool loadFromMap = false;
  int topSlot = 1;
  int cursorSlot = 1;
  int frameCounter = 0;
  int scrollOffset = 0;
  TLcfHelpWindow helpWindow;
  std::array<std::unique_ptr<TLcfSaveFileWindow>, kSlots> slotWindows;
};

}  // namespace vsk
