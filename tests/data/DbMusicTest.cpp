/*
 * Checks the music and sound records against exact bytes, then reads those bytes back and compares
 * whole records, so that layout, defaults and equality are tested together.
 */
#include <gtest/gtest.h>

#include "data/LD_Music.h"

namespace vsk {
namespace {

TEST(DbMusic, DefaultsWriteOnlyTheName) {
  TLcfMusic m;
  EXPECT_EQ(m.SaveToBytes(), (std::vector<uint8_t>{1, 5, '(', 'O', 'F', 'F', ')', 0}));
  TLcfSound s;
  EXPECT_EQ(s.SaveToBytes(), (std::vector<uint8_t>{1, 5, '(', 'O', 'F', 'F', ')', 0}));
  EXPECT_TRUE(m.IsOff());
}

TEST(DbMusic, FieldsRoundTripAndCompare) {
  TLcfMusic m;
  m.name = "Town";
  m.fadeIn = 1000;
  m.volume = 80;
  m.tempo = 120;
  m.balance = 0;
  // The fade of 1000 takes two varint bytes: 0x87 0x68 is 7 * 128 + 104. Balance 0 is written
  // because it differs from its default.
  EXPECT_EQ(m.SaveToBytes(),
            (std::vector<uint8_t>{1, 4, 'T', 'o', 'w', 'n', 2, 2, 0x87, 0x68, 3, 1, 80, 4, 1, 120, 5, 1, 0, 0}));
  TLcfMusic back;
  TMemoryStream in(m.SaveToBytes());
  back.LoadFromStream(in);
  EXPECT_EQ(back, m);
  back.tempo = 100;
  EXPECT_NE(back, m);
  TLcfMusic copy;
  copy.Assign(m);
  EXPECT_EQ(copy, m);
  copy.Clear();
  EXPECT_EQ(copy, TLcfMusic());
}

TEST(DbMusic, SoundIgnoresChunk2) {
  TLcfSound s;
  // Chunk 2 carries 9 here; it must neither disturb chunk 3 nor reappear on saving.
  TMemoryStream in(std::vector<uint8_t>{1, 1, 'a', 2, 1, 9, 3, 1, 50, 0});
  s.LoadFromStream(in);
  EXPECT_EQ(s.name, "a");
  EXPECT_EQ(s.volume, 50);
  EXPECT_EQ(s.SaveToBytes(), (std::vector<uint8_t>{1, 1, 'a', 3, 1, 50, 0}));
  TLcfSound t = s;
  EXPECT_EQ(t, s);
  t.balance = 51;
  EXPECT_NE(t, s);
}

}  // namespace
}  // namespace vsk
