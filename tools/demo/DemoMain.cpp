// vsk_demo OUTPUT_DIR: writes the bundled demo game, "Lanterns of Elmbrook",
// into OUTPUT_DIR. Everything is drawn, composed and laid out in code, and
// the same program always writes the same bytes.
#include <cstdio>
#include <exception>
#include <memory>
#include <filesystem>
#include <string>

#include "Art.h"
#include "Database.h"
#include "MapPlans.h"
#include "Maps.h"
#include "Movie.h"
#include "DemoWriter.h"
#include "Dungeon.h"
#include "Music.h"
#include "Sounds.h"
#include "data/DataBaseObj.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vsk_demo OUTPUT_DIR\n");
    return 2;
  }
  try {
    demo::TDemoWriter out(argv[1]);
    out.Text("VSK_RT.ini", "[VSK_RT]\r\nGameTitle=" + std::string(demo::kGameTitle) + "\r\nFullPackageFlag=1\r\n");
    for (const auto& p : demo::AllPictures()) out.Picture(p.folder, p.name, p.canvas);
    out.Bytes("Music/Lanterns.mid", demo::ComposeTitleTheme());
    out.Bytes("Music/Elmbrook.mid", demo::ComposeTownTheme());
    out.Bytes("Music/OpenRoad.mid", demo::ComposeFieldTheme());
    out.Bytes("Music/Skirmish.mid", demo::ComposeBattleTheme());
    for (const auto& s : demo::AllSounds()) out.Bytes("Sound/" + s.name + ".wav", s.bytes);
    out.Bytes("Movie/Lanterns.avi", demo::WriteAvi(demo::ComposeLanternMovie()));
    auto db = std::make_unique<vsk::TLcfDataBase>();
    demo::BuildDatabase(*db);
    out.Bytes(vsk::kDataBaseFileName, db->SaveToBytes());
    demo::TWorldPlan world = demo::PlanWorld();
    demo::AddHollow(world);
    vsk::TLcfMapTree tree;
    demo::BuildMapTree(world, demo::kGameTitle, tree);
    demo::FinishHollow(tree);
    out.Bytes(vsk::kMapTreeFileName, tree.SaveFile());
    for (const auto& map : demo::BuildMaps(world)) {
      demo::FinishHollow(*map);
      out.Bytes(vsk::MapFileName(map->Id), map->SaveFile());
    }
    const int removed = out.RemoveStale();
    std::printf("vsk_demo: %d files in %s (%d stale removed)\n", out.Count(), argv[1], removed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vsk_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
