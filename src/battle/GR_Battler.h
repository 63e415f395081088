#pragma once
// What battlers look like: an actor's pose cells and weapon cells cut from
// its battler set's pictures, a monster's picture with its hue and its
// mirror image, and the damage numbers that hop above a battler.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "graphics/GR_Resource.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

class TLcfAnimation2Item;
class TLcfSystemGraphic;

// Applies the screen's tone and flash to a sheet before it is drawn.
using TScreenColour = std::function<void(TKivrelSheet& sheet)>;

struct TBattlerFlash {
  int Red = 0, Green = 0, Blue = 0;
  int Level = 0;
};

// An actor's battle pictures: per pose of its set a row of three 48 by 48
// cells (and the same mirrored, cells in reverse order), and per hand the
// weapon and projectile rows of three 64 by 64 cells.
class TLcfBattlerGraphic {
 public:
  static constexpr int kPoses = 32;
  static constexpr int kCell = 48;
  static constexpr int kWeaponCell = 64;
  enum TWeaponKind : int { wkWeapon = 0, wkProjectile = 1 };

  explicit TLcfBattlerGraphic(TSheetLoader loader);

  // Cuts every pose of the set (none leaves the actor without pictures).
  void Build(const TLcfAnimation2Item* set);
  // The weapon picture of a hand by its position in the set's weapon list;
  // below 0 none, past the list the set's lookup message.
  void SetWeapon(int hand, TWeaponKind kind, const TLcfAnimation2Item* set, int position);
  bool HasWeapon(int hand, TWeaponKind kind) const;
  bool HasPose(int slot) const;

  // Pose slot 0..31, cell 0..2, facing 1 for the mirrored cells; centred on
  // (x, y). Slots or cells out of range draw nothing.
  void DrawPose(TKivrelBoard& board, int slot, int cell, int facing, int x, int y, const TBattlerFlash& flash,
                int opacity, const TScreenColour& screen);
  void DrawWeapon(TKivrelBoard& board, int hand, TWeaponKind kind, int cell, int facing, int x, int y,
                  const TScreenColour& screen);

 private:
  struct TPair {
    TKivrelSheet Normal, Mirrored;
    bool Loaded = false;
  };
  TKivrelSheet& Picture(const std::string& folder, const std::string& name);
  void CutRow(TPair& pair, const TKivrelSheet& picture, int row, int cell);

  std::array<std::unique_ptr<TPair>, kPoses> poses_;
  std::array<std::array<std::unique_ptr<TPair>, 2>, 2> weapons_;
  std::string cachedName_;
  TKivrelSheet cached_;
  TSheetLoader loader_;
};

// A monster's picture, hue-shifted, and its mirror image.
class TLcfMonsterGraphic {
 public:
  explicit TLcfMonsterGraphic(TSheetLoader loader);
  void Load(const std::string& name, int hue);
  void Clear();
  int Width() const { return normal_.Width(); }
  int Height() const { return normal_.Height(); }
  // Centred on (x, y); zoom 1 is natural size.
  void Draw(TKivrelBoard& board, int x, int y, int facing, int opacity, double zoom, const TBattlerFlash& flash,
            const TScreenColour& screen);

 private:
  TKivrelSheet normal_, mirrored_;
  TSheetLoader loader_;
};

// Opacity of a monster while it fades (death or escape, from 36 frames),
// vanishes (self-destruct, from 20) or neither; a transparent monster draws
// at 160/255 of that.
int MonsterOpacity(int fadeCounter, int vanishCounter, bool transparent);
double MonsterZoom(int vanishCounter);
// Blinking hides a battler while its counter mod 10 is 5..9.
bool BlinkHidden(int blinkCounter);

// The last damage number or word of a battler, hopping while its timer runs.
class TBattlePopup {
 public:
  static constexpr int kDamage = 128;
  static constexpr int kRecovery = 131;
  static constexpr int kLethal = 127;
  static constexpr int kMiss = 223;
  static constexpr int kDamageColour = 0;
  static constexpr int kRecoveryColour = 9;

  void Show(TLcfSystemGraphic& graphic, const std::string& text, int colour, int timer);
  void ShowNumber(TLcfSystemGraphic& graphic, int64_t value, int colour, int timer) {
    Show(graphic, std::to_string(value), colour, timer);
  }
  // The timer falls by 4 a frame while above 0.
  void Update() {
    if (timer_ > 0) timer_ = std::max(0, timer_ - 4);
  }
  void SetTimer(int timer) { timer_ = timer; }
  int Timer() const { return timer_; }
  const std::string& Text() const { return text_; }
  int Colour() const { return colour_; }
  bool Visible() const { return timer_ >= 1 && timer_ <= 127; }
  // Height of the hop above the battler at this timer.
  static int Hop(int timer);
  // At the battler's position (x, y): 18 pixels left of it, hopping above it.
  void Draw(TKivrelBoard& board, int x, int y);

 private:
  TKivrelSheet sheet_;
  std::string text_;
  int colour_ = 0;
  int timer_ = 0;
};

}  // namespace vsk
