/*
 * Checks the path from game text to pixels. A code page decides which bytes start a two-byte
 * character, a TTextCodec turns each character into a Unicode code, and TFontRenderer draws that
 * code into a glyph cell, going on to fallback faces when the two main ones lack it. Other tests
 * cover finding the page by name, by setting or from the text itself. The renderer tests that need
 * real fonts skip themselves where those are not installed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/VskError.h"
#include "platform/Font.h"
#include "platform/TextCodec.h"

namespace vsk {
namespace {

TEST(TextCodec, DecodesOneCharacterAtATime) {
  struct Case {
    int page;
    std::string bytes;
    // A byte with no meaning in page 932 decodes to U+FFFD, while an undefined byte of 1252 keeps
    // its own value as the code.
    char32_t code;
  } cases[] = {
      {932, "\x82\xA0", U'\u3042'},  // hiragana a
      {932, "\x81\x42", U'\u3002'},  // ideographic full stop
      {932, "\x87\x40", U'\u2460'},  // a vendor row that plain Shift_JIS lacks
      {932, "A", U'A'},
      {932, "\xB1", U'\uFF71'},  // half-width katakana
      {932, "\xA0", U'\uFFFD'},
      {1252, "\x80", U'\u20AC'},
      {1252, "\xE9", U'\u00E9'},
      {1252, "\x81", U'\u0081'},  // the five holes of 1252
      {1252, "\x8D", U'\u008D'},
      {1252, "\x8F", U'\u008F'},
      {1252, "\x90", U'\u0090'},
      {1252, "\x9D", U'\u009D'},
  };
  for (const Case& c : cases) {
    TTextCodec codec(c.page);
    EXPECT_EQ(codec.DecodeChar(c.bytes), c.code) << c.page << " " << c.bytes;
  }
}

TEST(TextCodec, LeadBytesFollowThePage) {
  TTextCodec sjis(932), west(1252);
  EXPECT_TRUE(sjis.IsDoubleByte());
  EXPECT_FALSE(west.IsDoubleByte());
  for (int b = 0; b < 256; ++b) {
    // The two ranges leave a gap at 0xA0..0xDF, where page 932 has its one-byte katakana, and stop
    // before 0xFD.
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(sjis.IsLeadByte(static_cast<uint8_t>(b)), lead) << b;
    EXPECT_FALSE(west.IsLeadByte(static_cast<uint8_t>(b)));
  }
  // Index 0 is a letter, 1 and 2 are one character, and 3 is a lead byte with no trail byte after
  // it.
  const std::string text = "a\x82\xA0\x82";
  EXPECT_EQ(sjis.CharLength(text, 0), 1u);
  EXPECT_EQ(sjis.CharLength(text, 1), 2u);
  EXPECT_EQ(sjis.CharLength(text, 3), 1u);  // a lead byte at the end stands alone
  EXPECT_EQ(sjis.ToUtf8("\x82\xA0!"), "\xE3\x81\x82!");
  // The undefined byte 0x81 becomes U+0081, which takes two bytes in UTF-8, so the text grows from
  // 5 bytes to 7.
  EXPECT_EQ(west.ToUtf8("caf\xE9\x81"), "caf\xC3\xA9\xC2\x81");
}

TEST(TextCodec, EachDoubleBytePageHasItsOwnLeadBytes) {
  struct Case {
    int page;
    int byte;
    bool lead;
  } cases[] = {
      {932, 0x80, false}, {932, 0x81, true}, {932, 0x9F, true}, {932, 0xA0, false}, {932, 0xB1, false},  // katakana
      {932, 0xDF, false}, {932, 0xE0, true}, {932, 0xFC, true}, {932, 0xFD, false},
      {936, 0x80, false}, {936, 0x81, true}, {936, 0xB1, true}, {936, 0xDF, true}, {936, 0xFE, true}, {936, 0xFF, false},
      {949, 0xB1, true},  {949, 0xFE, true}, {950, 0xA1, true}, {950, 0xDF, true}, {950, 0xFF, false},
      {1252, 0x81, false}, {1250, 0xE0, false}, {1251, 0xB1, false}, {0, 0x81, false},
  };
  // The rules come from the page number alone, with no codec built. Page 0 and the single-byte
  // pages have no lead bytes.
  for (const Case& c : cases) EXPECT_EQ(CodePageRules(c.page).IsLeadByte(uint8_t(c.byte)), c.lead) << c.page << " " << c.byte;
  // The same table through a codec, by number or by name.
  EXPECT_TRUE(TTextCodec("cp950").Rules().IsLeadByte(0xDF));
  EXPECT_FALSE(TTextCodec(932).Rules().IsLeadByte(0xDF));
  // The same two bytes are one Korean character in 949, but in 932 0xB1 is a katakana that stands
  // alone.
  EXPECT_EQ(CodePageRules(949).CharLength("\xB1\xE2", 0), 2u);
  EXPECT_EQ(CodePageRules(932).CharLength("\xB1\xE2", 0), 1u);
  // In 932 these bytes are the ideographic full stop, one of the marks that may hang past the
  // right margin.
  EXPECT_TRUE(CodePageRules(932).HangsInMargin("\x81\x42"));
  EXPECT_FALSE(CodePageRules(936).HangsInMargin("\x81\x42"));
}

TEST(TextCodec, NamesAndUnknownPages) {
  EXPECT_EQ(ParseCodePage("cp932"), 932);
  EXPECT_EQ(ParseCodePage("Windows-1252"), 1252);
  EXPECT_EQ(ParseCodePage("1250"), 1250);
  // This name gives no page number, yet a codec built from it below still decodes. A name that the
  // codec cannot open either throws.
  EXPECT_FALSE(ParseCodePage("ISO-8859-1").has_value());
  EXPECT_EQ(ParseCodePage("Shift_JIS"), 932);
  EXPECT_EQ(ParseCodePage("gbk"), 936);
  EXPECT_EQ(ParseCodePage("Big5"), 950);
  EXPECT_EQ(ParseCodePage("EUC-KR"), 949);
  // Named so, the page still splits its text.
  EXPECT_TRUE(TTextCodec("Shift_JIS").IsLeadByte(0x82));
  // The name is taken as page 932, so the vendor row decodes too.
  EXPECT_EQ(TTextCodec("Shift_JIS").DecodeChar("\x87\x40"), U'\u2460');
  TTextCodec latin("ISO-8859-1");
  EXPECT_EQ(latin.DecodeChar("\xE9"), U'\u00E9');
  EXPECT_THROW(TTextCodec("no-such-encoding"), EVskError);
  EXPECT_EQ(TTextCodec(1252).FromUtf8("\xC3\xA9t\xC3\xA9"), "\xE9t\xE9");
}

TEST(TextCodec, DetectsThePageOfTheDatabaseText) {
  EXPECT_EQ(DetectCodePage("plain ascii"), 1252);
  // The last e is a literal of its own because a hex escape takes in every hex digit that follows,
  // and e is one.
  EXPECT_EQ(DetectCodePage("Sin t\xEDtulo \xE9p\xE9" "e"), 1252);
  EXPECT_EQ(DetectCodePage("l\x92\xE9p\xE9" "e"), 1252);
  EXPECT_EQ(DetectCodePage("\x82\xCD\x82\xB6\x82\xDF\x82\xA9\x82\xE7"), 932);
  // A few words are too little for a statistical guess; a line of menu
  // words and a message is enough.
  EXPECT_EQ(DetectCodePage("\x8C\x95\x83\x41\x83\x43\x83\x65\x83\x80\n\x82\xCD\x82\xB6\x82\xDF\x82\xA9\x82\xE7\n"
                           "\x82\xC2\x82\xC3\x82\xAB\x82\xA9\x82\xE7\n\x96\x7B\x93\x96\x82\xC9\x8F\x49\x97\xB9\x82\xB5"
                           "\x82\xDC\x82\xB7\x82\xA9\x81\x48"),
            932);
  // The first two bytes would do for 932, but 0xFF is no character there, so the guess falls to
  // 1252.
  EXPECT_EQ(DetectCodePage("\x82\xA0\xFF"), 1252);
  // The page comes back as text, and one given in the first argument outranks one in the second.
  EXPECT_EQ(ChooseCodePage("932", "1252", "x"), "932");
  EXPECT_EQ(ChooseCodePage("", "1250", "x"), "1250");
  EXPECT_EQ(ChooseCodePage("", "", "\x82\xCD\x82\xB6\x82\xDF\x82\xA9\x82\xE7\n\x82\xC2\x82\xC3\x82\xAB\x82\xA9\x82\xE7"),
            "932");
}

// The real fonts are Debian packages; without them the renderer draws
// nothing, which the game survives, so these checks only run where they are.
TEST(FontRenderer, DrawsTwelvePixelGlyphsFromBothFaces) {
  TTextCodec codec(932);
  TFontRenderer font(codec, TFontFiles{});
  if (!font.HasFont()) GTEST_SKIP() << "no font packages";
  TGlyphCell a;
  font.SetFontName("Terminal");
  font.RenderChar("A", a);
  ASSERT_FALSE(a.Empty());
  // A half-width character owns columns 0..5 of the 12-pixel cell, so the right half must stay
  // blank.
  for (int y = 0; y < 12; ++y)
    for (int x = 6; x < 12; ++x) EXPECT_FALSE(a.At(x, y)) << "half-width glyph spills at " << x << "," << y;
  TGlyphCell kana;
  font.SetFontName("ZNG4000");
  font.RenderChar("\x82\xA0", kana);
  EXPECT_FALSE(kana.Empty());
  TGlyphCell space;
  font.RenderChar(" ", space);
  EXPECT_TRUE(space.Empty());
}

// Every character of every page the player reads draws at 12 pixels with
// the default faces and their fallbacks (the Korean page's 8,822 syllables
// beyond the common 2,350, the Chinese pages' rarer characters). Private-use
// codes and the pages' undefined bytes have nothing to draw.
TEST(FontRenderer, EveryCharacterOfTheSupportedPagesHasAGlyph) {
  // This page only serves to build the renderer. RenderCode takes a Unicode code, so one renderer
  // can serve the codecs of all the pages below.
  TTextCodec probe(1252);
  TFontRenderer fonts(probe, TFontFiles{});
  if (!fonts.HasFont() || !fonts.HasFallback()) GTEST_SKIP() << "no font packages";
  for (int page : kDetectablePages) {
    TTextCodec codec(page);
    int missing = 0, total = 0;
    std::string firstMissing;
    auto check = [&](const std::string& ch) {
      const char32_t code = codec.DecodeChar(ch);
      // Besides undecodable and private-use codes, this drops control codes, the space and the
      // no-break space, none of which has a visible glyph.
      if (code == 0xFFFD || code < 0x21 || (code >= 0x7F && code < 0xA1) || (code >= 0xE000 && code <= 0xF8FF)) return;
      // The soft hyphen, the ideographic space and the Hangul filler draw nothing.
      if (code == 0xAD || code == 0x3000 || code == 0x3164) return;
      ++total;
      TGlyphCell cell;
      // Both tests are needed: a face may claim a character and still draw a blank cell.
      if (fonts.RenderCode(code, cell) && !cell.Empty()) return;
      // The old count is 0 only for the first miss, so firstMissing keeps that one while the count
      // goes on.
      if (!missing++) firstMissing = codec.ToUtf8(ch);
    };
    // The counter is an int because a uint8_t could never reach 0x100 and the loop would not end.
    for (int b = 0x21; b < 0x100; ++b)
      if (!codec.IsLeadByte(uint8_t(b))) check(std::string(1, char(b)));
    // Tries 191 trail bytes for each lead byte. Pairs that decode to U+FFFD are dropped by check
    // and do not count in total.
    for (int lead = 0x81; lead <= 0xFE; ++lead)
      if (codec.IsLeadByte(uint8_t(lead)))
        for (int trail = 0x40; trail <= 0xFE; ++trail) check(std::string{char(lead), char(trail)});
    EXPECT_EQ(missing, 0) << page << ": " << missing << " of " << total << " have no glyph, first " << firstMissing;
  }
}

// The fallback faces open on the first character the two faces lack, not
// with the renderer; nothing asks for them first here.
TEST(FontRenderer, AFallbackFaceDrawsTheFirstCharacterTheFacesLack) {
  const TFontFiles defaults;
  // Looks on the disk instead of asking HasFallback, so that the first request for a fallback face
  // is the RenderCode call below.
  for (const auto& f : defaults.Fallbacks)
    if (!std::filesystem::exists(f)) GTEST_SKIP() << "no font packages";
  TTextCodec codec(949);
  struct Case {
    std::string terminal, zng;
    const char* why;
  } cases[] = {
      {"", "", "no face of the two at all"},
      {defaults.Terminal.string(), defaults.Zng4000.string(), "both faces, which lack the syllable"},
  };
  for (const Case& c : cases) {
    TFontFiles files = defaults;
    // Only the two main faces are replaced; Fallbacks keeps its default list.
    files.Terminal = c.terminal;
    files.Zng4000 = c.zng;
    TFontRenderer font(codec, files);
    TGlyphCell hangul;
    EXPECT_TRUE(font.RenderCode(U'\uD7A3', hangul)) << c.why;
    EXPECT_FALSE(hangul.Empty()) << c.why;
    // Asked after the drawing, so these calls cannot be what opened the face.
    EXPECT_TRUE(font.HasFont()) << c.why;
    EXPECT_TRUE(font.HasFallback()) << c.why;
  }
}

TEST(FontRenderer, TheSettingNamesAFallbackTriedFirst) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("vsk_font_cfg_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the file is complete before
  // FromSettings reads it.
  std::ofstream(dir / "settings.ini") << "[Font]\nFallback=/fonts/mine.ttf\nZNG4000=/fonts/zng.ttf\n";
  setenv("VSK_RT_CONFIG_DIR", dir.c_str(), 1);
  const TFontFiles files = TFontFiles::FromSettings();
  // The variable and the directory go before the first check, because a failing ASSERT leaves the
  // test at once and would leave both behind.
  unsetenv("VSK_RT_CONFIG_DIR");
  fs::remove_all(dir);
  EXPECT_EQ(files.Zng4000, "/fonts/zng.ttf");
  // An ASSERT, since the next lines index the list. The setting adds one entry in front and the
  // defaults move up by one.
  ASSERT_EQ(files.Fallbacks.size(), TFontFiles{}.Fallbacks.size() + 1);
  EXPECT_EQ(files.Fallbacks[0], "/fonts/mine.ttf");
  EXPECT_EQ(files.Fallbacks[1], TFontFiles{}.Fallbacks[0]);
}

TEST(FontRenderer, ACharacterNoFaceHasIsAnEmptyCellNotAnother) {
  TTextCodec codec(932);
  TFontRenderer font(codec, TFontFiles{});
  if (!font.HasFont()) GTEST_SKIP() << "no font packages";
  struct Case {
    const char* bytes;
    const char* why;
  } cases[] = {
      {"\xF0\x40", "a user-defined character (private use)"},
      {"\x85\x40", "a code the page leaves undefined"},
      {"\xA0", "an undefined single byte"},
      {"\xFF", "a byte that is no character"},
  };
  for (const Case& c : cases) {
    TGlyphCell cell;
    font.RenderChar(c.bytes, cell);
    EXPECT_TRUE(cell.Empty()) << c.why;
  }
  TGlyphCell cell;
  // A private-use code outside the 16-bit range: RenderCode reports the failure and leaves the
  // cell empty, with no substitute glyph.
  EXPECT_FALSE(font.RenderCode(0x10FFFD, cell));
  EXPECT_TRUE(cell.Empty());
}

}  // namespace
}  // namespace vsk
