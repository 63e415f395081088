#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/VskError.h"
#include "graphics/GR_Resource.h"
#include "graphics/ImageFile.h"
#include "graphics/ImageFixtures.h"
#include "graphics/KivrelSheet.h"

namespace vsk {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

// A folder of picture files made in code, gone with the fixture.
struct Folder {
  fs::path dir = fs::temp_directory_path() / ("vsk_picture_cache_" + std::to_string(::getpid()));
  Folder() { fs::create_directories(dir); }
  ~Folder() { fs::remove_all(dir); }
  fs::path Write(const std::string& name, const Bytes& bytes) const {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p;
  }
};

Bytes Png(uint32_t w, uint32_t h, uint8_t colorType, int seed) {
  test::TPngSpec spec;
  spec.width = w;
  spec.height = h;
  spec.colorType = colorType;
  const size_t n = size_t(w) * h * (colorType == 2 ? 3 : 1);
  for (size_t i = 0; i < n; ++i) spec.pixels.push_back(uint8_t((i * 7 + size_t(seed) * 13) % (colorType == 2 ? 251 : 16)));
  return test::BuildPng(spec);
}

void ExpectSameSheet(const TKivrelSheet& a, const TKivrelSheet& b, const std::string& what) {
  ASSERT_EQ(a.Width(), b.Width()) << what;
  ASSERT_EQ(a.Height(), b.Height()) << what;
  EXPECT_EQ(a.Transparent, b.Transparent) << what;
  EXPECT_EQ(a.Palette, b.Palette) << what;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.ScanLine(y)[x], b.ScanLine(y)[x]) << what << " at " << x << "," << y;
}

// Loading through the cache, first and again, leaves the sheet as the plain
// load from the file does, for sheets of either kind and pictures of either
// colour depth.
TEST(PictureFileCache, SheetsMatchThePlainLoad) {
  const struct {
    const char* name;
    uint32_t w, h;
    uint8_t colorType;
    bool autoSize;
  } cases[] = {
      {"palette_auto", 24, 16, 3, true},
      {"palette_fixed", 24, 16, 3, false},
      {"truecolour_auto", 9, 7, 2, true},
      {"truecolour_fixed", 9, 7, 2, false},
  };
  Folder folder;
  TPictureFileCache cache;
  for (const auto& c : cases) {
    const fs::path file = folder.Write(std::string(c.name) + ".png", Png(c.w, c.h, c.colorType, int(c.w)));
    TKivrelSheet plain;
    plain.AutoSize = c.autoSize;
    if (!c.autoSize) plain.SetSize(30, 20);
    plain.LoadFromFile(file, 0, 0, true);
    for (int round = 0; round < 3; ++round) {
      TKivrelSheet cached;
      cached.AutoSize = c.autoSize;
      if (!c.autoSize) cached.SetSize(30, 20);
      cache.Load(file, cached);
      ExpectSameSheet(plain, cached, std::string(c.name) + " round " + std::to_string(round));
    }
  }
  // Each file read once, however often it was loaded.
  EXPECT_EQ(cache.Decodes(), 4);
}

// A file written anew between loads is read again; one larger than the whole
// budget is never kept; the oldest go first when the budget is full.
TEST(PictureFileCache, ChangedLargeAndOldFilesAreReadAgain) {
  Folder folder;
  {
    TPictureFileCache cache;
    const fs::path file = folder.Write("a.png", Png(8, 8, 3, 1));
    TKivrelSheet sheet;
    sheet.AutoSize = true;
    cache.Load(file, sheet);
    folder.Write("a.png", Png(10, 6, 3, 2));
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    cache.Load(file, sheet);
    EXPECT_EQ(cache.Decodes(), 2);
    EXPECT_EQ(sheet.Width(), 10);
    EXPECT_EQ(sheet.Height(), 6);
  }
  {
    TPictureFileCache cache(1000);
    const fs::path big = folder.Write("big.png", Png(40, 40, 3, 3));  // 1600 bytes decoded
    TKivrelSheet sheet;
    sheet.AutoSize = true;
    cache.Load(big, sheet);
    cache.Load(big, sheet);
    EXPECT_EQ(cache.Decodes(), 2);
    EXPECT_EQ(cache.Bytes(), 0u);
  }
  {
    // Room for two of the three.
    const fs::path files[] = {folder.Write("p0.png", Png(20, 20, 3, 4)), folder.Write("p1.png", Png(20, 20, 3, 5)),
                              folder.Write("p2.png", Png(20, 20, 3, 6))};
    const size_t entry = 400 + sizeof(TKivrelBitmap);
    TPictureFileCache cache(2 * entry + 100);
    TKivrelSheet sheet;
    sheet.AutoSize = true;
    for (const fs::path& f : files) cache.Load(f, sheet);
    EXPECT_EQ(cache.Decodes(), 3);
    cache.Load(files[2], sheet);
    cache.Load(files[1], sheet);
    EXPECT_EQ(cache.Decodes(), 3);
    cache.Load(files[0], sheet);
    EXPECT_EQ(cache.Decodes(), 4);
    EXPECT_EQ(cache.Bytes(), 2 * entry);
  }
}

// A file that cannot be decoded raises its error through the cache as it
// does from the file, every time, and the sheet is left cleared.
TEST(PictureFileCache, BrokenFilesRaiseEveryTime) {
  Folder folder;
  const fs::path file = folder.Write("broken.png", Bytes{137, 'P', 'N', 'G', 1, 2, 3});
  TPictureFileCache cache;
  for (int round = 0; round < 2; ++round) {
    TKivrelSheet sheet;
    sheet.AutoSize = true;
    EXPECT_THROW(cache.Load(file, sheet), EVskError) << round;
    EXPECT_EQ(cache.Decodes(), round + 1);
  }
  EXPECT_EQ(cache.Bytes(), 0u);
}

}  // namespace
}  // namespace vsk
