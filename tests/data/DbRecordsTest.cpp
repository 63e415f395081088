/*
 * Tests the database's record types one at a time: their defaults, their lookups at and past the
 * edges, and their exact bytes. Input is mostly written by hand as id, length and payload with a
 * closing 0, and LoadBytes feeds it to a record; RoundTrip sends a record through its own writer
 * and reader into a new one. Several tests change a field before loading, to show that loading
 * restores the default of an absent chunk. The later tests cover calculations on loaded data, such
 * as tile indices, skill subsets and battle positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "data/DataBaseObj.h"
#include "data/DbLists.h"

namespace vsk {
namespace {

template <class R>
void LoadBytes(R& r, std::vector<uint8_t> bytes) {
  TMemoryStream s(std::move(bytes));
  r.LoadFromStream(s);
}

// The copy starts as a default record, so a value survives only if it was written or equals the
// default. The caller owns the result; in a chained call it lives until the end of that statement.
template <class R>
std::unique_ptr<R> RoundTrip(const R& r) {
  auto back = std::make_unique<R>();
  LoadBytes(*back, r.SaveToBytes());
  return back;
}

// Turns bytes into a string so that find can look for a short run of bytes inside a record.
std::string Text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST(DbSystem, DefaultsAndStartingParty) {
  TLcfSystem sys;
  EXPECT_EQ(sys.editorValue, 2000);
  EXPECT_EQ(sys.PartyMember(0), 1);
  EXPECT_EQ(sys.PartyMember(1), 0);
  EXPECT_EQ(sys.PartyMember(-1), 0);
  EXPECT_EQ(sys.MenuCommand(0), 0);
  EXPECT_EQ(sys.selectedCondition, 1);
  EXPECT_EQ(sys.selectedActor, 1);
  EXPECT_EQ(sys.battleTestTerrain, 1);
  // Without chunk 22 the party stays one actor, id 1, even when chunk 21 is there.
  LoadBytes(sys, {21, 1, 1, 17, 2, 'T', 'i', 0});
  EXPECT_EQ(sys.titleName, "Ti");
  EXPECT_EQ(sys.PartyMember(0), 1);
  // Chunk 21 gives the party size 3 and chunk 22 its members as two-byte little-endian ids: 4, 5
  // and 6.
  LoadBytes(sys, {21, 1, 3, 22, 6, 4, 0, 5, 0, 6, 0, 0});
  EXPECT_EQ(sys.PartyMember(0), 4);
  EXPECT_EQ(sys.PartyMember(2), 6);
  EXPECT_EQ(sys.PartyMember(3), 0);
  // Always written: the party and menu blocks, the records, the one-byte
  // transitions and the editor's selected actor.
  const auto bytes = TLcfSystem().SaveToBytes();
  TMemoryStream s(bytes);
  std::vector<int> ids;
  for (;;) {
    const int id = s.ReadVarInt();
    if (!id) break;
    ids.push_back(id);
    const size_t len = size_t(s.ReadVarInt());
    // Payloads are stepped over unread, since the test wants just the ids in the order they were
    // written.
    s.Seek(s.Position() + len);
  }
  std::vector<int> expected = {22, 27};
  for (int i = 31; i <= 38; ++i) expected.push_back(i);
  for (int i = 41; i <= 52; ++i) expected.push_back(i);
  for (int i = 61; i <= 66; ++i) expected.push_back(i);
  expected.insert(expected.end(), {82, 85});
  // Compared as a list, so an id that is missing, extra, repeated or out of ascending order fails.
  EXPECT_EQ(ids, expected);
}

TEST(DbSystem, TestPlayerEquipmentSlots) {
  TLcfTestPlayerItem p(1);
  // Chunk 11 is equipment slot 0 and chunk 15 is slot 4. The bytes 0x82 0x00 are 2 * 128 + 0 =
  // 256, too large for a one-byte field.
  LoadBytes(p, {1, 1, 3, 11, 2, 0x82, 0x00, 15, 1, 9, 0});
  EXPECT_EQ(p.actorId, 3);
  EXPECT_EQ(p.level, 1);
  EXPECT_EQ(p.Equipment(0), 256);
  EXPECT_EQ(p.Equipment(4), 9);
  EXPECT_EQ(p.Equipment(5), 0);
  EXPECT_EQ(p.Equipment(-1), 0);
  p.weaponId = 70000;  // held as 16 bits
  // 70000 - 65536 = 4464 is what the slot reports; a larger id does not come back whole.
  EXPECT_EQ(p.Equipment(0), int16_t(70000));
}

TEST(DbVocabulary, ChunkIdsAndVariants) {
  TLcfVocabulary v;
  // Id 1 is not vocabulary and is skipped; 153 takes two bytes.
  LoadBytes(v, {1, 1, 'x', 5, 3, 'W', 'i', 'n', 41, 2, 'H', 'i', 64, 1, 's', 85, 1, 'g', 95, 1, 'G', 0x81, 0x19, 1, 'N', 0});
  // v was read from bytes written by hand, which pins the chunk ids. w sets the same fields in
  // code and goes through the writer into r. If reader and writer shared a wrong id, r would still
  // pass and v would fail.
  TLcfVocabulary w;
  w.victory = "Win";
  w.shops[0].greeting = "Hi";
  w.shops[1].sold = "s";
  w.inns[1].greeting1 = "g";
  w.currency = "G";
  w.no = "N";
  const auto bytes = w.SaveToBytes();
  TLcfVocabulary r;
  LoadBytes(r, bytes);
  EXPECT_EQ(r.victory, "Win");
  ASSERT_NE(r.Shop(0), nullptr);
  EXPECT_EQ(r.Shop(0)->greeting, "Hi");
  EXPECT_EQ(r.Shop(1)->sold, "s");
  EXPECT_EQ(r.Inn(1)->greeting1, "g");
  EXPECT_EQ(r.currency, "G");
  EXPECT_EQ(r.no, "N");
  // An index outside the shops or inns gives a null pointer, not an error, so callers have to test
  // the result before using it.
  EXPECT_EQ(r.Shop(3), nullptr);
  EXPECT_EQ(r.Shop(-1), nullptr);
  EXPECT_EQ(r.Inn(2), nullptr);
  EXPECT_EQ(v.victory, "Win");
  EXPECT_EQ(v.Shop(0)->greeting, "Hi");
  EXPECT_EQ(v.Shop(1)->sold, "s");
  EXPECT_EQ(v.Inn(1)->greeting1, "g");
  EXPECT_EQ(v.currency, "G");
  EXPECT_EQ(v.no, "N");
  // Ids 1 and 3 are not vocabulary; an all-empty vocabulary still writes
  // every one of its strings.
  EXPECT_EQ(r.Field(1), nullptr);
  EXPECT_EQ(r.Field(3), nullptr);
  EXPECT_EQ(r.Field(52), nullptr);
  const auto empty = TLcfVocabulary().SaveToBytes();
  EXPECT_EQ(empty.front(), 2);
  // 106 strings take a one-byte id and a zero length, 19 have ids of 128 or more and need two
  // bytes for the id, and one byte closes the record: 212 + 57 + 1 = 270.
  EXPECT_EQ(empty.size(), 106u * 2 + 19 * 3 + 1);
}

TEST(DbChipSet, DefaultPassabilityIsNotWritten) {
  TLcfChipSetItem c(1);
  c.graphicName = "World";
  const auto bytes = c.SaveToBytes();
  EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 5, 'W', 'o', 'r', 'l', 'd', 0}));
  TLcfChipSetItem back(1);
  back.lowerPassability[3] = 0;
  // The bytes hold no passability chunk, so the 0 set above has to give way to the default 15.
  LoadBytes(back, bytes);
  EXPECT_EQ(back.lowerPassability[3], 15);
  EXPECT_EQ(back.upperPassability[0], 31);
  EXPECT_EQ(back.terrainIds[161], 1);
  // Entry 0 of the upper layer alone does not bring chunk 5 in.
  c.upperPassability[0] = 15;
  // Entry 0 defaults to 31, so the 15 it now holds is a real difference, yet the output is
  // unchanged.
  EXPECT_EQ(c.SaveToBytes(), bytes);
  // 143 is the last upper tile. A change here does bring the chunk in, and the round trip would
  // show an array cut one entry short.
  c.upperPassability[143] = 0;
  EXPECT_EQ(RoundTrip(c)->upperPassability[143], 0);
  // A chunk 4 of the wrong length is ignored.
  LoadBytes(back, {4, 3, 1, 2, 3, 0});
  EXPECT_EQ(back.lowerPassability[0], 15);
}

TEST(DbChipSet, TileIdsMapToTilesetIndices) {
  // Ids below 3000 give one index per thousand. From 3000 and from 4000 it is one per fifty: 4549
  // gives 6 + 549 / 50 = 16. From 5000 each id has its own: 5143 gives 18 + 143 = 161. Upper tiles
  // start at 10000 and stop at 143. A result of -1 means the id does not belong to that layer.
  const struct {
    int tile, lower, upper;
  } cases[] = {{0, 0, -1},       {999, 0, -1},     {1000, 1, -1},   {2999, 2, -1},    {3000, 3, -1},
               {3050, 4, -1},    {3149, 5, -1},    {4000, 6, -1},   {4549, 16, -1},   {4550, 17, -1},
               {5000, 18, -1},   {5143, 161, -1},  {9999, 5017, -1}, {10000, -1, 0},  {10143, -1, 143},
               {12000, -1, 143}, {-1, -1, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(LowerTileIndex(c.tile), c.lower) << c.tile;
    EXPECT_EQ(UpperTileIndex(c.tile), c.upper) << c.tile;
  }
  TLcfChipSetItem cs(1);
  cs.terrainIds[161] = 7;
  cs.lowerPassability[161] = 3;
  EXPECT_EQ(cs.TerrainOf(5143), 7);
  EXPECT_EQ(cs.LowerFlagsOf(5143), 3);
  // LowerTileIndex has no upper limit within its layer (9999 gives 5017), so these accessors check
  // the index themselves and answer 0 past entry 161.
  EXPECT_EQ(cs.TerrainOf(5144), 0);  // index 162: none
  EXPECT_EQ(cs.LowerFlagsOf(9999), 0);
  EXPECT_EQ(cs.UpperFlagsOf(10000), 31);
  EXPECT_EQ(cs.UpperFlagsOf(10001), 15);
  EXPECT_EQ(cs.UpperFlagsOf(5000), 0);
}

TEST(DbGround, DefaultsAndRandomCondition) {
  TLcfGroundItem g(1);
  // Chunk 15 is a nested sound record of 8 bytes: its name chunk takes 7 and its own closing 0 the
  // last. The final 0 closes the terrain.
  EXPECT_EQ(g.SaveToBytes(), (std::vector<uint8_t>{11, 1, 0, 15, 8, 1, 5, '(', 'O', 'F', 'F', ')', 0, 0}));
  EXPECT_EQ(g.airshipPassable, 1);
  EXPECT_EQ(g.gridInclination, 16000);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(g.RandomCondition(), 0);
  // Bit 1 allows condition 1 and bit 8 allows condition 4. Rates of 100 and 0 leave nothing to
  // chance, so the repeated draws must all agree.
  g.specialBattles = 1 | 8;
  g.firstStrikeRate = 100;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(g.RandomCondition(), 1);
  g.firstStrikeRate = 0;
  g.pincerRate = 100;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(g.RandomCondition(), 4);
  TLcfGround table;
  table.SetCount(1);
  // Terrain 0 means no terrain and gives the plain condition, while an id past the table raises an
  // error.
  EXPECT_EQ(table.RandomCondition(0), 0);
  EXPECT_THROW(table.RandomCondition(2), EVskError);
}

TEST(DbPlayer, DefaultsRanksAndCommands) {
  TLcfPlayerItem a(1);
  EXPECT_EQ(a.curves.At(prMaxHp, 1), 1);
  EXPECT_EQ(a.curves.At(prMaxSp, 50), 0);
  EXPECT_EQ(a.curves.At(prAgility, 99), 1);
  // Levels end at 99 and parameters at 5; beyond either the curve gives 0 and does not read
  // outside its table.
  EXPECT_EQ(a.curves.At(prAgility, 100), 0);
  EXPECT_EQ(a.curves.At(6, 1), 0);
  EXPECT_EQ(a.battleCommands.At(0), -1);
  a.stateRankCount = 3;
  a.stateRanks = {0, 1, 4};
  // Ranks are looked up by state id from 1, so state 3 reads the third entry. State 0 and states
  // past the count get the actor default, 2.
  EXPECT_EQ(a.StateRank(3), 4);
  EXPECT_EQ(a.StateRank(4), 2);
  EXPECT_EQ(a.StateRank(0), 2);
  a.battleCommands.ids[6] = 5;
  // The array has a seventh entry, but At does not hand it out: it answers -1, the value for no
  // command, although 5 is stored there.
  EXPECT_EQ(a.battleCommands.At(6), -1);
  EXPECT_EQ(a.InitialEquipment(5), 0);
  // Names are always written, even empty.
  const auto bytes = TLcfPlayerItem(1).SaveToBytes();
  // Each pair is a chunk id and a length of 0, for chunks 1, 2 and 3.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0}));
  auto back = RoundTrip(a);
  EXPECT_EQ(back->StateRank(3), 4);
  EXPECT_EQ(back->curves, a.curves);
}

TEST(DbJob, WithoutChunk80HasNoCommands) {
  TLcfJobItem j(1);
  // Set before the load, so the -1 below shows that a missing chunk 80 clears the commands rather
  // than leaving them as they were.
  j.battleCommands.ids[0] = 3;
  LoadBytes(j, {1, 2, 'K', 'n', 41, 1, 50, 0});
  EXPECT_EQ(j.name, "Kn");
  EXPECT_EQ(j.expBase, 50);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(j.battleCommands.At(i), -1);
  j.learning.Add()->skillId = 4;
  // Add gave the new entry id 1, and Find looks it up by that id, not by position.
  EXPECT_EQ(RoundTrip(j)->learning.Find(1)->skillId, 4);
}

TEST(DbSkill, DefaultsAndSets) {
  TLcfSkillItem s(1);
  EXPECT_EQ(s.battleAnimations.Count(), 1u);
  EXPECT_EQ(s.BattlerData(1).pose, 3);
  try {
    s.BattlerData(2);
    ADD_FAILURE();
  } catch (const EVskError& e) {
    // The message is compared because the exception type is shared by other failed lookups.
    EXPECT_EQ(std::string(e.what()), Message(65267));
  }
  EXPECT_EQ(s.magicalRate, 3);
  EXPECT_EQ(s.battlerAnimation, -1);
  s.stateSetCount = 2;
  s.stateSet = {0, 1};
  // States count from 1, so state 2 reads the second byte. A state past the set is not in it, the
  // opposite of the item sets, where an entry past the end is allowed.
  EXPECT_TRUE(s.HasState(2));
  EXPECT_FALSE(s.HasState(1));
  EXPECT_FALSE(s.HasState(3));
  EXPECT_TRUE(RoundTrip(s)->HasState(2));
}

TEST(DbItem, SetsAndDefaults) {
  TLcfItemItem it(1);
  EXPECT_EQ(it.hitRate, 90);
  EXPECT_EQ(it.weaponAnimation, -1);
  EXPECT_EQ(it.uses, 1);
  it.actorSetCount = 2;
  it.actorSet = {1, 0};
  EXPECT_TRUE(it.ActorAllowed(1));
  EXPECT_FALSE(it.ActorAllowed(2));
  EXPECT_TRUE(it.ActorAllowed(3));  // beyond the set: allowed
  it.classSetCount = 2;
  it.classSet = {0, 1};
  // Actors count from 1 but classes are indexed directly, since entry 0 stands for having no
  // class. With {0, 1}, shifting the class index by one would make class 1 read the 0 and be
  // refused.
  EXPECT_FALSE(it.ClassAllowed(0));  // index 0 is "no class"
  EXPECT_TRUE(it.ClassAllowed(1));
  EXPECT_TRUE(it.ClassAllowed(5));
  auto back = RoundTrip(it);
  EXPECT_FALSE(back->ActorAllowed(2));
  EXPECT_FALSE(back->ClassAllowed(0));
}

TEST(DbAttrib, Rates) {
  TLcfAttribItem a(1);
  // The argument is a rank from 0 to 4. Ranks outside that range give 0, the same as rank 4, so
  // the result does not tell a bad rank from a real one.
  EXPECT_EQ(a.Rate(0), 300);
  EXPECT_EQ(a.Rate(3), 50);
  EXPECT_EQ(a.Rate(4), 0);
  EXPECT_EQ(a.Rate(5), 0);
  EXPECT_EQ(a.Rate(-1), 0);
  // Chunk 2 is written even at its default, whereas the empty name leaves no trace.
  EXPECT_EQ(a.SaveToBytes(), (std::vector<uint8_t>{2, 1, 0, 0}));
}

TEST(DbStatus, DeathHasItsOwnClearDefaults) {
  TLcfStatusItem death(1), other(2);
  EXPECT_EQ(death.persistence, 1);
  EXPECT_EQ(death.color, 5);
  EXPECT_EQ(death.priority, 100);
  EXPECT_EQ(death.restriction, 1);
  EXPECT_EQ(other.color, 6);
  EXPECT_EQ(other.priority, 50);
  EXPECT_EQ(other.battlerAnimation, 6);
  // The chunk defaults stay the table's: death's colour 5 is written, and a
  // missing chunk 3 reads back as 5.
  const auto bytes = death.SaveToBytes();
  // Chunks 2, 3 and 4 hold persistence 1, colour 5 and priority 100. They are written because they
  // differ from the ordinary state's defaults, even though they are this state's own.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9), (std::vector<uint8_t>{2, 1, 1, 3, 1, 5, 4, 1, 100}));
  LoadBytes(death, {54, 2, 'z', 'z', 53, 1, 'a', 55, 1, 'r', 0});
  // Chunks 53 and 54 were in the data, but the death state drops both messages on reading. Chunk
  // 55, its release message, stays.
  EXPECT_EQ(death.turnMessage, "");
  EXPECT_EQ(death.alreadyMessage, "");
  EXPECT_EQ(death.releaseMessage, "r");
  EXPECT_EQ(death.color, 5);
  LoadBytes(other, {54, 2, 'z', 'z', 0});
  // The same chunk 54 is kept for state 2, so the dropping depends on the id.
  EXPECT_EQ(other.turnMessage, "zz");
  EXPECT_EQ(other.Rate(1), 80);
}

TEST(DbMonster, RanksAndActions) {
  TLcfMonsterItem m(1);
  EXPECT_EQ(m.maxHp, 10);
  ASSERT_EQ(m.actions.Count(), 1u);
  EXPECT_EQ(m.actions.Items(0)->rating, 50);
  m.stateRankCount = 2;
  m.stateRanks = {0, 4};
  m.attributeRankCount = 1;
  m.attributeRanks = {0};
  // Monsters fall back to state rank 1 where actors use 2; for attributes the fallback is 2. Both
  // apply to id 0 and to ids past the count.
  EXPECT_EQ(m.StateRank(0), 1);
  EXPECT_EQ(m.StateRank(2), 4);
  EXPECT_EQ(m.StateRank(3), 1);
  EXPECT_EQ(m.AttributeRank(1), 0);
  EXPECT_EQ(m.AttributeRank(2), 2);
  EXPECT_EQ(m.AttributeRank(0), 2);
  // Loading replaces the default action list with the file's.
  LoadBytes(m, {42, 1, 0, 0});
  // Chunk 42 holds a single 0, a list of no items. An empty list in the file is not the same as an
  // absent one and must not leave the default action behind.
  EXPECT_EQ(m.actions.Count(), 0u);
}

TEST(DbMonGroup, TerrainsMembersAndPages) {
  TLcfMonGroupItem t(1);
  ASSERT_EQ(t.battleEventPages.Count(), 1u);
  EXPECT_EQ(t.battleEventPages.Items(0)->script.Count(), 1u);
  EXPECT_EQ(t.battleEventPages.Items(0)->trigger.fatigueMax, 100);
  t.terrainSetCount = 3;
  t.terrainSet = {1, 0, 1};
  // The set covers terrains 1 to 3 and refuses the second. Terrain 4 lies past it and terrain 0 is
  // none at all, and both are allowed.
  EXPECT_FALSE(t.AllowsTerrain(2));
  EXPECT_TRUE(t.AllowsTerrain(4));
  EXPECT_TRUE(t.AllowsTerrain(0));
  auto* m = t.members.Add();
  m->monsterId = 3;
  m->x = 100;
  auto& page = *t.battleEventPages.Items(0);
  page.trigger.flags = TLcfBattleEventTrigger::kTurn | TLcfBattleEventTrigger::kCommand;
  page.trigger.commandId = 2;
  TLcfEventScriptList lines;
  lines.Append({10110, 0, "Hi", {}});
  // The line with code 0 ends the script and counts as a line, hence the two lines after reading.
  lines.Append({0, 0, "", {}});
  page.SetScript(lines);
  auto back = RoundTrip(t);
  EXPECT_FALSE(back->AllowsTerrain(2));
  EXPECT_EQ(back->members.Find(1)->monsterId, 3);
  const auto& p = *back->battleEventPages.Items(0);
  // kTurn and kCommand together make 0x208, which needs both flag bytes; losing the second would
  // leave 0x08.
  EXPECT_EQ(p.trigger.flags, 0x208);
  EXPECT_EQ(p.trigger.commandId, 2);
  ASSERT_EQ(p.script.Count(), 2u);
  EXPECT_EQ(p.script.Line(0).text, "Hi");
  // The trigger's flags are two little-endian bytes.
  EXPECT_EQ(page.trigger.SaveToBytes(), (std::vector<uint8_t>{1, 2, 0x08, 0x02, 23, 1, 2, 0}));
}

// A page's script is cleared to four zero bytes (one end line) while the
// size chunk's write default is 0: a cleared page writes both chunks, and a
// page read without them runs the single end line.
TEST(DbMonGroup, BattlePageScriptDefaults) {
  TLcfBattleEventPageItem page(1);
  // Chunk 2 nests the trigger: a two-byte flags chunk and a closing 0, five bytes in all. Chunk 11
  // then gives the script size 4 and chunk 12 the four zero bytes.
  EXPECT_EQ(page.SaveToBytes(),
            (std::vector<uint8_t>{2, 5, 1, 2, 0, 0, 0, 11, 1, 4, 12, 4, 0, 0, 0, 0, 0}));
  LoadBytes(page, {2, 4, 1, 2, 1, 0, 0});
  EXPECT_EQ(page.trigger.flags, 1);
  ASSERT_EQ(page.script.Count(), 1u);
  EXPECT_EQ(page.script.Line(0).code, 0);
  // A troop read without its page list keeps one default page.
  TLcfMonGroupItem t(1);
  LoadBytes(t, {1, 1, 'T', 0});
  EXPECT_EQ(t.battleEventPages.Count(), 1u);
}

TEST(DbAnimation, DefaultsAndKeptBytes) {
  TLcfAnimationItem a(1);
  EXPECT_EQ(a.frames.Count(), 20u);
  EXPECT_EQ(a.position, 2);
  // A record built in code has no bytes from a file behind it; Parsed turns true once it has been
  // read.
  EXPECT_FALSE(a.Parsed());
  a.name = "Fire";
  a.timings.Add()->flashScope = 2;
  a.frames.Items(0)->cells.Add()->zoom = 150;
  const auto bytes = a.SaveToBytes();
  TLcfAnimationItem b(1);
  LoadBytes(b, bytes);
  EXPECT_TRUE(b.Parsed());
  EXPECT_EQ(b.KeptBytes(), bytes);
  EXPECT_EQ(b.frames.Items(0)->cells.Items(0)->zoom, 150);
  EXPECT_EQ(b.timings.Items(0)->flashScope, 2);
  // An entry read and not touched writes its kept bytes; touched, it is
  // encoded afresh.
  b.name = "Ice";
  EXPECT_EQ(b.SaveToBytes(), bytes);
  // Code that changes a field of a loaded animation has to call this, or the next save writes the
  // old bytes and the change is lost.
  b.Touch();
  EXPECT_EQ(RoundTrip(b)->name, "Ice");
}

TEST(DbAnimation, RereadingTheTableParsesOnlyChangedEntries) {
  TLcfAnimation table;
  table.SetCount(3);
  table.Items(1)->name = "Two";
  const auto bytes = table.SaveToBytes();
  TLcfAnimation back;
  back.SetCount(1);
  LoadBytes(back, bytes);
  ASSERT_EQ(back.Count(), 3u);
  EXPECT_EQ(back.Lookup(2).name, "Two");
  // Same bytes again: nothing is parsed afresh, the fields stay.
  back.Lookup(2).name = "kept";
  // The name "kept" is a marker: parsing the entry again would bring back "Two", so its survival
  // shows that equal bytes are skipped.
  LoadBytes(back, bytes);
  EXPECT_EQ(back.Lookup(2).name, "kept");
  // Different bytes for entry 2: it is parsed, never misread.
  table.Items(1)->name = "Second";
  // Discards any kept encoding, so the save below carries the new name.
  table.Items(1)->Touch();
  LoadBytes(back, table.SaveToBytes());
  EXPECT_EQ(back.Lookup(2).name, "Second");
  // A shorter table drops the entries past its count.
  TLcfAnimation one;
  one.SetCount(1);
  LoadBytes(back, one.SaveToBytes());
  EXPECT_EQ(back.Count(), 1u);
}

TEST(DbBattlerAnimation, PoseNamesAndLookups) {
  TLcfAnimation2Item set(1);
  ASSERT_EQ(set.poses.Count(), 32u);
  ASSERT_EQ(set.weapons.Count(), 32u);
  EXPECT_EQ(set.Pose(0).name, "Inactif");
  EXPECT_EQ(set.Pose(11).name, "Utilise un objet");
  // Names are given to poses 0 to 11; the rest of the 32 start empty.
  EXPECT_EQ(set.Pose(12).name, "");
  EXPECT_EQ(set.Weapon(0).name, "");
  EXPECT_EQ(set.speed, 20);
  auto expectMessage = [](auto fn, int message) {
    try {
      fn();
      ADD_FAILURE();
    } catch (const EVskError& e) {
      EXPECT_EQ(std::string(e.what()), Message(message));
    }
  };
  expectMessage([&] { set.Pose(32); }, 65265);
  expectMessage([&] { set.Pose(-1); }, 65265);
  expectMessage([&] { set.Weapon(32); }, 65264);
  // Loading replaces both lists with the file's.
  LoadBytes(set, {10, 5, 1, 1, 1, 1, 'P', 11, 1, 0, 0});
  // The pose has no closing 0: its list ends with the chunk's five bytes. A reader that ignored
  // this length would take the following 11 as a chunk of the pose and never empty the weapons.
  ASSERT_EQ(set.poses.Count(), 1u);
  EXPECT_EQ(set.Pose(0).name, "P");
  EXPECT_EQ(set.weapons.Count(), 0u);
}

TEST(DbBattle, DefaultsAndDefeatHandlingChunks) {
  TLcfBattle b;
  EXPECT_EQ(b.autoPlacement, 0);
  EXPECT_EQ(b.layout, 0);
  ASSERT_EQ(b.battleCommands.Count(), 1u);
  EXPECT_EQ(b.battleCommands.Lookup(1).name, "");
  EXPECT_EQ(b.battleCommands.Lookup(1).type, 0);
  EXPECT_EQ(b.defeatHandling, 0);
  EXPECT_EQ(b.defeatCommonEvent, 1);
  EXPECT_EQ(b.defeatTeleport, 0);
  // Chunks 4 and 15 both feed defeatHandling. In these two loads they disagree, and the value of
  // 15, which comes second, is the one that holds.
  LoadBytes(b, {4, 1, 1, 15, 1, 0, 0});
  EXPECT_EQ(b.defeatHandling, 0);
  LoadBytes(b, {4, 1, 0, 15, 1, 1, 0});
  EXPECT_EQ(b.defeatHandling, 1);
  // Both chunks are written.
  const auto bytes = b.SaveToBytes();
  EXPECT_NE(Text(bytes).find(std::string{4, 1, 1}), std::string::npos);
  EXPECT_NE(Text(bytes).find(std::string{15, 1, 1}), std::string::npos);
  try {
    b.battleCommands.Lookup(2);
    ADD_FAILURE();
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()), Message(65266));
  }
}

TEST(DbBattle, SubsetCommandsCountTheSubsetsBefore) {
  TLcfBattle b;
  b.battleCommands.SetCount(4);
  b.battleCommands.Lookup(1).type = TLcfBattleCMDItem::kSkillSubset;
  b.battleCommands.Lookup(2).type = TLcfBattleCMDItem::kAttack;
  b.battleCommands.Lookup(3).type = TLcfBattleCMDItem::kSkillSubset;
  // Subset types start at 4 and go up by one for each subset command before this one; the attack
  // between them does not count, so command 3 gets 5. A command of another type or an absent one
  // gives -1.
  EXPECT_EQ(b.battleCommands.SubsetSkillType(1), 4);
  EXPECT_EQ(b.battleCommands.SubsetSkillType(3), 5);
  EXPECT_EQ(b.battleCommands.SubsetSkillType(2), -1);
  EXPECT_EQ(b.battleCommands.SubsetSkillType(9), -1);
}

TEST(DbBattle, AutomaticPlacement) {
  TLcfGround terrains;
  terrains.SetCount(2);
  terrains.Lookup(2).gridInclination = 0;
  TLcfBattle b;
  // The battle keeps using this table in the calls below, so the table must outlive it; it is
  // declared first and thus destroyed last.
  b.SetTerrains(&terrains);
  EXPECT_EQ(b.ActorX(bcNormal, 0, 0, 1, 0, 24), 264);
  EXPECT_EQ(b.ActorY(bcNormal, 0, 0, 1, 0), 134);
  EXPECT_EQ(b.MonsterX(bcNormal, 0, 0, 2, 0, 40), 80);
  EXPECT_EQ(b.MonsterY(bcNormal, 0, 0, 2, 0), 112);
  EXPECT_EQ(b.MonsterX(bcNormal, 0, 0, 2, 1, 40), 40);
  EXPECT_EQ(b.MonsterY(bcNormal, 0, 0, 2, 1), 157);
  // Formation 2 without a terrain: top 132, elongation 196, inclination 24000.
  EXPECT_EQ(b.ActorX(bcNormal, 2, 0, 2, 0, 0), 320 - (24 + 24));
  // The elongation is an angle in thousandths of a radian: sin(0.196) * 120 is about 23.4, cut to
  // 23, so the second actor stands at 155.
  EXPECT_EQ(b.ActorY(bcNormal, 2, 0, 2, 1), 132 + int(std::sin(0.196) * 120));
  // A terrain's grid: flat inclination leaves only the row offset and side.
  for (int k = 0; k < 4; ++k) {
    const int x = b.ActorX(bcSurround, 0, 2, 4, k, 24);
    // Surrounded actors alternate sides: even positions stand at 272 and odd ones at 48, mirror
    // images across a width of 320.
    EXPECT_EQ(x, k % 2 ? 24 + 24 : 320 - (24 + 24)) << k;
  }
  EXPECT_EQ(b.ActorX(bcBackAttack, 0, 1, 1, 0, 0), 8 + 48);
  EXPECT_EQ(b.ActorX(bcPincer, 0, 1, 3, 2, 24), 148);
  // Terrain 1 has its default grid with top 120 and elongation 392; sin(0.392) * 60 is about 22.9,
  // cut to 22, giving 142.
  EXPECT_EQ(b.ActorY(bcNormal, 0, 1, 1, 0), 120 + int(std::sin(0.392) * 120 * 0.5));
  // The monsters stand 16 to either side of the middle, 160.
  EXPECT_EQ(b.MonsterX(bcSurround, 0, 0, 3, 0, 30), 144);
  EXPECT_EQ(b.MonsterX(bcSurround, 0, 0, 3, 1, 30), 176);
  // A back attack mirrors the normal place: the same monster stood at 80 above and is now at 240.
  EXPECT_EQ(b.MonsterX(bcBackAttack, 0, 0, 2, 0, 40), 320 - 80);
  EXPECT_EQ(b.MonsterX(bcPincer, 0, 0, 2, 1, 10), 16 + 10);
  EXPECT_EQ(b.MonsterX(bcPincer, 0, 0, 2, 0, 10), 320 - (16 + 16 + 10));
  // Pincer uses the split table only with a terrain.
  EXPECT_EQ(b.MonsterY(bcPincer, 0, 0, 2, 0), 112);
  EXPECT_EQ(b.MonsterY(bcPincer, 0, 1, 2, 0), 120 + int(std::sin(0.392) * 120 * 0.5));
  EXPECT_EQ(TLcfBattle::MonsterFacing(bcNormal, 0), 0);
  EXPECT_EQ(TLcfBattle::MonsterFacing(bcSurround, 1), 1);
  EXPECT_EQ(TLcfBattle::MonsterFacing(bcPincer, 0), 1);
  EXPECT_EQ(TLcfBattle::MonsterFacing(bcPincer, 1), 0);
  // Beyond the tables: clamped to eight battlers, never read outside.
  EXPECT_EQ(b.MonsterX(bcNormal, 0, 0, 12, 11, 0), b.MonsterX(bcNormal, 0, 0, 8, 7, 0));
  // A count of 0 is raised to 1 and an index of -3 to 0, so bad arguments still name a battler.
  EXPECT_EQ(b.ActorY(bcNormal, 0, 0, 0, -3), b.ActorY(bcNormal, 0, 0, 1, 0));
  // A missing terrain fails its lookup.
  try {
    // The table has two terrains, so id 3 raises the terrain message instead of falling back to
    // the placement without a terrain.
    b.ActorX(bcNormal, 0, 3, 1, 0, 0);
    ADD_FAILURE();
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()), Message(kMsgTerrain));
  }
}

TEST(DbLists, ReadInsideTheBlockAndCount) {
  const std::vector<uint8_t> block = {4, 3};
  EXPECT_EQ(ByteListAt(block, 3, 1, 9), 4);
  EXPECT_EQ(ByteListAt(block, 3, 3, 9), 0);   // in the count, past the block
  EXPECT_EQ(ByteListAt(block, 3, 4, 9), 9);   // past the count
  EXPECT_EQ(ByteListAt(block, -5, 1, 9), 9);  // negative count: empty
  EXPECT_EQ(ByteListAt(block, 3, 0, 9), 9);
  // The smaller of the claimed count and the elements held, with a negative count taken as 0, so a
  // bad count cannot make the writer run past the block.
  EXPECT_EQ(BlockWriteCount(1 << 30, 2), 2u);
  EXPECT_EQ(BlockWriteCount(-1, 2), 0u);
  EXPECT_EQ(BlockWriteCount(1, 2), 1u);
  std::vector<uint8_t> b;
  int32_t count = 0;
  // Sets entry 3 of an empty list to 0. The list grows to three, and the entries skipped on the
  // way take the default given last, 2.
  ByteListSet(b, count, 3, 0, 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(b, (std::vector<uint8_t>{2, 2, 0}));
}

}  // namespace
}  // namespace vsk
