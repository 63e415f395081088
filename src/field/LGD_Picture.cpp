/*
 * Keeps pictures in numbered slots, glides them frame by frame and draws them through two sheets
 * per picture. Show sets values and targets alike, MoveTo sets new targets and a frame count, and
 * Update closes the gap between them. Draw uses only the current values, never the targets. The
 * sheets it paints from are built by LoadImage out of Name, the cell counts and the transparent
 * colour flag, so those must be set before it runs. A save holds the numbers and the name but not
 * the sheets, which LoadFromStream builds again.
 */
#include "field/LGD_Picture.h"

#include <algorithm>
#include <cmath>

#include "common/Clamp.h"
#include "field/LGD_Screen.h"

namespace vsk {

TLcfgPictureItem::TLcfgPictureItem(int32_t id, TSheetLoader loader) : TCatalogItem(id), loader_(std::move(loader)) {
  SheetTop.AutoSize = true;
  SheetBottom.AutoSize = true;
}

// The default given in each numeric case repeats what Clear sets, so the two have to change
// together.
void TLcfgPictureItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, Name, true); break;
    case 2: DescribeFloat(d, StartX, 0); break;
    case 3: DescribeFloat(d, StartY, 0); break;
    case 4: DescribeFloat(d, X, 0); break;
    case 5: DescribeFloat(d, Y, 0); break;
    case 6: DescribeFlag(d, ScrollWithMap, 0); break;
    case 7: DescribeFloat(d, Magnify, 100); break;
    case 8: DescribeFloat(d, TopTransparency, 0); break;
    case 9: DescribeFlag(d, UseTransparentColor, 0); break;
    case 11: DescribeFloat(d, Red, 100); break;
    case 12: DescribeFloat(d, Green, 100); break;
    case 13: DescribeFloat(d, Blue, 100); break;
    case 14: DescribeFloat(d, Saturation, 100); break;
    case 15: DescribeInteger(d, Effect, 0); break;
    case 16: DescribeFloat(d, EffectPower, 0); break;
    case 18: DescribeFloat(d, BottomTransparency, 0); break;
    case 31: DescribeFloat(d, TargetX, 0); break;
    case 32: DescribeFloat(d, TargetY, 0); break;
    case 33: DescribeInteger(d, TargetMagnify, 100); break;
    case 34: DescribeInteger(d, TargetTopTransparency, 0); break;
    case 35: DescribeInteger(d, TargetBottomTransparency, 0); break;
    case 41: DescribeInteger(d, TargetRed, 100); break;
    case 42: DescribeInteger(d, TargetGreen, 100); break;
    case 43: DescribeInteger(d, TargetBlue, 100); break;
    case 44: DescribeInteger(d, TargetSaturation, 100); break;
    case 46: DescribeInteger(d, TargetEffectPower, 0); break;
    case 51: DescribeInteger(d, Frames, 0); break;
    case 52: DescribeFloat(d, Angle, 0); break;
    case 53: DescribeInteger(d, WaveCounter, 0); break;
    // Our own chunks: the cells of a picture from a newer editor version.
    case 61: DescribeInteger(d, CellColumns, 0); break;
    case 62: DescribeInteger(d, CellRows, 0); break;
    case 63: DescribeInteger(d, Cell, 0); break;
    default: break;
  }
}

void TLcfgPictureItem::Clear() {
  Name.clear();
  StartX = StartY = X = Y = 0;
  ScrollWithMap = 0;
  Magnify = 100;
  TopTransparency = BottomTransparency = 0;
  UseTransparentColor = 0;
  Red = Green = Blue = Saturation = 100;
  Effect = 0;
  EffectPower = 0;
  TargetX = TargetY = 0;
  TargetMagnify = 100;
  TargetTopTransparency = TargetBottomTransparency = 0;
  TargetRed = TargetGreen = TargetBlue = TargetSaturation = 100;
  TargetEffectPower = 0;
  Frames = 0;
  Angle = 0;
  WaveCounter = 0;
  CellColumns = CellRows = Cell = 0;
}

void TLcfgPictureItem::Sanitize() {
  // A save may hold values no glide can come back from; they restart from
  // the defaults.
  const auto fix = [](double& v, double def) {
    // Update could not repair such a value: NaN stays NaN in every sum, and infinity plus the gap
    // back to its target gives NaN.
    if (!std::isfinite(v)) v = def;
  };
  fix(StartX, 0);
  fix(StartY, 0);
  fix(X, 0);
  fix(Y, 0);
  fix(Magnify, 100);
  fix(TopTransparency, 0);
  fix(BottomTransparency, 0);
  fix(Red, 100);
  fix(Green, 100);
  fix(Blue, 100);
  fix(Saturation, 100);
  fix(EffectPower, 0);
  fix(TargetX, 0);
  fix(TargetY, 0);
  fix(Angle, 0);
  Frames = std::max(Frames, 0);
}

