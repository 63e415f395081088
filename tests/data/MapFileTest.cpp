/*
 * Checks map files and the map tree file: layer sizes and wrapping, default values, settings
 * inherited from parent maps, and errors on damaged input. A file is a header string followed by
 * its body, which WithHeader puts together for hand-made cases; SaveToBytes and LoadFromStream
 * handle the body without the header. Map bodies are chunks of id, length and payload closed by id
 * 0, and FindChunk walks them to see what was written. Valid data is written, read and written
 * again, and the two outputs must match. Damaged files must raise EReadError and leave the object
 * at its defaults.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "common/Clamp.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace vsk {
namespace {

using Bytes = std::vector<uint8_t>;

// The body follows the header string with no length of its own, so a case can end it anywhere.
Bytes WithHeader(const std::string& header, const Bytes& body) {
  TMemoryStream s;
  s.WriteString(header);
  s.Write(body.data(), body.size());
  return s.TakeBytes();
}

// Offset of chunk `id` in a record's encoding, or npos.
size_t FindChunk(const Bytes& b, size_t start, int id, uint32_t* length) {
  TMemoryStream s(b);
  s.Seek(start);
  for (;;) {
    const int32_t cid = s.ReadVarInt();
    if (cid == 0) return std::string::npos;
    // Taken after the id has been read, so the offset returned is that of the length field, not of
    // the id or the payload.
    const size_t at = s.Position();
    const uint32_t len = uint32_t(s.ReadVarInt());
    if (cid == id) {
      *length = len;
      return at;
    }
    // After the length is read the position is at the payload, so adding the length lands on the
    // next id.
    s.Seek(s.Position() + len);
  }
}

// A default map is 20 by 15, so each layer has 300 tiles of two bytes, 600 in total.
TEST(MapFile, DefaultMapWritesTwoLayersOf600Bytes) {
  TLcfMap map;
  const Bytes b = map.SaveToBytes();
  uint32_t len = 0;
  ASSERT_NE(FindChunk(b, 0, 71, &len), std::string::npos);
  EXPECT_EQ(len, 600u);
  ASSERT_NE(FindChunk(b, 0, 72, &len), std::string::npos);
  EXPECT_EQ(len, 600u);
  EXPECT_EQ(FindChunk(b, 0, 2, &len), std::string::npos);  // width at its default
  // Generator room height is cleared to 2 and compared with 1: written.
  ASSERT_NE(FindChunk(b, 0, 50, &len), std::string::npos);
  EXPECT_EQ(map.upperLayer.Tile(3, 4), 10000);
  EXPECT_EQ(map.lowerLayer.Tile(3, 4), 0);
}

TEST(MapFile, WrapsWithFloorModOnLoopingAxes) {
  TLcfMap map;
  map.scrollType = TLcfMap::kScrollHorizontal;
  map.lowerLayer.SetTile(19, 0, 77);
  map.lowerLayer.SetTile(0, 14, 5);
  TLcfMap back;
  // The scroll type is set on the map but tiles are asked of the layer, so the test goes through a
  // save and a load before it expects wrapping.
  TMemoryStream in(map.SaveFile());
  back.LoadFile(in, "Map0001.lmu");
  EXPECT_EQ(back.lowerLayer.Tile(-1, 0), 77);
  // -20000001 is 19 modulo 20 when rounded down, the cell that holds 77. The language's own
  // remainder would give -1.
  EXPECT_EQ(back.lowerLayer.Tile(-1 - 20 * 1000000, 0), 77);
  // Only x loops here, so a y of -1 is outside the map and reads as -1.
  EXPECT_EQ(back.lowerLayer.Tile(0, -1), -1);
  EXPECT_EQ(back.lowerLayer.Tile(INT32_MIN, 14), back.lowerLayer.Tile(FloorMod(INT32_MIN, 20), 14));
  back.scrollType = TLcfMap::kScrollBoth;
  TMemoryStream in2(back.SaveFile());
  back.LoadFile(in2, "Map0001.lmu");
  // With both axes looping, x 20 wraps to 0 and y -1 to 14, the cell set to 5.
  EXPECT_EQ(back.lowerLayer.Tile(20, -1), 5);
}

TEST(MapFile, LayersResizeToTheSizeReadAndIgnoreMismatchedChunks) {
  TLcfMap map;
  // The map and its layers keep separate sizes, so both are set before saving.
  map.width = 3;
  map.height = 2;
  map.lowerLayer.Resize(3, 2);
  map.upperLayer.Resize(3, 2);
  map.lowerLayer.SetTile(2, 1, 4001);
  map.upperLayer.SetTile(0, 0, 10005);
  Bytes b = map.SaveToBytes();
  TLcfMap back;
  TMemoryStream in(b);
  back.LoadFromStream(in);
  EXPECT_EQ(back.lowerLayer.width, 3);
  EXPECT_EQ(back.lowerLayer.Tile(2, 1), 4001);
  EXPECT_EQ(back.upperLayer.Tile(0, 0), 10005);
  EXPECT_EQ(back.SaveToBytes(), b);

  // A lower layer chunk of the wrong length is skipped: the layer keeps its fill.
  TLcfMap wrong;
  // Width 3 and height 2 call for 12 bytes of tiles, but chunk 71 brings two. The upper layer has
  // no chunk and keeps its fill of 10000.
  TMemoryStream w(Bytes{2, 1, 3, 3, 1, 2, 71, 2, 9, 9, 0});
  wrong.LoadFromStream(w);
  EXPECT_EQ(wrong.lowerLayer.Tile(2, 1), 0);
  EXPECT_EQ(wrong.lowerLayer.width, 3);
  EXPECT_EQ(wrong.upperLayer.Tile(2, 1), 10000);
}

TEST(MapFile, HugeDeclaredSizeWithoutLayersAllocatesNothing) {
  TLcfMap map;
  // width 2^30, height 2^30, no layer chunks
  TMemoryStream in(Bytes{2, 5, 0x84, 0x80, 0x80, 0x80, 0x00, 3, 5, 0x84, 0x80, 0x80, 0x80, 0x00, 0});
  map.LoadFromStream(in);
  // Reading inside the declared size yields the fill value without stored cells. Writing would
  // need the cells, so it must raise an error.
  EXPECT_EQ(map.lowerLayer.Tile(1 << 29, 1 << 29), 0);
  EXPECT_THROW(map.lowerLayer.SetTile(0, 0, 1), EVskError);
}

TEST(MapFile, WriteReadWriteIsIdentical) {
  TLcfMap map;
  map.width = 25;
  map.height = 17;
  map.lowerLayer.Resize(25, 17);
  map.upperLayer.Resize(25, 17);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 25; ++x) map.lowerLayer.SetTile(x, y, uint16_t(4000 + x * y));
  map.chipSetId = 3;
  map.scrollType = 3;
  map.panoramaEnabled = 1;
  map.panoramaName = "Sky";
  map.panoramaSpeedX = -2;
  map.generatorEnabled = 1;
  // Differs both from the cleared value 2 and from 1, the value at which the chunk is left out.
  map.generatorRoomHeight = 3;
  map.generatorTallWalls = 0;
  map.generatorTiles[17] = 10050;
  map.saveCount = 12;
  auto* ev = map.events.Get(4);
  ev->name = "Chest";
  ev->x = 3;
  TLcfEventScriptList s;
  s.Append({10110, 0, "Found it", {}});
  s.Append({});
  ev->pages.Items(0)->SetScript(s);
  const Bytes first = map.SaveFile();
  TLcfMap back;
  TMemoryStream in(first);
  back.LoadFile(in, "Map0002.lmu");
  EXPECT_EQ(back.SaveFile(), first);
  EXPECT_EQ(back.generatorRoomHeight, 3);
  EXPECT_EQ(back.events.Lookup(4).pages.Lookup(1).script, s);
  EXPECT_EQ(back.lowerLayer.Tile(24, 16), 4000 + 24 * 16);
}

// Ids are padded to four digits, and longer ones are not cut.
TEST(MapFile, FileNames) {
  EXPECT_EQ(MapFileName(7), "Map0007.lmu");
  EXPECT_EQ(MapFileName(12345), "Map12345.lmu");
}

TEST(MapFile, LoadMapFindsTheFileIgnoringCase) {
  // The process id keeps test runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("vsk_map_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TLcfMap map;
  map.chipSetId = 9;
  const Bytes b = map.SaveFile();
  {
    // The stream is closed at the end of this block, so the bytes are on disk before LoadMap opens
    // the file.
    std::ofstream out(dir / "map0007.LMU", std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  TLcfMap back;
  back.LoadMap(dir, 7);
  EXPECT_EQ(back.Id, 7);
  EXPECT_EQ(back.chipSetId, 9);
  EXPECT_THROW(back.LoadMap(dir, 8), EVskError);
  std::filesystem::remove_all(dir);
}

TEST(MapTree, DefaultsAndClearDefaultsThatDifferFromWriteDefaults) {
  TLcfEncountItem e(1);
  EXPECT_EQ(e.troopId, 1);
  EXPECT_EQ(e.SaveToBytes(), (Bytes{1, 1, 1, 0}));
  // As with 0 in an event condition's actor id, troop 0 is not written and reads back as the
  // cleared value 1.
  e.troopId = 0;
  EXPECT_EQ(e.SaveToBytes(), (Bytes{0}));
  TLcfEncountItem back(1);
  TMemoryStream in(e.SaveToBytes());
  back.LoadFromStream(in);
  EXPECT_EQ(back.troopId, 1);

  TLcfMapTreeItem item(1);
  EXPECT_EQ(item.encounterSteps, 25);
  EXPECT_EQ(item.music.name, "(OFF)");
  EXPECT_EQ(item.terrainId, 0);
}

// Builds root 0 with town 1 below it, and house 2 and area 3 below the town. Settings are given at
// different depths so that inheritance has something to find, and several tests depend on these
// exact values.
void FillSampleTree(TLcfMapTree& tree) {
  auto* root = tree.Get(0);
  root->name = "Game";
  root->teleportRule = 1;
  root->escapeRule = 2;
  auto* town = tree.Get(1);
  town->name = "Town";
  town->parentId = 0;
  town->depth = 1;
  town->nodeType = TLcfMapTreeItem::kMap;
  town->musicType = 2;
  town->music.name = "Town";
  town->encounters.Get(1)->troopId = 3;
  town->encounters.Get(2)->troopId = 5;
  auto* house = tree.Get(2);
  house->parentId = 1;
  house->depth = 2;
  house->nodeType = TLcfMapTreeItem::kMap;
  house->escapeRule = 1;
  auto* area = tree.Get(3);
  area->parentId = 1;
  area->nodeType = TLcfMapTreeItem::kArea;
  area->areaRect[0] = 2;
  area->areaRect[1] = 2;
  area->areaRect[2] = 5;
  area->areaRect[3] = 6;
  // Area 3 stands before house 2, unlike the order of ids, so a reader that sorted this list would
  // be caught.
  tree.order = {0, 1, 3, 2};
  tree.selectedId = 2;
  tree.startPosition.partyMapId = 1;
  tree.startPosition.partyX = 4;
  tree.startPosition.shipMapId = 2;
  tree.startPosition.shipY = 9;
}

Bytes SampleTreeFile() {
  TLcfMapTree tree;
  FillSampleTree(tree);
  return tree.SaveFile();
}

TEST(MapTree, WriteReadWriteIsIdentical) {
  const Bytes first = SampleTreeFile();
  TLcfMapTree back;
  TMemoryStream in(first);
  back.LoadFile(in, "VSK_RT.lmt");
  EXPECT_EQ(back.SaveFile(), first);
  EXPECT_EQ(back.order, (std::vector<int32_t>{0, 1, 3, 2}));
  EXPECT_EQ(back.selectedId, 2);
  EXPECT_EQ(back.Lookup(1).music.name, "Town");
  EXPECT_EQ(back.Lookup(1).encounters.Find(2)->troopId, 5);
  EXPECT_EQ(back.startPosition.MapId(TLcfMapStartPosition::kShip), 2);
  EXPECT_EQ(back.startPosition.StartY(TLcfMapStartPosition::kShip), 9);
  EXPECT_EQ(back.startPosition.StartX(TLcfMapStartPosition::kParty), 4);
  // 7 is not one of the named start kinds and yields map 0.
  EXPECT_EQ(back.startPosition.MapId(7), 0);
  EXPECT_TRUE(back.Lookup(3).AreaContains(2, 2));
  // The rectangle is 2, 2, 5, 6: its left and top edges belong to the area, while x 5 on the right
  // edge does not.
  EXPECT_FALSE(back.Lookup(3).AreaContains(5, 2));
  try {
    back.Lookup(9);
    FAIL();
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()), Message(kMsgMap));
  }
}

TEST(MapTree, InheritedSettingsWalkUpToTheRoot) {
  TLcfMapTree tree;
  FillSampleTree(tree);
  // The house sets no music, so the walk stops at the town's 2. For escape the house's own 1 wins,
  // while the town has none and takes the root's 2.
  EXPECT_EQ(tree.Inherited(2, TMapSetting::Music), 2);
  EXPECT_EQ(tree.InheritedFrom(2, TMapSetting::Music)->Id, 1);
  EXPECT_EQ(tree.Inherited(2, TMapSetting::Escape), 1);
  EXPECT_EQ(tree.Inherited(1, TMapSetting::Escape), 2);
  EXPECT_EQ(tree.Inherited(2, TMapSetting::Teleport), 1);
  // No map on the way up sets a save rule, so the result is 0, the same as for the unknown id 42.
  EXPECT_EQ(tree.Inherited(2, TMapSetting::Save), 0);
  EXPECT_EQ(tree.Inherited(42, TMapSetting::Save), 0);
  // A parent loop ends the walk.
  tree.Get(5)->parentId = 6;
  tree.Get(5)->nodeType = TLcfMapTreeItem::kMap;
  tree.Get(6)->parentId = 5;
  tree.Get(6)->nodeType = TLcfMapTreeItem::kMap;
  EXPECT_EQ(tree.Inherited(5, TMapSetting::Save), 0);
}

TEST(MapTree, WithoutStartPositionPartyMapIsZero) {
  TLcfMapTree tree;
  tree.Get(0);
  TMemoryStream in(tree.SaveFile());
  TLcfMapTree back;
  back.LoadFile(in, "VSK_RT.lmt");
  EXPECT_EQ(back.startPosition.partyMapId, 0);
}

TEST(MapFiles, EventsOutOfOrderAreSortedAndALaterDuplicateWins) {
  // 20000 events listed from the highest id down, then id 5 again with a name.
  TMemoryStream list;
  const int32_t n = 20000;
  list.WriteVarInt(n + 1);
  for (int32_t id = n; id >= 1; --id) {
    list.WriteVarInt(id);
    // A lone 0 ends the record at once, so the event keeps its defaults.
    list.WriteByte(0);
  }
  list.WriteVarInt(5);
  // Chunk 1 of length 1 holding Z, then the end. The length 4 is passed because the text contains
  // a zero byte.
  list.Write("\x01\x01Z\x00", 4);
  TLcfEvent events;
  TMemoryStream in(list.TakeBytes());
  events.LoadFromStream(in);
  // 20001 records were listed, but the second one for id 5 replaces the first.
  ASSERT_EQ(events.Count(), size_t(n));
  for (size_t i = 0; i < events.Count(); ++i) ASSERT_EQ(events.Items(i)->Id, int32_t(i + 1));
  EXPECT_EQ(events.Lookup(5).name, "Z");
  EXPECT_EQ(events.Lookup(6).name, "");
}

TEST(MapFiles, ErrorsNameTheEventAndPage) {
  // Event 4 holds page 2, whose script chunk has two bytes: code 5 and indent 0. The text length
  // is missing, so the error is placed at byte 2.
  TMemoryStream in(WithHeader("LcfMapUnit", {81, 10, 1, 4, 5, 6, 1, 2, 52, 2, 0x05, 0x00, 0, 0}));
  TLcfMap map;
  try {
    map.LoadFile(in, "Map0003.lmu");
    FAIL();
  } catch (const EReadError& e) {
    // Finding the text at position 0 makes this a prefix test; the message may go on after it.
    EXPECT_EQ(e.Context().rfind("Map0003.lmu: event 4: page 2: event script at byte 2", 0), 0u) << e.Context();
  }
}

TEST(MapFiles, MalformedFilesEndInAReadError) {
  TLcfMap good;
  const Bytes goodMap = good.SaveFile();
  const Bytes goodTree = SampleTreeFile();
  Bytes cutMap(goodMap.begin(), goodMap.begin() + long(goodMap.size() / 2));
  Bytes cutTree(goodTree.begin(), goodTree.end() - 3);
  // The cases cover cuts, swapped headers, sizes that are zero or negative, and lengths or counts
  // far beyond the bytes that follow.
  const struct {
    const char* what;
    bool tree;
    Bytes bytes;
  } cases[] = {
      {"empty map file", false, {}},
      {"wrong map header", false, WithHeader("LcfMapTree", {0})},
      {"huge header length", false, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"map cut in the middle", false, cutMap},
      {"map record without its end", false, WithHeader("LcfMapUnit", {1, 1, 2})},
      {"width zero", false, WithHeader("LcfMapUnit", {2, 1, 0, 0})},
      {"negative height", false, WithHeader("LcfMapUnit", {3, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0})},
      {"chunk longer than the file", false, WithHeader("LcfMapUnit", {71, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0})},
      {"event script cut", false,
       WithHeader("LcfMapUnit", {81, 10, 1, 1, 5, 6, 1, 1, 52, 2, 0x05, 0x00, 0, 0})},
      {"event count beyond the bytes", false, WithHeader("LcfMapUnit", {81, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x0F, 0})},
      {"empty tree file", true, {}},
      {"wrong tree header", true, WithHeader("LcfMapUnit", {0})},
      {"tree cut before the start position", true, cutTree},
      {"tree item count beyond the bytes", true, WithHeader("LcfMapTree", {0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0})},
      {"negative order count", true, WithHeader("LcfMapTree", {0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"order count beyond the bytes", true, WithHeader("LcfMapTree", {0, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0})},
  };
  for (const auto& c : cases) {
    TMemoryStream in(c.bytes);
    if (c.tree) {
      TLcfMapTree tree;
      EXPECT_THROW(tree.LoadFile(in, "VSK_RT.lmt"), EReadError) << c.what;
      EXPECT_EQ(tree.Count(), 0u) << c.what;
    } else {
      TLcfMap map;
      EXPECT_THROW(map.LoadFile(in, "Map0001.lmu"), EReadError) << c.what;
      // 20 is the default width, so a failed load must not leave a value such as the zero width
      // behind.
      EXPECT_EQ(map.width, 20) << c.what;
    }
  }
}

}  // namespace
}  // namespace vsk
