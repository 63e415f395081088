/*
 * Holds the state and per-frame behaviour of a character on the map: loading its record, stepping
 * and jumping between cells, playing move routes, animating and drawing. Update lets DecideMove
 * start something when no step is pending, then advances the step or the standing time, then the
 * animation. A move changes X and Y at once and sets RemainingStep to 256; the screen position is
 * interpolated from what is left. Routes are paced by comparing StopCount with MaxStopCount. Map,
 * screen, system and leader are reached through a shared context.
 */
#include "field/LGD_Character.h"

#include <cstdlib>

#include "common/Random.h"
#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Screen.h"
#include "graphics/KivrelSheet.h"
#include "shell/LGD_System.h"

namespace vsk {

namespace {

// Amounts taken off RemainingStep per frame, by speed 1 to 6. A cell is 256 units, so speed 4
// walks it in 256 / 32 = 8 frames.
constexpr int32_t kWalkSteps[6] = {4, 8, 16, 32, 64, 128};
// A jump also takes 256 units in total, however far it goes. At speed 4 that is 11 frames of 24,
// the last one cut off at 0.
constexpr int32_t kJumpSteps[6] = {8, 12, 16, 24, 32, 64};
// Frames to stand between route commands, by frequency 1 to 8: frequency 3 waits 64 frames,
// frequency 8 none.
constexpr int32_t kFrequencyWaits[8] = {256, 128, 64, 32, 16, 8, 4, 0};
// Frames per animation frame while walking. Each entry is smaller than the standing one below it,
// which the hold in UpdateAnimation relies on.
constexpr int32_t kMovePeriods[6] = {12, 10, 8, 6, 5, 4};
constexpr int32_t kStandPeriods[6] = {16, 12, 10, 8, 7, 6};
constexpr int32_t kSpinPeriods[6] = {24, 16, 12, 8, 6, 4};
// Directions 0 to 3 are up, right, down and left; 4 to 7 are up-right, down-right, down-left and
// up-left.
constexpr int32_t kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int32_t kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

// Speeds and frequencies come from pages, routes and saves; a bad one reads
// as the nearest entry of its table.
size_t SpeedIndex(int32_t speed) { return size_t(Clamp(speed, 1, 6) - 1); }
size_t FrequencyIndex(int32_t frequency) { return size_t(Clamp(frequency, 1, 8) - 1); }

// Positions are computed in 64 bits because loaded coordinates can be extreme; this brings them
// back to 32 bits without wrapping.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(Clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The default of an integer chunk that is written whatever its value.
constexpr int32_t kAlwaysWritten = INT32_MIN;

}  // namespace

int32_t WalkStep(int32_t speed) { return kWalkSteps[SpeedIndex(speed)]; }
int32_t JumpStep(int32_t speed) { return kJumpSteps[SpeedIndex(speed)]; }
int32_t FrequencyWait(int32_t frequency) { return kFrequencyWaits[FrequencyIndex(frequency)]; }
int32_t DirectionDx(int32_t direction) { return direction >= 0 && direction < 8 ? kDx[direction] : 0; }
int32_t DirectionDy(int32_t direction) { return direction >= 0 && direction < 8 ? kDy[direction] : 0; }

TLcfgCharacter::TLcfgCharacter(int32_t id, TFieldContext* context) : TCatalogItem(id), ctx_(context) {
  // A virtual call in a constructor does not reach a derived class, and the qualified name makes
  // that plain. A derived class has to reset its own fields.
  TLcfgCharacter::Clear();
}

void TLcfgCharacter::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeFlag(d, Active, 1); break;
    // The default is replaced after DescribeInteger has filled in `d`, so that map id 0 and cell 0
    // are still written. The same holds for the move speed in chunk 37.
    case 11: DescribeInteger(d, MapId, 0); d.IntDefault = kAlwaysWritten; break;
    case 12: DescribeInteger(d, X, 0); d.IntDefault = kAlwaysWritten; break;
    case 13: DescribeInteger(d, Y, 0); d.IntDefault = kAlwaysWritten; break;
    case 21: DescribeRaw(d, &Direction, 1); break;
    case 22: DescribeRaw(d, &Facing, 1); break;
    case 23: DescribeInteger(d, AnimFrame, 1); break;
    case 24: DescribeInteger(d, Transparency, 0); break;
    case 31: DescribeInteger(d, RemainingStep, 0); break;
    case 32: DescribeInteger(d, MoveFrequency, 2); break;
    case 33: DescribeRaw(d, &layer_, 1); break;
    case 34: DescribeFlag(d, OverlapForbidden, 0); break;
    case 35: DescribeRaw(d, &AnimType, 1); break;
    case 36: DescribeFlag(d, DirectionFix, 0); break;
    case 37: DescribeInteger(d, MoveSpeed, 0); d.IntDefault = kAlwaysWritten; break;
    case 41: DescribeRecord(d, ForcedRoute); break;
    case 42: DescribeFlag(d, RouteForced, 0); break;
    case 43: DescribeInteger(d, RouteIndex, 0); break;
    case 44: DescribeFlag(d, RouteDone, 0); break;
    case 46: DescribeFlag(d, Hidden, 0); break;
    case 47: DescribeFlag(d, RouteThrough, 0); break;
    case 48: DescribeFlag(d, AnimPaused, 0); break;
    case 51: DescribeFlag(d, Through, 0); break;
    case 52: DescribeInteger(d, StopCount, 0); break;
    case 53: DescribeInteger(d, AnimCount, 0); break;
    case 54: DescribeInteger(d, MaxStopCount, 0); break;
    case 61: DescribeFlag(d, Jumping, 0); break;
    case 62: DescribeInteger(d, JumpBeginX, 0); break;
    case 63: DescribeInteger(d, JumpBeginY, 0); break;
    case 71: DescribeFlag(d, Paused, 0); break;
    case 72: DescribeFlag(d, Flying, 0); break;
    case 73: DescribeString(d, graphicName_, true); break;
    case 74: DescribeInteger(d, GraphicIndex, 0); break;
    case 75: DescribeFlag(d, Processed, 0); break;
    case 81: DescribeInteger(d, FlashRed, 100); break;
    case 82: DescribeInteger(d, FlashGreen, 100); break;
    case 83: DescribeInteger(d, FlashBlue, 100); break;
    case 84: DescribeFloat(d, FlashLevel, 0); break;
    case 85: DescribeInteger(d, FlashFrames, 0); break;
    default: break;
  }
}

