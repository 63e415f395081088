/*
 * Converts event scripts between packed integers and editable lines, and maps the chunks of
 * conditions, pages and events to their fields. On loading, a script holder collects the raw block
 * first and decodes it afterwards; on saving, it encodes the lines before the chunks are written,
 * so the lines are what counts and the block is derived from them. Load errors pick up record
 * labels on their way out.
 */
#include "data/LD_Event.h"

#include "data/ScriptCursor.h"

namespace vsk {

// ---------------------------------------------------------------- scripts

void TLcfEventScriptList::Decode(const uint8_t* bytes, size_t length) {
  // Cleared before reading, so after a failed decode the list holds the lines read up to the
  // error, not the former script.
  lines_.clear();
  TScriptCursor c(bytes, length, "event script");
  while (!c.AtEnd()) {
    TLcfEventScriptLine line;
    line.code = c.VarInt();
    line.indent = c.VarInt();
    line.text = c.String();
    // Checked against the bytes left before the resize, so a corrupt count cannot cause a huge
    // allocation.
    const int32_t n = c.Count("parameter count");
    line.params.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) line.params[size_t(i)] = c.VarInt();
    // Appended only once all its parameters are read, so a truncated line never enters the list.
    lines_.push_back(std::move(line));
  }
}

void TLcfEventScriptList::Decode(TMemoryStream& s) {
  // Takes the whole rest of the stream, so nothing else may follow the script in it.
  const size_t n = s.Remaining();
  const std::string bytes = s.ReadBytes(n);
  Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void TLcfEventScriptList::Encode(TMemoryStream& s) const {
  for (const auto& line : lines_) {
    s.WriteVarInt(line.code);
    s.WriteVarInt(line.indent);
    s.WriteString(line.text);
    s.WriteVarInt(int32_t(line.params.size()));
    for (int32_t p : line.params) s.WriteVarInt(p);
  }
}

std::vector<uint8_t> TLcfEventScriptList::Encode() const {
  TMemoryStream s;
  Encode(s);
  return s.TakeBytes();
}

// ---------------------------------------------------------------- holder

void TLcfBaseEventPageItem::ClearScript() {
  // Four zero bytes: the single end line (code 0) every script closes with.
  scriptSize = 4;
  // The zeros decode to code 0, indent 0, empty text and no parameters, which equals the default
  // line appended below, so block and lines agree.
  scriptBytes.assign(4, 0);
  script.Clear();
  script.Append(TLcfEventScriptLine{});
}

void TLcfBaseEventPageItem::LoadFromStream(TMemoryStream& s) {
  try {
    TCatalogItem::LoadFromStream(s);
    // Decoding waits until the chunks are in, since it needs the complete block.
    script.Decode(scriptBytes.data(), scriptBytes.size());
  } catch (EVskError& e) {
    e.AddContext(RecordLabel());
    throw;
  }
}

// Const because saving is const; the size and the block are mutable for this reason. Both are set
// together, as DescribeScriptBytes uses the size as the block length. Edits made directly to the
// script reach the block only here.
void TLcfBaseEventPageItem::EncodeScript() const {
  scriptBytes = script.Encode();
  scriptSize = int32_t(scriptBytes.size());
}

void TLcfBaseEventPageItem::SaveToStream(TMemoryStream& s) const {
  EncodeScript();
  TCatalogItem::SaveToStream(s);
}

void TLcfBaseEventPageItem::SetScript(const TLcfEventScriptList& lines) {
  script.Assign(lines);
  // Encodes at once so that the block matches the new lines even before a save.
  EncodeScript();
}

// ---------------------------------------------------------------- conditions

void TLcfEventCondition::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeRaw(d, &flags, 1); break;
    case 2: DescribeInteger(d, switchA, 1); break;
    case 3: DescribeInteger(d, switchB, 1); break;
    case 4: DescribeInteger(d, variableId, 1); break;
    case 5: DescribeInteger(d, variableValue, 0); break;
    case 6: DescribeInteger(d, itemId, 1); break;
    case 7: DescribeInteger(d, actorId, 0); break;
    case 8: DescribeInteger(d, timerSeconds, 0); break;
    case 9: DescribeInteger(d, timer2Seconds, 0); break;
    case 10: DescribeInteger(d, compareOperator, 1); break;
    default: break;
  }
}

// Tests the value on the left against the operand on the right: with 5 and 5, operator 1 holds and
// operator 3 does not. A new condition uses operator 1.
bool CompareVariable(int32_t op, int32_t value, int32_t with) {
  switch (op) {
    case 0: return value == with;
    case 1: return value >= with;
    case 2: return value <= with;
    case 3: return value > with;
    case 4: return value < with;
    case 5: return value != with;
    default: return true;
  }
}

// ---------------------------------------------------------------- pages

void TLcfEventPageItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 2: DescribeRecord(d, condition); break;
    case 21: DescribeString(d, graphicName, true); break;
    case 22: DescribeInteger(d, graphicIndex, 0); break;
    case 23: DescribeRaw(d, &direction, 1); break;
    case 24: DescribeInteger(d, pattern, 1); break;
    case 25: DescribeRaw(d, &translucent, 1); break;
    case 31: DescribeRaw(d, &moveType, 1); break;
    case 32: DescribeInteger(d, moveFrequency, 3); break;
    case 33: DescribeRaw(d, &trigger, 1); break;
    case 34: DescribeRaw(d, &layer, 1); break;
    case 35: DescribeRaw(d, &overlapForbidden, 1); break;
    case 36: DescribeRaw(d, &animationType, 1); break;
    case 37: DescribeInteger(d, moveSpeed, 3); break;
    case 41: DescribeRecord(d, moveRoute); break;
    case 51: DescribeScriptSize(d); break;
    case 52: DescribeScriptBytes(d); break;
    default: break;
  }
}

// The integer values repeat the write defaults in DescribeChunk. A value equal to its write
// default is left out of the file, so a move speed of 3 is not stored and must come from here;
// change both places together.
void TLcfEventPageItem::Clear() {
  TLcfBaseEventPageItem::Clear();
  condition.Clear();
  graphicName.clear();
  graphicIndex = 0;
  direction = 2;
  pattern = 1;
  translucent = 0;
  moveType = 0;
  moveFrequency = 3;
  trigger = 0;
  layer = 0;
  overlapForbidden = 0;
  animationType = 0;
  moveSpeed = 3;
  moveRoute.Clear();
}

// ---------------------------------------------------------------- events

void TLcfEventItem::DescribeChunk(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: DescribeString(d, name, true); break;
    case 2: DescribeInteger(d, x, 0); break;
    case 3: DescribeInteger(d, y, 0); break;
    case 5: DescribeList(d, pages); break;
    default: break;
  }
}

void TLcfEventItem::LoadFromStream(TMemoryStream& s) {
  try {
    TCatalogItem::LoadFromStream(s);
  } catch (EVskError& e) {
    // Added after any label from the pages, because the error passes through them first.
    e.AddContext("event " + std::to_string(Id));
    throw;
  }
}

void TLcfEventItem::Clear() {
  name.clear();
  x = 0;
  y = 0;
  pages.Clear();
  // Repeats the constructor's call, so a cleared event starts with the same page setup as a new
  // one.
  pages.Get(1);
}

}  // namespace vsk
