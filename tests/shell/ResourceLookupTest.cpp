#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "common/VskError.h"
#include "graphics/GR_Resource.h"
#include "platform/FileLookup.h"
#include "platform/Settings.h"
#include "shell/RuntimeData.h"

namespace vsk {
namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& p, const std::string& content = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

// A game folder, a package folder and a settings file in a fresh temporary
// folder; an outside folder holds files that must never be found.
class ResourceLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("vsk_res_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    game = root / "game";
    rtp = root / "rtp";
    fs::create_directories(game);
    fs::create_directories(rtp);
    settings = root / "config" / "settings.ini";
  }
  void TearDown() override { fs::remove_all(root); }

  TRuntimeData Data(std::string rtpOverride = "", bool noRtp = false) {
    TRuntimeDataOptions o;
    o.gameFolder = game;
    o.rtpOverride = std::move(rtpOverride);
    o.noRtp = noRtp;
    o.settingsFile = settings;
    o.report = &report;
    return TRuntimeData(o);
  }
  void SetPackageSetting(const fs::path& p) {
    TSettingsStore s;
    s.Set(kRuntimePackageKey, kRuntimePackageValue, p.string());
    ASSERT_TRUE(s.SaveToFile(settings));
  }

  fs::path root, game, rtp, settings;
  std::ostringstream report;
};

TEST_F(ResourceLookup, GameFileWinsOverPackageAndFirstExtensionWins) {
  Touch(rtp / "Music" / "Town.mid");
  Touch(game / "Music" / "Town.mp3");
  Touch(game / "Title" / "Logo.png");
  Touch(game / "Title" / "Logo.bmp");
  SetPackageSetting(rtp);
  auto d = Data();
  EXPECT_EQ(d.FindResourceFile("Town", "Music", kMusicExtensions).path, game / "Music" / "Town.mp3");
  EXPECT_EQ(d.FindResourceFile("Logo", "Title", kPictureExtensions).path, game / "Title" / "Logo.bmp");
  Touch(rtp / "Music" / "Field.wav");
  EXPECT_EQ(d.FindResourceFile("Field", "Music", kMusicExtensions).path, rtp / "Music" / "Field.wav");
}

TEST_F(ResourceLookup, EmptyAndMissingNamesAreNotFound) {
  Touch(fs::current_path() / ("vsk_cwd_" + std::to_string(::getpid()) + ".wav"));
  auto d = Data();
  EXPECT_FALSE(d.FindResourceFile("", "Sound", kSoundExtensions).Found());
  // A bare name is never opened relative to the working folder.
  const std::string cwdName = "vsk_cwd_" + std::to_string(::getpid());
  auto r = d.FindResourceFile(cwdName, "Sound", kSoundExtensions);
  EXPECT_FALSE(r.Found());
  EXPECT_EQ(r.name, cwdName);
  fs::remove(fs::current_path() / (cwdName + ".wav"));
}

TEST_F(ResourceLookup, NamesResolveIgnoringCaseInsideTheirFolder) {
  Touch(game / "charset" / "HERO.Png");
  Touch(game / "Picture" / "sub" / "Map.bmp");
  auto d = Data();
  EXPECT_EQ(d.FindResourceFile("hero", "CharSet", kPictureExtensions).path, game / "charset" / "HERO.Png");
  EXPECT_EQ(d.FindResourceFile("SUB\\map", "Picture", kPictureExtensions).path, game / "Picture" / "sub" / "Map.bmp");
  EXPECT_EQ(d.FindResourceFile("sub/map", "Picture", kPictureExtensions).path, game / "Picture" / "sub" / "Map.bmp");
  // A folder of the name's spelling is not a file (a fresh lookup: listings
  // are kept once read).
  fs::create_directories(game / "CharSet" / "dir.png");
  EXPECT_FALSE(Data().FindResourceFile("dir", "CharSet", kPictureExtensions).Found());
}