void TLcfgCharacter::Clear() {
  Active = 1;
  MapId = X = Y = 0;
  // Direction is where the character moves, 0 to 7; Facing is the picture shown, 0 to 3. Both
  // start as down.
  Direction = Facing = 2;
  AnimFrame = 1;
  Transparency = 0;
  RemainingStep = 0;
  MoveFrequency = SavedFrequency = 2;
  layer_ = 1;
  OverlapForbidden = AnimType = DirectionFix = 0;
  MoveSpeed = 3;
  ForcedRoute.Clear();
  // Set after the route's own Clear, which would otherwise decide these two flags.
  ForcedRoute.repeat = 1;
  ForcedRoute.skippable = 0;
  RouteForced = 0;
  RouteIndex = 0;
  RouteDone = Hidden = RouteThrough = AnimPaused = Through = 0;
  StopCount = AnimCount = MaxStopCount = 0;
  Jumping = 0;
  JumpBeginX = JumpBeginY = 0;
  Paused = Flying = 0;
  graphicName_.clear();
  GraphicIndex = 0;
  Processed = 0;
  FlashRed = FlashGreen = FlashBlue = 100;
  FlashLevel = 0;
  FlashFrames = 0;
}

void TLcfgCharacter::LoadFromStream(TMemoryStream& s) {
  // A record cut short still leaves a character the field can use.
  try {
    TCatalogItem::LoadFromStream(s);
  } catch (...) {
    // The values are put in range before the exception goes on to the caller.
    Sanitize();
    throw;
  }
  Sanitize();
}

// Brings loaded values into the ranges the rest of the code counts on: Facing and AnimFrame choose
// the picture, and RemainingStep above 256 would place the character beyond its starting cell.
void TLcfgCharacter::Sanitize() {
  if (Direction > 7) Direction = 2;
  if (Facing > 3) Facing = 2;
  if (layer_ > 2) layer_ = 1;
  AnimFrame = static_cast<int32_t>(FloorMod(AnimFrame, 4));
  Transparency = Clamp(Transparency, 0, 7);
  RemainingStep = Clamp(RemainingStep, 0, 256);
  MoveSpeed = Clamp(MoveSpeed, 1, 6);
  MoveFrequency = Clamp(MoveFrequency, 1, 8);
  // The saved frequency is not among the chunks described above, so after a load it starts equal
  // to the current one.
  SavedFrequency = MoveFrequency;
  // A negative route position from a save starts the route over.
  if (RouteIndex < 0) RouteIndex = 0;
  if (FlashFrames < 0) FlashFrames = 0;
}

// Without a map the character behaves as on a 20 by 15 map that does not loop, with coordinates
// left unwrapped.
int32_t TLcfgCharacter::MapWidth() const { return ctx_ && ctx_->Map ? ctx_->Map->Width() : 20; }
int32_t TLcfgCharacter::MapHeight() const { return ctx_ && ctx_->Map ? ctx_->Map->Height() : 15; }
bool TLcfgCharacter::MapLoopsX() const { return ctx_ && ctx_->Map && ctx_->Map->LoopsX(); }
bool TLcfgCharacter::MapLoopsY() const { return ctx_ && ctx_->Map && ctx_->Map->LoopsY(); }
int32_t TLcfgCharacter::WrapX(int32_t x) const { return ctx_ && ctx_->Map ? ctx_->Map->WrapX(x) : x; }
int32_t TLcfgCharacter::WrapY(int32_t y) const { return ctx_ && ctx_->Map ? ctx_->Map->WrapY(y) : y; }
int TLcfgCharacter::ShakeX() const { return ctx_ && ctx_->Screen ? ctx_->Screen->ShakeX : 0; }
int TLcfgCharacter::ShakeY() const { return ctx_ && ctx_->Screen ? ctx_->Screen->ShakeY : 0; }

