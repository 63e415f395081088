/*
 * Steps one battle animation over the battlers of a side, driven by a counter that Play resets and
 * Update advances. Update takes the animation frame from the counter before raising it, then
 * passes that frame's flashes, sounds and shakes to the side or the screen callbacks. Draw
 * afterwards shows the same frame, so it shows nothing until the first Update has run. The side
 * and each screen callback are optional and are tested before use.
 */
#include "battle/LGD_BattleAnimation.h"

#include "data/LD_Animation.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

void TLcfgBattleAnimation::Play(int32_t animationId, const TLcfAnimationItem* animation, bool mirrored, int target) {
  animationId_ = animation ? animationId : 0;
  target_ = target;
  counter_ = 0;
  if (animation)
    graphic_.SetAnimation(animation, mirrored);
  else
    graphic_.SetAnimation(nullptr, false);
  running_ = true;
}

void TLcfgBattleAnimation::Stop() {
  running_ = false;
  animationId_ = 0;
  counter_ = 0;
}

int TLcfgBattleAnimation::Duration() const {
  return graphic_.Animation() ? 2 * graphic_.FrameCount() : kEmptyAnimationFrames;
}

bool TLcfgBattleAnimation::TargetsBattler(int index) const {
  if (!side_ || !side_->BattlerShown(index)) return false;
  return target_ == kAllTargets || target_ == index;
}

void TLcfgBattleAnimation::ApplyShakes(int frame) {
  const TLcfAnimationItem* animation = graphic_.Animation();
  for (const TLcfAnimationTimingItem& t : animation->timings) {
    // Timings count frames from 1 and `frame` from 0: a timing at 5 fires at frame 4, when the
    // counter stood at 8.
    if (t.frame != frame + 1) continue;
    if (t.shakeScope == 1 && side_) {
      for (int i = 0; i < side_->BattlerCount(); ++i)
        if (TargetsBattler(i)) side_->ShakeBattler(i, kShakePower, kShakeSpeed, kShakeFrames);
    } else if (t.shakeScope == 2 && screen_.Shake) {
      screen_.Shake(kShakePower, kShakeSpeed, kShakeFrames);
    }
  }
}

void TLcfgBattleAnimation::Update() {
  if (!running_) return;
  if (counter_ >= Duration()) {
    running_ = false;
    return;
  }
  // Counters 6 and 7 both give frame 3; only 6 is the first of the two.
  const int frame = counter_ / 2;
  const bool firstOfTwo = counter_ % 2 == 0;
  ++counter_;
  if (!graphic_.Animation()) {
    // The counter is already raised here, so 1 means the first update.
    if (counter_ == 1 && screen_.PlayAttackSound) screen_.PlayAttackSound();
    return;
  }
  const TAnimationFlash screenFlash = graphic_.ScreenFlash(frame);
  if (screenFlash.Level > 0 && screen_.Flash) screen_.Flash(screenFlash);
  const TAnimationFlash targetFlash = graphic_.TargetFlash(frame);
  if (targetFlash.Level > 0 && side_)
    for (int i = 0; i < side_->BattlerCount(); ++i)
      if (TargetsBattler(i)) side_->FlashBattler(i, targetFlash);
  if (firstOfTwo) {
    graphic_.PlayFrameSounds(frame);
    ApplyShakes(frame);
  }
}

void TLcfgBattleAnimation::Draw(TKivrelBoard& board) {
  const TLcfAnimationItem* animation = graphic_.Animation();
  if (!running_ || !animation || counter_ == 0) return;
  const int frame = Frame();
  const bool large = animation->large != 0;
  const int sx = screen_.ShakeX ? screen_.ShakeX() : 0;
  const int sy = screen_.ShakeY ? screen_.ShakeY() : 0;
  if (animation->scope == 1 || target_ == kScreenTarget || !side_) {
    graphic_.DrawFrame(board, 160 + sx, 80 + sy, frame, large);
    return;
  }
  for (int i = 0; i < side_->BattlerCount(); ++i) {
    if (!TargetsBattler(i)) continue;
    const int half = side_->BattlerHalfHeight(i);
    // With a half height of 24, position 0 draws 24 pixels higher and position 2 draws 24 lower.
    const int dy = animation->position == 0 ? -half : animation->position == 2 ? half : 0;
    graphic_.DrawFrame(board, side_->BattlerX(i) + sx, side_->BattlerY(i) + dy + sy, frame, large);
  }
}

}  // namespace vsk
