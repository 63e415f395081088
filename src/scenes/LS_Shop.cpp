/*
 * Runs a shop as a state machine: main menu, buy list, sell list, choice of a quantity and a short
 * pause after a trade. Update enters on the first call, updates all windows and then hands the
 * frame to the handler for state_; the Show methods set a state together with its prompt and
 * windows. Prices, limits and totals come from the free functions at the top, while gold and items
 * change only in UpdateQuantity. Open must come before entry, and Runtime.ShopResult has to be set
 * for each visit, since Enter and every trade call it and Leave empties it.
 */
#include "scenes/LS_Shop.h"

#include <algorithm>
#include <cstdio>

#include "common/Clamp.h"
#include "data/DataBaseObj.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "platform/Font.h"
#include "scenes/MenuEquip.h"
#include "shell/GameRuntime.h"

namespace vsk {

namespace {

constexpr int32_t kMaxHeld = TLcfgPartyInfo::kMaxItemCount;
constexpr int kFadeStep = 100 / 20;
constexpr int kAfterTradeFrames = 30;
// The character pattern of each of the four animation frames.
constexpr int kWalkPatterns[4] = {0, 1, 2, 1};
constexpr int kFacingDown = 2;

// The format must take exactly one long long. The cast is needed because int64_t may be a
// different type of the same size.
std::string Formatted(const char* format, int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, static_cast<long long>(value));
  return text;
}

// One number to compare equipment by: a gain of 10 in one value and a loss of 10 in another cancel
// out.
int32_t EffectiveSum(const TEquipStats& s) { return s[0] + s[1] + s[2] + s[3]; }

}  // namespace

// A negative price in the data counts as free.
int32_t ShopPrice(const TLcfItemItem& item) { return std::max(item.price, 0); }

int32_t ShopBuyMaximum(int32_t gold, int32_t price, int32_t held) {
  const int32_t room = std::max(kMaxHeld - held, 0);
  // A free item would divide by zero, so only the room left limits it. With 100 gold and a price
  // of 30 three can be paid for; if just two more fit, the result is 2.
  const int32_t affordable = price < 1 ? kMaxHeld : std::max(gold, 0) / price;
  return std::min(affordable, room);
}

// A free item can be bought with no gold at all, as long as there is room for one more.
bool ShopCanBuy(int32_t gold, int32_t price, int32_t held) { return std::max(price, 0) <= gold && held < kMaxHeld; }

bool ShopCanSell(int32_t price) { return price > 0; }

int64_t ShopBuyTotal(int32_t price, int32_t quantity) {
  // The product is taken in 64 bits, so a high price times the quantity cannot overflow before the
  // cap applies.
  return std::min<int64_t>(int64_t(std::max(price, 0)) * quantity, TLcfgPartyInfo::kMaxGold);
}

int64_t ShopSellTotal(int32_t price, int32_t quantity) {
  // The price is halved and rounded down for each piece before multiplying: three pieces at 15
  // bring 7 * 3 = 21, not 22.
  return std::min<int64_t>(int64_t(std::max(price, 0) / 2) * quantity, TLcfgPartyInfo::kMaxGold);
}

int32_t ShopStepQuantity(int32_t quantity, int32_t maximum, uint32_t keys) {
  // Only one direction counts per call, with Right first. From 5 with a maximum of 12, Up gives 15
  // and is held to 12, while Down gives -5 and is held to 1.
  int64_t q = quantity;
  if (keys & kWindowRight)
    q += 1;
  else if (keys & kWindowLeft)
    q -= 1;
  else if (keys & kWindowUp)
    q += 10;
  else if (keys & kWindowDown)
    q -= 10;
  // The upper bound is kept at 1 or more, because std::clamp needs a range that is not reversed.
  return int32_t(std::clamp<int64_t>(q, 1, std::max(maximum, 1)));
}

// The length is in bytes. A double-byte character that would cross the limit is left out whole:
// three of them cut to 5 bytes leave 4.
std::string CutText(const std::string& text, size_t length, const IGlyphRenderer* glyphs) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t n = glyphs && glyphs->IsLeadByte(uint8_t(text[end])) && end + 1 < text.size() ? 2 : 1;
    if (end + n > length) break;
    end += n;
  }
  return text.substr(0, end);
}