// Names in the game's code page against folders whose entries are stored
// in UTF-8 (as unpacking and version control write them) or, in folders
// unpacked without conversion, in the game's own bytes.
TEST_F(ResourceLookup, NamesInTheGamesPageFindUtf8Entries) {
  struct Case {
    int page;
    std::vector<std::string> entries;  // in Picture, as bytes on disk
    std::string name;                  // as the game's data spells it
    std::string found;                 // the entry found, "" for none
    bool refused = false;
  } cases[] = {
      {1252, {"M\xC3\xBChle.png"}, "M\xFChle", "M\xC3\xBChle.png"},       // Mühle
      {1252, {"M\xC3\xBChle.png"}, "M\xDCHLE", "M\xC3\xBChle.png"},       // MÜHLE finds Mühle
      {1252, {"R\xC3\x84UBERH\xC3\x96HLE.png"}, "R\xE4uberh\xF6hle", "R\xC3\x84UBERH\xC3\x96HLE.png"},
      {1252, {"M\xFChle.png"}, "M\xDChle", "M\xFChle.png"},                 // raw 1252 bytes on disk
      {1252, {"Stra\xC3\x9F" "e.png"}, "STRASSE", ""},                      // one letter for one
      {1252, {"\xC5\x92uvre.png"}, "\x9Cuvre", "\xC5\x92uvre.png"},        // œ and Œ
      {1250, {"\xC5\xB9r\xC3\xB3" "d\xC5\x82o.png"}, "\x9Fr\xF3" "d\xB3o", "\xC5\xB9r\xC3\xB3" "d\xC5\x82o.png"},
      {1251, {"\xD0\x97\xD0\xB0\xD0\xBC\xD0\xBE\xD0\xBA.png"}, "\xC7\xC0\xCC\xCE\xCA",
       "\xD0\x97\xD0\xB0\xD0\xBC\xD0\xBE\xD0\xBA.png"},                 // ЗАМОК finds Замок
      {1253, {"\xCE\x9A\xCE\xAC\xCF\x83\xCF\x84\xCF\x81\xCE\xBF.png"}, "\xCA\xA2\xD3\xD4\xD1\xCF",
       "\xCE\x9A\xCE\xAC\xCF\x83\xCF\x84\xCF\x81\xCE\xBF.png"},         // ΚΆΣΤΡΟ finds Κάστρο
      {932, {"\xE5\x8B\x87\xE8\x80\x85.png"}, "\x97\x45\x8E\xD2", "\xE5\x8B\x87\xE8\x80\x85.png"},  // 勇者
      // ソフト: the second byte of ソ is a backslash, which splits nothing.
      {932, {"\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.png"}, "\x83\x5C\x83\x74\x83\x67",
       "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88.png"},
      {932, {"\xEF\xBC\xA1\xEF\xBC\xA2.png"}, "\x82\x81\x82\x82", "\xEF\xBC\xA1\xEF\xBC\xA2.png"},  // ａｂ finds ＡＢ
      {932, {"\x83\x4A\x83\x69.png"}, "\x83\x4A\x83\x69", "\x83\x4A\x83\x69.png"},  // カナ, raw bytes on disk
      {932, {"\xEF\xBD\xB6\xEF\xBE\x85.png"}, "\xB6\xC5", "\xEF\xBD\xB6\xEF\xBE\x85.png"},  // half-width ｶﾅ
      {936, {"\xE6\xA3\xAE\xE6\x9E\x97.png"}, "\xC9\xAD\xC1\xD6", "\xE6\xA3\xAE\xE6\x9E\x97.png"},  // 森林
      {949, {"\xEC\x88\xB2.png"}, "\xBD\xA3", "\xEC\x88\xB2.png"},                                  // 숲
      {950, {"\xE6\xA3\xAE\xE6\x9E\x97.png"}, "\xB4\xCB\xAA\x4C", "\xE6\xA3\xAE\xE6\x9E\x97.png"},  // 森林
      // The exact spelling first, then the first of the others by bytes.
      {1252, {"hero.png", "HERO.png"}, "HERO", "HERO.png"},
      {1252, {"hero.png", "HERO.png"}, "Hero", "HERO.png"},
      // Data whose bytes are already UTF-8: the bytes as they stand.
      {1252, {"M\xC3\xBChle.png"}, "M\xC3\xBChle", "M\xC3\xBChle.png"},
      // Folders in the name convert too.
      {1252, {"D\xC3\xB6rfer/M\xC3\xBChle.png"}, "d\xF6rfer\\M\xFChle", "D\xC3\xB6rfer/M\xC3\xBChle.png"},
      {932, {"\xE3\x82\xBD/a.png"}, "\x83\x5C\\a", "\xE3\x82\xBD/a.png"},
      // The safe-name rules hold for the split in the page and for the result.
      {932, {"a.png"}, "\x83\x5C\\..\\a", "", true},
      {932, {"a.png"}, "\x83/../a", "", true},  // "/" is never a second byte
      {1252, {"a.png"}, "M\xFChle\\..\\..\\a", "", true},
  };
  for (const Case& c : cases) {
    fs::remove_all(game / "Picture");
    for (const auto& e : c.entries) Touch(game / "Picture" / e);
    auto d = Data();
    d.SetCodePage(std::to_string(c.page));
    const TResourceFile r = d.FindResourceFile(c.name, "Picture", kPictureExtensions);
    const std::string label = std::to_string(c.page) + " " + c.name;
    EXPECT_EQ(r.refused, c.refused) << label;
    if (c.found.empty())
      EXPECT_FALSE(r.Found()) << label << " -> " << r.path;
    else
      EXPECT_EQ(r.path, game / "Picture" / c.found) << label;
  }
}

