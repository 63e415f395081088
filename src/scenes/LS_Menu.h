#pragma once
// The main menu (scene 1), opened from the map: the database's command list,
// the party's status and the gold, and the screens the commands lead to.
#include <cstdint>
#include <functional>
#include <string>

#include "scenes/MenuEquip.h"
#include "scenes/MenuOrder.h"
#include "scenes/MenuSkill.h"
#include "scenes/MenuStatusView.h"
#include "shell/LS_Base.h"
#include "ui/GameWindows.h"
#include "ui/PartyWindows.h"

namespace vsk {

class TLcfgPartyInfo;
class TLcfgPlayerItem;
class TLcfgSystem;
class TLcfItemItem;
class TLcfSkillItem;

// Menu command codes as the database stores them.
enum TMenuCommand : int32_t {
  mcItem = 1,
  mcSkill = 2,
  mcEquipment = 3,
  mcSave = 4,
  mcStatus = 5,
  mcRow = 6,
  mcOrder = 7,
  mcBattleWait = 8,
};

enum TMenuScreen : int {
  msCommands = 0,
  msItems = 1,
  msItemTarget = 2,
  msSkills = 3,
  msSkillTarget = 4,
  msTeleport = 5,
  msEquipment = 6,
  msEndGame = 7,
  msStatusView = 8,
  msOrder = 9,
};

// How many commands the database lists, within what the window can hold.
int MenuCommandCount(int32_t stored);
// The row a member stands in after the row command: toggled while another
// member stands in front, else brought to the front.
int32_t MenuRowAfterChoice(int32_t row, int frontMembers);

// Medicine, a book or a seed used on one member from the menu; true when it
// did anything. An item that does nothing is not to be spent.
bool UseMenuMedicine(TLcfgPlayerItem& member, const TLcfItemItem& item);
bool UseMenuBook(TLcfgPlayerItem& member, const TLcfItemItem& item);
bool UseMenuSeed(TLcfgPlayerItem& member, const TLcfItemItem& item);

// The command list and the quit entry below it.
class TLcfMenuCommandWindow : public TLcfWindow {
 public:
  TLcfMenuCommandWindow(TWindowContext& context, TLcfgPartyInfo& party, const TLcfgSystem& system);
  void SetupCommands();
  int32_t CommandAt(int index) const;
  bool IsQuit(int index) const { return index == count_; }
  // The label and whether it is greyed.
  std::string Label(int index) const;
  bool Greyed(int index) const;
  void DrawItem(int x, int y, int index) override;

 private:
  TLcfgPartyInfo& party_;
  const TLcfgSystem& system_;
  int count_ = 0;
};

// A block of 58 pixels per member, the cursor over one block (or several).
class TLcfMemberBlocksWindow : public TLcfWindow {
 public:
  TLcfMemberBlocksWindow(TWindowContext& context, TLcfgPartyInfo& party) : TLcfWindow(context), party_(party) {}
  TRect GetCursorRect(int index) const override;
  TRect GetItemRect(int index) const override { return GetCursorRect(index); }
  void Refresh() override;

 protected:
  // The texts of one member's block, whose top is `top`.
  virtual void DrawMember(const TLcfgPlayerItem& member, int top) = 0;

  TLcfgPartyInfo& party_;
};

// One block per member, each with its face; also the member chooser.
class TLcfMenuStatusWindow1 : public TLcfMemberBlocksWindow {
 public:
  using TLcfMemberBlocksWindow::TLcfMemberBlocksWindow;
  void SetupParty();
  void Draw(TKivrelBoard& board) override;

 private:
  void DrawMember(const TLcfgPlayerItem& member, int top) override;
};

// The member an item is used on, with the item's name and count beside it.
class TLcfMenuStatusWindow2 : public TLcfMemberBlocksWindow {
 public:
  TLcfMenuStatusWindow2(TWindowContext& context, TLcfgPartyInfo& party);
  // Lays the window out for the item; whole-party medicine covers every
  // block, and an item that casts a skill is laid out by the skill's scope
  // (`userRow` is the party status's cursor).
  void SetupForItem(const TLcfItemItem& item, int userRow);
  // The skill's name and the cost `cost` above the members.
  void SetupForSkill(const TLcfSkillItem& skill, int32_t cost, int userRow);
  void RefreshHeader();
  bool WholeParty() const { return wholeParty_; }
  // The block the cursor stays on for a skill cast on its user; -1 otherwise.
  int FixedRow() const { return fixedRow_; }
  void Update() override;
  void Draw(TKivrelBoard& board) override;
  void Dispose() override;

