/*
 * Lets the player rebuild the party order by picking members one at a time, then confirming. The
 * sort window works on a copy of the actor ids taken by SetupOrder, and remembers picks as row
 * numbers into that copy, so the party itself stays untouched until the confirmation is accepted.
 * UpdateOrder turns keys into placing and taking back, opens the confirmation once every row is
 * placed, and then either rebuilds the party from the new order or starts over.
 */
#include "scenes/MenuOrder.h"

#include "common/Translate.h"

#include <algorithm>

#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "scenes/LS_Menu.h"
#include "shell/GameRuntime.h"

namespace vsk {

void TLcfTextListWindow::SetTexts(std::vector<std::string> texts) {
  texts_ = std::move(texts);
  ItemCount = int32_t(texts_.size());
  Refresh();
}

void TLcfTextListWindow::DrawItem(int x, int y, int index) {
  if (index >= 0 && index < int(texts_.size())) DrawOwnText(x, y, false, 0, texts_[size_t(index)]);
}

TLcfSortWindow::TLcfSortWindow(TWindowContext& context, TLcfgPartyInfo& party)
    : TLcfWindow(context), NewOrderWindow(context), Confirmation(context), party_(party) {}

void TLcfSortWindow::SetupOrder() {
  members_.clear();
  for (int i = 0; i < party_.MemberCount(); ++i) members_.push_back(party_.MemberId(i));
  placed_.clear();
  Confirmation.Dispose();
  Setup(68, 48, 88, 80, false);
  ItemCount = int32_t(members_.size());
  NewOrderWindow.Setup(164, 48, 88, 80, false);
  NewOrderWindow.ItemCount = 0;
  RefreshNewOrder();
  Refresh();
  SetCursor(0);
  SetInputEnabled(true);
}

bool TLcfSortWindow::IsPlaced(int row) const { return std::find(placed_.begin(), placed_.end(), row) != placed_.end(); }

bool TLcfSortWindow::Place(int row) {
  if (row < 0 || row >= int(members_.size()) || IsPlaced(row)) return false;
  // Stores the row, not the actor id: IsPlaced can then blank the row, and NewOrder maps it back.
  // With ids 3, 1, 7, placing rows 2 and 0 gives the order 7, 3.
  placed_.push_back(row);
  Refresh();
  if (CursorShown) RedrawSlot(Cursor, true);
  RefreshNewOrder();
  return true;
}

bool TLcfSortWindow::Unplace() {
  if (placed_.empty()) return false;
  placed_.pop_back();
  Refresh();
  if (CursorShown) RedrawSlot(Cursor, true);
  RefreshNewOrder();
  return true;
}

// The first test keeps an empty list from counting as complete, since 0 placed would equal 0
// members.
bool TLcfSortWindow::Complete() const { return !members_.empty() && placed_.size() == members_.size(); }

std::vector<int32_t> TLcfSortWindow::NewOrder() const {
  std::vector<int32_t> ids;
  for (int row : placed_) ids.push_back(members_[size_t(row)]);
  return ids;
}

void TLcfSortWindow::Confirm() {
  SetCursorShown(false);
  Confirmation.Setup(120, 144, 80, 48, false);
  Confirmation.SetTexts({Tr("OK"), Tr("Cancel")});
  Confirmation.SetCursor(0);
  Confirmation.SetInputEnabled(true);
}

void TLcfSortWindow::StartOver() {
  Confirmation.Dispose();
  placed_.clear();
  RefreshNewOrder();
  Refresh();
  SetCursor(0);
  SetInputEnabled(true);
}

void TLcfSortWindow::RefreshNewOrder() {
  std::vector<TLcfLabelWindow::TLabel> labels;
  for (size_t i = 0; i < placed_.size(); ++i) {
    const TLcfgPlayerItem* m = party_.Actors().Find(members_[size_t(placed_[i])]);
    // A member who can't be found still takes a line with empty text, so later names keep their
    // place: the third is at 16 * 2 + 8 = 40.
    labels.push_back({8, int(16 * i + 8), 0, m ? m->GetName() : std::string()});
  }
  NewOrderWindow.SetLabels(std::move(labels));
}

void TLcfSortWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || index >= int(members_.size()) || IsPlaced(index)) return;
  if (const TLcfgPlayerItem* m = party_.Actors().Find(members_[size_t(index)])) DrawText(x, y, false, 0, m->GetName());
}

void TLcfSortWindow::Update() {
  TLcfWindow::Update();
  NewOrderWindow.Update();
  Confirmation.Update();
}

void TLcfSortWindow::Draw(TKivrelBoard& board) {
  TLcfWindow::Draw(board);
  NewOrderWindow.Draw(board);
  Confirmation.Draw(board);
}

void TLcfSortWindow::Dispose() {
  NewOrderWindow.Dispose();
  Confirmation.Dispose();
  TLcfWindow::Dispose();
}

}  // namespace vsk

// ------------------------------------------------------- the menu's screen

namespace vsk {

void TLcfMenuScene::UpdateOrder() {
  TLcfgSystem& system = Runtime.System;
  const bool decision = InputTriggered(kBtnDecision);
  const bool cancel = InputTriggered(kBtnCancel);
  // While the confirmation is open it takes the keys, and the return below stops the same Decision
  // from also placing a member.
  if (order_.Confirming()) {
    if (decision && order_.Confirmation.Cursor == 0) {
      system.PlaySound(skDecision);
      const std::vector<int32_t> order = order_.NewOrder();
      // Goes from the last index down, so a removal can't shift the members still to be removed.
      // The party is emptied first because AddMember then rebuilds it in the chosen order.
      for (int i = party_.MemberCount() - 1; i >= 0; --i) party_.RemoveMember(party_.MemberId(i));
      for (int32_t id : order) party_.AddMember(id);
      if (Field.RefreshGraphic) Field.RefreshGraphic();
      GoTo(msCommands);
    } else if (decision || cancel) {
      // Refusing drops the whole new order, not just the last pick.
      system.PlaySound(skCancel);
      order_.StartOver();
    }
    return;
  }
  if (decision) {
    if (!order_.Place(order_.Cursor)) {
      system.PlaySound(skBuzzer);
      return;
    }
    system.PlaySound(skDecision);
    // Placing the last member opens the confirmation at once; its keys are first read on the next
    // call.
    if (order_.Complete()) order_.Confirm();
  } else if (cancel) {
    // Cancel with nobody placed leaves without a sound.
    if (order_.PlacedCount() == 0) {
      GoTo(msCommands);
      return;
    }
    system.PlaySound(skCancel);
    order_.Unplace();
  }
}

}  // namespace vsk
