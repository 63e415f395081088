#pragma once
// A glyph renderer for tests: every character a pixel pair placed by its
// code, so that different texts leave different pixels behind.
#include <string>
#include <string_view>

#include "graphics/GR_System.h"

namespace vsk::test {

class TCodeGlyphs : public IGlyphRenderer {
 public:
  bool IsLeadByte(uint8_t) const override { return false; }
  void SetFontName(const std::string&) override {}
  void RenderChar(std::string_view c, TGlyphCell& cell) override {
    const int code = c.empty() ? 0 : uint8_t(c[0]);
    cell.Set(code % 5, 2 + code % 7), cell.Set(1 + code % 4, 3 + code % 6);
  }
};

}  // namespace vsk::test
