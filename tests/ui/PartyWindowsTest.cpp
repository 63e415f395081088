/*
 * Checks the item and skill list windows of the menu and of battle: where they stand, which lines
 * they list and in what colour. The fixture's window context reads the scene and the small-window
 * flag through callbacks, so a test sets those first and then calls SetupMenu or SetupBattle. Most
 * expectations read the window's lines, labels and position; two tests also look at the drawn
 * text.
 */
#include <gtest/gtest.h>

#include "graphics/GR_System.h"
#include "party/PartyFixture.h"
#include "ui/PartyWindows.h"

namespace vsk {
namespace {

using namespace test;

// Every character a 2x2 block, so that drawn text leaves pixels behind.
class BlockGlyphs : public IGlyphRenderer {
 public:
  bool IsLeadByte(uint8_t) const override { return false; }
  void SetFontName(const std::string&) override {}
  void RenderChar(std::string_view c, TGlyphCell& cell) override {
    drawn += c;
    cell.Set(1, 4), cell.Set(2, 4), cell.Set(1, 5), cell.Set(2, 5);
  }
  std::string drawn;
};

struct PartyWindows : ::testing::Test {
  TPartyWorld w;
  BlockGlyphs glyphs;
  // Takes the address of glyphs, so glyphs has to be declared before it and outlive it.
  TLcfSystemGraphic graphic{&glyphs};
  TWindowContext context;
  bool small = false;
  void SetUp() override {
    TKivrelSheet& s = graphic.System();
    // Fills the sheet with diagonal stripes of values 1 to 200, never 0: x 150, y 60 gives 1 + 210
    // % 200 = 11.
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) s.ScanLine(y)[x] = uint8_t(1 + (x + y) % 200);
    context.Graphic = &graphic;
    context.SceneId = [this] { return w.rec.scene; };
    context.SmallBattleWindows = [this] { return small; };
  }
};

TEST(BattleListPlaceTest, ByLayoutAndWindowSize) {
  struct TCase {
    int layout;
    bool small;
    TRect rect;
  };
  // The bottom edge stays put when the windows are small: 160 + 80 and 172 + 68 are both 240, 64 +
  // 80 and 76 + 68 both 144.
  const TCase cases[] = {
      {0, false, Bounds(0, 160, 320, 80)}, {1, false, Bounds(0, 160, 320, 80)}, {2, false, Bounds(0, 64, 320, 80)},
      {0, true, Bounds(0, 172, 320, 68)},  {2, true, Bounds(0, 76, 320, 68)},
  };
  for (const auto& c : cases) EXPECT_EQ(BattleListRect(c.layout, c.small), c.rect) << c.layout << c.small;
}

TEST_F(PartyWindows, MenuItemListShowsTheInventoryWithCountsAndUsability) {
  w.rec.scene = kSceneMenu;
  w.party->GainItem(kPotion, 3);
  w.party->GainItem(kSword, 12);
  w.party->GainItem(kCommonItem, 1);
  TLcfItemWindow win(context, *w.party);
  win.SetupMenu();
  EXPECT_EQ(win.X, 0);
  EXPECT_EQ(win.Y, 32);
  EXPECT_EQ(win.Height, 208);
  EXPECT_EQ(win.Columns, 2);
  EXPECT_TRUE(win.InputEnabled);
  ASSERT_EQ(win.ItemCount, 3);
  // Colour 0 marks an item that can be used here, 3 one that is listed but can't be. The count is
  // right-aligned, so 3 and 12 end in the same column.
  EXPECT_EQ(win.Line(0), (TListLine{"Potion", ":  3", 0}));
  EXPECT_EQ(win.Line(1), (TListLine{"Sword", ": 12", 3}));
  EXPECT_EQ(win.Line(2), (TListLine{"Pebble", ":  1", 3}));
  EXPECT_EQ(win.Line(3), TListLine{});
  EXPECT_NE(glyphs.drawn.find("Potion:  3"), std::string::npos);
}

TEST_F(PartyWindows, TheHelpLineFollowsTheCursor) {
  w.rec.scene = kSceneMenu;
  w.party->GainItem(kPotion, 3);
  w.party->GainItem(kSword, 1);
  TLcfItemWindow win(context, *w.party);
  win.SetupMenu();
  win.Update();
  // The hex escape stops at P because P is no hex digit; a name beginning with A to F would be
  // read into it and need a split literal.
  EXPECT_EQ(win.Help.Text(), "About\x01Potion");
  EXPECT_EQ(win.SelectedItem(), kPotion);
  win.SetCursor(1);
  win.Update();
  EXPECT_EQ(win.Help.Text(), "About\x01Sword");
  TLcfItemWindow empty(context, *w.party);
  // Asking for 99 of a stack of 3 leaves nothing to list. The window already exists by now, but
  // its list is not set up until afterwards.
  w.party->LoseItem(kPotion, 99);
  w.party->LoseItem(kSword, 99);
  empty.SetupMenu();
  empty.Update();
  EXPECT_EQ(empty.SelectedItem(), 0);
  EXPECT_EQ(empty.Help.Text(), "");
}

TEST_F(PartyWindows, BattleItemListIsWhatTheActorMayUse) {
  w.rec.scene = kSceneBattle;
  w.party->GainItem(kPotion, 2);
  w.party->GainItem(kMail, 1);
  // The ring is worn and not in the bag, yet it is listed with a count of 1 and as usable.
  w.db.items.Find(kRing)->useSkill = 1;
  w.Actor(1).SetEquipment(esAccessory, kRing);
  TLcfItemWindow win(context, *w.party);
  win.SetupBattle(w.Actor(1), 2);
  EXPECT_EQ(win.Y, 64);
  ASSERT_EQ(win.ItemCount, 3);
  EXPECT_EQ(win.Line(0), (TListLine{"Potion", ":  2", 0}));
  EXPECT_EQ(win.Line(1), (TListLine{"Mail", ":  1", 3}));
  EXPECT_EQ(win.Line(2), (TListLine{"Ring", ":  1", 0}));
  small = true;
  win.SetupBattle(w.Actor(1), 0);
  EXPECT_EQ(win.Y, 172);
  EXPECT_EQ(win.ItemHeight, 15);
}

TEST_F(PartyWindows, MenuSkillListWithItsStatusLine) {
  w.rec.scene = kSceneMenu;
  w.db.vocabulary.levelShort = "L";
  w.db.vocabulary.hpShort = "H";
  w.db.vocabulary.spShort = "S";
  w.db.vocabulary.normalStatus = "Normal";
  auto& a = w.Actor(1);
  a.LearnSkill(kFireball);
  a.HP = 20;
  TLcfSkillWindow win(context);
  win.SetupMenu(a);
  EXPECT_EQ(win.Y, 64);
  EXPECT_EQ(win.Height, 176);
  ASSERT_EQ(win.ItemCount, 2);
  EXPECT_EQ(win.Line(0), (TListLine{"Heal", "-  5", 0}));
  EXPECT_EQ(win.Line(1), (TListLine{"Fireball", "-  8", 3}));  // not in the menu
  using L = TLcfLabelWindow::TLabel;
  // Labels hold x, y, colour and text, at six pixels a character: the four characters of the HP
  // value run from x 198 to 222. HP of 20 out of 100 takes colour 4, while full spell points stay
  // at 0.
  const std::vector<L> status = {
      {8, 8, 0, "Actor1"}, {88, 8, 1, "L"},     {100, 8, 0, " 1"},   {132, 8, 0, "Normal"}, {186, 8, 1, "H"},
      {198, 8, 4, "  20"}, {222, 8, 0, "/ 100"}, {258, 8, 1, "S"},    {270, 8, 0, " 20"},    {288, 8, 0, "/ 20"},
  };
  EXPECT_EQ(win.Status.Labels(), status);
  EXPECT_EQ(win.Status.Y, 32);
  EXPECT_FALSE(win.SpellPoints.Exists());
  a.AddState(kPoison);
  win.SetupMenu(a);
  EXPECT_EQ(win.Status.Labels()[3], (L{132, 8, 6, "Poison"}));
}

TEST_F(PartyWindows, BattleSkillListBySubsetWithTheSpellPointBox) {
  w.rec.scene = kSceneBattle;
  auto& a = w.Actor(1);
  a.LearnSkill(kFireball);
  a.LearnSkill(kPowerUp);
  w.db.skills.Find(kPowerUp)->skillType = 5;  // the second subset
  w.db.skills.Find(kHeal)->skillType = 4;     // the first
  // Subset commands count in order: command 2 is the first and lists type 4, command 3 the second
  // and lists type 5.
  w.db.battle.battleCommands.Find(2)->type = TLcfBattleCMDItem::kSkillSubset;
  w.db.battle.battleCommands.Find(3)->type = TLcfBattleCMDItem::kSkillSubset;
  TLcfSkillWindow win(context);
  win.SetupBattle(a, 0, 3);
  ASSERT_EQ(win.ItemCount, 1);
  EXPECT_EQ(win.SelectedSkill(), kPowerUp);
  EXPECT_EQ(win.Line(0), (TListLine{"Power", "-  0", 0}));
  EXPECT_EQ(win.SpellPoints.Y, 136);
  EXPECT_EQ(win.SpellPoints.Labels(), (std::vector<TLcfLabelWindow::TLabel>{{8, 8, 0, " 20/ 20"}}));
  win.SetupBattle(a, 0, 1);  // not a subset: every skill
  EXPECT_EQ(win.ItemCount, 3);
  win.SetupBattle(a, 2, 2);
  EXPECT_EQ(win.ItemCount, 1);
  EXPECT_EQ(win.SelectedSkill(), kHeal);
  EXPECT_FALSE(win.SpellPoints.Exists());  // only in the traditional layout
  small = true;
  win.SetupBattle(a, 0, 0);
  EXPECT_EQ(win.SpellPoints.Y, 154);
  EXPECT_EQ(win.SpellPoints.Labels()[0].Y, 2);
}

TEST_F(PartyWindows, ListTextReachesTheScreen) {
  w.rec.scene = kSceneMenu;
  w.party->GainItem(kPotion, 1);
  TLcfItemWindow win(context, *w.party);
  win.SetupMenu();
  TLcfItemWindow none(context, *w.party);
  w.party->LoseItem(kPotion, 1);
  none.SetupMenu();
  // With both cursors hidden, a cursor over slot 0 can't add to the difference.
  win.SetCursorShown(false);
  none.SetCursorShown(false);
  // The first slot differs from the empty list's only by the drawn text.
  const TRect slot = win.GetCursorRect(0);
  int differing = 0;
  for (int y = slot.Top; y < slot.Bottom; ++y)
    for (int x = slot.Left; x < slot.Right; ++x)
      differing += win.WindowSheet.ScanLine(y)[x] != none.WindowSheet.ScanLine(y)[x];
  // Six letters, the colon and the 1 make eight visible characters of four dots, 32 in all, which
  // leaves room for dots that match the skin behind them.
  EXPECT_GT(differing, 20);
  TKivrelBoard board(320, 240);
  win.Update();
  win.Draw(board);
}

}  // namespace
}  // namespace vsk
