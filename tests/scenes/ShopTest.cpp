/*
 * Checks the shop's arithmetic, the arrow that compares equipment, and the shop scene from opening
 * to leaving. The sums are tested first as plain functions, then again through the scene, where
 * gold and item counts show the outcome. The scene fixture sets prices and texts, records what is
 * written to ShopResult, and sends one key per frame. A trade runs from a list to a quantity
 * screen and, on confirm, to a short notice that returns to the list after 30 frames. Refusals
 * show as a buzzer with the state unchanged.
 */
#include <gtest/gtest.h>

#include "game/SaveFixture.h"
#include "platform/Font.h"
#include "scenes/LS_Shop.h"

namespace vsk::test {
namespace {

// The unnamed namespace keeps these constants and the glyph class below local, so the same names
// in another test source do not clash.
constexpr int kVkLeft = 37, kVkUp = 38, kVkRight = 39, kVkDown = 40, kVkZ = 90, kVkEscape = 27;

TEST(ShopSumsTest, BuyMaximumByGoldPriceAndHeld) {
  struct TCase {
    int32_t gold, price, held;
    int32_t maximum;
    bool canBuy;
  };
  // The maximum is the smaller of gold / price and 99 - held: 100 gold at 30 buys 3, but with 97
  // held just 2. A price of 0 leaves the held count as the sole limit, so nothing is divided by
  // it.
  const TCase cases[] = {
      {100, 30, 0, 3, true},   {100, 30, 97, 2, true}, {100, 30, 98, 1, true},  {100, 0, 0, 99, true},
      {100, 0, 40, 59, true},  {0, 0, 0, 99, true},    {0, -5, 10, 89, true},   {100, 30, 99, 0, false},
      {29, 30, 0, 0, false},   {30, 30, 0, 1, true},   {999999, 1, 0, 99, true}, {100, 100, 0, 1, true},
  };
  for (const auto& c : cases) {
    // ShopBuyMaximum gets the price already raised to 0, while ShopCanBuy below takes the raw one
    // and must itself treat a negative price as free.
    const int32_t price = std::max(c.price, 0);
    EXPECT_EQ(ShopBuyMaximum(c.gold, price, c.held), c.maximum) << c.gold << " " << c.price << " " << c.held;
    EXPECT_EQ(ShopCanBuy(c.gold, c.price, c.held), c.canBuy) << c.gold << " " << c.price << " " << c.held;
  }
}

TEST(ShopSumsTest, TotalsAre64BitAndKeptWithinTheGoldRange) {
  struct TCase {
    int32_t price, quantity;
    int64_t buy, sell;
  };
  // Selling halves the price of one piece, rounding down, before multiplying: 15 gives 7, and
  // three give 21, not 22. Both totals stop at 999999, and INT32_MAX * 99 needs 64 bits before it
  // can be capped.
  const TCase cases[] = {
      {15, 3, 45, 21},       {1, 5, 5, 0},   {-10, 3, 0, 0},
      {INT32_MAX, 99, 999999, 999999}, {20000, 99, 999999, 990000}, {0, 99, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShopBuyTotal(c.price, c.quantity), c.buy) << c.price;
    EXPECT_EQ(ShopSellTotal(c.price, c.quantity), c.sell) << c.price;
  }
  EXPECT_FALSE(ShopCanSell(0));
  EXPECT_FALSE(ShopCanSell(-10));
  // A price of 1 may be sold even though its total above comes to 0.
  EXPECT_TRUE(ShopCanSell(1));
}

TEST(ShopSumsTest, TheQuantityStaysWithinOneAndTheMaximumUnderEveryKey) {
  struct TCase {
    int32_t quantity, maximum;
    uint32_t keys;
    int32_t after;
  };
  // Right and left step by 1, up and down by 10, and each result is held within the range: 5 - 10
  // becomes 1. With a maximum of 0 the quantity is still 1, so a refusal has to come before the
  // quantity screen.
  const TCase cases[] = {
      {1, 5, kWindowRight, 2}, {5, 5, kWindowRight, 5}, {1, 5, kWindowLeft, 1}, {3, 5, kWindowLeft, 2},
      {1, 5, kWindowUp, 5},    {1, 20, kWindowUp, 11},  {15, 20, kWindowDown, 5}, {5, 20, kWindowDown, 1},
      {1, 1, kWindowUp, 1},    {1, 0, kWindowRight, 1}, {4, 9, 0, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShopStepQuantity(c.quantity, c.maximum, c.keys), c.after) << c.quantity << " " << c.keys;
}

class DoubleByteGlyphs : public IGlyphRenderer {
 public:
  bool IsLeadByte(uint8_t b) const override { return b >= 0x81 && b <= 0x9f; }
  void SetFontName(const std::string&) override {}
  void RenderChar(std::string_view, TGlyphCell&) override {}
};

TEST(ShopSumsTest, CutsNeverSplitADoubleByteCharacter) {
  DoubleByteGlyphs glyphs;
  EXPECT_EQ(CutText("abcdef", 4, nullptr), "abcd");
  // Four bytes would end on the lead byte 0x82, so it is dropped and three remain; with five the
  // whole character fits. The literal is split because "d" is a hex digit and would extend the
  // escape.
  EXPECT_EQ(CutText("abc\x82\xa0" "d", 4, &glyphs), "abc");
  EXPECT_EQ(CutText("abc\x82\xa0" "d", 5, &glyphs), "abc\x82\xa0");
  EXPECT_EQ(CutText("ab", 50, &glyphs), "ab");
}

struct ShopWorld : TPartyWorld {
  TLcfgPlayerItem& hero() { return Actor(1); }
};

TEST(EquipIndicatorTest, ComparesWithWhatIsWornAndPutsEverySlotBack) {
  struct TCase {
    const char* what;
    std::vector<int32_t> worn;  // slots 0..4
    bool twoWeapons;
    int32_t item;
    int indicator;
  };
  // The arrow reflects the net change, including what the new item pushes out. The great sword
  // costs the shield and still rises, while a sword that displaces the great sword falls. With two
  // weapons allowed, a weaker sword rises because it can go into the empty shield hand.
  const TCase cases[] = {
      {"sword in an empty hand", {0, 0, 0, 0, 0}, false, kSword, eiRise},
      {"the sword worn", {kSword, 0, 0, 0, 0}, false, kSword, eiWorn},
      {"sword over the great sword", {kGreatSword, 0, 0, 0, 0}, false, kSword, eiFall},
      {"great sword drops the shield but still rises", {kSword, kShield, 0, 0, 0}, false, kGreatSword, eiRise},
      {"medicine is no equipment", {0, 0, 0, 0, 0}, false, kPotion, eiNone},
      {"a pebble", {0, 0, 0, 0, 0}, false, kCommonItem, eiNone},
      {"an unknown item", {0, 0, 0, 0, 0}, false, 999, eiNone},
      {"mail", {0, 0, 0, 0, 0}, false, kMail, eiRise},
      {"a weaker sword in the only hand", {kSword, 0, 0, 0, 0}, false, kFireSword, eiFall},
      {"a weaker sword in the free shield hand", {kSword, 0, 0, 0, 0}, true, kFireSword, eiRise},
      {"a sword beside a two-hander drops it", {kGreatSword, 0, 0, 0, 0}, true, kSword, eiFall},
  };
  for (const auto& c : cases) {
    ShopWorld w;
    // Makes the fire sword weaker than the plain one, which the two "weaker sword" cases depend
    // on.
    w.db.items.Find(kFireSword)->attackBonus = 5;
    TLcfgPlayerItem& a = w.hero();
    for (int s = 0; s < kEquipmentSlots; ++s) a.equipment[s] = uint16_t(c.worn[size_t(s)]);
    a.twoWeapons = c.twoWeapons;
    EXPECT_EQ(EquipIndicator(a, c.item), c.indicator) << c.what;
    // Asking for the arrow must not change what the actor wears, so a trial item left in a slot
    // would fail here.
    for (int s = 0; s < kEquipmentSlots; ++s) EXPECT_EQ(a.equipment[s], c.worn[size_t(s)]) << c.what << " slot " << s;
  }
}

struct ShopScene : SaveGameFixture {
  TLcfShopScene& scene() { return static_cast<TLcfShopScene&>(*rt->Scenes[kSceneShop]); }
  TLcfgPartyInfo& party() { return save->PartyInfo; }
  std::vector<int32_t> results;
  void SetUp() override {
    // The override replaces the base SetUp, so it has to be called, and first, because the next
    // line already goes through rt.
    SaveGameFixture::SetUp();
    TLcfDataBase& db = *rt->DataBase;
    db.items.Find(kPotion)->price = 30;
    db.items.Find(kSword)->price = 100;
    // The negative prices here and on the helm feed the tests for free buying and for refused
    // selling.
    db.items.Find(kShield)->price = -5;
    db.items.Find(kCommonItem)->price = 15;
    db.items.Find(kHelm)->price = -10;
    db.vocabulary.shops[0].greeting = "Welcome";
    db.vocabulary.shops[0].regreeting = "Anything else?";
    db.vocabulary.shops[0].buyCommand = "Buy";
    db.vocabulary.shops[0].sellCommand = "Sell";
    db.vocabulary.shops[0].leaveCommand = "Leave";
    db.vocabulary.shops[1].greeting = "Set one";
  }
  void Open(int32_t kind, int32_t set, std::vector<int32_t> goods) {
    // Hooked up before the scene opens, so that the 1 written on opening is recorded. A completed
    // trade adds a 0.
    rt->ShopResult.Write = [this](int32_t v) { results.push_back(v); };
    scene().Open(kind, set, std::move(goods));
    rt->System.Scene = kSceneShop;
    Frame();
  }
  void Frame(int vk = 0) { FrameOf(scene(), vk); }
  void Keys(std::initializer_list<int> vks) {
    for (int vk : vks) Frame(vk);
  }
  void Wait(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
};

TEST_F(ShopScene, KindAndSetChooseTheFirstScreenAndTheTexts) {
  struct TCase {
    int32_t kind, set;
    int state;
    std::string firstLine;
  };
  // Kind 1 starts in the buy list and kind 2 in the sell list; others, such as 7, get the main
  // menu. A negative set falls back to set 0.
  const TCase cases[] = {
      {0, 0, ssMainMenu, "Welcome"}, {1, 0, ssBuyList, ""}, {2, 0, ssSellList, ""},
      {7, 0, ssMainMenu, "Welcome"}, {0, 1, ssMainMenu, "Set one"}, {0, -3, ssMainMenu, "Welcome"},
  };
  for (const auto& c : cases) {
    scene().Initialize();
    // The list lives as long as the fixture, so writes from the previous case would otherwise add
    // up.
    results.clear();
    Open(c.kind, c.set, {kPotion});
    EXPECT_EQ(scene().State(), c.state) << c.kind << " " << c.set;
    EXPECT_EQ(scene().MessageWindow().Lines().front(), c.firstLine) << c.kind << " " << c.set;
    EXPECT_EQ(results, std::vector<int32_t>{1});
    if (c.state == ssMainMenu && c.set == 0) {
      EXPECT_EQ(scene().MessageWindow().Lines(),
                (std::vector<std::string>{"Welcome", "  Buy", "  Sell", "  Leave"}));
    }
  }
}

TEST_F(ShopScene, BuyingThreeTonicsCountsTheGoldRight) {
  party().gold = 100;
  Open(0, 0, {kPotion, kSword});
  Frame(kVkZ);  // Buy
  ASSERT_EQ(scene().State(), ssBuyList);
  EXPECT_EQ(scene().HelpWindow().Text(), "About\x01Potion");
  Frame(kVkZ);
  ASSERT_EQ(scene().State(), ssBuyQuantity);
  EXPECT_EQ(scene().Maximum(), 3);
  // Up asks for 1 + 10 and is held at the maximum of 100 / 30 = 3. Three cost 90, which leaves the
  // 10 gold checked below.
  Keys({kVkUp});
  EXPECT_EQ(scene().Quantity(), 3);
  Keys({kVkRight});
  EXPECT_EQ(scene().Quantity(), 3);
  Frame(kVkZ);
  EXPECT_EQ(scene().State(), ssBought);
  EXPECT_EQ(party().gold, 10);
  EXPECT_EQ(party().ItemCount(kPotion), 3);
  EXPECT_EQ(results, (std::vector<int32_t>{1, 0}));
  Wait(30);
  EXPECT_EQ(scene().State(), ssBuyList);
  // 10 G buys no sword: the buzzer.
  Frame(kVkDown);
  // The cursor move has made its own sound, which would spoil the exact comparison below.
  sounds.clear();
  Frame(kVkZ);
  EXPECT_EQ(scene().State(), ssBuyList);
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
  // Coming back from a list brings the second greeting in place of the first. Leave is the third
  // command, hence two steps down.
  Frame(kVkEscape);
  EXPECT_EQ(scene().State(), ssMainMenu);
  EXPECT_EQ(scene().MessageWindow().Lines().front(), "Anything else?");
  Keys({kVkDown, kVkDown});
  Frame(kVkZ);
  EXPECT_EQ(rt->System.Scene, kSceneField);
  EXPECT_FALSE(scene().Entered());
}

TEST_F(ShopScene, ANegativePriceIsFreeToBuy) {
  party().gold = 0;
  Open(1, 0, {kShield});
  Frame(kVkZ);
  ASSERT_EQ(scene().State(), ssBuyQuantity);
  EXPECT_EQ(scene().Maximum(), 99);
  Frame(kVkZ);
  EXPECT_EQ(party().gold, 0);
  EXPECT_EQ(party().ItemCount(kShield), 1);
}

TEST_F(ShopScene, NinetyNineHeldIsRefused) {
  party().gold = 1000;
  // 1000 gold would pay for 33 potions, so the refusal comes from the 99 held and not from the
  // money.
  party().GainItem(kPotion, 99);
  Open(1, 0, {kPotion});
  sounds.clear();
  Frame(kVkZ);
  EXPECT_EQ(scene().State(), ssBuyList);
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
}

TEST_F(ShopScene, EmptyOrUnknownGoodsBuyNothing) {
  party().gold = 1000;
  // Neither id names an item, so both are dropped and the list is empty. Escape then leaves for
  // the field at once, as a shop opened in the buy list has no main menu to return to.
  Open(1, 0, {999, 0});
  EXPECT_TRUE(scene().BuyWindow().Goods().empty());
  sounds.clear();
  Frame(kVkZ);
  EXPECT_EQ(scene().State(), ssBuyList);
  EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"});
  EXPECT_EQ(party().gold, 1000);
  Frame(kVkEscape);
  EXPECT_EQ(rt->System.Scene, kSceneField);
}

TEST_F(ShopScene, SellingHalvesThePriceAndTheListKeepsItsCursor) {
  party().gold = 0;
  party().GainItem(kPotion, 1);
  party().GainItem(kCommonItem, 3);
  Open(2, 0, {});
  ASSERT_EQ(scene().State(), ssSellList);
  ASSERT_EQ(scene().SellWindow().EntryCount(), 2);
  // Right reaches the second entry, so the two items lie side by side. Three pebbles at 15 / 2 = 7
  // bring 21 gold.
  Frame(kVkRight);
  EXPECT_EQ(scene().SellWindow().SelectedItem(), kCommonItem);
  Frame(kVkZ);
  ASSERT_EQ(scene().State(), ssSellQuantity);
  EXPECT_EQ(scene().Maximum(), 3);
  Keys({kVkUp});
  Frame(kVkZ);
  EXPECT_EQ(party().gold, 21);
  EXPECT_EQ(party().ItemCount(kCommonItem), 0);
  EXPECT_EQ(results, (std::vector<int32_t>{1, 0}));
  Wait(30);
  ASSERT_EQ(scene().State(), ssSellList);
  // The pebbles sold out: the cursor falls back onto the last item.
  EXPECT_EQ(scene().SellWindow().EntryCount(), 1);
  EXPECT_EQ(scene().SellWindow().Cursor, 0);
  EXPECT_EQ(scene().SellWindow().SelectedItem(), kPotion);
}

TEST_F(ShopScene, FreeOrNegativelyPricedItemsAndAnEmptyInventoryDoNotSell) {
  // The 0 stands for an inventory without goods. The party outlives Initialize, so gold and
  // leftover items are reset in each pass.
  for (int32_t item : std::vector<int32_t>{kSword, kHelm, 0}) {
    scene().Initialize();
    party().gold = 50;
    party().LoseItem(kSword, 99);
    party().LoseItem(kHelm, 99);
    rt->DataBase->items.Find(kSword)->price = 0;
    if (item) party().GainItem(item, 2);
    Open(2, 0, {});
    sounds.clear();
    Frame(kVkZ);
    EXPECT_EQ(scene().State(), ssSellList) << item;
    EXPECT_EQ(sounds, std::vector<std::string>{"buzzer"}) << item;
    EXPECT_EQ(party().gold, 50);
  }
}

TEST_F(ShopScene, TheSellTotalOfTheHighestPriceStaysWithinTheGold) {
  rt->DataBase->items.Find(kPotion)->price = INT32_MAX;
  party().gold = 0;
  party().GainItem(kPotion, 99);
  Open(2, 0, {});
  Frame(kVkZ);
  // Nine steps of 10 lead from 1 to 91, and the tenth is held at 99.
  Keys({kVkUp, kVkUp, kVkUp, kVkUp, kVkUp, kVkUp, kVkUp, kVkUp, kVkUp, kVkUp});
  EXPECT_EQ(scene().Quantity(), 99);
  Frame(kVkZ);
  EXPECT_EQ(party().gold, 999999);
}

TEST_F(ShopScene, TheQuantityCancelGoesBackToTheList) {
  party().gold = 100;
  Open(1, 0, {kPotion});
  Frame(kVkZ);
  ASSERT_EQ(scene().State(), ssBuyQuantity);
  Frame(kVkLeft);
  EXPECT_EQ(scene().Quantity(), 1);
  Frame(kVkEscape);
  EXPECT_EQ(scene().State(), ssBuyList);
  EXPECT_EQ(party().gold, 100);
  // Backing out writes no 0, so the result still says that nothing was traded.
  EXPECT_EQ(results, std::vector<int32_t>{1});
}

TEST_F(ShopScene, AFaceMovesAndCutsTheMessages) {
  rt->DataBase->vocabulary.shops[0].greeting = std::string(60, 'x');
  struct TCase {
    std::string face;
    int32_t right;
    int x;
    size_t length;
  };
  // A face shortens the lines from 50 to 38 characters on either side, but moves the text from 8
  // to 80 only when it stands on the left.
  const TCase cases[] = {{"", 0, 8, 50}, {"Faces", 0, 80, 38}, {"Faces", 1, 8, 38}};
  for (const auto& c : cases) {
    scene().Initialize();
    rt->System.faceName = c.face;
    rt->System.faceRight = c.right;
    Open(0, 0, {});
    EXPECT_EQ(scene().MessageX(), c.x) << c.face << c.right;
    EXPECT_EQ(scene().MessageWindow().Lines().front().size(), c.length);
  }
}

}  // namespace
}  // namespace vsk::test
