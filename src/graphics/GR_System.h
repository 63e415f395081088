#pragma once
// The game's system graphic: window skins, cursors, arrows, timer digits,
// icons and the twenty text colours, with the second system graphic (gauges
// and markers), the optional full-screen frame and the built-in glyph sheet.
// Windows and text are rendered into sheets as palette indices of the system
// graphic, so a window is drawn once and then shown like any other sheet.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/KivrelSheet.h"
#include "platform/Font.h"

namespace vsk {

// Resolves a resource name in one of the game's folders ("System", "Frame"...)
// to the file to open; a name that cannot be found comes back as it is, and
// opening it fails with the picture loader's error.
using TResourceResolver = std::function<std::filesystem::path(const std::string& folder, const std::string& name)>;

// The built-in glyph sheet "EXFONT": 156 by 48, index 0 black, index 1 white.
void LoadExFont(TKivrelSheet& sheet);
// The built-in logo "LOGO1" as XYZ bytes: 320 by 240, entirely black.
const std::vector<uint8_t>& BuiltInLogo();

class TLcfSystemGraphic {
 public:
  static constexpr int kSystemWidth = 160;
  static constexpr int kSystemHeight = 80;

  // The glyph renderer is borrowed; without one, text draws only the
  // special glyphs.
  explicit TLcfSystemGraphic(IGlyphRenderer* glyphRenderer = nullptr);
  TLcfSystemGraphic(const TLcfSystemGraphic&) = delete;
  TLcfSystemGraphic& operator=(const TLcfSystemGraphic&) = delete;

  void SetGlyphRenderer(IGlyphRenderer* renderer);
  IGlyphRenderer* GlyphRenderer() const { return glyphRenderer_; }

  // Pictures that stand in for a system graphic or second system graphic
  // the game does not have (the resolver gives an empty path: a game run
  // without the run-time package); picture file bytes, empty for none.
  void SetBuiltinPictures(std::vector<uint8_t> system, std::vector<uint8_t> system2);

  // Every load raises its error. An empty frame name loads no frame.
  void LoadGraphics(const TResourceResolver& resolve, const std::string& systemName,
                    const std::string& system2Name, const std::string& frameName);
  // Set means "ZNG4000", clear "Terminal".
  void SetFont(bool fontChoice);
  bool FontChoice() const { return fontChoice_; }
  // From the effective message stretch: 0 stretches, anything else tiles.
  void SetTiledBackground(bool tiled) { tiledBackground_ = tiled; }
  bool TiledBackground() const { return tiledBackground_; }

  // The palette colour of system pixel (0, 32).
  TPaletteEntry BackgroundColor() const;
  // Fills the board with the background colour.
  void FillBackground(TKivrelBoard& board) const;

  void DrawUpArrow(TKivrelBoard& board, int x, int y);
  void DrawDownArrow(TKivrelBoard& board, int x, int y);
  void DrawShadow(TKivrelBoard& board, int x, int y, int strength);
  void DrawTimer(TKivrelBoard& board, int x, int y, int32_t frames);
  void DrawIcon(TKivrelBoard& board, int x, int y, int column, int row);
  void DrawGauge(TKivrelBoard& board, int x, int y, int row, int fillWidth);
  void DrawGaugeStrip(TKivrelBoard& board, int x, int y, int fillWidth);
  void DrawMarker(TKivrelBoard& board, int x, int y, int32_t counter);
  void DrawMarker2(TKivrelBoard& board, int x, int y, int32_t counter);
  void DrawNumber(TKivrelBoard& board, int x, int y, int32_t value);
  void DrawFrameOverlay(TKivrelBoard& board);

  // Into sheets, as indices of the system graphic.
  void DrawWindow(TKivrelSheet& sheet, int x, int y, int width, int height) const;
  void DrawWindowBackground(TKivrelSheet& sheet, int x, int y, int width, int height) const;
  void DrawWindowFrame(TKivrelSheet& sheet, int x, int y, int width, int height) const;
  void DrawCursor(TKivrelSheet& sheet, const TRect& rect, int frame) const;
  void DrawText(TKivrelSheet& sheet, int x, int y, std::string_view text, int colour);
  // The player's own text (UTF-8, common/Translate.h) in the same faces and
  // colours, whatever the game's code page: a Japanese label shows in a
  // game written in 1252. Wide characters take a full cell, as the
  // double-byte characters of game text do.
  void DrawOwnText(TKivrelSheet& sheet, int x, int y, std::string_view utf8, int colour);

  // Gives the sheet the system graphic's palette.
  void CopyPalette(TKivrelSheet& sheet) const;

  TKivrelSheet& System() { return system_; }
  const TKivrelSheet& System() const { return system_; }
  TKivrelSheet& System2() { return system2_; }
  TKivrelSheet& Glyphs() { return glyphs_; }
  TKivrelSheet& FrameOverlay() { return frame_; }

 private:
  // Copies a piece of the system sheet, skipping index 0 and the pixels
  // outside the target.
  void CopyPiece(TKivrelSheet& sheet, int dx, int dy, int sx, int sy, int w, int h) const;
  // Paints the glyph cell at (x, y) in the colour swatch at (cx, cy), with
  // the system graphic's shadow.
  void PaintCell(TKivrelSheet& sheet, int x, int y, int cx, int cy);
  // Renders one character (1 or 2 bytes, or a special glyph) into the cell.
  void RenderGlyph(std::string_view character, int special, TGlyphCell& cell);

  TKivrelSheet system_;
  TKivrelSheet glyphs_;
  TGlyphCell glyphCell_;
  bool tiledBackground_ = false;
  bool fontChoice_ = false;
  TKivrelSheet system2_;
  TKivrelSheet gaugeStrip_;
  TKivrelSheet frame_;
  IGlyphRenderer* glyphRenderer_ = nullptr;
  std::vector<uint8_t> builtinSystem_;
  std::vector<uint8_t> builtinSystem2_;
};

}  // namespace vsk
