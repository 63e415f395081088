#include <gtest/gtest.h>

#include "platform/TextCodec.h"

#include "common/Random.h"
#include "graphics/GR_System.h"

namespace vsk {
namespace {

// A glyph source that draws every character as a known pattern: column 0
// of rows 0..2 for "A", a 2x2 block at (3, 4) for anything else. "\x81\x42"
// is a two-byte character.
class StubGlyphs : public IGlyphRenderer {
 public:
  bool IsLeadByte(uint8_t b) const override { return doubleByte && b == 0x81; }
  bool HangsInMargin(std::string_view c) const override { return CodePageRules(page).HangsInMargin(c); }
  void SetFontName(const std::string& face) override { this->face = face; }
  void RenderChar(std::string_view c, TGlyphCell& cell) override {
    rendered.emplace_back(c);
    if (c == "A") {
      for (int i = 0; i < 3; ++i) cell.Set(0, i);
    } else {
      cell.Set(3, 4), cell.Set(4, 4), cell.Set(3, 5), cell.Set(4, 5);
    }
  }
  bool RenderCode(char32_t code, TGlyphCell& cell) override {
    codes.push_back(code);
    cell.Set(0, 0);
    return true;
  }
  bool doubleByte = true;
  int page = 932;
  std::vector<char32_t> codes;
  std::string face;
  std::vector<std::string> rendered;
};

// A system graphic whose every pixel has an index that tells where it came
// from (never 0), with a chosen shadow index at (16, 32).
void FillSystem(TLcfSystemGraphic& g, uint8_t shadow) {
  TKivrelSheet& s = g.System();
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 160; ++x) s.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x * 7 + y * 13) % 250);
  s.ScanLine(32)[16] = shadow;
}

uint8_t SystemAt(TLcfSystemGraphic& g, int x, int y) { return g.System().ScanLine(y)[x]; }

struct Text : ::testing::Test {
  StubGlyphs glyphs;
  TLcfSystemGraphic g{&glyphs};
  TKivrelSheet sheet;
  void SetUp() override {
    FillSystem(g, 200);
    sheet.SetSize(100, 40);
  }
  uint8_t At(int x, int y) { return sheet.ScanLine(y)[x]; }
};

TEST_F(Text, PaintsTheColourTextureAndAShadowBelowRight) {
  struct Case {
    int colour, cx, cy;
  } cases[] = {{0, 2, 52}, {13, 50, 68}, {19, 146, 68}, {25, 82, 52}, {-4, 2, 52}};
  for (const Case& c : cases) {
    sheet.Clear();
    g.DrawText(sheet, 10, 5, "A", c.colour);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(At(10, 5 + i + 2), SystemAt(g, c.cx, c.cy + i)) << c.colour;
    // The shadow of the last row is not covered by the glyph.
    EXPECT_EQ(At(11, 5 + 2 + 3), 200);
    EXPECT_EQ(At(11, 5 + 3), 200);  // shadow of row 0, painted first...
    EXPECT_EQ(At(10, 5 + 3), SystemAt(g, c.cx, c.cy + 1));  // ...the glyph covers its own shadow column
    EXPECT_EQ(At(10, 5 + 1), 0);
  }
}

// The player's own text is UTF-8 whatever the game's page: each code point
// is asked of the font as such, a wide one takes a full cell, and the
// game's byte rules (lead bytes, "$" codes) play no part.
TEST_F(Text, OwnTextIsDrawnByCodePoint) {
  glyphs.doubleByte = true;  // 0x81 would lead a game character, but not here
  g.DrawOwnText(sheet, 0, 0, "\xE5\x90\x8D" "A$A\xC3\xA9\xE5", 0);
  EXPECT_EQ(glyphs.codes, (std::vector<char32_t>{0x540D, 'A', '$', 'A', 0xE9, 0xFFFD}));
  EXPECT_TRUE(glyphs.rendered.empty());
  // 名 at 0 (12 wide), then A, $, A, é and the broken byte six apart.
  for (int x : {0, 12, 18, 24, 30, 36}) EXPECT_NE(At(x, 2), 0) << x;
  for (int x : {6, 42}) EXPECT_EQ(At(x, 2), 0) << x;
  // Past the right margin nothing is drawn, as with game text.
  glyphs.codes.clear();
  g.DrawOwnText(sheet, 80, 20, "\xE5\x90\x8D\xE5\x90\x8D", 0);
  EXPECT_EQ(glyphs.codes.size(), 1u);
}

