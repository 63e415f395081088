#pragma once
// The map tree: every map and area of the game with the settings inherited
// down the tree, the editor's display order and the start positions.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Music.h"

namespace vsk {

class TLcfEncountItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { troopId = 1; }
  int MaxChunkId() const override { return 1; }
  // Cleared to 1 but written unless 0, so a stored 0 reads back as 1.
  int32_t troopId = 1;
};

class TLcfEncount : public TCatalogOf<TLcfEncountItem> {};

class TLcfMapTreeItem : public TCatalogItem {
 public:
  enum : uint8_t { kRoot = 0, kMap = 1, kArea = 2 };
  enum : uint8_t { kInherit = 0 };

  using TCatalogItem::TCatalogItem;
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  int MaxChunkId() const override { return 51; }

  bool IsArea() const { return nodeType == kArea; }
  // Left and top inclusive, right and bottom exclusive.
  bool AreaContains(int32_t x, int32_t y) const {
    return x >= areaRect[0] && y >= areaRect[1] && x < areaRect[2] && y < areaRect[3];
  }

  std::string name;
  int32_t parentId = 0;
  int32_t depth = 0;
  uint8_t nodeType = kRoot;
  int32_t editorScrollX = 0;
  int32_t editorScrollY = 0;
  uint8_t editorExpanded = 0;
  uint8_t musicType = kInherit;  // 1 keep the music playing, 2 play `music`
  TLcfMusic music;
  uint8_t backdropType = kInherit;  // 1 the terrain's backdrop, 2 `backdropName`
  std::string backdropName;
  uint8_t teleportRule = kInherit;  // 1 allowed, 2 forbidden
  uint8_t escapeRule = kInherit;
  uint8_t saveRule = kInherit;
  TLcfEncount encounters;
  int32_t encounterSteps = 25;
  int32_t areaRect[4] = {0, 0, 0, 0};  // left, top, right, bottom
  // Goes with a named backdrop; no chunk fills it.
  int32_t terrainId = 0;
};

class TLcfMapStartPosition : public TCatalogBaseItem {
 public:
  enum : int { kParty = 0, kBoat = 1, kShip = 2, kAirship = 3 };
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override { *this = TLcfMapStartPosition(); }
  int MaxChunkId() const override { return 33; }

  // Kind 0 party, 1 boat, 2 ship, 3 airship; other kinds yield 0.
  int32_t MapId(int kind) const;
  int32_t StartX(int kind) const;
  int32_t StartY(int kind) const;

  int32_t partyMapId = 0, partyX = 0, partyY = 0;
  int32_t boatMapId = 0, boatX = 0, boatY = 0;
  int32_t shipMapId = 0, shipX = 0, shipY = 0;
  int32_t airshipMapId = 0, airshipX = 0, airshipY = 0;
};

// Settings a map item may leave to its parent.
enum class TMapSetting { Music, Backdrop, Teleport, Escape, Save };

class TLcfMapTree : public TLookupCatalog<TLcfMapTreeItem, kMsgMap> {
 public:
  // The whole file: header, items, display order, selected node, start.
  void LoadFromFile(const std::filesystem::path& path);
  void LoadFile(TMemoryStream& s, const std::string& fileName);
  std::vector<uint8_t> SaveFile() const;
  void ClearTree();

  // The value that decides `setting` for map `mapId`: that of the map's own
  // item or of the nearest parent that does not inherit; 0 when every item
  // up to the root inherits or the chain is broken.
  uint8_t Inherited(int32_t mapId, TMapSetting setting) const;
  // The item whose value Inherited returns, or none.
  const TLcfMapTreeItem* InheritedFrom(int32_t mapId, TMapSetting setting) const;

  std::vector<int32_t> order;  // the editor's listing order
  int32_t selectedId = 0;      // kept, not used by the game
  TLcfMapStartPosition startPosition;
};

// The map tree's file name in the game folder.
inline const char kMapTreeFileName[] = "VSK_RT.lmt";

}  // namespace vsk
