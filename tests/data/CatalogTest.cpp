/*
 * Checks the binary catalog format byte by byte, from single integers through records to lists of
 * items. A record is a row of chunks, each with id, length and content, closed by a 0; a list is a
 * count followed by an id and a record for each item. The test types describe their chunks in
 * DescribeChunk, which serves both loading and saving, so one description fixes both directions.
 * Reading has to cope with chunks of wrong size, but raises EReadError when the data end too
 * early.
 */
#include <gtest/gtest.h>

#include "data/Catalog.h"

namespace vsk {
namespace {

std::vector<uint8_t> VarIntBytes(int32_t v) {
  TMemoryStream s;
  s.WriteVarInt(v);
  return s.TakeBytes();
}

// Each byte carries 7 bits, highest group first, and all but the last have the top bit set. 128 is
// 1 * 128 + 0, hence 0x81 0x00. Negative values go through their 32-bit pattern and take five
// bytes, the first holding the top 4 bits.
TEST(VarInt, EncodesAndDecodes) {
  const struct {
    int32_t value;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {(1 << 21) - 1, {0xFF, 0xFF, 0x7F}},
      {1 << 21, {0x81, 0x80, 0x80, 0x00}},
      {1 << 28, {0x81, 0x80, 0x80, 0x80, 0x00}},
      {-1, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {INT32_MIN, {0x88, 0x80, 0x80, 0x80, 0x00}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VarIntBytes(c.value), c.bytes) << c.value;
    TMemoryStream in(c.bytes);
    EXPECT_EQ(in.ReadVarInt(), c.value);
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

TEST(VarInt, WithLengthWritesByteCountFirst) {
  TMemoryStream s;
  s.WriteVarInt(300, true);
  // 300 = 2 * 128 + 44 gives 0x82 0x2C, and the leading 2 counts those bytes.
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{2, 0x82, 0x2C}));
}

TEST(VarInt, TruncatedRaisesReadError) {
  // Both bytes announce a further one, so the reader runs out of data.
  TMemoryStream in(std::vector<uint8_t>{0x81, 0x80});
  EXPECT_THROW(in.ReadVarInt(), EReadError);
}

// A record with one field of each kind. The defaults in the initialisers, in Clear and in
// DescribeChunk have to agree: a value equal to its default is not written, so the reader depends
// on finding the same one in place.
struct Sample : TCatalogItem {
  using TCatalogItem::TCatalogItem;
  int32_t number = 1;
  uint8_t flag = 0;
  double ratio = 0.5;
  std::string name;
  std::string note;
  uint8_t raw[4] = {0, 0, 0, 0};
  std::vector<int16_t> block;
  int32_t blockCount = 0;

  void Clear() override {
    number = 1;
    flag = 0;
    ratio = 0.5;
    name.clear();
    note.clear();
    std::fill(std::begin(raw), std::end(raw), 0);
    block.clear();
    blockCount = 0;
  }
  void DescribeChunk(int id, TCatalogVarData& d, bool) override {
    switch (id) {
      case 1: DescribeString(d, name, false); break;
      case 2: DescribeFlag(d, flag, 0); break;
      case 3: DescribeInteger(d, number, 1); break;
      case 4: DescribeFloat(d, ratio, 0.5); break;
      case 5: DescribeString(d, note, true); break;
      case 6: DescribeRaw(d, raw, 4); break;
      case 7: DescribeInteger(d, blockCount, 0); break;
      // The block's length comes from blockCount, so the count has the lower chunk id and is read
      // first.
      case 8: DescribeBlock(d, block, uint32_t(blockCount)); break;
    }
  }
};
using SampleList = TCatalogOf<Sample>;

struct Holder : TCatalogBaseItem {
  SampleList list;
  Sample inner;
  void Clear() override {
    list.Clear();
    inner.Clear();
  }
  void DescribeChunk(int id, TCatalogVarData& d, bool) override {
    if (id == 1) DescribeList(d, list);
    if (id == 2) DescribeRecord(d, inner);
  }
};

TEST(Record, DefaultsSkippedOnWrite) {
  Sample s;
  // name (always), raw (always), block (always) and the closing 0
  EXPECT_EQ(s.SaveToBytes(), (std::vector<uint8_t>{1, 0, 6, 4, 0, 0, 0, 0, 8, 0, 0}));
  s.number = 0;  // differs from its default of 1, so it is written
  const auto bytes = s.SaveToBytes();
  // The first two bytes are the empty name; flag still has its default and is skipped, so chunk 3
  // comes next.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 2, bytes.begin() + 5), (std::vector<uint8_t>{3, 1, 0}));
}

struct OnlyDefaults : TCatalogBaseItem {
  int32_t a = 5;
  std::string s;
  void Clear() override {
    a = 5;
    s.clear();
  }
  void DescribeChunk(int id, TCatalogVarData& d, bool) override {
    if (id == 1) DescribeInteger(d, a, 5);
    if (id == 2) DescribeString(d, s, true);
  }
};

TEST(Record, AllDefaultsIsSingleZero) {
  EXPECT_EQ(OnlyDefaults().SaveToBytes(), std::vector<uint8_t>{0});
}

TEST(Record, RoundTripKeepsEveryKind) {
  Sample a;
  a.name = "Alex";
  a.flag = 1;
  a.number = -7;
  a.ratio = 2.25;
  a.note = "n";
  a.raw[2] = 9;
  a.blockCount = 3;
  a.block = {1, -2, 3};
  Sample b;
  TMemoryStream in(a.SaveToBytes());
  b.LoadFromStream(in);
  EXPECT_EQ(b.name, "Alex");
  EXPECT_EQ(b.flag, 1);
  EXPECT_EQ(b.number, -7);
  EXPECT_EQ(b.ratio, 2.25);
  EXPECT_EQ(b.note, "n");
  EXPECT_EQ(b.raw[2], 9);
  EXPECT_EQ(b.block, (std::vector<int16_t>{1, -2, 3}));
  // Comparing the bytes also covers blockCount, which is not checked by itself. 2.25 is exact in
  // binary, so the ratio can be compared with ==.
  EXPECT_EQ(b.SaveToBytes(), a.SaveToBytes());
}

TEST(Record, WrongSizedChunksKeepDefaultsAndUnknownChunksAreSkipped) {
  // chunk 2 (flag) with 3 bytes; unknown chunk 50; chunk 4 (float) with 2 bytes; chunk 3 = 9
  std::vector<uint8_t> bytes = {2, 3, 1, 1, 1, 50, 2, 0xAA, 0xBB, 4, 2, 0, 0, 3, 1, 9, 0};
  Sample s;
  TMemoryStream in(bytes);
  // Each length is used to step over its chunk even when the content is rejected, so chunk 3 is
  // still found. It comes after chunk 4 here: reading does not depend on the order of ids.
  s.LoadFromStream(in);
  EXPECT_EQ(s.flag, 0);
  EXPECT_EQ(s.ratio, 0.5);
  EXPECT_EQ(s.number, 9);
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Record, BlockShorterThanCountReadsZeros) {
  Sample s;
  // count 4 but the block holds only one element
  std::vector<uint8_t> bytes = {7, 1, 4, 8, 2, 5, 0, 0};
  TMemoryStream in(bytes);
  // The block has 2 bytes, enough for a single int16_t, although the count says 4.
  s.LoadFromStream(in);
  s.block.resize(size_t(s.blockCount), 0);  // how readers widen a short block
  EXPECT_EQ(s.block, (std::vector<int16_t>{5, 0, 0, 0}));
  // and writing a short vector pads with zeros
  EXPECT_EQ(s.SaveToBytes().size(), Sample().SaveToBytes().size() + 3 + 8);
}

// At the top level the closing 0 is required: {3, 1, 9} fails and {3, 1, 9, 0} loads. The huge
// length is -1 as a varint and must not pass as a small or negative size.
TEST(Record, MalformedInputs) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool throws;
  } cases[] = {
      {"empty file", {}, true},
      {"no terminator", {3, 1, 9}, true},
      {"chunk longer than file", {1, 50, 'a'}, true},
      {"length varint cut", {1, 0x81}, true},
      {"huge length", {1, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, true},
      {"terminated", {3, 1, 9, 0}, false},
  };
  for (const auto& c : cases) {
    Sample s;
    TMemoryStream in(c.bytes);
    if (c.throws)
      EXPECT_THROW(s.LoadFromStream(in), EReadError) << c.what;
    else
      EXPECT_NO_THROW(s.LoadFromStream(in)) << c.what;
  }
}

TEST(Record, NestedReadsStopAtTheirChunk) {
  // Holder chunk 2 holds a record whose terminator is missing; chunk 1 holds
  // a list whose count (100) overstates its items. Both stop at their chunk.
  std::vector<uint8_t> bytes = {1, 5, 100, 1, 3, 1, 4, 2, 3, 3, 1, 7, 0};
  Holder h;
  TMemoryStream in(bytes);
  // Chunk 1 spans 5 bytes: count 100, item id 1 and number 4. Chunk 2 spans 3 bytes with number 7.
  // Reading past either end would take the next chunk's bytes for content.
  h.LoadFromStream(in);
  ASSERT_EQ(h.list.Count(), 1u);
  EXPECT_EQ(h.list.Items(0)->number, 4);
  EXPECT_EQ(h.inner.number, 7);
}

TEST(Catalog, EncodesItemsInIdOrder) {
  SampleList list;
  EXPECT_EQ(list.SaveToBytes(), std::vector<uint8_t>{0});
  OnlyDefaults d;
  struct Plain : TCatalogItem {
    using TCatalogItem::TCatalogItem;
    void DescribeChunk(int, TCatalogVarData&, bool) override {}
  };
  TCatalogOf<Plain> plain;
  plain.Get(3);
  plain.Get(1);
  // Count 2, then id 1 and id 3, each with a 0 for its empty record. Id 3 was created first but is
  // written last.
  EXPECT_EQ(plain.SaveToBytes(), (std::vector<uint8_t>{2, 1, 0, 3, 0}));
}

TEST(Catalog, GetFindAddDeleteSetCount) {
  SampleList list;
  list.Get(1);
  list.Get(2);
  // Get creates a missing item at its sorted place, so 5 lands before 9; Find only looks and
  // returns null.
  list.Get(9);
  list.Get(5);
  std::vector<int32_t> ids;
  for (auto& it : list) ids.push_back(it.Id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 5, 9}));
  EXPECT_EQ(list.Find(5)->Id, 5);
  EXPECT_EQ(list.Find(6), nullptr);
  EXPECT_EQ(list.Find(10), nullptr);
  EXPECT_EQ(list.Add()->Id, 10);

