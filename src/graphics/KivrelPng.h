#pragma once
// PNG pictures. The reader takes every standard kind: palettised at depths
// 1 to 8 (an 8-bit bitmap with the file's palette order), grey, grey with
// alpha, true colour and true colour with alpha at depths up to 16 (reduced
// to 8 bits), interlaced or not. Grey and true colour become a 24-bit
// bitmap, or a 32-bit one when the picture has alpha or a tRNS key colour
// (key pixels get alpha 0); sheets reduce them to 256 colours. The writer
// stores 8-bit bitmaps with their palette, 24- and 32-bit ones as true
// colour. Screenshots of the board go through the writer.
#include <filesystem>

#include "data/StreamUtils.h"
#include "graphics/ImageFile.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

// Raises EInvalidGraphic (kMsgInvalidPng or the unsupported-format
// message), EZlibError, or the stream's EReadError when the file ends early;
// once the header has named a grey or true-colour kind the reader takes,
// any such failure comes as EPictureDropped with the same message.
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
