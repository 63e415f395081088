/*
 * Shows one member's status in a main window that owns three more, for HP and experience, the four
 * statistics, and the equipment. SetupFor turns the member's values into positioned text labels,
 * so a later change to the member appears in them only after another SetupFor. The face is the
 * exception: it is drawn from the party on each Draw. Update, Draw and Dispose pass through the
 * main window to the other three.
 */
#include "scenes/MenuStatusView.h"

#include "common/Translate.h"

#include <cstdio>

#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace vsk {

namespace {

std::string Format(const char* format, int32_t value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void TLcfStatusViewHpWindow::SetupFor(const TLcfgPlayerItem& a) {
  const TLcfVocabulary& v = a.DataBase().vocabulary;
  // The dashes stay for a member at the highest level, where no next level is asked for.
  char exp[40] = "-------/-------";
  if (a.level < a.MaxLevel()) std::snprintf(exp, sizeof exp, "%7d/%7d", a.exp, a.NextLevelExp());
  Setup(124, 0, 196, 64, false);
  ItemCount = 0;
  // Current and maximum values are separate labels because only the current one takes the
  // condition colour.
  SetLabels({
      {8, 8, 1, v.healthPoints},
      {8, 24, 1, v.spiritPoints},
      {8, 40, 1, v.expShort},
      {74, 8, a.HPColour(), Format("%4d", a.HP)},
      {98, 8, 0, Format("/%7d", a.MaxHP())},
      {74, 24, a.MPColour(), Format("%4d", a.MP)},
      {98, 24, 0, Format("/%7d", a.MaxMP())},
      {56, 40, 0, exp},
  });
  Refresh();
}

void TLcfStatusViewAbirityWindow::SetupFor(const TLcfgPlayerItem& a) {
  const TLcfVocabulary& v = a.DataBase().vocabulary;
  const TEquipStats values = EquipStats(a);
  const std::string* words[] = {&v.attack, &v.defense, &v.spirit, &v.agility};
  std::vector<TLabel> labels;
  // Words and values are paired by index, so the word list must keep the order of TEquipStats.
  // Agility, index 3, lands at 8 + 48 = 56.
  for (size_t i = 0; i < 4; ++i) {
    labels.push_back({8, 8 + 16 * int(i), 1, *words[i]});
    labels.push_back({74, 8 + 16 * int(i), 0, Format("%4d", values[i])});
  }
  Setup(124, 64, 196, 80, false);
  ItemCount = 0;
  SetLabels(std::move(labels));
  Refresh();
}

TLcfStatusViewWindow::TLcfStatusViewWindow(TWindowContext& context, TLcfgPartyInfo& party)
    : TLcfLabelWindow(context), Hp(context), Abirity(context), Equipment(context), party_(party) {}

void TLcfStatusViewWindow::SetupFor(int member) {
  member_ = member;
  Setup(0, 0, 124, 208, false);
  ItemCount = 0;
  const TLcfgPlayerItem* a = party_.Member(member);
  // With nobody at this index the labels are emptied, and the return comes before the member is
  // read.
  if (!a) {
    SetLabels({});
    Refresh();
    return;
  }
  const TLcfDataBase& db = a->DataBase();
  const auto [condition, conditionColour] = ShownCondition(*a);
  std::vector<TLabel> labels{
      {92, 8, 0, Tr(a->row == 0 ? kStatusFrontRow : kStatusBackRow), true},
      {8, 56, 1, Tr(kStatusName), true},
      {44, 72, 0, a->GetName()},
  };
  // Without a class record both class lines are left out, and the title below keeps its fixed
  // position.
  if (const TLcfJobItem* job = a->ClassId() > 0 ? db.classes.Find(a->ClassId()) : nullptr) {
    labels.push_back({8, 88, 1, Tr(kStatusClass), true});
    labels.push_back({44, 104, 0, job->name});
  }
  labels.insert(labels.end(), {
                                  {8, 120, 1, Tr(kStatusTitle), true},
                                  {44, 136, 0, a->GetTitle()},
                                  {8, 152, 1, Tr(kStatusCondition), true},
                                  {44, 168, conditionColour, condition},
                                  {8, 184, 1, db.vocabulary.level},
                                  {74, 184, 0, Format("%2d", a->level)},
                              });
  SetLabels(std::move(labels));
  Refresh();
  Hp.SetupFor(*a);
  Abirity.SetupFor(*a);
  Equipment.SetupFor(*a);
}

void TLcfStatusViewWindow::Update() {
  TLcfLabelWindow::Update();
  Hp.Update();
  Abirity.Update();
  Equipment.Update();
}

void TLcfStatusViewWindow::Draw(TKivrelBoard& board) {
  TLcfLabelWindow::Draw(board);
  Hp.Draw(board);
  Abirity.Draw(board);
  Equipment.Draw(board);
  // Tested again here because member_ is stored even when SetupFor finds nobody, and a disposed
  // window must not leave a face behind.
  if (Exists() && party_.Member(member_)) party_.DrawFace(member_, board, X + 8, Y + 8);
}

void TLcfStatusViewWindow::Dispose() {
  Hp.Dispose();
  Abirity.Dispose();
  Equipment.Dispose();
  TLcfLabelWindow::Dispose();
}

}  // namespace vsk
