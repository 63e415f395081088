// The battle scene's picture: the status rows, the battlers in depth order,
// animations, pop-ups and windows.
#include "battle/LS_Battle.h"

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/LGD_Monster.h"
#include "battle/LS_BattleActorState.h"
#include "data/DataBaseObj.h"
#include "graphics/GR_System.h"
#include "graphics/KivrelDraw.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Unit.h"
#include "shell/GameRuntime.h"
#include "ui/MessageWindow.h"
#include "ui/PartyWindows.h"

namespace vsk {

using A = TLcfgUnitActItem;

// Builds the rows afresh on each call, from the members present; without a party the list is
// empty.
std::vector<TBattleStatusRow> TLcfBattleScene::StatusRows() const {
  std::vector<TBattleStatusRow> rows;
  const TLcfDataBase& db = *parts_.DataBase;
  for (int i = 0; parts_.Party && i < parts_.Party->MemberCount(); ++i) {
    const TLcfgPlayerItem* a = Actor(i);
    if (!a) continue;
    TBattleStatusRow r;
    r.Name = a->GetName();
    const int32_t top = a->TopState();
    if (const TLcfStatusItem* s = top > 0 ? db.states.Find(top) : nullptr) {
      r.State = s->name;
      r.StateColour = s->color;
    } else {
      r.State = db.vocabulary.normalStatus;
    }
    r.Hp = a->HP;
    r.MaxHp = a->MaxHP();
    r.Mp = a->MP;
    r.MaxMp = a->MaxMP();
    r.HpColour = a->HPColour();
    r.MpColour = a->MPColour();
    r.Gauge = a->gauge;
    // The row points at the party's own sheet and does not own it. Layouts other than the gauge
    // one leave the face unset.
    if (layout_ == blGauge) r.Face = &parts_.Party->FaceSheet(i);
    rows.push_back(std::move(r));
  }
  return rows;
}

// Dead monsters are left out, so an entry carries its troop position: with the first of three
// dead, the entries hold 1 and 2. Targets must be taken from that number, not from the place in
// the list.
std::vector<TBattleMonsterEntry> TLcfBattleScene::MonsterEntries() const {
  std::vector<TBattleMonsterEntry> list;
  for (size_t i = 0; troop_ && i < troop_->Count(); ++i)
    if (troop_->Items(i)->IsAlive()) list.push_back({troop_->Items(i)->GetName(), int(i)});
  return list;
}

// Draws a member from back to front: a weapon behind the body, the after-images, the body, a
// weapon before it, then the projectiles. A strike animation replaces everything but the
// projectiles.
void TLcfBattleScene::DrawActor(TKivrelBoard& board, int position) {
  TLcfgPlayerItem* a = Actor(position);
  if (!a) return;
  TActorState& st = *actors_[size_t(position)];
  const int slot = ActorPoseSlot(position);
  const int sx = services_.ShakeX ? services_.ShakeX() : 0;
  const int x = a->x + sx + a->shakeOffsetX, y = a->y + a->shakeOffsetY;
  const TBattlerFlash flash{a->flashRed, a->flashGreen, a->flashBlue, int(a->flashStrength)};
  const TScreenColour screen = services_.ApplyScreenColour;
  // The poses of a strike count as one only in the striking stage of a basic action; in other
  // cases no weapon is drawn with them.
  const bool strike = (a->pose == 1 || a->pose == 2) && st.Stage == 2 && a->action.kind == A::akBasic;
  const int hand = a->pose == 2 ? 1 : 0;
  // The hand whose strike is coming, once it has its pose.
  const bool ownStrike = strike && a->pose == st.PoseOfStrike;
  const TActorState::THand& h = st.Hands[size_t(st.Hand)];
  // Two counts make one animation frame, so count 5 shows frame 2, and the last frame stays once
  // the counter runs past it. The lower bound of 0 covers an animation without frames, where the
  // last index would be -1.
  if (ownStrike && st.StrikeAnimating && st.StrikeCounter > 0) {
    // The weapon's battler data show a battle animation in place of the pose.
    const int frame = std::min(st.StrikeCounter / 2, st.StrikeAnimation.FrameCount() - 1);
    st.StrikeAnimation.DrawFrameFlashed(board, x, y, std::max(0, frame), false, flash.Red, flash.Green, flash.Blue,
                                        flash.Level);
  } else {
    // Which hand is nearer the viewer depends on the facing, so the same pose has its weapon
    // before the body one way and behind it the other.
    const bool weaponInFront = (a->pose == 2 && a->facing == 0) || (a->pose == 1 && a->facing == 1);
    if (strike && !weaponInFront)
      st.Graphic.DrawWeapon(board, hand, TLcfBattlerGraphic::wkWeapon, st.Cell, a->facing, x, y, screen);
    if (st.AfterImage && st.Stage != 0 && st.Movement != 0) {
      static const int opacities[3] = {192, 128, 64};
      // Oldest first: the faintest image, at 64, lies at the bottom and the newest, at 192, on
      // top, all beneath the body.
      for (int k = 2; k >= 0; --k) {
        const TBattlePoint p = st.Trail[size_t(k)];
        const TBattlePoint newer = k == 0 ? TBattlePoint{a->x, a->y} : st.Trail[size_t(k - 1)];
        if (p.X != newer.X && p.Y != newer.Y)
          st.Graphic.DrawPose(board, slot, st.Cell, a->facing, p.X + sx, p.Y, flash, opacities[k], screen);
      }
    }
    if (st.PoseAnimationSlot >= 0 && st.PoseAnimationSlot == slot) {
      // Unlike a strike, a pose animation goes round: with four frames, count 9 gives 4 % 4 = 0.
      // The minimum of 1 keeps an empty animation from dividing by zero.
      const int frame = (st.PoseAnimationCounter / 2) % std::max(1, st.PoseAnimation.FrameCount());
      st.PoseAnimation.DrawFrameFlashed(board, x, y, frame, false, flash.Red, flash.Green, flash.Blue, flash.Level);
    } else {
      st.Graphic.DrawPose(board, slot, st.Cell, a->facing, x, y, flash, 255, screen);
    }
    if (strike && weaponInFront)
      st.Graphic.DrawWeapon(board, hand, TLcfBattlerGraphic::wkWeapon, st.Cell, a->facing, x, y, screen);
  }
  // The projectiles, on their way from where the actor stands.
  if (ownStrike && h.Ranged && st.Counter > 1 && st.Counter < h.FlightTime)
    for (const TBattlePoint& to : st.ShotTargets) {
      // One projectile per target, drawn strictly inside the flight: with a flight time of 10, on
      // counts 2 to 9. The path is worked out without the screen's shake, which is added when
      // drawing.
      const TBattlePoint p = ProjectilePosition({a->x, a->y}, to, st.Counter, h.FlightTime, h.Arc);
      st.Graphic.DrawWeapon(board, hand, TLcfBattlerGraphic::wkProjectile, st.Cell, a->facing, p.X + sx, p.Y, screen);
    }
}

// Goes through the sorted list Draw made, so pop-ups overlap in the same order as the battlers. A
// battler not in that list gets none.
void TLcfBattleScene::DrawPopups(TKivrelBoard& board, const std::vector<TOrder>& list) {
  if (!Runtime.SystemGraphic) return;
  for (const TOrder& o : list) {
    TLcfgUnitItem* u = o.Actor ? static_cast<TLcfgUnitItem*>(Actor(o.Index)) : Monster(o.Index);
    if (!u || u->popupTimer < 1 || u->popupTimer > 127) continue;
    TBattlePopup& popup = o.Actor ? actors_[size_t(o.Index)]->Popup : Monster(o.Index)->popup;
    // A text, where there is one, takes the place of the number.
    const std::string text = u->popupText.empty() ? std::to_string(u->popupValue) : u->popupText;
    // The picture is made again only when its text or colour changes, while the timer is handed
    // over on each call.
    if (popup.Text() != text || popup.Colour() != u->popupColour)
      popup.Show(*Runtime.SystemGraphic, text, u->popupColour, u->popupTimer);
    popup.SetTimer(u->popupTimer);
    popup.Draw(board, u->x, u->y);
  }
}

void TLcfBattleScene::Draw() {
  TKivrelBoard& board = Screen();
  board.Clear();
  // The board is already cleared, so without a battle the screen is blank. The code below relies
  // on this test and uses the party and the troop unchecked.
  if (!parts_.Party || !troop_) return;
  if (terrainBackground_) {
    if (services_.DrawTerrainBackground) services_.DrawTerrainBackground(board);
  } else if (backdrop_.Width() > 0) {
    if (services_.ApplyScreenColour) services_.ApplyScreenColour(backdrop_);
    const int sx = services_.ShakeX ? services_.ShakeX() : 0;
    board.Draw(sx, 0, backdrop_, backdrop_.BoundsRect());
  }
  std::vector<TOrder> list;
  for (size_t i = 0; i < troop_->Count(); ++i) {
    const TLcfgMonsterItem& m = *troop_->Items(i);
    // A monster no longer present is still drawn while its fade or vanish counter runs.
    if (!m.Shown() || !(m.present || m.fadeCounter > 0 || m.vanishCounter > 0)) continue;
    // The sort key is the lower edge, not the centre: a monster at y 100 and 64 high gets 132, a
    // member at y 110 gets 110 + 24 = 134. The extra 1000 sets vanishing monsters apart from the
    // rest.
    list.push_back({int(i), int64_t(m.y) + m.graphic.Height() / 2 + (m.vanishCounter > 0 ? 1000 : 0), false});
  }
  for (int i = 0; i < parts_.Party->MemberCount(); ++i)
    if (TLcfgPlayerItem* a = Actor(i)) list.push_back({i, int64_t(a->y) + 24, true});
  SortDrawList(list);
  const int sx = services_.ShakeX ? services_.ShakeX() : 0;
  for (const TOrder& o : list) {
    if (o.Actor) {
      // Blinking hides the members' pictures alone; their pop-ups are still drawn below.
      if (!BlinkHidden(0)) DrawActor(board, o.Index);
    } else {
      Monster(o.Index)->Draw(board, sx, 0, services_.ApplyScreenColour);
    }
  }
  troop_->Animation.Draw(board);
  actorAnimation_.Draw(board);
  DrawPopups(board, list);
  if (services_.DrawOverlays) services_.DrawOverlays(board);
  statusWindow_.Draw(board);
  partyCommand_.Draw(board);
  if (skillWindow_) skillWindow_->Draw(board);
  if (itemWindow_) itemWindow_->Draw(board);
  // Drawn a second time so that it lies above the skill and item lists, which were drawn over it.
  if (TargetStatusShown()) statusWindow_.Draw(board);
  if (MonsterListShown()) monsterWindow_.Draw(board);
  actorCommand_.Draw(board);
  // The target's states take the message window's place while a monster is being chosen.
  if (choosingMonster_ && stateWindow_.Exists())
    stateWindow_.Draw(board);
  else
    messageWindow_.Draw(board);
  Runtime.MessageWindow.Draw(board);
  // The marker goes 8 left of the monster's centre and 16 above its top edge: at y 100 and 64
  // high, that is 100 - 32 - 16 = 52.
  if (choosingMonster_ && Runtime.SystemGraphic) {
    const int target = monsterWindow_.SelectedTroopIndex();
    if (TLcfgMonsterItem* m = Monster(target))
      Runtime.SystemGraphic->DrawMarker(board, m->x - 8, m->y - m->graphic.Height() / 2 - 16, statusFrame_);
  }
  // Timers that run in battle show above the windows when they are visible.
  if (Runtime.SystemGraphic)
    for (int t = 0; t < 2; ++t) {
      const TLcfgPartyInfo::TTimer& timer = parts_.Party->Timer(t);
      if (timer.running && timer.visible && timer.runsInBattle)
        Runtime.SystemGraphic->DrawTimer(board, t == 0 ? 4 : 276, 140, timer.frames);
    }
}

}  // namespace vsk
