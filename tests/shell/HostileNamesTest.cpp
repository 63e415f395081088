// Names from data files that try to leave the game folder, run through the
// loaders the game uses: the picture loader of the graphic objects, and the
// system state's music and sound requests with the game's resource service.
// Valid files wait at every place an escaping name could reach, so a name
// that got through would load or play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/VskError.h"
#include "data/SaveContainer.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_Resource.h"
#include "graphics/ImageFixtures.h"
#include "graphics/KivrelSheet.h"
#include "platform/Settings.h"
#include "shell/LS_Base.h"
#include "shell/LGD_System.h"
#include "shell/RuntimeData.h"

namespace vsk {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> TinyBmp() {
  test::TBmpSpec s;
  s.width = 2;
  s.height = 2;
  s.rows = {1, 2, 3, 4};
  return test::BuildBmp(s);
}

const std::vector<uint8_t> kRiff = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};

std::vector<std::string> EscapingNames(const fs::path& root) {
  return {
      "../../x",
      "../x",
      "..\\..\\x",
      "..\\x",
      "a\\..\\b",
      "a/../b",
      "./x",
      "..",
      "/etc/passwd",
      "\\etc\\passwd",
      (root / "x").string(),
      (root / "game" / "x").string(),
      "C:x",
      "c:\\x",
      std::string("b\0", 2),
      std::string("x\0.bmp", 6),
      std::string("a\0/../../x", 10),
      std::string(5000, 'a'),
      std::string(300, 'b'),
      std::string(100000, '/'),
      "../outside/x",
      "a/",
  };
}

// A game folder with a package; files named "x" and "b" beside the game, at
// the root, in the game folder outside the resource folders, and in the
// resource folders' sub-folder "a" (reachable only through "a/../b").
class HostileNames : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("vsk_hostile_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    game = root / "game";
    rtp = root / "rtp";
    for (const fs::path& dir : {root, game, root / "outside", game / "Picture" / "a", rtp / "Picture"}) {
      for (const char* stem : {"x", "b", "passwd"}) {
        Write(dir / (std::string(stem) + ".bmp"), TinyBmp());
        Write(dir / (std::string(stem) + ".wav"), kRiff);
        Write(dir / (std::string(stem) + ".mid"), {'M', 'T', 'h', 'd'});
      }
    }
    Write(game / "Picture" / "Fine.bmp", TinyBmp());
    Write(game / "Sound" / "Fine.wav", kRiff);
    Write(game / "Music" / "Fine.mid", {'M', 'T', 'h', 'd'});
    settings = root / "config" / "settings.ini";
    TSettingsStore s;
    s.Set(kRuntimePackageKey, kRuntimePackageValue, rtp.string());
    ASSERT_TRUE(s.SaveToFile(settings));
  }
  void TearDown() override { fs::remove_all(root); }

  TRuntimeData Data(bool noRtp) {
    TRuntimeDataOptions o;
    o.gameFolder = game;
    o.noRtp = noRtp;
    o.settingsFile = settings;
    o.report = &report;
    return TRuntimeData(o);
  }

  fs::path root, game, rtp, settings;
  std::ostringstream report;
};

TEST_F(HostileNames, PicturesAreNeverLoadedFromOutside) {
  for (bool noRtp : {false, true}) {
    const TRuntimeData data = Data(noRtp);
    const TSheetLoader load = SheetLoaderFrom(data);
    TKivrelSheet sheet;
    sheet.AutoSize = true;
    load("Picture", "Fine", sheet);
    ASSERT_EQ(sheet.Width(), 2);
    for (const std::string& name : EscapingNames(root)) {
      const std::string shown = name.substr(0, 40);
      // With or without the package the name is never looked up: the
      // picture stays empty and the game goes on, told once on stderr.
      TKivrelSheet fresh;
      fresh.AutoSize = true;
      EXPECT_NO_THROW(load("Picture", name, fresh)) << shown;
      EXPECT_EQ(fresh.Width(), 0) << shown;
      // The scenes' own picture lookup (title, game over) behaves alike.
      EXPECT_TRUE(FindPictureFile(&data, "Picture", name).empty()) << shown;
    }
    // A name that is merely missing keeps the missing-file rule.
    if (noRtp) {
      EXPECT_NO_THROW(load("Picture", "Absent", sheet));
    } else {
      EXPECT_THROW(load("Picture", "Absent", sheet), EVskError);
    }
  }
  EXPECT_NE(report.str().find("is not looked up"), std::string::npos);
  // Reported names never carry raw control bytes to the terminal.
  EXPECT_EQ(report.str().find('\0'), std::string::npos);
}

