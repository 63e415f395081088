/*
 * Reads, holds and writes one map: its settings, its events and two layers of tiles. Loading a
 * file clears the map, reads the header and then the chunks; layer chunks are only staged on the
 * way, and once the record is read TakeLayer moves them into the layers and fits these to the
 * final size. When writing, DescribeLayer brings a layer to the map's size before handing over its
 * cells. A layer allocates cells only when it must, so a const call such as Cells may still change
 * its storage.
 */
#include "data/LD_Map.h"

#include <cstdio>
#include <cstring>

#include "common/Clamp.h"
#include "common/Messages.h"
#include "platform/FileLookup.h"

namespace vsk {

// ---------------------------------------------------------------- layers

int32_t TLcfMapLayer::Tile(int32_t x, int32_t y) const {
  // Floor-mod wraps any distance in one step; a size below 1 leaves the
  // coordinate outside.
  if (loopX && width > 0) x = int32_t(FloorMod(x, width));
  if (loopY && height > 0) y = int32_t(FloorMod(y, height));
  // -1 stays distinct from real tiles, since a 16-bit cell widens to 0 to 65535.
  if (!Contains(x, y)) return -1;
  if (tiles_.empty()) return fillValue;
  return tiles_[size_t(y) * size_t(width) + size_t(x)];
}

void TLcfMapLayer::Materialize() const {
  if (!tiles_.empty() || CellCount() <= 0) return;
  // Resize lets an unfilled layer take a size beyond the limit, as that costs no memory, so the
  // limit has to be checked here.
  if (CellCount() > kMaxCells)
    throw EVskError("Map too large", "layer of " + std::to_string(width) + " by " + std::to_string(height) + " tiles");
  tiles_.assign(size_t(CellCount()), fillValue);
}

void TLcfMapLayer::SetTile(int32_t x, int32_t y, uint16_t value) {
  if (!Contains(x, y)) return;
  // Writing the fill value to an unfilled layer changes nothing, so the allocation is spared.
  if (tiles_.empty() && value == fillValue) return;
  Materialize();
  tiles_[size_t(y) * size_t(width) + size_t(x)] = value;
}

// With cells present, the limit is checked and the new grid allocated before any member changes,
// so a throw leaves the layer as it was. Going from 20 by 15 to 30 by 10 keeps 20 columns of 10
// rows and gives the 10 new columns fillValue. An unfilled layer just takes the new size.
void TLcfMapLayer::Resize(int32_t w, int32_t h) {
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (w == width && h == height) return;
  if (!tiles_.empty()) {
    const int64_t cells = int64_t(w) * int64_t(h);
    if (cells > kMaxCells) throw EVskError("Map too large", "layer of " + std::to_string(w) + " by " + std::to_string(h) + " tiles");
    std::vector<uint16_t> next(size_t(cells), fillValue);
    const int32_t cw = std::min(w, width), ch = std::min(h, height);
    for (int32_t y = 0; y < ch; ++y)
      std::memcpy(&next[size_t(y) * size_t(w)], &tiles_[size_t(y) * size_t(width)], size_t(cw) * 2);
    tiles_ = std::move(next);
  }
  width = w;
  height = h;
}

void TLcfMapLayer::Clear() {
  tiles_.clear();
  width = 20;
  height = 15;
  loopX = loopY = 0;
}

// Sets no size: width and height must already match the bytes, since Tile computes its index from
// them.
void TLcfMapLayer::Assign(const uint8_t* bytes, size_t size) {
  tiles_.assign(size / 2, 0);
  if (!tiles_.empty()) std::memcpy(tiles_.data(), bytes, tiles_.size() * 2);
}

const uint16_t* TLcfMapLayer::Cells() const {
  Materialize();
  return tiles_.data();
}

// ---------------------------------------------------------------- map

std::string MapFileName(int32_t mapId) {
  // Map 7 gives Map0007.lmu and map 12345 gives Map12345.lmu; 32 bytes hold even the longest int.
  char buf[32];
  std::snprintf(buf, sizeof buf, "Map%.4d.lmu", mapId);
  return buf;
}

void TLcfMap::DescribeLayer(TCatalogVarData& d, bool reading, TLcfMapLayer& layer, TStagedLayer& staged) {
  if (reading) {
    // Read as a block so that only the bytes present are allocated; the
    // length is compared with the size once the record is read.
    staged.width = width;
    staged.height = height;
    staged.present = true;
    DescribeBlock(d, staged.bytes, 0);
    return;
  }
  // Worked out in 64 bits because the product can overflow int32_t, and capped because DescribeRaw
  // is handed a 32-bit length.
  const int64_t bytes = int64_t(width) * int64_t(height) * 2;
  if (width < 1 || height < 1 || bytes > int64_t(UINT32_MAX))
    throw EVskError("Map too large", "cannot write a map of " + std::to_string(width) + " by " + std::to_string(height));
  // The layer must hold exactly the cells that `bytes` counts before its buffer is handed over.
  layer.Resize(width, height);
  DescribeRaw(d, const_cast<uint16_t*>(layer.Cells()), uint32_t(bytes));
}

void TLcfMap::DescribeChunk(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 1: DescribeInteger(d, chipSetId, 1); break;
    case 2: DescribeInteger(d, width, 20); break;
    case 3: DescribeInteger(d, height, 15); break;
    case 11: DescribeRaw(d, &scrollType, 1); break;
    case 31: DescribeFlag(d, panoramaEnabled, 0); break;
    case 32: DescribeString(d, panoramaName, true); break;
    case 33: DescribeFlag(d, panoramaLoopX, 0); break;
    case 34: DescribeFlag(d, panoramaLoopY, 0); break;
    case 35: DescribeFlag(d, panoramaAutoX, 0); break;
    case 36: DescribeInteger(d, panoramaSpeedX, 0); break;
    case 37: DescribeFlag(d, panoramaAutoY, 0); break;
    case 38: DescribeInteger(d, panoramaSpeedY, 0); break;
    case 40: DescribeFlag(d, generatorEnabled, 0); break;
    case 41: DescribeInteger(d, generatorMode, 0); break;
    case 42: DescribeFlag(d, editorFlag42, 0); break;
    // Five ids share one array: chunk 45 goes to editorValues43[2].
    case 43:
    case 44:
    case 45:
    case 46:
    case 47: DescribeInteger(d, editorValues43[id - 43], 0); break;
    case 48: DescribeInteger(d, generatorWidePassages, 0); break;
    case 49: DescribeInteger(d, generatorRoomWidth, 4); break;
    case 50: DescribeInteger(d, generatorRoomHeight, 1); break;
    case 51: DescribeFlag(d, generatorClosedEdges, 1); break;
    case 52: DescribeFlag(d, generatorTallWalls, 1); break;
    case 53: DescribeFlag(d, generatorFloorB, 1); break;
    case 54: DescribeFlag(d, generatorFloorC, 1); break;
    case 55: DescribeFlag(d, generatorObstacleB, 1); break;
    case 56: DescribeFlag(d, generatorObstacleC, 1); break;
    case 60: DescribeRaw(d, editorData60, 36); break;
    case 61: DescribeRaw(d, editorData61, 36); break;
    case 62: DescribeRaw(d, generatorTiles, 36); break;
    case 71: DescribeLayer(d, reading, lowerLayer, stagedLower_); break;
    case 72: DescribeLayer(d, reading, upperLayer, stagedUpper_); break;
    case 81: DescribeList(d, events); break;
    case 91: DescribeInteger(d, saveCount, 0); break;
    default: break;
  }
}

