/*
 * Reads a picture from a file or from memory into a TKivrelBitmap. Both entry points end in
 * Decode, which picks the PNG, XYZ or BMP reader by the leading bytes and rejects an empty result.
 * Size checks and the once-per-file report of dropped pictures are kept here too; the report's
 * stream and its list of names are shared under one mutex.
 */
#include "graphics/ImageFile.h"

#include <cstring>
#include <iostream>
#include <mutex>
#include <set>

#include "data/StreamUtils.h"
#include "graphics/KivrelBmp.h"
#include "graphics/KivrelPng.h"
#include "graphics/KivrelXyz.h"

namespace vsk {

void CheckPictureSize(int64_t width, int64_t height, const char* message, bool allowEmpty) {
  const int64_t least = allowEmpty ? 0 : 1;
  // Both sides are held to INT32_MAX before multiplying, so the product cannot overflow 64 bits.
  // 8192 x 8192 is exactly the limit and passes.
  if (width < least || height < least || width > INT32_MAX || height > INT32_MAX ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxPicturePixels) {
    throw EInvalidGraphic(message, "picture size " + std::to_string(width) + " x " + std::to_string(height));
  }
}

void TKivrelBitmap::SetFormat(int bitsPerPixel, int64_t width, int64_t height, const char* message,
                              bool withPixels) {
  CheckPictureSize(width, height, message);
  data_.clear();
  data_.shrink_to_fit();
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  bitsPerPixel_ = bitsPerPixel;
  // Other depths keep only size and depth, so ScanLine must not be used until HasPixels has been
  // checked.
  hasPixels_ = withPixels && (bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32);
  if (hasPixels_) data_.assign(RowBytes() * height_, 0);
}

void TKivrelBitmap::Clear() {
  data_.clear();
  data_.shrink_to_fit();
  width_ = height_ = bitsPerPixel_ = 0;
  hasPixels_ = false;
  Palette.fill(TPaletteEntry{});
}

namespace {

std::mutex reportMutex;
std::ostream* reportStream = nullptr;
std::set<std::string> reportedPictures;

}  // namespace

void SetPictureReportStream(std::ostream* stream) {
  std::lock_guard lock(reportMutex);
  reportStream = stream;
  // Forgetting the names lets a file be reported again on the new stream.
  reportedPictures.clear();
}

void ReportDroppedPicture(const std::filesystem::path& file, const EVskError& why) {
  std::lock_guard lock(reportMutex);
  if (!reportedPictures.insert(file.string()).second) return;
  std::ostream& out = reportStream ? *reportStream : std::cerr;
  out << "vsk_rt: picture " << file.filename().string() << " is left empty: " << why.what();
  if (!why.Context().empty()) out << " (" << why.Context() << ")";
  out << "\n";
}

namespace {

void Decode(TKivrelBitmap& bitmap, TMemoryStream& stream) {
  uint8_t head[4] = {0, 0, 0, 0};
  // Input shorter than four bytes matches no signature and goes to the BMP reader.
  const size_t n = std::min<size_t>(4, stream.Size());
  stream.Read(head, n);
  stream.Seek(0);
  static const uint8_t kPng[4] = {137, 'P', 'N', 'G'};
  if (n == 4 && std::memcmp(head, kPng, 4) == 0) {
    ReadPng(bitmap, stream);
  } else if (n == 4 && std::memcmp(head, "XYZ1", 4) == 0) {
    ReadXyz(bitmap, stream);
  } else {
    ReadBmp(bitmap, stream);
  }
  if (bitmap.Empty()) throw EInvalidGraphic(kMsgInvalidPicture, "empty picture");
}

}  // namespace

void LoadImageFile(TKivrelBitmap& bitmap, const std::filesystem::path& fileName) {
  TMemoryStream stream = TMemoryStream::FromFile(fileName);
  try {
    Decode(bitmap, stream);
  } catch (EVskError& e) {
    // Decode knows only bytes, so the file name is added here before the same exception goes on.
    e.AddContext(fileName.string());
    throw;
  }
}

void LoadImageBytes(TKivrelBitmap& bitmap, std::vector<uint8_t> bytes) {
  TMemoryStream stream(std::move(bytes));
  Decode(bitmap, stream);
}

}  // namespace vsk