TEST_F(HostileNames, MusicAndSoundsStaySilentAndTheGameGoesOn) {
  const TRuntimeData data = Data(false);
  std::vector<fs::path> played, started;
  int stops = 0;
  TLcfgSystem system;
  TSystemServices svc;
  svc.Resolve = [&data](const std::string& folder, const std::string& name) {
    return ResolveGameResource(data, folder, name);
  };
  svc.PlaySound = [&played](const fs::path& f, const TLcfSound&) { played.push_back(f); };
  svc.StartMusic = [&started](const fs::path& f, const TLcfMusic&) { started.push_back(f); };
  svc.StopMusic = [&stops] { ++stops; };
  system.SetServices(svc);

  TLcfSound fine;
  fine.name = "Fine";
  system.PlaySound(fine);
  TLcfMusic fineMusic;
  fineMusic.name = "Fine";
  system.PlayMusic(fineMusic);
  ASSERT_EQ(played, std::vector<fs::path>{game / "Sound" / "Fine.wav"});
  ASSERT_EQ(started, std::vector<fs::path>{game / "Music" / "Fine.mid"});

  for (const std::string& name : EscapingNames(root)) {
    const std::string shown = name.substr(0, 40);
    TLcfSound sound;
    sound.name = name;
    TLcfMusic music;
    music.name = name;
    const int stopsBefore = stops;
    EXPECT_NO_THROW(system.PlaySound(sound)) << shown;
    EXPECT_NO_THROW(system.PlayMusic(music, true)) << shown;
    EXPECT_EQ(stops, stopsBefore + 1) << shown;
  }
  EXPECT_EQ(played.size(), 1u);
  EXPECT_EQ(started.size(), 1u);
}

// A save file is outside input too: the faces of its header and the face
// and music of its system state go through the same lookups.
TEST_F(HostileNames, NamesFromASaveStayInsideTheGame) {
  const TRuntimeData data = Data(false);
  // A picture that got through would leave the outside file's colours.
  auto inked = [](const TKivrelSheet& sheet) {
    const size_t n = size_t(sheet.Width()) * size_t(sheet.Height());
    return std::any_of(sheet.Pixels(), sheet.Pixels() + n, [](uint8_t p) { return p != 0; });
  };
  Write(game / "FaceSet" / "Fine.bmp", TinyBmp());
  TKivrelSheet fine;
  fine.SetSize(48, 48);
  LoadFace(fine, data, "Fine", 0);
  ASSERT_TRUE(inked(fine));
  for (const std::string& name : EscapingNames(root)) {
    const std::string shown = name.substr(0, 40);
    TLcfgSaveHeader header;
    header.timeStamp = 1;
    header.faces[0].name = name;
    TLcfgSystem saved;
    saved.faceName = name;
    saved.currentMusic.name = name;
    TCatalogBaseItem* records[] = {&header, &saved};
    TLcfgSaveHeader emptyRecord;
    const std::vector<uint8_t> bytes = WriteSaveSections([&](int id) -> const TCatalogBaseItem& {
      return id == 100 || id == 101 ? *records[id - 100] : emptyRecord;
    });

    TLcfgSaveHeader readHeader;
    TLcfgSystem system;
    TSystemServices svc;
    svc.Resolve = [&data](const std::string& folder, const std::string& n) {
      return ResolveGameResource(data, folder, n);
    };
    std::vector<fs::path> started;
    svc.StartMusic = [&started](const fs::path& f, const TLcfMusic&) { started.push_back(f); };
    TKivrelSheet messageFace;
    svc.ReloadFace = [&](const std::string& face, int32_t index, bool flipped) {
      LoadFace(messageFace, data, face, index, flipped);
    };
    system.SetServices(svc);
    TSaveSectionReader reader;
    reader.Record = [&](int id) -> TCatalogBaseItem* {
      return id == 100 ? static_cast<TCatalogBaseItem*>(&readHeader) : id == 101 ? &system : nullptr;
    };
    TMemoryStream s(bytes);
    EXPECT_NO_THROW(ReadSaveSections(s, "Save01.lsd", reader)) << shown;
    EXPECT_EQ(readHeader.faces[0].name, name) << shown;
    EXPECT_FALSE(inked(messageFace)) << shown;
    TKivrelSheet slotFace;
    slotFace.SetSize(48, 48);
    EXPECT_NO_THROW(LoadFace(slotFace, data, readHeader.faces[0].name, 0)) << shown;
    EXPECT_FALSE(inked(slotFace)) << shown;
    EXPECT_NO_THROW(system.PlayMusic(system.currentMusic, true)) << shown;
    EXPECT_TRUE(started.empty()) << shown;
  }
}

}  // namespace
}  // namespace vsk