int EquipIndicator(TLcfgPlayerItem& actor, int32_t itemId) {
  const TLcfItemItem* item = actor.DataBase().items.Find(itemId);
  // An id without an item, an item that is not equipment and one the actor may not use all show no
  // sign.
  if (!item || !item->IsEquipment() || !actor.MayUse(*item)) return eiNone;
  for (int s = 0; s < kEquipmentSlots; ++s)
    if (actor.EquipmentAt(s) == itemId) return eiWorn;
  const TEquipSlots saved = WornSlots(actor);
  auto tryIn = [&](int slot) { return EffectiveSum(TrialStats(actor, saved, slot, itemId)); };
  const int32_t before = EffectiveSum(EquipStats(actor));
  // Equipment types follow the order of the slots, starting with the weapon, so the difference is
  // the slot number.
  const int32_t after = tryIn(item->itemType - itWeapon);
  int result = after > before ? eiRise : after < before ? eiFall : eiEqual;
  // A user of two weapons could also hold this one in the shield slot. A gain there shows as a
  // rise even if the weapon slot gave a fall; the second trial never lowers the result.
  if (actor.twoWeapons && item->itemType == itWeapon && tryIn(esShield) > before) result = eiRise;
  return result;
}

// ------------------------------------------------------------ message window

void TLcfShopMessageWindow::SetLines(std::vector<std::string> lines, int textX, int cursorWidth) {
  lines_ = std::move(lines);
  textX_ = textX;
  cursorWidth_ = cursorWidth;
  // The first line is the heading and only the others can be chosen: four lines give three items,
  // and a single line gives none.
  ItemCount = std::max(int(lines_.size()) - 1, 0);
  // A one-line prompt brings the cursor back to 0, so the main menu shown after it starts on its
  // first command.
  Cursor = std::clamp(Cursor, 0, std::max(ItemCount - 1, 0));
  Refresh();
}

TRect TLcfShopMessageWindow::GetCursorRect(int index) const {
  // Item 0 is the second line, hence the 24 where the heading is at 8. The 6 puts the cursor's
  // edge within the two spaces that lead each command.
  return Bounds(textX_ + 6, 24 + 16 * index, cursorWidth_, 16);
}

void TLcfShopMessageWindow::Refresh() {
  if (!Exists()) return;
  WindowSheet.Copy(0, 0, SkinSheet, SkinSheet.BoundsRect());
  ContentsSheet.FillRect(ContentsSheet.BoundsRect(), 0);
  for (size_t i = 0; i < lines_.size(); ++i) DrawText(textX_, 8 + 16 * int(i), true, 0, lines_[i]);
  if (CursorShown) RedrawSlot(Cursor, true);
}

// ----------------------------------------------------------------- buy list

TLcfShopBuyItemWindow::TLcfShopBuyItemWindow(TWindowContext& context, TLcfgPartyInfo& party)
    : TLcfWindow(context), party_(party) {}

void TLcfShopBuyItemWindow::SetupGoods(const std::vector<int32_t>& goods) {
  // Taken before Setup, so that rebuilding the list after a trade puts the cursor and scroll
  // position back.
  const int cursor = Cursor, top = TopRow;
  Setup(0, 32, 184, 128, false);
  goods_.clear();
  // Goods the database lacks would sell nothing for the gold.
  for (int32_t id : goods)
    if (party_.DataBase().items.Find(id)) goods_.push_back(id);
  ItemCount = int(goods_.size());
  Cursor = std::clamp(cursor, 0, std::max(ItemCount - 1, 0));
  // The top may not lie below the cursor, and the next step pulls it down when the cursor is
  // beyond the last visible row. With 7 visible rows, cursor 9 and top 0 give top 3.
  TopRow = std::clamp(top, 0, std::max(Cursor, 0));
  if (Cursor >= TopRow + VisibleRows) TopRow = Cursor - VisibleRows + 1;
  Refresh();
}

// Returns 0 when the list is empty, so callers look the item up and test the result before using
// it.
int32_t TLcfShopBuyItemWindow::SelectedItem() const {
  return Cursor >= 0 && Cursor < int(goods_.size()) ? goods_[size_t(Cursor)] : 0;
}