// Horizontal centre in pixels. X is already the destination, so a walking character is pushed back
// by the part of the step still to go, 256 units being 16 pixels.
int32_t TLcfgCharacter::ScreenX() const {
  const int64_t display = ctx_ && ctx_->Map ? ctx_->Map->DisplayX : 0;
  const int64_t r = RemainingStep;
  int64_t x;
  if (r > 0 && Jumping) {
    // Blends start and destination cell by the remaining step: at 256 it is the start, at 0 the
    // destination, and at 128 the middle.
    x = ((256 - r) * X + r * JumpBeginX) / 16 - display / 16 + 8;
  } else {
    x = int64_t(X) * 16 - display / 16 + 8;
    if (r > 0) {
      // Rounds up for rightward steps and down for leftward ones, so that the position is rounded
      // the same way in both. With 252 units left the offset is 16 pixels going right and 15 going
      // left.
      if (Direction == 1 || Direction == 4 || Direction == 5) x -= (r + 15) / 16;
      if (Direction == 3 || Direction == 6 || Direction == 7) x += r >> 4;
    }
  }
  if (MapLoopsX() && MapWidth() > 0) {
    const int64_t w = int64_t(MapWidth()) * 16;
    // Positions up to half a cell outside the map are kept, so that a sprite crossing the edge
    // does not jump. On a map 320 pixels wide, -20 becomes 300.
    if (x < -8 || x >= w + 8) x = FloorMod(x + 8, w) - 8;
  }
  return Saturate(x);
}

// The line below the feet, hence 16 pixels under the top of the cell, where ScreenX adds 8 for the
// centre.
int32_t TLcfgCharacter::ScreenY() const {
  const int64_t display = ctx_ && ctx_->Map ? ctx_->Map->DisplayY : 0;
  const int64_t r = RemainingStep;
  int64_t y;
  if (r > 0 && Jumping) {
    y = ((256 - r) * Y + r * JumpBeginY) / 16 - display / 16 + 16;
  } else {
    y = int64_t(Y) * 16 - display / 16 + 16;
    if (r > 0) {
      if (Direction == 0 || Direction == 4 || Direction == 7) y += r / 16;
      if (Direction == 2 || Direction == 5 || Direction == 6) y -= (r + 15) / 16;
    }
  }
  if (MapLoopsY() && MapHeight() > 0) y = FloorMod(y, int64_t(MapHeight()) * 16);
  return Saturate(y);
}

void TLcfgCharacter::SetFlash(int red, int green, int blue, int level, int frames) {
  SetFlashLevel(red, green, blue, level, frames);
}

// The level is a double so that the fade in Update can pass through fractions.
void TLcfgCharacter::SetFlashLevel(int red, int green, int blue, double level, int frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames < 0 ? 0 : frames;
}

bool TLcfgCharacter::IsNearScreen() const {
  const int32_t x = ScreenX(), y = ScreenY();
  // A 320 by 240 screen with a margin of 32 pixels on each side.
  return x >= -32 && x <= 352 && y >= -32 && y <= 272;
}

// Tells whether two characters block each other, given that they share a cell; the caller compares
// positions. Flying or passing through on either side rules a collision out before anything else.
bool TLcfgCharacter::Collides(const TLcfgCharacter& other, bool tileEventRule) const {
  if (!Active || !other.Active || Flying || other.Flying || Through || other.Through) return false;
  // Between two map events, a ban on overlapping set on either one blocks whatever their layers
  // are.
  if (Id > 0 && other.Id > 0 && (OverlapForbidden || other.OverlapForbidden)) return true;
  return layer_ == other.layer_ || (tileEventRule && other.layer_ == kLayerSame);
}

// Yields the bit for the side on which the first cell is left: 0 down, 1 left, 2 right, 3 up, and
// 4 for the same cell or a diagonal. These numbers differ from those of Direction. Note that toY
// comes before toX.
int TLcfgCharacter::DirectionBit(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX) const {
  int64_t dx = int64_t(toX) - fromX;
  int64_t dy = int64_t(toY) - fromY;
  // Neighbours across the edge of a looping map are a map's width apart. On width 20, going from
  // 19 to 0 gives -19 + 20 = 1, a step right.
  if (dx > 1) dx -= MapWidth();
  if (dx < -1) dx += MapWidth();
  if (dy > 1) dy -= MapHeight();
  if (dy < -1) dy += MapHeight();
  if (dx != 0 && dy != 0) return 4;
  if (dy > 0) return 0;
  if (dy < 0) return 3;
  if (dx > 0) return 2;
  if (dx < 0) return 1;
  return 4;
}

