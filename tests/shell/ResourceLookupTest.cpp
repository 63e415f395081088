#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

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
  // A folder of the name's spelling is not a file.
  fs::create_directories(game / "CharSet" / "dir.png");
  EXPECT_FALSE(d.FindResourceFile("dir", "CharSet", kPictureExtensions).Found());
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
