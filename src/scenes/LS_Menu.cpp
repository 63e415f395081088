/*
 * Runs the menu as a state machine: Update builds it on the first call, then hands each frame to
 * the handler of the screen in screen_, and Draw paints the windows of that same screen. GoTo is
 * the usual road between screens, fading out, laying out the target's windows and fading in, while
 * Leave disposes of everything and returns to the field. Choices travel in members such as
 * chosenCommand_, chosenItem_ and member_, which must be set before GoTo reads them. The free item
 * functions report whether they had an effect, and that decides whether the item is spent.
 */
#include "scenes/LS_Menu.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "data/DataBaseObj.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "shell/GameRuntime.h"

namespace vsk {

namespace {

constexpr int kFadeStep = 20;
constexpr int kQuickFadeStep = 4;
// With the quit row below them, thirteen commands make a window of 16 x 14 + 16 = 240 pixels, as
// tall as the party status beside it.
constexpr int kMaxCommands = 13;
constexpr int kBlockHeight = 58;
constexpr int kMusicFadeMs = 400;

// The format must hold exactly one int conversion; snprintf cuts anything longer than 31
// characters.
std::string Formatted(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Formatted(const char* format, int32_t a, int32_t b) {
  char text[48];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// Row 0 is the front. The member about to be moved is counted too, which MenuRowAfterChoice relies
// on.
int FrontMembers(const TLcfgPartyInfo& party) {
  int n = 0;
  for (int i = 0; i < party.MemberCount(); ++i)
    if (const TLcfgPlayerItem* m = party.Member(i); m && m->row == 0) ++n;
  return n;
}

}  // namespace

int MenuCommandCount(int32_t stored) { return std::clamp(stored, 0, kMaxCommands); }

int32_t MenuRowAfterChoice(int32_t row, int frontMembers) {
  // The count includes the member itself, so one in front steps back only from a count of 2
  // upwards; with 1 it stays at 0. A member in the back comes to 0 either way.
  if (frontMembers > 1) return row == 0 ? 1 : 0;
  return 0;
}

bool UseMenuMedicine(TLcfgPlayerItem& m, const TLcfItemItem& item) {
  if (!m.MayUse(item) || (item.deadOnly && m.HP > 0)) return false;
  // Taken before any healing, because the cures below may bring HP above 0 and hide that the
  // member was dead.
  const bool wasDead = m.HP <= 0;
  bool effective = false;
  // The product is formed in 64 bits so that a large maximum cannot overflow. With 350 maximum HP,
  // 50 percent and 30 flat, hp is 175 + 30 = 205; a revived member is then given 204 more at the
  // end.
  const int32_t hp = int32_t(int64_t(m.MaxHP()) * item.hpRecoveryPercent / 100 + item.hpRecovery);
  if (item.hpRecoveryPercent > 0 || item.hpRecovery > 0) effective |= m.GainHP(hp) > 0;
  if (item.spRecoveryPercent > 0 || item.spRecovery > 0)
    effective |= m.GainMP(int32_t(int64_t(m.MaxMP()) * item.spRecoveryPercent / 100 + item.spRecovery)) > 0;
  // State ids count from 1. A state matters only when the item lists it and the member has it, so
  // a cure with nothing to cure adds nothing to the result.
  for (int32_t id = 1; id <= item.stateSetCount; ++id)
    if (item.HasState(id) && m.HasState(id)) {
      m.RemoveState(id);
      // Worn armor may keep the state on: then nothing was cured.
      effective |= !m.HasState(id);
    }
  // The cure of death leaves 1 HP; the rest of the healing follows.
  if (wasDead && m.HP > 0) m.GainHP(std::max(0, hp - 1));
  return effective;
}

bool UseMenuBook(TLcfgPlayerItem& m, const TLcfItemItem& item) {
  // A dead member or one who already knows the skill yields false, and the caller then keeps the
  // book.
  if (!m.MayUse(item) || m.HP <= 0 || m.KnowsSkill(item.skillId)) return false;
  m.LearnSkill(item.skillId);
  return true;
}

bool UseMenuSeed(TLcfgPlayerItem& m, const TLcfItemItem& item) {
  if (!m.MayUse(item) || m.HP <= 0) return false;
  // The place in this array is the index handed to ChangeBonus, so the order is fixed: maximum HP,
  // maximum SP, attack, defense, spirit, agility.
  const int32_t gains[] = {item.maxHpGain,   item.maxSpGain,   item.attackGain,
                           item.defenseGain, item.spiritGain, item.agilityGain};
  for (int k = 0; k < 6; ++k) m.ChangeBonus(k, gains[k]);
  return true;
}

// ------------------------------------------------------------ command window

TLcfMenuCommandWindow::TLcfMenuCommandWindow(TWindowContext& context, TLcfgPartyInfo& party,
                                             const TLcfgSystem& system)
    : TLcfWindow(context), party_(party), system_(system) {}

void TLcfMenuCommandWindow::SetupCommands() {
  // Set first, since the height, the row count and IsQuit all depend on it. Five commands give 16
  // x 6 + 16 = 112 pixels and six rows, the last being quit.
  count_ = MenuCommandCount(party_.DataBase().system.menuCommandCount);
  Setup(0, 0, 88, 16 * (count_ + 1) + 16, false);
  ItemCount = count_ + 1;
  Refresh();
}

int32_t TLcfMenuCommandWindow::CommandAt(int index) const {
  // The quit row gives 0, which is no TMenuCommand code, so a switch over codes sends it to its
  // default case.
  return index < count_ ? party_.DataBase().system.MenuCommand(index) : 0;
}

std::string TLcfMenuCommandWindow::Label(int index) const {
  const TLcfVocabulary& v = party_.DataBase().vocabulary;
  if (IsQuit(index)) return v.menuQuit;
  switch (CommandAt(index)) {
    case mcItem: return v.commandItem;
    case mcSkill: return v.commandSkill;
    case mcEquipment: return v.menuEquipment;
    case mcSave: return v.menuSave;
    case mcStatus: return v.menuStatus;
    case mcRow: return v.menuRow;
    case mcOrder: return v.menuOrder;
    // Names the current setting, which is why UpdateCommands refreshes the window after flipping
    // it.
    case mcBattleWait: return system_.battleWait ? v.waitOn : v.waitOff;
    default: return std::string();
  }
}

// One test serves both the grey colour and the buzzer in UpdateCommands, so a grey row cannot be
// entered. Order needs two members, the others that concern the party just one.
bool TLcfMenuCommandWindow::Greyed(int index) const {
  if (IsQuit(index)) return false;
  switch (CommandAt(index)) {
    case mcItem:
    case mcSkill:
    case mcEquipment:
    case mcStatus:
    case mcRow: return party_.MemberCount() == 0;
    case mcSave: return !system_.saveAllowed;
    case mcOrder: return party_.MemberCount() < 2;
    default: return false;
  }
}

void TLcfMenuCommandWindow::DrawItem(int x, int y, int index) {
  DrawText(x, y, false, Greyed(index) ? 3 : 0, Label(index));
}

// ------------------------------------------------------------- party status

TRect TLcfMemberBlocksWindow::GetCursorRect(int index) const {
  // The cursor reaches 4 pixels beyond the item on both sides: a margin of 64 and a width of 160
  // give a bar from 60, 168 wide. Index 2 starts 116 pixels below TopMargin.
  return Bounds(LeftMargin - 4, TopMargin + kBlockHeight * index, ItemWidth + 8, CursorHeight);
}

void TLcfMemberBlocksWindow::Refresh() {
  if (!Exists()) return;
  WindowSheet.Copy(0, 0, SkinSheet, SkinSheet.BoundsRect());
  ContentsSheet.FillRect(ContentsSheet.BoundsRect(), 0);
  for (int i = 0; i < party_.MemberCount(); ++i)
    if (const TLcfgPlayerItem* a = party_.Member(i)) DrawMember(*a, kBlockHeight * i);
  // The copy and the fill above overwrite both sheets whole, so a cursor that is shown has to be
  // drawn again.
  if (CursorShown) RedrawSlot(Cursor, true);
}

void TLcfMenuStatusWindow1::SetupParty() {
  Setup(88, 0, 232, 240, false);
  // The left 64 pixels are kept for the faces, which Draw adds on the board. A cursor of 48 in a
  // block of 58 leaves a gap of 10 between members.
  LeftMargin = 64;
  ItemWidth = 160;
  ItemHeight = kBlockHeight;
  CursorHeight = 48;
  VisibleRows = ItemCount = party_.MemberCount();
  Refresh();
}

void TLcfMenuStatusWindow1::DrawMember(const TLcfgPlayerItem& a, int top) {
  const TLcfVocabulary& v = party_.DataBase().vocabulary;
  const auto [condition, conditionColour] = ShownCondition(a);
  DrawText(64, top + 8, true, 0, a.GetName());
  DrawText(152, top + 8, true, 0, a.GetTitle());
  DrawText(64, top + 24, true, 1, v.levelShort);
  DrawText(76, top + 24, true, 0, Formatted("%2d", a.level));
  DrawText(106, top + 24, true, conditionColour, condition);
  DrawText(158, top + 24, true, 1, v.hpShort);
  DrawText(170, top + 24, true, a.HPColour(), Formatted("%4d", a.HP));
  DrawText(194, top + 24, true, 0, Formatted("/%4d", a.MaxHP()));
  // At the highest level there is no next one to count towards, so dashes of the same width as the
  // two seven-digit numbers take their place.
  DrawText(64, top + 40, true, 0,
           a.level >= a.MaxLevel() ? std::string("-------/-------")
                                   : Formatted("%7d/%7d", a.exp, a.NextLevelExp()));
  DrawText(158, top + 40, true, 1, v.spShort);
  DrawText(170, top + 40, true, a.MPColour(), Formatted("%4d", a.MP));
  DrawText(194, top + 40, true, 0, Formatted("/%4d", a.MaxMP()));
}

void TLcfMenuStatusWindow1::Draw(TKivrelBoard& board) {
  TLcfWindow::Draw(board);
  if (!Exists()) return;
  for (int i = 0; i < party_.MemberCount(); ++i) {
    const TLcfgPlayerItem* a = party_.Member(i);
    if (!a) continue;
    // A back-row member's face stands 8 pixels further right, at X + 12 instead of X + 4. The row
    // is read on each draw, so the row command needs no new layout to show.
    party_.DrawFace(i, board, X + 4 + (a->row == 0 ? 0 : 8), Y + kBlockHeight * i + 8);
  }
}

// ------------------------------------------------------------- target window

TLcfMenuStatusWindow2::TLcfMenuStatusWindow2(TWindowContext& context, TLcfgPartyInfo& party)
    : TLcfMemberBlocksWindow(context, party), Name(context), Count(context) {}

void TLcfMenuStatusWindow2::SetupForItem(const TLcfItemItem& item, int userRow) {
  itemId_ = item.Id;
  // Must be cleared, because RefreshHeader shows a skill whenever this is not 0.
  skillId_ = 0;
  // Stays null for an ordinary item and for a skill the database lacks; both are then laid out for
  // one ally, unless the item is whole-party medicine.
  const TLcfSkillItem* skill =
      item.useSkill || item.itemType == itSpecial ? party_.DataBase().skills.Find(item.skillId) : nullptr;
  Layout(skill ? skill->scope : uint8_t(scOneAlly), item.itemType == itMedicine && item.entireParty, userRow);
}

void TLcfMenuStatusWindow2::SetupForSkill(const TLcfSkillItem& skill, int32_t cost, int userRow) {
  itemId_ = 0;
  skillId_ = skill.Id;
  skillCost_ = cost;
  Layout(skill.scope, false, userRow);
}

// Three layouts share this: a cursor that moves over the members, one bar over the whole party,
// and a bar fixed on the user. The last two have a single item, so the cursor cannot move.
void TLcfMenuStatusWindow2::Layout(uint8_t scope, bool wholeParty, int userRow) {
  const int members = party_.MemberCount();
  Setup(136, 0, 184, 240, false);
  LeftMargin = 64;
  ItemWidth = 112;
  ItemHeight = kBlockHeight;
  CursorHeight = 48;
  VisibleRows = ItemCount = members;
  wholeParty_ = wholeParty || scope == scWholeParty;
  fixedRow_ = -1;
  if (wholeParty_) {
    // Covers all blocks but the gap after the last: four members give 58 x 4 - 10 = 222 pixels.
    CursorHeight = kBlockHeight * members - 10;
    ItemCount = 1;
  } else if (scope == scUser) {
    // The inner max keeps the upper bound from falling below 0 with an empty party, which
    // std::clamp does not allow.
    fixedRow_ = std::clamp(userRow, 0, std::max(0, members - 1));
    // The only item is index 0, so the margin itself is moved to the user's block: row 2 gives 58
    // x 2 + 8 = 124. Cursor stays 0 here; the member is told by FixedRow.
    TopMargin = kBlockHeight * fixedRow_ + 8;
    ItemCount = 1;
  }
  Name.Setup(0, 0, 136, 32, false);
  Name.ItemCount = 0;
  Count.Setup(0, 32, 136, 32, false);
  Count.ItemCount = 0;
  Refresh();
  RefreshHeader();
  SetCursor(0);
  SetInputEnabled(true);
}

// Has to run again after an item is used, since the number left is read from the party here and
// not by Refresh.
void TLcfMenuStatusWindow2::RefreshHeader() {
  if (skillId_) {
    const TLcfSkillItem* skill = party_.DataBase().skills.Find(skillId_);
    const TSkillCostLabel cost = skill ? SkillCostLabel(*skill, skillCost_) : TSkillCostLabel{};
    Name.SetLabels({{8, 8, 0, skill ? skill->name : std::string()}});
    Count.SetLabels({{8, 8, 1, party_.DataBase().vocabulary.spCost}, {cost.X, 8, 0, cost.Text}});
    return;
  }
  const TLcfItemItem* item = party_.DataBase().items.Find(itemId_);
  Name.SetLabels({{8, 8, 0, item ? item->name : std::string()}});
  Count.SetLabels({{8, 8, 1, party_.DataBase().vocabulary.possessedItems},
                   {116, 8, 0, Formatted("%2d", party_.ItemCount(itemId_))}});
}

void TLcfMenuStatusWindow2::DrawMember(const TLcfgPlayerItem& a, int top) {
  const TLcfVocabulary& v = party_.DataBase().vocabulary;
  const auto [condition, conditionColour] = ShownCondition(a);
  DrawText(64, top + 8, true, 0, a.GetName());
  DrawText(64, top + 24, true, 1, v.levelShort);
  DrawText(76, top + 24, true, 0, Formatted("%2d", a.level));
  DrawText(64, top + 40, true, conditionColour, condition);
  DrawText(110, top + 24, true, 1, v.hpShort);
  DrawText(122, top + 24, true, a.HPColour(), Formatted("%4d", a.HP));
  DrawText(146, top + 24, true, 0, Formatted("/%4d", a.MaxHP()));
  DrawText(110, top + 40, true, 1, v.spShort);
  // Characters are 6 pixels wide, so three SP digits from 128 end at 146, where the slash begins,
  // just as four HP digits from 122 do.
  DrawText(128, top + 40, true, a.MPColour(), Formatted("%3d", a.MP));
  DrawText(146, top + 40, true, 0, Formatted("/%4d", a.MaxMP()));
}

// Name and Count are windows of their own, so Update, Draw and Dispose each have to pass the call
// on to them.
void TLcfMenuStatusWindow2::Update() {
  TLcfWindow::Update();
  Name.Update();
  Count.Update();
}

void TLcfMenuStatusWindow2::Draw(TKivrelBoard& board) {
  TLcfWindow::Draw(board);
  Name.Draw(board);
  Count.Draw(board);
  if (!Exists()) return;
  for (int i = 0; i < party_.MemberCount(); ++i)
    party_.DrawFace(i, board, X + 8, Y + kBlockHeight * i + 8);
}

void TLcfMenuStatusWindow2::Dispose() {
  Name.Dispose();
  Count.Dispose();
  TLcfWindow::Dispose();
}

// ---------------------------------------------------------------- end window

void TLcfEndWindow::SetupChoice(const std::string& question, const std::string& yes, const std::string& no) {
  // Kept as members because DrawItem reads the answers whenever the window is redrawn, long after
  // this call.
  question_ = question;
  yes_ = yes;
  no_ = no;
  const int n = int(question.size());
  const int m = int(std::max(yes.size(), no.size()));
  // Six pixels per byte plus a border of 16, centred on the 320-pixel screen: 20 bytes give a
  // width of 136 and a left edge of 160 - 68 = 92.
  Question.Setup(160 - (6 * n + 16) / 2, 72, 6 * n + 16, 32, false);
  Question.ItemCount = 0;
  Question.Refresh();
  Question.DrawText(8, 8, true, 0, question_);
  Setup(160 - (6 * m + 16) / 2, 120, 6 * m + 16, 48, false);
  ItemCount = 2;
  Refresh();
  SetCursor(0);
  SetInputEnabled(true);
}

void TLcfEndWindow::DrawItem(int x, int y, int index) { DrawText(x, y, false, 0, index == 0 ? yes_ : no_); }

void TLcfEndWindow::Draw(TKivrelBoard& board) {
  Question.Draw(board);
  TLcfWindow::Draw(board);
}

void TLcfEndWindow::Dispose() {
  Question.Dispose();
  TLcfWindow::Dispose();
}

// -------------------------------------------------------------------- scene

TLcfMenuScene::TLcfMenuScene(TGameRuntime& runtime, TLcfgPartyInfo& party)
    : TLcfScene(runtime), party_(party), commands_(runtime.Windows, party, runtime.System),
      gold_(runtime.Windows), status_(runtime.Windows, party), end_(runtime.Windows), items_(runtime.Windows, party),
      target_(runtime.Windows, party), equip_(runtime.Windows, party), statusView_(runtime.Windows, party),
      skills_(runtime.Windows), teleport_(runtime.Windows), order_(runtime.Windows, party) {}

TLcfMenuScene::~TLcfMenuScene() = default;

void TLcfMenuScene::Initialize() {
  TLcfScene::Initialize();
  // Clearing this stops Draw and makes the next Update build the menu anew. A window added to the
  // scene has to join the list below, or it would not be disposed of with the others.
  setUp_ = false;
  for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{&commands_, &gold_, &status_, &end_, &items_, &target_,
                                                          &equip_, &statusView_, &skills_, &teleport_, &order_})
    w->Dispose();
}

void TLcfMenuScene::SetUp() {
  Initialize();
  Screen().Clear();
  Display().Present();
  // Every opening starts at the command list, whichever screen was last shown.
  screen_ = msCommands;
  setUp_ = true;
  commands_.SetupCommands();
  gold_.Setup(0, 208, 88, 32, false);
  gold_.ItemCount = 0;
  gold_.Refresh();
  status_.SetupParty();
  commands_.SetCursor(0);
  commands_.SetInputEnabled(true);
  // The callback is optional, and calling an empty std::function would throw
  // std::bad_function_call.
  if (ClearSaveReturn) ClearSaveReturn();
  FadeIn(kFadeStep);
}

// Always ends with the field as the next scene; a caller that wants another one must set it after
// this returns, as the save command does.
void TLcfMenuScene::Leave(int step) {
  FadeOut(step);
  Screen().Clear();
  Display().Present();
  Initialize();
  Runtime.System.Scene = kSceneField;
}

void TLcfMenuScene::GoTo(int screen) {
  FadeOut(kFadeStep);
  if (Runtime.SystemGraphic) Runtime.SystemGraphic->FillBackground(Screen());
  Display().Present();
  if (screen == msCommands) {
    for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{&end_, &items_, &target_, &skills_, &teleport_, &order_})
      w->Dispose();
    // Laid out anew because the screens behind may have changed HP, states or the order of the
    // members.
    status_.SetupParty();
    commands_.SetInputEnabled(true);
  }
  screen_ = screen;
  if (screen == msEndGame) {
    const TLcfVocabulary& v = party_.DataBase().vocabulary;
    end_.SetupChoice(v.quitGameMessage, v.yes, v.no);
  } else if (screen == msItems) {
    ShowItems(false);
  } else if (screen == msItemTarget) {
    // UpdateItems has already stored the list's top row and cursor, so ShowItems can restore them
    // after this.
    items_.Dispose();
    if (const TLcfItemItem* item = party_.DataBase().items.Find(chosenItem_))
      target_.SetupForItem(*item, status_.Cursor);
  } else if (screen == msEquipment) {
    if (TLcfgPlayerItem* m = party_.Member(member_)) equip_.SetupFor(*m);
  } else if (screen == msStatusView) {
    // Draw shows the gold beside the status view as well, here 124 pixels wide instead of the 88
    // of the command screen.
    gold_.SetupAndRefresh(0, 208, 124, 32, false);
    statusView_.SetupFor(member_);
  } else {
    // The skill, target, teleport and order screens arrive here, but so does msCommands, so
    // SetUpScreen has to accept that value too.
    SetUpScreen(screen);
  }
  FadeIn(kFadeStep);
}

void TLcfMenuScene::Update() {
  if (!setUp_) SetUp();
  switch (screen_) {
    case msCommands:
      commands_.Update();
      status_.Update();
      // The command list and the member chooser share msCommands; whether the status window takes
      // input tells which of them the keys belong to.
      if (status_.InputEnabled)
        UpdateActorChoice();
      else
        UpdateCommands();
      break;
    case msEndGame:
      end_.Update();
      UpdateEndGame();
      break;
    case msItems:
      items_.Update();
      UpdateItems();
      break;
    case msItemTarget:
      target_.Update();
      UpdateItemTarget();
      break;
    case msEquipment: UpdateEquipment(); break;
    case msStatusView: UpdateStatusView(); break;
    case msSkills:
      skills_.Update();
      UpdateSkills();
      break;
    case msSkillTarget:
      target_.Update();
      UpdateSkillTarget();
      break;
    case msTeleport:
      teleport_.Update();
      UpdateTeleport();
      break;
    case msOrder:
      order_.Update();
      UpdateOrder();
      break;
    default: break;
  }
}

void TLcfMenuScene::UpdateCommands() {
  TLcfgSystem& system = Runtime.System;
  if (InputTriggered(kBtnCancel)) {
    system.PlaySound(skCancel);
    Leave(kFadeStep);
    return;
  }
  if (!InputTriggered(kBtnDecision)) return;
  const int index = commands_.Cursor;
  if (commands_.IsQuit(index)) {
    system.PlaySound(skDecision);
    GoTo(msEndGame);
    return;
  }
  const int32_t code = commands_.CommandAt(index);
  // A code outside 1 to 8 has an empty label and is passed over without a sound.
  if (code < mcItem || code > mcBattleWait) return;
  if (commands_.Greyed(index)) {
    system.PlaySound(skBuzzer);
    return;
  }
  switch (code) {
    case mcSave:
      system.PlaySound(skDecision);
      // Leave sets the field as the next scene and disposes of the windows, so the save screen is
      // opened and its scene set only afterwards.
      Leave(kFadeStep);
      if (Runtime.OpenSaveScreen) Runtime.OpenSaveScreen(true, true);
      system.Scene = kSceneSaveFile;
      break;
    case mcBattleWait:
      system.PlaySound(skDecision);
      system.battleWait = system.battleWait ? 0 : 1;
      commands_.Refresh();
      break;
    case mcItem:
      system.PlaySound(skDecision);
      GoTo(msItems);
      break;
    case mcOrder:
      system.PlaySound(skDecision);
      GoTo(msOrder);
      break;
    case mcSkill:
    case mcEquipment:
    case mcStatus:
    case mcRow:
      system.PlaySound(skDecision);
      // The chooser is the same for all four commands; UpdateActorChoice looks here to learn what
      // the choice is for.
      chosenCommand_ = code;
      commands_.SetInputEnabled(false);
      status_.SetCursor(0);
      status_.SetInputEnabled(true);
      break;
    default: break;
  }
}

void TLcfMenuScene::UpdateActorChoice() {
  TLcfgSystem& system = Runtime.System;
  const bool decision = InputTriggered(kBtnDecision);
  if (!decision && !InputTriggered(kBtnCancel)) return;
  TLcfgPlayerItem* chosen = party_.Member(status_.Cursor);
  // Only the skill command asks whether the member can act. A refusal leaves the chooser open, so
  // another member can be picked.
  if (decision && chosenCommand_ == mcSkill && !(chosen && chosen->CanAct())) {
    system.PlaySound(skBuzzer);
    return;
  }
  if (decision) {
    system.PlaySound(skDecision);
    // The members in front are counted before the new row is stored, so the count still holds the
    // chosen one in the old row.
    if (chosenCommand_ == mcRow && chosen) chosen->row = MenuRowAfterChoice(chosen->row, FrontMembers(party_));
  } else {
    system.PlaySound(skCancel);
  }
  const int member = status_.Cursor;
  // From here the chooser is closed in every case. Row and cancel end back on the command list;
  // skills, equipment and status go on to their own screens.
  status_.SetInputEnabled(false);
  status_.SetCursorShown(false);
  status_.Refresh();
  commands_.SetInputEnabled(true);
  if (decision && chosenCommand_ == mcSkill) {
    skillMember_ = member;
    skillTop_ = skillCursor_ = 0;
    GoTo(msSkills);
  } else if (decision && (chosenCommand_ == mcEquipment || chosenCommand_ == mcStatus)) {
    member_ = member;
    GoTo(chosenCommand_ == mcEquipment ? msEquipment : msStatusView);
  }
}

void TLcfMenuScene::UpdateEndGame() {
  TLcfgSystem& system = Runtime.System;
  if (InputTriggered(kBtnCancel)) {
    system.PlaySound(skCancel);
    GoTo(msCommands);
  } else if (InputTriggered(kBtnDecision)) {
    system.PlaySound(skDecision);
    // Row 0 is yes; any other row goes back to the commands.
    if (end_.Cursor != 0) {
      GoTo(msCommands);
      return;
    }
    system.FadeOutMusic(kMusicFadeMs);
    Leave(kQuickFadeStep);
    // Comes last, because nothing after a throw would run: the fade, the disposal and the scene
    // change are done by then.
    throw EKivrelDrawReset();
  }
}

void TLcfMenuScene::ShowItems(bool restore) {
  items_.SetupMenu();
  // Using up an item can shorten the list: with the cursor on 7 of eight entries and one gone,
  // min(7, 6) puts it on the new last entry. An empty list is left out, as its last index would be
  // -1.
  if (restore && items_.EntryCount() > 0) {
    items_.SetTopRow(itemTop_);
    items_.SetCursor(std::min(itemCursor_, items_.EntryCount() - 1));
  }
  items_.SetInputEnabled(true);
}

void TLcfMenuScene::UpdateItems() {
  TLcfgSystem& system = Runtime.System;
  if (InputTriggered(kBtnCancel)) {
    system.PlaySound(skCancel);
    items_.Dispose();
    GoTo(msCommands);
    return;
  }
  if (!InputTriggered(kBtnDecision)) return;
  const int32_t id = items_.SelectedItem();
  const TLcfItemItem* item = party_.DataBase().items.Find(id);
  if (!item || !party_.IsItemUsable(id)) {
    system.PlaySound(skBuzzer);
    return;
  }
  chosenItem_ = id;
  system.PlaySound(skDecision);
  itemTop_ = items_.TopRow;
  itemCursor_ = items_.Cursor;
  if (item->useSkill || item->itemType == itSpecial) {
    // IsItemUsable has made sure the skill exists.
    const TLcfSkillItem* skill = party_.DataBase().skills.Find(item->skillId);
    chosenSkill_ = item->skillId;
    // These kinds skip the member screen and go straight to DispatchSkill. The range test relies
    // on the enum keeping them side by side from stTeleport to stSwitch.
    if (skill && skill->skillType >= stTeleport && skill->skillType <= stSwitch)
      DispatchSkill(*skill);
    else
      GoTo(msItemTarget);
    return;
  }
  switch (item->itemType) {
    case itMedicine:
    case itBook:
    case itSeed: GoTo(msItemTarget); break;
    case itSwitch:
      party_.UseItemCharge(id);
      system.SetSwitch(item->switchId, 1);
      // Follows SetSwitch so that the map events choose their pages by the new value.
      if (Field.RefreshPages) Field.RefreshPages();
      Leave(kFadeStep);
      break;
    default: break;
  }
}

void TLcfMenuScene::UpdateItemTarget() {
  TLcfgSystem& system = Runtime.System;
  if (InputTriggered(kBtnCancel)) {
    system.PlaySound(skCancel);
    BackTo(msItems);
    return;
  }
  if (!InputTriggered(kBtnDecision)) return;
  const TLcfItemItem* item = party_.DataBase().items.Find(chosenItem_);
  // The screen stays open after a use, so the last item may already be gone when the key is
  // pressed again.
  if (!item || party_.ItemCount(chosenItem_) <= 0) {
    system.PlaySound(skBuzzer);
    return;
  }
  if (item->useSkill || item->itemType == itSpecial) {
    CastOnTargets();
    return;
  }
  bool effective = false;
  auto useOn = [&](TLcfgPlayerItem& m) {
    switch (item->itemType) {
      case itMedicine: return UseMenuMedicine(m, *item);
      case itBook: return UseMenuBook(m, *item);
      case itSeed: return UseMenuSeed(m, *item);
      default: return false;
    }
  };
  // Each member is treated, even after one has already responded, and the whole party costs a
  // single charge below.
  if (target_.WholeParty()) {
    for (int i = 0; i < party_.MemberCount(); ++i)
      if (TLcfgPlayerItem* m = party_.Member(i)) effective |= useOn(*m);
  } else if (TLcfgPlayerItem* m = party_.Member(target_.Cursor)) {
    effective = useOn(*m);
  }
  // Nothing is spent unless at least one member was affected.
  if (!effective) {
    system.PlaySound(skBuzzer);
    return;
  }
  system.PlaySound(skItem);
  party_.UseItemCharge(chosenItem_);
  target_.Refresh();
  target_.RefreshHeader();
}

void TLcfMenuScene::Draw() {
  if (!setUp_) return;
  TKivrelBoard& board = Screen();
  if (Runtime.SystemGraphic) Runtime.SystemGraphic->FillBackground(board);
  switch (screen_) {
    case msEndGame: end_.Draw(board); break;
    case msItems: items_.Draw(board); break;
    case msItemTarget:
    case msSkillTarget: target_.Draw(board); break;
    case msSkills: skills_.Draw(board); break;
    case msTeleport: teleport_.Draw(board); break;
    case msOrder: order_.Draw(board); break;
    case msEquipment: equip_.Draw(board); break;
    case msStatusView:
      statusView_.Draw(board);
      gold_.Draw(board);
      break;
    // A screen without a case above would show the command windows, so a new one needs its entry
    // here as well as in Update.
    default:
      commands_.Draw(board);
      gold_.Draw(board);
      status_.Draw(board);
      break;
  }
}

}  // namespace vsk