// Tests leaving the source cell, the characters on the target cell and entering the target cell,
// in that order. The target is passed as y, then x. With kNoSource as fx, the check for leaving is
// skipped.
bool TLcfgCharacter::CanMove(int32_t fx, int32_t fy, int32_t ty, int32_t tx) {
  TLcfgMap* map = ctx_ ? ctx_->Map : nullptr;
  if (!map || !map->IsValid(tx, ty)) return false;
  // Passing through lifts every check but the one for a valid target.
  if (Through) return true;
  bool tileEventRule = false;
  // A landing has no source cell. Its entry side is "any direction" on
  // every row; row 0 would otherwise yield the right edge alone.
  int entryBit = 4;
  if (fx != kNoSource) {
    fx = map->WrapX(fx);
    fy = map->WrapY(fy);
    const int bit = DirectionBit(fx, fy, ty, tx);
    if (layer_ == kLayerBelow && graphicName_.empty()) {
      const TLcfChipSetItem* chips = map->ChipSet();
      const uint8_t flags = chips ? chips->UpperFlagsOf(GraphicIndex + 10000) : 0;
      // A tile character below the party whose tile has no passage on this side is also stopped by
      // characters on the middle layer.
      tileEventRule = !(flags & (1u << bit));
    }
    if (!map->IsPassable(fx, fy, Id, bit)) return false;
  }
  tx = map->WrapX(tx);
  ty = map->WrapY(ty);
  // Asked from the target back to the source, which gives the side that is entered.
  if (fx != kNoSource) entryBit = DirectionBit(tx, ty, fy, fx);
  const int32_t n = map->CharacterCount();
  for (int32_t i = 0; i < n; ++i) {
    IMapCharacter* c = map->CharacterAt(i);
    TLcfgCharacter* other = c ? c->AsCharacter() : nullptr;
    if (!other || other == this || other->X != tx || other->Y != ty) continue;
    // Whoever stands there moves first, so that a character stepping away
    // this frame leaves its cell free.
    other->Update();
    // The position is compared again because the Update above may have moved the other character.
    if (other->X == tx && other->Y == ty && Collides(*other, tileEventRule)) return false;
  }
  return map->IsPassable(tx, ty, Id, entryBit);
}

// Tries to start a step in direction `d`. The turn happens even when the way is blocked; callers
// tell success by RemainingStep being above 0.
void TLcfgCharacter::Move(int32_t d) {
  if (RemainingStep > 0 || d < 0 || d > 7) return;
  Direction = static_cast<uint8_t>(d);
  UpdateFacing();
  const int32_t dx = kDx[d], dy = kDy[d];
  bool ok;
  if (d < 4) {
    ok = CanMove(X, Y, Y + dy, X + dx);
  } else {
    // A diagonal step needs one free way round the corner, either vertical first or horizontal
    // first, with both of its halves passable.
    ok = (CanMove(X, Y, Y + dy, X) && CanMove(X, Y + dy, Y + dy, X + dx)) ||
         (CanMove(X, Y, Y, X + dx) && CanMove(X + dx, Y, Y + dy, X + dx));
  }
  if (!ok) return;
  // The new cell is taken at once, so other characters find it occupied while the step is still
  // being shown.
  X = WrapX(X + dx);
  Y = WrapY(Y + dy);
  RemainingStep = 256;
}

// Advances a walk or jump by one frame. Overshoot is dropped, so the next step starts from a full
// 256.
void TLcfgCharacter::Step(int32_t amount) {
  RemainingStep -= amount;
  if (RemainingStep <= 0) {
    RemainingStep = 0;
    Jumping = 0;
    // A forced route ends on the frame its last step lands, without waiting for another RunRoute.
    if (RouteForced && size_t(RouteIndex) >= ForcedRoute.Count()) {
      RouteDone = 1;
      RouteIndex = 0;
      if (!ForcedRoute.repeat) EndForcedRoute();
    }
  }
  // Zero marks a frame of movement; both the animation and the route waits start from it.
  StopCount = 0;
}

void TLcfgCharacter::UpdateAnimation() {
  const size_t s = SpeedIndex(MoveSpeed);
  const int32_t movePeriod = kMovePeriods[s], standPeriod = kStandPeriods[s];
  switch (AnimType) {
    case 0:
    case 2:
      // When standing, these types stop counting on an odd frame at one less than the walking
      // period. At speed 4 the count rests at 5, never reaches the standing period of 8, and the
      // first walking frame makes it 6 and moves the picture on. An even frame runs on to the next
      // odd one.
      if (!Jumping && !(StopCount > 0 && (AnimFrame & 1) && AnimCount >= movePeriod - 1)) ++AnimCount;
      break;
    case 1:
    case 3:
      if (!Jumping) ++AnimCount;
      break;
    case 5:
      ++AnimCount;
      // This type turns through the four facings and returns before the jump and pause rule below.
      if (AnimCount >= kSpinPeriods[s]) {
        Facing = static_cast<uint8_t>((Facing + 1) % 4);
        AnimCount = 0;
      }
      return;
    default:
      return;
  }
  if ((StopCount == 0 && AnimCount >= movePeriod) || (StopCount > 0 && AnimCount >= standPeriod)) {
    AnimFrame = (AnimFrame + 1) % 4;
    AnimCount = 0;
  }
  // A jumping or paused character shows the middle frame and starts counting afresh afterwards.
  if (Jumping || AnimPaused) {
    AnimFrame = 1;
    AnimCount = 0;
  }
}