  TLcfLabelWindow Name;
  TLcfLabelWindow Count;

 private:
  void Layout(uint8_t scope, bool wholeParty, int userRow);
  void DrawMember(const TLcfgPlayerItem& member, int top) override;

  int32_t itemId_ = 0;
  int32_t skillId_ = 0, skillCost_ = 0;
  bool wholeParty_ = false;
  int fixedRow_ = -1;
};

// The yes/no question of the end-game command.
class TLcfEndWindow : public TLcfWindow {
 public:
  explicit TLcfEndWindow(TWindowContext& context) : TLcfWindow(context), Question(context) {}
  void SetupChoice(const std::string& question, const std::string& yes, const std::string& no);
  void DrawItem(int x, int y, int index) override;
  void Draw(TKivrelBoard& board) override;
  void Dispose() override;

  TLcfWindow Question;

 private:
  std::string question_, yes_, no_;
};

class TLcfMenuScene : public TLcfScene {
 public:
  TLcfMenuScene(TGameRuntime& runtime, TLcfgPartyInfo& party);
  ~TLcfMenuScene() override;

  // Clears the save screen's return-to-menu flag; filled by whoever owns it.
  std::function<void()> ClearSaveReturn;
  // What the skills and the order need of the map; filled by whoever owns it.
  TMenuFieldLinks Field;

  void Initialize() override;
  void Update() override;
  void Draw() override;

  bool IsSetUp() const { return setUp_; }
  int SubScreen() const { return screen_; }
  TLcfMenuCommandWindow& Commands() { return commands_; }
  TLcfMenuStatusWindow1& PartyStatus() { return status_; }
  TLcfGoldWindow& Gold() { return gold_; }
  TLcfEndWindow& EndWindow() { return end_; }
  TLcfItemWindow& ItemList() { return items_; }
  TLcfMenuStatusWindow2& Target() { return target_; }
  TLcfEquipWindow& Equipment() { return equip_; }
  TLcfStatusViewWindow& StatusView() { return statusView_; }
  TLcfSkillWindow& SkillList() { return skills_; }
  TLcfTeleportWindow& TeleportList() { return teleport_; }
  TLcfSortWindow& Order() { return order_; }

 private:
  void SetUp();
  void Leave(int step);
  void GoTo(int screen);
  void UpdateCommands();
  void UpdateActorChoice();
  void UpdateEndGame();
  void UpdateItems();
  void UpdateItemTarget();
  void ShowItems(bool restore);
  // The equipment screen and the status view, and Left or Right there.
  void UpdateEquipment();
  void UpdateStatusView();
  void SwitchMember(int step);
  // The skill list, the skill target, teleport and order (MenuSkill.cpp,
  // MenuOrder.cpp).
  void SetUpScreen(int screen);
  void BackTo(int screen);
  void ShowSkills(bool restore);
  void UpdateSkills();
  void DispatchSkill(const TLcfSkillItem& skill);
  void UpdateSkillTarget();
  void CastOnTargets();
  void UpdateTeleport();
  void PayCost(const TLcfSkillItem& skill);
  void LeaveToMap(int index);
  void UpdateOrder();

  TLcfgPartyInfo& party_;
  TLcfMenuCommandWindow commands_;
  TLcfGoldWindow gold_;
  TLcfMenuStatusWindow1 status_;
  TLcfEndWindow end_;
  TLcfItemWindow items_;
  TLcfMenuStatusWindow2 target_;
  TLcfEquipWindow equip_;
  TLcfStatusViewWindow statusView_;
  int member_ = 0;  // whose equipment or status is shown
  TLcfSkillWindow skills_;
  TLcfTeleportWindow teleport_;
  TLcfSortWindow order_;
  int32_t itemTop_ = 0, itemCursor_ = 0;
  int32_t skillTop_ = 0, skillCursor_ = 0;
  int32_t chosenItem_ = 0;
  int32_t chosenSkill_ = 0;
  // The member whose skill list is open.
  int skillMember_ = 0;
  int screen_ = msCommands;
  bool setUp_ = false;
  int32_t chosenCommand_ = 0;
};

}  // namespace vsk
