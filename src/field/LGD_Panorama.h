#pragma once
// The parallax background behind the transparent lower-layer tiles. Either
// it repeats and moves by itself (and at half the map's speed when the map
// scrolls), or it pans from edge to edge as the display crosses the map.
#include <cstdint>
#include <string>

#include "graphics/GR_Resource.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

class TLcfgMap;

struct TPanoramaSettings {
  std::string Name;
  bool Enabled = false;
  bool LoopX = false, LoopY = false;
  bool AutoX = false, AutoY = false;
  bool MapLoopsX = false, MapLoopsY = false;
  bool SheetTransparent = false;
  bool FollowMap = true;
  int32_t SpeedX = 0, SpeedY = 0;
  int32_t MapWidth = 20, MapHeight = 15;
};

class TLcfgPanorama {
 public:
  explicit TLcfgPanorama(TSheetLoader loader) : loader_(std::move(loader)) {}
  TLcfgPanorama(const TLcfgPanorama&) = delete;
  TLcfgPanorama& operator=(const TLcfgPanorama&) = delete;

  // Where the display position comes from for a panorama that follows it.
  void SetMap(const TLcfgMap* map) { map_ = map; }

  void Clear();
  void Configure(const TPanoramaSettings& s);
  void LoadImage();
  void LoadFrameImage(const std::string& name);
  void SetOffsetX(int64_t v);
  void SetOffsetY(int64_t v);
  void ScrollWithMapLeft(int d);
  void ScrollWithMapRight(int d);
  void ScrollWithMapUp(int d);
  void ScrollWithMapDown(int d);
  void FollowMapPosition();
  void Update();
  void DrawCell(TKivrelBoard& board, int screenX, int screenY, int shakeY, int shakeX);
  // Covers the screen in 16-pixel cells, as a frame layer of a battle's
  // background: unlike a map's panorama it keeps the sheet's transparent
  // colour, so a front layer lets the rear one show through.
  void DrawLayer(TKivrelBoard& board, int shakeX, int shakeY);

  int32_t OffsetX = 0, OffsetY = 0;
  TKivrelSheet Sheet;
  int32_t Width = 0, Height = 0;
  std::string Name;
  uint8_t Enabled = 0;
  uint8_t LoopX = 0, LoopY = 0;
  uint8_t AutoX = 0, AutoY = 0;
  uint8_t MapLoopsY = 0, MapLoopsX = 0;
  uint8_t FollowMap = 0;
  int32_t SpeedX = 0, SpeedY = 0;
  int32_t MapWidth = 20, MapHeight = 15;

 private:
  void LoadFrom(const char* folder, const std::string& name);
  const TLcfgMap* map_ = nullptr;
  TSheetLoader loader_;
};

}  // namespace vsk
