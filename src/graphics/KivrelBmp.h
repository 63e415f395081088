#pragma once
// Windows bitmap files. 8-bit pictures are decoded plain or RLE8 and 24-bit
// plain ones as true colour; other depths are read as far as their header,
// so the result has the file's size and depth but no pixels, and sheets
// refuse it like any picture that is not 256-colour.
#include "data/StreamUtils.h"
#include "graphics/ImageFile.h"

namespace vsk {

// Raises EInvalidGraphic (kMsgInvalidBmp) for a bad header, palette,
// data offset or run, and for a file too short for its rows.
void ReadBmp(TKivrelBitmap& bitmap, TMemoryStream& stream);

}  // namespace vsk
