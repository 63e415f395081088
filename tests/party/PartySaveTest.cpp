/*
 * Checks how the party and actor sections are written to bytes and read back, first with real
 * saves and then with hand-made bad data. PlayAWhile moves a world away from its starting values,
 * and the round trip loads that world's two sections into a second one, actors first and party
 * second, because the party load uses the faces of actors already loaded. The malformed tests
 * accept two outcomes: an EReadError when a record is cut short, or a load whose values were
 * brought back within their limits. Each case builds its own TPartyWorld, so nothing carries over
 * between cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "party/PartyFixture.h"

namespace vsk {
namespace {

using namespace test;

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  std::vector<uint8_t> b;
  for (int x : v) b.push_back(uint8_t(x));
  return b;
}

// A game well under way: members changed, items, gold, timers, counters,
// levels, custom names, equipment, states and a class.
void PlayAWhile(TPartyWorld& w) {
  w.party->AddMember(4);
  w.party->RemoveMember(1);
  w.party->GainItem(kPotion, 12);
  w.party->GainItem(kTripleUse, 3);
  // Uses one charge of a stack that stays in the inventory, so the save has to carry a use count
  // that is not zero.
  w.party->UseItemCharge(kTripleUse);
  w.party->GainItem(kShield, 1);
  w.party->GainGold(4321);
  w.party->SetTimer(0, 90);
  w.party->StartTimer(0, true, false);
  w.party->SetTimer(1, 5);
  w.party->StartTimer(1, false, true);
  // One update runs after both timers are started, so the saved frames are those of a timer
  // already running rather than the ones SetTimer gave.
  w.party->UpdateTimers();
  for (int i = 0; i < 3; ++i) w.party->CountBattle();
  w.party->CountVictory();
  w.party->CountDefeat();
  w.party->CountEscape();
  w.party->CountTurn();
  for (int i = 0; i < 77; ++i) w.party->CountStep();
  auto& a = w.Actor(2);
  a.SetName("Mira");
  a.SetTitle("");
  a.SetCharSet("Other", 3, true);
  a.SetFace("OtherFace", 5);
  a.RaiseLevel(11, false);
  a.ChangeBonus(upAttack, 12);
  a.ChangeBonus(upMaxHP, -7);
  a.LearnSkill(kPowerUp);
  a.LearnSkill(kHeal);
  w.party->GainItem(kSword, 1);
  a.Equip(esWeapon, kSword);
  // The mail was never gained: Equip also puts on items the party does not hold. It brings kPoison
  // with it, which the round trip checks although no AddState call names that state.
  a.Equip(esArmor, kPoisonMail);
  a.AddState(kWeak);
  a.LoseHP(13, true);
  a.LoseMP(4);
  a.row = 1;
  a.ChangeBattleCommand(4, true);
  a.twoWeapons = 1;
  a.superGuard = 1;
  a.battlerAnimation = 3;
  w.Actor(5).ChangeClass(2, 0, false, 0, 2);
}

// Pins the exact bytes, so a change in chunk order or in which empty chunks are written fails here
// even when reading and writing still agree with each other.
TEST(PartySaveTest, NewGamePartyBytes) {
  TPartyWorld w;
  EXPECT_EQ(w.party->SaveToBytes(),
            Bytes({1, 1, 2, 2, 4, 1, 0, 2, 0, 11, 1, 0, 12, 0, 13, 0, 14, 0, 0}));
}

TEST(PartySaveTest, BothSectionsWriteReadCompare) {
  TPartyWorld w;
  PlayAWhile(w);
  const auto actorBytes = w.actors->SaveToBytes();
  const auto partyBytes = w.party->SaveToBytes();

  TPartyWorld loaded;
  TMemoryStream as(actorBytes);
  // The actors have to come before the party. Loading the party records its members' faces, and
  // the expected OtherFace:5 exists only once actor 2 has been read from the save.
  loaded.actors->LoadFromStream(as);
  TMemoryStream ps(partyBytes);
  // Drops faces recorded up to now, so that the list checked below holds just what the party load
  // asked for.
  loaded.rec.faces.clear();
  loaded.party->LoadFromStream(ps);

  // Saving again and comparing the bytes covers every saved field at once; the single checks
  // further down tell which value broke.
  EXPECT_EQ(loaded.actors->SaveToBytes(), actorBytes);
  EXPECT_EQ(loaded.party->SaveToBytes(), partyBytes);
  EXPECT_EQ(loaded.party->members, w.party->members);
  EXPECT_EQ(loaded.party->ItemCount(kPotion), 12);
  EXPECT_EQ(loaded.party->ItemUsesAt(1), 1);
  EXPECT_EQ(loaded.party->gold, 4321);
  EXPECT_EQ(loaded.party->Timer(0).frames, w.party->Timer(0).frames);
  EXPECT_TRUE(loaded.party->Timer(1).runsInBattle);
  EXPECT_EQ(loaded.party->stepCount, 77);
  EXPECT_EQ(loaded.party->turnCount, 1);
  // The faces are loaded again and the leader told.
  EXPECT_EQ(loaded.rec.faces, (std::vector<std::string>{"OtherFace:5", "Faces:3"}));
  // Unlike the faces, this counter is not cleared before the load, so 1 also shows that setting up
  // the world and loading the actors sent no refresh.
  EXPECT_EQ(loaded.rec.leaderRefreshes, 1);

  const auto& a = loaded.Actor(2);
  EXPECT_EQ(a.GetName(), "Mira");
  EXPECT_EQ(a.GetTitle(), "");
  EXPECT_EQ(a.CharSetTransparency(), 3);
  // Level 1 plus the 11 levels raised in PlayAWhile.
  EXPECT_EQ(a.level, 12);
  EXPECT_EQ(a.HP, w.Actor(2).HP);
  EXPECT_EQ(a.MP, w.Actor(2).MP);
  EXPECT_EQ(a.EquipmentAt(esWeapon), kSword);
  EXPECT_TRUE(a.HasState(kWeak));
  EXPECT_TRUE(a.HasState(kPoison));
  // PlayAWhile learned kPowerUp before kHeal; the list is kept by id, not by the order of
  // learning.
  EXPECT_EQ(a.skills, (std::vector<uint16_t>{kHeal, kPowerUp}));
  // The actor's first two commands come from the database list, so the added command 4 lands at
  // index 2.
  EXPECT_EQ(a.BattleCommandAt(2), 4);
  EXPECT_EQ(a.row, 1);
  EXPECT_EQ(loaded.Actor(5).ClassId(), 2);
  // Actor 1 left the party before the save but is still an actor of the world, and its untouched
  // name still comes from the database.
  EXPECT_EQ(loaded.Actor(1).GetName(), "Actor1");
}

TEST(PartySaveTest, ActorsTheSaveLacksAreResetAndOnesTheDatabaseLacksDropped) {
  TPartyWorld w;
  w.Actor(3).SetName("Kept");
  // A save of a database that had actors 1, 3 and 8.
  TLcfgPlayer other(w.db, w.rec.services);
  other.Get(1)->Assign(w.Actor(1));
  other.Get(3)->Assign(w.Actor(3));
  TMemoryStream s(other.SaveToBytes());
  std::vector<uint8_t> bytes = s.TakeBytes();
  // The count leads the section, so a third record can be added by hand: raise this byte, then
  // append the id and an end mark.
  bytes[0] = 3;  // the count
  bytes.push_back(8);
  bytes.push_back(0);  // actor 8: an empty record
  TMemoryStream in(bytes);
  TPartyWorld loaded;
  // Gives actor 2 a value that must disappear. The save has no record for it, and loading has to
  // reset such an actor instead of skipping it.
  loaded.Actor(2).SetName("Changed before loading");
  loaded.actors->LoadFromStream(in);
  EXPECT_EQ(loaded.actors->Count(), 5u);
  EXPECT_EQ(loaded.Actor(3).GetName(), "Kept");
  EXPECT_EQ(loaded.Actor(2).GetName(), "Actor2");  // reset, not kept from before
  EXPECT_EQ(loaded.actors->Find(8), nullptr);
}

struct TPartyChunkCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::vector<uint16_t> members;
  std::vector<uint16_t> items;
  std::vector<uint8_t> counts;
  // When this is set the loop never looks at the expected lists, which is why those rows leave
  // them empty.
  bool error = false;  // a read error (a record cut short) instead
};

TEST(PartySaveTest, MalformedPartyChunksEndInASaneParty) {
  // The smaller of count and ids decides: a count of 4 over one id gives {1}, and so does a count
  // of 1 over two ids. Of eight member ids the repeated 3, actor 0 and unknown actor 9 are
  // dropped, and the party is full after four, so 5 stays out. For items, counts are cut to 99,
  // entries with count 0 or an unknown id vanish, and the rest end up sorted by id.
  const TPartyChunkCase cases[] = {
      {"empty", {}, {}, {}, {}, true},
      {"a count above the ids", Bytes({1, 1, 4, 2, 2, 1, 0, 0}), {1}, {}, {}},
      {"ids above the count", Bytes({1, 1, 1, 2, 4, 1, 0, 2, 0, 0}), {1}, {}, {}},
      {"a negative count", Bytes({1, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 2, 2, 1, 0, 0}), {}, {}, {}},
      {"six members, twice one, actor 0 and one the database lacks",
       Bytes({1, 1, 8, 2, 16, 3, 0, 3, 0, 0, 0, 9, 0, 1, 0, 2, 0, 4, 0, 5, 0, 0}), {3, 1, 2, 4}, {}, {}},
      {"an odd-length member block", Bytes({1, 1, 2, 2, 3, 2, 0, 5, 0}), {2, 5}, {}, {}},
      {"items out of order, repeated, unknown, empty, over 99",
       Bytes({11, 1, 5, 12, 10, 5, 0, 1, 0, 5, 0, 50, 0, 2, 0, 13, 5, 3, 120, 200, 7, 0, 14, 5, 0, 0, 0, 0, 2, 0}),
       {}, {1, 5}, {99, 99}},
      {"counts shorter than the ids", Bytes({11, 1, 2, 12, 4, 1, 0, 2, 0, 13, 1, 7, 0}), {}, {1}, {7}},
      {"a huge chunk length", Bytes({1, 1, 1, 2, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0}), {}, {}, {}, true},
      {"chunk id without a length", Bytes({21}), {}, {}, {}, true},
      {"gold out of range", Bytes({21, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0}), {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPartyWorld w;
    TMemoryStream s(c.bytes);
    try {
      w.party->LoadFromStream(s);
    } catch (const EReadError&) {
      EXPECT_TRUE(c.error);
      continue;
    }
    // Catches the opposite failure: a case meant to end in a read error that loaded without one.
    EXPECT_FALSE(c.error);
    EXPECT_EQ(w.party->members, c.members);
    EXPECT_EQ(w.party->itemIds, c.items);
    EXPECT_EQ(w.party->itemCounts, c.counts);
    // The three item lists run in parallel, one entry per item, so a load must leave them equally
    // long whatever lengths the chunks had.
    EXPECT_EQ(w.party->itemUses.size(), w.party->itemIds.size());
    EXPECT_GE(w.party->gold, 0);
    EXPECT_LE(w.party->gold, 999999);
    // Everything still works on what was loaded.
    w.party->GainItem(kPotion, 1);
    w.party->AverageAgility();
    w.party->FatiguePercent();
    w.party->UpdateTimers();
    w.party->SaveToBytes();
  }
}

TEST(PartySaveTest, MalformedActorRecordsEndInSaneActors) {
  // Records cut short end in a read error; the rest must load.
  const std::set<std::string> cutShort = {"empty", "a count and no records", "a huge count", "a truncated record",
                                          "a huge string length"};
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"a count and no records", Bytes({2})},
      {"a huge count", Bytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0})},
      {"a skill count above the block", Bytes({1, 1, 51, 1, 9, 52, 2, 1, 0, 0})},
      {"skills unknown, repeated and out of order", Bytes({1, 1, 51, 1, 4, 52, 8, 3, 0, 40, 0, 1, 0, 3, 0, 0})},
      {"equipment the database lacks", Bytes({1, 1, 61, 10, 3, 0, 99, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"equipment of the wrong length", Bytes({1, 1, 61, 3, 3, 0, 5, 0})},
      {"states unknown and a count above the block",
       Bytes({1, 1, 81, 1, 30, 82, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0})},
      {"a state block longer than its count", Bytes({1, 1, 81, 1, 1, 82, 4, 0, 0, 5, 0, 0})},
      {"HP, MP, level and experience out of range",
       Bytes({1, 1, 31, 2, 0x8F, 0x00, 32, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 71, 3, 0x81, 0x80, 0x00, 72, 1, 0x7F, 0})},
      {"a negative level", Bytes({1, 1, 31, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x71, 0})},
      {"a class the database lacks", Bytes({1, 1, 90, 1, 50, 0})},
      {"a bonus out of range", Bytes({1, 1, 41, 4, 0x84, 0x80, 0x80, 0x00, 33, 4, 0x84, 0x80, 0x80, 0x00, 0})},
      {"a truncated record", Bytes({1, 1, 1, 9, 'a'})},
      {"a huge string length", Bytes({1, 1, 1, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0})},
      {"actor 0 and a negative id", Bytes({2, 0, 0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0})},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TPartyWorld w;
    TMemoryStream s(bytes);
    try {
      w.actors->LoadFromStream(s);
    } catch (const EReadError&) {
      EXPECT_TRUE(cutShort.count(name));
      continue;
    }
    EXPECT_FALSE(cutShort.count(name));
    ASSERT_EQ(w.actors->Count(), 5u);
    // Goes through all five actors, not just the one in the record, because loading also resets
    // those the save does not mention.
    for (auto& a : *w.actors) {
      SCOPED_TRACE(a.Id);
      EXPECT_GE(a.level, 1);
      EXPECT_LE(a.level, a.MaxLevel());
      EXPECT_GE(a.exp, 0);
      EXPECT_LE(a.exp, 9999999);
      EXPECT_GE(a.HP, 0);
      EXPECT_LE(a.HP, a.MaxHP());
      EXPECT_GE(a.MP, 0);
      EXPECT_LE(a.MP, a.MaxMP());
      EXPECT_TRUE(std::is_sorted(a.skills.begin(), a.skills.end()));
      // An unknown skill id must not survive the load; the same holds for equipment and states
      // below.
      for (uint16_t id : a.skills) EXPECT_NE(w.db.skills.Find(id), nullptr);
      for (int slot = 0; slot < 5; ++slot) {
        if (a.EquipmentAt(slot)) {
          EXPECT_NE(w.db.items.Find(a.EquipmentAt(slot)), nullptr);
        }
      }
      for (size_t i = 0; i < a.stateTurns.size(); ++i) {
        if (a.stateTurns[i]) {
          // State ids start at 1 while stateTurns starts at 0, so entry 0 belongs to state 1.
          EXPECT_NE(w.db.states.Find(int32_t(i) + 1), nullptr);
        }
      }
      // Everything still works on what was loaded.
      a.Attack();
      a.GetName();
      a.GainExp(100, true);
      a.TopState();
      a.BuildBattleItems();
    }
    w.actors->SaveToBytes();
  }
}

}  // namespace
}  // namespace vsk
