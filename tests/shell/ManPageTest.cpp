#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/Settings.h"
#include "shell/CommandLine.h"
#include "shell/PlayerSettings.h"

namespace vsk {
namespace {

std::string Packaged(const char* name) {
  std::ifstream in(std::string(VSK_PACKAGING_DIR "/") + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// "--game DIR" for every option the manual's OPTIONS section describes.
std::set<std::string> ManOptions(const std::string& page) {
  const size_t begin = page.find("\n.SH OPTIONS"), end = page.find("\n.SH", begin + 1);
  std::istringstream section(page.substr(begin, end - begin));
  std::set<std::string> out;
  std::string line, previous;
  const std::regex item(R"re(^\.BI? (\S+)(?: "\s*(\S+)")?$)re");
  while (std::getline(section, line)) {
    std::smatch m;
    if (previous == ".TP" && std::regex_match(line, m, item)) {
      std::string name = std::regex_replace(m[1].str(), std::regex(R"re(\\-)re"), "-");
      out.insert(m[2].matched ? name + " " + m[2].str() : name);
    }
    previous = line;
  }
  return out;
}

// The manual and --help list the same options, with the same arguments, and
// --help gives each its own line.
TEST(ManPage, ListsEveryOptionOfHelp) {
  const std::string page = Packaged("vsk_rt.6");
  ASSERT_FALSE(page.empty()) << "packaging/vsk_rt.6 not found";
  std::set<std::string> fromHelp;
  const std::string help = HelpText();
  for (const TOptionHelp& o : OptionHelp()) {
    const std::string option = *o.Argument ? std::string(o.Name) + " " + o.Argument : o.Name;
    fromHelp.insert(option);
    EXPECT_NE(help.find("\n  " + option + " "), std::string::npos) << option;
  }
  EXPECT_EQ(ManOptions(page), fromHelp);
  for (const char* section : {"WORDS", "KEYS", "FILES", "SETTINGS"})
    EXPECT_NE(page.find(std::string("\n.SH ") + section + "\n"), std::string::npos) << section;
  for (const char* word : {"TestPlay", "BattleTest", "HideTitle", "Window"})
    EXPECT_NE(page.find(std::string(".B ") + word + "\n"), std::string::npos) << word;
}

std::string Section(const std::string& page, const char* name) {
  const size_t begin = page.find(std::string("\n.SH ") + name + "\n");
  return begin == std::string::npos ? std::string() : page.substr(begin, page.find("\n.SH ", begin + 1) - begin);
}

// Every key the player itself reads while a game runs is named by --help
// and by the manual's KEYS section.
TEST(ManPage, HelpAndManualNameEveryHotKey) {
  const std::string keys = Section(Packaged("vsk_rt.6"), "KEYS"), help = HelpText();
  // As regular expressions: each key a term of its own.
  for (const std::string key : {"F1", "F4", "F5", "F11", "F12", "Tab", "Alt\\+Enter"}) {
    EXPECT_TRUE(std::regex_search(keys, std::regex("(\\n|, )" + key + "(\\n|,)"))) << key;
    EXPECT_TRUE(std::regex_search(help, std::regex("\\b" + key + "\\b"))) << key;
  }
}

// Every key the settings screen writes to settings.ini is described in the
// manual's SETTINGS section, under its own section name.
TEST(ManPage, DescribesEverySettingWritten) {
  const std::string settings = Section(Packaged("vsk_rt.6"), "SETTINGS");
  ASSERT_FALSE(settings.empty());
  TPlayerSettings s;
  s.FullScreen = true;
  s.SoundFont = "/usr/share/sounds/sf2/x.sf2";
  // A binding is written only when it is not the default: letters A, B, ...
  for (int b = 0; b < kBindableCount; ++b) s.Bindings.Assign(b, 0, 'A' + b);
  TSettingsStore store;
  s.Save(store);
  std::istringstream ini(store.SaveToString());
  std::string line, section;
  int keys = 0;
  while (std::getline(ini, line)) {
    if (line.size() > 2 && line.front() == '[') {
      section = line;
      EXPECT_NE(settings.find(section), std::string::npos) << section;
    } else if (const size_t eq = line.find('='); eq != std::string::npos) {
      std::string key = line.substr(0, eq);
      // The pad buttons are described together, "DecisionPad ... UpPad".
      if (key.size() > 3 && key.compare(key.size() - 3, 3, "Pad") == 0) key = "DecisionPad";
      EXPECT_TRUE(std::regex_search(settings, std::regex("\\b" + key + "\\b"))) << section << " " << key;
      ++keys;
    }
  }
  EXPECT_GE(keys, 10 + kBindableCount);
}

// The manual and the metainfo name the version being built.
TEST(ManPage, NamesThisVersion) {
  EXPECT_NE(Packaged("vsk_rt.6").find("\"vsk_rt " VSK_VERSION "\""), std::string::npos);
  EXPECT_NE(Packaged("vsk_rt.metainfo.xml").find("<release version=\"" VSK_VERSION "\""), std::string::npos);
}

// Every option --help lists is one the command line takes.
TEST(ManPage, HelpListsOnlyRealOptions) {
  for (const TOptionHelp& o : OptionHelp()) {
    std::vector<std::string> args{o.Name};
    if (*o.Argument) args.push_back(std::string(o.Name) == "--screenshot" ? "1:x.png" : std::string(o.Name) == "--dump" ? "database" : "1");
    TCommandLine cl;
    EXPECT_FALSE(ParseCommandLine(args, cl).has_value()) << o.Name;
  }
}

}  // namespace
}  // namespace vsk
