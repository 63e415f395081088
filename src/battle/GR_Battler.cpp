/*
 * Cuts rows of three cells out of battler pictures, keeps a mirrored copy beside the normal one,
 * and draws one of the two by facing. For actors, Build empties poses and weapons alike before it
 * cuts the poses, so SetWeapon has to come after it; both read their source through a one-picture
 * cache. A monster is one whole picture that Load shifts in hue and then mirrors. Sheets outlive a
 * draw, so their colour state is set again just before they go to the board.
 */
#include "battle/GR_Battler.h"

#include <cmath>

#include "common/Clamp.h"
#include "data/LD_BattleMyCharacter.h"
#include "graphics/GR_System.h"

namespace vsk {

TLcfBattlerGraphic::TLcfBattlerGraphic(TSheetLoader loader) : loader_(std::move(loader)) { cached_.AutoSize = true; }

// Keeps the last picture loaded, so neighbouring poses cut from the same file load it once. The
// next call with a different key overwrites the returned sheet, so cut from it first.
TKivrelSheet& TLcfBattlerGraphic::Picture(const std::string& folder, const std::string& name) {
  const std::string key = folder + "/" + name;
  if (key != cachedName_) {
    // With the name forgotten first, a loader that throws leaves no key behind, and the next call
    // loads again instead of returning a half-filled sheet.
    cachedName_.clear();
    cached_.FreeImage();
    cached_.AutoSize = true;
    loader_(folder, name, cached_);
    cachedName_ = key;
  }
  return cached_;
}

void TLcfBattlerGraphic::CutRow(TPair& pair, const TKivrelSheet& picture, int row, int cell) {
  pair.Normal.SetSize(3 * cell, cell);
  pair.Normal.Clear();
  pair.Normal.Palette = picture.Palette;
  pair.Normal.UpdatePalette();
  pair.Normal.Transparent = true;
  // Row 2 of 48 pixel cells is read from y 96, 144 wide and 48 high.
  pair.Normal.Copy(0, 0, picture, Bounds(0, row * cell, 3 * cell, cell));
  pair.Mirrored.SetSize(3 * cell, cell);
  pair.Mirrored.Clear();
  pair.Mirrored.Palette = picture.Palette;
  pair.Mirrored.UpdatePalette();
  pair.Mirrored.Transparent = true;
  pair.Mirrored.Copy(0, 0, pair.Normal, pair.Normal.BoundsRect());
  // Mirroring the whole row also reverses the order of its cells.
  pair.Mirrored.Mirror();
  pair.Loaded = true;
}

void TLcfBattlerGraphic::Build(const TLcfAnimation2Item* set) {
  for (auto& p : poses_) p.reset();
  for (auto& hand : weapons_)
    for (auto& w : hand) w.reset();
  if (!set) return;
  for (int slot = 0; slot < kPoses; ++slot) {
    // A set with fewer than 32 poses leaves the remaining slots null, which HasPose reports as
    // missing.
    if (size_t(slot) >= set->poses.Count()) break;
    const TLcfBattleMyCharacterItem& pose = set->Pose(slot);
    if (pose.poseKind != 0 || pose.graphicName.empty() || pose.index < 0) continue;
    auto pair = std::make_unique<TPair>();
    CutRow(*pair, Picture("BattleCharSet", pose.graphicName), pose.index, kCell);
    poses_[size_t(slot)] = std::move(pair);
  }
}

void TLcfBattlerGraphic::SetWeapon(int hand, TWeaponKind kind, const TLcfAnimation2Item* set, int position) {
  if (hand < 0 || hand > 1 || (kind != wkWeapon && kind != wkProjectile)) return;
  auto& slot = weapons_[size_t(hand)][size_t(kind)];
  // Emptied before the checks, so a position below 0 or an entry without a picture takes the old
  // weapon away.
  slot.reset();
  if (!set || position < 0) return;
  const TLcfCBAWeaponItem& weapon = set->Weapon(position);  // past the list: its message
  if (weapon.graphicName.empty() || weapon.index < 0) return;
  auto pair = std::make_unique<TPair>();
  CutRow(*pair, Picture("BattleWeapon", weapon.graphicName), weapon.index, kWeaponCell);
  slot = std::move(pair);
}

bool TLcfBattlerGraphic::HasWeapon(int hand, TWeaponKind kind) const {
  return hand >= 0 && hand <= 1 && (kind == wkWeapon || kind == wkProjectile) &&
         weapons_[size_t(hand)][size_t(kind)] != nullptr;
}

bool TLcfBattlerGraphic::HasPose(int slot) const {
  return slot >= 0 && slot < kPoses && poses_[size_t(slot)] != nullptr;
}

namespace {

void DrawCellOf(TKivrelBoard& board, TKivrelSheet& sheet, int cell, int size, int x, int y,
                const TScreenColour& screen) {
  // The sheet may still hold the screen colour of an earlier draw, so without a callback it has to
  // be reset.
  if (screen)
    screen(sheet);
  else
    sheet.ScreenColor.Reset(true);
  board.Draw(x - size / 2, y - size / 2, sheet, Bounds(cell * size, 0, size, size));
}

}  // namespace

void TLcfBattlerGraphic::DrawPose(TKivrelBoard& board, int slot, int cell, int facing, int x, int y,
                                  const TBattlerFlash& flash, int opacity, const TScreenColour& screen) {
  if (!HasPose(slot) || cell < 0 || cell > 2) return;
  TPair& pair = *poses_[size_t(slot)];
  TKivrelSheet& sheet = facing == 1 ? pair.Mirrored : pair.Normal;
  sheet.Color.SetColor(100, 100, 100, 100, flash.Red, flash.Green, flash.Blue, flash.Level, true);
  sheet.Opacity = Clamp(opacity, 0, 255);
  // The mirrored row runs backwards: cell 0 sits in column 2 there, and cell 1 stays in the
  // middle.
  DrawCellOf(board, sheet, facing == 1 ? 2 - cell : cell, kCell, x, y, screen);
}

void TLcfBattlerGraphic::DrawWeapon(TKivrelBoard& board, int hand, TWeaponKind kind, int cell, int facing, int x,
                                    int y, const TScreenColour& screen) {
  if (!HasWeapon(hand, kind) || cell < 0 || cell > 2) return;
  TPair& pair = *weapons_[size_t(hand)][size_t(kind)];
  TKivrelSheet& sheet = facing == 1 ? pair.Mirrored : pair.Normal;
  DrawCellOf(board, sheet, facing == 1 ? 2 - cell : cell, kWeaponCell, x, y, screen);
}

TLcfMonsterGraphic::TLcfMonsterGraphic(TSheetLoader loader) : loader_(std::move(loader)) {
  normal_.AutoSize = true;
  normal_.Transparent = true;
  mirrored_.Transparent = true;
}

void TLcfMonsterGraphic::Clear() {
  normal_.FreeImage();
  mirrored_.FreeImage();
}

void TLcfMonsterGraphic::Load(const std::string& name, int hue) {
  Clear();
  normal_.AutoSize = true;
  if (!name.empty()) loader_("Monster", name, normal_);
  normal_.Transparent = true;
  // Shifted before the copy below, so the mirror image takes the new hue with it.
  if (hue != 0) normal_.ShiftHue(hue);
  mirrored_.SetSize(normal_.Width(), normal_.Height());
  mirrored_.Palette = normal_.Palette;
  mirrored_.UpdatePalette();
  mirrored_.Copy(0, 0, normal_, normal_.BoundsRect());
  mirrored_.Mirror();
}

void TLcfMonsterGraphic::Draw(TKivrelBoard& board, int x, int y, int facing, int opacity, double zoom,
                              const TBattlerFlash& flash, const TScreenColour& screen) {
  TKivrelSheet& sheet = facing == 1 ? mirrored_ : normal_;
  if (sheet.Width() <= 0 || sheet.Height() <= 0) return;
  sheet.Color.SetColor(100, 100, 100, 100, flash.Red, flash.Green, flash.Blue, flash.Level, true);
  sheet.Opacity = Clamp(opacity, 0, 255);
  if (screen)
    screen(sheet);
  else
    sheet.ScreenColor.Reset(true);
  board.ZoomDraw(x, y, sheet, sheet.BoundsRect(), sheet.Width() / 2.0, sheet.Height() / 2.0, zoom);
}

// Fading wins over vanishing. Fade 18 gives 126, or 126 * 160 / 255 = 79 when transparent; fade 37
// gives 259, cut to 255.
int MonsterOpacity(int fadeCounter, int vanishCounter, bool transparent) {
  int64_t o = 255;
  if (fadeCounter > 0)
    o = 7 * int64_t(fadeCounter);
  else if (vanishCounter > 0)
    o = 12 * int64_t(vanishCounter);
  o = Clamp<int64_t>(o, 0, 255);
  return int(transparent ? o * 160 / 255 : o);
}

// Grows as the counter runs down: 20 gives 1.0, 10 gives 1.5, 1 gives 1.95, and 0 is natural size
// again.
double MonsterZoom(int vanishCounter) {
  return vanishCounter > 0 ? (20 - vanishCounter) / 20.0 + 1 : 1.0;
}

bool BlinkHidden(int blinkCounter) {
  const int m = blinkCounter % 10;
  return blinkCounter > 0 && m >= 5 && m <= 9;
}

void TBattlePopup::Show(TLcfSystemGraphic& graphic, const std::string& text, int colour, int timer) {
  text_ = text;
  colour_ = colour;
  sheet_.SetSize(64, 16);
  sheet_.Clear();
  sheet_.Transparent = true;
  graphic.CopyPalette(sheet_);
  graphic.DrawText(sheet_, 0, 0, text, colour);
  timer_ = timer;
}

int TBattlePopup::Hop(int timer) { return int(std::trunc(Sin256(timer & 0xFF) * 8)); }

void TBattlePopup::Draw(TKivrelBoard& board, int x, int y) {
  // A start value above 127 delays the popup: 223 needs 24 updates of 4 to reach 127 and show.
  if (!Visible() || sheet_.Width() == 0) return;
  board.Draw(x - 18, y - Hop(timer_), sheet_, Bounds(0, 0, 48, 16));
}

}  // namespace vsk
