#pragma once
// Writes the files of the demo game folder.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Canvas.h"

namespace demo {

inline constexpr const char kGameTitle[] = "Lanterns of Elmbrook";

class TDemoWriter {
 public:
  explicit TDemoWriter(std::filesystem::path root);

  // A file is rewritten only when its bytes change, so that a rebuild leaves
  // the folder's time stamps (and anything the player wrote there) alone.
  void Bytes(const std::string& relative, const std::vector<uint8_t>& bytes);
  void Text(const std::string& relative, const std::string& text);
  // A palettised PNG through the player's own picture writer.
  void Picture(const std::string& folder, const std::string& name, const TCanvas& canvas);
  static std::vector<uint8_t> PictureBytes(const TCanvas& canvas);

  int Count() const { return count_; }
  // Removes files an older build wrote that this one did not, so renamed
  // resources do not linger; save games are kept.
  int RemoveStale();

 private:
  std::filesystem::path root_;
  int count_ = 0;
  std::set<std::filesystem::path> written_;
};

}  // namespace demo
