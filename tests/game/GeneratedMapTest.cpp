// A map marked for generation, entered in the game as the save data wires
// the map state: its layers are built around the party's arrival.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/SaveData.h"
#include "graphics/FrameHost.h"
#include "graphics/NoFrameHost.h"

namespace vsk {
namespace {

namespace fs = std::filesystem;

// Writes map 6 to disk with nothing but rock in its stored lower layer, enters it through the save
// data's map state, and looks for floor tiles. Floor can then only come from the generator.
TEST(GeneratedMap, EnteringItBuildsBothLayersAroundTheArrival) {
  const fs::path game = fs::temp_directory_path() / ("vsk_genmap_" + std::to_string(::getpid()));
  fs::create_directories(game);
  TLcfMap file(6);
  file.width = 30;
  file.height = 20;
  file.lowerLayer.Resize(30, 20);
  file.upperLayer.Resize(30, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) file.lowerLayer.SetTile(x, y, 5050);  // stored: all rock
  file.generatorEnabled = 1;
  file.generatorMode = 0;
  // The stored layer uses only the first of these; the floor check below accepts the last three,
  // 5060 to 5062.
  const uint16_t tiles[6] = {5050, 5051, 5052, 5060, 5061, 5062};
  std::copy(std::begin(tiles), std::end(tiles), std::begin(file.generatorTiles));
  {
    const std::vector<uint8_t> bytes = file.SaveFile();
    std::ofstream(game / MapFileName(6), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  test::TNoFrameHost host;
  TGameFacts facts;
  facts.GameFolder = game;
  TGameRuntime rt(TCommandLine(), facts, host);
  rt.DataBase = std::make_unique<TLcfDataBase>();
  rt.DataBase->chipSets.Get(1);
  rt.MapTree = std::make_unique<TLcfMapTree>();
  rt.MapTree->Get(6)->nodeType = TLcfMapTreeItem::kMap;
  // The boat's start lies on the same map, far from the arrival, so the generator has a second
  // place to keep open.
  rt.MapTree->startPosition.boatMapId = 6;
  rt.MapTree->startPosition.boatX = 25;
  rt.MapTree->startPosition.boatY = 4;
  rt.Map = std::make_unique<TLcfMap>(0);
  TLcfgSaveData data(rt, nullptr);
  // The position must be set before SetupMap, which builds the layers around where the party
  // stands.
  data.Party.SetPosition(6, 7, 9);
  data.Map.SetupMap(true);

  auto floor = [&](int x, int y) {
    const int32_t t = rt.Map->lowerLayer.Tile(x, y);
    return t >= 5060 && t <= 5062;
  };
  EXPECT_TRUE(floor(7, 9));   // the arrival
  EXPECT_TRUE(floor(25, 4));  // the boat's start
  int floors = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) floors += floor(x, y);
  // Out of 600 tiles, more than 20 must be floor, so opening just the two checked points is not
  // enough.
  EXPECT_GT(floors, 20);
  fs::remove_all(game);
}

}  // namespace
}  // namespace vsk
