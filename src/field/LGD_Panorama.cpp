#include "field/LGD_Panorama.h"

#include <algorithm>

#include "common/Clamp.h"
#include "field/LGD_Map.h"

namespace vsk {

namespace {

// 2 raised to |s|; speeds beyond 30 would leave 32 bits, so they stop there.
int32_t PowerOfTwo(int32_t s) {
  const int32_t e = std::min(std::abs(s), 30);
  return int32_t(1) << e;
}

}  // namespace

void TLcfgPanorama::Clear() {
  OffsetX = OffsetY = 0;
  Width = Height = 0;
}

void TLcfgPanorama::Configure(const TPanoramaSettings& s) {
  Name = s.Name;
  Enabled = s.Enabled;
  LoopX = s.LoopX;
  LoopY = s.LoopY;
  AutoX = s.AutoX;
  AutoY = s.AutoY;
  MapLoopsX = s.MapLoopsX;
  MapLoopsY = s.MapLoopsY;
  Sheet.Transparent = s.SheetTransparent;
  FollowMap = s.FollowMap;
  SpeedX = s.SpeedX;
  SpeedY = s.SpeedY;
  MapWidth = s.MapWidth;
  MapHeight = s.MapHeight;
}

void TLcfgPanorama::LoadFrom(const char* folder, const std::string& name) {
  if (!Enabled) {
    Width = Height = 0;
    Sheet.SetSize(0, 0);
  } else if (!name.empty()) {
    TKivrelSheet image;
    image.AutoSize = true;
    loader_(folder, name, image);
    Width = image.Width();
    Height = image.Height();
    Sheet.SetSize(Width + 16, Height + 16);
    Sheet.Clear();
    Sheet.Palette = image.Palette;
    Sheet.Copy(0, 0, image, image.BoundsRect());
    // The strips repeat the first 16 columns and rows past the edges, so a
    // cell read at any offset inside the image is one contiguous rectangle.
    // They are a full 16 pixels even for a smaller picture: the copy runs
    // onto what it has just written and so repeats the picture as often as
    // the strip needs.
    const bool transparent = Sheet.Transparent;
    Sheet.Transparent = false;
    Sheet.Copy(Width, 0, Sheet, TRect{0, 0, 16, Height});
    Sheet.Copy(0, Height, Sheet, TRect{0, 0, Width + 16, 16});
    Sheet.Transparent = transparent;
    Sheet.UpdatePalette();
  } else {
    Width = Height = 16;
    Sheet.SetSize(32, 32);
    Sheet.Clear();
    Sheet.UpdatePalette();
  }
  FollowMapPosition();
}

void TLcfgPanorama::LoadImage() { LoadFrom("Panorama", Name); }

void TLcfgPanorama::LoadFrameImage(const std::string& name) {
  Name = name;
  LoadFrom("Frame", name);
}

void TLcfgPanorama::SetOffsetX(int64_t v) {
  const int64_t w = int64_t(Width) * 32;
  OffsetX = w == 0 ? 0 : static_cast<int32_t>((v + w) % w);
}

void TLcfgPanorama::SetOffsetY(int64_t v) {
  const int64_t h = int64_t(Height) * 32;
  OffsetY = h == 0 ? 0 : static_cast<int32_t>((v + h) % h);
}

void TLcfgPanorama::ScrollWithMapLeft(int d) {
  if (LoopX)
    SetOffsetX(int64_t(OffsetX) - d);
  else
    FollowMapPosition();
}

void TLcfgPanorama::ScrollWithMapRight(int d) {
  if (LoopX)
    SetOffsetX(int64_t(OffsetX) + d);
  else
    FollowMapPosition();
}

void TLcfgPanorama::ScrollWithMapUp(int d) {
  if (LoopY)
    SetOffsetY(int64_t(OffsetY) - d);
  else
    FollowMapPosition();
}

void TLcfgPanorama::ScrollWithMapDown(int d) {
  if (LoopY)
    SetOffsetY(int64_t(OffsetY) + d);
  else
    FollowMapPosition();
}

void TLcfgPanorama::FollowMapPosition() {
  const int64_t displayX = map_ ? map_->DisplayX : 0;
  const int64_t displayY = map_ ? map_->DisplayY : 0;
  if (!LoopX && !MapLoopsX) {
    const int64_t a = (int64_t(MapWidth) - 20) * 16;
    const int64_t b = std::max<int64_t>(0, int64_t(Width) - 320);
    const int64_t c = std::min(a, b);
    OffsetX = a != 0 && FollowMap ? static_cast<int32_t>(c * displayX * 2 / a) : 0;
  }
  if (!LoopY && !MapLoopsY) {
    const int64_t a = (int64_t(MapHeight) - 15) * 16;
    const int64_t b = std::max<int64_t>(0, int64_t(Height) - 240);
    const int64_t c = std::min(a, b);
    SetOffsetY(a != 0 && FollowMap ? c * displayY * 2 / a : 0);
  }
}

void TLcfgPanorama::Update() {
  if (LoopX && AutoX) {
    if (SpeedX < 0) ScrollWithMapRight(PowerOfTwo(SpeedX));
    if (SpeedX > 0) ScrollWithMapLeft(PowerOfTwo(SpeedX));
  }
  if (LoopY && AutoY) {
    if (SpeedY < 0) ScrollWithMapDown(PowerOfTwo(SpeedY));
    if (SpeedY > 0) ScrollWithMapUp(PowerOfTwo(SpeedY));
  }
}

void TLcfgPanorama::DrawCell(TKivrelBoard& board, int screenX, int screenY, int shakeY, int shakeX) {
  if (!Enabled || Width <= 0 || Height <= 0) return;
  // The offset of a narrow map's panorama can be negative; the remainder
  // that picks the source cell is taken into 0..Width-1 so it stays inside
  // the picture and its wrap border.
  const int64_t sx = FloorMod(int64_t(OffsetX) / 32 + Width + screenX - shakeX, Width);
  const int64_t sy = FloorMod(int64_t(OffsetY) / 32 + Height + screenY - shakeY, Height);
  const bool transparent = Sheet.Transparent;
  Sheet.Transparent = false;
  board.Draw(screenX, screenY, Sheet, Bounds(int(sx), int(sy), 16, 16));
  Sheet.Transparent = transparent;
}

void TLcfgPanorama::DrawLayer(TKivrelBoard& board, int shakeX, int shakeY) {
  if (!Enabled || Width <= 0 || Height <= 0) return;
  for (int y = 0; y < 240; y += 16)
    for (int x = 0; x < 320; x += 16) {
      const int64_t sx = FloorMod(int64_t(OffsetX) / 32 + Width + x - shakeX, Width);
      const int64_t sy = FloorMod(int64_t(OffsetY) / 32 + Height + y - shakeY, Height);
      board.Draw(x, y, Sheet, Bounds(int(sx), int(sy), 16, 16));
    }
}

}  // namespace vsk
