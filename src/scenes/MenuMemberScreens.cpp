// The main menu's screens of one member, equipment and status, with Left
// and Right going round the party.
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "scenes/LS_Menu.h"
#include "shell/GameRuntime.h"

namespace vsk {

namespace {
constexpr int kFadeStep = 20;
}  // namespace

void TLcfMenuScene::SwitchMember(int step) {
  const int members = party_.MemberCount();
  if (members < 2) return;
  Runtime.System.PlaySound(skCursor);
  FadeOut(kFadeStep);
  // Wraps in both directions. The inner remainder can be negative in C++, so the party size is
  // added before the second one: with three members, stepping -1 from 0 gives -1, then 2, the last
  // member.
  member_ = ((member_ + step) % members + members) % members;
  if (screen_ == msEquipment) {
    // The slot is read from the member being left, so the next one opens on the same slot.
    if (TLcfgPlayerItem* m = party_.Member(member_)) equip_.SetupFor(*m, equip_.Slot());
  } else {
    statusView_.SetupFor(member_);
  }
  FadeIn(kFadeStep);
}

void TLcfMenuScene::UpdateEquipment() {
  equip_.Update();
  // Tested before the member step, because a window that is gone means the player left the screen.
  if (!equip_.Exists()) {
    GoTo(msCommands);
  } else if (equip_.MemberStep() != 0) {
    SwitchMember(equip_.MemberStep());
  }
}

void TLcfMenuScene::UpdateStatusView() {
  statusView_.Update();
  gold_.Update();
  if (InputTriggered(kBtnCancel)) {
    Runtime.System.PlaySound(skCancel);
    statusView_.Dispose();
    gold_.SetupAndRefresh(0, 208, 88, 32, false);
    GoTo(msCommands);
  } else if (InputTriggered(kBtnLeft)) {
    SwitchMember(-1);
  } else if (InputTriggered(kBtnRight)) {
    SwitchMember(1);
  }
}

}  // namespace vsk
