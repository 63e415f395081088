/*
 * Pins down the byte form of event scripts, move routes, conditions, pages and common events,
 * mostly by comparing encoded bytes or by writing, reading and writing again. Records pass through
 * Save and Load as chunks of id, length and payload, closed by id 0. Scripts and move commands are
 * bare blocks decoded from a pointer and a size, so a value cut off at the block's end must raise
 * EReadError. Some fields clear to one value but are left out of the file at another, and several
 * tests hold that difference.
 */
#include <gtest/gtest.h>

#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_MoveRoute.h"

namespace vsk {
namespace {

using Bytes = std::vector<uint8_t>;

// Fields not passed here keep their defaults, so comparing a decoded command with Move(12) also
// shows that the decoder left the other fields alone.
TLcfMoveRouteItem Move(int32_t code, int32_t switchId = 0) {
  TLcfMoveRouteItem m;
  m.code = code;
  m.switchId = switchId;
  return m;
}

template <class R>
Bytes Save(const R& r) {
  TMemoryStream s;
  r.SaveToStream(s);
  return s.TakeBytes();
}

// Exceptions pass through to the caller, which BadScriptFailsTheLoad relies on.
template <class R>
void Load(R& r, const Bytes& b) {
  TMemoryStream s(b);
  r.LoadFromStream(s);
}

// The four bytes are code 0, indent 0, text length 0 and parameter count 0.
TEST(EventScript, FourZeroBytesAreOneEndLine) {
  TLcfEventScriptList list;
  const Bytes b{0, 0, 0, 0};
  list.Decode(b.data(), b.size());
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Line(0), TLcfEventScriptLine{});
}

TEST(EventScript, LineEncoding) {
  TLcfEventScriptList list;
  list.Append({10110, 0, "Hi", {}});
  // 10110 is 78 * 128 + 126, so the code takes two bytes: 78 with the high bit set (0xCE), then
  // 126 (0x7E). Indent, text length, text and parameter count follow.
  EXPECT_EQ(list.Encode(), (Bytes{0xCE, 0x7E, 0x00, 0x02, 0x48, 0x69, 0x00}));
  TLcfEventScriptList params;
  // -1 needs five bytes and 300 needs two (0x82 0x2C), so one line covers parameters of several
  // encoded lengths.
  params.Append({10, 2, "", {1, -1, 300}});
  const Bytes enc = params.Encode();
  TLcfEventScriptList back;
  back.Decode(enc.data(), enc.size());
  EXPECT_EQ(back, params);
}

TEST(EventScript, ParamsBeyondCountReadZeroAndIgnoreWrites) {
  TLcfEventScriptLine line{1, 0, "", {7}};
  EXPECT_EQ(line.Param(0), 7);
  EXPECT_EQ(line.Param(1), 0);
  EXPECT_EQ(line.Param(-1), 0);
  // Writing past the count must not grow the line.
  line.SetParam(3, 9);
  EXPECT_EQ(line.paramCount(), 1);
}

// 0x8F 0xFF 0xFF 0xFF 0x7F decodes to -1, and the same bytes led by 0x87 to 2147483647. Neither
// can be a length or count that the block holds.
TEST(EventScript, MalformedBlocksRaiseReadError) {
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"ends inside the code", {0x81}},
      {"ends before the indent", {0x05}},
      {"ends before the text", {0x05, 0x00}},
      {"text longer than the block", {0x05, 0x00, 0x10, 'a'}},
      {"negative text length", {0x05, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"ends before the parameter count", {0x05, 0x00, 0x00}},
      {"parameter count beyond the block", {0x05, 0x00, 0x00, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 0x01}},
      {"negative parameter count", {0x05, 0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"ends inside a parameter", {0x05, 0x00, 0x00, 0x02, 0x01, 0x81}},
      {"second line cut", {0x00, 0x00, 0x00, 0x00, 0x05}},
  };
  for (const auto& c : cases) {
    TLcfEventScriptList list;
    EXPECT_THROW(list.Decode(c.bytes.data(), c.bytes.size()), EReadError) << c.what;
  }
}

TEST(MoveRoute, DecodesOperandsByCode) {
  // Code 32 takes a switch id, code 12 takes nothing. Reading an operand too many or too few would
  // shift the commands after it.
  const Bytes b{0x20, 0x05, 0x0C};
  const auto cmds = DecodeMoveCommands(b.data(), b.size());
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0].code, 32);
  EXPECT_EQ(cmds[0].switchId, 5);
  EXPECT_EQ(cmds[1].code, 12);
  EXPECT_EQ(cmds[1], Move(12));
  TLcfMoveRouteItem graphic = Move(34), sound = Move(35);
  graphic.graphicName = "Hero";
  graphic.graphicIndex = 3;
  sound.soundName = "Bell";
  sound.volume = 80;
  sound.tempo = 110;
  sound.balance = 40;
  std::vector<TLcfMoveRouteItem> all = {graphic, sound, Move(33, 9), Move(1)};
  const Bytes enc = EncodeMoveCommands(all);
  EXPECT_EQ(DecodeMoveCommands(enc.data(), enc.size()), all);
}

