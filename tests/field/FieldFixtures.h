#pragma once
// Pictures made in code for the map tests. Every 8 by 8 unit of a unit sheet
// carries its own coordinates in its first two pixels, and the palette gives
// every index its own 16-bit colour, so a drawn quarter on the board tells
// where in the picture it came from.
#include <algorithm>
#include <map>
#include <string>

#include "common/ResourceLocator.h"
#include "common/VskError.h"
#include "graphics/GR_Resource.h"
#include "graphics/KivrelSheet.h"

namespace vsk::test {

// Index i shows as a distinct RGB565 value: low five bits in red, high three
// in green.
inline void SetIndexPalette(TKivrelSheet& sheet) {
  for (int i = 0; i < 256; ++i)
    sheet.SetPaletteEntry(i, static_cast<uint8_t>((i & 31) << 3), static_cast<uint8_t>((i >> 5) << 2), 0);
  sheet.UpdatePalette();
}

inline int IndexOfColor(uint16_t c) { return (c >> 11) | (((c >> 5) & 63) << 5); }

// Unit (ux, uy): pixel (0, 0) = ux + 1, pixel (1, 0) = uy + 1, the rest 250.
inline void FillUnitSheet(TKivrelSheet& sheet, int width, int height) {
  sheet.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = sheet.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const int px = x % 8, py = y % 8;
      int v = 250;
      if (py == 0 && px == 0) v = x / 8 + 1;
      if (py == 0 && px == 1) v = y / 8 + 1;
      row[x] = static_cast<uint8_t>(v);
    }
  }
  SetIndexPalette(sheet);
}

struct TUnit {
  int X = -1;
  int Y = -1;
  friend bool operator==(const TUnit&, const TUnit&) = default;
};

// The unit whose upper left corner was drawn at (x, y); (-1, -1) for an
// untouched board pixel.
inline TUnit UnitAt(const TKivrelBoard& board, int x, int y) {
  const uint16_t a = board.Pixel(x, y), b = board.Pixel(x + 1, y);
  if (a == 0 && b == 0) return {};
  return {IndexOfColor(a) - 1, IndexOfColor(b) - 1};
}

// Every pixel of the board is `colour`.
inline bool BoardIs(const TKivrelBoard& board, uint16_t colour) {
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x)
      if (board.Pixel(x, y) != colour) return false;
  return true;
}
inline bool BoardIsBlack(const TKivrelBoard& board) { return BoardIs(board, 0); }

// A loader that serves pictures made in code, by folder and name.
struct TFakePictures {
  struct TPicture {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels;
  };
  std::map<std::string, TPicture> Pictures;
  std::map<std::string, int> Loads;

  void Add(const std::string& key, const TKivrelSheet& sheet) {
    TPicture p{sheet.Width(), sheet.Height(), {}};
    p.Pixels.assign(sheet.Pixels(), sheet.Pixels() + size_t(sheet.Width()) * size_t(sheet.Height()));
    Pictures[key] = std::move(p);
  }
  TSheetLoader Loader() {
    return [this](const std::string& folder, const std::string& name, TKivrelSheet& sheet) {
      const std::string key = folder + "/" + name;
      auto it = Pictures.find(key);
      if (it == Pictures.end()) throw EVskError("missing picture", key);
      ++Loads[key];
      sheet.Clear();
      if (sheet.AutoSize) sheet.SetSize(it->second.Width, it->second.Height);
      for (int y = 0; y < std::min(sheet.Height(), it->second.Height); ++y)
        for (int x = 0; x < std::min(sheet.Width(), it->second.Width); ++x)
          sheet.ScanLine(y)[x] = it->second.Pixels[size_t(y) * size_t(it->second.Width) + size_t(x)];
      SetIndexPalette(sheet);
    };
  }
};

// A locator over one folder: FOLDER/SUB/NAME.png.
struct TFolderLocator : IResourceLocator {
  explicit TFolderLocator(std::filesystem::path root) : Root(std::move(root)) {}
  TResourceFile FindResourceFile(const std::string& name, const std::string& sub,
                                 const TExtensionList&) const override {
    TResourceFile f;
    f.name = name;
    const auto p = Root / sub / (name + ".png");
    if (!name.empty() && std::filesystem::exists(p)) f.path = p;
    return f;
  }
  bool NoRuntimePackage() const override { return NoRtp; }
  void ReportMissing(const std::string& sub, const std::string& name) const override {
    Missing.push_back(sub + "/" + name);
  }
  std::filesystem::path Root;
  bool NoRtp = false;
  mutable std::vector<std::string> Missing;
};

}  // namespace vsk::test