void TLcfgCharacter::UpdateFacing() {
  if (DirectionFix) return;
  switch (Direction) {
    case 0: case 1: case 2: case 3: Facing = Direction; break;
    case 4:
      // A diagonal has no picture of its own. Facing is kept if it is one part of the diagonal,
      // and otherwise turned to its opposite: moving up-right, down becomes up and left becomes
      // right.
      if (Facing == 2) Facing = 0;
      else if (Facing == 3) Facing = 1;
      break;
    case 5:
      if (Facing == 0) Facing = 2;
      else if (Facing == 3) Facing = 1;
      break;
    case 6:
      if (Facing == 0) Facing = 2;
      else if (Facing == 1) Facing = 3;
      break;
    case 7:
      if (Facing == 1) Facing = 3;
      else if (Facing == 2) Facing = 0;
      break;
    default: break;
  }
}

void TLcfgCharacter::SetGraphic(const std::string& name, int32_t index) {
  // The picture is acquired before the fields change, so an exception here leaves the old graphic
  // in place. An empty name means a tile and needs no sheet.
  if (!name.empty() && ctx_ && ctx_->Map) ctx_->Map->CharSetGraphic().Acquire(name);
  graphicName_ = name;
  GraphicIndex = index;
}

// Places the character without any passability check or wrapping, and drops a step in progress.
void TLcfgCharacter::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  MapId = mapId;
  X = x;
  Y = y;
  RemainingStep = 0;
}

void TLcfgCharacter::Update() {
  if (!Active || Processed) return;
  // Set before DecideMove because CanMove updates whoever stands on the target cell. Two
  // characters heading for each other's cells would otherwise call each other without end. Further
  // calls do nothing until the flag is cleared.
  Processed = 1;
  if (RemainingStep == 0) DecideMove();
  if (FlashFrames > 0) --FlashFrames;
  // Dividing by the frames left after the decrement fades evenly: level 20 over 4 frames goes 15,
  // 10, 5, 0.
  FlashLevel -= FlashLevel / (FlashFrames + 1);
  // DecideMove may have just started a step, which then advances in the same frame.
  if (RemainingStep > 0) {
    Step(Jumping ? JumpStep(MoveSpeed) : WalkStep(MoveSpeed));
  } else {
    const bool keepEvents = ctx_ && ctx_->System && ctx_->System->messageKeepEvents;
    // Standing time runs for a forced route in any case. Otherwise it stops while the character is
    // paused, or while the main interpreter runs without messageKeepEvents.
    const bool counts = RouteForced || (!Paused && (!(ctx_ && ctx_->MainRunning()) || keepEvents));
    if (counts) {
      if (StopCount < INT32_MAX) ++StopCount;
    } else if (StopCount == 0) {
      // Even without counting, the value must leave 0, or the animation would take the character
      // for walking.
      StopCount = 1;
    }
  }
  UpdateAnimation();
}

// Needs a context with a map; Draw checks both. The point x, y is the centre of the feet line,
// hence the offset of 8 and 16 for a tile's corner.
void TLcfgCharacter::DrawSprite(TKivrelBoard& board, int x, int y, bool ownFlash) {
  TLcfgMap& map = *ctx_->Map;
  const int frameCount = ctx_->FrameCount ? ctx_->FrameCount() : 0;
  if (graphicName_.empty()) {
    TLcfChipSetGraphic& tiles = map.ChipSetGraphic();
    tiles.SetTranslucency(Transparency);
    tiles.DrawTile(board, x - 8, y - 16, GraphicIndex + 10000, frameCount);
    // The tile graphic belongs to the map and is shared, so its translucency is set back after
    // use.
    tiles.SetTranslucency(0);
    return;
  }
  TLcfCharSetGraphic& chars = map.CharSetGraphic();
  const int index = chars.Acquire(graphicName_);
  TKivrelSheet& sheet = chars.SheetAt(index);
  if (ownFlash)
    sheet.Color.SetFlash(FlashRed, FlashGreen, FlashBlue, RoundEven(FlashLevel), true);
  else
    sheet.Color.SetFlash(0, 0, 0, 0, true);
  if (ctx_->Screen) ctx_->Screen->ApplyScreenColor(sheet);
  chars.Translucency = Transparency;
  chars.DrawCharacter(board, x, y, index, GraphicIndex, Facing, AnimFrame, BushDepth());
  chars.Translucency = 0;
}

