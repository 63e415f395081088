#pragma once
// The shop (scene 3): a greeting with buy, sell and leave, the goods list,
// the inventory to sell from and a quantity box, with the party, what it
// holds of the item and its gold beside them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/LS_Base.h"
#include "ui/GameWindows.h"
#include "ui/PartyWindows.h"

namespace vsk {

class IGlyphRenderer;
class TLcfCharSetGraphic;
class TLcfgPartyInfo;
class TLcfgPlayerItem;
class TLcfItemItem;
struct TLcfVocabularyShop;

// ---------------------------------------------------------- the shop's sums
// A negative price counts as 0: free to buy and not for sale.
int32_t ShopPrice(const TLcfItemItem& item);
// How many can be bought with `gold` at `price` when `held` are held.
int32_t ShopBuyMaximum(int32_t gold, int32_t price, int32_t held);
bool ShopCanBuy(int32_t gold, int32_t price, int32_t held);
bool ShopCanSell(int32_t price);
// What the quantity box shows and the gold moves by, 64-bit and kept within
// the gold's range.
int64_t ShopBuyTotal(int32_t price, int32_t quantity);
int64_t ShopSellTotal(int32_t price, int32_t quantity);
// The quantity after one frame's keys, within 1..maximum.
int32_t ShopStepQuantity(int32_t quantity, int32_t maximum, uint32_t repeatedKeys);
// Cuts a text to `length` bytes without splitting a double-byte character.
std::string CutText(const std::string& text, size_t length, const IGlyphRenderer* glyphs);

// Equip indicators: the rows of the system graphic's icon block.
enum TEquipIndicator : int { eiNone = -1, eiRise = 0, eiEqual = 1, eiFall = 2, eiWorn = 3 };
// How the item compares with what the actor wears; none when it is no
// equipment the actor may use. The trial puts all five slots back.
int EquipIndicator(TLcfgPlayerItem& actor, int32_t itemId);

// ----------------------------------------------------------------- windows
class TLcfShopMessageWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // One prompt at y 8, or the greeting with the three commands below it.
  void SetLines(std::vector<std::string> lines, int textX, int cursorWidth);
  const std::vector<std::string>& Lines() const { return lines_; }
  TRect GetCursorRect(int index) const override;
  // The cursor slot shows the contents under it, not the list's ring row.
  TRect GetItemRect(int index) const override { return GetCursorRect(index); }
  void Refresh() override;

 private:
  std::vector<std::string> lines_;
  int textX_ = 8;
  int cursorWidth_ = 292;
};

class TLcfShopBuyItemWindow : public TLcfWindow {
 public:
  TLcfShopBuyItemWindow(TWindowContext& context, TLcfgPartyInfo& party);
  // The goods the database has, in the order given.
  void SetupGoods(const std::vector<int32_t>& goods);
  int32_t SelectedItem() const;
  bool Enabled(int index) const;
  const std::vector<int32_t>& Goods() const { return goods_; }
  void DrawItem(int x, int y, int index) override;

 private:
  TLcfgPartyInfo& party_;
  std::vector<int32_t> goods_;
};

class TLcfShopSellItemWindow : public TLcfWindow {
 public:
  TLcfShopSellItemWindow(TWindowContext& context, TLcfgPartyInfo& party);
  // The inventory, keeping the cursor and top row within the new list.
  void SetupInventory(int cursor, int topRow);
  int32_t SelectedItem() const;
  int EntryCount() const { return int(items_.size()); }
  void DrawItem(int x, int y, int index) override;

 private:
  TLcfgPartyInfo& party_;
  std::vector<int32_t> items_;
};

class TLcfShopItemNumberWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void Show(const std::string& itemName, int32_t quantity, int64_t total);
  void Refresh() override;

 private:
  std::string name_;
  int32_t quantity_ = 1;
  int64_t total_ = 0;
};

// ------------------------------------------------------------------- scene
enum TShopState : int {
  ssMainMenu = 0,
  ssBuyList = 1,
  ssBuyQuantity = 2,
  ssBought = 3,
  ssSellList = 4,
  ssSellQuantity = 5,
  ssSold = 6,
};

class TLcfShopScene : public TLcfScene {
 public:
  TLcfShopScene(TGameRuntime& runtime, TLcfgPartyInfo& party);
  ~TLcfShopScene() override;

  // The event command's request. A kind or set outside 0..2 reads as 0.
  void Open(int32_t kind, int32_t messageSet, std::vector<int32_t> goods);
  // The map's character graphics, which the party's pictures come from.
  std::function<TLcfCharSetGraphic*()> CharSets;

  void Initialize() override;
  void Update() override;
  void Draw() override;

  bool Entered() const { return entered_; }
  int State() const { return state_; }
  int32_t Quantity() const { return quantity_; }
  int32_t Maximum() const { return maximum_; }
  int MessageX() const { return messageX_; }
  size_t MessageLength() const { return messageLength_; }
  TLcfShopMessageWindow& MessageWindow() { return message_; }
  TLcfShopBuyItemWindow& BuyWindow() { return buy_; }
  TLcfShopSellItemWindow& SellWindow() { return sell_; }
  TLcfShopItemNumberWindow& NumberWindow() { return number_; }
  TLcfHelpWindow& HelpWindow() { return help_; }
  TLcfLabelWindow& PossessionWindow() { return possession_; }
  // The indicator drawn over member i, or none.
  int MemberIndicator(int member) const;

 private:
  void Enter();
  void Leave();
  void ShowMainMenu(bool again);
  void ShowBuyList();
  void ShowSellList(bool keepCursor);
  void Prompt(const std::string& text);
  void RefreshItemInfo(int32_t itemId);
  void UpdateMainMenu();
  void UpdateBuyList();
  void UpdateSellList();
  void UpdateQuantity(bool buying);
  void ShowQuantity(bool buying);
  const TLcfVocabularyShop* Words() const;
  const TLcfItemItem* Item(int32_t id) const;
  int32_t CurrentItem() const;
  std::string Cut(const std::string& text) const;
  void DrawParty(TKivrelBoard& board);

  TLcfgPartyInfo& party_;
  int32_t kind_ = 0;
  int32_t set_ = 0;
  std::vector<int32_t> goods_;
  bool entered_ = false;
  int state_ = ssMainMenu;
  int wait_ = 0;
  int32_t saleItem_ = 0;
  int32_t quantity_ = 1;
  int32_t maximum_ = 1;
  int messageX_ = 8;
  size_t messageLength_ = 50;
  int frameCount_ = 0;
  TLcfHelpWindow help_;
  TLcfWindow main_;
  TLcfShopMessageWindow message_;
  TLcfShopBuyItemWindow buy_;
  TLcfShopSellItemWindow sell_;
  TLcfShopItemNumberWindow number_;
  TLcfWindow partyWindow_;
  TLcfLabelWindow possession_;
  TLcfGoldWindow gold_;
};

}  // namespace vsk