bool TLcfShopBuyItemWindow::Enabled(int index) const {
  if (index < 0 || index >= int(goods_.size())) return false;
  const TLcfItemItem* item = party_.DataBase().items.Find(goods_[size_t(index)]);
  // Gold and the number held are read at each call, so a list redrawn after a purchase greys out
  // what can no longer be bought.
  return item && ShopCanBuy(party_.gold, ShopPrice(*item), party_.ItemCount(item->Id));
}

void TLcfShopBuyItemWindow::DrawItem(int x, int y, int index) {
  const TLcfItemItem* item = party_.DataBase().items.Find(goods_[size_t(index)]);
  if (!item) return;
  const int colour = Enabled(index) ? 0 : 3;
  DrawText(x, y, false, colour, item->name);
  DrawText(x + 132, y, false, colour, Formatted("%6lld", ShopPrice(*item)));
}

// ---------------------------------------------------------------- sell list

TLcfShopSellItemWindow::TLcfShopSellItemWindow(TWindowContext& context, TLcfgPartyInfo& party)
    : TLcfWindow(context), party_(party) {}

void TLcfShopSellItemWindow::SetupInventory(int cursor, int topRow) {
  Columns = 2;
  Setup(0, 32, 320, 128, false);
  items_.clear();
  for (int i = 0; i < party_.ItemEntryCount(); ++i)
    if (party_.ItemCountAt(i) > 0) items_.push_back(party_.ItemIdAt(i));
  ItemCount = int(items_.size());
  // The item sold out, or the list shrank since: the cursor stays on it.
  Cursor = std::clamp(cursor, 0, std::max(ItemCount - 1, 0));
  const int row = Cursor / Columns;
  // Keeps the cursor's row on view. Cursor 17 in two columns is row 8, so with 7 visible rows the
  // top is held between 2 and 8.
  TopRow = std::clamp(topRow, std::max(row - VisibleRows + 1, 0), row);
  Refresh();
}

int32_t TLcfShopSellItemWindow::SelectedItem() const {
  return Cursor >= 0 && Cursor < int(items_.size()) ? items_[size_t(Cursor)] : 0;
}

void TLcfShopSellItemWindow::DrawItem(int x, int y, int index) {
  const TLcfItemItem* item = party_.DataBase().items.Find(items_[size_t(index)]);
  if (!item) return;
  // Unsellable items stay in the list in colour 3, and UpdateSellList refuses them.
  const int colour = ShopCanSell(item->price) ? 0 : 3;
  DrawText(x, y, false, colour, item->name);
  DrawText(x + 120, y, false, colour, Formatted("x %2lld", party_.ItemCount(item->Id)));
}

// ----------------------------------------------------------- quantity window

void TLcfShopItemNumberWindow::Show(const std::string& itemName, int32_t quantity, int64_t total) {
  name_ = itemName;
  quantity_ = quantity;
  total_ = total;
  Refresh();
}

void TLcfShopItemNumberWindow::Refresh() {
  // The base class redraws the window first; the text would be lost if it were drawn before that.
  TLcfWindow::Refresh();
  if (!Exists()) return;
  const std::string currency = Context.CurrencyWord ? Context.CurrencyWord() : std::string();
  // Amount and currency word shift left together by the word's width. A one-byte word gives 122
  // and 170: the eight digits of 6 pixels end where the word begins, and the word ends at 176.
  const int unit = 6 * int(currency.size());
  DrawText(8, 40, true, 0, name_);
  DrawText(140, 40, true, 0, "x ");
  DrawText(158, 40, true, 0, Formatted("%2lld", quantity_));
  DrawText(128 - unit, 72, true, 0, Formatted("%8lld", total_));
  DrawText(176 - unit, 72, true, 1, currency);
}

// -------------------------------------------------------------------- scene

TLcfShopScene::TLcfShopScene(TGameRuntime& runtime, TLcfgPartyInfo& party)
    : TLcfScene(runtime), party_(party), help_(runtime.Windows), main_(runtime.Windows), message_(runtime.Windows),
      buy_(runtime.Windows, party), sell_(runtime.Windows, party), number_(runtime.Windows),
      partyWindow_(runtime.Windows), possession_(runtime.Windows), gold_(runtime.Windows) {}

