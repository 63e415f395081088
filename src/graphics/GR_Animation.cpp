/*
 * Loads a battle animation's picture, keeps a second sheet with each cell flipped, and draws cells
 * or whole frames from whichever sheet the viewing side needs. SetAnimation comes first: it stores
 * the caller's animation by pointer, so that item must outlive its use here, then reloads the
 * sheets and the per-frame tables as needed. The drawing methods all end in DrawCellWith, which
 * sets colour, flash and opacity on the shared sheet just before drawing. Frame arguments count
 * from 0, while the timings' own frame numbers count from 1.
 */
#include "graphics/GR_Animation.h"

#include <algorithm>

#include "common/Clamp.h"
#include "data/LD_Animation.h"

namespace vsk {

namespace {

int CellSize(bool large) { return large ? 128 : 96; }

}  // namespace

TLcfAnimationGraphic::TLcfAnimationGraphic(TSheetLoader loader) : loader_(std::move(loader)) {
  normal_.AutoSize = true;
  normal_.Transparent = true;
  mirroredSheet_.AutoSize = true;
  mirroredSheet_.Transparent = true;
}

// Forgetting the name makes the next SetAnimation with a named picture load it again. The
// animation pointer and the timing tables stay as they are.
void TLcfAnimationGraphic::Clear() {
  pictureName_.clear();
  pictureLarge_ = false;
  mirrored_ = 0;
  normal_.FreeImage();
  mirroredSheet_.FreeImage();
}

int TLcfAnimationGraphic::FrameCount() const {
  return animation_ ? static_cast<int>(animation_->frames.Count()) : 0;
}

// A null animation keeps the loaded picture but empties the timing tables. With skipTimings the
// tables still describe the animation set before.
void TLcfAnimationGraphic::SetAnimation(const TLcfAnimationItem* animation, bool mirrored, bool skipTimings) {
  animation_ = animation;
  mirrored_ = mirrored ? 1 : 0;
  if (animation) {
    const bool large = animation->large != 0;
    // The folder depends on the size of the cells, so the same name in the
    // other folder is another picture.
    if (animation->graphicName != pictureName_ || large != pictureLarge_) {
      pictureName_ = animation->graphicName;
      pictureLarge_ = large;
      normal_.Clear();
      mirroredSheet_.Clear();
      if (!pictureName_.empty()) {
        try {
          loader_(large ? "Battle2" : "Battle", pictureName_, normal_);
        } catch (...) {
          // Without this, a second call with the same name would take the failed picture for a
          // loaded one.
          pictureName_.clear();
          throw;
        }
      }
      BuildMirror(large);
    }
  }
  if (!skipTimings) BuildTimings();
}

// The five columns are copied in reverse order and the whole sheet is then mirrored, which puts
// each cell back in its own column, flipped. Column 0 is copied to column 4 and returns to column
// 0.
void TLcfAnimationGraphic::BuildMirror(bool large) {
  mirroredSheet_.SetSize(normal_.Width(), normal_.Height());
  mirroredSheet_.Clear();
  mirroredSheet_.Palette = normal_.Palette;
  mirroredSheet_.UpdatePalette();
  const int size = CellSize(large);
  // Index 0 must travel too, so the source is copied as an opaque sheet.
  const bool transparent = normal_.Transparent;
  normal_.Transparent = false;
  for (int i = 0; i < 5; ++i)
    mirroredSheet_.Copy(i * size, 0, normal_, TRect{(4 - i) * size, 0, (5 - i) * size, normal_.Height()});
  normal_.Transparent = transparent;
  mirroredSheet_.Mirror();
}

void TLcfAnimationGraphic::BuildTimings() {
  // The ten extra entries hold flashes that fade on after the last frame.
  const size_t size = static_cast<size_t>(FrameCount()) + 10;
  targetFlashes_.assign(size, TAnimationFlash{});
  screenFlashes_.assign(size, TAnimationFlash{});
  shakes_.assign(size, 0);
  if (!animation_) return;
  for (const TLcfAnimationTimingItem& t : animation_->timings) {
    const int64_t f = t.frame;
    for (int64_t j = f - 1; j <= f + 4; ++j) {
      if (j < 0 || j >= static_cast<int64_t>(size)) continue;
      // A flash covers six entries, from f - 1 to f + 4, and fades by a sixth of its strength each
      // time. Strength 30 gives 35, capped to 31, then 30, 25, 20, 15 and 10. Where timings
      // overlap, the later one in the list wins.
      const int level = static_cast<int>(std::min<int64_t>(31, int64_t(t.flashStrength) * (f - j + 6) / 6));
      const TAnimationFlash flash{t.flashRed, t.flashGreen, t.flashBlue, level};
      if (t.flashScope == 1) targetFlashes_[size_t(j)] = flash;
      if (t.flashScope == 2) screenFlashes_[size_t(j)] = flash;
      shakes_[size_t(j)] = static_cast<int16_t>(t.shakeScope);
    }
  }
}

// A frame outside the table gives a flash of zeros, so callers may ask for any frame; ScreenFlash
// and Shake follow the same rule.
TAnimationFlash TLcfAnimationGraphic::TargetFlash(int frame) const {
  return frame >= 0 && size_t(frame) < targetFlashes_.size() ? targetFlashes_[size_t(frame)] : TAnimationFlash{};
}

TAnimationFlash TLcfAnimationGraphic::ScreenFlash(int frame) const {
  return frame >= 0 && size_t(frame) < screenFlashes_.size() ? screenFlashes_[size_t(frame)] : TAnimationFlash{};
}

int16_t TLcfAnimationGraphic::Shake(int frame) const {
  return frame >= 0 && size_t(frame) < shakes_.size() ? shakes_[size_t(frame)] : 0;
}

// Takes the last timing in list order, not the highest frame number, and caps it at 20.
int TLcfAnimationGraphic::TimingSpan() const {
  if (!animation_ || animation_->timings.Count() == 0) return 0;
  const auto* last = animation_->timings.Items(animation_->timings.Count() - 1);
  return std::min(20, last->frame);
}

void TLcfAnimationGraphic::PlayFrameSounds(int frame) {
  if (!animation_ || !PlaySound) return;
  for (const TLcfAnimationTimingItem& t : animation_->timings)
    if (t.frame == frame + 1 && !t.sound.IsOff()) PlaySound(t.sound);
}

// The caller's `large` must match the loaded picture, because the cell size used for cutting comes
// from it alone. A null `own` means no flash besides the screen's.
void TLcfAnimationGraphic::DrawCellWith(TKivrelBoard& board, int x, int y, int frame, int cell, bool large,
                                        bool withScreenFlash, const TAnimationFlash* own) {
  if (!animation_ || frame < 0 || cell < 0) return;
  const auto* pattern = animation_->frames.Items(size_t(frame));
  if (!pattern) return;
  const auto* c = pattern->cells.Items(size_t(cell));
  if (!c) return;
  const int size = CellSize(large);
  x += mirrored_ == 1 ? -c->x : c->x;
  y += c->y;
  const int p = c->pattern;
  // Cells lie five to a row: pattern 7 of a small picture is column 2, row 1, at pixel (192, 96).
  const TRect src = Bounds((p % 5) * size, (p / 5) * size, size, size);
  TKivrelSheet& sheet = mirrored_ == 1 ? mirroredSheet_ : normal_;
  if (withScreenFlash) {
    const TAnimationFlash f = ScreenFlash(frame);
    sheet.ScreenColor.SetColor(100, 100, 100, 100, f.Red, f.Green, f.Blue, f.Level, true);
  } else {
    // The sheet keeps its settings between draws, so an earlier screen flash has to be removed
    // here.
    sheet.ScreenColor.Reset(true);
  }
  if (own)
    sheet.Color.SetColor(c->red, c->green, c->blue, c->saturation, own->Red, own->Green, own->Blue, own->Level,
                         true);
  else
    sheet.Color.SetColor(c->red, c->green, c->blue, c->saturation, 0, 0, 0, 0, true);
  // Transparency is a percentage: 0 gives opacity 255, 50 gives 127 and 100 gives 0.
  sheet.Opacity = Clamp((100 - c->transparency) * 255 / 100, 0, 255);
  board.ZoomDraw(x, y, sheet, src, size / 2, size / 2, c->zoom / 100.0);
}

void TLcfAnimationGraphic::DrawCell(TKivrelBoard& board, int x, int y, int frame, int cell, bool large,
                                    bool withScreenFlash) {
  DrawCellWith(board, x, y, frame, cell, large, withScreenFlash, nullptr);
}

void TLcfAnimationGraphic::DrawCellFlashed(TKivrelBoard& board, int x, int y, int frame, int cell, bool large,
                                           int red, int green, int blue, int level) {
  const TAnimationFlash own{red, green, blue, level};
  DrawCellWith(board, x, y, frame, cell, large, true, &own);
}

// Visible cells are drawn in list order, so later ones land on top of earlier ones.
void TLcfAnimationGraphic::DrawFrame(TKivrelBoard& board, int x, int y, int frame, bool large) {
  if (!animation_ || frame < 0) return;
  const auto* pattern = animation_->frames.Items(size_t(frame));
  if (!pattern) return;
  for (size_t i = 0; i < pattern->cells.Count(); ++i)
    if (pattern->cells.Items(i)->visible) DrawCellWith(board, x, y, frame, int(i), large, true, nullptr);
}

void TLcfAnimationGraphic::DrawFrameFlashed(TKivrelBoard& board, int x, int y, int frame, bool large, int red,
                                            int green, int blue, int level) {
  if (!animation_ || frame < 0) return;
  const auto* pattern = animation_->frames.Items(size_t(frame));
  if (!pattern) return;
  const TAnimationFlash own{red, green, blue, level};
  for (size_t i = 0; i < pattern->cells.Count(); ++i)
    if (pattern->cells.Items(i)->visible) DrawCellWith(board, x, y, frame, int(i), large, true, &own);
}

}  // namespace vsk
