/*
 * Draws the interface pieces of a game from its system pictures along two paths. Arrows, digits,
 * gauges and markers are cut from the loaded sheets and drawn straight onto a board. Windows,
 * cursors and text are written pixel by pixel into a caller's sheet as raw indices, which show the
 * right colours once CopyPalette has given that sheet the same palette. For text, each character
 * is rendered into the shared glyphCell_, and PaintCell then fills that mask from a colour swatch
 * of the system sheet. LoadGraphics supplies the pictures, so it comes before any drawing that
 * should show them.
 */
#include "graphics/GR_System.h"
#include "graphics/ImageFile.h"

#include "common/Utf8.h"

#include <zlib.h>

#include <cstdio>

namespace vsk {

// One string per pixel row of each glyph, with '#' as ink. LoadExFont reads kCell characters of
// every row without looking for the end of the string.
extern const char* const kExFontArt[52][12];

namespace {

// Thirteen cells across and four down, which gives the 52 places that LoadExFont fills and
// RenderGlyph looks up with the same division by 13.
constexpr int kGlyphSheetWidth = 156;
constexpr int kGlyphSheetHeight = 48;
constexpr int kCell = TGlyphCell::kSize;

// Draws a sheet rectangle with the sheet's transparency on.
void DrawTransparent(TKivrelBoard& board, int x, int y, TKivrelSheet& sheet, const TRect& r) {
  // The flag stays set on the sheet after the call.
  sheet.Transparent = true;
  board.Draw(x, y, sheet, r);
}

}  // namespace

void LoadExFont(TKivrelSheet& sheet) {
  sheet.SetSize(kGlyphSheetWidth, kGlyphSheetHeight);
  sheet.Clear();
  sheet.SetPaletteEntry(1, 255, 255, 255);
  for (int g = 0; g < 52; ++g) {
    const int ox = (g % 13) * kCell, oy = (g / 13) * kCell;
    for (int i = 0; i < kCell; ++i)
      for (int j = 0; j < kCell; ++j)
        if (kExFontArt[g][i][j] == '#') sheet.ScanLine(oy + i)[ox + j] = 1;
  }
  sheet.UpdatePalette();
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<uint8_t>& BuiltInLogo() {
  static const std::vector<uint8_t> bytes = [] {
    constexpr int w = 320, h = 240;
    // Palette and pixels all zero: a black picture.
    std::vector<uint8_t> raw(768 + w * h, 0);
    // compressBound gives the worst case for the buffer. compress then overwrites size with the
    // real length, and the resize below trims the rest; a failed compression leaves just the
    // 8-byte header.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(8 + size);
    out[0] = 'X', out[1] = 'Y', out[2] = 'Z', out[3] = '1';
    // Width and height are stored low byte first: 320 becomes 0x40, 0x01 and 240 becomes 0xF0,
    // 0x00.
    out[4] = w & 0xFF, out[5] = w >> 8, out[6] = h & 0xFF, out[7] = h >> 8;
    if (compress(out.data() + 8, &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) size = 0;
    out.resize(8 + size);
    return out;
  }();
  return bytes;
}

TLcfSystemGraphic::TLcfSystemGraphic(IGlyphRenderer* glyphRenderer) {
  system_.SetSize(kSystemWidth, kSystemHeight);
  LoadExFont(glyphs_);
  system2_.SetSize(80, 96);
  system2_.Transparent = true;
  gaugeStrip_.SetSize(80, 16);
  gaugeStrip_.Transparent = true;
  gaugeStrip_.Opacity = 96;
  frame_.SetSize(320, 240);
  frame_.Transparent = true;
  SetGlyphRenderer(glyphRenderer);
}

// Applies the remembered font choice again, since a new renderer has not been told the font name
// yet.
void TLcfSystemGraphic::SetGlyphRenderer(IGlyphRenderer* renderer) {
  glyphRenderer_ = renderer;
  SetFont(fontChoice_);
}

// Loads in a fixed order: system, second system, frame. When a later load raises its error, the
// earlier sheets already hold their new pictures. Without a resolver the names themselves serve as
// paths.
void TLcfSystemGraphic::LoadGraphics(const TResourceResolver& resolve, const std::string& systemName,
                                     const std::string& system2Name, const std::string& frameName) {
  auto path = [&](const char* folder, const std::string& name) {
    return resolve ? resolve(folder, name) : std::filesystem::path(name);
  };
  const auto system = path("System", systemName);
  if (system.empty() && !builtinSystem_.empty()) {
    system_.LoadFromResource(builtinSystem_, true);
  } else {
    system_.LoadFromFile(system, true);
  }
  const auto system2 = path("System2", system2Name);
  if (system2.empty() && !builtinSystem2_.empty()) {
    // Decoded once for two sheets: system2_ takes the whole picture, and gaugeStrip_ takes the
    // part from row 64 down.
    TKivrelBitmap picture;
    LoadImageBytes(picture, builtinSystem2_);
    system2_.Clear();
    system2_.LoadFromBitmap(picture);
    gaugeStrip_.Clear();
    gaugeStrip_.LoadFromBitmap(picture, 0, 64);
  } else {
    system2_.LoadFromFile(system2, true);
    gaugeStrip_.LoadFromFile(system2, 0, 64, true);
  }
  // With an empty name frame_ is not touched at all.
  if (!frameName.empty()) frame_.LoadFromFile(path("Frame", frameName), true);
}

void TLcfSystemGraphic::SetBuiltinPictures(std::vector<uint8_t> system, std::vector<uint8_t> system2) {
  builtinSystem_ = std::move(system);
  builtinSystem2_ = std::move(system2);
}

void TLcfSystemGraphic::SetFont(bool fontChoice) {
  fontChoice_ = fontChoice;
  if (glyphRenderer_) glyphRenderer_->SetFontName(fontChoice ? "ZNG4000" : "Terminal");
}

TPaletteEntry TLcfSystemGraphic::BackgroundColor() const {
  // The colour is read from row 32, so a sheet without that row gives the default entry instead of
  // a read past its end.
  if (system_.Width() <= 0 || system_.Height() <= 32) return {};
  return system_.Palette[system_.ScanLine(32)[0]];
}

void TLcfSystemGraphic::FillBackground(TKivrelBoard& board) const {
  const TPaletteEntry c = BackgroundColor();
  board.FillRect(TRect{0, 0, board.Width(), board.Height()}, c.Red, c.Green, c.Blue);
}

void TLcfSystemGraphic::CopyPalette(TKivrelSheet& sheet) const {
  sheet.Palette = system_.Palette;
  sheet.UpdatePalette();
}

void TLcfSystemGraphic::DrawUpArrow(TKivrelBoard& board, int x, int y) {
  DrawTransparent(board, x, y, system_, Bounds(40, 8, 16, 8));
}

void TLcfSystemGraphic::DrawDownArrow(TKivrelBoard& board, int x, int y) {
  DrawTransparent(board, x, y, system_, Bounds(40, 16, 16, 8));
}

// Lays two tiles over the same spot, each at a quarter of the strength: 255 gives an opacity of 63
// for each. system_ is shared by the other drawing methods, so its opacity must go back to 255
// before returning.
void TLcfSystemGraphic::DrawShadow(TKivrelBoard& board, int x, int y, int strength) {
  system_.Opacity = strength / 4;
  DrawTransparent(board, x, y, system_, Bounds(128, 32, 16, 16));
  DrawTransparent(board, x, y, system_, Bounds(144, 32, 16, 16));
  system_.Opacity = 255;
}

// Counts 60 frames to the second: 5430 frames give 5430 / 3600 = 1 and 90 % 60 = 30, shown as
// 01:30. The colon blinks, being drawn in the second half of each second; here 5430 % 60 is 30, so
// it shows.
void TLcfSystemGraphic::DrawTimer(TKivrelBoard& board, int x, int y, int32_t frames) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2d:%.2d", frames / 3600, (frames / 60) % 60);
  const int offsets[5] = {0, 8, 16, 24, 32};
  for (int i = 0; i < 5; ++i) {
    const char c = text[i];
    if (c == ':') {
      if (frames % 60 >= 30) DrawTransparent(board, x + offsets[i], y, system_, Bounds(112, 32, 8, 16));
    } else if (c >= '0' && c <= '9') {
      DrawTransparent(board, x + offsets[i], y, system_, Bounds(32 + 8 * (c - '0'), 32, 8, 16));
    }
  }
}

void TLcfSystemGraphic::DrawIcon(TKivrelBoard& board, int x, int y, int column, int row) {
  DrawTransparent(board, x, y, system_, Bounds(128 + 8 * column, 8 * row, 8, 8));
}

namespace {

// The left cap lies to the left of x, the 16-pixel middle is stretched to 25, and the right cap
// follows at x + 25. The fill goes on last, over the middle: a width of 10 uses the tile at column
// 48, while 25 or more uses the one at 64. The width is not clamped here.
void DrawGaugeFrom(TKivrelBoard& board, TKivrelSheet& sheet, int sy, int x, int y, int fillWidth) {
  sheet.Transparent = true;
  board.Draw(x - 16, y, sheet, Bounds(0, sy, 16, 16));
  board.StretchDraw(Bounds(x, y, 25, 16), sheet, Bounds(16, sy, 16, 16));
  board.Draw(x + 25, y, sheet, Bounds(32, sy, 16, 16));
  if (fillWidth > 0)
    board.StretchDraw(Bounds(x, y, fillWidth, 16), sheet, Bounds(fillWidth >= 25 ? 64 : 48, sy, 16, 16));
}

// Each step lasts 20 counts and the cycle 80, swinging 0, 1, 2, 1. Adding 4 before the second
// remainder keeps the index in range for negative counters: -20 gives -1, then 3, so frame 1.
int MarkerFrame(int32_t counter) {
  static const int frames[4] = {0, 1, 2, 1};
  return frames[((counter / 20) % 4 + 4) % 4];
}

}  // namespace

// Gauge rows start at pixel row 32, below the two marker rows, so row 0 reads from 32 and row 2
// from 64.
void TLcfSystemGraphic::DrawGauge(TKivrelBoard& board, int x, int y, int row, int fillWidth) {
  DrawGaugeFrom(board, system2_, 16 * (row + 2), x, y, fillWidth);
}

// Uses the same picture rows as DrawGauge with row 2, but from a sheet of its own whose opacity of
// 96 makes it see-through.
void TLcfSystemGraphic::DrawGaugeStrip(TKivrelBoard& board, int x, int y, int fillWidth) {
  DrawGaugeFrom(board, gaugeStrip_, 0, x, y, fillWidth);
}

void TLcfSystemGraphic::DrawMarker(TKivrelBoard& board, int x, int y, int32_t counter) {
  DrawTransparent(board, x, y, system2_, Bounds(16 * MarkerFrame(counter), 0, 16, 16));
}

void TLcfSystemGraphic::DrawMarker2(TKivrelBoard& board, int x, int y, int32_t counter) {
  DrawTransparent(board, x, y, system2_, Bounds(16 * MarkerFrame(counter), 16, 16, 16));
}

void TLcfSystemGraphic::DrawNumber(TKivrelBoard& board, int x, int y, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1d", value);
  // The position follows the character index, so a minus sign draws nothing yet keeps its 8
  // pixels: -5 puts the 5 at x + 8.
  for (int i = 0; text[i]; ++i)
    if (text[i] >= '0' && text[i] <= '9')
      DrawTransparent(board, x + 8 * i, y, system2_, Bounds(8 * (text[i] - '0'), 80, 8, 16));
}

void TLcfSystemGraphic::DrawFrameOverlay(TKivrelBoard& board) {
  DrawTransparent(board, 0, 0, frame_, frame_.BoundsRect());
}

void TLcfSystemGraphic::CopyPiece(TKivrelSheet& sheet, int dx, int dy, int sx, int sy, int w, int h) const {
  for (int i = 0; i < h; ++i) {
    const int ty = dy + i, syy = sy + i;
    // Source and target are both checked, so a small system picture leaves pieces out rather than
    // reading outside the sheet.
    if (ty < 0 || ty >= sheet.Height() || syy < 0 || syy >= system_.Height()) continue;
    const uint8_t* src = system_.ScanLine(syy);
    uint8_t* dst = sheet.ScanLine(ty);
    for (int j = 0; j < w; ++j) {
      const int tx = dx + j, sxx = sx + j;
      if (tx < 0 || tx >= sheet.Width() || sxx < 0 || sxx >= system_.Width()) continue;
      if (src[sxx] != 0) dst[tx] = src[sxx];
    }
  }
}

void TLcfSystemGraphic::DrawWindow(TKivrelSheet& sheet, int x, int y, int width, int height) const {
  // The background must come first, because the frame skips index 0 and relies on the pixels
  // already there.
  DrawWindowBackground(sheet, x, y, width, height);
  DrawWindowFrame(sheet, x, y, width, height);
}

void TLcfSystemGraphic::DrawWindowBackground(TKivrelSheet& sheet, int x, int y, int w, int h) const {
  if (w <= 0 || h <= 0 || system_.Width() < 32 || system_.Height() < 32) return;
  for (int i = 0; i < h; ++i) {
    const int ty = y + i;
    if (ty < 0 || ty >= sheet.Height()) continue;
    // For a window 80 high, row 40 reads source row 8 when tiled and 40 * 32 / 80 = 16 when
    // stretched. Since i stays below h, the stretched row stays below 32. Index 0 is copied too,
    // so the old content is fully replaced.
    const uint8_t* src = system_.ScanLine(tiledBackground_ ? i % 32 : i * 32 / h);
    uint8_t* dst = sheet.ScanLine(ty);
    for (int j = 0; j < w; ++j) {
      const int tx = x + j;
      if (tx < 0 || tx >= sheet.Width()) continue;
      dst[tx] = src[tiledBackground_ ? j % 32 : j * 32 / w];
    }
  }
}

void TLcfSystemGraphic::DrawWindowFrame(TKivrelSheet& sheet, int x, int y, int w, int h) const {
  if (w < 8 || h < 8) return;
  // Adding 7 rounds the count of 8-pixel columns and rows up. A width of 20 gives 27 / 8 = 3
  // columns, so one edge piece at x + 8, while the right corner starts at x + 12 and overlaps it.
  // The corners are therefore drawn after the edges.
  const int W = w + 7, H = h + 7;
  if (W > 23)
    for (int j = 1; j <= W / 8 - 2; ++j) {
      const int sx = j % 2 ? 48 : 40;
      CopyPiece(sheet, x + 8 * j, y, sx, 0, 8, 8);
      CopyPiece(sheet, x + 8 * j, y + h - 8, sx, 24, 8, 8);
    }
  if (H > 23)
    for (int j = 1; j <= H / 8 - 2; ++j) {
      const int sy = j % 2 ? 16 : 8;
      CopyPiece(sheet, x, y + 8 * j, 32, sy, 8, 8);
      CopyPiece(sheet, x + w - 8, y + 8 * j, 56, sy, 8, 8);
    }
  CopyPiece(sheet, x, y, 32, 0, 8, 8);
  CopyPiece(sheet, x + w - 8, y, 56, 0, 8, 8);
  CopyPiece(sheet, x, y + h - 8, 32, 24, 8, 8);
  CopyPiece(sheet, x + w - 8, y + h - 8, 56, 24, 8, 8);
}

void TLcfSystemGraphic::DrawCursor(TKivrelSheet& sheet, const TRect& r, int frame) const {
  const int w = r.Width(), h = r.Height();
  if (w < 8 || h < 8) return;
  // The two cursor pictures lie side by side, 32 pixels apart, and the lowest bit of frame picks
  // one.
  const int sx = 64 + 32 * (frame & 1);
  const int W = w + 7, H = h + 7;
  // Counts of inner pieces, zero or less when the cursor has no room between its corners; the edge
  // loops then do not run. Inside, edges and corners follow in that order, so that overlapping
  // pieces end with the corners on top.
  const int cols = W / 8 - 2, rows = H / 8 - 2;
  auto odd = [](int n) { return n % 2 ? 16 : 8; };
  if (H > 23 && W > 23)
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= cols; ++j) CopyPiece(sheet, r.Left + 8 * j, r.Top + 8 * i, sx + odd(j), odd(i), 8, 8);
  for (int j = 1; j <= cols; ++j) {
    CopyPiece(sheet, r.Left + 8 * j, r.Top, sx + odd(j), 0, 8, 8);
    CopyPiece(sheet, r.Left + 8 * j, r.Top + h - 8, sx + odd(j), 24, 8, 8);
  }
  for (int i = 1; i <= rows; ++i) {
    CopyPiece(sheet, r.Left, r.Top + 8 * i, sx, odd(i), 8, 8);
    CopyPiece(sheet, r.Left + w - 8, r.Top + 8 * i, sx + 24, odd(i), 8, 8);
  }
  CopyPiece(sheet, r.Left, r.Top, sx, 0, 8, 8);
  CopyPiece(sheet, r.Left + w - 8, r.Top, sx + 24, 0, 8, 8);
  CopyPiece(sheet, r.Left, r.Top + h - 8, sx, 24, 8, 8);
  CopyPiece(sheet, r.Left + w - 8, r.Top + h - 8, sx + 24, 24, 8, 8);
}

void TLcfSystemGraphic::RenderGlyph(std::string_view character, int special, TGlyphCell& cell) {
  cell.Clear();
  if (special >= 0) {
    const int ox = (special % 13) * kCell, oy = (special / 13) * kCell;
    for (int i = 0; i < kCell; ++i)
      for (int j = 0; j < kCell; ++j) {
        const uint8_t index = glyphs_.ScanLine(oy + i)[ox + j];
        const TPaletteEntry& p = glyphs_.Palette[index];
        // Ink is judged by palette colour and not by index: any colour but black sets the pixel.
        if (p.Red | p.Green | p.Blue) cell.Set(j, i);
      }
    return;
  }
  // Without a renderer the cell stays as cleared, and PaintCell then paints nothing.
  if (glyphRenderer_) glyphRenderer_->RenderChar(character, cell);
}

void TLcfSystemGraphic::DrawText(TKivrelSheet& sheet, int x, int y, std::string_view text, int colour) {
  // PaintCell reads the swatches and the shadow pixel without checking bounds, so a smaller system
  // sheet must stop here.
  if (system_.Width() < kSystemWidth || system_.Height() < kSystemHeight) return;
  // A negative colour would read outside the colour swatches.
  if (colour < 0) colour = 0;
  // Ten swatches to a row, two rows, entered 2 pixels from the left and 4 from the top. Colour 13
  // gives (50, 68), and 20 wraps round to colour 0. The furthest pixel read is (157, 79), just
  // inside the 160 by 80 sheet.
  const int cx = 16 * (colour % 10) + 2;
  const int cy = 16 * ((colour / 10) % 2) + 52;
  size_t pos = 0;
  while (pos < text.size()) {
    const auto b = static_cast<uint8_t>(text[pos]);
    size_t bytes = 1;  // consumed
    int n = 1;         // width in half cells
    int special = -1;
    std::string_view character = text.substr(pos, 1);
    // Tested before the escapes, and both bytes are consumed together, so a second byte that
    // equals '$' cannot start a special glyph.
    if (glyphRenderer_ && glyphRenderer_->IsLeadByte(b)) {
      // A lead byte that ends the text has no character to finish; the
      // bytes after the end are not the text's.
      if (pos + 1 >= text.size()) break;
      bytes = 2;
      n = 2;
      character = text.substr(pos, 2);
    } else if (b == 1) {
      x += 3;
      pos += 1;
      continue;
    } else if (b == '$' && pos + 1 < text.size()) {
      // "$A" is glyph 0 and "$a" glyph 26, each a full cell wide. "$$" consumes two bytes but
      // draws one half-width '$'; before anything else the '$' is drawn as itself.
      const char next = text[pos + 1];
      if (next >= 'A' && next <= 'Z') {
        special = next - 'A';
      } else if (next >= 'a' && next <= 'z') {
        special = 26 + (next - 'a');
      }
      if (special >= 0) {
        bytes = 2;
        n = 2;
      } else if (next == '$') {
        bytes = 2;
      }
    }
    // A margin of 6 pixels stays free at the right. In a sheet 100 wide, a full cell is painted
    // while x is below 82 and a half cell below 88. Characters past the limit are skipped, but x
    // still advances.
    const int limit = sheet.Width() - 6 * n - 6;
    bool paint = x < limit;
    // The renderer cannot be null here: a width of 2 without a special glyph comes from the lead
    // byte branch, which has already tested it.
    if (x == limit && n == 2 && special < 0) paint = glyphRenderer_->HangsInMargin(character);
    if (paint) {
      RenderGlyph(character, special, glyphCell_);
      PaintCell(sheet, x, y, cx, cy);
    }
    x += 6 * n;
    pos += bytes;
  }
}

// The shadow falls one pixel right and one down from the glyph. Drawing both in one pass works
// because the scan goes right and down, so an ink pixel visited later covers a shadow already laid
// there. Shadow index 0 means no shadow.
void TLcfSystemGraphic::PaintCell(TKivrelSheet& sheet, int x, int y, int cx, int cy) {
  const uint8_t shadow = system_.ScanLine(32)[16];
  for (int i = 0; i < kCell; ++i)
    for (int j = 0; j < kCell; ++j) {
      if (!glyphCell_.At(j, i)) continue;
      if (shadow != 0) {
        const int sx = x + j + 1, sy = y + i + 3;
        if (sx >= 0 && sy >= 0 && sx < sheet.Width() && sy < sheet.Height()) sheet.ScanLine(sy)[sx] = shadow;
      }
      const int tx = x + j, ty = y + i + 2;
      if (tx >= 0 && ty >= 0 && tx < sheet.Width() && ty < sheet.Height())
        sheet.ScanLine(ty)[tx] = system_.ScanLine(cy + i)[cx + j];
    }
}

// Works like DrawText but by code points, with no '$' glyphs, no 3-pixel step for byte 1 and no
// character hanging into the right margin.
void TLcfSystemGraphic::DrawOwnText(TKivrelSheet& sheet, int x, int y, std::string_view utf8, int colour) {
  if (system_.Width() < kSystemWidth || system_.Height() < kSystemHeight) return;
  if (colour < 0) colour = 0;
  const int cx = 16 * (colour % 10) + 2;
  const int cy = 16 * ((colour / 10) % 2) + 52;
  for (size_t pos = 0; pos < utf8.size();) {
    // Moves pos on by itself, which is why the loop has no step of its own.
    const char32_t code = NextCodePoint(utf8, pos);
    const int n = IsWideCodePoint(code) ? 2 : 1;
    if (x < sheet.Width() - 6 * n - 6) {
      glyphCell_.Clear();
      if (glyphRenderer_) glyphRenderer_->RenderCode(code, glyphCell_);
      PaintCell(sheet, x, y, cx, cy);
    }
    x += 6 * n;
  }
}

}  // namespace vsk