void TLcfgPictureItem::Show(const TPictureShow& s) {
  Name = s.Name;
  StartX = X = s.X;
  StartY = Y = s.Y;
  ScrollWithMap = s.ScrollWithMap ? 1 : 0;
  Magnify = s.Magnify;
  TopTransparency = s.TopTransparency;
  BottomTransparency = s.BottomTransparency;
  UseTransparentColor = s.UseTransparentColor ? 1 : 0;
  Red = s.Red;
  Green = s.Green;
  Blue = s.Blue;
  Saturation = s.Saturation;
  Effect = s.Effect;
  // Power left over without an effect would matter later: Update turns a picture of effect 0 once
  // a move has more than 256 / power frames left.
  EffectPower = s.Effect == 0 ? 0 : s.Power;
  TargetX = X;
  TargetY = Y;
  // With Frames at 0 the next Update sets the values to these targets, so fractions last only
  // until then: a Magnify of 62.5 becomes 62.
  TargetMagnify = RoundEven(Magnify);
  TargetTopTransparency = RoundEven(TopTransparency);
  TargetBottomTransparency = RoundEven(BottomTransparency);
  TargetRed = RoundEven(Red);
  TargetGreen = RoundEven(Green);
  TargetBlue = RoundEven(Blue);
  TargetSaturation = RoundEven(Saturation);
  TargetEffectPower = RoundEven(EffectPower);
  Frames = 0;
  Angle = 0;
  WaveCounter = 0;
  CellColumns = s.CellColumns;
  CellRows = s.CellRows;
  Cell = s.Cell;
  LoadImage();
}

void TLcfgPictureItem::MoveTo(const TPictureMove& m) {
  if (ScrollWithMap) {
    StartX = X;
    StartY = Y;
    TargetX = m.X + (TargetX - StartX);
    TargetY = m.Y + (TargetY - StartY);
  } else {
    TargetX = m.X;
    TargetY = m.Y;
  }
  TargetMagnify = m.Magnify;
  TargetTopTransparency = m.TopTransparency;
  TargetBottomTransparency = m.BottomTransparency;
  TargetRed = m.Red;
  TargetGreen = m.Green;
  TargetBlue = m.Blue;
  TargetSaturation = m.Saturation;
  const int c = Effect, n = m.Effect;
  if (n == c && n != 0) {
    TargetEffectPower = m.Power;
  } else if (c == 2 && n == 0) {
    // Effect stays 2, so the wave flattens over the move instead of stopping at once.
    TargetEffectPower = 0;
  } else if (c == 1 && n == 0) {
    // EffectPower and Angle are kept on purpose: the effect 0 branch of Update needs both to carry
    // the turn on to upright.
    Effect = 0;
  } else if (n != 0) {
    Effect = n;
    // A newly chosen effect starts at full power; only a change of power within the same effect
    // glides.
    EffectPower = m.Power;
    TargetEffectPower = m.Power;
  }
  // A negative count from a script would glide past the target.
  Frames = std::max(m.Frames, 0);
}

void TLcfgPictureItem::Erase() {
  Name.clear();
  SheetTop.SetSize(0, 0);
  SheetBottom.SetSize(0, 0);
}

