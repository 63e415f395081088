/*
 * Checks how a sheet turns its Palette into the 16-bit HiColorPalette used for drawing, by way of
 * tone, flash and then brightness. HiColorPalette is a derived copy: SetPaletteEntry alone does
 * not refresh it. A rebuild comes from UpdatePalette, from a colour setter that changes something
 * and is passed true, from ShiftHue, or from drawing on a board whose brightness has changed.
 */
#include <gtest/gtest.h>

#include <climits>

#include "graphics/KivrelSheet.h"

namespace vsk {
namespace {

// Takes channels already cut to 5, 6 and 5 bits: (31, 63, 31) gives 0xFFFF. Nothing is masked, so
// a larger value would run into its neighbour.
uint16_t Rgb565(int r, int g, int b) { return static_cast<uint16_t>(r * 2048 + g * 32 + b); }

// A palette that walks every channel through its range at different speeds.
void FillTestPalette(TKivrelSheet& sheet) {
  for (int i = 0; i < 256; ++i) {
    sheet.SetPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                          static_cast<uint8_t>((i * 7) & 255));
  }
}

TEST(SheetPalette, NeutralToneIsPlainConversion) {
  TKivrelSheet sheet;
  FillTestPalette(sheet);
  sheet.UpdatePalette();
  for (int i = 0; i < 256; ++i) {
    const TPaletteEntry& p = sheet.Palette[i];
    EXPECT_EQ(sheet.HiColorPalette[i], Rgb565(p.Red >> 3, p.Green >> 2, p.Blue >> 3)) << i;
  }
}

TEST(SheetPalette, ToneFlashAndBrightnessEdges) {
  struct Case {
    const char* name;
    // Red, green, blue and grey in percent, with 100 neutral. Below 100 a colour shrinks towards
    // 0, above it closes in on its maximum: green 25 at 150 gives 25 + (63 - 25) / 2 = 44. Grey at
    // 0 leaves the grey value alone, doubled to 30 for the 6-bit green.
    int tone[4];
    // Red, green and blue up to 31, then a strength up to 32, which replaces the colour outright.
    // At 16, red 25 meets 31 halfway at 28. A green of 31 is doubled to 62, not 63.
    int flash[4];
    // Applied after the flash: (31, 62, 31) at 50 gives (15, 31, 15). Above 100 it moves towards
    // the maximum, so blue 5 at 150 gives 5 + 13 = 18.
    int brightness;
    uint8_t rgb[3];
    uint16_t expected;
  };
  // (200, 100, 40) is R 25, G 25, B 5 before any effect; its grey is
  // (75 + 75 + 5) div 10 = 15.
  const Case cases[] = {
      {"neutral", {100, 100, 100, 100}, {0, 0, 0, 0}, 100, {200, 100, 40}, Rgb565(25, 25, 5)},
      {"gray 0", {100, 100, 100, 0}, {0, 0, 0, 0}, 100, {200, 100, 40}, Rgb565(15, 30, 15)},
      {"gray 200", {100, 100, 100, 200}, {0, 0, 0, 0}, 100, {200, 100, 40}, Rgb565(31, 15, 0)},
      {"gray 150", {100, 100, 100, 150}, {0, 0, 0, 0}, 100, {200, 100, 40}, Rgb565(31, 20, 0)},
      {"red 200", {200, 100, 100, 100}, {0, 0, 0, 0}, 100, {0, 100, 40}, Rgb565(31, 25, 5)},
      {"red 0", {0, 100, 100, 100}, {0, 0, 0, 0}, 100, {255, 100, 40}, Rgb565(0, 25, 5)},
      {"green 150", {100, 150, 100, 100}, {0, 0, 0, 0}, 100, {200, 100, 40}, Rgb565(25, 44, 5)},
      {"blue 50", {100, 100, 50, 100}, {0, 0, 0, 0}, 100, {200, 100, 40}, Rgb565(25, 25, 2)},
      {"flash white", {100, 100, 100, 100}, {31, 31, 31, 32}, 100, {200, 100, 40}, Rgb565(31, 62, 31)},
      {"flash half", {100, 100, 100, 100}, {31, 0, 0, 16}, 100, {200, 100, 40}, Rgb565(28, 12, 2)},
      {"brightness 0", {100, 100, 100, 100}, {0, 0, 0, 0}, 0, {200, 100, 40}, Rgb565(0, 0, 0)},
      {"brightness 200", {100, 100, 100, 100}, {0, 0, 0, 0}, 200, {200, 100, 40}, Rgb565(31, 63, 31)},
      {"brightness 50", {100, 100, 100, 100}, {0, 0, 0, 0}, 50, {200, 100, 40}, Rgb565(12, 12, 2)},
      {"brightness 150", {100, 100, 100, 100}, {0, 0, 0, 0}, 150, {200, 100, 40}, Rgb565(28, 44, 18)},
      {"flash then dark", {100, 100, 100, 100}, {31, 31, 31, 32}, 50, {0, 0, 0}, Rgb565(15, 31, 15)},
      // Values a script or a save may hold beyond any range count as its end.
      {"flash beyond", {100, 100, 100, 100}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 100, {200, 100, 40},
       Rgb565(31, 62, 31)},
      {"flash colour below", {100, 100, 100, 100}, {INT_MIN, INT_MIN, INT_MIN, 32}, 100, {200, 100, 40},
       Rgb565(0, 0, 0)},
      {"tone beyond", {INT_MAX, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 0, 0}, 100, {200, 100, 40}, Rgb565(31, 0, 31)},
      {"brightness beyond", {100, 100, 100, 100}, {0, 0, 0, 0}, INT_MAX, {200, 100, 40}, Rgb565(31, 63, 31)},
  };
  for (const Case& c : cases) {
    TKivrelSheet sheet;
    sheet.SetPaletteEntry(5, c.rgb[0], c.rgb[1], c.rgb[2]);
    // With false the setters leave the table alone; UpdatePalette below rebuilds it once all
    // values are in place.
    sheet.Color.SetTone(c.tone[0], c.tone[1], c.tone[2], c.tone[3], false);
    sheet.Color.SetFlash(c.flash[0], c.flash[1], c.flash[2], c.flash[3], false);
    sheet.Brightness = c.brightness;
    sheet.UpdatePalette();
    EXPECT_EQ(sheet.HiColorPalette[5], c.expected) << c.name;
  }
}

TEST(SheetPalette, ControlsCombineAndClamp) {
  TKivrelSheet sheet;
  sheet.SetPaletteEntry(1, 200, 100, 40);
  // 150 + 150 - 100 = 200 for red; 20 + 30 - 100 clamps to 0 for blue.
  sheet.Color.SetTone(150, 100, 20, 100, false);
  sheet.ScreenColor.SetTone(150, 100, 30, 100, true);
  EXPECT_EQ(sheet.HiColorPalette[1], Rgb565(31, 25, 0));
  // The sheet's flash runs before the screen's.
  sheet.Color.SetColor(100, 100, 100, 100, 31, 0, 0, 32, false);
  // The sheet's full red gives (31, 0, 0), and the screen's half blue turns that into (15, 0, 15).
  // The other way round, full red would have wiped out the blue.
  sheet.ScreenColor.SetColor(100, 100, 100, 100, 0, 0, 31, 16, true);
  EXPECT_EQ(sheet.HiColorPalette[1], Rgb565(15, 0, 15));
}

TEST(SheetPalette, SetterUpdatesOnlyOnChange) {
  TKivrelSheet sheet;
  // White converts to 0xFFFF and the table entry starts at 0, so its value tells whether a rebuild
  // has taken place.
  sheet.SetPaletteEntry(1, 255, 255, 255);
  sheet.Color.SetTone(100, 100, 100, 100, true);  // unchanged: no rebuild
  EXPECT_EQ(sheet.HiColorPalette[1], 0);
  sheet.Color.SetTone(100, 100, 100, 99, false);  // changed, no update asked
  EXPECT_EQ(sheet.HiColorPalette[1], 0);
  sheet.Color.Reset(true);
  EXPECT_EQ(sheet.HiColorPalette[1], 0xFFFF);
}

// Drawing copies the board's brightness into the sheet and rebuilds the table when the two differ.
TEST(SheetPalette, BoardBrightnessRebuildsOnDraw) {
  TKivrelSheet sheet;
  sheet.SetSize(1, 1);
  sheet.ScanLine(0)[0] = 1;
  sheet.SetPaletteEntry(1, 255, 255, 255);
  sheet.UpdatePalette();
  TKivrelBoard board(2, 2);
  board.Brightness = 0;
  board.Draw(0, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.Pixel(0, 0), 0);
  EXPECT_EQ(sheet.Brightness, 0);
  // Stale until the board's brightness changes again: a palette edit is not
  // seen by the next draw.
  sheet.SetPaletteEntry(1, 0, 0, 0);
  // At 200 each channel goes to its maximum, so even the black entry comes out as 0xFFFF after the
  // rebuild.
  board.Brightness = 200;
  board.Draw(1, 0, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.Pixel(1, 0), 0xFFFF);
  sheet.SetPaletteEntry(1, 255, 0, 0);
  board.Draw(0, 1, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.Pixel(0, 1), 0xFFFF);
}

TEST(SheetPalette, ShiftHue) {
  TKivrelSheet sheet;
  sheet.SetPaletteEntry(0, 255, 0, 0);
  sheet.SetPaletteEntry(1, 255, 0, 0);
  sheet.SetPaletteEntry(2, 128, 128, 128);
  sheet.SetPaletteEntry(3, 0, 255, 0);
  sheet.SetPaletteEntry(4, 200, 100, 40);
  auto original = sheet.Palette;
  sheet.ShiftHue(120);
  EXPECT_EQ(sheet.Palette[0], original[0]);  // index 0 never changes
  EXPECT_EQ(sheet.Palette[1], (TPaletteEntry{0, 255, 0, 0}));
  EXPECT_EQ(sheet.Palette[2], original[2]);  // grey has no hue
  EXPECT_EQ(sheet.Palette[3], (TPaletteEntry{0, 0, 255, 0}));
  // No UpdatePalette call came before this, so ShiftHue has to rebuild the table by itself.
  EXPECT_EQ(sheet.HiColorPalette[1], Rgb565(0, 63, 0));

  TKivrelSheet round;
  for (int i = 0; i < 256; ++i) {
    round.SetPaletteEntry(i, static_cast<uint8_t>(i), static_cast<uint8_t>((i * 37) & 255),
                          static_cast<uint8_t>((i * 101) & 255));
  }
  // Hues are whole degrees, so the middle channel may move by a little.
  auto before = round.Palette;
  // At full saturation one degree is worth 255 / 60, about 4 levels, so a hue rounded by half a
  // degree stays within the 3 allowed below.
  round.ShiftHue(360);
  for (int i = 0; i < 256; ++i) {
    EXPECT_NEAR(round.Palette[i].Red, before[i].Red, 3) << i;
    EXPECT_NEAR(round.Palette[i].Green, before[i].Green, 3) << i;
    EXPECT_NEAR(round.Palette[i].Blue, before[i].Blue, 3) << i;
  }
}

// 256 steps make a full turn: 64 is a quarter and 128 a half. Angles outside 0..255 wrap, so -64
// equals 192.
TEST(SheetPalette, SinCosTables) {
  EXPECT_DOUBLE_EQ(Sin256(0), 0.0);
  EXPECT_DOUBLE_EQ(Cos256(0), 1.0);
  EXPECT_NEAR(Sin256(64), 1.0, 1e-12);
  EXPECT_NEAR(Cos256(128), -1.0, 1e-12);
  EXPECT_DOUBLE_EQ(Sin256(-64), Sin256(192));
  EXPECT_DOUBLE_EQ(Sin256(256 + 10), Sin256(10));
}

}  // namespace
}  // namespace vsk