TEST_F(Text, IndexZeroAtTheShadowPixelMeansNoShadow) {
  FillSystem(g, 0);
  g.DrawText(sheet, 0, 0, "A", 0);
  for (int y = 0; y < 40; ++y) EXPECT_EQ(At(1, y), 0) << y;
}

TEST_F(Text, SpecialGlyphsDollarsAndNarrowSpaces) {
  // "$A" shows the first glyph of the sheet and advances 12: the following
  // "A" lands at x = 12.
  g.DrawText(sheet, 0, 0, "$AA", 0);
  EXPECT_EQ(glyphs.rendered, std::vector<std::string>{"A"});
  EXPECT_NE(At(12, 2), 0);
  TGlyphCell first;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      if (g.Glyphs().ScanLine(i)[j]) first.Set(j, i);
  ASSERT_FALSE(first.Empty());
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j)
      if (first.At(j, i)) {
        EXPECT_EQ(At(j, i + 2), SystemAt(g, 2 + j, 52 + i)) << j << "," << i;
      }

  glyphs.rendered.clear();
  sheet.Clear();
  g.DrawText(sheet, 0, 0, "$$A$", 0);  // "$$" one dollar, advances 6; a final "$" is a dollar
  EXPECT_EQ(glyphs.rendered, (std::vector<std::string>{"$", "A", "$"}));
  EXPECT_NE(At(6, 2), 0);

  glyphs.rendered.clear();
  sheet.Clear();
  g.DrawText(sheet, 0, 0, "\x01" "A", 0);  // byte 1 is a 3-pixel gap
  EXPECT_NE(At(3, 2), 0);
  EXPECT_EQ(glyphs.rendered, std::vector<std::string>{"A"});
}

TEST_F(Text, DoubleByteCharactersAndTheMargin) {
  g.DrawText(sheet, 0, 0, "\x81\x42" "A", 0);
  EXPECT_EQ(glyphs.rendered, (std::vector<std::string>{"\x81\x42", "A"}));
  EXPECT_NE(At(12, 2), 0);

  // A lead byte that ends the text draws nothing, and nothing after it.
  glyphs.rendered.clear();
  g.DrawText(sheet, 0, 0, "A\x81", 0);
  EXPECT_EQ(glyphs.rendered, std::vector<std::string>{"A"});

  struct Case {
    int x;
    std::string text;
    bool painted;
  } cases[] = {
      {100 - 13, "A", true},          {100 - 12, "A", false},        {100 - 19, "\x81\x40", true},
      {100 - 18, "\x81\x40", false},  {100 - 18, "\x81\x42", true},  {100 - 18, "\x81\x44", true},
      {100 - 18, "\x81\x45", false},  {100 - 17, "\x81\x42", false},
  };
  for (const Case& c : cases) {
    glyphs.rendered.clear();
    g.DrawText(sheet, c.x, 0, c.text, 0);
    EXPECT_EQ(!glyphs.rendered.empty(), c.painted) << c.x << " " << c.text.size();
  }
}

TEST_F(Text, OnlyTheJapaneseMarksHangIntoTheMargin) {
  // In the Chinese and Korean pages 0x81 0x42 is an ordinary character.
  for (int page : {936, 949, 950}) {
    glyphs.page = page;
    glyphs.rendered.clear();
    g.DrawText(sheet, 100 - 18, 0, "\x81\x42", 0);
    EXPECT_TRUE(glyphs.rendered.empty()) << page;
    g.DrawText(sheet, 100 - 19, 0, "\x81\x42", 0);
    EXPECT_EQ(glyphs.rendered.size(), 1u) << page;
  }
}