void TLcfgCharacter::Draw(TKivrelBoard& board) {
  if (!Active || !ctx_ || !ctx_->Map) return;
  const int x = ScreenX() + ShakeX();
  const int y = ScreenY() + ShakeY() - JumpHeight();
  DrawSprite(board, x, y, true);
  // A looping map narrower or lower than the screen shows the sprite at
  // both edges.
  const int32_t w = MapWidth(), h = MapHeight();
  // Each copy lies one map size further on. On a map 20 cells wide, a sprite at x -8 is drawn
  // again at 312, and with both axes looping the corner gets a copy too.
  const bool loopX = MapLoopsX() && w <= 21, loopY = MapLoopsY() && h <= 16;
  if (loopX) {
    DrawSprite(board, x + w * 16, y, true);
    if (loopY) DrawSprite(board, x + w * 16, y + h * 16, true);
  }
  if (loopY) DrawSprite(board, x, y + h * 16, true);
}

void TLcfgCharacter::ForceRoute(const std::vector<TLcfMoveRouteItem>& commands, int32_t frequency, bool repeat,
                                bool skip) {
  // Saved only when no forced route is active, so replacing one forced route by another still
  // returns to the frequency from before the first.
  if (!RouteForced) SavedFrequency = MoveFrequency;
  Paused = 0;
  RouteIndex = 0;
  RouteForced = 1;
  RouteDone = 0;
  // Larger than any wait in the frequency table, so the first command need not wait unless a step
  // in progress resets the count.
  StopCount = 65535;
  MoveFrequency = Clamp(frequency, 1, 8);
  if (MoveFrequency != SavedFrequency) MaxStopCount = FrequencyWait(MoveFrequency);
  ForcedRoute.repeat = repeat;
  ForcedRoute.skippable = skip;
  ForcedRoute.SetCommands(commands);
  // An empty route would never finish by running, so it is closed at once.
  if (ForcedRoute.Count() == 0) EndForcedRoute();
}

void TLcfgCharacter::ForceRoute(const uint8_t* commands, size_t length, int32_t frequency, bool repeat, bool skip) {
  ForceRoute(DecodeMoveCommands(commands, length), frequency, repeat, skip);
}

// Gives back the earlier frequency and its wait. Without a forced route it changes no timing and
// just clears the flags.
void TLcfgCharacter::EndForcedRoute() {
  if (RouteForced) {
    MoveFrequency = SavedFrequency;
    MaxStopCount = FrequencyWait(MoveFrequency);
  }
  RouteForced = 0;
  RouteDone = 0;
}

// Returns one of the four straight directions. The longer axis wins, a tie goes to the vertical
// one, and the character's own cell gives down.
int32_t TLcfgCharacter::DirectionToward(int32_t x, int32_t y) const {
  int64_t tx = x, ty = y;
  if (MapLoopsX()) {
    const int64_t w = MapWidth();
    // On a looping map the nearer image of the target counts. With width 20, from 1 to 19, the
    // target becomes -1 and the answer is left.
    if (std::llabs(X - (tx + w)) < std::llabs(X - tx)) tx += w;
    if (std::llabs(X + w - tx) < std::llabs(X - tx)) tx -= w;
  }
  if (MapLoopsY()) {
    const int64_t h = MapHeight();
    if (std::llabs(Y - (ty + h)) < std::llabs(Y - ty)) ty += h;
    if (std::llabs(Y + h - ty) < std::llabs(Y - ty)) ty -= h;
  }
  const int64_t dx = tx - X, dy = ty - Y;
  if (std::llabs(dy) < std::llabs(dx)) return tx < X ? 3 : 1;
  return ty < Y ? 0 : 2;
}

void TLcfgCharacter::FaceToward(int32_t x, int32_t y) { Direction = static_cast<uint8_t>(DirectionToward(x, y)); }

void TLcfgCharacter::TurnLeft() {
  static constexpr uint8_t kLeft[4] = {3, 0, 1, 2};
  // Index 3 is caught by the fallback, which also gives down for the diagonals; the other turns
  // treat diagonals the same way.
  Direction = Direction < 3 ? kLeft[Direction] : 2;
}

void TLcfgCharacter::TurnRight() {
  Direction = Direction == 0 ? 1 : Direction == 2 ? 3 : Direction == 3 ? 0 : 2;
}

void TLcfgCharacter::TurnAround() {
  Direction = Direction == 1 ? 3 : Direction == 2 ? 0 : Direction == 3 ? 1 : 2;
}

void TLcfgCharacter::TurnRandom90() {
  if (GameRandom().Below(2) == 0)
    TurnRight();
  else
    TurnLeft();
}

void TLcfgCharacter::RandomDirection() { Direction = static_cast<uint8_t>(GameRandom().Below(4)); }

void TLcfgCharacter::FaceHero() {
  if (ctx_ && ctx_->Leader) FaceToward(ctx_->Leader->X, ctx_->Leader->Y);
}

// Without a leader FaceHero does nothing, and this turns the current direction around.
void TLcfgCharacter::FaceAwayFromHero() {
  FaceHero();
  TurnAround();
}