TEST_F(ResourceLookup, FolderListingsAreReadOnceAndForgottenOnAPageChange) {
  Touch(game / "Picture" / "a.png");
  auto d = Data();
  EXPECT_TRUE(d.FindResourceFile("a", "Picture", kPictureExtensions).Found());
  Touch(game / "Picture" / "b.png");
  EXPECT_FALSE(d.FindResourceFile("b", "Picture", kPictureExtensions).Found());
  // Raw names on disk read differently in another page: listings start over.
  d.SetCodePage("932");
  EXPECT_TRUE(d.FindResourceFile("b", "Picture", kPictureExtensions).Found());
}

TEST(FoldNameUtf8, CapitalsOfThePagesLetters) {
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "ABC"},
      {"m\xC3\xBChle", "M\xC3\x9CHLE"},                 // ü
      {"\xC3\xBF", "\xC5\xB8"},                          // ÿ to Ÿ
      {"\xC3\x9F\xC3\xB7", "\xC3\x9F\xC3\xB7"},          // ß and ÷ stay
      {"\xC5\x82\xC4\x85\xC5\xBC", "\xC5\x81\xC4\x84\xC5\xBB"},  // łąż
      {"\xC4\xB1i", "\xC4\xB1I"},                        // dotless i keeps its form
      {"\xCF\x82\xCF\x83\xCE\xAC", "\xCE\xA3\xCE\xA3\xCE\x86"},  // ςσά
      {"\xD1\x91\xD0\xB6", "\xD0\x81\xD0\x96"},          // ёж
      {"\xEF\xBD\x81", "\xEF\xBC\xA1"},                  // full-width a
      {"\xE3\x81\x82", "\xE3\x81\x82"},                  // kana have no case
      {"a\xFC\xC3", "A\xFC\xC3"},                        // not UTF-8: the bytes stay
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FoldNameUtf8(in), out) << in;
  EXPECT_TRUE(IsValidUtf8("M\xC3\xBChle"));
  EXPECT_FALSE(IsValidUtf8("M\xFChle"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));       // over-long "/"
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));   // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xE3\x81"));       // cut short
}

