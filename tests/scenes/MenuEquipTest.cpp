/*
 * Tests the equipment screen of the menu, from its rules up to the whole scene. The first tests
 * try an item on an actor without the scene and check the values, the colours and the limits of
 * the list position. The scene tests share a fixture that opens the menu, walks to a command and a
 * member and sends one frame at a time; between frames they read the windows, the worn slots, the
 * bag and the recorded sounds. The helpers build on one another: open the screen, choose a slot,
 * point at an item, then decide or cancel.
 */
#include <gtest/gtest.h>

#include "game/SaveFixture.h"
#include "scenes/LS_Menu.h"
#include "scenes/MenuEquip.h"
#include "scenes/MenuStatusView.h"

namespace vsk::test {
namespace {

constexpr int kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkZ = 90, kVkEscape = 27;

using TLabel = TLcfLabelWindow::TLabel;

// The label drawn at (x, y), or none.
const TLabel* LabelAt(const TLcfLabelWindow& w, int x, int y) {
  // The match is exact and the first label wins. The pointer leads into the window's own list, so
  // look it up again after the window redraws.
  for (const TLabel& l : w.Labels())
    if (l.X == x && l.Y == y) return &l;
  return nullptr;
}

void SetVocabulary(TLcfVocabulary& v) {
  v.attack = "Atk";
  v.defense = "Def";
  v.spirit = "Spi";
  v.agility = "Agi";
  v.weapon = "Weapon";
  v.shield = "Shield";
  v.armor = "Armor";
  v.helmet = "Helm";
  v.accessory = "Other";
  v.level = "Level";
  v.healthPoints = "HP";
  v.spiritPoints = "SP";
  v.expShort = "E";
  v.normalStatus = "Normal";
}

// The colour compares a tried value with the one worn now, not with the bare actor: 2 is higher, 3
// lower, 0 equal. The great sword gives 100 + 30 = 130 against 110 with the sword, so 2, while
// defense falls to 40 without the shield, so 3. The weakened sword gives (100 + 10) / 2 = 55
// against 50.
TEST(EquipPreviewTest, TheTriedValuesAndTheirColours) {
  struct TCase {
    const char* what;
    std::vector<std::pair<int, int32_t>> worn;  // slot, item
    int slot;
    int32_t tried;
    bool weak;
    TEquipStats values;
    std::array<int, 4> colours;
  };
  // The fixture's actor: attack 100, defense 40, spirit 50, agility 50.
  const TCase cases[] = {
      {"a sword in the empty hand", {}, esWeapon, kSword, false, {110, 40, 50, 50}, {2, 0, 0, 0}},
      {"the worn sword again", {{esWeapon, kSword}}, esWeapon, kSword, false, {110, 40, 50, 50}, {0, 0, 0, 0}},
      {"taking the sword off", {{esWeapon, kSword}}, esWeapon, 0, false, {100, 40, 50, 50}, {3, 0, 0, 0}},
      {"a two-hander over a shield counts without the shield",
       {{esWeapon, kSword}, {esShield, kShield}}, esWeapon, kGreatSword, false, {130, 40, 50, 50}, {2, 3, 0, 0}},
      {"mail over nothing", {}, esArmor, kMail, false, {100, 50, 50, 50}, {0, 2, 0, 0}},
      {"a ring", {}, esAccessory, kRing, false, {100, 40, 50, 57}, {0, 0, 0, 2}},
      {"a helm instead of the helm", {{esHelmet, kHelm}}, esHelmet, 0, false, {100, 40, 50, 50}, {0, 3, 0, 0}},
      {"weakened: half of the sword's attack", {}, esWeapon, kSword, true, {55, 40, 50, 50}, {2, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    TPartyWorld w;
    TLcfgPlayerItem& a = w.Actor(1);
    for (auto [slot, item] : c.worn) a.SetEquipment(slot, item);
    if (c.weak) a.AddState(kWeak);
    // Taken after dressing and before the trial, which gets this copy; the check below compares
    // the slots with it.
    const TEquipSlots saved = WornSlots(a);
    const TEquipStats current = EquipStats(a);
    const TEquipStats tried = TrialStats(a, saved, c.slot, c.tried);
    EXPECT_EQ(tried, c.values) << c.what;
    EXPECT_EQ(WornSlots(a), saved) << c.what << ": the trial is undone";
    TWindowContext context;
    TLcfEquipSubWindow1 stats(context);
    stats.Show(a, current, &tried);
    for (int i = 0; i < 4; ++i) {
      // Tried values stand at x 92 in rows 16 pixels apart: attack at 24, defense at 40, spirit at
      // 56, agility at 72.
      const TLabel* l = LabelAt(stats, 92, 24 + 16 * i);
      ASSERT_NE(l, nullptr) << c.what;
      EXPECT_EQ(l->Colour, c.colours[size_t(i)]) << c.what << " value " << i;
      // stoi skips leading spaces, so the padding of the number does not matter.
      EXPECT_EQ(std::stoi(l->Text), c.values[size_t(i)]) << c.what << " value " << i;
    }
    // The same window is used again, so the column drawn a moment ago has to go.
    stats.Show(a, current, nullptr);
    EXPECT_EQ(LabelAt(stats, 92, 24), nullptr) << c.what << ": no tried values without the list";
  }
}

// With two weapons the shield slot holds the second one, so a trial there can disturb the other
// hand too. Comparing all the slots catches a trial that puts back just the slot it was asked
// about.
TEST(EquipPreviewTest, ATwoWeaponTrialInTheSecondHandPutsEverySlotBack) {
  TPartyWorld w;
  TLcfgPlayerItem& a = w.Actor(1);
  a.twoWeapons = 1;
  a.SetEquipment(esWeapon, kSword);
  a.SetEquipment(esShield, kFireSword);
  a.SetEquipment(esArmor, kMail);
  const TEquipSlots saved = WornSlots(a);
  for (int32_t item : std::initializer_list<int32_t>{kGreatSword, kSword, 0}) {
    TrialStats(a, saved, esShield, item);
    EXPECT_EQ(WornSlots(a), saved) << item;
  }
}

// The cursor is limited to the last entry, and the top row has to keep the cursor's row in view
// without blank rows at the end. 14 entries make 7 rows, so the top may be 1; 12 make 6, so it
// must be 0. With 30 entries, cursor 29 is in row 14, and the top becomes 14 - 5 = 9.
TEST(EquipListTest, CursorAndTopRowStayWithinTheList) {
  struct TCase {
    int count, cursor, top;
    TListPosition after;
  };
  // Two columns, six rows in view.
  const TCase cases[] = {
      {14, 13, 1, {13, 1}},  // in range: unchanged
      {12, 11, 1, {11, 0}},  // the list lost its seventh row
      {3, 7, 2, {2, 0}},     // the cursor past the end comes back to the last row
      {1, 0, 0, {0, 0}},     // only the empty row
      {0, 4, 3, {0, 0}},     // nothing listed
      {30, 2, 9, {2, 1}},    // the cursor's row stays in view
      {30, 29, 0, {29, 9}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClampListPosition(c.count, 2, 6, c.cursor, c.top), c.after)
        << c.count << " " << c.cursor << " " << c.top;
}

// Drives the menu scene on a save with two party members. The accessors look their objects up on
// each call, so they can be used again after the scene is initialized anew.
struct EquipMenu : SaveGameFixture {
  TLcfMenuScene& scene() { return static_cast<TLcfMenuScene&>(*rt->Scenes[kSceneMenu]); }
  TLcfgPartyInfo& party() { return save->PartyInfo; }
  TLcfEquipWindow& equip() { return scene().Equipment(); }
  TLcfgPlayerItem& hero() { return *party().Member(0); }
  void SetUp() override {
    SaveGameFixture::SetUp();
    TLcfSystem& s = rt->DataBase->system;
    // The order of the commands fixes the numbers passed to Open: 1 is the equipment, 2 the
    // status.
    s.menuCommands = {mcItem, mcEquipment, mcStatus};
    s.menuCommandCount = 3;
    SetVocabulary(rt->DataBase->vocabulary);
  }
  void Frame(int vk = 0) { FrameOf(scene(), vk); }
  // Opens the menu and the command at `command` for the member at `member`.
  void Open(int command, int member) {
    rt->System.Scene = kSceneMenu;
    Frame();
    for (int i = 0; i < command; ++i) Frame(kVkDown);
    Frame();
    Frame(kVkZ);
    for (int i = 0; i < member; ++i) Frame(kVkDown);
    Frame();
    Frame(kVkZ);
    Frame();
    // Drops the sounds of opening, so that a test sees just those of its own keys.
    sounds.clear();
  }
  void OpenEquipment(int member = 0) {
    Open(1, member);
    // An ASSERT in a helper leaves the helper and not the test, which goes on after a failure here
    // with the wrong screen open.
    ASSERT_EQ(scene().SubScreen(), msEquipment);
  }
  // Moves the slot cursor to `slot` and chooses it.
  void ChooseSlot(int slot) {
    while (equip().Slots.Cursor < slot) Frame(kVkDown);
    // The loop above only goes down, so the cursor has to start at or above the slot; from below,
    // the slot it stands on would be chosen.
    Frame();
    Frame(kVkZ);
    Frame();
  }
  // Moves the list cursor onto `item`.
  void PointAt(int32_t item) {
    // Stops after 40 steps, so a missing item ends in the assertion below instead of an endless
    // loop. Item 0 means the empty row.
    for (int i = 0; i < 40 && equip().ItemAt(equip().Cursor) != item; ++i) Frame(kVkRight);
    ASSERT_EQ(equip().ItemAt(equip().Cursor), item);
    Frame();
  }
};

// While the slots have the input, the list already shows what fits the slot under the cursor, and
// the help describes the worn item. The weapon list leaves out the shield and the potion: the
// great sword and the empty row make 2.
TEST_F(EquipMenu, OpeningShowsTheSlotsAndTheListOfTheWeaponSlot) {
  hero().SetEquipment(esWeapon, kSword);
  party().GainItem(kGreatSword, 2);
  party().GainItem(kShield, 1);
  party().GainItem(kPotion, 3);
  OpenEquipment();
  EXPECT_EQ(equip().Actor(), &hero());
  EXPECT_TRUE(equip().Slots.InputEnabled);
  EXPECT_FALSE(equip().CursorShown);
  EXPECT_EQ(equip().Slots.SlotWord(esShield), "Shield");
  EXPECT_EQ(equip().Slots.WornName(esWeapon), "Sword");
  ASSERT_EQ(equip().ItemCount, 2);
  EXPECT_EQ(equip().Line(0), (TListLine{"Great Sword", ":  2", 0}));
  EXPECT_EQ(equip().ItemAt(1), 0);
  EXPECT_EQ(equip().Line(1), TListLine{});
  // The hex escape ends before the S, which is no hex digit; a word starting with A to F would be
  // swallowed into it.
  EXPECT_EQ(equip().Help.Text(), "About\x01Sword");
  EXPECT_EQ(std::stoi(LabelAt(equip().Stats, 56, 24)->Text), 110);
  // Down to the shield slot: its list.
  Frame(kVkDown);
  Frame();
  EXPECT_EQ(equip().Slot(), esShield);
  EXPECT_EQ(equip().ItemCount, 2);
  EXPECT_EQ(equip().ItemAt(0), kShield);
  EXPECT_EQ(equip().Help.Text(), "");
}

TEST_F(EquipMenu, ATwoHanderTriedOverAShieldThenCancelLeavesBothWorn) {
  hero().SetEquipment(esWeapon, kSword);
  hero().SetEquipment(esShield, kShield);
  party().GainItem(kGreatSword, 1);
  OpenEquipment();
  ChooseSlot(esWeapon);
  EXPECT_EQ(sounds, std::vector<std::string>{"decision"});
  ASSERT_TRUE(equip().InputEnabled);
  PointAt(kGreatSword);
  EXPECT_EQ(LabelAt(equip().Stats, 92, 24)->Colour, 2);
  EXPECT_EQ(LabelAt(equip().Stats, 92, 40)->Colour, 3);
  EXPECT_EQ(equip().Help.Text(), "About\x01Great\x01Sword");
  // The member is never left in the trial between frames.
  EXPECT_EQ(hero().EquipmentAt(esShield), kShield);
  sounds.clear();
  Frame(kVkEscape);
  EXPECT_EQ(sounds, std::vector<std::string>{"cancel"});
  EXPECT_TRUE(equip().Slots.InputEnabled);
  EXPECT_FALSE(equip().CursorShown);
  EXPECT_EQ(hero().EquipmentAt(esWeapon), kSword);
  EXPECT_EQ(hero().EquipmentAt(esShield), kShield);
  // The trial moves nothing through the bag: the great sword is still in it, and the shield, still
  // worn, is not.
  EXPECT_EQ(party().ItemCount(kGreatSword), 1);
  EXPECT_EQ(party().ItemCount(kShield), 0);
  EXPECT_EQ(LabelAt(equip().Stats, 92, 24), nullptr);
}

// Equipping goes through the bag: the great sword leaves it, and the sword and the shield it
// displaces both come back. The input then returns to the slots, with names, values and list
// brought up to date.
TEST_F(EquipMenu, DecisionEquipsThroughTheInventory) {
  hero().SetEquipment(esWeapon, kSword);
  hero().SetEquipment(esShield, kShield);
  party().GainItem(kGreatSword, 1);
  OpenEquipment();
  ChooseSlot(esWeapon);
  PointAt(kGreatSword);
  sounds.clear();
  Frame(kVkZ);
  EXPECT_EQ(sounds, std::vector<std::string>{"decision"});
  EXPECT_EQ(hero().EquipmentAt(esWeapon), kGreatSword);
  EXPECT_EQ(hero().EquipmentAt(esShield), 0);
  EXPECT_EQ(party().ItemCount(kGreatSword), 0);
  EXPECT_EQ(party().ItemCount(kSword), 1);
  EXPECT_EQ(party().ItemCount(kShield), 1);
  EXPECT_TRUE(equip().Slots.InputEnabled);
  EXPECT_FALSE(equip().CursorShown);
  EXPECT_EQ(equip().Slots.WornName(esWeapon), "Great Sword");
  EXPECT_EQ(equip().Slots.WornName(esShield), "");
  EXPECT_EQ(std::stoi(LabelAt(equip().Stats, 56, 24)->Text), 130);
  EXPECT_EQ(equip().ItemAt(0), kSword);
  EXPECT_LT(equip().Cursor, equip().ItemCount);
}

// The list starts with the poison mail and the empty row. Choosing the empty row returns the worn
// mail to the bag, so the list grows from 2 to 3 entries.
TEST_F(EquipMenu, TheLastEmptyRowTakesTheItemOff) {
  hero().SetEquipment(esArmor, kMail);
  party().GainItem(kPoisonMail, 1);
  OpenEquipment();
  ChooseSlot(esArmor);
  ASSERT_EQ(equip().ItemCount, 2);
  PointAt(0);
  EXPECT_EQ(equip().Cursor, 1);
  EXPECT_EQ(LabelAt(equip().Stats, 92, 40)->Colour, 3);
  EXPECT_EQ(equip().Help.Text(), "");
  Frame(kVkZ);
  EXPECT_EQ(hero().EquipmentAt(esArmor), 0);
  EXPECT_EQ(party().ItemCount(kMail), 1);
  EXPECT_EQ(equip().ItemCount, 3);
}

// Each of the three conditions is enough to refuse the decision, and a refusal leaves the input on
// the slots. Only the member's own lock also empties the list; with a cursed weapon or a locking
// state it still has entries.
TEST_F(EquipMenu, DecisionOnTheSlotsIsRefusedWhenTheEquipmentCannotChange) {
  struct TCase {
    const char* what;
    bool lockFlag, cursed, lockState;
  };
  const TCase cases[] = {
      {"nothing holds it", false, false, false},
      {"the member's own lock", true, false, false},
      {"a cursed weapon in the slot", false, true, false},
      {"a state that locks the equipment", false, false, true},
  };
  rt->DataBase->states.Find(kSlow)->lockEquipment = 1;
  party().GainItem(kSword, 1);
  for (const auto& c : cases) {
    // The cases run on the same save, so each one sets or clears all three conditions.
    hero().lockEquipment = c.lockFlag;
    hero().SetEquipment(esWeapon, c.cursed ? kCursedAxe : 0);
    if (c.lockState)
      hero().AddState(kSlow);
    else
      hero().RemoveState(kSlow);
    OpenEquipment();
    EXPECT_EQ(equip().ItemCount == 0, c.lockFlag) << c.what << ": the member's lock empties the list";
    Frame(kVkZ);
    const bool refused = c.lockFlag || c.cursed || c.lockState;
    EXPECT_EQ(sounds, std::vector<std::string>{refused ? "buzzer" : "decision"}) << c.what;
    EXPECT_EQ(equip().Slots.InputEnabled, refused) << c.what;
    EXPECT_EQ(equip().InputEnabled, !refused) << c.what;
    scene().Initialize();
  }
}

// Changing the member keeps the slot cursor, wraps at both ends and fades the screen, which shows
// as extra waits of the host. This holds while the slots have the input; in the list the same keys
// move its cursor.
TEST_F(EquipMenu, LeftAndRightGoRoundTheParty) {
  OpenEquipment();
  ChooseSlot(0);
  Frame(kVkEscape);
  Frame(kVkDown);
  Frame(kVkDown);
  Frame();
  sounds.clear();
  const int waits = host.waits;
  Frame(kVkLeft);  // from the first member to the last
  EXPECT_EQ(sounds, std::vector<std::string>{"cursor"});
  EXPECT_GT(host.waits, waits) << "faded out and in";
  EXPECT_EQ(equip().Actor(), party().Member(1));
  EXPECT_EQ(equip().Slot(), esArmor);
  EXPECT_EQ(equip().Slots.Cursor, esArmor);
  EXPECT_TRUE(equip().Slots.InputEnabled);
  EXPECT_EQ(LabelAt(equip().Stats, 8, 8)->Text, party().Member(1)->GetName());
  Frame(kVkRight);
  EXPECT_EQ(equip().Actor(), party().Member(0));
  Frame(kVkRight);
  EXPECT_EQ(equip().Actor(), party().Member(1));
  // In the list the keys move the cursor instead.
  ChooseSlot(esArmor);
  Frame(kVkLeft);
  EXPECT_EQ(equip().Actor(), party().Member(1));
}

TEST_F(EquipMenu, OneMemberStaysWithLeftAndRight) {
  // RemoveMember takes an actor's id, Member a party position.
  party().RemoveMember(party().Member(1)->Id);
  OpenEquipment();
  Frame(kVkLeft);
  Frame(kVkRight);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(equip().Actor(), &hero());
}

TEST_F(EquipMenu, CancelOnTheSlotsGoesBackToTheCommands) {
  OpenEquipment();
  Frame(kVkEscape);
  EXPECT_EQ(sounds, std::vector<std::string>{"cancel"});
  EXPECT_EQ(scene().SubScreen(), msCommands);
  EXPECT_FALSE(equip().Exists());
  EXPECT_TRUE(scene().Commands().InputEnabled);
  EXPECT_EQ(rt->System.Scene, kSceneMenu);
}

TEST_F(EquipMenu, AfterEquipTheListKeepsItsPlaceWithinItsNewLength) {
  // Eleven more swords: twelve weapons and the empty row, seven rows of two.
  for (int32_t id = 20; id < 31; ++id) {
    TLcfItemItem* sword = rt->DataBase->items.Get(id);
    sword->name = "Blade" + std::to_string(id);
    sword->itemType = itWeapon;
    party().GainItem(id, 1);
  }
  party().GainItem(kSword, 1);
  OpenEquipment();
  ChooseSlot(esWeapon);
  // 13 entries make 7 rows of two with 6 in view, so the largest top row is 1.
  ASSERT_EQ(equip().ItemCount, 13);
  // Down to the empty row, which scrolls the list, then back up a row.
  for (int i = 0; i < 6; ++i) Frame(kVkDown);
  for (int i = 0; i < 4; ++i) Frame();
  ASSERT_EQ(equip().TopRow, 1);
  Frame(kVkUp);
  Frame(kVkLeft);
  Frame();
  // From the empty row at 12, up gives 10 and left 9. The sword is entry 0 and the blades start at
  // entry 1 with id 20, so entry 9 is id 28.
  ASSERT_EQ(equip().Cursor, 9);
  Frame(kVkZ);
  ASSERT_EQ(hero().EquipmentAt(esWeapon), 28);
  // Twelve rows now: everything fits, and the list stands at its top.
  EXPECT_EQ(equip().ItemCount, 12);
  EXPECT_EQ(equip().TopRow, 0);
  EXPECT_EQ(equip().Cursor, 9);
  ChooseSlot(esWeapon);
  EXPECT_EQ(equip().Cursor, 9);
}

// Finds each text by its exact position, then goes on to the other member with Right. Cancel
// closes the screen and gives the gold window its narrower width back.
TEST_F(EquipMenu, TheStatusViewShowsTheMemberAndGoesRoundTheParty) {
  struct TCase {
    const char* what;
    int member;
    int32_t row;
    int32_t classId;
    const char* rowText;
  };
  const TCase cases[] = {
      {"front row, no class", 0, 0, 0, "Fore"},
      {"back row", 0, 1, 0, "Back"},
      {"a class", 1, 0, 1, "Fore"},
  };
  for (const auto& c : cases) {
    TLcfgPlayerItem& m = *party().Member(c.member);
    m.row = c.row;
    m.classId = c.classId;
    Open(2, c.member);
    ASSERT_EQ(scene().SubScreen(), msStatusView) << c.what;
    TLcfStatusViewWindow& v = scene().StatusView();
    EXPECT_EQ(v.Member(), c.member) << c.what;
    // The level is padded to two characters, so 5 is expected as " 5".
    const std::pair<std::pair<int, int>, std::string> texts[] = {
        {{92, 8}, c.rowText}, {{8, 56}, "Name"},     {{44, 72}, m.GetName()}, {{8, 120}, "Title"},
        {{44, 136}, m.GetTitle()}, {{8, 152}, "Condition"}, {{44, 168}, "Normal"}, {{8, 184}, "Level"},
        {{74, 184}, (m.level < 10 ? " " : "") + std::to_string(m.level)},
    };
    for (const auto& [at, text] : texts) {
      const TLabel* l = LabelAt(v, at.first, at.second);
      ASSERT_NE(l, nullptr) << c.what << " " << text;
      EXPECT_EQ(l->Text, text) << c.what;
    }
    // A class id of 0 counts as no class, and then the class heading is left out.
    EXPECT_EQ(LabelAt(v, 8, 88) != nullptr, c.classId > 0) << c.what;
    if (c.classId > 0) {
      EXPECT_EQ(LabelAt(v, 44, 104)->Text, "Class1") << c.what;
    }
    EXPECT_EQ(std::stoi(LabelAt(v.Hp, 74, 8)->Text), m.HP) << c.what;
    EXPECT_EQ(LabelAt(v.Hp, 98, 8)->Text.substr(0, 1), "/") << c.what;
    EXPECT_EQ(LabelAt(v.Abirity, 8, 8)->Text, "Atk");
    EXPECT_EQ(v.Equipment.Y, 144);
    EXPECT_EQ(scene().Gold().Width, 124) << c.what;
    Frame(kVkRight);
    EXPECT_EQ(v.Member(), 1 - c.member) << c.what;
    EXPECT_EQ(sounds, std::vector<std::string>{"cursor"}) << c.what;
    Frame(kVkEscape);
    EXPECT_EQ(scene().SubScreen(), msCommands) << c.what;
    EXPECT_FALSE(v.Exists()) << c.what;
    EXPECT_EQ(scene().Gold().Width, 88) << c.what;
    EXPECT_EQ(scene().Gold().X, 0) << c.what;
    scene().Initialize();
    // The member belongs to the save and not to the scene, so the changed row and class have to be
    // put back by hand for the next case.
    m.row = 0;
    m.classId = -1;
  }
}

}  // namespace
}  // namespace vsk::test
