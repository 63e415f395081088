/*
 * Checks the save file container: slot names, time stamps, the choice of the newest slot, the
 * header record and the stream of sections. The section tests read bytes that come either from
 * WriteSaveSections or from Join, which strings Header and Section pieces together so that a case
 * can choose its ids, lengths and payloads. ReadSaveSections walks those bytes with the callbacks
 * of TReadLog: one hands out the record for an id, the other notes the finished section and
 * decides whether reading goes on.
 */
#include "data/SaveContainer.h"

#include <gtest/gtest.h>

#include <map>

namespace vsk {
namespace {

// A section record with one integer and one string.
class TProbe : public TCatalogBaseItem {
 public:
  void DescribeChunk(int id, TCatalogVarData& d, bool) override {
    if (id == 1) DescribeInteger(d, value, 0);
    if (id == 2) DescribeString(d, text, true);
  }
  // Assigning a whole fresh object also resets fields added later.
  void Clear() override { *this = TProbe(); }
  int MaxChunkId() const override { return 2; }
  int32_t value = 0;
  std::string text;
};

// The length is taken from the payload, so it always matches; cases that need a wrong length spell
// out their bytes instead. Section(101, {0xFF}) gives 101, 1, 0xFF.
std::vector<uint8_t> Section(int id, const std::vector<uint8_t>& payload) {
  TMemoryStream s;
  s.WriteVarInt(id);
  s.WriteVarInt(int32_t(payload.size()));
  s.Write(payload.data(), payload.size());
  return s.TakeBytes();
}

std::vector<uint8_t> Header() {
  TMemoryStream s;
  s.WriteString(kSaveFileHeader);
  return s.TakeBytes();
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<uint8_t> Probe(int32_t value) {
  TProbe p;
  p.value = value;
  return p.SaveToBytes();
}

struct TReadLog {
  std::map<int, TProbe> records;
  std::vector<int> order;
  // The callbacks hold a pointer to this log, so it must outlive the reader. With the default of 0
  // the read runs to the end, as section 0 does not get as far as AfterSection.
  TSaveSectionReader Reader(int stopAfter = 0) {
    TSaveSectionReader r;
    // The map creates a record when its id is first asked for, so a missing entry proves that the
    // reader never asked. Map nodes stay in place, which keeps earlier pointers good as records
    // are added.
    r.Record = [this](int id) -> TCatalogBaseItem* { return &records[id]; };
    r.AfterSection = [this, stopAfter](int id) {
      // Noted before the decision, so the section that stops the read is in the list too.
      order.push_back(id);
      return id != stopAfter;
    };
    return r;
  }
};

TEST(SaveContainer, SlotFileNamesHaveTwoDigits) {
  EXPECT_EQ(SlotFileName(1), "Save01.lsd");
  EXPECT_EQ(SlotFileName(3), "Save03.lsd");
  EXPECT_EQ(SlotFileName(15), "Save15.lsd");
}

// Day 0 is 30 December 1899 and the time of day is the fraction: 1 January 1900 is 2, and 31 + 28
// days later 1 March is 61, as 1900 had no leap day. Six in the morning adds 0.25.
TEST(SaveContainer, TimeStampsCountDaysSinceTheEndOf1899) {
  struct Case {
    int y, mo, d, h, mi, s;
    double days;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0},      {1899, 12, 31, 0, 0, 0, 1},       {1900, 3, 1, 0, 0, 0, 61},
      {1970, 1, 1, 0, 0, 0, 25569},    {2000, 1, 1, 12, 0, 0, 36526.5},  {2024, 2, 29, 6, 0, 0, 45351.25},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(SaveTimeStamp(c.y, c.mo, c.d, c.h, c.mi, c.s), c.days) << c.y;
  // Day 45000 is 15 March 2023, so this needs a machine whose clock is set.
  EXPECT_GT(SaveTimeStampNow(), 45000);
  EXPECT_DOUBLE_EQ(SaveTimeStamp(2000, 1, 1, 12, 0, 43.2), 36526.5 + 43.2 / 86400);
}

TEST(SaveContainer, TwoSavesWithinOneSecondOrderByTime) {
  // 1,700,000,000 s since 1970 is in November 2023, whatever the time zone.
  const double early = SaveTimeStampAt(1700000000, 200000000), late = SaveTimeStampAt(1700000000, 700000000);
  // The second argument counts nanoseconds: 0.7 s - 0.2 s is half a second, about 5.8e-6 days. The
  // tolerance of 1e-9 days is under 0.1 ms.
  EXPECT_NEAR(late - early, 0.5 / 86400, 1e-9);
  EXPECT_NEAR(SaveTimeStampAt(1700000001, 0) - SaveTimeStampAt(1700000000, 0), 1.0 / 86400, 1e-9);
  std::array<double, kSaveSlotCount> stamps{};
  stamps[1] = early;
  stamps[6] = late;
  EXPECT_EQ(NewestSlot(stamps), 7);
  // Swapping the two stamps shows that the time decides and not the position. Index 1 is slot 2,
  // index 6 is slot 7.
  stamps[1] = late;
  stamps[6] = early;
  EXPECT_EQ(NewestSlot(stamps), 2);
}

TEST(SaveContainer, NewestSlotTakesTheGreatestStampAndTheLowestOfEqualOnes) {
  struct Case {
    std::map<int, double> stamps;
    int slot;
  } cases[] = {
      {{}, 1},
      {{{2, 100}, {9, 200}}, 9},
      {{{2, 300}, {9, 200}}, 2},
      {{{4, 200}, {9, 200}, {12, 100}}, 4},
      {{{15, 0.5}}, 15},
      {{{3, -5}}, 1},  // a negative stamp holds no game
  };
  for (const Case& c : cases) {
    // Slots a case does not name stay at 0, which counts as no game; with no game at all the
    // answer is slot 1.
    std::array<double, kSaveSlotCount> stamps{};
    for (auto [slot, stamp] : c.stamps) stamps[size_t(slot - 1)] = stamp;
    EXPECT_EQ(NewestSlot(stamps), c.slot);
  }
}

TEST(SaveContainer, HeaderRoundTripsEveryField) {
  TLcfgSaveHeader h;
  h.timeStamp = 45351.25;
  h.leaderName = "Alex";
  h.leaderLevel = 12;
  h.leaderHp = 345;
  // Two faces share a name and differ in index, and an empty one sits before the last, so a
  // mixed-up pair or a shifted place shows.
  h.faces = {{{"Hero", 0}, {"Hero", 5}, {"", 0}, {"Other", 7}}};
  TMemoryStream s(h.SaveToBytes());
  TLcfgSaveHeader back;
  back.LoadFromStream(s);
  EXPECT_EQ(back.timeStamp, 45351.25);
  EXPECT_EQ(back.leaderName, "Alex");
  EXPECT_EQ(back.leaderLevel, 12);
  EXPECT_EQ(back.leaderHp, 345);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(back.faces[i].name, h.faces[i].name) << i;
    EXPECT_EQ(back.faces[i].index, h.faces[i].index) << i;
  }
  EXPECT_EQ(back.SaveToBytes(), h.SaveToBytes());
  // An empty header writes nothing but its end.
  EXPECT_EQ(TLcfgSaveHeader().SaveToBytes(), std::vector<uint8_t>{0});
}

TEST(SaveContainer, WritesSections100To114InOrderAndReadsThemBack) {
  std::map<int, TProbe> out;
  // A value of its own for every section, 300 for 100 up to 342 for 114, reveals records that
  // change places.
  for (int id = kFirstSaveSection; id <= kLastSaveSection; ++id) out[id].value = id * 3;
  // The return type is spelled out because the lambda would otherwise return a copy of the probe.
  const std::vector<uint8_t> bytes = WriteSaveSections([&](int id) -> const TCatalogBaseItem& { return out[id]; });
  TMemoryStream s(bytes);
  TReadLog log;
  EXPECT_TRUE(ReadSaveSections(s, "Save01.lsd", log.Reader()));
  // Stops the test here on a wrong count, since the loop below indexes the list.
  ASSERT_EQ(log.order.size(), 15u);
  for (int id = kFirstSaveSection; id <= kLastSaveSection; ++id) {
    EXPECT_EQ(log.order[size_t(id - kFirstSaveSection)], id);
    EXPECT_EQ(log.records[id].value, id * 3);
  }
}

// Sections outside 100 to 114 are passed over by their length: the payload of 120 is no valid
// record, and the empty section 0 does not end the file, since 114 is still read after it.
TEST(SaveContainer, UnknownSectionsAreSkipped) {
  const auto bytes = Join({Header(), Section(99, Probe(1)), Section(100, Probe(7)), Section(101, Probe(8)),
                           Section(120, {0xFF, 0xFF, 0xFF}), Section(0, {}), Section(114, Probe(9))});
  TMemoryStream s(bytes);
  TReadLog log;
  EXPECT_TRUE(ReadSaveSections(s, "Save01.lsd", log.Reader()));
  EXPECT_EQ(log.order, (std::vector<int>{100, 101, 114}));
  // Looked up with count, as the index operator would create the entry.
  EXPECT_EQ(log.records.count(99), 0u);
  EXPECT_EQ(log.records.count(120), 0u);
  EXPECT_EQ(log.records[114].value, 9);
}

TEST(SaveContainer, AReaderMayStopAfterASection) {
  // The payload of 101 is a number cut short, so the read has to end before it.
  const auto bytes = Join({Header(), Section(100, Probe(7)), Section(101, {0xFF})});
  TMemoryStream s(bytes);
  TReadLog log;
  EXPECT_FALSE(ReadSaveSections(s, "Save01.lsd", log.Reader(100)));
  EXPECT_EQ(log.order, std::vector<int>{100});
}

// Lengths are checked at both levels. In {100, 9, 1, 0} the section claims 9 bytes and 2 follow;
// in Section(100, {1, 5, 1}) the section is whole, but its chunk 1 claims 5 bytes and has 1.
TEST(SaveContainer, MalformedFilesEndInAClearError) {
  TMemoryStream otherHeader;
  // A well-formed string, so it is the text that must be refused and not the length.
  otherHeader.WriteString("LcfMapUnit");
  const struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"other header", otherHeader.TakeBytes()},
      {"header cut", {11, 'L', 'c', 'f'}},
      {"huge header length", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"id cut", Join({Header(), {0x80}})},
      {"length missing", Join({Header(), {100}})},
      {"length past the end", Join({Header(), {100, 9, 1, 0}})},
      {"negative length", Join({Header(), {100, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0}})},
      {"record cut inside its section", Join({Header(), Section(100, {1, 5, 1})})},
      {"string chunk past its section", Join({Header(), Section(101, {2, 50, 'a', 0})})},
      {"second section cut", Join({Header(), Section(100, Probe(1)), {101, 4, 1, 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream s(c.bytes);
    TReadLog log;
    EXPECT_THROW(ReadSaveSections(s, "Save05.lsd", log.Reader()), EVskError);
  }
}

}  // namespace
}  // namespace vsk
