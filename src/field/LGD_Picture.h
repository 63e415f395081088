#pragma once
// The fifty picture slots that event scripts lay over the map: shown with an
// image and its properties, moved so that every property glides to a new
// value over a number of frames, turned or waved, and erased.
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "graphics/GR_Resource.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

class TLcfgScreen;

struct TPictureShow {
  std::string Name;
  double X = 0, Y = 0;
  bool ScrollWithMap = false;
  double Magnify = 100;
  double TopTransparency = 0, BottomTransparency = 0;
  bool UseTransparentColor = false;
  double Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int32_t Effect = 0;
  double Power = 0;
  // A sheet of cells (newer editor versions): columns and rows, 0 or 1 for
  // the whole picture, and the cell shown, counted row by row from 0.
  int32_t CellColumns = 0, CellRows = 0, Cell = 0;
};

struct TPictureMove {
  double X = 0, Y = 0;
  int32_t Magnify = 100;
  int32_t TopTransparency = 0, BottomTransparency = 0;
  int32_t Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int32_t Effect = 0;
  int32_t Power = 0;
  int32_t Frames = 0;
};

class TLcfgPictureItem : public TCatalogItem {
 public:
  TLcfgPictureItem(int32_t id, TSheetLoader loader);
  TLcfgPictureItem(const TLcfgPictureItem&) = delete;
  TLcfgPictureItem& operator=(const TLcfgPictureItem&) = delete;

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 63; }

  void Show(const TPictureShow& show);
  void MoveTo(const TPictureMove& move);
  void Erase();
  void Update();
  void Draw(TKivrelBoard& board, const TLcfgScreen& screen);
  void LoadImage();
  // Values read from a save that the glides and draws cannot take.
  void Sanitize();

  // The byte angle the picture is drawn with.
  int DrawAngle() const;
  // The part of the sheet drawn: the whole picture, or one cell of it when
  // the picture is cut into cells (empty for a cell that is not there).
  TRect SourceRect() const;

  TKivrelSheet SheetTop;
  TKivrelSheet SheetBottom;
  std::string Name;
  double StartX = 0, StartY = 0;
  double X = 0, Y = 0;
  uint8_t ScrollWithMap = 0;
  double Magnify = 100;
  double TopTransparency = 0;
  double BottomTransparency = 0;
  uint8_t UseTransparentColor = 0;
  double Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int32_t Effect = 0;
  double EffectPower = 0;
  double TargetX = 0, TargetY = 0;
  int32_t TargetMagnify = 100;
  int32_t TargetTopTransparency = 0, TargetBottomTransparency = 0;
  int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  int32_t TargetEffectPower = 0;
  int32_t Frames = 0;
  double Angle = 0;
  int32_t WaveCounter = 0;
  int32_t CellColumns = 0, CellRows = 0, Cell = 0;

 private:
  bool HasCells() const;
  TSheetLoader loader_;
};

class TLcfgPicture : public TCatalogOf<TLcfgPictureItem> {
 public:
  static constexpr int kSlots = 50;

  explicit TLcfgPicture(TSheetLoader loader);
  std::unique_ptr<TCatalogItem> CreateItem(int32_t id) const override {
    return std::make_unique<TLcfgPictureItem>(id, loader_);
  }
  // Slot 1..50; another number is an internal error.
  TLcfgPictureItem& Item(int number);
  // Slot 1..50, or none for a number a script or a save got wrong.
  TLcfgPictureItem* Slot(int number) { return number >= 1 && number <= kSlots ? Find(number) : nullptr; }

  void Update();
  void Draw(TKivrelBoard& board, const TLcfgScreen& screen);
  void EraseAll();
  void ScrollWithMapDown(int d);
  void ScrollWithMapLeft(int d);
  void ScrollWithMapRight(int d);
  void ScrollWithMapUp(int d);

  void LoadFromStream(TMemoryStream& s) override;

 private:
  void CreateSlots();
  TSheetLoader loader_;
};

}  // namespace vsk