TLcfShopScene::~TLcfShopScene() = default;

void TLcfShopScene::Open(int32_t kind, int32_t messageSet, std::vector<int32_t> goods) {
  // Kind 1 opens on the buy list and 2 on the sell list, both without a main menu; 0, or a value
  // out of range, offers both through the menu.
  kind_ = kind >= 0 && kind <= 2 ? kind : 0;
  set_ = messageSet >= 0 && messageSet <= 2 ? messageSet : 0;
  goods_ = std::move(goods);
}

// Keeps kind_, set_ and goods_, so a request made by Open survives until Enter uses it.
void TLcfShopScene::Initialize() {
  TLcfScene::Initialize();
  entered_ = false;
  state_ = ssMainMenu;
  wait_ = 0;
  for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{&help_, &main_, &message_, &buy_, &sell_, &number_,
                                                           &partyWindow_, &possession_, &gold_})
    w->Dispose();
}

// The result can be null, and the callers then show empty text.
const TLcfVocabularyShop* TLcfShopScene::Words() const {
  return party_.DataBase().vocabulary.Shop(set_);
}

const TLcfItemItem* TLcfShopScene::Item(int32_t id) const { return party_.DataBase().items.Find(id); }

// Depends on messageLength_, which Enter works out before the first message is shown.
std::string TLcfShopScene::Cut(const std::string& text) const {
  const IGlyphRenderer* glyphs = Runtime.SystemGraphic ? Runtime.SystemGraphic->GlyphRenderer() : nullptr;
  return CutText(text, messageLength_, glyphs);
}

void TLcfShopScene::Enter() {
  entered_ = true;
  frameCount_ = 0;
  Screen().Clear();
  const TLcfgSystem& system = Runtime.System;
  const bool face = !system.faceName.empty();
  // A face on the left covers x = 16 to 64, so the text starts at 80; with the face on the right
  // it can start at 8. The shorter limit of 38 keeps it clear of the face in either case.
  messageX_ = face && !system.faceRight ? 80 : 8;
  messageLength_ = face ? 38 : 50;
  help_.Setup(0, 0, 320, 32, false);
  main_.Setup(0, 32, 320, 128, false);
  main_.ItemCount = 0;
  message_.Setup(0, 160, 320, 80, false);
  number_.Setup(0, 32, 184, 128, false);
  number_.ItemCount = 0;
  partyWindow_.Setup(184, 32, 136, 48, false);
  partyWindow_.ItemCount = 0;
  possession_.Setup(184, 80, 136, 48, false);
  possession_.ItemCount = 0;
  gold_.Setup(184, 128, 136, 32, false);
  gold_.ItemCount = 0;
  gold_.Refresh();
  buy_.SetupGoods(goods_);
  sell_.SetupInventory(0, 0);
  if (kind_ == 1)
    ShowBuyList();
  else if (kind_ == 2)
    ShowSellList(false);
  else
    ShowMainMenu(false);
  // Reports 1 on entry, and UpdateQuantity reports 0 after a trade, so the last value tells
  // whether anything was traded.
  Runtime.ShopResult(1);
  // DrawParty looks the sheets up by name, so each member's sheet is acquired before the fade
  // shows the first picture.
  if (TLcfCharSetGraphic* sets = CharSets ? CharSets() : nullptr)
    for (int i = 0; i < party_.MemberCount(); ++i)
      if (const TLcfgPlayerItem* m = party_.Member(i); m && !m->CharSetName().empty()) sets->Acquire(m->CharSetName());
  FadeIn(kFadeStep);
}

void TLcfShopScene::Leave() {
  FadeOut(kFadeStep);
  Screen().Clear();
  Display().Present();
  Initialize();
  // The requester's frame may be gone by the next visit.
  Runtime.ShopResult = {};
  Runtime.System.Scene = kSceneField;
}

