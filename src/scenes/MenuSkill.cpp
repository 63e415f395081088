/*
 * Carries a menu skill from the list to its effect, whether a member casts it or an item does.
 * DispatchSkill sends it by type to the teleport list, the target window, or straight back to the
 * map. The chosen skill and chosen item are shared by these steps: a nonzero item means that the
 * item pays with a charge, while zero means that the member at skillMember_ pays with MP. The free
 * functions work out the user, the effect, the sound and the cost text without touching the scene.
 */
#include "scenes/MenuSkill.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "scenes/LS_Menu.h"
#include "shell/GameRuntime.h"

namespace vsk {

int MenuItemUser(const TLcfgPartyInfo& party, const TLcfItemItem& item) {
  int best = -1;
  for (int i = 0; i < party.MemberCount(); ++i) {
    const TLcfgPlayerItem* m = party.Member(i);
    if (!m || !m->MayUse(item) || !m->CanAct()) continue;
    // The test for no candidate comes first, so Member is never asked for index -1 here. Levels 5,
    // 8, 8 give index 1, as an equal level does not replace the best.
    if (best < 0 || m->level > party.Member(best)->level) best = i;
  }
  return best;
}

bool UseMenuSkillOn(const TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgPlayerItem& t) {
  // Worked out once, before the target changes, and then used for HP, MP and the healing of a
  // revival.
  const int32_t a = TLcfgUnitItem::SkillPower(user, skill, t);
  // Must be read before any healing or cure, since both can raise HP above zero.
  bool wasDead = t.HP <= 0;
  bool effective = false;
  if (skill.affectHp) effective |= t.GainHP(a) > 0;
  if (skill.affectSp) effective |= t.GainMP(a) > 0;
  for (int32_t id = 1; id <= skill.stateSetCount; ++id) {
    if (!skill.HasState(id)) continue;
    if (skill.stateEffect == 0) {
      if (!t.HasState(id)) continue;
      t.RemoveState(id);
      // Worn armor may keep the state on: then nothing was cured.
      if (t.HasState(id)) continue;
      effective = true;
      if (wasDead && t.HP > 0) {
        // Without an HP effect the power is a percentage of the maximum: power 50 with 300 maximum
        // HP gives 150 - 1 = 149. The product is taken in 64 bits so that it can't overflow before
        // the division.
        t.GainHP(skill.affectHp ? a - 1 : int32_t(int64_t(a) * t.MaxHP() / 100 - 1));
        // The revival's healing is given once, however many states follow.
        wasDead = false;
      }
    } else if (!t.HasState(id)) {
      t.AddState(id);
      // A state outranked by one already there does not stay.
      effective |= t.HasState(id);
    }
  }
  return effective;
}

bool UseMenuSkill(TLcfgPlayerItem& user, const TLcfSkillItem& skill, TLcfgPartyInfo& party, int targetIndex) {
  switch (skill.scope) {
    case scUser: return UseMenuSkillOn(user, skill, user);
    case scOneAlly: {
      TLcfgPlayerItem* t = party.Member(targetIndex);
      return t && UseMenuSkillOn(user, skill, *t);
    }
    case scWholeParty: {
      // The results are gathered with |=, which still casts on the remaining members after one
      // success; a short-circuiting test would stop there.
      bool effective = false;
      for (int i = 0; i < party.MemberCount(); ++i)
        if (TLcfgPlayerItem* t = party.Member(i)) effective |= UseMenuSkillOn(user, skill, *t);
      return effective;
    }
    default: return false;
  }
}

// The result points into the database's own record, so it is valid only as long as that record is.
const TLcfSound* SkillAnimationSound(const TLcfDataBase& db, const TLcfSkillItem& skill) {
  const TLcfAnimationItem* animation = db.animations.Find(skill.animationId);
  if (!animation) return nullptr;
  for (size_t i = 0; i < animation->timings.Count(); ++i)
    if (const TLcfAnimationTimingItem* t = animation->timings.Items(i); t && !t->sound.IsOff()) return &t->sound;
  return nullptr;
}

TSkillCostLabel SkillCostLabel(const TLcfSkillItem& skill, int32_t cost) {
  char text[16];
  TSkillCostLabel label;
  // The column depends on the percentage, the digits on the cost. A percentage cost at 50 percent
  // showing 40 gives "40" at 110; at 100 percent, 120 moves left to 104. Other cost types keep 110
  // and pad to three places.
  if (skill.costType == 1 && skill.costPercent <= 99) {
    std::snprintf(text, sizeof text, "%2d", cost);
  } else {
    if (skill.costType == 1) label.X = 104;
    std::snprintf(text, sizeof text, "%3d", cost);
  }
  label.Text = text;
  return label;
}

void TLcfTeleportWindow::SetupTargets(std::vector<std::string> names) {
  names_ = std::move(names);
  Columns = 2;
  Setup(0, 160, 320, 80, false);
  ItemCount = EntryCount();
  Refresh();
  SetCursor(0);
  SetInputEnabled(true);
}

void TLcfTeleportWindow::DrawItem(int x, int y, int index) {
  if (index >= 0 && index < EntryCount()) DrawText(x, y, false, 0, names_[size_t(index)]);
}

}  // namespace vsk

