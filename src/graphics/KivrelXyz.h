#pragma once
// The editor's own picture format: "XYZ1", 16-bit little-endian width and
// height, then one zlib stream holding a 256-entry RGB palette and the rows
// of palette indices.
#include "data/StreamUtils.h"
#include "graphics/ImageFile.h"

namespace vsk {

// Raises EInvalidGraphic ("Invalid XYZ Image") for a wrong signature or a
// size beyond the picture cap, EZlibError when inflation fails, and the
// stream's EReadError when the header is cut short.
void ReadXyz(TKivrelBitmap& bitmap, TMemoryStream& stream);
// Writes an 8-bit bitmap; any other raises EInvalidGraphic.
void WriteXyz(const TKivrelBitmap& bitmap, TMemoryStream& stream);

class TKivrelXyz : public TKivrelBitmap {
 public:
  void LoadFromStream(TMemoryStream& stream) { ReadXyz(*this, stream); }
  void SaveToStream(TMemoryStream& stream) const { WriteXyz(*this, stream); }
};

}  // namespace vsk