void TLcfMap::Clear() {
  width = 20;
  height = 15;
  lowerLayer.Clear();
  upperLayer.Clear();
  chipSetId = 1;
  scrollType = 0;
  panoramaEnabled = 0;
  panoramaName.clear();
  panoramaLoopX = panoramaLoopY = panoramaAutoX = panoramaAutoY = 0;
  panoramaSpeedX = panoramaSpeedY = 0;
  generatorEnabled = 0;
  generatorMode = 0;
  editorFlag42 = 0;
  std::fill(std::begin(editorValues43), std::end(editorValues43), 0);
  generatorWidePassages = 0;
  generatorRoomWidth = 4;
  generatorRoomHeight = 2;
  generatorClosedEdges = generatorTallWalls = generatorFloorB = generatorFloorC = 1;
  generatorObstacleB = generatorObstacleC = 1;
  std::fill(std::begin(editorData60), std::end(editorData60), 0);
  std::fill(std::begin(editorData61), std::end(editorData61), 0);
  std::fill(std::begin(generatorTiles), std::end(generatorTiles), 0);
  events.Clear();
  saveCount = 0;
  // Dropping staged bytes keeps a load that failed midway from passing its layers to the next one.
  stagedLower_ = {};
  stagedUpper_ = {};
}

// A layer staged at 20 by 15 needs exactly 600 bytes; with another length the bytes are dropped
// and the layer keeps the cells it had. The final Resize matters when a size chunk came after the
// layer chunk, as the staged size then differs from the map's.
void TLcfMap::TakeLayer(TLcfMapLayer& layer, TStagedLayer& staged) {
  if (staged.present && staged.width >= 1 && staged.height >= 1 &&
      int64_t(staged.bytes.size()) == int64_t(staged.width) * int64_t(staged.height) * 2) {
    layer.width = staged.width;
    layer.height = staged.height;
    layer.Assign(staged.bytes.data(), staged.bytes.size());
  }
  layer.Resize(width, height);
  staged = {};
}

