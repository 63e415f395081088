/*
 * Fills the item and skill lists from the party or an actor and draws them with their help line
 * and small status boxes. A Setup call collects the ids into a vector and opens the list through
 * OpenWithHelp; from then on lines, selection and help text are looked up by index in that vector.
 * Update does not rebuild it, so a changed inventory or skill set shows in the list only after
 * another Setup call. The windows keep plain pointers to the actor, who must stay alive while they
 * are in use.
 */
#include "ui/PartyWindows.h"

#include <cstdio>

#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace vsk {

namespace {

constexpr int kBattleScene = 2;
constexpr int kGaugeLayout = 2;
constexpr int kTraditionalLayout = 0;

// The pattern must hold exactly one int conversion. A result longer than 23 characters is cut to
// fit the buffer.
std::string Format(const char* format, int32_t value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The callback is optional; while it is unset, windows count as normal size.
bool SmallWindows(const TWindowContext& c) { return c.SmallBattleWindows && c.SmallBattleWindows(); }

}  // namespace

void TLcfLabelWindow::SetLabels(std::vector<TLabel> labels) {
  // Setting the same labels again costs only this comparison and causes no redraw.
  if (labels == labels_) return;
  labels_ = std::move(labels);
  Refresh();
}

void TLcfLabelWindow::Refresh() {
  TLcfWindow::Refresh();
  for (const TLabel& l : labels_) {
    if (l.Own)
      DrawOwnText(l.X, l.Y, true, l.Colour, l.Text);
    else
      DrawText(l.X, l.Y, true, l.Colour, l.Text);
  }
}

// Moving down by 12 and shrinking by 12 keeps the bottom edge in place: 64 + 80 and 76 + 68 both
// give 144, 160 + 80 and 172 + 68 both give 240.
TRect BattleListRect(int layout, bool smallWindows) {
  int y = layout == kGaugeLayout ? 64 : 160;
  int height = 80;
  if (smallWindows) {
    y += 12;
    height = 68;
  }
  return Bounds(0, y, 320, height);
}

// ---------------------------------------------------------------- lists

void TLcfLineListWindow::DrawItem(int x, int y, int index) {
  const TListLine line = Line(index);
  DrawText(x, y, false, line.Colour, line.Name);
  DrawText(x + 120, y, false, line.Colour, line.Number);
}

void TLcfLineListWindow::OpenWithHelp(TLcfHelpWindow& help, int x, int y, int width, int height, int count) {
  Columns = 2;
  help.SetupAndRefresh(0, 0, 320, 32, false);
  Setup(x, y, width, height, false);
  // Set before Refresh, so that the redraw works with this list's count and not the previous
  // one's.
  ItemCount = count;
  SetInputEnabled(true);
  Refresh();
}

// ---------------------------------------------------------------- items

TLcfItemWindow::TLcfItemWindow(TWindowContext& context, TLcfgPartyInfo& party)
    : TLcfLineListWindow(context), Help(context), party_(party) {
  Columns = 2;
}

void TLcfItemWindow::SetupMenu() {
  // Forgetting the actor of an earlier battle makes Usable ask the party instead.
  actor_ = nullptr;
  entries_.clear();
  for (int i = 0; i < party_.ItemEntryCount(); ++i) entries_.emplace_back(party_.ItemIdAt(i), party_.ItemCountAt(i));
  OpenWithHelp(Help, 0, 32, 320, 208, EntryCount());
}

void TLcfItemWindow::SetupBattle(TLcfgPlayerItem& actor, int layout) {
  actor_ = &actor;
  // Must run before the copy below, which would otherwise take the list of an earlier build.
  actor.BuildBattleItems();
  entries_ = actor.battleItems;
  const TRect r = BattleListRect(layout, SmallWindows(Context));
  OpenWithHelp(Help, r.Left, r.Top, r.Width(), r.Height(), EntryCount());
}

// Covers a negative cursor and an empty list too; Update turns the 0 into an empty help text.
int32_t TLcfItemWindow::SelectedItem() const {
  return Cursor >= 0 && Cursor < EntryCount() ? entries_[size_t(Cursor)].first : 0;
}

bool TLcfItemWindow::Usable(int32_t itemId) const {
  if (actor_ && Context.Scene() == kBattleScene) return actor_->CanUseItem(itemId);
  return party_.IsItemUsable(itemId);
}

TListLine TLcfItemWindow::Line(int index) const {
  if (index < 0 || index >= EntryCount()) return {};
  const auto& [id, count] = entries_[size_t(index)];
  const TLcfItemItem* item = party_.DataBase().items.Find(id);
  // An id the database lacks keeps its line with an empty name, so that line numbers still match
  // entries_. A count of 5 is padded to ":  5".
  return TListLine{item ? item->name : std::string(), Format(": %2d", count), Usable(id) ? 0 : 3};
}

void TLcfItemWindow::Update() {
  TLcfWindow::Update();
  // Only the active window writes the help text, so an inactive one leaves the last text standing.
  if (IsActive()) {
    const TLcfItemItem* item = party_.DataBase().items.Find(SelectedItem());
    Help.SetText(item && SelectedItem() ? item->description : std::string());
  }
  Help.Update();
}

void TLcfItemWindow::Draw(TKivrelBoard& board) {
  Help.Draw(board);
  TLcfWindow::Draw(board);
}

void TLcfItemWindow::Dispose() {
  Help.Dispose();
  TLcfWindow::Dispose();
}

// ---------------------------------------------------------------- skills

TLcfSkillWindow::TLcfSkillWindow(TWindowContext& context)
    : TLcfLineListWindow(context), Help(context), Status(context), SpellPoints(context) {
  Columns = 2;
}

// Needs actor_ set first. A subset of -1 switches the filter off, as for the menu's command 0;
// skills the database lacks are dropped either way.
void TLcfSkillWindow::ListSkills(int32_t commandId) {
  skills_.clear();
  const TLcfDataBase& db = actor_->DataBase();
  const int32_t subset = commandId > 0 ? db.battle.battleCommands.SubsetSkillType(commandId) : -1;
  for (int i = 0; i < actor_->SkillCount(); ++i) {
    const int32_t id = actor_->SkillAt(i);
    const TLcfSkillItem* skill = db.skills.Find(id);
    if (!skill || (subset >= 0 && skill->skillType != subset)) continue;
    skills_.push_back(id);
  }
}

void TLcfSkillWindow::SetupMenu(TLcfgPlayerItem& actor) {
  actor_ = &actor;
  ListSkills(0);
  SpellPoints.Dispose();
  // Set up before RefreshStatus, which fills only the boxes that exist.
  Status.Setup(0, 32, 320, 32, false);
  RefreshStatus();
  OpenWithHelp(Help, 0, 64, 320, 176, EntryCount());
}

void TLcfSkillWindow::SetupBattle(TLcfgPlayerItem& actor, int layout, int32_t commandId) {
  actor_ = &actor;
  ListSkills(commandId);
  // Both boxes go first, so that one left from the menu or another layout does not stay beside
  // this list.
  Status.Dispose();
  SpellPoints.Dispose();
  const bool small = SmallWindows(Context);
  if (layout == kTraditionalLayout) {
    if (small)
      SpellPoints.Setup(260, 154, 60, 20, false);
    else
      SpellPoints.Setup(260, 136, 60, 32, false);
    RefreshStatus();
  }
  const TRect r = BattleListRect(layout, small);
  OpenWithHelp(Help, r.Left, r.Top, r.Width(), r.Height(), EntryCount());
}

TShownCondition ShownCondition(const TLcfgPlayerItem& actor) {
  const TLcfDataBase& db = actor.DataBase();
  // State 0 stands for no state, whatever Find returns for it.
  if (const TLcfStatusItem* top = db.states.Find(actor.TopState()); top && actor.TopState())
    return {top->name, top->color};
  return {db.vocabulary.normalStatus, 0};
}

void TLcfSkillWindow::RefreshStatus() {
  if (!actor_) return;
  const TLcfgPlayerItem& a = *actor_;
  const TLcfDataBase& db = a.DataBase();
  const TLcfVocabulary& v = db.vocabulary;
  if (Status.Exists()) {
    const auto [condition, conditionColour] = ShownCondition(a);
    // Padding keeps the digits in fixed columns: HP 45 of 120 becomes "  45" at 198 and "/ 120" at
    // 222. The values are those of the moment the window was set up, since Update does not call
    // this method.
    Status.SetLabels({
        {8, 8, 0, a.GetName()},
        {88, 8, 1, v.levelShort},
        {100, 8, 0, Format("%2d", a.level)},
        {132, 8, conditionColour, condition},
        {186, 8, 1, v.hpShort},
        {198, 8, a.HPColour(), Format("%4d", a.HP)},
        {222, 8, 0, Format("/%4d", a.MaxHP())},
        {258, 8, 1, v.spShort},
        {270, 8, a.MPColour(), Format("%3d", a.MP)},
        {288, 8, 0, Format("/%3d", a.MaxMP())},
    });
  }
  if (SpellPoints.Exists()) {
    char text[24];
    std::snprintf(text, sizeof text, "%3d/%3d", a.MP, a.MaxMP());
    SpellPoints.SetLabels({{8, SpellPoints.Height == 20 ? 2 : 8, 0, text}});
  }
}

int32_t TLcfSkillWindow::SelectedSkill() const {
  return Cursor >= 0 && Cursor < EntryCount() ? skills_[size_t(Cursor)] : 0;
}

TListLine TLcfSkillWindow::Line(int index) const {
  if (!actor_ || index < 0 || index >= EntryCount()) return {};
  const int32_t id = skills_[size_t(index)];
  const TLcfSkillItem* skill = actor_->DataBase().skills.Find(id);
  if (!skill) return {};
  // Cost and usability are asked of the actor on each call, unlike the stored ids.
  return TListLine{skill->name, Format("-%3d", actor_->SkillMPCost(*skill)), actor_->CanUseSkill(id) ? 0 : 3};
}

void TLcfSkillWindow::Update() {
  TLcfWindow::Update();
  if (IsActive() && actor_) {
    const TLcfSkillItem* skill = actor_->DataBase().skills.Find(SelectedSkill());
    Help.SetText(skill && SelectedSkill() ? skill->description : std::string());
  }
  Help.Update();
  Status.Update();
  SpellPoints.Update();
}

void TLcfSkillWindow::Draw(TKivrelBoard& board) {
  Help.Draw(board);
  Status.Draw(board);
  SpellPoints.Draw(board);
  TLcfWindow::Draw(board);
}

void TLcfSkillWindow::Dispose() {
  Help.Dispose();
  Status.Dispose();
  SpellPoints.Dispose();
  TLcfWindow::Dispose();
}

}  // namespace vsk