void TLcfShopScene::Prompt(const std::string& text) {
  // Hidden first, because SetLines refreshes the window and would draw the cursor again on a
  // prompt that has nothing to choose.
  message_.SetCursorShown(false);
  message_.SetLines({Cut(text)}, messageX_, 0);
}

void TLcfShopScene::ShowMainMenu(bool again) {
  state_ = ssMainMenu;
  const TLcfVocabularyShop* w = Words();
  const std::string greeting = w ? (again ? w->regreeting : w->greeting) : std::string();
  // UpdateMainMenu goes by position, so the order of buy, sell and leave must match its tests.
  message_.SetLines({Cut(greeting), "  " + (w ? w->buyCommand : ""), "  " + (w ? w->sellCommand : ""),
                     "  " + (w ? w->leaveCommand : "")},
                    messageX_, messageLength_ == 38 ? 220 : 292);
  message_.SetInputEnabled(true);
  buy_.SetCursorShown(false);
  sell_.SetCursorShown(false);
  help_.SetText("");
}

void TLcfShopScene::ShowBuyList() {
  state_ = ssBuyList;
  const TLcfVocabularyShop* w = Words();
  Prompt(w ? w->buySelect : "");
  // Rebuilt at each visit, so the colours match the gold and items held now. It has to come before
  // SelectedItem is read below.
  buy_.SetupGoods(goods_);
  buy_.SetInputEnabled(true);
  RefreshItemInfo(buy_.SelectedItem());
}

void TLcfShopScene::ShowSellList(bool keepCursor) {
  state_ = ssSellList;
  const TLcfVocabularyShop* w = Words();
  Prompt(w ? w->sellSelect : "");
  // Coming from the main menu the list starts at the top; after a sale or a cancelled quantity it
  // stays where it was.
  sell_.SetupInventory(keepCursor ? sell_.Cursor : 0, keepCursor ? sell_.TopRow : 0);
  sell_.SetInputEnabled(true);
  RefreshItemInfo(sell_.SelectedItem());
}

void TLcfShopScene::RefreshItemInfo(int32_t itemId) {
  const TLcfItemItem* item = Item(itemId);
  help_.SetText(item ? item->description : std::string());
  const TLcfVocabulary& words = party_.DataBase().vocabulary;
  // With no item under the cursor both counts read 0 instead of keeping those of the last one.
  const int32_t held = item ? party_.ItemCount(itemId) : 0;
  const int32_t worn = item ? party_.EquippedCount(itemId) : 0;
  possession_.SetLabels({{8, 8, 1, words.possessedItems},
                         {8, 24, 1, words.equippedItems},
                         {116, 8, 0, Formatted("%2lld", held)},
                         {116, 24, 0, Formatted("%2lld", worn)}});
}

// The item the party's signs refer to. The plain sell list gives 0, as the party is not drawn
// there.
int32_t TLcfShopScene::CurrentItem() const {
  switch (state_) {
    case ssBuyList:
    case ssBuyQuantity:
    case ssBought: return buy_.SelectedItem();
    case ssSellQuantity: return saleItem_;
    default: return 0;
  }
}

int TLcfShopScene::MemberIndicator(int member) const {
  TLcfgPlayerItem* actor = party_.Member(member);
  return actor ? EquipIndicator(*actor, CurrentItem()) : eiNone;
}

void TLcfShopScene::Update() {
  if (!entered_) Enter();
  ++frameCount_;
  for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{&help_, &main_, &message_, &buy_, &sell_, &number_,
                                                           &partyWindow_, &possession_, &gold_})
    w->Update();
  switch (state_) {
    case ssMainMenu: UpdateMainMenu(); break;
    case ssBuyList: UpdateBuyList(); break;
    case ssSellList: UpdateSellList(); break;
    case ssBuyQuantity: UpdateQuantity(true); break;
    case ssSellQuantity: UpdateQuantity(false); break;
    case ssBought:
    case ssSold:
      // The thanks stay up for 30 frames, during which the shop reads no buttons, and then the
      // same list returns.
      if (++wait_ >= kAfterTradeFrames) {
        wait_ = 0;
        if (state_ == ssBought)
          ShowBuyList();
        else
          ShowSellList(true);
      }
      break;
  }
}

