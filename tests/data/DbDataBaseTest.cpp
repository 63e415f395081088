/*
 * Builds database files in memory, loads them into TLcfDataBase and checks the result through
 * lookups, error messages or the bytes written back. Header and AppendChunk assemble files by
 * hand, while the fixture fills a whole database whose saved bytes are then split, cut or damaged.
 * Load passes the bytes to the reader; SplitTables and WrittenChunks take written bytes apart
 * again, so that a mismatch can be traced to one table or chunk. A load that fails is expected to
 * throw EVskError; any other exception escapes the handlers and fails the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/DbFixture.h"
#include <map>
#include <set>
#include <unistd.h>

namespace vsk {
namespace {

constexpr int kCatalogIds[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 23, 24, 25, 30, 32};
// Adds 21, 22 and 29 to the catalog ids. Those three are single records, reached through
// RecordTable instead of CatalogTable.
constexpr int kAllTableIds[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 29, 30, 32};

// The result is 12 bytes long: the length 0x0B, then the eleven letters. The damage test below
// counts on that size.
std::vector<uint8_t> Header() {
  TMemoryStream s;
  s.WriteString("LcfDataBase");
  return s.TakeBytes();
}

// Writes id, payload length, payload. Neither order nor repetition of ids is checked, so a test
// can place tables and unknown chunks anywhere.
void AppendChunk(std::vector<uint8_t>& file, int id, const std::vector<uint8_t>& payload) {
  TMemoryStream s;
  s.WriteVarInt(id);
  s.WriteVarInt(int32_t(payload.size()));
  s.Write(payload.data(), payload.size());
  file.insert(file.end(), s.Bytes().begin(), s.Bytes().end());
}

void Load(TLcfDataBase& db, std::vector<uint8_t> bytes) {
  TMemoryStream s(std::move(bytes));
  db.LoadFromStream(s);
}

// The payload of each top-level chunk of a database file.
std::map<int, std::vector<uint8_t>> SplitTables(const std::vector<uint8_t>& file) {
  TMemoryStream s(file);
  s.ReadString();
  std::map<int, std::vector<uint8_t>> out;
  // Top-level chunks run to the last byte of the file; unlike the chunks inside a record, they
  // have no closing id 0.
  while (s.Remaining()) {
    const int id = s.ReadVarInt();
    // Going through uint32_t keeps a length with the top bit set from being sign-extended when it
    // is widened to size_t.
    const auto len = size_t(uint32_t(s.ReadVarInt()));
    const std::string b = s.ReadBytes(len);
    out[id] = std::vector<uint8_t>(b.begin(), b.end());
  }
  return out;
}

TEST(DbDataBase, HeaderOnlyGivesOneDefaultEntryPerCatalog) {
  TLcfDataBase db;
  // Filled with three entries first, so the checks below fail if loading leaves anything behind
  // from the previous contents.
  fixture::FillDataBase(db, 3);
  Load(db, Header());
  for (int id : kCatalogIds) {
    TCatalog* c = db.CatalogTable(id);
    ASSERT_NE(c, nullptr) << id;
    ASSERT_EQ(c->Count(), 1u) << id;
    EXPECT_EQ(c->Items(0)->Id, 1) << id;
  }
  EXPECT_EQ(db.system.PartyMember(0), 1);
  EXPECT_EQ(db.system.partySize, 1);
  EXPECT_EQ(db.system.titleMusic.name, "(OFF)");
  EXPECT_EQ(db.vocabulary.victory, "");
  EXPECT_EQ(db.battle.battleCommands.Count(), 1u);
  // A fresh database writes the same bytes as one reset after being filled.
  TLcfDataBase fresh;
  EXPECT_EQ(db.SaveToBytes(), fresh.SaveToBytes());
}

TEST(DbDataBase, WrongHeaderRaisesTheHeaderMessage) {
  // In order: an empty file, another text of the right length, the right text one letter short,
  // and a length prefix that a file this small cannot satisfy.
  const std::vector<std::vector<uint8_t>> files = {
      {},
      {0x0B, 'L', 'c', 'f', 'M', 'a', 'p', 'T', 'r', 'e', 'e', '!'},
      {0x0A, 'L', 'c', 'f', 'D', 'a', 't', 'a', 'B', 'a', 's'},
      {0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
  };
  for (const auto& f : files) {
    TLcfDataBase db;
    try {
      Load(db, f);
      ADD_FAILURE() << "loaded a file with a wrong header";
    } catch (const EReadError& e) {
      EXPECT_EQ(std::string(e.what()), Message(kMsgBadHeader));
    }
  }
}

TEST(DbDataBase, UnknownTopLevelChunksAreSkipped) {
  TLcfDataBase src;
  fixture::FillDataBase(src, 2);
  const auto tables = SplitTables(src.SaveToBytes());
  std::vector<uint8_t> file = Header();
  AppendChunk(file, 26, {});
  AppendChunk(file, 11, tables.at(11));
  AppendChunk(file, 27, {1, 2, 3});
  AppendChunk(file, 28, {});
  AppendChunk(file, 31, {0});
  // An id above 127 takes two bytes, here 0x83 0x74 (3 * 128 + 116), so skipping must also work
  // after a longer id.
  AppendChunk(file, 500, {9, 9});
  AppendChunk(file, 12, tables.at(12));
  // Reached only if the unknown chunks before it were skipped by exactly their stated lengths,
  // which here are 0, 3, 0, 1 and 2 bytes.
  AppendChunk(file, 22, tables.at(22));
  TLcfDataBase db;
  Load(db, file);
  EXPECT_EQ(db.actors.Count(), 2u);
  EXPECT_EQ(db.actors.Lookup(2).name, src.actors.Lookup(2).name);
  EXPECT_EQ(db.skills.Count(), 2u);
  EXPECT_EQ(db.system.titleMusic, src.system.titleMusic);
}

TEST(DbDataBase, LookupPastTheEndRaisesTheTablesMessage) {
  TLcfDataBase db;
  fixture::FillDataBase(db, 4);
  // Pairs a table's chunk id with the message its failed lookups raise. Tables 19 and 32 share one
  // message.
  const struct {
    int chunk;
    int message;
  } cases[] = {{11, 65289}, {12, 65290}, {13, 65284}, {14, 65288}, {15, 65287}, {16, 65283}, {17, 65310}, {18, 65291},
               {19, 65309}, {20, 65311}, {23, 65292}, {24, 65293}, {25, 65280}, {30, 65285}, {32, 65309}};
  auto expectMessage = [](auto fn, int message) {
    try {
      fn();
      ADD_FAILURE() << "no error for message " << message;
    } catch (const EVskError& e) {
      EXPECT_EQ(std::string(e.what()), Message(message));
      // Without this, a message missing from the table could match an equally empty exception text
      // and pass.
      EXPECT_FALSE(Message(message).empty());
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    switch (c.chunk) {
// A macro because the table is a member name, which a loop over ids cannot supply. With four
// entries, Lookup takes ids 1 to 4, so 0 and 5 fail, while ItemAt counts from 0, so 4 is already
// one past the end.
#define VSK_CASE(id, table)                                              \
  case id:                                                               \
    EXPECT_EQ(db.table.Lookup(4).Id, 4);                                 \
    expectMessage([&] { db.table.Lookup(5); }, c.message);               \
    expectMessage([&] { db.table.Lookup(0); }, c.message);               \
    expectMessage([&] { db.table.ItemAt(4); }, c.message);               \
    break;
      VSK_CASE(11, actors)
      VSK_CASE(12, skills)
      VSK_CASE(13, items)
      VSK_CASE(14, monsters)
      VSK_CASE(15, troops)
      VSK_CASE(16, terrains)
      VSK_CASE(17, attributes)
      VSK_CASE(18, states)
      VSK_CASE(19, animations)
      VSK_CASE(20, chipSets)
      VSK_CASE(23, switches)
      VSK_CASE(24, variables)
      VSK_CASE(25, commonEvents)
      VSK_CASE(30, classes)
      VSK_CASE(32, battlerAnimations)
#undef VSK_CASE
      default: FAIL();
    }
  }
}

// Ids of the chunks a record wrote.
std::set<int> WrittenChunks(const TCatalogBaseItem& r) {
  TMemoryStream s(r.SaveToBytes());
  std::set<int> ids;
  // A record's chunks end with id 0, which has no length after it, so the loop must stop before
  // reading one.
  for (int id = s.ReadVarInt(); id != 0; id = s.ReadVarInt()) {
    ids.insert(id);
    const size_t len = size_t(uint32_t(s.ReadVarInt()));
    // Jumps over the payload, so ids inside nested records and lists are not mistaken for chunks
    // of this record.
    s.Seek(s.Position() + len);
  }
  return ids;
}

// The fixture sets every chunk a table's records declare, so the round trip
// below covers every field.
TEST(DbDataBase, FixtureWritesEveryDeclaredChunk) {
  TLcfDataBase db;
  fixture::FillDataBase(db, 2);
  for (int id : kAllTableIds) {
    SCOPED_TRACE(id);
    TCatalogBaseItem* r = db.RecordTable(id);
    // RecordTable gives null for catalogs. Which entry is taken matters for the states: the
    // fixture empties two messages on the one whose Id is kDeathState.
    if (!r) r = db.CatalogTable(id)->Items(1);
    const auto written = WrittenChunks(*r);
    TCatalogVarData d;
    for (int chunk = 1; chunk <= r->MaxChunkId(); ++chunk) {
      // Reset before each call, so that an id the record does not declare shows as ckNone instead
      // of keeping the previous chunk's kind.
      d.Reset();
      r->DescribeChunk(chunk, d, true);
      if (d.Kind != ckNone) {
        EXPECT_TRUE(written.count(chunk)) << "chunk " << chunk;
      }
    }
  }
}

// Write, read, write: the second writing equals the first, table by table,
// and every table carries more than its defaults (the fixture reached it).
TEST(DbDataBase, WriteReadWriteIsIdenticalForEveryTable) {
  TLcfDataBase src;
  fixture::FillDataBase(src, 5);
  const auto first = src.SaveToBytes();
  TLcfDataBase back;
  Load(back, first);
  const auto second = back.SaveToBytes();
  const auto a = SplitTables(first);
  const auto b = SplitTables(second);
  const auto defaults = SplitTables(TLcfDataBase().SaveToBytes());
  // Compared table by table before the whole file, so a failure names the table that changed.
  for (int id : kAllTableIds) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(a.count(id));
    ASSERT_TRUE(b.count(id));
    EXPECT_EQ(a.at(id), b.at(id));
    EXPECT_NE(a.at(id), defaults.at(id));
  }
  // Also covers the header and the order of the tables, which the maps keyed by id do not
  // preserve.
  EXPECT_EQ(first, second);
}

TEST(DbDataBase, LoadsFromTheGameFolder) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("vsk_db_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TLcfDataBase src;
  fixture::FillDataBase(src, 2);
  src.SaveToFile(dir);
  TLcfDataBase db;
  db.LoadFromFile(dir);
  EXPECT_EQ(db.SaveToBytes(), src.SaveToBytes());
  std::filesystem::remove_all(dir);
  EXPECT_THROW(db.LoadFromFile(dir), EVskError);
}

// A folder standing where a game keeps a data file (an unpacking gone
// wrong) is the file error of that file, for every file read whole.
TEST(DbDataBase, AFolderInPlaceOfADataFileIsTheFileError) {
  const auto dir = std::filesystem::temp_directory_path() / ("vsk_dbdir_" + std::to_string(::getpid()));
  // Clears leftovers of an earlier run; a regular file under one of these names would make
  // create_directories fail.
  std::filesystem::remove_all(dir);
  for (const char* name : {"VSK_RT.ldb", "VSK_RT.lmt", "Map0001.lmu"}) std::filesystem::create_directories(dir / name);
  const std::function<void()> loads[] = {
      [&] { TMemoryStream::FromFile(dir / "Map0001.lmu"); },
      [&] { TLcfDataBase().LoadFromFile(dir); },
      [&] { TLcfMapTree().LoadFromFile(dir / "VSK_RT.lmt"); },
      [&] { TLcfMap().LoadFromFile(dir / "Map0001.lmu"); },
  };
  for (size_t i = 0; i < std::size(loads); ++i) {
    SCOPED_TRACE(i);
    try {
      loads[i]();
      ADD_FAILURE() << "a folder read as a file";
    } catch (const EVskError& e) {
      // Looks for a part of the text only, so whatever else the message says may differ between
      // the loaders.
      EXPECT_NE(std::string(e.what()).find("Cannot open file"), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(DbDataBase, RankListsAreShortenedBeforeWriting) {
  TLcfDataBase db;
  // These sizes limit the lists on writing. The actor's six state ranks are cut to 0, 2, 4; the
  // last is not the default 2, so three remain.
  db.states.SetCount(3);
  db.attributes.SetCount(2);
  auto& actor = db.actors.Lookup(1);
  actor.stateRankCount = 6;
  actor.stateRanks = {0, 2, 4, 2, 1, 1};  // longer than the 3 states
  actor.attributeRankCount = 2;
  // Trailing defaults are dropped: 1, 2 becomes just 1, and the count read back is 1.
  actor.attributeRanks = {1, 2};  // ends with C
  auto& monster = db.monsters.Lookup(1);
  monster.stateRankCount = 3;
  // The same trimming with default 1: 1, 0, 1 loses its last entry and the count becomes 2. The 1
  // at the front stays, since removing it would shift the ranks after it.
  monster.stateRanks = {1, 0, 1};  // monsters default to B
  TLcfDataBase back;
  Load(back, db.SaveToBytes());
  const auto& a = back.actors.Lookup(1);
  EXPECT_EQ(a.stateRankCount, 3);
  EXPECT_EQ(a.StateRank(3), 4);
  // State 4 lies past the stored count of 3, so the default 2 comes back.
  EXPECT_EQ(a.StateRank(4), 2);
  EXPECT_EQ(a.attributeRankCount, 1);
  EXPECT_EQ(a.AttributeRank(1), 1);
  EXPECT_EQ(back.monsters.Lookup(1).stateRankCount, 2);
}

// Hostile files: each must end in an EVskError, never a crash or a hang.
TEST(DbDataBase, MalformedFilesEndInAClearError) {
  TLcfDataBase src;
  fixture::FillDataBase(src, 2);
  const auto good = src.SaveToBytes();
  const auto tables = SplitTables(good);
  auto withTable = [&](int id, std::vector<uint8_t> payload) {
    auto f = Header();
    AppendChunk(f, id, payload);
    return f;
  };
  // The chunk still states its full length while the file loses half the payload from its end, so
  // the table claims more bytes than are there.
  auto truncatedTable = [&](int id) {
    auto f = Header();
    AppendChunk(f, id, tables.at(id));
    f.resize(f.size() - tables.at(id).size() / 2);
    return f;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"file cut inside the last table", std::vector<uint8_t>(good.begin(), good.end() - 7)},
      {"chunk length past the end", [&] {
         auto f = Header();
         // Numbers are stored seven bits per byte, highest group first, with 0x80 meaning that
         // more follow. These five bytes have all 32 bits set: -1 signed, 4294967295 as a length.
         f.insert(f.end(), {11, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0});
         return f;
       }()},
      {"chunk id cut", [&] {
         auto f = Header();
         // 0x81 announces a further byte, and the file ends there.
         f.push_back(0x81);
         return f;
       }()},
      {"chunk length missing", [&] {
         auto f = Header();
         f.push_back(11);
         return f;
       }()},
      {"actors cut", truncatedTable(11)},
      {"troops cut", truncatedTable(15)},
      {"animations cut", truncatedTable(19)},
      {"system cut", truncatedTable(22)},
      {"battler animations cut", truncatedTable(32)},
      // A troop page whose script block ends inside a line.
      {"script cut inside a line", withTable(15, {1, 1, 11, 8, 1, 1, 12, 3, 0x81, 0x80, 0x00, 0, 0})},
      // Count of a huge catalog with the items missing; file ends.
      {"huge item count, file ends", [&] {
         auto f = Header();
         // The chunk length 5 is honest, but its payload is only an item count of 2^31-1 with no
         // items behind it.
         f.insert(f.end(), {11, 5, 0x87, 0xFF, 0xFF, 0xFF, 0x7F});
         return f;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TLcfDataBase db;
    try {
      Load(db, c.bytes);
      ADD_FAILURE() << "loaded";
    } catch (const EVskError& e) {
      EXPECT_NE(std::string(e.what()), "");
    }
  }
}

// Every cut and every damaged byte (at a stride) either loads or ends in
// an EVskError: never a crash, a hang or a read outside the file.
TEST(DbDataBase, CutAndDamagedFilesNeverCrash) {
  TLcfDataBase src;
  fixture::FillDataBase(src, 2);
  const auto good = src.SaveToBytes();
  size_t errors = 0;
  auto tryLoad = [&](std::vector<uint8_t> bytes) {
    TLcfDataBase db;
    try {
      Load(db, std::move(bytes));
      // Saving is part of the trial: damaged values that survive loading must not break the writer
      // either.
      db.SaveToBytes();
    } catch (const EVskError&) {
      ++errors;
    }
  };
  // Division binds tighter than |, so 12000 bytes give strides of 101 and 201. The | 1 also keeps
  // a small file from yielding a stride of 0, which would never end the loops.
  const size_t cutStride = good.size() / 120 | 1, damageStride = good.size() / 60 | 1;
  for (size_t cut = 0; cut < good.size(); cut += cutStride) tryLoad(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)));
  // Bytes 0 to 11 are the header and byte 12 is the first table's id, so damage starts at that
  // table's length.
  for (size_t at = 13; at < good.size(); at += damageStride) {
    // Inside a number, 0x00 ends it, while 0x8F and 0xFF have the top bit set and draw the
    // following byte into it.
    for (uint8_t v : {uint8_t(0x00), uint8_t(0x8F), uint8_t(0xFF)}) {
      auto bad = good;
      bad[at] = v;
      tryLoad(std::move(bad));
    }
  }
  // Guards the test itself: if nothing failed to load, the damage never reached anything the
  // reader checks.
  EXPECT_GT(errors, 0u);
}

// Damaged but bounded tables: counts that disagree with their blocks, huge
// counts, negative counts. They load, read inside their bytes, and write
// back without allocating what the counts claim.
TEST(DbDataBase, CountsThatDisagreeWithTheirBlocksStayInside) {
  std::vector<uint8_t> system = {21, 5, 0x87, 0xFF, 0xFF, 0xFF, 0x7F,  // partySize 2^31-1
                                 22, 2, 7, 0,                          // one actor: 7
                                 26, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F,  // menuCommandCount -1
                                 27, 4, 1, 0, 2, 0, 0};
  // One actor with id 1. Chunk 71 claims 100 state ranks but 72 holds only 0 and 4; chunk 73 gives
  // an attribute count of -16 although 74 holds a rank of 3.
  std::vector<uint8_t> actors = {1, 1, 71, 1, 100, 72, 2, 0, 4, 73, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x70, 74, 1, 3, 0};
  auto f = Header();
  AppendChunk(f, 22, system);
  AppendChunk(f, 11, actors);
  TLcfDataBase db;
  Load(db, f);
  EXPECT_EQ(db.system.PartyMember(0), 7);
  EXPECT_EQ(db.system.PartyMember(1), 0);  // inside the count, past the block
  EXPECT_EQ(db.system.PartyMember(1 << 30), 0);
  // The block in chunk 27 starts with 1, yet the count of -1 decides.
  EXPECT_EQ(db.system.MenuCommand(0), 0);  // negative count: empty list
  const auto& a = db.actors.Lookup(1);
  EXPECT_EQ(a.StateRank(1), 0);
  EXPECT_EQ(a.StateRank(2), 4);
  EXPECT_EQ(a.StateRank(3), 0);    // inside the count, past the block
  EXPECT_EQ(a.StateRank(101), 2);  // past the count
  // The stored 3 is ignored: with a count of -16, attribute 1 is already past the count and gets
  // the default 2.
  EXPECT_EQ(a.AttributeRank(1), 2);
  const auto bytes = db.SaveToBytes();
  // Two bytes for each claimed party member would come to about 4 GB, so a small result shows that
  // the count did not set the size written.
  EXPECT_LT(bytes.size(), 4096u);
  TLcfDataBase back;
  Load(back, bytes);
  // What was written must be stable: loading it and saving again changes nothing, even though the
  // first file contradicted itself.
  EXPECT_EQ(back.SaveToBytes(), bytes);
}

}  // namespace
}  // namespace vsk
