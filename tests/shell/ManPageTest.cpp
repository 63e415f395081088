#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "shell/CommandLine.h"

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