void TLcfShopScene::UpdateMainMenu() {
  TLcfgSystem& system = Runtime.System;
  if (InputTriggered(kBtnDecision)) {
    system.PlaySound(skDecision);
    if (message_.Cursor == 0)
      ShowBuyList();
    else if (message_.Cursor == 1)
      ShowSellList(false);
    else
      Leave();
  } else if (InputTriggered(kBtnCancel)) {
    system.PlaySound(skCancel);
    Leave();
  }
}

void TLcfShopScene::UpdateBuyList() {
  TLcfgSystem& system = Runtime.System;
  // Done in each frame, since the cursor may have moved when the window was updated.
  RefreshItemInfo(buy_.SelectedItem());
  if (InputTriggered(kBtnDecision)) {
    const TLcfItemItem* item = Item(buy_.SelectedItem());
    // An empty list has nothing under the cursor to buy.
    if (!item || !buy_.Enabled(buy_.Cursor)) {
      system.PlaySound(skBuzzer);
      return;
    }
    system.PlaySound(skDecision);
    ShowQuantity(true);
  } else if (InputTriggered(kBtnCancel)) {
    system.PlaySound(skCancel);
    // A shop that only buys or only sells has no menu to go back to, so cancel ends the visit.
    if (kind_ == 1)
      Leave();
    else
      ShowMainMenu(true);
  }
}

void TLcfShopScene::UpdateSellList() {
  TLcfgSystem& system = Runtime.System;
  RefreshItemInfo(sell_.SelectedItem());
  if (InputTriggered(kBtnDecision)) {
    const TLcfItemItem* item = Item(sell_.SelectedItem());
    if (!item || !ShopCanSell(item->price)) {
      system.PlaySound(skBuzzer);
      return;
    }
    system.PlaySound(skDecision);
    // Remembered because a sold-out item drops off the list, and the cursor would then name a
    // different one.
    saleItem_ = item->Id;
    ShowQuantity(false);
  } else if (InputTriggered(kBtnCancel)) {
    system.PlaySound(skCancel);
    if (kind_ == 2)
      Leave();
    else
      ShowMainMenu(true);
  }
}

void TLcfShopScene::ShowQuantity(bool buying) {
  const int32_t id = buying ? buy_.SelectedItem() : saleItem_;
  const TLcfItemItem* item = Item(id);
  const int32_t price = item ? ShopPrice(*item) : 0;
  // When buying, the list has already made sure that at least one is possible. When selling, the
  // limit is what the party holds, without the pieces it wears counted apart in RefreshItemInfo.
  maximum_ = buying ? ShopBuyMaximum(party_.gold, price, party_.ItemCount(id)) : party_.ItemCount(id);
  quantity_ = 1;
  state_ = buying ? ssBuyQuantity : ssSellQuantity;
  const TLcfVocabularyShop* w = Words();
  Prompt(w ? (buying ? w->buyNumber : w->sellNumber) : "");
  buy_.SetCursorShown(false);
  sell_.SetCursorShown(false);
  // Set up for each choice, because UpdateQuantity disposes of this window when the choice ends.
  number_.Setup(0, 32, 184, 128, false);
  number_.ItemCount = 0;
  number_.Show(item ? item->name : "", quantity_, buying ? ShopBuyTotal(price, 1) : ShopSellTotal(price, 1));
  RefreshItemInfo(id);
}

