/*
 * Holds where the screen looks on the current map and answers what tile lies at a cell and whether
 * it can be walked. SetupMap ties the parts together: it loads the map file, prepares the
 * pictures, centres the display on the leader, then sets up the panorama and the events. Settings
 * follow one pattern, in which an override stored here wins and the map file or map tree supplies
 * the value otherwise. Positions are in units of 256 to a cell, so 16 units make one pixel.
 * Scrolling moves the display first and then tells the panorama, pictures and screen, which depend
 * on it. Drawing and passability both read tiles through the substitution tables, so a replaced
 * tile changes in both.
 */
#include "field/LGD_Map.h"

#include <algorithm>

#include "common/Clamp.h"
#include "common/Messages.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/FieldInterfaces.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"

namespace vsk {

namespace {

// An identity table means no tile is replaced. A zero-filled table would instead turn all 144
// tiles into tile 0, so the tables must pass through here before use.
void Identity(std::array<uint8_t, 144>& table) {
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i);
}

// Lower autotile shapes that still let a step through when an above tile
// covers a wall autotile.
bool IsWallPassShape(int shape) {
  switch (shape) {
    case 20: case 21: case 22: case 23: case 33: case 34: case 35:
    case 36: case 37: case 42: case 43: case 45: case 46:
      return true;
    default:
      return false;
  }
}

// PanoramaName returns a reference, so its empty result needs an object that outlives the call.
const std::string kEmpty;

}  // namespace

// The loader is copied into the first graphic and moved into the second. This relies on
// chipSetGraphic_ being declared before charSetGraphic_; swapping the members would copy from a
// loader already moved away.
TLcfgMap::TLcfgMap(TSheetLoader loader) : chipSetGraphic_(loader), charSetGraphic_(std::move(loader)) { Clear(); }

// The panorama keeps a pointer to this map and reads DisplayX and DisplayY through it, so the map
// has to stay alive as long as the panorama can be asked to follow it.
void TLcfgMap::SetLinks(TMapLinks links) {
  links_ = std::move(links);
  if (links_.Panorama) links_.Panorama->SetMap(this);
  if (links_.TextRules) charSetGraphic_.SetTextRules(*links_.TextRules);
}

// The defaults given here equal the values Clear sets; keep the two in step. The highest id, 38,
// is also what MaxChunkId returns.
void TLcfgMap::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeInteger(d, DisplayX, 0); break;
    case 2: DescribeInteger(d, DisplayY, 0); break;
    case 3: DescribeInteger(d, EncounterStepsOverride, -1); break;
    case 5: DescribeInteger(d, ChipSetId, 0); break;
    case 11:
      if (links_.Events) DescribeList(d, links_.Events->Catalog());
      break;
    case 21: DescribeRaw(d, LowerSubstitution.data(), 144); break;
    case 22: DescribeRaw(d, UpperSubstitution.data(), 144); break;
    case 32: DescribeString(d, PanoramaNameOverride, true); break;
    case 33: DescribeFlag(d, PanoramaLoopXOverride, 0); break;
    case 34: DescribeFlag(d, PanoramaLoopYOverride, 0); break;
    case 35: DescribeFlag(d, PanoramaAutoXOverride, 0); break;
    case 36: DescribeInteger(d, PanoramaSpeedXOverride, 0); break;
    case 37: DescribeFlag(d, PanoramaAutoYOverride, 0); break;
    case 38: DescribeInteger(d, PanoramaSpeedYOverride, 0); break;
    default: break;
  }
}

// Resets the saved state only. The links, the loaded pictures and the tileset pointer stay as they
// are until SetupMap or SetChipSet renews them.
void TLcfgMap::Clear() {
  DisplayX = DisplayY = 0;
  EncounterStepsOverride = -1;
  ChipSetId = 0;
  Identity(LowerSubstitution);
  Identity(UpperSubstitution);
  PanoramaNameOverride.clear();
  PanoramaLoopXOverride = PanoramaLoopYOverride = PanoramaAutoXOverride = PanoramaAutoYOverride = 0;
  PanoramaSpeedXOverride = PanoramaSpeedYOverride = 0;
}

void TLcfgMap::LoadFromStream(TMemoryStream& s) {
  TCatalogBaseItem::LoadFromStream(s);
  // The panorama works on its own copy of the settings, so the overrides just read have to be
  // handed over. The picture itself is not loaded here.
  ConfigurePanorama();
}

