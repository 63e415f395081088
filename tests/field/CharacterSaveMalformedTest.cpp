#include <gtest/gtest.h>

#include "field/CharacterFixture.h"
#include "field/LGD_Teleport.h"
#include "script/LGD_CmnEvent.h"

namespace vsk::test {
namespace {

std::vector<uint8_t> VarInt(int64_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  std::vector<uint8_t> out;
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = u & 0x7F;
    u >>= 7;
  } while (u);
  for (int i = n - 1; i >= 0; --i) out.push_back(uint8_t(groups[i] | (i ? 0x80 : 0)));
  return out;
}

// One chunk: id, length, payload.
std::vector<uint8_t> Chunk(int id, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> out = VarInt(id);
  const auto len = VarInt(int64_t(payload.size()));
  out.insert(out.end(), len.begin(), len.end());
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class CharacterSaveMalformedTest : public FieldFixture {};

// The party, vehicle and event records of a save, read from broken bytes:
// each ends in a clear error or in a character the field can go on with.
TEST_F(CharacterSaveMalformedTest, BrokenRecordsEndInAnErrorOrASaneCharacter) {
  const std::vector<std::vector<uint8_t>> inputs = {
      {},
      {0x01},                                     // chunk id without a length
      {0x0C, 0x05, 0x81},                         // length past the end
      Chunk(37, VarInt(1000)) + Chunk(32, VarInt(-4)),  // speed and frequency out of their tables
      Chunk(43, VarInt(-50)) + Chunk(42, {1}),    // a negative route position on a forced route
      Chunk(43, VarInt(1 << 30)) + Chunk(42, {1}) + Chunk(41, Chunk(12, VarInt(3)) + Chunk(12, {13, 13, 13})),
      Chunk(21, {9, 9}) + Chunk(22, {250}),       // direction of the wrong size, a facing out of range
      Chunk(31, VarInt(-7)) + Chunk(61, {1}),     // a negative step while jumping
      Chunk(31, VarInt(1 << 30)),                 // a step longer than any
      Chunk(23, VarInt(-3)) + Chunk(24, VarInt(99)),  // animation frame and transparency
      Chunk(33, {200}) + Chunk(35, {77}),         // layer and animation type out of range
      Chunk(41, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}),  // a route record of garbage
      Chunk(84, {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}) + Chunk(85, VarInt(-9)),  // flash of NaN, negative frames
      Chunk(103, VarInt(99)) + Chunk(102, {1}),   // aboard a vehicle kind that does not exist
      Chunk(121, VarInt(0)) + Chunk(105, VarInt(-2)),  // scroll speed 0, speed on foot -2
      Chunk(106, VarInt(1 << 30)) + Chunk(107, VarInt(-1)),  // airship altitudes
      Chunk(102, VarInt(-3)) + Chunk(101, {1}),   // an event's negative page-route position
      {0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00},       // a huge chunk id
      {0x0B, 0x88, 0x80, 0x80, 0x80, 0x00},       // a huge length
  };
  AddEvent(4, 4).moveType = 6;
  Rebuild();
  TKivrelBoard board(320, 240);
  auto sane = [&](const TLcfgCharacter& c) {
    EXPECT_GE(c.MoveSpeed, 1);
    EXPECT_LE(c.MoveSpeed, 6);
    EXPECT_GE(c.MoveFrequency, 1);
    EXPECT_LE(c.MoveFrequency, 8);
    EXPECT_GE(c.RouteIndex, 0);
    EXPECT_LE(c.Direction, 7);
    EXPECT_LE(c.Facing, 3);
    EXPECT_GE(c.RemainingStep, 0);
    EXPECT_LE(c.RemainingStep, 256);
    EXPECT_GE(c.AnimFrame, 0);
    EXPECT_LE(c.AnimFrame, 3);
    EXPECT_LE(c.Layer(), 2);
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    SCOPED_TRACE(i);
    {
      TMemoryStream s(inputs[i]);
      try {
        party.LoadFromStream(s);
      } catch (const EVskError&) {
        // A record cut short, or a map that cannot be entered here.
      }
      sane(party);
      EXPECT_GE(party.VehicleKind_, 0);
      EXPECT_LE(party.VehicleKind_, 3);
      EXPECT_GE(party.ScrollSpeed, 1);
      party.MapId = 1;
      for (int f = 0; f < 3; ++f) Frame();
      party.Draw(board);
      party.Clear();
      party.MapId = 1;
    }
    {
      TMemoryStream s(inputs[i]);
      try {
        airship.LoadFromStream(s);
      } catch (const EVskError&) {
      }
      sane(airship);
      EXPECT_EQ(airship.Kind, TLcfgShip::kAirship);
      EXPECT_GE(airship.Ascent, 0);
      EXPECT_LE(airship.Ascent, 256);
      airship.Update();
      airship.Draw(board);
      airship.Clear();
    }
    {
      TLcfgEventItem& e = events.ById(1);
      TMemoryStream s(inputs[i]);
      try {
        e.LoadFromStream(s);
      } catch (const EVskError&) {
      }
      sane(e);
      EXPECT_GE(e.PageRouteIndex, 0);
      for (int f = 0; f < 3; ++f) Frame();
      e.Draw(board);
      e.Clear();
    }
    {
      TLcfgTeleport targets;
      TMemoryStream s(inputs[i]);
      try {
        targets.LoadFromStream(s);
      } catch (const EVskError&) {
      }
      EXPECT_NE(targets.Find(0), nullptr);  // the escape target exists whatever was read
    }
    {
      TLcfgCommonEvent common;
      TMemoryStream s(inputs[i]);
      try {
        common.LoadFromStream(s);
        common.UpdateParallel();
        EXPECT_EQ(common.FirstAutostartReady(), nullptr);
      } catch (const EVskError&) {
      }
    }
  }
}

// The event list of a save counts for nothing once the map file has been
// saved again: the events stay as the fresh map built them.
TEST_F(CharacterSaveMalformedTest, StoredEventsOfAnotherMapVersionAreIgnored) {
  AddEvent(4, 4);
  Rebuild();
  events.ById(1).X = 9;
  const std::vector<uint8_t> bytes = events.SaveToBytes();
  Rebuild();
  file.saveCount = 3;
  party.MapSaveCount = 2;
  TMemoryStream s(bytes);
  events.LoadFromStream(s);
  EXPECT_EQ(events.ById(1).X, 4);
  party.MapSaveCount = 3;
  TMemoryStream t(bytes);
  events.LoadFromStream(t);
  EXPECT_EQ(events.ById(1).X, 9);
}

}  // namespace
}  // namespace vsk::test
