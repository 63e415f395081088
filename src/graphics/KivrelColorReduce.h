#pragma once
// Turns a true-colour bitmap (24 or 32 bits) into the 8-bit form sheets
// hold. Colour 0 is kept for transparent pixels (alpha under 128); the
// opaque colours take 1 to 255. A picture of at most 255 distinct opaque
// colours keeps every colour exactly, in the order the colours first appear
// (rows from the top, left to right). One of more colours is reduced to 255
// by our own quantiser: a variance-splitting median cut over a histogram at
// the board's own precision (5 bits red, 6 green, 5 blue; finer steps never
// reach the screen), refined by two rounds of nearest-colour averaging, each
// pixel then taking the palette colour nearest its histogram cell.
#include <cstdint>

#include "graphics/ImageFile.h"

namespace vsk {

struct TColorReduction {
  // Distinct opaque colours of the picture, counted up to 256 (256 means
  // "more than 255").
  int colors = 0;
  bool exact = true;      // every opaque pixel kept its colour
  bool anyTransparent = false;
};

// Alpha below this is transparent.
constexpr int kOpaqueAlpha = 128;

// `out` becomes an 8-bit bitmap of the same size. Palette entry 0 takes the
// colour of the first transparent pixel (black when there is none), so that
// a sheet drawn without transparency shows the key colour a picture gave.
// Entries past the used ones are black. Raises EInvalidGraphic for a bitmap
// that is not 24 or 32 bits with pixels.
TColorReduction ReduceColors(const TKivrelBitmap& trueColor, TKivrelBitmap& out);

// The distinct colours of a true-colour picture's opaque pixels.
int CountOpaqueColors(const TKivrelBitmap& trueColor);

// Peak signal-to-noise ratio in dB of `reduced` against `original` over the
// opaque pixels, on the 8-bit red, green and blue channels (infinity when
// they are equal). Both must have the same size.
double ReductionPsnr(const TKivrelBitmap& original, const TKivrelBitmap& reduced);

}  // namespace vsk
