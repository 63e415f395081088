/*
 * Lets the player change one member's equipment, with help, statistics, worn slots and a list of
 * fitting items on one screen. Input belongs either to the slots or to the list. A decision on an
 * unlocked slot saves the worn set and moves input to the list, where each new cursor position is
 * tried on the actor, measured and undone. Decision or cancel there restores the saved set and
 * returns to the slots, and only a decision then equips the item. The free functions at the top do
 * the saving, measuring and list arithmetic.
 */
#include "scenes/MenuEquip.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace vsk {

namespace {

std::string Format(const char* format, int32_t value) {
  // Room for any 32-bit value, at most 11 characters, plus the short prefixes used here; snprintf
  // would cut anything longer.
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Id 0 stands for an empty slot or no row, and gives null like an id that is not found, so callers
// test the result.
const TLcfItemItem* FindItem(const TLcfgPlayerItem& actor, int32_t id) {
  return id ? actor.DataBase().items.Find(id) : nullptr;
}

}  // namespace

// The order attack, defense, spirit, agility must match the words array in
// TLcfEquipSubWindow1::Show, which pairs them by index.
TEquipStats EquipStats(const TLcfgPlayerItem& actor) {
  return {actor.Attack(), actor.Defense(), actor.Spirit(), actor.Agility()};
}

TEquipSlots WornSlots(const TLcfgPlayerItem& actor) {
  TEquipSlots slots{};
  for (int s = 0; s < kEquipmentSlots; ++s) slots[size_t(s)] = actor.EquipmentAt(s);
  return slots;
}

// Writes every slot, not just the one tried, so any other slot that changed in between is restored
// too.
void PutBackSlots(TLcfgPlayerItem& actor, const TEquipSlots& saved) {
  for (int s = 0; s < kEquipmentSlots; ++s) actor.SetEquipment(s, saved[size_t(s)]);
}

// `saved` must be the set really worn, since it is written back at the end and would replace newer
// equipment if it were out of date.
TEquipStats TrialStats(TLcfgPlayerItem& actor, const TEquipSlots& saved, int slot, int32_t itemId) {
  PutBackSlots(actor, saved);
  actor.SetEquipment(slot, itemId);
  const TEquipStats tried = EquipStats(actor);
  // Measured and undone at once, so that the member never stays in a trial
  // between frames.
  PutBackSlots(actor, saved);
  return tried;
}

// Colour 2 marks a rise, 3 a fall and 0 no change: from 30, a tried 35 gives 2 and 28 gives 3.
int PreviewColour(int32_t current, int32_t tried) { return tried > current ? 2 : tried < current ? 3 : 0; }

// Fits an old cursor and top row to a list that may have shrunk. With 7 items, 2 columns and 3
// visible rows there are 4 rows, so cursor 9 becomes 6 in row 3 and top row 0 becomes 1. An empty
// list gives 0 and 0.
TListPosition ClampListPosition(int count, int columns, int visibleRows, int cursor, int topRow) {
  columns = std::max(columns, 1);
  const int rows = (std::max(count, 0) + columns - 1) / columns;
  TListPosition p;
  p.Cursor = std::clamp(cursor, 0, std::max(count - 1, 0));
  p.TopRow = std::clamp(topRow, 0, std::max(rows - std::max(visibleRows, 1), 0));
  // The cursor's row stays in view.
  const int row = p.Cursor / columns;
  if (row < p.TopRow) p.TopRow = row;
  if (visibleRows > 0 && row >= p.TopRow + visibleRows) p.TopRow = row - visibleRows + 1;
  return p;
}

// ---------------------------------------------------------------- statistics

void TLcfEquipSubWindow1::SetupFor(const TLcfgPlayerItem& actor) {
  Setup(0, 32, 124, 96, false);
  ItemCount = 0;
  Show(actor, EquipStats(actor), nullptr);
  Refresh();
}

void TLcfEquipSubWindow1::Show(const TLcfgPlayerItem& actor, const TEquipStats& current, const TEquipStats* tried) {
  const TLcfVocabulary& v = actor.DataBase().vocabulary;
  const std::string* words[] = {&v.attack, &v.defense, &v.spirit, &v.agility};
  std::vector<TLabel> labels{{8, 8, 0, actor.GetName()}};
  for (size_t i = 0; i < 4; ++i) {
    const int y = 24 + 16 * int(i);
    labels.push_back({8, y, 1, *words[i]});
    labels.push_back({56, y, 0, Format("%4d", current[i])});
    labels.push_back({80, y, 1, "->"});
    // Without a trial the column after the arrow stays blank.
    if (tried) labels.push_back({92, y, PreviewColour(current[i], (*tried)[i]), Format("%4d", (*tried)[i])});
  }
  SetLabels(std::move(labels));
}

// ---------------------------------------------------------------- slots

void TLcfEquipSubWindow2::SetupFor(const TLcfgPlayerItem& actor, int x, int y) {
  // Only the pointer is kept, so the actor must outlive the window's use of it.
  actor_ = &actor;
  Setup(x, y, 196, 96, false);
  ItemCount = kEquipmentSlots;
  Refresh();
}

std::string TLcfEquipSubWindow2::SlotWord(int slot) const {
  if (!actor_) return {};
  const TLcfVocabulary& v = actor_->DataBase().vocabulary;
  switch (slot) {
    case esWeapon: return v.weapon;
    // A member with two weapons holds the second in the shield slot, so the slot is named
    // accordingly.
    case esShield: return actor_->twoWeapons ? v.weapon : v.shield;
    case esArmor: return v.armor;
    case esHelmet: return v.helmet;
    case esAccessory: return v.accessory;
    default: return {};
  }
}

std::string TLcfEquipSubWindow2::WornName(int slot) const {
  if (!actor_) return {};
  const TLcfItemItem* item = FindItem(*actor_, actor_->EquipmentAt(slot));
  return item ? item->name : std::string();
}

void TLcfEquipSubWindow2::DrawItem(int x, int y, int index) {
  DrawText(x, y, false, 1, SlotWord(index));
  DrawText(x + 60, y, false, 0, WornName(index));
}

// ---------------------------------------------------------------- the list

TLcfEquipWindow::TLcfEquipWindow(TWindowContext& context, TLcfgPartyInfo& party)
    : TLcfLineListWindow(context), Help(context), Stats(context), Slots(context), party_(party) {
  Columns = 2;
}

void TLcfEquipWindow::SetupFor(TLcfgPlayerItem& actor, int slot) {
  actor_ = &actor;
  slot_ = std::clamp(slot, 0, kEquipmentSlots - 1);
  previewed_ = -1;
  memberStep_ = 0;
  Help.SetupAndRefresh(0, 0, 320, 32, false);
  Stats.SetupFor(actor);
  Slots.SetupFor(actor, 124, 32);
  // The slot cursor must agree with slot_, or the next UpdateSlots would take it as a move and
  // rebuild the list.
  Slots.SetCursor(slot_);
  Slots.SetInputEnabled(true);
  BuildList(false);
}

void TLcfEquipWindow::BuildList(bool keep) {
  // Taken before Setup, so that the old place survives whatever the window resets.
  const int32_t cursor = Cursor, top = TopRow;
  Columns = 2;
  Setup(0, 128, 320, 112, false);
  ItemCount = !actor_ || actor_->lockEquipment ? 0 : actor_->EquippableCount(slot_);
  if (keep) {
    const TListPosition p = ClampListPosition(ItemCount, Columns, VisibleRows, cursor, top);
    TopRow = p.TopRow;
    Cursor = p.Cursor;
  }
  Refresh();
}

// Rows outside the list give 0, so an empty list previews and equips item 0, meaning nothing.
int32_t TLcfEquipWindow::ItemAt(int row) const {
  if (!actor_ || row < 0 || row >= ItemCount) return 0;
  return actor_->EquippableAt(slot_, row);
}

TListLine TLcfEquipWindow::Line(int row) const {
  const TLcfItemItem* item = actor_ ? FindItem(*actor_, ItemAt(row)) : nullptr;
  if (!item) return {};
  return TListLine{item->name, Format(": %2d", party_.ItemCount(item->Id)), 0};
}

// A slot is locked by the member's own flag, by a cursed item worn in it, or by EquipmentLocked;
// with no actor it also counts as locked.
bool TLcfEquipWindow::SlotLocked() const {
  if (!actor_) return true;
  const TLcfItemItem* worn = FindItem(*actor_, actor_->EquipmentAt(slot_));
  return actor_->lockEquipment || (worn && worn->cursed) || actor_->EquipmentLocked();
}

void TLcfEquipWindow::Update() {
  // The step to another member lasts one frame, so the owner has to read it after each Update.
  memberStep_ = 0;
  if (!Exists() || !actor_) return;
  TLcfWindow::Update();
  if (Slots.InputEnabled) {
    const TLcfItemItem* worn = FindItem(*actor_, actor_->EquipmentAt(slot_));
    Help.SetText(worn ? worn->description : std::string());
  } else if (InputEnabled) {
    const TLcfItemItem* item = FindItem(*actor_, ItemAt(Cursor));
    Help.SetText(item ? item->description : std::string());
  }
  Help.Update();
  Slots.Update();
  Stats.Update();
  // The trial runs only when the cursor has moved; previewed_ = -1 forces it on the first frame in
  // the list.
  if (InputEnabled && Cursor != previewed_) {
    previewed_ = Cursor;
    const TEquipStats tried = TrialStats(*actor_, saved_, slot_, ItemAt(Cursor));
    Stats.Show(*actor_, current_, &tried);
  }
  const uint32_t keys = Context.TriggeredButtons();
  // Only one handler runs per frame, so the decision that opens the list does not also pick its
  // first item.
  if (Slots.InputEnabled)
    UpdateSlots(keys);
  else if (InputEnabled)
    UpdateList(keys);
}

void TLcfEquipWindow::UpdateSlots(uint32_t keys) {
  if (Slots.Cursor != slot_) {
    slot_ = Slots.Cursor;
    BuildList(false);
  }
  if (keys & kWindowDecision) {
    if (SlotLocked()) {
      Context.Sound(wsBuzzer);
      return;
    }
    Context.Sound(wsDecision);
    // Both are taken before the first trial: saved_ is what gets put back, and current_ is the
    // left-hand column of the preview.
    saved_ = WornSlots(*actor_);
    current_ = EquipStats(*actor_);
    Slots.SetInputEnabled(false);
    SetInputEnabled(true);
    previewed_ = -1;
  } else if (keys & kWindowCancel) {
    Context.Sound(wsCancel);
    Dispose();
  } else if ((keys & (kWindowLeft | kWindowRight)) && party_.MemberCount() >= 2) {
    // Only the wish is recorded; left wins when both keys are pressed, and wrapping round the
    // party is not done here.
    memberStep_ = (keys & kWindowLeft) ? -1 : 1;
  }
}

void TLcfEquipWindow::BackToSlots() {
  SetCursorShown(false);
  Slots.SetInputEnabled(true);
  PutBackSlots(*actor_, saved_);
  previewed_ = -1;
}

void TLcfEquipWindow::UpdateList(uint32_t keys) {
  if (keys & kWindowDecision) {
    Context.Sound(wsDecision);
    const int32_t itemId = ItemAt(Cursor);
    // The worn set is restored before Equip, so the real change starts from it and not from a
    // trial.
    BackToSlots();
    actor_->Equip(slot_, itemId);
  } else if (keys & kWindowCancel) {
    Context.Sound(wsCancel);
    BackToSlots();
  } else {
    return;
  }
  // Reached after a decision or a cancel. Equipping can change the number of items, so the list is
  // rebuilt with its place clamped.
  BuildList(true);
  Stats.Show(*actor_, EquipStats(*actor_), nullptr);
  Slots.Refresh();
  Slots.RedrawSlot(Slots.Cursor, true);
}

void TLcfEquipWindow::Draw(TKivrelBoard& board) {
  TLcfWindow::Draw(board);
  Help.Draw(board);
  Stats.Draw(board);
  Slots.Draw(board);
}

// Closes the three inner windows along with the list; Update then stops at its Exists test.
void TLcfEquipWindow::Dispose() {
  Help.Dispose();
  Stats.Dispose();
  Slots.Dispose();
  TLcfWindow::Dispose();
}

}  // namespace vsk
