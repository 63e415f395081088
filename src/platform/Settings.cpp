/*
 * Keeps ini text as a map of sections, each a map of keys to values, and turns it back into text.
 * The file functions wrap the string ones, and the getters and setters work on the same maps.
 * Loading replaces the whole store. Comments and the original order are not kept: a save writes
 * sections and keys in the order of NoCase.
 */
#include "platform/Settings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Paths.h"

namespace vsk {

// Two names are the same entry when neither sorts before the other, so "Audio" and "AUDIO" share
// one, under the spelling stored first. The unsigned char parameters matter: std::tolower is
// undefined for negative values, which bytes from 0x80 up would give as plain char.
bool TSettingsStore::NoCase::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

static std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
  return s.substr(a, b - a);
}

void TSettingsStore::LoadFromString(const std::string& text) {
  sections_.clear();
  std::istringstream in(text);
  std::string line, section;
  bool first = true;
  while (std::getline(in, line)) {
    // A UTF-8 byte order mark would otherwise hide a '[' or ';' at the start of the first line.
    if (first && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    first = false;
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      // For "[Audio]" the bracket is at 6, so 5 characters are taken. Without a closing bracket
      // the rest of the line is the name.
      section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      continue;
    }
    // Only the first '=' splits, so a value may contain more of them. Keys ahead of any header go
    // to the section with the empty name.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    // The first occurrence of a key wins, as with the platform's ini reader.
    sections_[section].emplace(key, Trim(line.substr(eq + 1)));
  }
}

std::string TSettingsStore::SaveToString() const {
  std::ostringstream out;
  for (const auto& [name, keys] : sections_) {
    out << '[' << name << "]\n";
    for (const auto& [k, v] : keys) out << k << '=' << v << '\n';
    out << '\n';
  }
  return out.str();
}

bool TSettingsStore::LoadFromFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Without this, a failed load would leave the entries of an earlier one in place.
    sections_.clear();
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  LoadFromString(ss.str());
  return true;
}

bool TSettingsStore::SaveToFile(const std::filesystem::path& path) const {
  std::error_code ec;
  // The error is not looked at here: if the folder could not be made, opening the temporary file
  // below fails and reports it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // Write beside and rename, so a crash never leaves half a settings file.
  const auto tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << SaveToString();
    if (!out) return false;
  }
  std::filesystem::rename(tmp, path, ec);
  if (!ec) KeepWrittenFiles();
  return !ec;
}

std::optional<std::string> TSettingsStore::Get(const std::string& section, const std::string& key) const {
  auto s = sections_.find(section);
  if (s == sections_.end()) return std::nullopt;
  auto k = s->second.find(key);
  if (k == s->second.end()) return std::nullopt;
  return k->second;
}

std::string TSettingsStore::Get(const std::string& section, const std::string& key, const std::string& def) const {
  return Get(section, key).value_or(def);
}

int TSettingsStore::GetInt(const std::string& section, const std::string& key, int def) const {
  auto v = Get(section, key);
  // strtol reads an empty string as 0 with nothing left over, so without this test an empty value
  // would give 0 instead of def.
  if (!v || v->empty()) return def;
  char* end = nullptr;
  const long n = std::strtol(v->c_str(), &end, 10);
  // The whole value must be a number: "12" gives 12, while "12px" gives def.
  if (!end || *end != '\0') return def;
  // Held at the ends of the int range rather than wrapped round.
  return int(std::clamp<long>(n, INT_MIN, INT_MAX));
}

void TSettingsStore::Set(const std::string& section, const std::string& key, const std::string& value) {
  sections_[section][key] = value;
}

void TSettingsStore::Remove(const std::string& section, const std::string& key) {
  auto s = sections_.find(section);
  if (s == sections_.end()) return;
  s->second.erase(key);
  // An emptied section would otherwise still be saved as a bare header.
  if (s->second.empty()) sections_.erase(s);
}

std::filesystem::path SettingsFilePath() { return ConfigFolder() / "settings.ini"; }

}  // namespace vsk