// Marks the character sheets as unused, acquires those the event pages name, then purges. Pages
// sharing a picture simply acquire it again.
void TLcfgMap::PrepareGraphics() {
  TLcfMap* map = links_.MapFile;
  if (!map) return;
  LookUpChipSet();
  chipSetGraphic_.SetChipSet(chipSet_);
  chipSetGraphic_.SetTransparent(true);
  charSetGraphic_.Transparent = true;
  charSetGraphic_.ClearUsed();
  // Purging in a destructor makes it run on leaving the function even if Acquire throws halfway
  // through the events.
  struct TPurgeGuard {
    TLcfCharSetGraphic& g;
    ~TPurgeGuard() { g.Purge(); }
  } guard{charSetGraphic_};
  for (const TLcfEventItem& e : map->events)
    for (const TLcfEventPageItem& p : e.pages)
      if (!p.graphicName.empty()) charSetGraphic_.Acquire(p.graphicName);
}

// With reset the overrides are dropped first, so the new map starts from its file's settings;
// without it they carry over. Raising the message must not return, because party and map are used
// unchecked afterwards.
void TLcfgMap::SetupMap(bool reset) {
  if (reset) Clear();
  IFieldParty* party = links_.Party;
  const int32_t mapId = party ? party->MapId() : 0;
  if (mapId == 0) RaiseMessage(kMsgMap, "party map id 0");
  TLcfMap* map = links_.MapFile;
  if (!map) RaiseMessage(kMsgMap, "no map object");
  // The file comes first: the graphics need its events and tileset id, and the display limits need
  // its size.
  map->LoadMap(links_.GameFolder, mapId);
  IMapCharacter& leader = party->Leader();
  // The generator joins terrain autotiles as the tileset picture says, so
  // the picture is loaded first.
  PrepareGraphics();
  if (map->generatorEnabled && links_.GenerateLayers) links_.GenerateLayers(*map, leader.CellX(), leader.CellY());
  party->RefreshGraphic();
  // The anchor is the leader's place on the screen, 9 cells from the left (2304 / 256) and 7 from
  // the top (1792 / 256). The display below subtracts the same numbers, so change them together.
  party->SetScreenAnchor(2304, 1792);
  // A leader at column 30 gives 7680 - 2304 = 5376, so column 21 is leftmost. At column 3 the
  // result is -1536, which becomes 0 on a map that does not loop.
  SetDisplayX(int64_t(leader.CellX()) * 256 - 2304);
  SetDisplayY(int64_t(leader.CellY()) * 256 - 1792);
  if (TLcfgPanorama* pan = links_.Panorama) {
    // The order matters: LoadImage uses the configured name, and the offsets wrap by the size of
    // the loaded picture. FollowMapPosition comes last to replace the raw offset on an axis where
    // neither the panorama nor the map loops.
    ConfigurePanorama();
    pan->LoadImage();
    pan->SetOffsetX(DisplayX);
    pan->SetOffsetY(DisplayY);
    pan->FollowMapPosition();
  }
  LookUpChipSet();
  if (links_.Events) links_.Events->Rebuild(*map);
}

// The fallback to tileset 1 also covers a file whose id is not found. An override that is not
// found gets no fallback and leaves the pointer null, which makes all tile flags 0.
void TLcfgMap::LookUpChipSet() {
  chipSet_ = nullptr;
  if (!links_.ChipSets) return;
  const int32_t id = ChipSetIdInUse();
  chipSet_ = links_.ChipSets->Find(id);
  // A map file naming no tileset uses the first one.
  if (!chipSet_ && ChipSetId == 0) chipSet_ = links_.ChipSets->Find(1);
}

// A looping map wraps: at width 20 the span is 5120, and -256 becomes 4864. Adding one span before
// the remainder covers values down to -span, so callers must not go further below zero.
void TLcfgMap::SetDisplayX(int64_t v) {
  const int64_t span = int64_t(Width()) * 256;
  if (LoopsX()) {
    DisplayX = span == 0 ? 0 : static_cast<int32_t>((v + span) % span);
  } else {
    if (v < 0) v = 0;
    // The upper limit is applied after the lower one, so a map narrower than the screen ends with
    // a negative display: width 15 gives 3840 - 5120 = -1280. DrawTiles copes with that.
    if (v > span - kScreenWidthUnits) v = span - kScreenWidthUnits;
    DisplayX = static_cast<int32_t>(v);
  }
}

