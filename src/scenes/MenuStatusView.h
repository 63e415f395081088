#pragma once
// The main menu's status view of one member: the main window with the
// face, row, name, class, title, condition and level; hit points and
// experience; the four parameters; what is worn.
#include <string>

#include "scenes/MenuEquip.h"
#include "ui/PartyWindows.h"

namespace vsk {

class TLcfgPartyInfo;
class TLcfgPlayerItem;

// The texts the status view shows for the rows and headings, the player's
// own (through Tr; four half cells at most for the row).
inline constexpr const char* kStatusBackRow = "Back";
inline constexpr const char* kStatusFrontRow = "Fore";
inline constexpr const char* kStatusName = "Name";
inline constexpr const char* kStatusClass = "Class";
inline constexpr const char* kStatusTitle = "Title";
inline constexpr const char* kStatusCondition = "Condition";

class TLcfStatusViewHpWindow : public TLcfLabelWindow {
 public:
  using TLcfLabelWindow::TLcfLabelWindow;
  void SetupFor(const TLcfgPlayerItem& actor);
};

class TLcfStatusViewAbirityWindow : public TLcfLabelWindow {
 public:
  using TLcfLabelWindow::TLcfLabelWindow;
  void SetupFor(const TLcfgPlayerItem& actor);
};

class TLcfStatusViewEquipWindow : public TLcfEquipSubWindow2 {
 public:
  using TLcfEquipSubWindow2::TLcfEquipSubWindow2;
  void SetupFor(const TLcfgPlayerItem& actor) { TLcfEquipSubWindow2::SetupFor(actor, 124, 144); }
};

class TLcfStatusViewWindow : public TLcfLabelWindow {
 public:
  TLcfStatusViewWindow(TWindowContext& context, TLcfgPartyInfo& party);
  // The four windows for the member at this place in the party.
  void SetupFor(int member);
  int Member() const { return member_; }
  void Update() override;
  void Draw(TKivrelBoard& board) override;
  void Dispose() override;

  TLcfStatusViewHpWindow Hp;
  TLcfStatusViewAbirityWindow Abirity;
  TLcfStatusViewEquipWindow Equipment;

 private:
  TLcfgPartyInfo& party_;
  int member_ = 0;
};

}  // namespace vsk