TEST_F(Text, SingleBytePagesHaveNoLeadBytes) {
  glyphs.doubleByte = false;
  g.DrawText(sheet, 0, 0, "\x81\x42", 0);
  EXPECT_EQ(glyphs.rendered, (std::vector<std::string>{"\x81", "\x42"}));
}

TEST_F(Text, FontChoiceNamesTheFace) {
  g.SetFont(true);
  EXPECT_EQ(glyphs.face, "ZNG4000");
  g.SetFont(false);
  EXPECT_EQ(glyphs.face, "Terminal");
}

// Window skins: which system pieces land where.
TEST(SystemGraphic, WindowFrameOfThirtyTwoHasTwoEdgePiecesPerSide) {
  TLcfSystemGraphic g;
  TKivrelSheet& s = g.System();
  // Each 8x8 frame piece is filled with an index naming its source corner.
  for (int y = 0; y < 32; ++y)
    for (int x = 32; x < 64; ++x) s.ScanLine(y)[x] = static_cast<uint8_t>((x / 8) * 4 + y / 8 + 1);
  TKivrelSheet sheet;
  sheet.SetSize(48, 48);
  g.DrawWindowFrame(sheet, 4, 4, 32, 32);
  auto piece = [](int sx, int sy) { return static_cast<uint8_t>((sx / 8) * 4 + sy / 8 + 1); };
  EXPECT_EQ(sheet.ScanLine(4)[4], piece(32, 0));
  // Odd edge positions take the second piece of each pair.
  EXPECT_EQ(sheet.ScanLine(4)[4 + 8], piece(48, 0));
  EXPECT_EQ(sheet.ScanLine(4)[4 + 16], piece(40, 0));
  EXPECT_EQ(sheet.ScanLine(4)[4 + 24], piece(56, 0));
  EXPECT_EQ(sheet.ScanLine(4 + 24)[4 + 8], piece(48, 24));
  EXPECT_EQ(sheet.ScanLine(4 + 8)[4], piece(32, 16));
  EXPECT_EQ(sheet.ScanLine(4 + 16)[4 + 24], piece(56, 8));
  EXPECT_EQ(sheet.ScanLine(4 + 24)[4 + 24], piece(56, 24));
  EXPECT_EQ(sheet.ScanLine(4 + 12)[4 + 12], 0);  // the frame leaves the inside alone
  EXPECT_EQ(sheet.ScanLine(3)[3], 0);

  // Too small for a frame.
  TKivrelSheet small;
  small.SetSize(16, 16);
  g.DrawWindowFrame(small, 0, 0, 7, 16);
  EXPECT_TRUE(small.IsEmptyRegion(small.BoundsRect()));
}

TEST(SystemGraphic, BackgroundStretchesOrTiles) {
  TLcfSystemGraphic g;
  TKivrelSheet& s = g.System();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) s.ScanLine(y)[x] = static_cast<uint8_t>(x + 32 * (y % 4));
  TKivrelSheet sheet;
  sheet.SetSize(64, 8);
  g.DrawWindowBackground(sheet, 0, 0, 64, 8);  // stretched: column j reads j * 32 / 64
  EXPECT_EQ(sheet.ScanLine(0)[0], 0);  // index 0 is copied too
  EXPECT_EQ(sheet.ScanLine(0)[63], 31);
  EXPECT_EQ(sheet.ScanLine(1)[10], 5 + 32 * 0);  // row 1 reads row 1 * 32 / 8 = 4
  g.SetTiledBackground(true);
  g.DrawWindowBackground(sheet, 0, 0, 64, 8);
  EXPECT_EQ(sheet.ScanLine(0)[33], 1);
  EXPECT_EQ(sheet.ScanLine(1)[33], 1 + 32);
}