  SampleList three;
  three.SetCount(3);
  three.Items(2)->number = 33;
  // Delete takes an id, while Items takes a position from 0. The items behind move up and are
  // renumbered, so the former id 3 becomes 2 and ids kept elsewhere go stale.
  three.Delete(2);
  ASSERT_EQ(three.Count(), 2u);
  EXPECT_EQ(three.Items(1)->Id, 2);
  EXPECT_EQ(three.Find(2)->number, 33);
  EXPECT_EQ(three.Items(5), nullptr);
}

TEST(Catalog, FailedLoadLeavesCatalogEmpty) {
  SampleList list;
  list.SetCount(2);
  // The first item is complete and the second breaks off after a chunk id. Neither it nor the two
  // older items may survive.
  TMemoryStream in(std::vector<uint8_t>{2, 1, 3, 1, 5, 0, 2, 3});
  EXPECT_THROW(list.LoadFromStream(in), EReadError);
  EXPECT_EQ(list.Count(), 0u);
}

TEST(Catalog, LookupRaisesTheTablesMessage) {
  TLookupCatalog<Sample, kMsgActor> actors;
  actors.SetCount(1);
  EXPECT_EQ(actors.Lookup(1).Id, 1);
  try {
    actors.Lookup(4);
    FAIL();
  } catch (const EVskError& e) {
    EXPECT_EQ(std::string(e.what()), Message(kMsgActor));
  }
  // Positions start at 0, so 1 is already past the single item, whereas Lookup(1) found it by id.
  EXPECT_THROW(actors.ItemAt(1), EVskError);
}

}  // namespace
}  // namespace vsk
