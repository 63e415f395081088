#pragma once
// Palettised sheets and the 16-bit board they are drawn onto.
//
// A sheet holds 8-bit palette indices; colour effects (tone, flash, hue,
// brightness) only ever rebuild its 256-entry table of ready RGB565 values,
// so drawing is one table lookup per pixel. The board is the 320 by 240
// RGB565 picture the display presents. Everything here runs on the game
// thread.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace vsk {

class TKivrelBitmap;
class TKivrelColourCache;
class TMemoryStream;

// The board the display component owns.
constexpr int kBoardWidth = 320;
constexpr int kBoardHeight = 240;

// A rectangle with exclusive right and bottom edges.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  constexpr int Width() const { return Right - Left; }
  constexpr int Height() const { return Bottom - Top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}

// Sine and cosine of a byte angle (256 units per turn); the index is taken
// modulo 256, so negative angles work too.
double Sin256(int angle);
double Cos256(int angle);

struct TPaletteEntry {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Flags = 0;
  friend constexpr bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

class TKivrelSheet;

// One tone-and-flash setting. Tone factors are percent, 0..200 with 100
// neutral; flash colour is 0..31 per channel and FlashLevel 0..32. Each
// setter's `update` flag rebuilds the owner's palette at once when a value
// changed.
class TKivrelColorControl {
 public:
  explicit TKivrelColorControl(TKivrelSheet* owner) : owner_(owner) {}
  TKivrelColorControl(const TKivrelColorControl&) = delete;
  TKivrelColorControl& operator=(const TKivrelColorControl&) = delete;

  void SetTone(int red, int green, int blue, int gray, bool update);
  void SetFlash(int flashRed, int flashGreen, int flashBlue, int flashLevel, bool update);
  void SetColor(int red, int green, int blue, int gray, int flashRed, int flashGreen, int flashBlue,
                int flashLevel, bool update);
  void Reset(bool update) { SetColor(100, 100, 100, 100, 0, 0, 0, 0, update); }

  int Red = 100;
  int Green = 100;
  int Blue = 100;
  int Gray = 100;
  int FlashRed = 0;
  int FlashGreen = 0;
  int FlashBlue = 0;
  int FlashLevel = 0;

 private:
  void Changed(bool update);
  TKivrelSheet* owner_;
};

// An 8-bit palettised picture. Its colour controls point back at it, so a
// sheet is neither copied nor moved; owners hold it by value or unique_ptr.
class TKivrelSheet {
 public:
  TKivrelSheet();
  TKivrelSheet(const TKivrelSheet&) = delete;
  TKivrelSheet& operator=(const TKivrelSheet&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Keeps the pixels when the size is unchanged; otherwise a new zero-filled
  // buffer. Negative sizes count as 0.
  void SetSize(int width, int height);
  void Clear();
  void FreeImage();
  void UpdatePalette();
  void SetPaletteEntry(int index, uint8_t red, uint8_t green, uint8_t blue);
  void ShiftHue(int degrees);
  TRect BoundsRect() const { return TRect{0, 0, width_, height_}; }
  uint8_t* ScanLine(int row) { return pixels_.data() + static_cast<size_t>(row) * width_; }
  const uint8_t* ScanLine(int row) const { return pixels_.data() + static_cast<size_t>(row) * width_; }
  uint8_t* Pixels() { return pixels_.data(); }
  const uint8_t* Pixels() const { return pixels_.data(); }

  // Raises EInvalidGraphic for a bitmap that is not 8 bits per pixel.
  void LoadFromBitmap(const TKivrelBitmap& bitmap, int originX = 0, int originY = 0);
  // Clears, then loads the picture file (any format LoadImageFile reads).
  // Errors are re-raised only with `raiseErrors`; otherwise the sheet stays
  // cleared.
  void LoadFromFile(const std::filesystem::path& fileName, int originX = 0, int originY = 0,
                    bool raiseErrors = true);
  // The same with the file's decoding handed to `decode` (a cache of
  // decoded files); errors and dropped pictures are met as the file's own.
  void LoadFromFile(const std::filesystem::path& fileName, int originX, int originY, bool raiseErrors,
                    const std::function<void(TKivrelBitmap& bitmap)>& decode);
  void LoadFromFile(const std::filesystem::path& fileName, bool raiseErrors) {
    LoadFromFile(fileName, 0, 0, raiseErrors);
  }
  // Built-in pictures are linked into the program as bytes: the same as
  // LoadFromFile from memory (format sniffed), and the XYZ-only form.
  void LoadFromResource(const std::vector<uint8_t>& bytes, bool raiseErrors);
  void LoadFromXyzResource(const std::vector<uint8_t>& bytes, bool raiseErrors);

  void Mirror();
  bool SameRegion(const TRect& a, const TRect& b) const;
  bool IsEmptyRegion(const TRect& r) const;
  bool IsSolidRegion(const TRect& r) const;
  void FillRect(const TRect& r, uint8_t index);
  // Index copy with clipping; the source may be this sheet (rows top to
  // bottom, left to right, which panorama edge repeats rely on).
  void Copy(int x, int y, const TKivrelSheet& source, const TRect& sourceRect) {
    CopyRect(x, y, source, sourceRect, source.Transparent);
  }
  // The same, leaving the target alone wherever the source holds index 0,
  // whatever the source's Transparent says.
  void CopyNonZero(int x, int y, const TKivrelSheet& source, const TRect& sourceRect) {
    CopyRect(x, y, source, sourceRect, true);
  }

  std::array<TPaletteEntry, 256> Palette{};
  std::array<uint16_t, 256> HiColorPalette{};
  bool Transparent = false;
  int Opacity = 255;
  bool AutoSize = false;
  TKivrelColorControl Color{this};
  TKivrelColorControl ScreenColor{this};
  // The brightness HiColorPalette was last built with; drawing onto a board
  // of another brightness rebuilds it first.
  int Brightness = 100;
  // Changes whenever HiColorPalette is rebuilt or cleared, never back to
  // an earlier value.
  uint64_t PaletteStamp() const { return paletteStamp_; }

 private:
  void CopyRect(int x, int y, const TKivrelSheet& source, const TRect& sourceRect, bool skipZero);
  template <typename LoadFn>
  void LoadGuarded(bool raiseErrors, LoadFn load);

  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  uint64_t paletteStamp_ = 1;
};

// A sheet's pixels in board colours, for a sheet drawn in many small pieces
// every frame (the tileset): drawing from it skips the palette lookup. The
// colours are worked out 8 by 8 pixels at a time, the first time a block is
// drawn after the sheet's colours changed. The cache cannot see pixels
// written into the sheet: whoever writes them calls Invalidate.
class TKivrelColourCache {
 public:
  void Invalidate() { stamps_.assign(stamps_.size(), 0); }

