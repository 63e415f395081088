#pragma once
// The main menu's equipment screen: the member's five slots, the statistics
// with the values an item under the list cursor would give, and the list of
// what the member may wear in the chosen slot.
#include <array>
#include <cstdint>
#include <string>

#include "ui/GameWindows.h"
#include "ui/PartyWindows.h"

namespace vsk {

class TLcfgPartyInfo;
class TLcfgPlayerItem;

// Attack, defense, spirit and agility as the menu shows them (states
// included). The trial below also gives the shop its indicators.
using TEquipStats = std::array<int32_t, 4>;
using TEquipSlots = std::array<int32_t, 5>;

TEquipStats EquipStats(const TLcfgPlayerItem& actor);
TEquipSlots WornSlots(const TLcfgPlayerItem& actor);
// Puts every slot back as saved, without touching the inventory.
void PutBackSlots(TLcfgPlayerItem& actor, const TEquipSlots& saved);
// The statistics with `itemId` tried in `slot`. The trial starts from the
// saved slots and ends on them: a two-handed weapon tried over a shield
// must not leave the shield off.
TEquipStats TrialStats(TLcfgPlayerItem& actor, const TEquipSlots& saved, int slot, int32_t itemId);
// 2 when the tried value is higher, 3 when lower, 0 when equal.
int PreviewColour(int32_t current, int32_t tried);

// A cursor and top row brought within a list that may have shrunk.
struct TListPosition {
  int32_t Cursor = 0;
  int32_t TopRow = 0;
  bool operator==(const TListPosition&) const = default;
};
TListPosition ClampListPosition(int count, int columns, int visibleRows, int cursor, int topRow);

// The statistics: the name, the four values, and the tried values beside
// them while the list is chosen from.
class TLcfEquipSubWindow1 : public TLcfLabelWindow {
 public:
  using TLcfLabelWindow::TLcfLabelWindow;
  void SetupFor(const TLcfgPlayerItem& actor);
  // Without `tried`, only the current values.
  void Show(const TLcfgPlayerItem& actor, const TEquipStats& current, const TEquipStats* tried);
};

// The slot words and what is worn in each; a second weapon slot for
// members who wield two.
class TLcfEquipSubWindow2 : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void SetupFor(const TLcfgPlayerItem& actor, int x, int y);
  std::string SlotWord(int slot) const;
  std::string WornName(int slot) const;
  void DrawItem(int x, int y, int index) override;

 private:
  const TLcfgPlayerItem* actor_ = nullptr;
};

// The list of what fits the current slot, with the help line, the
// statistics and the slots it owns. It answers the keys of the screen
// itself; the scene only switches members and leaves when it is gone.
class TLcfEquipWindow : public TLcfLineListWindow {
 public:
  TLcfEquipWindow(TWindowContext& context, TLcfgPartyInfo& party);

  // Lays the four windows out for the member, on `slot`, the slots chosen
  // from.
  void SetupFor(TLcfgPlayerItem& actor, int slot = 0);
  TLcfgPlayerItem* Actor() const { return actor_; }
  int Slot() const { return slot_; }
  // Item id of a list row; 0 for the last row (taking off) and past the end.
  int32_t ItemAt(int row) const;
  TListLine Line(int row) const override;
  // -1 or +1 when Left or Right asked for another member this frame.
  int MemberStep() const { return memberStep_; }
  // Why a Decision on the slots is refused.
  bool SlotLocked() const;

  void Update() override;
  void Draw(TKivrelBoard& board) override;
  void Dispose() override;

  TLcfHelpWindow Help;
  TLcfEquipSubWindow1 Stats;
  TLcfEquipSubWindow2 Slots;

 private:
  // The list for the current slot; `keep` holds the cursor and top row
  // where they were, within the new length.
  void BuildList(bool keep);
  void UpdateSlots(uint32_t keys);
  void UpdateList(uint32_t keys);
  void BackToSlots();

  TLcfgPartyInfo& party_;
  TLcfgPlayerItem* actor_ = nullptr;
  int slot_ = 0;
  TEquipSlots saved_{};
  TEquipStats current_{};
  int previewed_ = -1;
  int memberStep_ = 0;
};

}  // namespace vsk
