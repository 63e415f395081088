#pragma once
// A small ini store (sections of key=value lines). It stands in for the
// registry value of the run-time package and for the display profile, and
// reads the game's own initialisation file. Section and key names compare
// without regard to case; values are kept as bytes.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vsk {

class TSettingsStore {
 public:
  // Reads a file; a missing or unreadable file gives an empty store.
  bool LoadFromFile(const std::filesystem::path& path);
  // Writes the store, creating the folder; false when it cannot be written.
  bool SaveToFile(const std::filesystem::path& path) const;
  void LoadFromString(const std::string& text);
  std::string SaveToString() const;

  std::optional<std::string> Get(const std::string& section, const std::string& key) const;
  std::string Get(const std::string& section, const std::string& key, const std::string& def) const;
  int GetInt(const std::string& section, const std::string& key, int def) const;
  void Set(const std::string& section, const std::string& key, const std::string& value);
  void Remove(const std::string& section, const std::string& key);

 private:
  struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::map<std::string, std::map<std::string, std::string, NoCase>, NoCase> sections_;
};

// The player's own settings file ($XDG_CONFIG_HOME/vsk_rt/settings.ini,
// fallback ~/.config/vsk_rt/settings.ini); VSK_RT_CONFIG_DIR overrides the
// folder (tests and headless runs use it).
std::filesystem::path SettingsFilePath();

}  // namespace vsk
