/*
 * Checks where a game's saves go: the demo folders inside the program folder are sent to the user
 * data folder, while other folders keep an empty save folder. It also checks how that data folder
 * is worked out from XDG_DATA_HOME and HOME. Both tests change the process environment through a
 * scoped guard, so the guard has to stand before the call that reads the variable.
 */
#include "game/GameFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace vsk {
namespace {

namespace fs = std::filesystem;

// Restores one environment variable when the test ends.
struct TEnvVar {
  std::string name;
  std::optional<std::string> old;
  TEnvVar(std::string n, const char* value) : name(std::move(n)) {
    // Copied, because setenv may overwrite the storage getenv points into. If the variable was
    // unset, old stays empty and the destructor unsets it again.
    if (const char* v = std::getenv(name.c_str())) old = v;
    if (value)
      ::setenv(name.c_str(), value, 1);
    else
      ::unsetenv(name.c_str());
  }
  ~TEnvVar() {
    if (old)
      ::setenv(name.c_str(), old->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
};

// A program folder with the demos a build writes beside it, and a copy of
// one elsewhere.
TEST(GameFolder, OnlyTheBundledDemoSavesInTheUserDataFolder) {
  const fs::path root = fs::temp_directory_path() / ("vsk_folders_" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* sub : {"bin/demo", "bin/demo_ja", "bin/demo_traditional", "bin/mygame", "copy/demo"}) fs::create_directories(root / sub);
  const fs::path program = root / "bin";
  TEnvVar data("XDG_DATA_HOME", (root / "data").c_str());
  struct TCase {
    fs::path folder;
    fs::path saves;  // empty: beside the game
  } cases[] = {
      {program / "demo", root / "data" / "vsk_rt" / "demo"},
      {program / "demo_ja", root / "data" / "vsk_rt" / "demo_ja"},
      {program / "demo_traditional", root / "data" / "vsk_rt" / "demo_traditional"},
      {root / "copy" / ".." / "bin" / "." / "demo", root / "data" / "vsk_rt" / "demo"},
      {root / "copy" / "demo", {}},
      {program / "mygame", {}},
  };
  for (const TCase& c : cases) {
    TGameFacts facts;
    // The path is kept as given, but the saves go by the folder it leads to: copy/../bin/./demo
    // saves in data/vsk_rt/demo.
    ApplyGameFolder(c.folder, facts, program);
    EXPECT_EQ(facts.GameFolder, c.folder);
    EXPECT_EQ(facts.SaveFolder, c.saves) << c.folder;
    EXPECT_FALSE(facts.ExeReadOnly);
  }
  fs::remove_all(root);
}

TEST(GameFolder, DataFolderFollowsTheDesktop) {
  TEnvVar home("HOME", "/home/someone");
  {
    TEnvVar data("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(DataFolder(), fs::path("/srv/data/vsk_rt"));
  }
  // Unset, empty and relative values all fall back to .local/share under HOME.
  for (const char* unset : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    TEnvVar data("XDG_DATA_HOME", unset);
    EXPECT_EQ(DataFolder(), fs::path("/home/someone/.local/share/vsk_rt")) << (unset ? unset : "(unset)");
  }
}

}  // namespace
}  // namespace vsk