void TLcfgMap::SetDisplayY(int64_t v) {
  const int64_t span = int64_t(Height()) * 256;
  if (LoopsY()) {
    DisplayY = span == 0 ? 0 : static_cast<int32_t>((v + span) % span);
  } else {
    if (v < 0) v = 0;
    if (v > span - kScreenHeightUnits) v = span - kScreenHeightUnits;
    DisplayY = static_cast<int32_t>(v);
  }
}

// Returns false when the display did not move, as at the edge of the map, and then nothing else
// scrolls either. TLcfgParty::ScrollAnchor depends on this result. The display changes before the
// panorama is told, because a following panorama reads the new DisplayY.
bool TLcfgMap::ScrollDown(int32_t d) {
  const int32_t old = DisplayY;
  SetDisplayY(int64_t(DisplayY) + d);
  if (DisplayY == old) return false;
  if (links_.Panorama) links_.Panorama->ScrollWithMapDown(d);
  if (links_.Pictures) links_.Pictures->ScrollWithMapDown(d);
  if (links_.Screen) links_.Screen->ScrollWithMapDown(d);
  return true;
}

bool TLcfgMap::ScrollUp(int32_t d) {
  const int32_t old = DisplayY;
  SetDisplayY(int64_t(DisplayY) - d);
  if (DisplayY == old) return false;
  if (links_.Panorama) links_.Panorama->ScrollWithMapUp(d);
  if (links_.Pictures) links_.Pictures->ScrollWithMapUp(d);
  if (links_.Screen) links_.Screen->ScrollWithMapUp(d);
  return true;
}

bool TLcfgMap::ScrollLeft(int32_t d) {
  const int32_t old = DisplayX;
  SetDisplayX(int64_t(DisplayX) - d);
  if (DisplayX == old) return false;
  if (links_.Panorama) links_.Panorama->ScrollWithMapLeft(d);
  if (links_.Pictures) links_.Pictures->ScrollWithMapLeft(d);
  if (links_.Screen) links_.Screen->ScrollWithMapLeft(d);
  return true;
}

bool TLcfgMap::ScrollRight(int32_t d) {
  const int32_t old = DisplayX;
  SetDisplayX(int64_t(DisplayX) + d);
  if (DisplayX == old) return false;
  if (links_.Panorama) links_.Panorama->ScrollWithMapRight(d);
  if (links_.Pictures) links_.Pictures->ScrollWithMapRight(d);
  if (links_.Screen) links_.Screen->ScrollWithMapRight(d);
  return true;
}

// Since -1 means no override, 0 is a real override: it turns random encounters off in
// TLcfgParty::CheckEncounter.
int32_t TLcfgMap::EncounterSteps() const {
  if (EncounterStepsOverride != -1) return EncounterStepsOverride;
  if (!links_.MapTree || !links_.Party) return 0;
  const TLcfMapTreeItem* item = links_.MapTree->Find(links_.Party->MapId());
  return item ? item->encounterSteps : 0;
}

int32_t TLcfgMap::ChipSetIdInUse() const {
  if (ChipSetId != 0) return ChipSetId;
  return links_.MapFile ? links_.MapFile->chipSetId : 0;
}

// The pointer used for tile flags and the graphic used for drawing are switched together, so what
// is seen and what can be walked agree.
void TLcfgMap::SetChipSet(int32_t id) {
  ChipSetId = id;
  chipSet_ = links_.ChipSets ? &links_.ChipSets->Lookup(id) : nullptr;
  chipSetGraphic_.SetChipSet(chipSet_);
}

// An override name switches the panorama on even when the map file has none.
bool TLcfgMap::PanoramaEnabled() const {
  if (!PanoramaNameOverride.empty()) return true;
  return links_.MapFile && links_.MapFile->panoramaEnabled;
}

const std::string& TLcfgMap::PanoramaName() const {
  if (!PanoramaNameOverride.empty()) return PanoramaNameOverride;
  return links_.MapFile ? links_.MapFile->panoramaName : kEmpty;
}