int32_t TLcfgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  const int32_t a = std::abs(RemainingStep - 128);
  // An arc over the step: 0 at 256, 12 at 64, and the peak of 16 pixels at 128.
  return 16 - a * a / 1024;
}

int32_t TLcfgCharacter::TerrainId() const {
  if (!ctx_ || !ctx_->Map || !ctx_->Map->ChipSet()) return 0;
  return ctx_->Map->ChipSet()->TerrainOf(ctx_->Map->LowerTile(X, Y));
}

// Only a character on the ground in the middle layer sinks into bush; unknown terrain gives 0.
int32_t TLcfgCharacter::BushDepth() const {
  if (Jumping || Flying || layer_ != kLayerSame || !ctx_ || !ctx_->DataBase) return 0;
  const TLcfGroundItem* terrain = ctx_->DataBase->terrains.Find(TerrainId());
  return terrain ? terrain->bushDepth : 0;
}

bool TLcfgCharacter::SameCellStanding(const TLcfgCharacter& other) const {
  return RemainingStep == 0 && other.RemainingStep == 0 && X == other.X && Y == other.Y;
}

// Turns toward the target and starts the jump if the landing cell is free; cells in between are
// not looked at. Jumping on the spot skips the check and succeeds.
bool TLcfgCharacter::Jump(int32_t x, int32_t y) {
  FaceToward(x, y);
  if (x != X || y != Y) {
    if (!DirectionFix) Facing = Direction;
    if (!CanMove(kNoSource, 0, y, x)) return false;
  }
  // The start is shifted by the same amount as wrapping shifts the target, so the path stays
  // straight. On width 20, from 19 to 21, the jump runs from -1 to 1.
  JumpBeginX = Saturate(int64_t(WrapX(x)) + X - x);
  JumpBeginY = Saturate(int64_t(WrapY(y)) + Y - y);
  Jumping = 1;
  RemainingStep = 256;
  X = WrapX(x);
  Y = WrapY(y);
  return true;
}

void TLcfgCharacter::SetHidden(bool hidden) {
  Hidden = hidden;
  // Through goes back to what the route commands last chose.
  Through = RouteThrough;
}

// Runs commands until one starts a step, asks for a wait, is blocked, or the route has come round.
// `index` is the caller's position and is advanced in place.
void TLcfgCharacter::RunRoute(const TLcfMoveRoute& route, int32_t& index, bool forced) {
  if (index < 0) index = 0;
  const int32_t start = index;
  const int32_t count = static_cast<int32_t>(route.Count());
  if ((forced && !RouteForced) || count == 0) return;
  // Each command runs at most once per call: with a start past the end (a
  // save of another route) a route of instant commands never meets its
  // start again.
  for (int32_t executed = 0; executed <= count; ++executed) {
    // Commands that neither step nor set a wait leave this test true, so several of them can run
    // in one frame.
    if (RemainingStep > 0 || StopCount < MaxStopCount) return;
    if (index >= count) {
      if (forced) RouteDone = 1;
      // The index stays at the end of a finished route that does not repeat, so later calls stop
      // here again.
      if (!route.repeat) {
        if (forced) EndForcedRoute();
        return;
      }
      index = 0;
      if (start == 0) return;
    }
    const uint8_t direction = Direction, facing = Facing;
    const int32_t before = index;
    if (ExecuteMoveCommand(route, index, start, direction, facing)) return;
    // An unchanged index means a blocked command, which is tried again on a later call.
    if (index == before || index == start) return;
  }
}

