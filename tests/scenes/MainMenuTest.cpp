/*
 * Checks the main menu, from its command list and the greying of commands to the row, save, wait
 * and end-game choices, and the effects of items used from it. The MainMenu fixture builds on a
 * saved game with a party of two, and Enter, Frame and Choose work the scene through key presses.
 * A frame run after entering sets the scene up from the database and the party, so a test prepares
 * both before Enter. The rules for counts, rows and items are also called directly, without a
 * scene.
 */
#include <gtest/gtest.h>

#include "game/SaveFixture.h"
#include "graphics/FrameHost.h"
#include "scenes/LS_Menu.h"
#include "scenes/LS_SaveFile.h"

namespace vsk::test {
namespace {

constexpr int kVkDown = 40, kVkZ = 90, kVkEscape = 27;

TEST(MainMenuRulesTest, TheCommandCountStaysWithinWhatTheWindowHolds) {
  // The stored count is held between 0 and 13, so a damaged or oversized number cannot ask for
  // more rows than the window has.
  const std::pair<int32_t, int> cases[] = {{-3, 0}, {0, 0}, {1, 1}, {5, 5}, {13, 13}, {14, 13}, {32767, 13}};
  for (auto [stored, count] : cases) EXPECT_EQ(MenuCommandCount(stored), count) << stored;
}

TEST(MainMenuRulesTest, TheRowCommandNeverEmptiesTheFrontRow) {
  struct TCase {
    int32_t row;
    int front;
    int32_t after;
  };
  // Row 0 is the front and 1 the back, and front counts the chosen member too if he stands there.
  // The result is 1 just when he is in front with somebody beside him: row 0 with 2 in front gives
  // 1, with 1 in front it stays 0.
  const TCase cases[] = {
      {0, 1, 0},  // the only member in front stays there
      {1, 1, 0},  // a back-row member comes forward
      {1, 0, 0},
      {0, 2, 1},  // with another in front, the row toggles
      {1, 2, 0},
      {0, 4, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MenuRowAfterChoice(c.row, c.front), c.after) << c.row << " with " << c.front << " in front";
}

struct MainMenu : SaveGameFixture {
  // The cast holds as long as the kSceneMenu slot has a TLcfMenuScene in it.
  TLcfMenuScene& scene() { return static_cast<TLcfMenuScene&>(*rt->Scenes[kSceneMenu]); }
  TLcfgPartyInfo& party() { return save->PartyInfo; }
  void SetUp() override {
    // Comes first, because it makes the runtime and the saved game that the lines below write to.
    SaveGameFixture::SetUp();
    // These take rows 0 to 7, the numbers the tests use, and Quit follows in row 8.
    SetCommands({mcItem, mcSkill, mcEquipment, mcSave, mcStatus, mcRow, mcOrder, mcBattleWait});
    TLcfVocabulary& v = rt->DataBase->vocabulary;
    v.commandItem = "Item";
    v.menuSave = "Save";
    v.menuRow = "Row";
    v.menuOrder = "Order";
    v.waitOn = "Wait";
    v.waitOff = "Active";
    v.menuQuit = "Quit";
    v.quitGameMessage = "End the game?";
    v.yes = "Yes";
    v.no = "No";
  }
  void SetCommands(std::vector<int16_t> codes) {
    TLcfSystem& s = rt->DataBase->system;
    // The size is read before the move on the next line empties codes.
    s.menuCommandCount = int32_t(codes.size());
    s.menuCommands = std::move(codes);
  }
  // Sets the scene up with one frame and forgets its sounds, so a test sees just those its own
  // keys cause.
  void Enter() {
    rt->System.Scene = kSceneMenu;
    Frame();
    sounds.clear();
  }
  void Frame(int vk = 0) { FrameOf(scene(), vk); }
  // Moves the command cursor to `index` and chooses it.
  void Choose(int index) {
    // The downs are counted from where the cursor stands, so the index is right only from row 0,
    // where Enter leaves it. The sounds of moving are dropped, and what remains is the answer to
    // the choice.
    for (int i = 0; i < index; ++i) Frame(kVkDown);
    Frame();
    sounds.clear();
    Frame(kVkZ);
  }
};

TEST_F(MainMenu, FiveCommandsGiveAWindowOf112WithQuitInTheSixthRow) {
  SetCommands({mcItem, mcSave, mcRow, mcOrder, mcBattleWait});
  Enter();
  ASSERT_TRUE(scene().IsSetUp());
  TLcfMenuCommandWindow& c = scene().Commands();
  // Six rows of 16 and 16 for the frame.
  EXPECT_EQ(c.Height, 112);
  EXPECT_EQ(c.ItemCount, 6);
  EXPECT_TRUE(c.IsQuit(5));
  EXPECT_EQ(c.Label(5), "Quit");
  EXPECT_EQ(c.Label(4), "Active");
  EXPECT_EQ(c.Cursor, 0);
  EXPECT_TRUE(c.InputEnabled);
  EXPECT_EQ(scene().Gold().Y, 208);
  EXPECT_EQ(scene().PartyStatus().ItemCount, 2);
}

TEST_F(MainMenu, AStoredCountBeyondTheListLeavesTheExtraRowsEmpty) {
  SetCommands({mcItem});
  // 40 is cut to 13 and Quit comes after it, 14 rows in all. The list names one command, so rows 1
  // to 12 have no text and choosing one does nothing, not even a sound.
  rt->DataBase->system.menuCommandCount = 40;
  Enter();
  TLcfMenuCommandWindow& c = scene().Commands();
  EXPECT_EQ(c.ItemCount, 14);
  EXPECT_EQ(c.Label(1), "");
  EXPECT_EQ(c.Label(13), "Quit");
  Choose(1);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(scene().SubScreen(), msCommands);
}

TEST_F(MainMenu, WhatIsGreyedFollowsThePartyAndTheSaveSetting) {
  struct TCase {
    const char* what;
    int members;
    bool saveAllowed;
    std::vector<int> greyed;  // rows of item, skill, equipment, save, status, row, order, wait
  };
  // The order of the cases matters: the party is cut down from case to case and nobody joins
  // again.
  const TCase cases[] = {
      {"two members", 2, true, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"saving forbidden", 2, false, {0, 0, 0, 1, 0, 0, 0, 0}},
      {"one member", 1, true, {0, 0, 0, 0, 0, 0, 1, 0}},
      {"nobody", 0, true, {1, 1, 1, 0, 1, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    while (party().MemberCount() > c.members) party().RemoveMember(party().Member(party().MemberCount() - 1)->Id);
    rt->System.saveAllowed = c.saveAllowed;
    Enter();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(scene().Commands().Greyed(i), c.greyed[size_t(i)] != 0) << c.what << " " << i;
    // Quit can be chosen whatever the party or the save setting, even with nobody in the party.
    EXPECT_FALSE(scene().Commands().Greyed(8)) << c.what;
    // Takes the scene down so that the next case enters it afresh.
    scene().Initialize();
  }
}

TEST_F(MainMenu, GreyedCommandsAnswerWithTheBuzzer) {
  party().RemoveMember(party().Member(1)->Id);
  party().RemoveMember(party().Member(0)->Id);
  Enter();
  for (int row : {0, 5, 6}) {
    // Set directly, because the rows are visited in one stay and Choose counts from the first row.
    scene().Commands().SetCursor(row);
    Frame();
    sounds.clear();
    Frame(kVkZ);
    EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"}) << row;
    EXPECT_TRUE(scene().Commands().InputEnabled) << row;
  }
}

TEST_F(MainMenu, CancelGoesBackToTheFieldAndTheNextVisitStartsOnTheFirstCommand) {
  Enter();
  Frame(kVkDown);
  Frame(kVkEscape);
  EXPECT_EQ(sounds.back(), "cancel");
  EXPECT_EQ(rt->System.Scene, kSceneField);
  EXPECT_FALSE(scene().IsSetUp());
  Enter();
  EXPECT_EQ(scene().Commands().Cursor, 0);
}

TEST_F(MainMenu, TheWaitCommandTogglesAndRelabelsItself) {
  Enter();
  // A fixed start, so the choice below has to give 1 and the label for waiting.
  rt->System.battleWait = 0;
  Choose(7);
  EXPECT_EQ(sounds, std::vector<std::string>{"decision"});
  EXPECT_EQ(rt->System.battleWait, 1);
  EXPECT_EQ(scene().Commands().Label(7), "Wait");
  // The menu stays open with the cursor on the same row, so a second press switches back.
  Frame(kVkZ);
  EXPECT_EQ(rt->System.battleWait, 0);
  EXPECT_EQ(rt->System.Scene, kSceneMenu);
}

TEST_F(MainMenu, SaveOpensTheSaveScreenThatComesBackToTheMenu) {
  rt->System.saveAllowed = 1;
  Enter();
  Choose(3);
  EXPECT_EQ(sounds, std::vector<std::string>{"decision"});
  EXPECT_EQ(rt->System.Scene, kSceneSaveFile);
  EXPECT_FALSE(scene().IsSetUp());
  auto& saveScene = static_cast<TLcfSaveFileScene&>(*rt->Scenes[kSceneSaveFile]);
  // The screen was opened for saving from the menu, and so Escape returns there and not to the
  // field.
  EXPECT_TRUE(saveScene.SaveMode());
  saveScene.Update();
  keys.down[kVkEscape] = true;
  rt->Input->Sample();
  rt->Input->Update();
  saveScene.Update();
  keys.down.reset();
  EXPECT_EQ(rt->System.Scene, kSceneMenu);
}

TEST_F(MainMenu, RowKeepsSomebodyInFront) {
  struct TCase {
    const char* what;
    int32_t rows[2];
    int chosen;
    int32_t after[2];
  };
  const TCase cases[] = {
      {"both in front: the chosen one steps back", {0, 0}, 1, {0, 1}},
      {"the only front member stays", {0, 1}, 0, {0, 1}},
      {"a back-row member comes forward", {0, 1}, 1, {0, 0}},
      {"nobody in front: the chosen one comes forward", {1, 1}, 0, {0, 1}},
  };
  for (const auto& c : cases) {
    // Set before Enter, and for both members, since the case before may have changed them.
    for (int i = 0; i < 2; ++i) party().Member(i)->row = c.rows[i];
    Enter();
    Choose(5);
    EXPECT_EQ(sounds, std::vector<std::string>{"decision"}) << c.what;
    EXPECT_TRUE(scene().PartyStatus().InputEnabled) << c.what;
    EXPECT_FALSE(scene().Commands().InputEnabled) << c.what;
    // The member cursor starts on the first one, so the number of downs is the member's index.
    for (int i = 0; i < c.chosen; ++i) Frame(kVkDown);
    Frame(kVkZ);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(party().Member(i)->row, c.after[i]) << c.what << " member " << i;
    EXPECT_TRUE(scene().Commands().InputEnabled) << c.what;
    EXPECT_FALSE(scene().PartyStatus().CursorShown) << c.what;
    scene().Initialize();
  }
}

// The way out without a choice: the rows stay as they were, and the first Escape leads back to the
// commands, not to the field.
TEST_F(MainMenu, CancellingTheActorChoiceChangesNoRow) {
  Enter();
  Choose(5);
  Frame(kVkEscape);
  EXPECT_EQ(sounds.back(), "cancel");
  EXPECT_EQ(party().Member(0)->row, 0);
  EXPECT_EQ(rt->System.Scene, kSceneMenu);
  EXPECT_TRUE(scene().Commands().InputEnabled);
}

TEST_F(MainMenu, EndGameAsksAndYesRestartsTheGame) {
  Enter();
  Choose(8);
  EXPECT_EQ(sounds, std::vector<std::string>{"decision"});
  ASSERT_EQ(scene().SubScreen(), msEndGame);
  TLcfEndWindow& end = scene().EndWindow();
  // 13 characters of question, 3 of the longer answer.
  EXPECT_EQ(end.Question.X, 160 - (6 * 13 + 16) / 2);
  // 6 pixels a character and 16 for the frame: 6 * 13 + 16 = 94, centred on the 320 wide screen
  // from 160 - 47 = 113. The answers take 6 * 3 + 16 = 34 and start at 143.
  EXPECT_EQ(end.Question.Width, 6 * 13 + 16);
  EXPECT_EQ(end.X, 160 - (6 * 3 + 16) / 2);
  EXPECT_EQ(end.Height, 48);
  EXPECT_EQ(end.Cursor, 0);
  // Down moves from Yes to No, which closes the question and leaves the cursor on Quit, so the
  // next decision asks again.
  Frame(kVkDown);
  Frame(kVkZ);
  EXPECT_EQ(scene().SubScreen(), msCommands);
  EXPECT_EQ(scene().Commands().Cursor, 8);
  Frame(kVkZ);
  ASSERT_EQ(scene().SubScreen(), msEndGame);
  // Yes restarts the game by an exception thrown out of the frame, and the scene is already taken
  // down when it arrives.
  EXPECT_THROW(Frame(kVkZ), EKivrelDrawReset);
  EXPECT_FALSE(scene().IsSetUp());
}

TEST_F(MainMenu, CancelInTheEndGameGoesBackToTheCommands) {
  Enter();
  Choose(8);
  Frame(kVkEscape);
  EXPECT_EQ(sounds.back(), "cancel");
  EXPECT_EQ(scene().SubScreen(), msCommands);
  EXPECT_FALSE(scene().EndWindow().Exists());
  EXPECT_EQ(rt->System.Scene, kSceneMenu);
}

TEST(MenuItemEffectTest, MedicineHealsCuresAndIsRefusedWhenItDoesNothing) {
  struct TCase {
    const char* what;
    int32_t percent, amount, mpAmount;
    bool curesDeath, curesPoison, deadOnly;
    int32_t hpBefore;  // -1: full
    bool dead, poisoned;
    bool effective;
    int32_t hpAfter;  // -1: full; -2: half plus 20, at most full
  };
  const TCase cases[] = {
      {"half plus 20 on 30 HP", 50, 20, 0, false, false, false, 30, false, false, true, -2},
      {"full HP and nothing else to do is refused", 50, 20, 0, false, false, false, -1, false, false, false, -1},
      {"mana on full mana is refused", 0, 0, 10, false, false, false, -1, false, false, false, -1},
      {"poison cured at full HP", 0, 0, 0, false, true, false, -1, false, true, true, -1},
      {"poison not present is refused", 0, 0, 0, false, true, false, -1, false, false, false, -1},
      {"the dead get nothing from healing alone", 0, 50, 0, false, false, false, 0, true, false, false, 0},
      {"for the dead only, on the living", 10, 0, 0, true, false, true, 30, false, false, false, 30},
  };
  for (const auto& c : cases) {
    TPartyWorld w;
    TLcfItemItem& item = *w.db.items.Find(kPotion);
    item.hpRecoveryPercent = c.percent;
    item.hpRecovery = c.amount;
    item.spRecovery = c.mpAmount;
    item.deadOnly = c.deadOnly;
    // State numbers start at 1, so a state's flag sits at its number less one. The list is cleared
    // first to drop flags the item already had.
    item.stateSet.assign(3, 0);
    item.stateSetCount = 3;
    item.stateSet[kDeath - 1] = c.curesDeath;
    item.stateSet[kPoison - 1] = c.curesPoison;
    TLcfgPlayerItem& a = w.Actor(1);
    const int32_t full = a.MaxHP();
    a.MP = a.MaxMP();
    a.HP = c.hpBefore < 0 ? full : c.hpBefore;
    if (c.dead) a.AddState(kDeath);
    if (c.poisoned) a.AddState(kPoison);
    // Set a second time because adding a state may change the HP, and the case must start from its
    // own number.
    a.HP = c.hpBefore < 0 ? full : c.hpBefore;
    EXPECT_EQ(UseMenuMedicine(a, item), c.effective) << c.what;
    // For -2 the item adds half the maximum and 20 to the 30 HP. With a maximum of 200 that is 30
    // + 100 + 20 = 150, and the result stops at the maximum.
    const int32_t expected = c.hpAfter == -1 ? full : c.hpAfter == -2 ? std::min(full, 30 + full / 2 + 20) : c.hpAfter;
    EXPECT_EQ(a.HP, expected) << c.what;
  }
}

TEST(MenuItemEffectTest, CuringDeathLeavesOneHPAndThenTheRestOfTheHealing) {
  TPartyWorld w;
  TLcfItemItem& item = *w.db.items.Find(kPotion);
  item.hpRecoveryPercent = 10;
  item.hpRecovery = 0;
  item.stateSet.assign(2, 0);
  item.stateSetCount = 2;
  item.stateSet[kDeath - 1] = 1;
  TLcfgPlayerItem& a = w.Actor(1);
  a.AddState(kDeath);
  a.HP = 0;
  ASSERT_TRUE(UseMenuMedicine(a, item));
  EXPECT_FALSE(a.HasState(kDeath));
  // The one HP from the cure counts towards the healing and is not added to it: a maximum of 200
  // gives 20, not 21. Where a tenth rounds down to 0, the one HP remains.
  EXPECT_EQ(a.HP, std::max(1, a.MaxHP() * 10 / 100));
}

TEST(MenuItemEffectTest, BooksTeachOnceAndSeedsNeedTheLiving) {
  TPartyWorld w;
  TLcfItemItem& book = *w.db.items.Find(kCommonItem);
  book.itemType = itBook;
  book.skillId = kPowerUp;
  TLcfgPlayerItem& a = w.Actor(1);
  // Makes sure there is something to learn, whatever skills the actor starts with.
  a.ForgetSkill(kPowerUp);
  EXPECT_TRUE(UseMenuBook(a, book));
  EXPECT_TRUE(a.KnowsSkill(kPowerUp));
  EXPECT_FALSE(UseMenuBook(a, book));
  TLcfItemItem& seed = *w.db.items.Find(kTripleUse);
  seed.itemType = itSeed;
  seed.attackGain = 3;
  // Measured just before, so the check is on the gain of 3 and not on a fixed attack value.
  const int32_t attack = a.Attack();
  EXPECT_TRUE(UseMenuSeed(a, seed));
  EXPECT_EQ(a.Attack(), attack + 3);
  a.AddState(kDeath);
  a.HP = 0;
  EXPECT_FALSE(UseMenuSeed(a, seed));
  EXPECT_FALSE(UseMenuBook(a, book));
}

TEST_F(MainMenu, AMedicineThatDoesNothingIsKeptAndOneThatHealsIsSpent) {
  TLcfItemItem& potion = *rt->DataBase->items.Find(kPotion);
  potion.hpRecovery = 20;
  party().GainItem(kPotion, 2);
  TLcfgPlayerItem& hero = *party().Member(0);
  hero.HP = hero.MaxHP();
  Enter();
  Choose(0);
  ASSERT_EQ(scene().SubScreen(), msItems);
  ASSERT_EQ(scene().ItemList().SelectedItem(), kPotion);
  sounds.clear();
  Frame(kVkZ);
  ASSERT_EQ(scene().SubScreen(), msItemTarget);
  EXPECT_EQ(sounds, std::vector<std::string>{"decision"});
  sounds.clear();
  Frame(kVkZ);  // the hero is at full HP
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
  // The refused use has cost nothing, and the target choice is still open for the next press.
  EXPECT_EQ(party().ItemCount(kPotion), 2);
  hero.HP = 1;
  Frame(kVkZ);
  // 1 HP and 20 more, held at the maximum if that is lower.
  EXPECT_EQ(hero.HP, std::min(hero.MaxHP(), 21));
  EXPECT_EQ(party().ItemCount(kPotion), 1);
  // A used medicine leaves the target choice open, so it takes two Escapes to get back: first to
  // the item list, then to the commands.
  Frame(kVkEscape);
  EXPECT_EQ(scene().SubScreen(), msItems);
  Frame(kVkEscape);
  EXPECT_EQ(scene().SubScreen(), msCommands);
  EXPECT_EQ(rt->System.Scene, kSceneMenu);
}

}  // namespace
}  // namespace vsk::test