// The name decides for the whole group: while it is empty the other override fields are ignored,
// even if set. Mixing a file's picture with overridden speeds is therefore not possible.
#define VSK_PANORAMA_GETTER(Type, Name, field)                          \
  Type TLcfgMap::Name() const {                                         \
    if (!PanoramaNameOverride.empty()) return Name##Override;           \
    return links_.MapFile ? static_cast<Type>(links_.MapFile->field) : Type{}; \
  }
VSK_PANORAMA_GETTER(bool, PanoramaLoopX, panoramaLoopX)
VSK_PANORAMA_GETTER(bool, PanoramaLoopY, panoramaLoopY)
VSK_PANORAMA_GETTER(bool, PanoramaAutoX, panoramaAutoX)
VSK_PANORAMA_GETTER(int32_t, PanoramaSpeedX, panoramaSpeedX)
VSK_PANORAMA_GETTER(bool, PanoramaAutoY, panoramaAutoY)
VSK_PANORAMA_GETTER(int32_t, PanoramaSpeedY, panoramaSpeedY)
#undef VSK_PANORAMA_GETTER

void TLcfgMap::SetPanoramaOverrides(bool loopX, bool loopY, bool autoX, int32_t speedX, bool autoY,
                                    int32_t speedY) {
  PanoramaLoopXOverride = loopX;
  PanoramaLoopYOverride = loopY;
  PanoramaAutoXOverride = autoX;
  PanoramaSpeedXOverride = speedX;
  PanoramaAutoYOverride = autoY;
  PanoramaSpeedYOverride = speedY;
}

// Takes a snapshot with the overrides already resolved. The map's size and looping go along
// because the panorama computes its panning range from them.
TPanoramaSettings TLcfgMap::PanoramaSettings() const {
  TPanoramaSettings s;
  s.Name = PanoramaName();
  s.Enabled = PanoramaEnabled();
  s.LoopX = PanoramaLoopX();
  s.LoopY = PanoramaLoopY();
  s.AutoX = PanoramaAutoX();
  s.AutoY = PanoramaAutoY();
  s.MapLoopsX = LoopsX();
  s.MapLoopsY = LoopsY();
  s.SheetTransparent = false;
  s.FollowMap = true;
  s.SpeedX = PanoramaSpeedX();
  s.SpeedY = PanoramaSpeedY();
  s.MapWidth = Width();
  s.MapHeight = Height();
  return s;
}

void TLcfgMap::ConfigurePanorama() {
  if (links_.Panorama) links_.Panorama->Configure(PanoramaSettings());
}

// An empty name returns to the map file's panorama. Set the other overrides before this call,
// since this is where they are handed on. With an unchanged name the settings are refreshed but
// the picture is not loaded again.
void TLcfgMap::SetPanorama(const std::string& name) {
  const bool changed = name != PanoramaNameOverride;
  PanoramaNameOverride = name;
  ConfigurePanorama();
  if (changed && links_.Panorama) links_.Panorama->LoadImage();
}

// Without a map file the size is exactly one screen, so the display stays clamped at 0.
int32_t TLcfgMap::Width() const { return links_.MapFile ? links_.MapFile->width : 20; }
int32_t TLcfgMap::Height() const { return links_.MapFile ? links_.MapFile->height : 15; }
bool TLcfgMap::LoopsX() const { return links_.MapFile && links_.MapFile->lowerLayer.loopX; }
bool TLcfgMap::LoopsY() const { return links_.MapFile && links_.MapFile->lowerLayer.loopY; }

int32_t TLcfgMap::LowerTile(int32_t x, int32_t y) const {
  if (!links_.MapFile) return -1;
  const int32_t t = links_.MapFile->lowerLayer.Tile(x, y);
  // Only the 144 lower-layer tiles have a substitution entry.
  if (t < 5000 || t > 5143) return t;
  return LowerSubstitution[size_t(t - 5000)] + 5000;
}

int32_t TLcfgMap::UpperTile(int32_t x, int32_t y) const {
  if (!links_.MapFile) return -1;
  const int32_t t = links_.MapFile->upperLayer.Tile(x, y);
  if (t < 10000 || t > 10143) return t;
  return UpperSubstitution[size_t(t - 10000)] + 10000;
}