TEST(SystemGraphic, CursorPiecesAndTimer) {
  TLcfSystemGraphic g;
  TKivrelSheet& s = g.System();
  for (int y = 0; y < 32; ++y)
    for (int x = 64; x < 128; ++x) s.ScanLine(y)[x] = static_cast<uint8_t>(x / 8 * 4 + y / 8);
  TKivrelSheet sheet;
  sheet.SetSize(64, 32);
  g.DrawCursor(sheet, Bounds(0, 0, 40, 16), 1);
  const int sx = 96;
  EXPECT_EQ(sheet.ScanLine(0)[0], sx / 8 * 4);
  EXPECT_EQ(sheet.ScanLine(0)[8], (sx + 16) / 8 * 4);  // j = 1 is odd
  EXPECT_EQ(sheet.ScanLine(0)[16], (sx + 8) / 8 * 4);
  EXPECT_EQ(sheet.ScanLine(8)[32], (sx + 24) / 8 * 4 + 3);
  TKivrelSheet none;
  none.SetSize(8, 8);
  g.DrawCursor(none, Bounds(0, 0, 8, 7), 0);
  EXPECT_TRUE(none.IsEmptyRegion(none.BoundsRect()));
}

TEST(SystemGraphic, TimerColonBlinksEverySecond) {
  TLcfSystemGraphic g;
  TKivrelSheet& s = g.System();
  // Digit d's 8x16 cell is all index 10 + d; the colon is index 50.
  for (int d = 0; d < 10; ++d) s.FillRect(Bounds(32 + 8 * d, 32, 8, 16), static_cast<uint8_t>(10 + d));
  s.FillRect(Bounds(112, 32, 8, 16), 50);
  for (int i = 0; i < 256; ++i) s.SetPaletteEntry(i, static_cast<uint8_t>(i), 0, 0);
  s.UpdatePalette();
  TKivrelBoard board(320, 240);
  auto digitAt = [&](int x) -> int {
    const uint16_t c = board.Pixel(x + 2, 4);
    return c == 0 ? -1 : (c >> 11) << 3;
  };
  g.DrawTimer(board, 0, 0, 3599);
  EXPECT_EQ(digitAt(0), 10 & ~7);  // the palette keeps 5 bits of red
  EXPECT_EQ(digitAt(16), 50 & ~7);
  EXPECT_EQ(digitAt(24), 15 & ~7);
  board.Clear();
  g.DrawTimer(board, 0, 0, 3600);
  EXPECT_EQ(digitAt(16), -1);
  EXPECT_EQ(digitAt(8), 11 & ~7);
}

TEST(SystemGraphic, BuiltInPictures) {
  TKivrelSheet ex;
  LoadExFont(ex);
  EXPECT_EQ(ex.Width(), 156);
  EXPECT_EQ(ex.Height(), 48);
  for (int gl = 0; gl < 52; ++gl)
    EXPECT_FALSE(ex.IsEmptyRegion(Bounds(gl % 13 * 12, gl / 13 * 12, 12, 12))) << gl;
  const auto& logo = BuiltInLogo();
  ASSERT_GT(logo.size(), 8u);
  EXPECT_EQ(std::string(logo.begin(), logo.begin() + 4), "XYZ1");
  EXPECT_EQ(logo[4] | logo[5] << 8, 320);
  EXPECT_EQ(logo[6] | logo[7] << 8, 240);
}

}  // namespace
}  // namespace vsk

namespace vsk {
namespace {

// Any bytes at any position: text that does not fit is clipped, never
// written outside the sheet.
TEST(TextRobustness, ArbitraryBytesAndPositionsStayInsideTheSheet) {
  StubGlyphs glyphs;
  TLcfSystemGraphic g(&glyphs);
  FillSystem(g, 99);
  TKivrelSheet sheet;
  sheet.SetSize(23, 9);
  TRandom random;
  random.Seed(3);
  const std::string specials[] = {"\x81", "$", "$$", "$Z", "$z", "\x01", std::string(1, '\0')};
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    const int len = random.Range(0, 12);
    for (int i = 0; i < len; ++i)
      text += random.Percent(30) ? specials[random.Below(7)] : std::string(1, char(random.Range(0, 255)));
    g.DrawText(sheet, random.Range(-40, 40), random.Range(-20, 20), text, random.Range(-30, 50));
  }
  TKivrelSheet empty;
  g.DrawText(empty, 0, 0, "abc", 0);
  g.DrawCursor(empty, Bounds(-4, -4, 40, 40), 0);
  g.DrawWindow(empty, -3, -3, 50, 50);
  SUCCEED();
}

}  // namespace
}  // namespace vsk
