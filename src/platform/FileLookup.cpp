#include "platform/FileLookup.h"

namespace vsk {

namespace fs = std::filesystem;

std::string FoldCase(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

fs::path FindEntryNoCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  fs::path exact = folder / name;
  if (fs::exists(exact, ec)) return exact;
  const std::string want = FoldCase(name);
  fs::directory_iterator it(folder, ec), end;
  if (ec) return {};
  for (; it != end; it.increment(ec)) {
    if (ec) return {};
    const std::string entry = it->path().filename().string();
    if (entry.size() == want.size() && FoldCase(entry) == want) return it->path();
  }
  return {};
}

fs::path FindFileNoCase(const fs::path& folder, const std::vector<std::string>& components) {
  if (components.empty()) return {};
  fs::path at = folder;
  for (const auto& c : components) {
    at = FindEntryNoCase(at, c);
    if (at.empty()) return {};
  }
  std::error_code ec;
  return fs::is_regular_file(at, ec) ? at : fs::path();
}

}  // namespace vsk
