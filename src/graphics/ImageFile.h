#pragma once
// The in-memory bitmap that picture readers fill and sheets copy from, and
// the one entry point that reads a picture file of any supported format.
#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "common/Translate.h"
#include "common/VskError.h"
#include "graphics/KivrelSheet.h"

namespace vsk {

// A picture file or bitmap that cannot be turned into a usable picture.
// Its message is one of the texts below, shown in the user's language.
class EInvalidGraphic : public EVskError {
 public:
  explicit EInvalidGraphic(const std::string& message, std::string context = {})
      : EVskError(Tr(message), std::move(context)) {}
};

// A true-colour picture that could not be read or converted. It never ends
// the game: the sheet loading it stays empty and the file is reported once
// (ReportDroppedPicture).
class EPictureDropped : public EInvalidGraphic {
 public:
  using EInvalidGraphic::EInvalidGraphic;
};

// zlib failed to start, or reported an error while (de)compressing.
class EZlibError : public EVskError {
 public:
  explicit EZlibError(std::string context = {}) : EVskError(Tr("Zlib Error"), std::move(context)) {}
};

inline const char kMsgInvalidXyz[] = "Invalid XYZ Image";
inline const char kMsgInvalidPng[] = "Invalid PNG image";
inline const char kMsgUnsupportedPng[] = "Unsupported PNG image (256-colour PNG required)";
inline const char kMsgInvalidBmp[] = "Invalid BMP image";
inline const char kMsgInvalidPicture[] = "Invalid picture";

// Largest picture any reader accepts, in pixels. Checked before anything is
// allocated, so a hostile header cannot ask for gigabytes.
constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 26;

// Device-independent bitmap: 8 bits per pixel (palette indices), 24 bits
// per pixel (blue, green, red) or 32 (blue, green, red, alpha), top row
// first, rows `RowBytes()` long with no padding. A bitmap read from a file
// of another depth keeps that depth and its size but holds no pixels:
// nothing draws it, and sheets refuse it. Sheets take 24- and 32-bit
// bitmaps through the colour reduction (KivrelColorReduce.h).
class TKivrelBitmap {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  bool HasPixels() const { return hasPixels_; }
  bool TrueColor() const { return hasPixels_ && (bitsPerPixel_ == 24 || bitsPerPixel_ == 32); }
  size_t BytesPerPixel() const { return bitsPerPixel_ == 32 ? 4 : bitsPerPixel_ == 24 ? 3 : 1; }
  size_t RowBytes() const { return static_cast<size_t>(width_) * BytesPerPixel(); }

  // Sizes the bitmap (zero-filled pixels for 8, 24 and 32 bits, unless
  // `withPixels` is false: then only the size and depth are kept). Raises
  // EInvalidGraphic with `message` when the size is negative or above
  // kMaxPicturePixels.
  void SetFormat(int bitsPerPixel, int64_t width, int64_t height, const char* message = kMsgInvalidPicture,
                 bool withPixels = true);
  void Clear();

  uint8_t* ScanLine(int row) { return data_.data() + row * RowBytes(); }
  const uint8_t* ScanLine(int row) const { return data_.data() + row * RowBytes(); }

  std::array<TPaletteEntry, 256> Palette{};

 private:
  std::vector<uint8_t> data_;
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 0;
  bool hasPixels_ = false;
};

// Checks a picture size before allocating: both dimensions positive (or
// zero when `allowEmpty`), and the area within kMaxPicturePixels.
void CheckPictureSize(int64_t width, int64_t height, const char* message, bool allowEmpty = true);

// Tells the user, once per file, that a picture is left empty and why. The
// report goes to stderr, or to the stream given (tests; null: stderr again).
void ReportDroppedPicture(const std::filesystem::path& file, const EVskError& why);
void SetPictureReportStream(std::ostream* stream);

// Reads a picture; its first four bytes choose the reader (PNG signature,
// "XYZ1", else BMP), never the file name. A result with no pixels of size
// 0 by 0 raises EInvalidGraphic.
void LoadImageFile(TKivrelBitmap& bitmap, const std::filesystem::path& fileName);
// The same over bytes already in memory (built-in pictures).
void LoadImageBytes(TKivrelBitmap& bitmap, std::vector<uint8_t> bytes);

}  // namespace vsk
