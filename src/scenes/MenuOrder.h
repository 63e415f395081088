#pragma once
// The main menu's order screen: the members are placed one by one into a
// new order, which a confirmation then makes the party's.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/GameWindows.h"
#include "ui/PartyWindows.h"

namespace vsk {

class TLcfgPartyInfo;

// Rows of the player's own texts (UTF-8), the cursor on one of them.
class TLcfTextListWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void SetTexts(std::vector<std::string> texts);
  const std::vector<std::string>& Texts() const { return texts_; }
  void DrawItem(int x, int y, int index) override;

 private:
  std::vector<std::string> texts_;
};

// The current order: a member's row empties once it is placed, and the rows
// never close up. It owns the new order and the confirmation.
class TLcfSortWindow : public TLcfWindow {
 public:
  TLcfSortWindow(TWindowContext& context, TLcfgPartyInfo& party);

  // Every member in the current order, nothing placed, the cursor on the
  // first row with input.
  void SetupOrder();
  bool IsPlaced(int row) const;
  // Appends the member of `row` to the new order; false when it is placed
  // already (or the row holds nobody).
  bool Place(int row);
  // The last placed member goes back to its row; false when none is placed.
  bool Unplace();
  int PlacedCount() const { return int(placed_.size()); }
  bool Complete() const;
  // The actor ids in the new order.
  std::vector<int32_t> NewOrder() const;
  // Opens the confirmation with input, the current order's cursor hidden.
  void Confirm();
  bool Confirming() const { return Confirmation.Exists(); }
  // The confirmation goes and the ordering begins again.
  void StartOver();

  void DrawItem(int x, int y, int index) override;
  void Update() override;
  void Draw(TKivrelBoard& board) override;
  void Dispose() override;

  TLcfLabelWindow NewOrderWindow;
  TLcfTextListWindow Confirmation;

 private:
  void RefreshNewOrder();

  TLcfgPartyInfo& party_;
  std::vector<int32_t> members_;  // actor ids in the current order
  std::vector<int> placed_;       // rows, in placement order
};

}  // namespace vsk