 private:
  friend class TKivrelBoard;
  static constexpr int kBlock = 8;
  // Brings the blocks under the part (already on the sheet) up to date;
  // the colours, Width by Height, row after row.
  const uint16_t* Prepare(const TKivrelSheet& sheet, int64_t x, int64_t y, int64_t w, int64_t h);
  std::vector<uint16_t> colours_;
  std::vector<uint64_t> stamps_;  // per block: the palette stamp it was worked out with, 0 never
  int width_ = 0;
  int height_ = 0;
};

// The 16-bit target: RGB565 (red in the top bits), rows stored top-down
// without padding.
class TKivrelBoard {
 public:
  TKivrelBoard() = default;
  TKivrelBoard(int width, int height) { SetSize(width, height); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bytes from row 0 to row 1; 0 while the height is below 2.
  int Pitch() const { return height_ < 2 ? 0 : width_ * 2; }
  void SetSize(int width, int height);
  void Clear();
  // Colour in 8-bit channels, adjusted by Brightness; clipped to the board.
  void FillRect(const TRect& r, uint8_t red, uint8_t green, uint8_t blue);
  uint16_t* ScanLine(int row) { return pixels_.data() + static_cast<size_t>(row) * width_; }
  const uint16_t* ScanLine(int row) const { return pixels_.data() + static_cast<size_t>(row) * width_; }
  uint16_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  void SetPixel(int x, int y, uint16_t c) { pixels_[static_cast<size_t>(y) * width_ + x] = c; }
  // Width * Height values, row after row: what the display presents.
  const uint16_t* Pixels() const { return pixels_.data(); }
  uint16_t* Pixels() { return pixels_.data(); }
  size_t SizeInBytes() const { return pixels_.size() * sizeof(uint16_t); }

  void CopyFrom(int x, int y, const TKivrelBoard& source, const TRect& sourceRect);
  void Draw(int x, int y, TKivrelSheet& sheet, const TRect& sourceRect);
  // Draw, the colours taken from the cache kept for this sheet.
  void DrawCached(int x, int y, TKivrelSheet& sheet, TKivrelColourCache& cache, const TRect& sourceRect);
  void StretchDraw(const TRect& dest, TKivrelSheet& sheet, const TRect& sourceRect);
  void ZoomDraw(int x, int y, TKivrelSheet& sheet, const TRect& sourceRect, double halfWidth,
                double halfHeight, double zoom);
  void RotateDraw(int x, int y, TKivrelSheet& sheet, const TRect& sourceRect, int originX, int originY,
                  uint8_t angle, double zoom);
  void WaveDraw(int x, int y, TKivrelSheet& sheet, const TRect& sourceRect, double halfWidth,
                double halfHeight, int amplitude, int period, uint8_t phase, double zoom);

  // 0 black, 100 normal, 200 white; reaches drawn pixels through each
  // sheet's palette.
  int Brightness = 100;

 private:
  void PrepareSheet(TKivrelSheet& sheet) const;
  // One row of palette indices, gathered before a scaled or turned row is drawn.
  uint8_t* Scratch();
  std::vector<uint16_t> pixels_;
  std::vector<uint8_t> scratch_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace vsk
