#pragma once
// A viewer for maps, before and beside the game: map ID from its first
// tile, with its panorama, its two tile layers and its events standing as
// their pages show them, animated frame by frame. `--view-map ID` runs it; the
// map benchmark composes frames with it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "field/FieldInterfaces.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Screen.h"
#include "shell/LGD_System.h"

namespace vsk {

class TGameRuntime;
class TLcfChipSet;
class TLcfMapTree;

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

  // Moves the view by (dx, dy) in 1/256 of a cell, kept inside a map that
  // does not wrap; the panorama follows as it follows the field's view.
  void ScrollBy(int32_t dx, int32_t dy);
  // One frame of the arrow keys: a quarter cell a frame on each axis held.
  static constexpr int32_t kScrollStep = 64;

  // One frame: everything moves on by one frame, then the board is drawn.
  void Update();
  void Draw(TKivrelBoard& board);

  TLcfMap& MapFile() { return file_; }
  TLcfgMap& Map() { return map_; }
  TLcfgPanorama& Panorama() { return panorama_; }
  TLcfgScreen& Screen() { return screen_; }
  TLcfgEvent& Events() { return events_; }
  int32_t Counter() const { return counter_; }

 private:
  TLcfMap file_;
  TLcfgMap map_;
  TLcfgPanorama panorama_;
  TLcfgScreen screen_;
  // The map's events stand as their pages show them: no party, no scripts,
  // every switch off.
  TLcfgSystem system_;
  TFieldContext context_;
  TLcfgEvent events_{&context_};
  std::filesystem::path gameFolder_;
  int32_t counter_ = 0;
};

// Shows map `mapId` until the display ends the run (--frames, the window
// closing); returns the exit status.
int RunMapViewer(TGameRuntime& runtime, int mapId);

}  // namespace vsk