TEST(MoveRoute, MalformedBlocksRaiseReadError) {
  // In order: switch id missing, name shorter than its length, graphic index missing, sound cut
  // before its balance, and a code whose continuation byte is missing.
  const Bytes cases[] = {{0x20}, {0x22, 0x05, 'a'}, {0x22, 0x00}, {0x23, 0x00, 0x64, 0x64}, {0x81}};
  for (const auto& b : cases) EXPECT_THROW(DecodeMoveCommands(b.data(), b.size()), EReadError);
}

TEST(MoveRoute, DefaultsAndSameRoute) {
  TLcfMoveRoute r;
  EXPECT_EQ(r.repeat, 1);
  // Size chunk 11 and the empty block 12 only: repeat is at its default.
  EXPECT_EQ(Save(r), (Bytes{12, 0, 0}));
  TLcfMoveRoute a, b;
  // The second route differs from the first only in an operand (6 for 5), the third in a code (33
  // for 32).
  const Bytes one{0x20, 0x05, 0x0C}, two{0x20, 0x06, 0x0C}, three{0x21, 0x05, 0x0C};
  a.SetCommands(one.data(), one.size());
  b.SetCommands(two.data(), two.size());
  EXPECT_TRUE(a.SameRoute(b));  // operands are not compared
  b.SetCommands(three.data(), three.size());
  EXPECT_FALSE(a.SameRoute(b));
  TLcfMoveRoute c;
  Load(c, Save(a));
  EXPECT_EQ(c.commands, a.commands);
  EXPECT_EQ(Save(c), Save(a));
}

TEST(EventCondition, ActorIdClearsToOneButWritesUnlessZero) {
  TLcfEventCondition c;
  EXPECT_EQ(c.actorId, 1);
  EXPECT_EQ(c.compareOperator, 1);
  // Cleared: flags (always written) and actor id 1 (differs from 0).
  EXPECT_EQ(Save(c), (Bytes{1, 1, 0, 7, 1, 1, 0}));
  // 0 is the value at which the chunk is left out, while reading starts from the cleared value 1.
  // A stored 0 therefore comes back as 1.
  c.actorId = 0;
  EXPECT_EQ(Save(c), (Bytes{1, 1, 0, 0}));
  TLcfEventCondition back;
  Load(back, Save(c));
  EXPECT_EQ(back.actorId, 1);
}

TEST(EventCondition, VariableComparison) {
  EXPECT_TRUE(CompareVariable(0, 3, 3));
  EXPECT_TRUE(CompareVariable(1, 3, 3));
  EXPECT_FALSE(CompareVariable(3, 3, 3));
  EXPECT_TRUE(CompareVariable(4, 2, 3));
  EXPECT_TRUE(CompareVariable(5, 2, 3));
  EXPECT_TRUE(CompareVariable(9, 2, 3));
}

TEST(EventPage, PageWithoutScriptChunkRunsTheEndLine) {
  TLcfEventPageItem page(1);
  // Chunk 22 holds the graphic index. With no script chunk the page still has one end line, and
  // its script size of 4 matches that line's four zero bytes.
  Load(page, Bytes{22, 1, 5, 0});
  EXPECT_EQ(page.graphicIndex, 5);
  ASSERT_EQ(page.script.Count(), 1u);
  EXPECT_EQ(page.script.Line(0).code, 0);
  EXPECT_EQ(page.direction, 2);
  EXPECT_EQ(page.scriptSize, 4);
}

