#pragma once
// One battle animation ready to draw: its picture (and the same picture with
// every cell mirrored in place, for animations played from the other side),
// and per frame the target flash, screen flash and shake its timings ask for.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/GR_Resource.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

class TLcfAnimationItem;
class TLcfSound;

struct TAnimationFlash {
  int Red = 0;
  int Green = 0;
  int Blue = 0;
  int Level = 0;
  friend constexpr bool operator==(const TAnimationFlash&, const TAnimationFlash&) = default;
};

class TLcfAnimationGraphic {
 public:
  explicit TLcfAnimationGraphic(TSheetLoader loader);
  TLcfAnimationGraphic(const TLcfAnimationGraphic&) = delete;
  TLcfAnimationGraphic& operator=(const TLcfAnimationGraphic&) = delete;

  // Where frame sounds go (the audio front); none plays nothing.
  std::function<void(const TLcfSound&)> PlaySound;

  void Clear();
  void SetAnimation(const TLcfAnimationItem* animation, bool mirrored, bool skipTimings = false);
  const TLcfAnimationItem* Animation() const { return animation_; }
  int FrameCount() const;

  void DrawCell(TKivrelBoard& board, int x, int y, int frame, int cell, bool large, bool withScreenFlash);
  void DrawFrame(TKivrelBoard& board, int x, int y, int frame, bool large);
  void DrawCellFlashed(TKivrelBoard& board, int x, int y, int frame, int cell, bool large, int red, int green,
                       int blue, int level);
  void DrawFrameFlashed(TKivrelBoard& board, int x, int y, int frame, bool large, int red, int green, int blue,
                        int level);
  void PlayFrameSounds(int frame);

  TAnimationFlash TargetFlash(int frame) const;
  TAnimationFlash ScreenFlash(int frame) const;
  int16_t Shake(int frame) const;
  int TimingSpan() const;

  TKivrelSheet& NormalSheet() { return normal_; }
  TKivrelSheet& MirroredSheet() { return mirroredSheet_; }
  // Builds the mirrored sheet from the normal one (after a load).
  void BuildMirror(bool large);

 private:
  void BuildTimings();
  void DrawCellWith(TKivrelBoard& board, int x, int y, int frame, int cell, bool large, bool withScreenFlash,
                    const TAnimationFlash* own);

  const TLcfAnimationItem* animation_ = nullptr;
  std::string pictureName_;
  bool pictureLarge_ = false;
  TKivrelSheet normal_;
  TKivrelSheet mirroredSheet_;
  std::vector<TAnimationFlash> targetFlashes_;
  std::vector<TAnimationFlash> screenFlashes_;
  std::vector<int16_t> shakes_;
  int32_t mirrored_ = 0;
  TSheetLoader loader_;
};

}  // namespace vsk
