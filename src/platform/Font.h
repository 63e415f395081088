#pragma once
// One character of a named font at a cell height of 12 pixels, in one
// colour on a black 12 by 12 cell. Text drawing looks only at which pixels
// are set, so a cell is a mask. Game thread only.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vsk {

class TTextCodec;

struct TGlyphCell {
  static constexpr int kSize = 12;
  std::array<uint8_t, kSize * kSize> Bits{};
  bool At(int x, int y) const { return Bits[static_cast<size_t>(y) * kSize + x] != 0; }
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < kSize && y < kSize) Bits[static_cast<size_t>(y) * kSize + x] = 1;
  }
  void Clear() { Bits.fill(0); }
  bool Empty() const {
    for (uint8_t b : Bits)
      if (b) return false;
    return true;
  }
};

// What text drawing needs from the platform: how the game's bytes split into
// characters, and the pixels of one character. Tests give their own.
class IGlyphRenderer {
 public:
  virtual ~IGlyphRenderer() = default;
  virtual bool IsLeadByte(uint8_t byte) const = 0;
  // A character that may be painted hanging into the right margin (the
  // Japanese page's comma and full-stop marks); none on other pages.
  virtual bool HangsInMargin(std::string_view /*character*/) const { return false; }
  // Face names as the game knows them ("Terminal", "ZNG4000").
  virtual void SetFontName(const std::string& face) = 0;
  // Adds the set pixels of one character (1 or 2 bytes of game text) to the
  // cell; an unknown character adds nothing.
  virtual void RenderChar(std::string_view character, TGlyphCell& cell) = 0;
  // The same for a Unicode code point (the player's own texts, which are
  // UTF-8 whatever the game's page); false when no face has it.
  virtual bool RenderCode(char32_t /*code*/, TGlyphCell& /*cell*/) { return false; }
};

// The font files behind the two faces; a setting (section "Font", keys
// "Terminal" and "ZNG4000" of the player's settings file) names any file.
// The two faces lack most Korean syllables and some Chinese characters;
// the fallback faces draw those (key "Fallback" names a file tried before
// them).
struct TFontFiles {
  std::filesystem::path Terminal = "/usr/share/fonts/X11/misc/b12.pcf.gz";
  std::filesystem::path Zng4000 = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
  std::vector<std::filesystem::path> Fallbacks = {
      "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf",         // Chinese, a 12-pixel bitmap
      "/usr/share/fonts/truetype/unfonts-core/UnDotum.ttf",  // every Hangul syllable
  };
  static TFontFiles FromSettings();
};

// FreeType in monochrome. A face whose file is missing falls back to the
// other; a character missing from the chosen face is taken from the other,
// then from the fallback faces in order. A character no face has stays an
// empty cell: it is never drawn as some other character.
class TFontRenderer : public IGlyphRenderer {
 public:
  // The codec is borrowed and must outlive the renderer.
  TFontRenderer(const TTextCodec& codec, const TFontFiles& files = TFontFiles::FromSettings());
  ~TFontRenderer() override;
  TFontRenderer(const TFontRenderer&) = delete;
  TFontRenderer& operator=(const TFontRenderer&) = delete;

  bool IsLeadByte(uint8_t byte) const override;
  bool HangsInMargin(std::string_view character) const override;
  void SetFontName(const std::string& face) override;
  void RenderChar(std::string_view character, TGlyphCell& cell) override;
  bool RenderCode(char32_t code, TGlyphCell& cell) override;
  // True when at least one face could be opened.
  bool HasFont() const;
  // True when one of the fallback faces could be opened.
  bool HasFallback() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
  const TTextCodec& codec_;
};

}  // namespace vsk