// ------------------------------------------------------- the menu's screens

namespace vsk {

namespace {

constexpr int kFadeStep = 20;
// Teleporting and escaping leave the menu quickly and the map comes in slowly.
constexpr int kLeaveToMapStep = 4;
constexpr int kMapFadeInStep = 2;

}  // namespace

void TLcfMenuScene::SetUpScreen(int screen) {
  const TLcfDataBase& db = party_.DataBase();
  switch (screen) {
    case msSkills: ShowSkills(false); break;
    case msSkillTarget: {
      skills_.Dispose();
      const TLcfSkillItem* skill = db.skills.Find(chosenSkill_);
      const TLcfgPlayerItem* member = party_.Member(skillMember_);
      if (skill && member) target_.SetupForSkill(*skill, member->SkillMPCost(*skill), status_.Cursor);
      break;
    }
    case msTeleport: {
      items_.Dispose();
      skills_.Dispose();
      std::vector<std::string> names;
      if (Field.TeleportMaps)
        for (int32_t mapId : Field.TeleportMaps()) {
          const TLcfMapTreeItem* node = Runtime.MapTree ? Runtime.MapTree->Find(mapId) : nullptr;
          // An unknown map still gets a row, with an empty name. Leaving it out would shift the
          // rows after it, and the row number is what tells the map where to go.
          names.push_back(node ? node->name : std::string());
        }
      teleport_.SetupTargets(std::move(names));
      break;
    }
    case msOrder: order_.SetupOrder(); break;
    default: break;
  }
}

// Returns to the list the skill or item was chosen from. The windows are exchanged between the two
// fades, and the list is reopened with its old position, whereas SetUpScreen opens the skill list
// afresh.
void TLcfMenuScene::BackTo(int screen) {
  FadeOut(kFadeStep);
  if (Runtime.SystemGraphic) Runtime.SystemGraphic->FillBackground(Screen());
  Display().Present();
  target_.Dispose();
  teleport_.Dispose();
  screen_ = screen;
  if (screen == msItems)
    ShowItems(true);
  else
    ShowSkills(true);
  FadeIn(kFadeStep);
}

void TLcfMenuScene::ShowSkills(bool restore) {
  TLcfgPlayerItem* member = party_.Member(skillMember_);
  if (!member) return;
  skills_.SetupMenu(*member);
  const int n = skills_.EntryCount();
  if (restore && n > 0) {
    // The list may have changed while it was away: stay within it.
    skills_.SetTopRow(std::min(skillTop_, (n - 1) / skills_.Columns));
    skills_.SetCursor(std::min(skillCursor_, n - 1));
  }
  skills_.SetInputEnabled(true);
}

void TLcfMenuScene::UpdateSkills() {
  TLcfgSystem& system = Runtime.System;
  if (InputTriggered(kBtnCancel)) {
    system.PlaySound(skCancel);
    skills_.Dispose();
    GoTo(msCommands);
    return;
  }
  if (!InputTriggered(kBtnDecision)) return;
  const int32_t id = skills_.SelectedSkill();
  const TLcfSkillItem* skill = party_.DataBase().skills.Find(id);
  const TLcfgPlayerItem* member = party_.Member(skillMember_);
  if (!skill || !member || !member->CanUseSkill(id)) {
    system.PlaySound(skBuzzer);
    return;
  }
  // Marks the skill list as the source; a leftover item id would make PayCost take a charge
  // instead of MP.
  chosenItem_ = 0;
  chosenSkill_ = id;
  system.PlaySound(skDecision);
  DispatchSkill(*skill);
}

void TLcfMenuScene::DispatchSkill(const TLcfSkillItem& skill) {
  const bool fromList = chosenItem_ == 0;
  if (fromList) {
    // Kept now because SetUpScreen disposes of the list when the next screen opens.
    skillTop_ = skills_.TopRow;
    skillCursor_ = skills_.Cursor;
  }
  switch (skill.skillType) {
    // Nothing is paid yet: the cost falls due when a destination is chosen, so cancelling there is
    // free. Escape and switch skills have no further choice and pay here.
    case stTeleport: GoTo(msTeleport); break;
    case stEscape:
      PayCost(skill);
      LeaveToMap(0);
      break;
    case stSwitch:
      PayCost(skill);
      Runtime.System.SetSwitch(skill.switchId, 1);
      // Comes after the switch is set, so that the page conditions are read with its new value.
      if (Field.RefreshPages) Field.RefreshPages();
      Leave(kFadeStep);
      break;
    default: GoTo(msSkillTarget); break;
  }
}

void TLcfMenuScene::PayCost(const TLcfSkillItem& skill) {
  if (chosenItem_) {
    party_.UseItemCharge(chosenItem_);
  } else if (TLcfgPlayerItem* member = party_.Member(skillMember_)) {
    member->LoseMP(member->SkillMPCost(skill));
  }
}

void TLcfMenuScene::LeaveToMap(int index) {
  Leave(kLeaveToMapStep);
  if (Field.GoTo) Field.GoTo(index);
  if (Field.UpdateEvents) Field.UpdateEvents();
  if (TLcfScene* field = Runtime.Scene(kSceneField)) field->FadeIn(kMapFadeInStep);
}

void TLcfMenuScene::UpdateTeleport() {
  TLcfgSystem& system = Runtime.System;
  if (InputTriggered(kBtnCancel)) {
    system.PlaySound(skCancel);
    BackTo(chosenItem_ ? msItems : msSkills);
    return;
  }
  if (!InputTriggered(kBtnDecision)) return;
  const TLcfSkillItem* skill = party_.DataBase().skills.Find(chosenSkill_);
  if (!skill || teleport_.Cursor < 0 || teleport_.Cursor >= teleport_.EntryCount()) {
    system.PlaySound(skBuzzer);
    return;
  }
  system.PlaySound(skill->sound);
  PayCost(*skill);
  // Entry 0 is the escape point, which the list does not show, so the first row is entry 1.
  LeaveToMap(teleport_.Cursor + 1);
}

void TLcfMenuScene::UpdateSkillTarget() {
  if (InputTriggered(kBtnCancel)) {
    Runtime.System.PlaySound(skCancel);
    BackTo(msSkills);
  } else if (InputTriggered(kBtnDecision)) {
    CastOnTargets();
  }
}

void TLcfMenuScene::CastOnTargets() {
  TLcfgSystem& system = Runtime.System;
  const TLcfDataBase& db = party_.DataBase();
  const TLcfSkillItem* skill = db.skills.Find(chosenSkill_);
  TLcfgPlayerItem* user = nullptr;
  if (chosenItem_) {
    // Chosen again for each cast, since an earlier one may have changed who can act.
    if (const TLcfItemItem* item = db.items.Find(chosenItem_)) user = party_.Member(MenuItemUser(party_, *item));
  } else if (TLcfgPlayerItem* member = party_.Member(skillMember_); member && member->CanUseSkill(chosenSkill_)) {
    user = member;
  }
  // The cast is the last operand, so it runs only with both a skill and a user. One that changes
  // nothing buzzes and returns before the cost is paid.
  if (!skill || !user || !UseMenuSkill(*user, *skill, party_, target_.Cursor)) {
    system.PlaySound(skBuzzer);
    return;
  }
  if (const TLcfSound* sound = SkillAnimationSound(db, *skill)) system.PlaySound(*sound);
  if (chosenItem_)
    party_.UseItemCharge(chosenItem_);
  else
    user->LoseMP(user->SkillMPCost(*skill));
  // The target window stays open, so another Decision casts again; a member's own skill is checked
  // with CanUseSkill each time.
  target_.Refresh();
  target_.RefreshHeader();
}

}  // namespace vsk
