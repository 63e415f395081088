#pragma once
// The runtime state of the map the party stands on: where the screen shows
// it, the overrides event commands made to the map file's settings (tileset,
// encounter steps, panorama, tile substitutions), and the questions every
// moving thing asks: which tile lies at a cell, how coordinates wrap, and
// whether a step is allowed by the tiles.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "data/Catalog.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/GR_Resource.h"

namespace vsk {

class IFieldParty;
class IMapCharacter;
class IMapEventList;
class TLcfChipSet;
class TLcfChipSetItem;
class TLcfMap;
class TLcfMapTree;
class TLcfgPanorama;
class TLcfgPicture;
class TLcfgScreen;
struct TPanoramaSettings;

// The objects the map state works with; the save data and the runtime own
// them. Any may be missing in tests and in the map viewer.
struct TMapLinks {
  TLcfMap* MapFile = nullptr;
  const TLcfChipSet* ChipSets = nullptr;
  const TLcfMapTree* MapTree = nullptr;
  IFieldParty* Party = nullptr;
  IMapEventList* Events = nullptr;
  TLcfgPanorama* Panorama = nullptr;
  TLcfgPicture* Pictures = nullptr;
  TLcfgScreen* Screen = nullptr;
  std::filesystem::path GameFolder;
  // The code page of the game's text (picture names are matched in it).
  const TCodePageRules* TextRules = nullptr;
  // Builds both layers of a map marked for generation, the lower one around
  // the party's cell. Without it such a map shows its stored layers.
  std::function<void(TLcfMap& map, int32_t partyX, int32_t partyY)> GenerateLayers;
};

class TLcfgMap : public TCatalogBaseItem {
 public:
  static constexpr int32_t kScreenWidthUnits = 5120;
  static constexpr int32_t kScreenHeightUnits = 3840;

  // The loader serves the tileset and character pictures.
  explicit TLcfgMap(TSheetLoader loader);
  TLcfgMap(const TLcfgMap&) = delete;
  TLcfgMap& operator=(const TLcfgMap&) = delete;

  void SetLinks(TMapLinks links);
  const TMapLinks& Links() const { return links_; }

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  int MaxChunkId() const override { return 38; }

  void SetupMap(bool reset);
  // The graphics of the map file now loaded: tileset and event pictures
  // (steps 5 and 9 of entering a map; the viewer uses them alone).
  void PrepareGraphics();

  void SetDisplayX(int64_t v);
  void SetDisplayY(int64_t v);
  bool ScrollDown(int32_t d);
  bool ScrollLeft(int32_t d);
  bool ScrollRight(int32_t d);
  bool ScrollUp(int32_t d);

  int32_t EncounterSteps() const;
  void SetEncounterSteps(int32_t n) { EncounterStepsOverride = n; }
  int32_t ChipSetIdInUse() const;
  void SetChipSet(int32_t id);
  const TLcfChipSetItem* ChipSet() const { return chipSet_; }

  bool PanoramaEnabled() const;
  const std::string& PanoramaName() const;
  bool PanoramaLoopX() const;
  bool PanoramaLoopY() const;
  bool PanoramaAutoX() const;
  int32_t PanoramaSpeedX() const;
  bool PanoramaAutoY() const;
  int32_t PanoramaSpeedY() const;
  // The override fields; they take effect together through SetPanorama.
  void SetPanoramaOverrides(bool loopX, bool loopY, bool autoX, int32_t speedX, bool autoY, int32_t speedY);
  void SetPanorama(const std::string& name);
  TPanoramaSettings PanoramaSettings() const;

  int32_t Width() const;
  int32_t Height() const;
  bool LoopsX() const;
  bool LoopsY() const;
  TLcfChipSetGraphic& ChipSetGraphic() { return chipSetGraphic_; }
  TLcfCharSetGraphic& CharSetGraphic() { return charSetGraphic_; }

  int32_t LowerTile(int32_t x, int32_t y) const;
  int32_t UpperTile(int32_t x, int32_t y) const;
  void ReplaceTile(int layer, int from, int to);
  bool IsValid(int32_t x, int32_t y) const;
  int32_t WrapX(int32_t x) const;
  int32_t WrapY(int32_t y) const;
  int32_t TileEventAt(int32_t x, int32_t y, int32_t exceptId) const;
  bool IsPassable(int32_t x, int32_t y, int32_t exceptId, int dirBit) const;
  int32_t EventIdAt(int32_t x, int32_t y) const;
  int32_t CharacterCount() const;
  IMapCharacter* CharacterAt(int32_t i) const;
  // The character an event command names: 10001 the party leader, 10002 to
  // 10004 the boat, the ship and the airship, any other value a map event
  // id; none when there is no such event (10005, the running event, is the
  // interpreter's to resolve).
  IMapCharacter* FindCharacter(int32_t ref) const;

  // The tile layers of the visible cells, as the field composes them: the
  // panorama behind cells that let it show, then the tiles that are not
  // above tiles (pass 1), or only the above tiles (pass 2).
  void DrawTiles(TKivrelBoard& board, int counter, int shakeX, int shakeY, int pass);

  int32_t DisplayX = 0;
  int32_t DisplayY = 0;
  int32_t EncounterStepsOverride = -1;
  int32_t ChipSetId = 0;
  std::array<uint8_t, 144> LowerSubstitution{};
  std::array<uint8_t, 144> UpperSubstitution{};
  std::string PanoramaNameOverride;
  uint8_t PanoramaLoopXOverride = 0;
  uint8_t PanoramaLoopYOverride = 0;
  uint8_t PanoramaAutoXOverride = 0;
  int32_t PanoramaSpeedXOverride = 0;
  uint8_t PanoramaAutoYOverride = 0;
  int32_t PanoramaSpeedYOverride = 0;

 private:
  uint8_t LowerFlags(int32_t tile) const;
  uint8_t UpperFlags(int32_t tile) const;
  void ConfigurePanorama();
  void LookUpChipSet();

  TMapLinks links_;
  const TLcfChipSetItem* chipSet_ = nullptr;
  TLcfChipSetGraphic chipSetGraphic_;
  TLcfCharSetGraphic charSetGraphic_;
};

}  // namespace vsk