void TLcfgPictureItem::Update() {
  // The count drops before it is used, so a move of 4 frames divides by 4, 3, 2 and 1: from 0 to
  // 100, X goes through 25, 50 and 75 to 100. At 0 frames the divisor is 1 and every call puts the
  // values on their targets, so a change to X without the same change to TargetX is lost here.
  if (Frames > 0) --Frames;
  if (Frames < 0) Frames = 0;
  const double b = Frames + 1.0;
  X += (TargetX - X) / b;
  Y += (TargetY - Y) / b;
  Magnify += (TargetMagnify - Magnify) / b;
  TopTransparency += (TargetTopTransparency - TopTransparency) / b;
  BottomTransparency += (TargetBottomTransparency - BottomTransparency) / b;
  Red += (TargetRed - Red) / b;
  Green += (TargetGreen - Green) / b;
  Blue += (TargetBlue - Blue) / b;
  Saturation += (TargetSaturation - Saturation) / b;
  switch (Effect) {
    case 0: {
      const double t = std::trunc(EffectPower);
      if (!(t > 0)) break;
      // The cap keeps the cast in range; 257 is enough, since 256 / 257 already gives 0 steps.
      const int64_t p = t > 256 ? 257 : static_cast<int64_t>(t);
      const int64_t r = 256 / p;
      // Ends a rotation without a jump. With power 10, r is 25: the picture turns freely while
      // more than 25 frames remain, then goes on only until it completes a turn, as 250, 260, then
      // 0, where both conditions fail and it rests.
      if (r < Frames || Angle > 0) {
        // Effect 1 may have piled up many turns. Without this cut, an angle of 1000 would count as
        // a finished turn at once; cut to 232, it still turns the rest of the way.
        Angle = Angle - std::trunc(Angle / 256) * 256;
        Angle += EffectPower;
        if (r >= Frames && Angle >= 256) Angle = 0;
      }
      break;
    }
    case 1:
      EffectPower += (TargetEffectPower - EffectPower) / b;
      Angle += EffectPower;
      break;
    case 2:
      EffectPower += (TargetEffectPower - EffectPower) / b;
      // Added as unsigned so that overflow wraps. Draw uses the low byte only, so the wave repeats
      // every 32 updates.
      WaveCounter = static_cast<int32_t>(static_cast<uint32_t>(WaveCounter) + 8u);
      break;
    default:
      break;
  }
}

int TLcfgPictureItem::DrawAngle() const {
  // The stored angle grows without bound while a picture turns; it is only
  // brought into one turn here, where it becomes a byte. Reducing by a whole
  // turn first keeps round-half-to-even the same, since 256 is even.
  if (!std::isfinite(Angle)) return 0;
  // The result may be negative, as -10 for an angle of -10; Draw masks it to the byte 246.
  return RoundEven(std::fmod(Angle, 256.0)) % 256;
}

// Counts of 0 or less are taken as 1, and the product is 64-bit so that large counts from a save
// cannot overflow it.
bool TLcfgPictureItem::HasCells() const { return int64_t{std::max(CellColumns, 1)} * std::max(CellRows, 1) > 1; }

TRect TLcfgPictureItem::SourceRect() const {
  const TRect whole = SheetBottom.BoundsRect();
  if (!HasCells()) return whole;
  const int columns = std::max(CellColumns, 1), rows = std::max(CellRows, 1);
  const int w = whole.Width() / columns, h = whole.Height() / rows;
  // Cells count from 0, row by row. On a 192 by 128 sheet with 4 columns and 2 rows, cell 5 is the
  // rectangle 48, 64 to 96, 128. A cell outside the grid or smaller than a pixel gives an empty
  // rectangle, which Draw skips.
  if (w <= 0 || h <= 0 || Cell < 0 || int64_t{Cell} >= int64_t{columns} * rows) return {};
  const int x = Cell % columns * w, y = Cell / columns * h;
  return TRect{x, y, x + w, y + h};
}

void TLcfgPictureItem::Draw(TKivrelBoard& board, const TLcfgScreen& screen) {
  // Erase leaves the sheets at this zero width.
  if (SheetBottom.Width() == 0) return;
  // A cell is drawn where the whole picture would be, centred the same.
  const TRect src = SourceRect();
  if (src.Width() <= 0 || src.Height() <= 0) return;
  const int red = RoundEven(Red), green = RoundEven(Green), blue = RoundEven(Blue), sat = RoundEven(Saturation);
  screen.ApplyFlashWithTone(SheetTop, red, green, blue, sat);
  screen.ApplyFlashWithTone(SheetBottom, red, green, blue, sat);
  // Percent to opacity: 40 gives 255 - 102 = 153. The clamp takes care of percentages outside 0 to
  // 100.
  SheetTop.Opacity = Clamp(RoundEven(255 - TopTransparency * 255 / 100), 0, 255);
  SheetBottom.Opacity = Clamp(RoundEven(255 - BottomTransparency * 255 / 100), 0, 255);
  // The shake is added only for drawing, so it never builds up in X and Y.
  const int cx = RoundEven(X) + screen.ShakeX;
  const int cy = RoundEven(Y) + screen.ShakeY;
  const double zoom = Magnify / 100;
  const int hw = src.Width() / 2, hh = src.Height() / 2;
  const int a = DrawAngle();
  auto drawOne = [&](TKivrelSheet& sheet) {
    // Effect 0 with an angle left is a rotation still finishing its last turn, so it needs
    // RotateDraw as well.
    if (Effect == 0 && a == 0) {
      board.ZoomDraw(cx, cy, sheet, src, hw, hh, zoom);
    } else if (Effect == 0 || Effect == 1) {
      board.RotateDraw(cx, cy, sheet, src, hw, hh, static_cast<uint8_t>(a & 0xFF), zoom);
    } else if (Effect == 2) {
      board.WaveDraw(cx, cy, sheet, src, hw, hh, RoundEven(EffectPower * 4), 32,
                     static_cast<uint8_t>(WaveCounter & 0xFF), zoom);
    }
  };
  drawOne(SheetTop);
  // Without the flag SheetTop holds the whole picture, so BottomTransparency shows only when the
  // flag is set.
  if (UseTransparentColor) drawOne(SheetBottom);
}

