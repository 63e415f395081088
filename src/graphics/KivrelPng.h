#pragma once
// PNG pictures: the reader takes palettised and true-colour images at 8 bits
// per channel without interlacing (true colour is refused later by sheets);
// the writer stores 8-bit bitmaps with their palette and 24-bit ones as true
// colour. Screenshots of the board go through the writer.
#include <filesystem>

#include "data/StreamUtils.h"
#include "graphics/ImageFile.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

// Raises EInvalidGraphic ("Image PNG invalide" or the unsupported-format
// message), EZlibError, or the stream's EReadError when the file ends early.
void ReadPng(TKivrelBitmap& bitmap, TMemoryStream& stream);
// Raises EInvalidGraphic for a bitmap without pixels.
void WritePng(const TKivrelBitmap& bitmap, TMemoryStream& stream);

// The board as a 24-bit bitmap, each 5- or 6-bit channel widened to 8 bits
// by repeating its top bits (31 → 255, 0 → 0).
TKivrelBitmap BoardToBitmap(const TKivrelBoard& board);
// A sheet's indices and palette as an 8-bit bitmap.
TKivrelBitmap SheetToBitmap(const TKivrelSheet& sheet);

// Write a PNG file; raise EVskError when the file cannot be written.
void SavePng(const TKivrelBoard& board, const std::filesystem::path& fileName);
void SavePng(const TKivrelSheet& sheet, const std::filesystem::path& fileName);

class TKivrelPng : public TKivrelBitmap {
 public:
  void LoadFromStream(TMemoryStream& stream) { ReadPng(*this, stream); }
  void SaveToStream(TMemoryStream& stream) const { WritePng(*this, stream); }
};

}  // namespace vsk
