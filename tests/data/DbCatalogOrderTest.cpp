#include <gtest/gtest.h>

#include "data/LD_Animation.h"
#include "data/LD_Switch.h"

namespace vsk {
namespace {

std::vector<uint8_t> SwitchList(const std::vector<std::pair<int, std::string>>& items) {
  TMemoryStream s;
  s.WriteVarInt(int32_t(items.size()));
  for (const auto& [id, name] : items) {
    s.WriteVarInt(id);
    if (!name.empty()) {
      s.WriteVarInt(1);
      s.WriteString(name);
    }
    s.WriteVarInt(0);
  }
  return s.TakeBytes();
}

// Lists written out of order, or with an id twice, read as if each item
// were fetched by id: ascending, the later copy of an id winning.
TEST(DbCatalogOrder, OutOfOrderAndRepeatedIds) {
  TLcfSwitch sw;
  TMemoryStream in(SwitchList({{3, "c"}, {1, "a"}, {3, "C"}, {2, "b"}, {-4, "m"}}));
  sw.LoadFromStream(in);
  ASSERT_EQ(sw.Count(), 4u);
  EXPECT_EQ(sw.Items(0)->Id, -4);
  EXPECT_EQ(sw.Lookup(1).name, "a");
  EXPECT_EQ(sw.Lookup(2).name, "b");
  EXPECT_EQ(sw.Lookup(3).name, "C");
}

// The animation table reads without clearing first; out of order it still
// ends in ascending ids, and an entry it already held is found again.
TEST(DbCatalogOrder, AnimationTableOutOfOrder) {
  TLcfAnimationItem a3(3), a1(1);
  a3.name = "three";
  a1.name = "one";
  TMemoryStream s;
  s.WriteVarInt(2);
  s.WriteVarInt(3);
  a3.SaveToStream(s);
  s.WriteVarInt(1);
  a1.SaveToStream(s);
  TLcfAnimation table;
  table.SetCount(2);
  table.Lookup(2).name = "held";
  TMemoryStream in(s.TakeBytes());
  table.LoadFromStream(in);
  ASSERT_EQ(table.Count(), 3u);
  EXPECT_EQ(table.ItemAt(0).name, "one");
  EXPECT_EQ(table.ItemAt(1).name, "held");
  EXPECT_EQ(table.ItemAt(2).name, "three");
}

// A long list in descending order reads in about linear time (a quadratic
// reader takes seconds here).
TEST(DbCatalogOrder, LongDescendingListReads) {
  const int n = 50000;
  TMemoryStream s;
  s.WriteVarInt(n);
  for (int i = 0; i < n; ++i) {
    s.WriteVarInt(n - i);
    s.WriteVarInt(0);
  }
  TMemoryStream in(s.TakeBytes());
  TLcfSwitch sw;
  sw.LoadFromStream(in);
  ASSERT_EQ(sw.Count(), size_t(n));
  EXPECT_EQ(sw.Items(0)->Id, 1);
  EXPECT_EQ(sw.Lookup(n).Id, n);
}

}  // namespace
}  // namespace vsk
