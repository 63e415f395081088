#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <zlib.h>

#include <fstream>

#include "platform/Settings.h"
#include "platform/TextCodec.h"

namespace vsk {

TFontFiles TFontFiles::FromSettings() {
  TFontFiles files;
  TSettingsStore s;
  s.LoadFromFile(SettingsFilePath());
  if (auto v = s.Get("Font", "Terminal"); v && !v->empty()) files.Terminal = *v;
  if (auto v = s.Get("Font", "ZNG4000"); v && !v->empty()) files.Zng4000 = *v;
  if (auto v = s.Get("Font", "Fallback"); v && !v->empty()) files.Fallbacks.insert(files.Fallbacks.begin(), *v);
  return files;
}

namespace {

// The whole of a gzip file, or none when the file is not one (or is larger
// than any font).
std::unique_ptr<std::vector<unsigned char>> InflateGzip(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char magic[2] = {};
  if (!in.read(reinterpret_cast<char*>(magic), 2) || magic[0] != 0x1F || magic[1] != 0x8B) return nullptr;
  in.close();
  gzFile gz = gzopen(file.c_str(), "rb");
  if (!gz) return nullptr;
  auto out = std::make_unique<std::vector<unsigned char>>();
  constexpr size_t kMax = 64u << 20;
  unsigned char buf[1 << 16];
  int n;
  while ((n = gzread(gz, buf, sizeof buf)) > 0 && out->size() < kMax) out->insert(out->end(), buf, buf + n);
  gzclose(gz);
  if (n < 0 || out->size() >= kMax || out->empty()) return nullptr;
  return out;
}

}  // namespace

struct TFontRenderer::TImpl {
  FT_Library library = nullptr;
  // 0 "Terminal", 1 "ZNG4000", then the fallbacks; a face that cannot be
  // opened stays empty.
  std::vector<FT_Face> faces;
  std::vector<int> ascent;
  // Compressed font files, inflated: FreeType reads a gzip stream in order
  // only, and each glyph that lies before the last one read (kanji in the
  // order a text uses them) would inflate the file again from its start,
  // about a millisecond a glyph.
  std::vector<std::unique_ptr<std::vector<unsigned char>>> inflated;
  // The fallback faces open on the first character the two faces lack: most
  // games never need them, and a large bitmap face holds the metrics of
  // every glyph it has from the moment it opens.
  std::vector<std::filesystem::path> pendingFallbacks;
  int current = 0;

  ~TImpl() {
    for (FT_Face f : faces)
      if (f) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
  }

  void Open(size_t slot, const std::filesystem::path& file) {
    if (faces.size() <= slot) {
      faces.resize(slot + 1, nullptr);
      ascent.resize(slot + 1, 10);
    }
    if (!library || file.empty()) return;
    FT_Face face = nullptr;
    if (auto bytes = InflateGzip(file)) {
      if (FT_New_Memory_Face(library, bytes->data(), FT_Long(bytes->size()), 0, &face) != 0) return;
      inflated.push_back(std::move(bytes));
    } else if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
      return;
    }
    bool sized = false;
    if (face->num_fixed_sizes > 0) {
      // A bitmap font: take the strike nearest to 12 pixels.
      int best = 0;
      for (int i = 1; i < face->num_fixed_sizes; ++i)
        if (std::abs(face->available_sizes[i].height - 12) < std::abs(face->available_sizes[best].height - 12))
          best = i;
      sized = FT_Select_Size(face, best) == 0;
    }
    if (!sized && FT_IS_SCALABLE(face)) sized = FT_Set_Pixel_Sizes(face, 0, 12) == 0;
    if (!sized) {
      FT_Done_Face(face);
      return;
    }
    faces[slot] = face;
    const int asc = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int desc = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    // Put the baseline so that ascent and descent share the 12 rows; a face
    // taller than the cell loses the bottom of its descenders.
    ascent[slot] = asc + desc <= 12 ? asc + (12 - asc - desc) / 2 : (asc < 11 ? asc : 11);
  }

  void OpenFallbacks() {
    std::vector<std::filesystem::path> files;
    files.swap(pendingFallbacks);
    for (size_t i = 0; i < files.size(); ++i) Open(2 + i, files[i]);
  }

  bool HasFallback() {
    OpenFallbacks();
    for (size_t i = 2; i < faces.size(); ++i)
      if (faces[i]) return true;
    return false;
  }

  bool Render(size_t slot, char32_t code, TGlyphCell& cell) {
    FT_Face face = slot < faces.size() ? faces[slot] : nullptr;
    if (!face) return false;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) return false;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    const int x0 = g->bitmap_left;
    const int y0 = ascent[slot] - g->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
      const unsigned char* line = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
      for (unsigned col = 0; col < bm.width; ++col) {
        bool on;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
          on = (line[col >> 3] >> (7 - (col & 7))) & 1;
        else
          on = line[col] >= 128;
        if (on) cell.Set(x0 + static_cast<int>(col), y0 + static_cast<int>(row));
      }
    }
    return true;
  }
};

TFontRenderer::TFontRenderer(const TTextCodec& codec, const TFontFiles& files)
    : impl_(std::make_unique<TImpl>()), codec_(codec) {
  if (FT_Init_FreeType(&impl_->library) != 0) impl_->library = nullptr;
  impl_->Open(0, files.Terminal);
  impl_->Open(1, files.Zng4000);
  impl_->pendingFallbacks = files.Fallbacks;
}

TFontRenderer::~TFontRenderer() = default;

bool TFontRenderer::HasFont() const {
  for (FT_Face f : impl_->faces)
    if (f) return true;
  return impl_->HasFallback();
}

bool TFontRenderer::HasFallback() const { return impl_->HasFallback(); }

bool TFontRenderer::IsLeadByte(uint8_t byte) const { return codec_.IsLeadByte(byte); }

bool TFontRenderer::HangsInMargin(std::string_view character) const {
  return codec_.Rules().HangsInMargin(character);
}

void TFontRenderer::SetFontName(const std::string& face) { impl_->current = face == "ZNG4000" ? 1 : 0; }

bool TFontRenderer::RenderCode(char32_t code, TGlyphCell& cell) {
  if (code == 0xFFFD || code < 0x20) return false;
  // Private-use code points mean a different character in every font.
  if (code >= 0xE000 && code <= 0xF8FF) return false;
  const size_t first = size_t(impl_->current);
  if (impl_->Render(first, code, cell) || impl_->Render(1 - first, code, cell)) return true;
  impl_->OpenFallbacks();
  for (size_t i = 2; i < impl_->faces.size(); ++i)
    if (impl_->Render(i, code, cell)) return true;
  return false;
}

void TFontRenderer::RenderChar(std::string_view character, TGlyphCell& cell) {
  RenderCode(codec_.DecodeChar(character), cell);
}

}  // namespace vsk