TEST(EventPage, EventStartsWithOneDefaultPage) {
  TLcfEventItem ev(3);
  ASSERT_EQ(ev.pages.Count(), 1u);
  EXPECT_EQ(ev.pages.Items(0)->Id, 1);
  EXPECT_THROW(ev.pages.Lookup(2), EVskError);
  TLcfEvent events;
  try {
    events.Lookup(4);
    // Reached only when Lookup did not throw.
    FAIL();
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()), Message(kMsgMapEvent));
  }
}

TEST(EventPage, WriteReadWriteIsIdentical) {
  TLcfEventItem ev(1);
  ev.name = "Door";
  ev.x = 4;
  ev.y = 7;
  auto* p = ev.pages.Items(0);
  p->graphicName = "People";
  p->condition.flags = TLcfEventCondition::kSwitchA | TLcfEventCondition::kVariable;
  p->condition.switchA = 12;
  p->condition.variableValue = -3;
  p->trigger = 3;
  p->moveSpeed = 5;
  p->moveRoute.SetCommands({Move(32, 4), Move(1)});
  TLcfEventScriptList s;
  s.Append({10110, 0, "Hello", {}});
  s.Append({10220, 1, "", {0, 5, 5, 0, 1, 0}});
  s.Append({});
  p->SetScript(s);
  // A new event holds page 1 alone, so Get(2) adds the second page.
  auto* p2 = ev.pages.Get(2);
  p2->layer = 1;

  const Bytes first = Save(ev);
  TLcfEventItem back(1);
  Load(back, first);
  EXPECT_EQ(Save(back), first);
  EXPECT_EQ(back.pages.Count(), 2u);
  // Equal bytes alone would miss a field dropped by the writer, since both outputs would lack it.
  // These checks compare with the values set above.
  EXPECT_EQ(back.pages.Lookup(1).script, s);
  EXPECT_EQ(back.pages.Lookup(1).moveRoute.commands.size(), 2u);
  EXPECT_EQ(back.pages.Lookup(1).condition.switchA, 12);
  EXPECT_EQ(back.pages.Lookup(2).layer, 1);
}

TEST(EventPage, UnknownChunksAreSkipped) {
  TLcfEventPageItem page(1);
  // chunk 99 (unknown, 3 bytes), then graphic index 5
  Load(page, Bytes{99, 3, 1, 2, 3, 22, 1, 5, 0});
  EXPECT_EQ(page.graphicIndex, 5);
}

TEST(EventPage, BadScriptFailsTheLoad) {
  TLcfEventPageItem page(1);
  // Chunk 52 ends after the code and indent. The 0 behind it closes the page and must not be taken
  // for the missing text length.
  EXPECT_THROW(Load(page, Bytes{51, 1, 2, 52, 2, 0x05, 0x00, 0}), EReadError);
}

TEST(CommonEvent, DefaultsRoundTripAndLookup) {
  TLcfCommonEventItem ce(1);
  EXPECT_EQ(ce.trigger, 5);
  EXPECT_EQ(ce.switchId, 1);
  // trigger (raw, always), size 4 (differs from write default 0), script.
  EXPECT_EQ(Save(ce), (Bytes{11, 1, 5, 21, 1, 4, 22, 4, 0, 0, 0, 0, 0}));
  TLcfCommonEvent table;
  // Only id 2 is created, which leaves id 1 absent for the failing lookup below.
  auto* e = table.Get(2);
  e->name = "Heal";
  e->trigger = TLcfCommonEventItem::kTriggerParallel;
  e->switchCondition = 1;
  e->switchId = 8;
  TLcfEventScriptList s;
  s.Append({11410, 0, "", {30}});
  s.Append({});
  e->SetScript(s);
  const Bytes first = table.SaveToBytes();
  TLcfCommonEvent back;
  TMemoryStream in(first);
  back.LoadFromStream(in);
  EXPECT_EQ(back.SaveToBytes(), first);
  EXPECT_EQ(back.Lookup(2).name, "Heal");
  EXPECT_EQ(back.Lookup(2).script, s);
  try {
    back.Lookup(1);
    FAIL();
  } catch (const EVskError& err) {
    EXPECT_EQ(std::string(err.what()), Message(kMsgCommonEvent));
  }
}

}  // namespace
}  // namespace vsk