void TLcfMap::LoadFromStream(TMemoryStream& s) {
  TCatalogBaseItem::LoadFromStream(s);
  if (width < 1 || height < 1)
    throw EReadError("Stream read error", "map size " + std::to_string(width) + " by " + std::to_string(height) + " is below 1");
  TakeLayer(lowerLayer, stagedLower_);
  TakeLayer(upperLayer, stagedUpper_);
  // The layers hold their own copies of these flags, so a later change to scrollType does not
  // reach them by itself.
  const uint8_t loopX = (scrollType == kScrollHorizontal || scrollType == kScrollBoth) ? 1 : 0;
  const uint8_t loopY = (scrollType == kScrollVertical || scrollType == kScrollBoth) ? 1 : 0;
  lowerLayer.loopX = upperLayer.loopX = loopX;
  lowerLayer.loopY = upperLayer.loopY = loopY;
}

void TLcfMap::LoadFile(TMemoryStream& s, const std::string& fileName) {
  Clear();
  try {
    ReadHeader(s, "LcfMapUnit", fileName);
    LoadFromStream(s);
  } catch (EVskError& e) {
    // Leave a usable map behind: a failed load must not keep half a file.
    Clear();
    // The prefix test avoids naming the file twice. As `e` is a reference, the bare throw passes
    // on the same exception with the added context.
    if (e.Context().rfind(fileName, 0) != 0) e.AddContext(fileName);
    throw;
  }
}

void TLcfMap::LoadFromFile(const std::filesystem::path& path) {
  TMemoryStream s = TMemoryStream::FromFile(path);
  LoadFile(s, path.filename().string());
}

void TLcfMap::LoadMap(const std::filesystem::path& folder, int32_t mapId) {
  const std::string name = MapFileName(mapId);
  std::filesystem::path path = FindEntryNoCase(folder, name);
  if (path.empty()) path = folder / name;
  LoadFromFile(path);
  // Not reached when the load throws, so a failed load does not take the new id.
  SetId(mapId);
}

std::vector<uint8_t> TLcfMap::SaveFile() const {
  TMemoryStream s;
  s.WriteString("LcfMapUnit");
  SaveToStream(s);
  return s.TakeBytes();
}

}  // namespace vsk