void TLcfgPictureItem::LoadImage() {
  if (Name.empty()) return;
  SheetTop.Clear();
  loader_("Picture", Name, SheetTop);
  SheetBottom.SetSize(SheetTop.Width(), SheetTop.Height());
  SheetBottom.Palette = SheetTop.Palette;
  SheetTop.Transparent = false;
  SheetBottom.Copy(0, 0, SheetTop, SheetTop.BoundsRect());
  SheetBottom.UpdatePalette();
  SheetTop.Transparent = UseTransparentColor != 0;
  SheetBottom.Transparent = UseTransparentColor != 0;
  if (UseTransparentColor) {
    // Each row of cells has its own top and bottom half.
    const int rows = HasCells() ? std::max(CellRows, 1) : 1;
    const int w = SheetTop.Width(), h = SheetTop.Height() / rows;
    // Rows of cells lower than a pixel show nothing: nothing to split.
    for (int r = 0; h > 0 && r < rows; ++r) {
      const int top = r * h;
      SheetBottom.FillRect(TRect{0, top, w, top + h / 2}, 0);
      SheetTop.FillRect(TRect{0, top + h / 2, w, top + h}, 0);
    }
  }
}

TLcfgPicture::TLcfgPicture(TSheetLoader loader) : loader_(std::move(loader)) { CreateSlots(); }

void TLcfgPicture::CreateSlots() {
  Clear();
  for (int i = 1; i <= kSlots; ++i) Get(i);
}

TLcfgPictureItem& TLcfgPicture::Item(int number) {
  TLcfgPictureItem* p = Slot(number);
  // A number without a slot throws, so callers get a valid reference or none at all.
  if (!p) throw EAssertionFailed("LGD_Picture");
  return *p;
}

void TLcfgPicture::Update() {
  for (TLcfgPictureItem& p : *this) p.Update();
}

void TLcfgPicture::Draw(TKivrelBoard& board, const TLcfgScreen& screen) {
  for (TLcfgPictureItem& p : *this) p.Draw(board, screen);
}

void TLcfgPicture::EraseAll() {
  for (TLcfgPictureItem& p : *this) p.Erase();
}

void TLcfgPicture::ScrollWithMapDown(int d) {
  for (TLcfgPictureItem& p : *this)
    if (p.ScrollWithMap) {
      // d counts sixteenths of a pixel: 64 moves the picture up by 4. Position and target shift
      // together, so a running glide keeps its remaining distance and Update does not pull the
      // picture back.
      p.Y -= d / 16.0;
      p.TargetY -= d / 16.0;
      p.StartY -= d / 16.0;
    }
}

void TLcfgPicture::ScrollWithMapUp(int d) { ScrollWithMapDown(-d); }

void TLcfgPicture::ScrollWithMapLeft(int d) {
  for (TLcfgPictureItem& p : *this)
    if (p.ScrollWithMap) {
      // The sign is opposite to the vertical case: here a positive d raises the coordinate.
      p.X += d / 16.0;
      p.TargetX += d / 16.0;
      p.StartX += d / 16.0;
    }
}

void TLcfgPicture::ScrollWithMapRight(int d) { ScrollWithMapLeft(-d); }

void TLcfgPicture::LoadFromStream(TMemoryStream& s) {
  // Starting from fresh slots keeps pictures from before the load out of those the save does not
  // mention.
  CreateSlots();
  ReadCatalogEntries(s, [&](int32_t id) {
    if (id < 1 || id > kSlots) {
      // Only slots 1..50 exist; a stored record for another id is read past.
      TLcfgPictureItem ignored(id, loader_);
      ignored.LoadFromStream(s);
      return;
    }
    TLcfgPictureItem& p = *Get(id);
    p.LoadFromStream(s);
    // Runs after the whole record is read and before LoadImage, which relies on the loaded name,
    // flag and cell counts.
    p.Sanitize();
    p.LoadImage();
  });
}

}  // namespace vsk
