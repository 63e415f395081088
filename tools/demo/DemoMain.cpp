// vsk_demo OUTPUT_DIR [LANGUAGE]: writes the bundled demo game, "Lanterns of
// Elmbrook", into OUTPUT_DIR. Everything is drawn, composed and laid out in
// code, and the same program always writes the same bytes. With a language
// ("de" or "ja") the same game is written translated, its text in the
// language's code page and its files under translated UTF-8 names.
// (vsk_demo --builtin FILE writes the player's built-in pictures and sounds
// instead, see Builtin.h.)
#include <cstdio>
#include <exception>
#include <memory>
#include <filesystem>
#include <string>

#include "Art.h"
#include "Builtin.h"
#include "Database.h"
#include "Localize.h"
#include "MapPlans.h"
#include "Maps.h"
#include "Movie.h"
#include "DemoWriter.h"
#include "Dungeon.h"
#include "Music.h"
#include "Sounds.h"
#include "data/DataBaseObj.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--builtin") {
    try {
      demo::WriteBuiltinAssets(argv[2]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vsk_demo: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  const demo::TLanguage* language = argc == 3 ? demo::FindLanguage(argv[2]) : nullptr;
  if (argc < 2 || argc > 3 || (argc == 3 && !language)) {
    std::fprintf(stderr, "usage: vsk_demo OUTPUT_DIR [de|ja] | vsk_demo --builtin SOURCE_FILE\n");
    return 2;
  }
  // A file's name on disk (UTF-8) and a word of game text (in the page).
  auto file = [&](const std::string& name) { return language ? demo::Translate(*language, name) : name; };
  auto text = [&](const std::string& s) { return language ? demo::GameText(*language, s) : s; };
  try {
    demo::TDemoWriter out(argv[1]);
    out.Text("VSK_RT.ini", "[VSK_RT]\r\nGameTitle=" + text(demo::kGameTitle) + "\r\nFullPackageFlag=1\r\n");
    for (const auto& p : demo::AllPictures()) out.Picture(p.folder, file(p.name), p.canvas);
    out.Bytes("Music/" + file("Lanterns") + ".mid", demo::ComposeTitleTheme());
    out.Bytes("Music/" + file("Elmbrook") + ".mid", demo::ComposeTownTheme());
    out.Bytes("Music/" + file("OpenRoad") + ".mid", demo::ComposeFieldTheme());
    out.Bytes("Music/" + file("Skirmish") + ".mid", demo::ComposeBattleTheme());
    for (const auto& s : demo::AllSounds()) out.Bytes("Sound/" + file(s.name) + ".wav", s.bytes);
    out.Bytes("Movie/" + file("Lanterns") + ".avi", demo::WriteAvi(demo::ComposeLanternMovie()));
    auto db = std::make_unique<vsk::TLcfDataBase>();
    demo::BuildDatabase(*db);
    demo::TWorldPlan world = demo::PlanWorld();
    demo::AddHollow(world);
    vsk::TLcfMapTree tree;
    demo::BuildMapTree(world, demo::kGameTitle, tree);
    demo::FinishHollow(tree);
    auto maps = demo::BuildMaps(world);
    for (auto& map : maps) demo::FinishHollow(*map);
    if (language) {
      for (int id = 1; id <= vsk::dbBattlerAnimations; ++id) {
        if (vsk::TCatalog* table = db->CatalogTable(id))
          demo::LocalizeCatalog(*language, *table);
        else if (vsk::TCatalogBaseItem* record = db->RecordTable(id))
          demo::LocalizeRecord(*language, *record);
      }
      demo::LocalizeCatalog(*language, tree);
      for (auto& map : maps) demo::LocalizeRecord(*language, *map);
    }
    out.Bytes(vsk::kDataBaseFileName, db->SaveToBytes());
    out.Bytes(vsk::kMapTreeFileName, tree.SaveFile());
    for (const auto& map : maps) out.Bytes(vsk::MapFileName(map->Id), map->SaveFile());
    const int removed = out.RemoveStale();
    std::printf("vsk_demo: %d files in %s (%d stale removed)\n", out.Count(), argv[1], removed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vsk_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
