#pragma once
// A viewer for maps, before and beside the game: map ID from its first
// tile, with its panorama, its two tile layers and the pictures of its
// events' first pages, animated frame by frame. `--view-map ID` runs it; the
// map benchmark composes frames with it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "field/FieldInterfaces.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Screen.h"

namespace vsk {

class TGameRuntime;
class TLcfChipSet;
class TLcfMapTree;

// A map event as its first page shows it, standing still.
class TViewerEvent final : public IMapCharacter {
 public:
  TViewerEvent(const TLcfEventItem& event, const TLcfgMap& map);
  int32_t EventId() const override { return id_; }
  int32_t CellX() const override { return x_; }
  int32_t CellY() const override { return y_; }
  bool IsThrough() const override { return false; }
  int32_t Layer() const override { return layer_; }
  const std::string& GraphicName() const override { return graphicName_; }
  int32_t TileIndex() const override { return graphicIndex_; }
  int32_t ScreenX() const override;
  int32_t ScreenY() const override;
  void SetFlash(int, int, int, int, int) override {}

  void Draw(TKivrelBoard& board, TLcfgMap& map, const TLcfgScreen& screen, int counter);

 private:
  const TLcfgMap& map_;
  int32_t id_, x_, y_, layer_;
  std::string graphicName_;
  int32_t graphicIndex_ = 0;
  int32_t direction_ = 2;
  int32_t pattern_ = 1;
  bool translucent_ = false;
};

class TViewerEvents final : public IMapEventList {
 public:
  explicit TViewerEvents(const TLcfgMap& map) : map_(map) {}
  void Rebuild(const TLcfMap& map) override;
  size_t Count() const override { return events_.size(); }
  IMapCharacter& At(size_t index) override { return *events_[index]; }
  TViewerEvent& Event(size_t index) { return *events_[index]; }
  IMapCharacter* FindEvent(int32_t id) override;
  TCatalog& Catalog() override { return catalog_; }

 private:
  const TLcfgMap& map_;
  std::vector<std::unique_ptr<TViewerEvent>> events_;
  TLcfEvent catalog_;
};

class TMapView {
 public:
  TMapView(const TLcfChipSet& chipSets, std::filesystem::path gameFolder, TSheetLoader loader,
           const TCodePageRules* textRules = nullptr);
  TMapView(const TMapView&) = delete;
  TMapView& operator=(const TMapView&) = delete;

  // The vehicles that start on a generated map keep their cells clear.
  void SetMapTree(const TLcfMapTree* tree);
  // Reads the map file of `mapId`; `Show` takes a map made in code. A map
  // marked for generation is generated, with no party to arrive.
  void Load(int32_t mapId);
  void Show();

  // One frame: everything moves on by one frame, then the board is drawn.
  void Update();
  void Draw(TKivrelBoard& board);

  TLcfMap& MapFile() { return file_; }
  TLcfgMap& Map() { return map_; }
  TLcfgPanorama& Panorama() { return panorama_; }
  TLcfgScreen& Screen() { return screen_; }
  TViewerEvents& Events() { return events_; }
  int32_t Counter() const { return counter_; }

 private:
  TLcfMap file_;
  TLcfgMap map_;
  TLcfgPanorama panorama_;
  TLcfgScreen screen_;
  TViewerEvents events_{map_};
  std::filesystem::path gameFolder_;
  int32_t counter_ = 0;
};

// Shows map `mapId` until the display ends the run (--frames, the window
// closing); returns the exit status.
int RunMapViewer(TGameRuntime& runtime, int mapId);

}  // namespace vsk
