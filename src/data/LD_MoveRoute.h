#pragma once
// Move routes: the custom route of an event page and the routes that event
// commands force on a character. The route keeps its encoded block and the
// decoded commands side by side; the block is decoded right after loading
// and rebuilt from the commands right before saving.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace vsk {

// One decoded move command; members its code does not use are 0 or empty.
struct TLcfMoveRouteItem {
  int32_t code = 0;
  int32_t switchId = 0;      // codes 32 and 33
  std::string graphicName;   // code 34
  int32_t graphicIndex = 0;  // code 34
  std::string soundName;     // code 35
  int32_t volume = 0;        // code 35
  int32_t tempo = 0;         // code 35
  int32_t balance = 0;       // code 35

  bool operator==(const TLcfMoveRouteItem&) const = default;
};

enum TMoveCode : int32_t {
  kMoveSwitchOn = 32,
  kMoveSwitchOff = 33,
  kMoveChangeGraphic = 34,
  kMovePlaySound = 35,
};

// Decodes a move command block; a block that ends inside a command raises
// EReadError.
std::vector<TLcfMoveRouteItem> DecodeMoveCommands(const uint8_t* bytes, size_t length);
std::vector<uint8_t> EncodeMoveCommands(const std::vector<TLcfMoveRouteItem>& commands);

class TLcfMoveRoute : public TCatalogBaseItem {
 public:
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void Assign(const TCatalogBaseItem& source) override;
  void LoadFromStream(TMemoryStream& s) override;
  void SaveToStream(TMemoryStream& s) const override;
  int MaxChunkId() const override { return 22; }

  size_t Count() const { return commands.size(); }
  const TLcfMoveRouteItem& Command(size_t index) const { return commands.at(index); }
  // Replaces the block and decodes it (event commands that force a route).
  void SetCommands(const uint8_t* bytes, size_t length);
  void SetCommands(std::vector<TLcfMoveRouteItem> list);
  // Same number of commands with the same code at every position; operands
  // are not compared (a page change keeps the route position only then).
  bool SameRoute(const TLcfMoveRoute& other) const;

  mutable int32_t commandSize = 0;
  mutable std::vector<uint8_t> commandBytes;
  uint8_t repeat = 1;
  uint8_t skippable = 0;
  std::vector<TLcfMoveRouteItem> commands;

 private:
  void Encode() const;
};

}  // namespace vsk
