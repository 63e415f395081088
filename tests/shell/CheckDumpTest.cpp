/*
 * Builds a small game in a temporary folder, runs the data check or the JSON dump on it and
 * compares the exit status and the text. SetUp writes a database, a map tree and two maps with
 * four missing resources; a test then replaces single files, often map 2, and calls Check, which
 * returns the status and hands back the report. Errors give status 1, while warnings and notes
 * leave it at 0. What SetUp planted stays in the report unless its file is replaced, so tests that
 * compare totals have to count it in.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/Translate.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/ImageFixtures.h"
#include "graphics/KivrelPng.h"
#include "platform/Language.h"
#include "shell/DataCheck.h"
#include "shell/DataDump.h"

namespace vsk {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
  // Some tests write into a folder that SetUp does not make, such as Movie, and opening a file
  // there would fail without this.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A game of two maps: map 1 has an event whose graphic exists, map 2 one
// whose graphic and sound are missing.
class CheckDump : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folder.
    game = fs::temp_directory_path() /
           ("vsk_chk_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, so no stray file gets
    // into the report.
    fs::remove_all(game);
    fs::create_directories(game / "CharSet");
    TKivrelSheet hero;
    hero.SetSize(288, 256);
    SavePng(hero, game / "CharSet" / "Hero.png");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before anything reads it.
    std::ofstream(game / "VSK_RT.ini") << "[VSK_RT]\nFullPackageFlag=1\n";
    TLcfDataBase db;
    db.system.titleName = "Opening";  // missing
    db.troops.Get(1)->name = "Slimes";
    TLcfEventScriptList cs;
    cs.Append({11510, 0, "Theme", {0, 100, 100, 50}});  // missing
    // An empty line closes a script. The dump lists it too, so a script of two commands has three
    // entries there.
    cs.Append({});
    db.commonEvents.Get(1)->SetScript(cs);
    db.SaveToFile(game);
    // Item 0 has no map file of its own. With maps 1 and 2 it makes the three items the tree dump
    // counts.
    tree.Get(0);
    for (int id : {1, 2}) {
      auto* item = tree.Get(id);
      item->nodeType = TLcfMapTreeItem::kMap;
      item->name = "Caf\xE9";  // CP1252
    }
    tree.startPosition.partyMapId = 1;
    tree.order = {0, 1, 2};
    WriteTree();

    TLcfMap m1;
    m1.width = 3;
    m1.height = 2;
    m1.lowerLayer.Resize(3, 2);
    m1.upperLayer.Resize(3, 2);
    // The last cell of the 3 by 2 map: column 2, row 1. The dump shows it at the end of the second
    // row, which tells rows from columns.
    m1.lowerLayer.SetTile(2, 1, 4042);
    auto* ev = m1.events.Get(1);
    // 0x80 is the euro sign in code pages 1250 and 1252 alike; the dump has to give it back in
    // UTF-8.
    ev->name = "\x80uro";
    ev->pages.Items(0)->graphicName = "hero";  // found ignoring case
    TLcfEventScriptList s;
    s.Append({10110, 0, "Hi", {}});
    s.Append({11550, 1, "Bell", {100, 100, 50}});
    s.Append({});
    ev->pages.Items(0)->SetScript(s);
    Write(game / "Map0001.lmu", m1.SaveFile());

    TLcfMap m2;
    m2.events.Get(3)->pages.Items(0)->graphicName = "Ghost";
    Write(game / "Map0002.lmu", m2.SaveFile());
  }
  void TearDown() override { fs::remove_all(game); }
  void WriteTree() { Write(game / "VSK_RT.lmt", tree.SaveFile()); }

  int Check(std::string& report) {
    TRuntimeDataOptions o;
    o.gameFolder = game;
    // Names a file that does not exist, so the settings of whoever runs the tests cannot change
    // the report.
    o.settingsFile = game / "no-settings.ini";
    std::ostringstream out;
    const int status = RunCheck(TRuntimeData(o), out);
    report = out.str();
    return status;
  }

  fs::path game;
  // Kept as a member so that a test can change it. A change reaches the check only after WriteTree
  // has saved it again.
  TLcfMapTree tree;
};

TEST_F(CheckDump, SoundGameHasOnlyWarningsForMissingResources) {
  std::string report;
  EXPECT_EQ(Check(report), 0) << report;
  EXPECT_NE(report.find("warning: Map0002.lmu: event 3, page 1: CharSet \"Ghost\""), std::string::npos) << report;
  EXPECT_NE(report.find("warning: Map0001.lmu: event 1, page 1, line 2: Sound \"Bell\""), std::string::npos) << report;
  // The map says "hero" and the file is Hero.png, so a report of it would mean that case was not
  // ignored.
  EXPECT_EQ(report.find("\"hero\""), std::string::npos) << report;
  EXPECT_NE(report.find("warning: VSK_RT.ldb: system, titleName: Title \"Opening\""), std::string::npos) << report;
  EXPECT_NE(report.find("warning: VSK_RT.ldb: commonEvents 1, line 1: Music \"Theme\""), std::string::npos) << report;
  // The four are Ghost, Bell, Opening and Theme, one for each resource SetUp left out.
  EXPECT_NE(report.find("0 errors, 4 warnings"), std::string::npos) << report;
}

// The report is the user's language throughout: what is wrong and the
// kinds, not only its frame; the game's names and the places stay.
TEST_F(CheckDump, ProblemsAreToldInTheUsersLanguage) {
  TLcfMap m;
  TLcfEventScriptList s;
  s.Append({1005, 0, "", {9}});  // common event 9 does not exist
  s.Append({});
  m.events.Get(3)->pages.Items(0)->SetScript(s);
  m.events.Get(3)->pages.Items(0)->graphicName = "Ghost";
  // Replaces SetUp's map 2 as a whole, so Ghost is named again here to keep its warning.
  Write(game / "Map0002.lmu", m.SaveFile());
  SetTextCatalogue(FindCatalogue({"de"}, CatalogueFolders()));
  std::string report;
  const int status = Check(report);
  // The catalogue is shared by the whole process, and later tests compare English text, so it is
  // taken back right after the run.
  SetTextCatalogue(nullptr);
  EXPECT_EQ(status, 0) << report;
  for (const char* line : {
           "Warnung: Map0002.lmu: event 3, page 1: CharSet \"Ghost\" ist weder im Spiel noch im Laufzeitpaket\n",
           "Warnung: Map0002.lmu: event 3, page 1, line 1: ruft das allgemeine Ereignis 9 auf, das es nicht gibt\n",
           "Warnungen nach Art: 1 fehlend: Title, 1 fehlend: Music, 1 fehlend: Sound, 1 fehlend: CharSet, "
           "1 fehlendes allgemeines Ereignis\n",
       })
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  EXPECT_EQ(report.find("is in neither"), std::string::npos) << report;
  // rfind with position 0 can match at the start alone, so the code page line must be the first of
  // the report.
  EXPECT_EQ(report.rfind("Codepage: 1250 (erkannt: WINDOWS-1250)\n", 0), 0u) << report;
}

TEST_F(CheckDump, NamesInTheGamesPageAreFoundUnderUtf8NamesAndThePageIsNamed) {
  // The ini names the page; the data names the picture "M\xDCHLE" (MÜHLE in
  // 1252) and the file is stored as "Mühle.png".
  std::ofstream(game / "VSK_RT.ini") << "[VSK_RT]\nFullPackageFlag=1\nEncoding=1252\n";
  fs::copy_file(game / "CharSet" / "Hero.png", game / "CharSet" / "M\xC3\xBChle.png");
  TLcfMap m2;
  // To match, the name has to be converted from page 1252 and then compared without regard to case
  // beyond ASCII: 0xDC is a capital letter, while the file name holds the small one.
  m2.events.Get(3)->pages.Items(0)->graphicName = "M\xDCHLE";
  Write(game / "Map0002.lmu", m2.SaveFile());
  std::string report;
  EXPECT_EQ(Check(report), 0) << report;
  EXPECT_EQ(report.rfind("code page: 1252 (key Encoding of VSK_RT.ini)\n", 0), 0u) << report;
  // Looks for the beginning of the name, so the warning would be found in whatever encoding the
  // rest was written.
  EXPECT_EQ(report.find("CharSet \"M"), std::string::npos) << report;
  // A name that is missing is reported in UTF-8.
  m2.events.Get(3)->pages.Items(0)->graphicName = "H\xFCtte";
  Write(game / "Map0002.lmu", m2.SaveFile());
  EXPECT_EQ(Check(report), 0) << report;
  EXPECT_NE(report.find("CharSet \"H\xC3\xBCtte\" is in neither"), std::string::npos) << report;
}

TEST_F(CheckDump, BrokenFilesAreErrorsWithTheProgramMessage) {
  // Map 2 cut short, map 3 listed but absent, no start position, and a
  // stray map file that no tree item lists, with a bad header.
  {
    std::ifstream in(game / "Map0002.lmu", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half the bytes are enough to get past the start of the file and then run out in the middle
    // of the data.
    bytes.resize(bytes.size() / 2);
    Write(game / "Map0002.lmu", bytes);
  }
  tree.Get(3)->nodeType = TLcfMapTreeItem::kMap;
  // The database holds troop 1, so an encounter with troop 2 points at nothing.
  tree.Get(1)->encounters.Get(1)->troopId = 2;
  tree.startPosition.partyMapId = 0;
  WriteTree();
  // A map tree saved under a map's name: the file is well formed, but its header is not that of a
  // map.
  TLcfMapTree wrong;
  // The name is in lower case, and the check must still take it for map 9.
  Write(game / "map0009.lmu", wrong.SaveFile());
  std::string report;
  // The status is 1 however many errors there are; it is not a count.
  EXPECT_EQ(Check(report), 1) << report;
  EXPECT_NE(report.find("error: Map0002.lmu: map 2: "), std::string::npos) << report;
  EXPECT_NE(report.find("error: VSK_RT.lmt: map 3: Map0003.lmu is missing: " + Message(kMsgMap)), std::string::npos) << report;
  EXPECT_NE(report.find("error: VSK_RT.lmt: start position: no start position for the party: " + Message(kMsgNoStartPosition)),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("error: map0009.lmu: map 9: "), std::string::npos) << report;
  EXPECT_NE(report.find(Message(kMsgBadHeader)), std::string::npos) << report;
  EXPECT_NE(report.find("error: VSK_RT.lmt: map 1, encounter 1: troop 2 does not exist: " + Message(kMsgTroop)),
            std::string::npos)
      << report;
}

TEST_F(CheckDump, OneProblemAtManyPlacesIsOneLineWithItsFirstPlaces) {
  TLcfMap m;
  TLcfEventScriptList s;
  for (int i = 0; i < 300; ++i) s.Append({11550, 0, "Bell", {100, 100, 50}});
  s.Append({});
  m.events.Get(4)->pages.Items(0)->SetScript(s);
  // The new map 2 names no graphic, so the Ghost warning is gone and three problems remain: Title,
  // Music and Sound.
  Write(game / "Map0002.lmu", m.SaveFile());
  std::string report;
  EXPECT_EQ(Check(report), 0) << report;
  // Map 1 names it once, map 2 three hundred times.
  EXPECT_NE(report.find("warning: Sound \"Bell\" is in neither the game nor the run-time package (301 places: "
                        "Map0001.lmu: event 1, page 1, line 2; Map0002.lmu: event 4, page 1, line 1; "
                        "Map0002.lmu: event 4, page 1, line 2; ...)\n"),
            std::string::npos)
      << report;
  // The code page line, three problems, the totals and the kinds.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 6) << report;
  // The totals count problems and not places: 301 uses of Bell are one warning.
  EXPECT_NE(report.find("\n0 errors, 3 warnings\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\nwarnings by kind: 1 missing Title, 1 missing Music, 1 missing Sound (301 places)\n"),
            std::string::npos)
      << report;
}

TEST_F(CheckDump, PicturesAreOpenedNotOnlyFound) {
  // A file that is no picture, a bitmap the sheets cannot take, and two
  // true-colour pictures: one of 300 colours (quantised: a note), one of 3.
  std::ofstream(game / "CharSet" / "Broken.png") << "x";
  {
    test::TBmpSpec spec{4, 2, 16, 0, 0, test::Bytes(16, 0x55), {}, false, 0};
    Write(game / "CharSet" / "Deep.bmp", test::BuildBmp(spec));
  }
  auto trueColour = [&](const char* name, int colours) {
    TKivrelBitmap b;
    b.SetFormat(24, 300, 1);
    for (int x = 0; x < 300; ++x) {
      b.ScanLine(0)[x * 3] = uint8_t(x % colours);
      // One byte can tell 256 colours apart, so the bits above it go into the second. With 300
      // colours, x = 299 gives 43 and 1, while x = 43 gives 43 and 0.
      b.ScanLine(0)[x * 3 + 1] = uint8_t((x % colours) >> 8);
    }
    TMemoryStream out;
    WritePng(b, out);
    out.SaveToFile(game / "CharSet" / name);
  };
  trueColour("Photo.png", 300);
  trueColour("Flat.png", 3);
  TLcfMap m;
  const char* names[] = {"Broken", "Deep", "Photo", "Flat", "Broken"};
  // Events 1 and 5 both name Broken, which makes it one error with two places.
  for (int i = 0; i < 5; ++i) m.events.Get(i + 1)->pages.Items(0)->graphicName = names[i];
  Write(game / "Map0002.lmu", m.SaveFile());
  std::string report;
  EXPECT_EQ(Check(report), 1) << report;
  EXPECT_NE(report.find("error: CharSet \"Broken\" cannot be shown: CharSet/Broken.png: Invalid BMP image"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("(2 places: Map0002.lmu: event 1, page 1; Map0002.lmu: event 5, page 1)"), std::string::npos)
      << report;
  EXPECT_NE(report.find("error: Map0002.lmu: event 2, page 1: CharSet \"Deep\" cannot be shown: CharSet/Deep.bmp: "
                        "Invalid picture (16 bits per pixel"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("note: Map0002.lmu: event 3, page 1: CharSet \"Photo\" (CharSet/Photo.png) has 300 colours "
                        "and is reduced to 255\n"),
            std::string::npos)
      << report;
  // Three colours fit without any reduction, so Flat.png gets no note although it is true colour
  // as well.
  EXPECT_EQ(report.find("Flat"), std::string::npos) << report;
  // The errors are Broken and Deep, the note is Photo, and the three warnings come from SetUp:
  // Title, Music and Sound.
  EXPECT_NE(report.find("\n2 errors, 3 warnings, 1 note\n"), std::string::npos) << report;
  // Three places, as Broken is named twice and Deep once.
  EXPECT_NE(report.find("\nerrors by kind: 2 unreadable picture (3 places)\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\nnotes by kind: 1 quantised picture\n"), std::string::npos) << report;
}

TEST_F(CheckDump, ScriptTargetsAndUnknownCommandsAreWarnings) {
  // Map 2's event 3 has one page; the tree holds maps 1 and 2; common event 1
  // exists. Codes 55555 and 4444 stand for codes the interpreter lacks.
  TLcfMap m;
  // Creates the event before the script is written. A new event brings one page with it, which the
  // calls below rely on.
  m.events.Get(3);
  TLcfEventScriptList s;
  s.Append({10810, 0, "", {2, 1, 1, 0}});      // teleport to map 2: fine
  s.Append({10810, 0, "", {7, 1, 1, 0}});      // map 7 is not in the tree
  s.Append({1005, 0, "", {1}});                // common event 1: fine
  s.Append({1005, 0, "", {9}});                // common event 9 does not exist
  s.Append({12330, 0, "", {0, 8, 0}});         // call: common event 8
  s.Append({12330, 0, "", {1, 3, 1}});         // event 3, page 1: fine
  // 10005 means the event the script belongs to, so the report speaks of event 3.
  s.Append({12330, 0, "", {1, 10005, 2}});     // this event's page 2: none
  s.Append({12330, 0, "", {1, 6, 1}});         // event 6 is not on the map
  s.Append({12330, 0, "", {2, 6, 9}});         // from variables: not judged
  s.Append({55555, 0, "", {}});                // unknown
  s.Append({12010, 0, "", {0, 1, 0}});         // a branch whose block ends
  s.Append({10110, 1, "Hi", {}});
  s.Append({55555, 1, "", {}});                // unknown, the body's last line
  s.Append({4444, 0, "", {}});                 // closes the block: any code
  s.Append({55555, 0, "", {}});                // unknown again
  s.Append({});
  m.events.Get(3)->pages.Items(0)->SetScript(s);
  Write(game / "Map0002.lmu", m.SaveFile());
  // Set up by hand because the Check helper passes no answer about command codes.
  TRuntimeDataOptions o;
  o.gameFolder = game;
  o.settingsFile = game / "no-settings.ini";
  std::ostringstream out;
  // The last argument tells which codes the interpreter knows: here everything but 55555 and 4444.
  EXPECT_EQ(RunCheck(o, out, {}, [](int32_t code) { return code != 55555 && code != 4444; }), 0);
  const std::string report = out.str();
  const std::string at = "Map0002.lmu: event 3, page 1, line ";
  for (const std::string& line : {
           "warning: " + at + "2: teleports to map 7, which is not in the map tree\n",
           "warning: " + at + "4: calls common event 9, which does not exist\n",
           "warning: " + at + "5: calls common event 8, which does not exist\n",
           "warning: " + at + "7: calls page 2 of event 3, which has no such page\n",
           "warning: " + at + "8: calls event 6, which is not on map 2\n",
           "warning: command code 55555 is not one the player knows; it is skipped (3 places: " + at + "10; " + at +
               "13; " + at + "15)\n",
       })
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  // The predicate refuses 4444 too, but it stands where a block ends, and there the check accepts
  // whatever code it finds.
  EXPECT_EQ(report.find("4444"), std::string::npos) << report;
  EXPECT_EQ(report.find("line 9:"), std::string::npos) << report;
  // A missing page is counted as a missing event, so page 2 of event 3 and event 6 make two.
  EXPECT_NE(report.find("1 missing map, 2 missing common event, 2 missing event, 1 unknown command (3 places)\n"),
            std::string::npos)
      << report;
  // Without the interpreter's answer, codes are not judged.
  std::ostringstream plain;
  RunCheck(o, plain);
  EXPECT_EQ(plain.str().find("55555"), std::string::npos) << plain.str();
}

// A skill an actor or class learns and a troop's monster are looked up when
// the game reaches them, and a missing one stops the game there: errors.
TEST_F(CheckDump, RecordsNamingMissingRecordsAreErrors) {
  TLcfDataBase db;
  // Starts from the saved database, so the records SetUp made stay and the new ones are added to
  // them.
  db.LoadFromFile(game);
  // Skill 1 and monster 2 have to exist, or the two links marked as fine would be reported as
  // well.
  db.skills.Get(1);
  db.monsters.Get(2);
  db.actors.Get(1)->learning.Get(1)->skillId = 1;  // fine
  db.actors.Get(1)->learning.Get(2)->skillId = 40;
  db.classes.Get(3)->learning.Get(1)->skillId = 41;
  db.troops.Get(1)->members.Get(1)->monsterId = 2;  // fine
  db.troops.Get(1)->members.Get(2)->monsterId = 50;
  db.SaveToFile(game);
  std::string report;
  EXPECT_EQ(Check(report), 1) << report;
  for (const char* line : {
           "error: VSK_RT.ldb: actors 1, learning 2: skill 40 does not exist: ",
           "error: VSK_RT.ldb: classes 3, learning 1: skill 41 does not exist: ",
           "error: VSK_RT.ldb: troops 1, members 2: monster 50 does not exist: ",
       })
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  // The actor's skill 40 and the class's skill 41 fall under one kind, although they sit in
  // different tables.
  EXPECT_NE(report.find("errors by kind: 2 missing skill, 1 missing monster\n"), std::string::npos) << report;
}

// The party put where the map has no cell stands there unseen and cannot
// walk back: teleports and start positions off their map are told, except
// along an axis the map loops on.
TEST_F(CheckDump, PlacesOffTheirMapAreWarnings) {
  TLcfMap m2;  // 20 by 15, looping east to west
  // Loops along x alone: 99 is accepted on a map 20 wide, while y = 15 is one past the last row,
  // 14.
  m2.scrollType = TLcfMap::kScrollHorizontal;
  TLcfEventScriptList s;
  s.Append({10810, 0, "", {1, 2, 1, 0}});    // map 1 is 3 by 2: its last cell
  // Map 1 is 3 wide, so its columns are 0 to 2 and x = 3 is the first one outside.
  s.Append({10810, 0, "", {1, 3, 1, 0}});    // one east of it
  s.Append({10810, 0, "", {1, 0, -1, 0}});   // one north of it
  s.Append({10810, 0, "", {2, 99, 3, 0}});   // map 2 loops east to west
  s.Append({10810, 0, "", {2, 3, 15, 0}});   // but not north to south
  s.Append({});
  m2.events.Get(3)->pages.Items(0)->SetScript(s);
  Write(game / "Map0002.lmu", m2.SaveFile());
  // Column 4 is off map 1 too, so the start position gives a fourth warning, reported under the
  // tree and not under a map.
  tree.startPosition.partyX = 4;
  WriteTree();
  std::string report;
  EXPECT_EQ(Check(report), 0) << report;
  const std::string at = "warning: Map0002.lmu: event 3, page 1, line ";
  for (const std::string& line : {
           at + "2: teleports to (3, 1) is outside map 1, which is 3 by 2 cells\n",
           at + "3: teleports to (0, -1) is outside map 1, which is 3 by 2 cells\n",
           at + "5: teleports to (3, 15) is outside map 2, which is 20 by 15 cells\n",
           std::string("warning: VSK_RT.lmt: start position: starts at (4, 0) is outside map 1, which is 3 by 2 cells\n"),
       })
    EXPECT_NE(report.find(line), std::string::npos) << line << report;
  // The first teleport goes to the last cell of map 1 and the fourth along the looping axis;
  // neither may be reported.
  EXPECT_EQ(report.find(at + "1:"), std::string::npos) << report;
  EXPECT_EQ(report.find(at + "4:"), std::string::npos) << report;
}

// A map naming a tileset that does not exist is drawn with tileset 1, and
// without tiles when there is none: the warning says which.
TEST_F(CheckDump, MissingTilesetSaysWhatTheMapIsDrawnWith) {
  TLcfMap m2;
  m2.chipSetId = 42;
  Write(game / "Map0002.lmu", m2.SaveFile());
  const struct {
    bool firstTileset;
    const char* said;
  } cases[] = {
      {true, "warning: Map0002.lmu: map 2: tileset 42 does not exist; tileset 1 is used\n"},
      {false, "warning: Map0002.lmu: map 2: tileset 42 does not exist, nor tileset 1: the map is drawn without tiles\n"},
  };
  for (const auto& c : cases) {
    TLcfDataBase db;
    // Loaded anew in each pass, so the second works on what the first has saved.
    db.LoadFromFile(game);
    if (!c.firstTileset) db.chipSets.Clear();
    db.SaveToFile(game);
    std::string report;
    Check(report);
    EXPECT_NE(report.find(c.said), std::string::npos) << report;
  }
}

TEST_F(CheckDump, UnknownChunksOfRealFilesPass) {
  // Real databases carry empty top-level chunks no table reads; real maps
  // chunks no field describes.
  {
    std::ofstream db(game / "VSK_RT.ldb", std::ios::binary | std::ios::app);
    // The length is given because the text contains zero bytes; without it the string would end
    // after the first byte.
    db << std::string("\x1a\x00\x1b\x00\x1c\x00\x1f\x00", 8);
  }
  TLcfMap m;
  std::vector<uint8_t> bytes = m.SaveFile();
  // Taken off so that the extra chunk lies inside the record. The last 0 pushed below closes the
  // record again.
  bytes.pop_back();  // the record's closing 0
  // 0x63 is the chunk number 99, then come its length 2 and two bytes of content.
  for (uint8_t b : {0x63, 0x02, 0x07, 0x07, 0x00}) bytes.push_back(b);  // chunk 99, 2 bytes
  Write(game / "Map0002.lmu", bytes);
  std::string report;
  EXPECT_EQ(Check(report), 0) << report;
  EXPECT_NE(report.find("0 errors"), std::string::npos) << report;
}

TEST_F(CheckDump, BrokenDatabaseIsAnError) {
  // The length byte 11 matches the header text, so the header can be read and the failure comes
  // from what follows it, which breaks off after two bytes.
  std::ofstream(game / "VSK_RT.ldb", std::ios::binary) << "\x0bLcfDataBase\x0b\x85";
  std::string report;
  EXPECT_EQ(Check(report), 1);
  EXPECT_NE(report.find("error: VSK_RT.ldb: database: "), std::string::npos) << report;
}

TEST_F(CheckDump, DumpDatabaseAsJson) {
  std::ostringstream out;
  ASSERT_EQ(RunDump(game, "database", out), 0);
  const auto j = nlohmann::json::parse(out.str());
  EXPECT_EQ(j["system"]["titleName"], "Opening");
  // Arrays in the dump go by position and not by id: troop 1 is entry 0.
  EXPECT_EQ(j["troops"][0]["name"], "Slimes");
  // SetUp leaves the trigger alone, so this is the value a new common event starts with.
  EXPECT_EQ(j["commonEvents"][0]["trigger"], 5);
  EXPECT_EQ(j["commonEvents"][0]["script"][0]["string"], "Theme");
  EXPECT_EQ(j["commonEvents"][0]["script"][0]["parameters"], nlohmann::json::parse("[0,100,100,50]"));
  EXPECT_TRUE(j["actors"].is_array());
  EXPECT_TRUE(j["vocabulary"].is_object());
}

TEST_F(CheckDump, DumpShowsRecordsByName) {
  // A new database, not the one from SetUp: saving it replaces that file, so the dump shows just
  // what is set here.
  TLcfDataBase db;
  TLcfPlayerItem& actor = *db.actors.Get(1);
  // Level 1 gets 11 and level 99 gets 109, stored at indexes 0 and 98. Curve 2 must come out under
  // the name attack.
  for (int level = 1; level <= 99; ++level) actor.curves.values[2][level - 1] = int16_t(10 + level);
  actor.curves.values[0][98] = 9999;
  actor.battleCommands.ids[0] = 1;
  actor.battleCommands.ids[1] = 4;
  actor.initialEquipment[0] = 300;
  // Slot 4 is the last of the five, so a shifted order of the equipment names would show up.
  actor.initialEquipment[4] = 7;
  actor.learning.Get(1)->level = 5;
  actor.learning.Get(1)->skillId = 12;
  // Ranks are written for the states and attributes there are.
  for (int id = 1; id <= 3; ++id) db.states.Get(id), db.attributes.Get(id);
  // The count is stored apart from the list, so the two have to be set together.
  actor.stateRankCount = 3;
  actor.stateRanks = {2, 0, 4};
  TLcfJobItem& job = *db.classes.Get(1);
  job.learning.Get(2)->level = 9;
  job.attributeRankCount = 2;
  job.attributeRanks = {1, 3};
  db.skills.Get(1)->stateSetCount = 2;
  db.skills.Get(1)->stateSet = {0, 1};
  db.battlerAnimations.Get(1);
  db.SaveToFile(game);
  for (const char* page : {"1252", "932"}) {
    SCOPED_TRACE(page);
    std::ostringstream out, err;
    ASSERT_EQ(RunDump(game, "database", 0, out, err, page), 0) << err.str();
    EXPECT_EQ(out.str().find("\"chunk"), std::string::npos) << "a field named by its chunk number";
    const auto j = nlohmann::json::parse(out.str());
    const auto& a = j["actors"][0];
    ASSERT_EQ(a["curves"].size(), 6u);
    EXPECT_EQ(a["curves"]["attack"].size(), 99u);
    EXPECT_EQ(a["curves"]["attack"][0], 11);
    EXPECT_EQ(a["curves"]["attack"][98], 109);
    EXPECT_EQ(a["curves"]["maxHP"][98], 9999);
    // This curve was not filled, so its first value is still 0.
    EXPECT_EQ(a["curves"]["maxSP"][0], 0);
    // Two ids were set; the remaining five places of the seven are written as -1.
    EXPECT_EQ(a["battleCommands"], nlohmann::json::parse("[1, 4, -1, -1, -1, -1, -1]"));
    EXPECT_EQ(a["initialEquipment"],
              nlohmann::json::parse(R"({"weapon": 300, "shield": 0, "armor": 0, "helmet": 0, "accessory": 7})"));
    EXPECT_EQ(a["learning"], nlohmann::json::parse(R"([{"id": 1, "level": 5, "skillId": 12}])"));
    EXPECT_EQ(a["stateRanks"], nlohmann::json::parse("[2, 0, 4]"));
    // The class's one learning entry has id 2 and still is entry 0.
    EXPECT_EQ(j["classes"][0]["learning"][0]["level"], 9);
    EXPECT_EQ(j["classes"][0]["attributeRanks"], nlohmann::json::parse("[1, 3]"));
    EXPECT_EQ(j["skills"][0]["stateSet"], nlohmann::json::parse("[0, 1]"));
    // The player's own pose names read as the page reads every text.
    const std::string pose = j["battlerAnimations"][0]["poses"][3]["name"];
    // Page 932 has no letter for the accented e, so under it just the text before that letter is
    // compared.
    const std::string expected = std::string(page) == "1252" ? "Utilise une comp\xC3\xA9tence" : "Utilise une comp";
    EXPECT_EQ(pose.rfind(expected, 0), 0u) << pose;
    // Converting a name that is already UTF-8 once more would turn its byte 0xC3 into the first of
    // these letters under 1252 and into the second under 932.
    EXPECT_EQ(pose.find("\xC3\x83"), std::string::npos) << pose;  // "Ã"
    EXPECT_EQ(pose.find("\xEF\xBE\x83"), std::string::npos) << pose;  // half-width "ﾃ"
  }
}

TEST_F(CheckDump, MissingTreeIsAnError) {
  fs::remove(game / "VSK_RT.lmt");
  std::string report;
  EXPECT_EQ(Check(report), 1);
  EXPECT_NE(report.find("error: VSK_RT.lmt"), std::string::npos) << report;
}

TEST_F(CheckDump, DumpMapAsJson) {
  std::ostringstream out;
  ASSERT_EQ(RunDump(game, "map 1", out), 0);
  const auto j = nlohmann::json::parse(out.str());
  EXPECT_EQ(j["id"], 1);
  EXPECT_EQ(j["width"], 3);
  // The outer list holds the rows and the inner ones the columns, so tile (2, 1) is at [1][2].
  EXPECT_EQ(j["lowerLayer"], nlohmann::json::parse("[[0,0,0],[0,0,4042]]"));
  // An untouched cell is 10000 in the upper layer, unlike the 0 of the lower one.
  EXPECT_EQ(j["upperLayer"][1][2], 10000);
  const auto& ev = j["events"][0];
  EXPECT_EQ(ev["name"], "\xE2\x82\xACuro");
  const auto& script = ev["pages"][0]["script"];
  ASSERT_EQ(script.size(), 3u);
  EXPECT_EQ(script[1], nlohmann::json::parse(R"({"code":11550,"indent":1,"string":"Bell","parameters":[100,100,50]})"));
  // SetUp sets no page condition; 1 is the actor a new page starts with.
  EXPECT_EQ(ev["pages"][0]["condition"]["actorId"], 1);
}

TEST_F(CheckDump, DumpMapTreeAsJson) {
  std::ostringstream out;
  ASSERT_EQ(RunDump(game, "maptree", out), 0);
  const auto j = nlohmann::json::parse(out.str());
  // Maps 1 and 2 and item 0.
  EXPECT_EQ(j["items"].size(), 3u);
  EXPECT_EQ(j["items"][1]["name"], "Caf\xC3\xA9");
  EXPECT_EQ(j["items"][1]["music"]["name"], "(OFF)");
  EXPECT_EQ(j["order"], nlohmann::json::parse("[0,1,2]"));
  EXPECT_EQ(j["startPosition"]["partyMapId"], 1);
}

TEST_F(CheckDump, DumpSaysWhichPageItReadsTheTextIn) {
  // The rows go up in precedence: detection from the text when nothing is named, then the key in
  // the ini file, then the option, which wins over the key.
  struct Case {
    std::string option, ini, said;
  } cases[] = {
      {"", "", "vsk_rt: code page 1250 (detected: WINDOWS-1250)\n"},  // "Café" and "€uro" are all it has
      {"", "932", "vsk_rt: code page 932 (key Encoding of VSK_RT.ini)\n"},
      {"1251", "932", "vsk_rt: code page 1251 (option --encoding)\n"},
  };
  for (const Case& c : cases) {
    // Writes the whole file again for each row, so a key from the row before is gone.
    std::ofstream(game / "VSK_RT.ini") << "[VSK_RT]\nFullPackageFlag=1\n" << (c.ini.empty() ? "" : "Encoding=" + c.ini + "\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunDump(game, "maptree", 0, out, err, c.option), 0) << err.str();
    // The notice goes to the error stream, which keeps the other stream pure JSON, and it must be
    // the one thing written there.
    EXPECT_EQ(err.str(), c.said);
  }
}

TEST_F(CheckDump, MapsTheGeneratorCannotTakeAreWarnings) {
  struct TRow {
    int32_t w, h;
    bool warned;
  };
  // A width of 2 is too small however tall the map is. At width 3 the height decides: 2 is too
  // small and 4 is enough.
  const TRow rows[] = {{3, 2, true}, {2, 20, true}, {3, 4, false}, {20, 15, false}};
  for (const auto& r : rows) {
    TLcfMap m;
    m.width = r.w;
    m.height = r.h;
    m.lowerLayer.Resize(r.w, r.h);
    m.upperLayer.Resize(r.w, r.h);
    m.generatorEnabled = 1;
    Write(game / "Map0002.lmu", m.SaveFile());
    std::string report;
    EXPECT_EQ(Check(report), 0) << report;
    // The comparison turns the search into a yes or no, so one check covers both the rows with a
    // warning and those without.
    EXPECT_EQ(report.find("warning: Map0002.lmu: map 2: a map of " + std::to_string(r.w) + " by " +
                          std::to_string(r.h) + " tiles is too small to generate") != std::string::npos,
              r.warned)
        << report;
  }
}

TEST_F(CheckDump, MoviesThatCannotPlayAreWarnings) {
  TLcfMap m;
  TLcfEventScriptList s;
  s.Append({11560, 0, "Noise", {0, 0, 0, 320, 240}});
  s.Append({11560, 0, "Noise", {0, 0, 0, 320, 240}});
  s.Append({});
  m.events.Get(1)->pages.Items(0)->SetScript(s);
  Write(game / "Map0002.lmu", m.SaveFile());
  std::vector<uint8_t> noise(3000);
  // A fixed formula, so the file is the same in each run: entry 1 is 7919 >> 3 = 989, cut to 221.
  // The bytes do not form a movie.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 7919 >> 3);
  // The file has to exist, or the check would report a missing movie instead of one that cannot be
  // played.
  Write(game / "Movie" / "Noise.avi", noise);
  std::string report;
  EXPECT_EQ(Check(report), 0) << report;
  // Both lines name it: one problem, told once with its places.
  EXPECT_NE(report.find("warning: Movie \"Noise\" cannot be played (DirectShow Error("), std::string::npos) << report;
  EXPECT_NE(report.find("(2 places: Map0002.lmu: event 1, page 1, line 1; Map0002.lmu: event 1, page 1, line 2)"),
            std::string::npos)
      << report;
}

TEST_F(CheckDump, DumpErrors) {
  std::ostringstream out, err;
  // There is no map 7 in the game, so the name of the part is right and the lookup fails.
  EXPECT_EQ(RunDump(game, "map", 7, out, err), 1);
  // An unknown part and, below, a map number that is not a number must fail with the same status.
  EXPECT_EQ(RunDump(game, "maps", 0, out, err), 1);
  EXPECT_EQ(RunDump(game, "map x", out), 1);
  // The three calls share this stream, so a failed dump may not leave even the beginning of a
  // document in it.
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace vsk
