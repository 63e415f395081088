#pragma once
// The troop of a battle: one runtime monster per troop member, in troop
// order, with its picture, its blinking and fading, the rules of the
// monster side of the battler base, and how monsters (and actors that act
// on their own) choose what to do.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/GR_Battler.h"
#include "battle/LGD_BattleAnimation.h"
#include "data/Catalog.h"
#include "party/LGD_Unit.h"

namespace vsk {

class TLcfMonsterItem;
class TLcfMonsterActItem;
class TLcfgMonster;
class TLcfgPlayerItem;
class TLcfBattle;

class TLcfgMonsterItem : public TLcfgUnitItem {
 public:
  static constexpr int kBlinkFrames = 20;
  static constexpr int kFadeFrames = 36;
  static constexpr int kVanishFrames = 20;

  TLcfgMonsterItem(int32_t id, const TUnitLinks* links, TLcfgMonster* troop, TSheetLoader loader);

  // Battler reset, no monster, a random bob phase.
  void Clear() override;
  void Setup(int32_t monsterId);
  // Keeps the damage taken (HP capped by the new maximum); MP becomes the
  // new monster's full MP.
  void Transform(int32_t monsterId);
  const TLcfMonsterItem& Record() const;
  int Position() const { return Id - 1; }

  std::string GetName() const override;
  int32_t MaxHP() const override;
  int32_t MaxMP() const override;
  int32_t BaseAttack() const override;
  int32_t BaseDefense() const override;
  int32_t BaseSpirit() const override;
  int32_t BaseAgility() const override;
  int AttributeRank(int32_t attributeId) const override;
  int StateRank(int32_t stateId) const override;
  int32_t CriticalRate() const override;
  int32_t HitRate() const override;
  bool IsActor() const override { return false; }
  void ChooseAction() override;
  void DamageEffects(int32_t d) override;
  void DeathEffects() override;

  // One frame: flash, shake, blink, fade, vanish, pop-up and bob.
  void Update();
  // Starts the death or escape fade, or the self-destruct vanish.
  void StartFade() { fadeCounter = kFadeFrames; }
  void StartVanish() { vanishCounter = kVanishFrames; }
  bool Shown() const { return IsAlive() || fadeCounter > 0 || vanishCounter > 0; }
  void Draw(TKivrelBoard& board, int shakeX, int shakeY, const TScreenColour& screen);

  int32_t monsterId = 0;
  TLcfMonsterGraphic graphic;
  TBattlePopup popup;
  int32_t blinkCounter = 0;
  int32_t fadeCounter = 0;
  int32_t vanishCounter = 0;

 private:
  bool PatternHolds(const TLcfMonsterActItem& pattern) const;
  void SetActionFrom(const TLcfMonsterActItem& pattern);
  TLcfgMonster* troop_;
};

// What the troop reads besides the database, the party and the services of
// the battler base.
struct TTroopLinks {
  std::function<bool(int32_t switchId)> SwitchOn;
};

class TLcfgMonster : public TLookupCatalog<TLcfgMonsterItem, kMsgMonster>, public IBattleAnimationSide {
 public:
  TLcfgMonster(const TUnitLinks& links, TTroopLinks troopLinks, TSheetLoader loader);
  std::unique_ptr<TCatalogItem> CreateItem(int32_t id) const override;

  // Builds the troop: who is present, where, with which starting gauge.
  // `condition` is corrected in place (surround and pincer need room).
  void SetupTroop(int32_t troopId, int& condition, int formation, int32_t terrainId, int partySize,
                  bool firstStrike);
  void RecomputeFacing(int condition, const std::vector<int32_t>& actorXs);
  int32_t AverageAgility() const;
  int LivingCount() const;
  void ResetTurnCounters();
  void UpdateAll();
  int32_t TroopId() const { return troopId_; }
  TLcfgMonsterItem& At(int position) const { return ItemAt(size_t(position < 0 ? SIZE_MAX : size_t(position))); }
  TLcfgMonsterItem* Find(int position) const {
    return position < 0 ? nullptr : Items(size_t(position));
  }

  // A random living actor's party position, -1 with none living.
  int RandomLivingActor() const;
  TLcfgPartyInfo* Party() const { return links_.Party; }
  const TTroopLinks& TroopLinks() const { return troopLinks_; }
  const TUnitLinks& Links() const { return links_; }

  // The battle animation playing on the monster side.
  TLcfgBattleAnimation Animation;

  int BattlerCount() const override { return int(Count()); }
  bool BattlerShown(int index) const override;
  int BattlerX(int index) const override;
  int BattlerY(int index) const override;
  int BattlerHalfHeight(int index) const override;
  void FlashBattler(int index, const TAnimationFlash& flash) override;
  void ShakeBattler(int index, int power, int speed, int frames) override;

 private:
  const TUnitLinks& links_;
  TTroopLinks troopLinks_;
  TSheetLoader loader_;
  int32_t troopId_ = 0;
};

// Flash and shake of a battler, one frame (both sides).
void UpdateBattlerFlashAndShake(TLcfgUnitItem& unit);
void FlashBattler(TLcfgUnitItem& unit, int red, int green, int blue, double strength, int frames);
void ShakeBattler(TLcfgUnitItem& unit, int power, int speed, int frames);

// An actor's own choice under auto battle, berserk and confusion.
void ChooseActorAction(TLcfgPlayerItem& actor, int partyPosition, TLcfgMonster& troop);

}  // namespace vsk
