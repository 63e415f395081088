// vsk_demo OUTPUT_DIR [LANGUAGE|traditional]: writes the bundled demo game,
// "Lanterns of Elmbrook", into OUTPUT_DIR. Everything is drawn, composed and
// laid out in code, and the same program always writes the same bytes. With a
// language ("de" or "ja") the same game is written translated, its text in
// the language's code page and its files under translated UTF-8 names. With
// "traditional" it is the English game with its battles in the traditional
// layout (the status beside the commands, the monsters listed by name)
// instead of the gauge layout.
// (vsk_demo --builtin FILE writes the player's built-in pictures and sounds
// instead, see Builtin.h.)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "Art.h"
#include "Builtin.h"
#include "Localize.h"
#include "Movie.h"
#include "DemoWriter.h"
#include "Game.h"
#include "Music.h"
#include "Sounds.h"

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
  const bool traditional = argc == 3 && std::string(argv[2]) == "traditional";
  const demo::TLanguage* language = argc == 3 && !traditional ? demo::FindLanguage(argv[2]) : nullptr;
  if (argc < 2 || argc > 3 || (argc == 3 && !language && !traditional)) {
    std::fprintf(stderr, "usage: vsk_demo OUTPUT_DIR [de|ja|traditional] | vsk_demo --builtin SOURCE_FILE\n");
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
    demo::TDemoGame game = demo::BuildGame(language);
    if (traditional) game.db->battle.layout = 0;  // the traditional layout
    out.Bytes(vsk::kDataBaseFileName, game.db->SaveToBytes());
    out.Bytes(vsk::kMapTreeFileName, game.tree->SaveFile());
    for (const auto& map : game.maps) out.Bytes(vsk::MapFileName(map->Id), map->SaveFile());
    const int removed = out.RemoveStale();
    std::printf("vsk_demo: %d files in %s (%d stale removed)\n", out.Count(), argv[1], removed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vsk_demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