// Compares the entries' current values, not their positions, so replacements chain. After 3 to 7
// and then 7 to 9, tiles 3 and 7 both show 9, and a further replacement of 3 finds nothing.
void TLcfgMap::ReplaceTile(int layer, int from, int to) {
  if (from < 0 || from > 143 || to < 0 || to > 143) return;
  std::array<uint8_t, 144>* table = layer == 0 ? &LowerSubstitution : layer == 1 ? &UpperSubstitution : nullptr;
  if (!table) return;
  for (uint8_t& e : *table)
    if (e == from) e = static_cast<uint8_t>(to);
}

bool TLcfgMap::IsValid(int32_t x, int32_t y) const {
  return (LoopsX() || (x >= 0 && x < Width())) && (LoopsY() || (y >= 0 && y < Height()));
}

// On a looping map of width 20, -1 becomes 19. Without looping the value comes back unchanged,
// possibly outside the map, so callers check IsValid as well.
int32_t TLcfgMap::WrapX(int32_t x) const {
  if (!LoopsX() || Width() <= 0) return x;
  return static_cast<int32_t>(FloorMod(x, Width()));
}

int32_t TLcfgMap::WrapY(int32_t y) const {
  if (!LoopsY() || Height() <= 0) return y;
  return static_cast<int32_t>(FloorMod(y, Height()));
}

// An event counts here when it has no picture name, lies on the lower layer and is not through.
// The result is an upper-layer tile number, or 0 for none; the last match in the list wins.
// exceptId lets a moving event ignore itself.
int32_t TLcfgMap::TileEventAt(int32_t x, int32_t y, int32_t exceptId) const {
  if (!links_.Events) return 0;
  int32_t found = 0;
  for (size_t i = 0; i < links_.Events->Count(); ++i) {
    const IMapCharacter& e = links_.Events->At(i);
    if (!e.IsThrough() && e.CellX() == x && e.CellY() == y && e.Layer() == kLayerBelow && e.GraphicName().empty() &&
        e.EventId() != exceptId)
      found = e.TileIndex() + 10000;
  }
  return found;
}

uint8_t TLcfgMap::LowerFlags(int32_t tile) const { return chipSet_ ? chipSet_->LowerFlagsOf(tile) : 0; }
uint8_t TLcfgMap::UpperFlags(int32_t tile) const { return chipSet_ ? chipSet_->UpperFlagsOf(tile) : 0; }

// dirBit 0 to 3 asks about one direction, 4 whether any direction is open. The upper tile decides
// first and can refuse outright; the lower tile is consulted only if the upper one is an above
// tile.
bool TLcfgMap::IsPassable(int32_t x, int32_t y, int32_t exceptId, int dirBit) const {
  const int32_t lower = LowerTile(x, y);
  int32_t upper = UpperTile(x, y);
  const int32_t e = TileEventAt(x, y, exceptId);
  // A tile event stands in for the upper tile unless it is itself an above tile, in which case the
  // map's own upper tile still counts.
  if (e > 0 && !(UpperFlags(e) & pfStar)) upper = e;
  const uint8_t L = LowerFlags(lower);
  const uint8_t U = UpperFlags(upper);
  constexpr uint8_t kDirections = pfDown | pfLeft | pfRight | pfUp;
  if (dirBit == 4) {
    if (!(U & kDirections)) return false;
    if (!(U & pfStar)) return true;
    if (L & kDirections) return true;
  } else {
    if (dirBit < 0 || dirBit > 3) return false;
    const uint8_t bit = static_cast<uint8_t>(1u << dirBit);
    if (!(U & bit)) return false;
    if (!(U & pfStar)) return true;
    if (L & bit) return true;
  }
  // The remainder is the autotile shape: 4071 gives 21, which passes, while 4060 gives 10, which
  // does not.
  return (L & pfWall) && lower >= 0 && IsWallPassShape(lower % 50);
}

// Searches from the end, so the last event in the list wins on a shared cell. Through events and
// all layers count.
int32_t TLcfgMap::EventIdAt(int32_t x, int32_t y) const {
  if (!links_.Events) return 0;
  for (size_t i = links_.Events->Count(); i-- > 0;) {
    const IMapCharacter& e = links_.Events->At(i);
    if (e.CellX() == x && e.CellY() == y) return e.EventId();
  }
  return 0;
}

