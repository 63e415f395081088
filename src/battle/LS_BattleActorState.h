#pragma once
// What the battle scene keeps per party position beside the actors' own
// records; shared by the files of the scene, seen by nothing else.
#include <array>
#include <vector>

#include "battle/BattleRules.h"
#include "battle/GR_Battler.h"
#include "battle/LGD_BattleAnimation.h"
#include "battle/LGD_Monster.h"
#include "battle/LS_Battle.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace vsk {

// Where a ranged weapon's projectiles fly: to the one target, to the centre
// of the present monsters, to every monster at once, or to each in turn.
enum TRangedTarget : int { kOneTarget = 0, kCentre = 1, kAllAtOnce = 2, kEachInTurn = 3 };

// An actor's battler set: its own once a class change gave it one, else
// the database actor's.
inline int32_t BattlerSetId(const TLcfgPlayerItem& a) {
  return a.battlerAnimation > 0 ? a.battlerAnimation : a.ActorRecord().battlerAnimation;
}

// What the scene keeps per party position for one battle: the pictures, the
// pose sequence of an action, the pop-up.
struct TLcfBattleScene::TActorState {
  explicit TActorState(const TSheetLoader& loader) : Graphic(loader), StrikeAnimation(loader), PoseAnimation(loader) {}
  TLcfBattlerGraphic Graphic;
  TBattlePopup Popup;
  int Cell = 0;
  int Stage = 0;  // 0 idle, 1 forward, 2 striking, 3 back
  int Counter = 0;
  int StrikesDone = 0, StrikesDue = 1;
  int Movement = 0;
  bool AfterImage = false;
  std::array<TBattlePoint, 3> Trail{};
  int PoseOfStrike = 1;
  int SetSpeed = 20;
  // How each hand strikes: a two-weapon actor strikes with the weapon slot,
  // then the shield slot, by turns.
  struct THand {
    bool Ranged = false;
    int FlightTime = 0;  // counts of the projectile's flight
    // An arc reaches its target halfway and flies back; the target is one
    // monster, the centre of all, all at once, or each in turn.
    bool Arc = false;
    int RangedTarget = 0;
    int32_t StrikeAnimation = 0;  // drawn in place of the pose, 0 none
  };
  std::array<THand, 2> Hands{};
  int HandCount = 1;
  int Hand = 0;
  // The battle animation drawn in place of the pose while it strikes, and
  // its counter (one per frame, two frames per animation frame).
  TLcfAnimationGraphic StrikeAnimation;
  bool StrikeAnimating = false;
  int StrikeCounter = 0;
  // Where the projectiles fly to; an arc that has struck is on its way back.
  std::vector<TBattlePoint> ShotTargets;
  bool Struck = false;
  // The monsters a weapon that strikes each in turn strikes, by troop
  // position.
  std::vector<int> Turns;
  // The pose slot shown as a battle animation (-1 none), and its counter
  // from when the slot came up.
  int PoseAnimationSlot = -1;
  TLcfAnimationGraphic PoseAnimation;
  int PoseAnimationCounter = 0;
  // A new battle: the pictures are cut again, the sequence is idle.
  void Reset() {
    Cell = Stage = Counter = StrikesDone = 0;
    StrikesDue = 1;
    Movement = 0;
    AfterImage = false;
    Trail = {};
    PoseOfStrike = 1;
    SetSpeed = 20;
    Hands = {};
    HandCount = 1;
    Hand = 0;
    StrikeAnimation.Clear();
    StrikeAnimating = false;
    StrikeCounter = 0;
    ShotTargets.clear();
    Struck = false;
    Turns.clear();
    PoseAnimationSlot = -1;
    PoseAnimation.Clear();
    PoseAnimationCounter = 0;
    Popup.SetTimer(0);
  }
};

// The actors as battle animations see them.
class TLcfBattleScene::TActorSide : public IBattleAnimationSide {
 public:
  explicit TActorSide(TLcfBattleScene& scene) : scene_(scene) {}
  int BattlerCount() const override {
    return scene_.parts_.Party ? scene_.parts_.Party->MemberCount() : 0;
  }
  bool BattlerShown(int i) const override { return scene_.Actor(i) != nullptr; }
  int BattlerX(int i) const override { return scene_.Actor(i) ? scene_.Actor(i)->x : 0; }
  int BattlerY(int i) const override { return scene_.Actor(i) ? scene_.Actor(i)->y : 0; }
  int BattlerHalfHeight(int) const override { return 24; }
  void FlashBattler(int i, const TAnimationFlash& f) override {
    if (TLcfgPlayerItem* a = scene_.Actor(i)) vsk::FlashBattler(*a, f.Red, f.Green, f.Blue, f.Level, 1);
  }
  void ShakeBattler(int i, int power, int speed, int frames) override {
    if (TLcfgPlayerItem* a = scene_.Actor(i)) vsk::ShakeBattler(*a, power, speed, frames);
  }

 private:
  TLcfBattleScene& scene_;
};

}  // namespace vsk