TEST_F(ResourceLookup, HostileNamesNeverReachOutside) {
  // Files an escaping name could reach: beside the game, at the root of the
  // temporary folder, and in the game folder itself (outside "Picture").
  Touch(root / "x.png");
  Touch(game / "x.png");
  Touch(game / "b.png");
  Touch(root / "outside" / "y.png");
  Touch(game / "Picture" / "a" / "keep.png");
  SetPackageSetting(rtp);
  auto d = Data();
  const std::string hostile[] = {
      "../../x",
      "../x",
      "..\\..\\x",
      "a\\..\\b",
      "a/../../b",
      "./x",
      ".",
      "..",
      "/etc/passwd",
      "\\etc\\passwd",
      (root / "x").string(),
      "C:x",
      "c:\\x",
      std::string("x\0.png", 6),
      std::string("a\0/../x", 7),
      std::string(5000, 'a'),
      std::string(300, 'b'),
      "a//keep",
      "a\\",
      "../outside/y",
  };
  for (const auto& name : hostile) {
    auto r = d.FindResourceFile(name, "Picture", kPictureExtensions);
    EXPECT_FALSE(r.Found()) << name << " -> " << r.path;
  }
  // The legitimate neighbour still resolves.
  EXPECT_TRUE(d.FindResourceFile("a\\keep", "Picture", kPictureExtensions).Found());
  // The same in the double-byte pages, where a separator may hide behind a
  // lead byte or be the second byte of a character.
  const std::string doubleByte[] = {
      "\x83\x5C..\\..\\x", "\x81\\..\\x", "\x83/../x", "a\\\x83\\..\\..\\x", "\x83", "..\\\x83\x5C",
      std::string("\x83\0/../x", 6), "\xFE\xFE/../../x", "\x81\x5C\x81\x5C/../x",
  };
  for (const char* page : {"932", "936", "949", "950"}) {
    d.SetCodePage(page);
    for (const auto& name : hostile) EXPECT_FALSE(d.FindResourceFile(name, "Picture", kPictureExtensions).Found()) << page << " " << name;
    for (const auto& name : doubleByte) EXPECT_FALSE(d.FindResourceFile(name, "Picture", kPictureExtensions).Found()) << page << " " << name;
    EXPECT_TRUE(d.FindResourceFile("a\\keep", "Picture", kPictureExtensions).Found()) << page;
  }
}

TEST_F(ResourceLookup, PackageFolderComesFromOverrideSettingOrRtpFolder) {
  EXPECT_TRUE(Data().RuntimePackageFolder().empty());
  EXPECT_FALSE(Data().CanStart());
  // A folder "RTP" beside the game is used and written to the setting.
  fs::create_directories(game / "RTP");
  EXPECT_EQ(Data().RuntimePackageFolder(), game / "RTP");
  TSettingsStore s;
  ASSERT_TRUE(s.LoadFromFile(settings));
  EXPECT_EQ(s.Get(kRuntimePackageKey, kRuntimePackageValue, ""), (game / "RTP").string());
  // The setting wins over the folder; --rtp over both; --no-rtp means none.
  SetPackageSetting(rtp);
  EXPECT_EQ(Data().RuntimePackageFolder(), rtp);
  EXPECT_EQ(Data("/elsewhere").RuntimePackageFolder(), "/elsewhere");
  EXPECT_TRUE(Data("", true).RuntimePackageFolder().empty());
  EXPECT_TRUE(Data("", true).CanStart());
}

TEST_F(ResourceLookup, CommandLineOptions) {
  TCommandLine cl;
  cl.rtp = "/opt/rtp";
  cl.noRtp = true;
  const auto o = RuntimeDataOptionsFor(cl, game);
  EXPECT_EQ(o.gameFolder, game);
  EXPECT_EQ(o.rtpOverride, "/opt/rtp");
  EXPECT_TRUE(o.noRtp);
}

TEST_F(ResourceLookup, FullPackageFlag) {
  const struct {
    const char* ini;
    bool set;
  } cases[] = {
      {"[VSK_RT]\nFullPackageFlag=1\n", true},
      {"[vsk_rt]\nfullpackageflag=2\n", true},
      {"[VSK_RT]\nFullPackageFlag=0\n", false},
      {"[VSK_RT]\nFullPackageFlag=yes\n", false},
      {"[VSK_RT]\nFullPackageFlag=\n", false},
      {"[Other]\nFullPackageFlag=1\n", false},
  };
  EXPECT_FALSE(Data().IsFullPackage());
  for (const auto& c : cases) {
    Touch(game / "VSK_RT.ini", c.ini);
    EXPECT_EQ(Data().IsFullPackage(), c.set) << c.ini;
    EXPECT_EQ(Data().CanStart(), c.set) << c.ini;
  }
}