void TLcfShopScene::UpdateQuantity(bool buying) {
  TLcfgSystem& system = Runtime.System;
  // Held in a local, so the information shown after the trade is still about this item once the
  // list has been rebuilt.
  const int32_t id = buying ? buy_.SelectedItem() : saleItem_;
  const TLcfItemItem* item = Item(id);
  const int32_t price = item ? ShopPrice(*item) : 0;
  const int32_t q = ShopStepQuantity(quantity_, maximum_, Runtime.Windows.RepeatedButtons());
  // At either limit the quantity does not change, so there is neither a sound nor a redraw.
  if (q != quantity_) {
    quantity_ = q;
    system.PlaySound(skCursor);
    number_.Show(item ? item->name : "", quantity_, buying ? ShopBuyTotal(price, q) : ShopSellTotal(price, q));
  }
  if (InputTriggered(kBtnDecision)) {
    system.PlaySound(skDecision);
    const TLcfVocabularyShop* w = Words();
    if (buying) {
      // Gold and items change before the list is rebuilt, because its colours are worked out from
      // both.
      party_.LoseGold(ShopBuyTotal(price, quantity_));
      party_.GainItem(id, quantity_);
      Prompt(w ? w->purchased : "");
      buy_.SetupGoods(goods_);
      state_ = ssBought;
    } else {
      party_.GainGold(ShopSellTotal(price, quantity_));
      // Taken out before the list is rebuilt, so an item sold to the last piece disappears from
      // it.
      party_.LoseItem(id, quantity_);
      Prompt(w ? w->sold : "");
      sell_.SetupInventory(sell_.Cursor, sell_.TopRow);
      state_ = ssSold;
    }
    gold_.Refresh();
    RefreshItemInfo(id);
    Runtime.ShopResult(0);
    number_.Dispose();
    wait_ = 0;
  } else if (InputTriggered(kBtnCancel)) {
    system.PlaySound(skCancel);
    // Nothing has been paid or handed over yet, so closing the window is enough to call the trade
    // off.
    number_.Dispose();
    if (buying)
      ShowBuyList();
    else
      ShowSellList(true);
  }
}

void TLcfShopScene::DrawParty(TKivrelBoard& board) {
  TLcfCharSetGraphic* sets = CharSets ? CharSets() : nullptr;
  const int32_t itemId = CurrentItem();
  const TLcfItemItem* item = Item(itemId);
  for (int i = 0; i < party_.MemberCount(); ++i) {
    TLcfgPlayerItem* m = party_.Member(i);
    if (!m) continue;
    const bool mayUse = item && m->MayUse(*item);
    if (sets && !m->CharSetName().empty()) {
      const int index = sets->IndexOfName(m->CharSetName());
      if (index >= 0) {
        // Grey belongs to the shared character graphic, so the old value is put back after each
        // member.
        const bool wasGrey = sets->Grey;
        sets->Grey = !mayUse;
        // Members who can use the item walk, changing pattern every 12 frames in a cycle of 48;
        // the others stand still in grey.
        const int pattern = mayUse ? kWalkPatterns[(frameCount_ / 12) % 4] : 1;
        sets->DrawCharacter(board, 200 + 32 * i, 68, index, m->CharSetIndex(), kFacingDown, pattern, 0);
        sets->Grey = wasGrey;
      }
    }
    const int indicator = EquipIndicator(*m, itemId);
    // The sign moves on every 8 frames and is drawn after the figure, so it lies on top.
    if (indicator != eiNone && Runtime.SystemGraphic)
      Runtime.SystemGraphic->DrawIcon(board, 208 + 32 * i, 60, (frameCount_ / 8) % 4, indicator);
  }
}

void TLcfShopScene::Draw() {
  if (!entered_) return;
  TKivrelBoard& board = Screen();
  board.Clear();
  help_.Draw(board);
  if (state_ == ssMainMenu) {
    main_.Draw(board);
    message_.Draw(board);
  } else {
    message_.Draw(board);
    if (state_ == ssBuyList || state_ == ssBought) buy_.Draw(board);
    if (state_ == ssSellList || state_ == ssSold) sell_.Draw(board);
    if (state_ == ssBuyQuantity || state_ == ssSellQuantity) number_.Draw(board);
    // The sell list is 320 pixels wide and takes the space of these windows, which start at x =
    // 184, so they are left out while it shows.
    if (state_ != ssSellList && state_ != ssSold) {
      partyWindow_.Draw(board);
      possession_.Draw(board);
      gold_.Draw(board);
      DrawParty(board);
    }
  }
  const TLcfgSystem& system = Runtime.System;
  // Drawn last, because the face lies over the message window, at the side Enter kept free of
  // text.
  if (!system.faceName.empty() && Runtime.FaceSheet && Runtime.FaceSheet->Width() > 0)
    board.Draw(system.faceRight ? 256 : 16, 176, *Runtime.FaceSheet, Runtime.FaceSheet->BoundsRect());
}

}  // namespace vsk