int32_t TLcfgMap::CharacterCount() const {
  int32_t n = links_.Events ? static_cast<int32_t>(links_.Events->Count()) : 0;
  if (links_.Party) {
    ++n;
    for (int k = 0; k < 3; ++k)
      if (links_.Party->VehicleMapId(k) == links_.Party->MapId()) ++n;
  }
  return n;
}

// Indexes run over the events, the leader, then the vehicles on the party's map; CharacterCount
// must count the same way. With 5 events, the boat and the airship here, 5 is the leader, 6 the
// boat and 7 the airship. Indexes shift when a vehicle changes maps, so don't keep them.
IMapCharacter* TLcfgMap::CharacterAt(int32_t i) const {
  if (i < 0) return nullptr;
  const int32_t events = links_.Events ? static_cast<int32_t>(links_.Events->Count()) : 0;
  if (i < events) return &links_.Events->At(size_t(i));
  if (!links_.Party) return nullptr;
  i -= events;
  if (i == 0) return &links_.Party->Leader();
  --i;
  for (int k = 0; k < 3; ++k) {
    if (links_.Party->VehicleMapId(k) != links_.Party->MapId()) continue;
    if (i == 0) return &links_.Party->Vehicle(k);
    --i;
  }
  return nullptr;
}

IMapCharacter* TLcfgMap::FindCharacter(int32_t ref) const {
  if (ref >= kRefPartyLeader && ref <= kRefAirship) {
    if (!links_.Party) return nullptr;
    return ref == kRefPartyLeader ? &links_.Party->Leader() : &links_.Party->Vehicle(ref - kRefBoat);
  }
  if (ref == kRefThisEvent || !links_.Events) return nullptr;
  return links_.Events->FindEvent(ref);
}

void TLcfgMap::DrawTiles(TKivrelBoard& board, int counter, int shakeX, int shakeY, int pass) {
  // Shake is in pixels, hence the factor 16 to reach map units.
  const int64_t ox = int64_t(DisplayX) - 16 * int64_t(shakeX);
  const int64_t oy = int64_t(DisplayY) - 16 * int64_t(shakeY);
  // Rounded down, so a display left of the map's origin still starts at
  // the right cell.
  const int64_t firstX = ox >= 0 ? ox / 256 : -((-ox + 255) / 256);
  const int64_t firstY = oy >= 0 ? oy / 256 : -((-oy + 255) / 256);
  // The pixel offset inside the first cell. DisplayX 300 without shake gives cell 1 and offset 2,
  // so column 0 starts at -2 and column 20 at 318, which is why the loop runs past 20 columns.
  const int pxo = static_cast<int>(FloorMod(ox / 16, 16));
  const int pyo = static_cast<int>(FloorMod(oy / 16, 16));
  TLcfgPanorama* pan = links_.Panorama;
  for (int row = -1; row <= 15; ++row) {
    const int32_t cy = static_cast<int32_t>(firstY + row);
    const int sy = row * 16 - pyo;
    for (int col = -1; col <= 20; ++col) {
      const int32_t cx = static_cast<int32_t>(firstX + col);
      const int sx = col * 16 - pxo;
      const int32_t lower = LowerTile(cx, cy);
      const int32_t upper = UpperTile(cx, cy);
      const bool lowerAbove = (LowerFlags(lower) & pfStar) != 0;
      const bool upperAbove = (UpperFlags(upper) & pfStar) != 0;
      if (pass == 1) {
        // The panorama goes down before the tiles so they cover it. Note that DrawCell takes the
        // vertical shake before the horizontal one.
        if (pan && !chipSetGraphic_.IsSolidTile(lower)) pan->DrawCell(board, sx, sy, shakeY, shakeX);
        if (!lowerAbove) chipSetGraphic_.DrawTile(board, sx, sy, lower, counter);
        if (!upperAbove && !chipSetGraphic_.IsEmptyUpperTile(upper))
          chipSetGraphic_.DrawTile(board, sx, sy, upper, counter);
      } else {
        if (lowerAbove) chipSetGraphic_.DrawTile(board, sx, sy, lower, counter);
        if (upperAbove && !chipSetGraphic_.IsEmptyUpperTile(upper))
          chipSetGraphic_.DrawTile(board, sx, sy, upper, counter);
      }
    }
  }
}

}  // namespace vsk