TEST_F(ResourceLookup, MissingResourcesAreReportedOnce) {
  auto d = Data("", true);
  EXPECT_TRUE(d.NoRuntimePackage());
  d.ReportMissing("Sound", "Bell");
  d.ReportMissing("Sound", "Bell");
  d.ReportMissing("Music", "Bell");
  const std::string text = report.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(ResourceLookup, MissingResourceLineSaysWhatBecomesOfIt) {
  // A full-package game (or one with a package set) that lacks a file has
  // nothing standing in for it: the line must not blame a missing package.
  const struct {
    bool noRtp;
    const char* said;
    const char* notSaid;
  } cases[] = {
      {true, "(replaced: no run-time package)", "not played"},
      {false, "(not played: neither the game's folder nor the run-time package holds it)", "replaced"},
  };
  for (const auto& c : cases) {
    report.str("");
    auto d = Data(rtp.string(), c.noRtp);
    d.ReportMissing("Music", "Town");
    const std::string text = report.str();
    EXPECT_NE(text.find("missing resource \"Town\" in Music " + std::string(c.said)), std::string::npos) << text;
    EXPECT_EQ(text.find(c.notSaid), std::string::npos) << text;
  }
}

TEST_F(ResourceLookup, OggMusicAndSoundsAreFound) {
  Touch(game / "Music" / "Theme.ogg");
  Touch(game / "Sound" / "Bell.OGG");
  Touch(game / "Music" / "Both.mp3");
  Touch(game / "Music" / "Both.ogg");
  auto d = Data(rtp.string());
  EXPECT_EQ(d.FindResourceFile("Theme", "Music", kMusicExtensions).path, game / "Music" / "Theme.ogg");
  EXPECT_EQ(d.FindResourceFile("Bell", "Sound", kSoundExtensions).path, game / "Sound" / "Bell.OGG");
  EXPECT_EQ(d.FindResourceFile("Both", "Music", kMusicExtensions).path, game / "Music" / "Both.mp3");
}

TEST_F(ResourceLookup, MissingPictureErrorNamesItInUtf8) {
  // The name as the data holds it, in the game's page; the error the player
  // shows and prints is UTF-8.
  const struct {
    const char* page;
    std::string name, shown;
  } cases[] = {
      {"1252", "Ausdr\xFC" "cke", "Ausdr\xC3\xBC" "cke"},
      {"932", "\x92\xAC\x95\xC0\x82\xDD", "\xE7\x94\xBA\xE4\xB8\xA6\xE3\x81\xBF"},
  };
  auto d = Data(rtp.string());
  for (const auto& c : cases) {
    d.SetCodePage(c.page);
    try {
      ResolvePicture(d, "Picture", c.name);
      ADD_FAILURE() << c.page;
    } catch (const EVskError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + c.shown + "\"");
      EXPECT_EQ(e.Context(), "Picture/" + c.shown);
    }
  }
}

TEST_F(ResourceLookup, RiffFiles) {
  Touch(game / "a.wav", "RIFF....WAVE");
  Touch(game / "b.mid", "MThd");
  Touch(game / "c.wav", "RI");
  EXPECT_TRUE(IsRiffFile(game / "a.wav"));
  EXPECT_FALSE(IsRiffFile(game / "b.mid"));
  EXPECT_FALSE(IsRiffFile(game / "c.wav"));
  EXPECT_FALSE(IsRiffFile(game / "none.wav"));
}

TEST_F(ResourceLookup, PersonalFolderUsesTheGivenFolder) {
  TRuntimeDataOptions o;
  o.documentsFolder = root / "docs";
  EXPECT_EQ(TRuntimeData(o).PersonalFolder(), root / "docs");
  EXPECT_FALSE(TRuntimeData(TRuntimeDataOptions{}).PersonalFolder().empty());
}

}  // namespace
}  // namespace vsk
