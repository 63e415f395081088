#pragma once
// A battle animation playing on one side of a battle (the actors' or the
// monsters'): which battlers it plays on, how far it has come, and the flashes,
// shakes and sounds its timings ask for on the way. Each frame of the
// animation shows for two game frames.
#include <cstdint>
#include <functional>

#include "graphics/GR_Animation.h"

namespace vsk {

class TLcfAnimationItem;
class TKivrelBoard;

// The battlers of one side as an animation sees them. Positions are the
// battlers' screen centres; an animation aimed at a battler that is not shown
// plays nowhere.
class IBattleAnimationSide {
 public:
  virtual ~IBattleAnimationSide() = default;
  virtual int BattlerCount() const = 0;
  virtual bool BattlerShown(int index) const = 0;
  virtual int BattlerX(int index) const = 0;
  virtual int BattlerY(int index) const = 0;
  // How far above and below its centre an animation at the top or bottom of
  // the battler is drawn: half a monster's picture height, 24 for actors.
  virtual int BattlerHalfHeight(int index) const = 0;
  virtual void FlashBattler(int index, const TAnimationFlash& flash) = 0;
  virtual void ShakeBattler(int index, int power, int speed, int frames) = 0;
};

// The screen as the battle's animations reach it.
struct TBattleAnimationScreen {
  std::function<void(const TAnimationFlash& flash)> Flash;
  std::function<void(int power, int speed, int frames)> Shake;
  // The enemy-attack sound of the system, played by an empty animation.
  std::function<void()> PlayAttackSound;
  std::function<int()> ShakeX;
  std::function<int()> ShakeY;
};

class TLcfgBattleAnimation {
 public:
  static constexpr int kAllTargets = -1;
  static constexpr int kScreenTarget = -2;
  // An empty animation (id 0) only plays the attack sound and holds the
  // action for this many frames.
  static constexpr int kEmptyAnimationFrames = 20;
  static constexpr int kShakePower = 3;
  static constexpr int kShakeSpeed = 4;
  static constexpr int kShakeFrames = 30;

  explicit TLcfgBattleAnimation(TSheetLoader loader) : graphic_(std::move(loader)) {}
  TLcfgBattleAnimation(const TLcfgBattleAnimation&) = delete;
  TLcfgBattleAnimation& operator=(const TLcfgBattleAnimation&) = delete;

  void SetSide(IBattleAnimationSide* side) { side_ = side; }
  void SetScreen(TBattleAnimationScreen screen) { screen_ = std::move(screen); }
  TLcfAnimationGraphic& Graphic() { return graphic_; }

  // Starts `animation` (none for the empty animation, id 0) on `target`: a
  // battler index of the side, kAllTargets or kScreenTarget.
  void Play(int32_t animationId, const TLcfAnimationItem* animation, bool mirrored, int target);
  void Stop();
  // One game frame: ends the animation after its last frame has shown twice,
  // otherwise applies the current frame's flashes, and on the first of its
  // two game frames its sounds and shakes.
  void Update();
  void Draw(TKivrelBoard& board);

  bool Running() const { return running_; }
  int32_t AnimationId() const { return animationId_; }
  int Target() const { return target_; }
  int Counter() const { return counter_; }
  // The animation frame on the screen now (the one the last update applied).
  int Frame() const { return counter_ > 0 ? (counter_ - 1) / 2 : 0; }
  // Game frames the whole animation lasts: two per animation frame.
  int Duration() const;

 private:
  bool TargetsBattler(int index) const;
  void ApplyShakes(int frame);

  IBattleAnimationSide* side_ = nullptr;
  TBattleAnimationScreen screen_;
  TLcfAnimationGraphic graphic_;
  int32_t animationId_ = 0;
  int target_ = kAllTargets;
  int counter_ = 0;
  bool running_ = false;
};

}  // namespace vsk
