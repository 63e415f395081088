#pragma once
// What the map state, the screen effects and the map viewer need of the
// characters on the map (runtime events, the party leader, the vehicles).
// The field's own character classes implement these; until then the map
// viewer supplies simple ones of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vsk {

class TCatalog;
class TCatalogBaseItem;
class TKivrelBoard;
class TLcfEventScriptList;
class TLcfgCharacter;
class TLcfMap;
class TLcfAnimationItem;
class TLcfSound;

// Character references of event commands.
enum : int32_t {
  kRefPartyLeader = 10001,
  kRefBoat = 10002,
  kRefShip = 10003,
  kRefAirship = 10004,
  kRefThisEvent = 10005,
};

// Layer of a character relative to the party: below, same, above.
enum : int32_t { kLayerBelow = 0, kLayerSame = 1, kLayerAbove = 2 };

class IMapCharacter {
 public:
  virtual ~IMapCharacter() = default;
  // Map event id; 0 for the party leader and the vehicles.
  virtual int32_t EventId() const = 0;
  virtual int32_t CellX() const = 0;
  virtual int32_t CellY() const = 0;
  virtual bool IsThrough() const = 0;
  virtual int32_t Layer() const = 0;
  // Empty when the character shows a tile (TileIndex) instead of a sprite.
  virtual const std::string& GraphicName() const = 0;
  // Upper-layer tile 0..143 shown by a character without a graphic name.
  virtual int32_t TileIndex() const = 0;
  // The point the character stands on: horizontal centre and the line
  // below its feet, in screen pixels.
  virtual int32_t ScreenX() const = 0;
  virtual int32_t ScreenY() const = 0;
  // The character's own flash (colour 0..31, level 0..31) over frames.
  virtual void SetFlash(int red, int green, int blue, int level, int frames) = 0;
  // The field's own character behind this view; none for stand-ins.
  virtual TLcfgCharacter* AsCharacter() { return nullptr; }
};

// The runtime events of the current map, in map-file order.
class IMapEventList {
 public:
  virtual ~IMapEventList() = default;
  // Empty the list and add one event per event of the map file.
  virtual void Rebuild(const TLcfMap& map) = 0;
  virtual size_t Count() const = 0;
  virtual IMapCharacter& At(size_t index) = 0;
  virtual IMapCharacter* FindEvent(int32_t id) = 0;
  // The list as it is stored in the save file.
  virtual TCatalog& Catalog() = 0;
};

// The party leader and the vehicles (boat 0, ship 1, airship 2).
class IFieldParty {
 public:
  virtual ~IFieldParty() = default;
  virtual int32_t MapId() const = 0;
  virtual IMapCharacter& Leader() = 0;
  virtual int32_t VehicleMapId(int kind) const = 0;
  virtual IMapCharacter& Vehicle(int kind) = 0;
  // Takes the leader's picture from the first party member.
  virtual void RefreshGraphic() = 0;
  // Where on the screen the leader is kept, in map units (current and target).
  virtual void SetScreenAnchor(int32_t x, int32_t y) = 0;
};

// The rest of the game as the screen effects see it.
class IFieldWorld {
 public:
  virtual ~IFieldWorld() = default;
  // The animation record; raises the lookup error of the animation table.
  virtual const TLcfAnimationItem& AnimationRecord(int32_t id) = 0;
  // The character a reference names (10001..10004 or a map event id), or
  // none when it is not on the map.
  virtual IMapCharacter* FindCharacter(int32_t ref) = 0;
  virtual void PlaySound(const TLcfSound& sound) = 0;
};

// The interpreter of one parallel script: a map event's parallel page or a
// parallel common event. Its owner keeps it for as long as the event lives.
class IParallelScripter {
 public:
  virtual ~IParallelScripter() = default;
  // The interpreter holds a frame.
  virtual bool IsRunning() const = 0;
  // Empties the interpreter, then starts `commands` with `eventId` (0 for
  // common events) in its bottom frame; the interpreter keeps its own copy.
  virtual void Begin(int32_t eventId, const TLcfEventScriptList& commands) = 0;
  // One frame of the script (at most one pass over it).
  virtual void RunParallel() = 0;
  // Empties the interpreter (a page change).
  virtual void Clear() = 0;
  // The interpreter as a nested record of the save file.
  virtual TCatalogBaseItem& Record() = 0;
};

// The event interpreters as the field sees them. The main interpreter takes
// started map events (in list order, clearing their `Started` flags) and
// autostart common events by itself when it is idle, inside `RunMain`.
class IFieldInterpreters {
 public:
  virtual ~IFieldInterpreters() = default;
  // An event runs in the main interpreter (its stack holds a frame).
  virtual bool IsRunning() const = 0;
  // The main interpreter's frame on the field.
  virtual void RunMain() = 0;
  // A new, empty parallel interpreter for a map event or a common event.
  virtual std::unique_ptr<IParallelScripter> CreateParallel() = 0;
  // Every common event's parallel part, in list order.
  virtual void UpdateCommonEvents() = 0;
  // Some common event waits to start automatically.
  virtual bool CommonEventReady() const = 0;
  // The main interpreter's save record; none while it keeps nothing.
  virtual TCatalogBaseItem* MainRecord() { return nullptr; }
  // Ends every script the main interpreter runs and what it waits for (a
  // new game, a reset, a load).
  virtual void EndAll() {}
};

}  // namespace vsk