// Carries out the command at `index` and moves on. `direction` and `facing` are the values from
// before it, for undoing a skipped move. Returns true when RunRoute must stop at once.
bool TLcfgCharacter::ExecuteMoveCommand(const TLcfMoveRoute& route, int32_t& index, int32_t, uint8_t direction,
                                        uint8_t facing) {
  const TLcfMoveRouteItem& c = route.Command(size_t(index));
  const bool skip = route.skippable != 0;
  const int32_t wait = FrequencyWait(MoveFrequency);
  // A blocked move is passed over with the old direction restored if the route is skippable;
  // otherwise the index stays put and the character keeps facing the obstacle.
  auto moveAs = [&] {
    Move(Direction);
    if (RemainingStep > 0 || skip) ++index;
    if (RemainingStep == 0 && skip) {
      Direction = direction;
      Facing = facing;
    }
    MaxStopCount = wait;
  };
  // Turns start from the shown facing, not from the last move, and set it even when the direction
  // is fixed. They cost half the usual wait, 32 frames at frequency 3.
  auto face = [&](auto turn) {
    Direction = Facing;
    turn();
    Facing = Direction;
    ++index;
    MaxStopCount = wait / 2;
    StopCount = 0;
  };
  switch (c.code) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
      Direction = static_cast<uint8_t>(c.code);
      moveAs();
      break;
    case 8: RandomDirection(); moveAs(); break;
    case 9: FaceHero(); moveAs(); break;
    case 10: FaceAwayFromHero(); moveAs(); break;
    case 11:
      Move(Direction);
      if (RemainingStep > 0 || skip) ++index;
      if (RemainingStep == 0 && skip) Direction = direction;
      // Steps on in the current direction without turning the picture, so Facing is restored
      // whether or not the step succeeded.
      Facing = facing;
      MaxStopCount = wait;
      break;
    case 12: case 13: case 14: case 15:
      face([&] { Direction = static_cast<uint8_t>(c.code - 12); });
      break;
    case 16: face([&] { TurnRight(); }); break;
    case 17: face([&] { TurnLeft(); }); break;
    case 18: face([&] { TurnAround(); }); break;
    case 19: face([&] { TurnRandom90(); }); break;
    case 20: face([&] { RandomDirection(); }); break;
    case 21: face([&] { FaceHero(); }); break;
    case 22: face([&] { FaceAwayFromHero(); }); break;
    case 23:
      ++index;
      // At frequency 3 this waits 64 / 2 + 20 = 52 frames.
      MaxStopCount = wait / 2 + 20;
      StopCount = 0;
      break;
    case 24: return BeginJump(route, index, direction, facing);
    case 26: DirectionFix = 1; ++index; break;
    case 27:
      // Animation types 2, 3 and 4 keep their direction fixed, so the command has no effect on
      // them.
      if (AnimType != 2 && AnimType != 3 && AnimType != 4) DirectionFix = 0;
      ++index;
      break;
    case 28: if (MoveSpeed < 6) ++MoveSpeed; ++index; break;
    case 29: if (MoveSpeed > 1) --MoveSpeed; ++index; break;
    case 30: if (MoveFrequency < 8) ++MoveFrequency; ++index; break;
    case 31: if (MoveFrequency > 1) --MoveFrequency; ++index; break;
    case 32:
    case 33: {
      if (ctx_ && ctx_->System) ctx_->System->SetSwitch(c.switchId, c.code == 32 ? 1 : 0);
      // The index moves on before the pages are refreshed; done afterwards, it would hide the
      // reset that the test for 0 looks for.
      ++index;
      if (ctx_ && ctx_->Events) ctx_->Events->RefreshPages();
      // The page change reset this route: it starts over next time.
      if (index == 0) return true;
      break;
    }
    case 34: SetGraphic(c.graphicName, c.graphicIndex); ++index; break;
    case 35: {
      if (ctx_ && ctx_->System) {
        TLcfSound sound;
        sound.name = c.soundName;
        sound.volume = c.volume;
        sound.tempo = c.tempo;
        sound.balance = c.balance;
        ctx_->System->PlaySound(sound);
      }
      ++index;
      break;
    }
    case 36: RouteThrough = Through = 1; ++index; break;
    case 37: RouteThrough = Through = 0; ++index; break;
    case 38: AnimPaused = 1; ++index; break;
    case 39: AnimPaused = 0; ++index; break;
    case 40: if (Transparency < 7) ++Transparency; ++index; break;
    case 41: if (Transparency > 0) --Transparency; ++index; break;
    default: ++index; break;
  }
  return false;
}

// Reads ahead to code 25, adding up the moves in between, and jumps to the sum. From cell 5, 5 the
// codes 1, 1, 0 lead to 7, 4.
bool TLcfgCharacter::BeginJump(const TLcfMoveRoute& route, int32_t& index, uint8_t direction, uint8_t facing) {
  const int32_t begin = index;
  const int32_t count = static_cast<int32_t>(route.Count());
  ++index;
  int64_t tx = X, ty = Y;
  for (;;) {
    if (index >= count) return true;  // no end of the jump: nothing jumps
    const int32_t code = route.Command(size_t(index)).code;
    if (code == 25) break;
    if (code >= 0 && code <= 7) Direction = static_cast<uint8_t>(code);
    else if (code == 8) RandomDirection();
    else if (code == 9) FaceHero();
    else if (code == 10) FaceAwayFromHero();
    else if (code >= 12 && code <= 15) Direction = static_cast<uint8_t>(code - 12);
    else if (code == 16) TurnRight();
    else if (code == 17) TurnLeft();
    else if (code == 18) TurnAround();
    else if (code == 19) TurnRandom90();
    else if (code == 20) RandomDirection();
    else if (code == 21) FaceHero();
    else if (code == 22) FaceAwayFromHero();
    // Codes 0 to 11 shift the target; the turning codes only change the direction that a later
    // code 11 follows.
    if (code >= 0 && code < 12) {
      tx += DirectionDx(Direction);
      ty += DirectionDy(Direction);
    }
    ++index;
  }
  ++index;
  MaxStopCount = FrequencyWait(MoveFrequency);
  if (!Jump(Saturate(tx), Saturate(ty))) {
    if (route.skippable) {
      Direction = direction;
      Facing = facing;
    } else {
      // Back to the start of the jump, so that the whole group is tried again.
      index = begin;
    }
  }
  return false;
}

}  // namespace vsk
