/*
 * Converts the encoded block of a move route into a list of commands and back, and ties both forms
 * to the chunked load and save of a catalog item. Loading fills the block through DescribeChunk
 * and then decodes it; saving encodes the commands first and lets the base class write the result.
 * In between, the command list is the authority: changing it directly leaves commandBytes and
 * commandSize stale until Encode runs.
 */
#include "data/LD_MoveRoute.h"

#include "data/ScriptCursor.h"

namespace vsk {

// Each command is a code followed by the operands that code calls for, with no length of its own,
// so reading one operand too few or too many shifts everything after it. The values 32, 5, 3 give
// two items: a switch-on with switchId 5, then code 3 without operands. An empty block gives an
// empty list.
std::vector<TLcfMoveRouteItem> DecodeMoveCommands(const uint8_t* bytes, size_t length) {
  TScriptCursor c(bytes, length, "move route");
  std::vector<TLcfMoveRouteItem> out;
  while (!c.AtEnd()) {
    TLcfMoveRouteItem m;
    m.code = c.VarInt();
    switch (m.code) {
      case kMoveSwitchOn:
      case kMoveSwitchOff: m.switchId = c.VarInt(); break;
      case kMoveChangeGraphic:
        m.graphicName = c.String();
        m.graphicIndex = c.VarInt();
        break;
      case kMovePlaySound:
        m.soundName = c.String();
        m.volume = c.VarInt();
        m.tempo = c.VarInt();
        m.balance = c.VarInt();
        break;
      default: break;
    }
    out.push_back(std::move(m));
  }
  return out;
}

// Has to keep the operand order of DecodeMoveCommands. Operands set on an item whose code does not
// use them are dropped here.
std::vector<uint8_t> EncodeMoveCommands(const std::vector<TLcfMoveRouteItem>& commands) {
  TMemoryStream s;
  for (const auto& m : commands) {
    s.WriteVarInt(m.code);
    switch (m.code) {
      case kMoveSwitchOn:
      case kMoveSwitchOff: s.WriteVarInt(m.switchId); break;
      case kMoveChangeGraphic:
        s.WriteString(m.graphicName);
        s.WriteVarInt(m.graphicIndex);
        break;
      case kMovePlaySound:
        s.WriteString(m.soundName);
        s.WriteVarInt(m.volume);
        s.WriteVarInt(m.tempo);
        s.WriteVarInt(m.balance);
        break;
      default: break;
    }
  }
  return s.TakeBytes();
}

void TLcfMoveRoute::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 11: DescribeInteger(d, commandSize, 0); break;
    case 12: DescribeBlock(d, commandBytes, uint32_t(commandSize)); break;
    case 21: DescribeFlag(d, repeat, 1); break;
    case 22: DescribeFlag(d, skippable, 0); break;
    default: break;
  }
}

void TLcfMoveRoute::Clear() {
  commandSize = 0;
  commandBytes.clear();
  repeat = 1;
  skippable = 0;
  commands.clear();
}

void TLcfMoveRoute::Assign(const TCatalogBaseItem& source) {
  if (auto* r = dynamic_cast<const TLcfMoveRoute*>(&source)) {
    commandSize = r->commandSize;
    commandBytes = r->commandBytes;
    repeat = r->repeat;
    skippable = r->skippable;
    commands = r->commands;
    return;
  }
  TCatalogBaseItem::Assign(source);
}

void TLcfMoveRoute::LoadFromStream(TMemoryStream& s) {
  TCatalogBaseItem::LoadFromStream(s);
  // The block as read is what counts; a size chunk that claims more is not
  // trusted past the bytes that are there.
  commands = DecodeMoveCommands(commandBytes.data(), commandBytes.size());
}

// Callable from the const SaveToStream because the two members it rebuilds are mutable.
void TLcfMoveRoute::Encode() const {
  commandBytes = EncodeMoveCommands(commands);
  commandSize = int32_t(commandBytes.size());
}

void TLcfMoveRoute::SaveToStream(TMemoryStream& s) const {
  Encode();
  TCatalogBaseItem::SaveToStream(s);
}

void TLcfMoveRoute::SetCommands(const uint8_t* bytes, size_t length) {
  // Decoding comes before any member changes, so a block that raises EReadError leaves the old
  // route intact.
  auto decoded = DecodeMoveCommands(bytes, length);
  commandBytes.assign(bytes, bytes + length);
  commandSize = int32_t(length);
  commands = std::move(decoded);
}

void TLcfMoveRoute::SetCommands(std::vector<TLcfMoveRouteItem> list) {
  commands = std::move(list);
  Encode();
}

bool TLcfMoveRoute::SameRoute(const TLcfMoveRoute& other) const {
  if (commands.size() != other.commands.size()) return false;
  for (size_t i = 0; i < commands.size(); ++i)
    if (commands[i].code != other.commands[i].code) return false;
  return true;
}

}  // namespace vsk
