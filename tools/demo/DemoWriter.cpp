/*
 * Turns text, canvases and raw bytes into files under one root folder. Text and Picture reduce
 * their input to a byte vector and pass it to Bytes, the one place that writes to disk. Bytes
 * records each path in written_, and RemoveStale deletes regular files missing from that set, so
 * it must run after the last write.
 */
#include "DemoWriter.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "data/StreamUtils.h"
#include "graphics/KivrelPng.h"

namespace demo {

TDemoWriter::TDemoWriter(std::filesystem::path root) : root_(std::move(root)) {
  std::filesystem::create_directories(root_);
}

void TDemoWriter::Bytes(const std::string& relative, const std::vector<uint8_t>& bytes) {
  const auto path = root_ / relative;
  std::filesystem::create_directories(path.parent_path());
  ++count_;
  // Recorded before the comparison below, so a file left untouched still survives RemoveStale,
  // which looks paths up in the same normalised form.
  written_.insert(path.lexically_normal());
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == bytes) return;
    }
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

int TDemoWriter::RemoveStale() {
  namespace fs = std::filesystem;
  // Gathered first and deleted afterwards, so the folder does not change while the iterator walks
  // it.
  std::vector<fs::path> stale;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (!entry.is_regular_file()) continue;
    const fs::path p = entry.path().lexically_normal();
    const std::string name = p.filename().string();
    // "Save%.2d.lsd" in the game folder itself.
    const bool save = p.parent_path() == root_.lexically_normal() && name.size() == 10 &&
                      (name.rfind("Save", 0) == 0 || name.rfind("save", 0) == 0) &&
                      name.substr(6) == ".lsd";
    if (!save && !written_.count(p)) stale.push_back(p);
  }
  for (const auto& p : stale) fs::remove(p);
  return static_cast<int>(stale.size());
}

void TDemoWriter::Text(const std::string& relative, const std::string& text) {
  Bytes(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

void TDemoWriter::Picture(const std::string& folder, const std::string& name, const TCanvas& canvas) {
  Bytes(folder + "/" + name + ".png", PictureBytes(canvas));
}

std::vector<uint8_t> TDemoWriter::PictureBytes(const TCanvas& canvas) {
  vsk::TKivrelPng bitmap;
  // Eight bits per pixel: the canvas cells are palette indexes and are copied as they stand, with
  // the palette beside them.
  bitmap.SetFormat(8, canvas.Width(), canvas.Height());
  for (int i = 0; i < 256; ++i) {
    const TRgb c = canvas.Palette()[i];
    bitmap.Palette[i] = vsk::TPaletteEntry{c.r, c.g, c.b, 0};
  }
  for (int y = 0; y < canvas.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < canvas.Width(); ++x) row[x] = canvas.At(x, y);
  }
  vsk::TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return stream.Bytes();
}

}  // namespace demo
