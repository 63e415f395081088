// Event commands on the party, its inventory and the actors, with the
// game-over check that follows them on the field.
#include <algorithm>

#include "common/Clamp.h"
#include "common/Random.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Character.h"
#include "field/LGD_Party.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "script/BattleCommands.h"
#include "script/EventCode.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "script/ScriptWorld.h"
#include "shell/GameRuntime.h"

namespace vsk {

namespace {

// Runs the event commands that change the party, its inventory and its actors. PartyCommand
// settles the item, member, name, title, graphic and face commands by itself and returns; the
// others go through ActorTargets, which turns the line's first two parameters into a list of
// actors, and are applied to each actor in it. Equip and RefreshLeader serve single cases of that
// switch. A change of members and the per-actor commands end in GameOverCheck, which can switch
// the scene away from the field.
std::vector<TLcfgPlayerItem*> ActorTargets(TLcfgBaseScripter& s, TLcfgPartyInfo& party, const TLcfEventScriptLine& l) {
  std::vector<TLcfgPlayerItem*> out;
  switch (l.Param(0)) {
    case 0:
      for (int i = 0; i < party.MemberCount(); ++i)
        if (TLcfgPlayerItem* m = party.Member(i)) out.push_back(m);
      break;
    // Cases 1 and 2 look in the actor table, so an actor outside the party can be a target as
    // well.
    case 1: out.push_back(&party.Actors().Lookup(l.Param(1))); break;
    // Parameter 1 is a variable id here: with 7 in the line and 3 in variable 7, actor 3 is taken.
    case 2: out.push_back(&party.Actors().Lookup(s.Rt().System.GetVariable(l.Param(1)))); break;
    // An unknown selector gives an empty list, and the command then changes no actor.
    default: break;
  }
  return out;
}

void RefreshLeader(TLcfgBaseScripter& s) {
  if (TFieldContext* ctx = s.World().Field())
    if (ctx->Party) ctx->Party->RefreshGraphic();
}

// The slot is the distance of the item's type from itWeapon, so the types up to itAccessory must
// stay consecutive and in slot order. An unknown item or one of another type changes nothing.
void Equip(TLcfgPartyInfo& party, TLcfgPlayerItem& actor, int32_t itemId) {
  const TLcfItemItem* item = party.DataBase().items.Find(itemId);
  if (!item || item->itemType < itWeapon || item->itemType > itAccessory) return;
  int slot = item->itemType - itWeapon;
  // The second weapon goes to slot 1 only if slot 0 holds a weapon, slot 1 is empty and neither
  // weapon is two-handed; otherwise the new one replaces slot 0.
  if (slot == 0 && actor.twoWeapons) {
    const TLcfItemItem* first = party.DataBase().items.Find(actor.EquipmentAt(0));
    const bool firstIsWeapon = first && first->itemType == itWeapon;
    if (firstIsWeapon && actor.EquipmentAt(1) == 0 && !first->twoHanded && !item->twoHanded) slot = 1;
  }
  actor.Equip(slot, itemId);
}

}  // namespace

// Acts only in the field scene and only when no member is alive; an empty party does not count as
// beaten.
void TScriptCommands::GameOverCheck(TLcfgBaseScripter& s) {
  TGameRuntime& rt = s.Rt();
  TLcfgPartyInfo* party = s.World().PartyInfo();
  if (!party || rt.System.Scene != kSceneField || party->MemberCount() == 0) return;
  for (int i = 0; i < party->MemberCount(); ++i)
    if (const TLcfgPlayerItem* m = party->Member(i); m && !m->IsDead()) return;
  TLcfScene* field = rt.Scene(kSceneField);
  rt.MessageWindow.Close();
  // The field goes on until the window has closed; this interpreter is not
  // run again by those updates.
  while (field && rt.System.Scene == kSceneField && rt.MessageWindow.Exists()) {
    // These updates run inside the current command. The loop also ends when one of them leaves the
    // field scene.
    field->Update();
    field->IdleFrame();
  }
  rt.System.PlayMusic(rt.System.Music(mkGameOver));
  rt.System.Scene = kSceneGameOver;
  if (field) field->FadeOut(3);
}

void TScriptCommands::PartyCommand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TGameRuntime& rt = s.Rt();
  TLcfgPartyInfo* party = s.World().PartyInfo();
  if (!party) return;
  // Reads the kind at parameter i and the value at i + 1: the pair 1, 12 gives what variable 12
  // holds.
  auto operand = [&](int i) { return Operand(s, l.Param(i), l.Param(i + 1)); };
  switch (l.code) {
    case ecChangeItems:
      if (l.Param(0) == 0)
        party->GainItem(operand(1), operand(3));
      else
        party->LoseItem(operand(1), operand(3));
      s.World().RefreshPages();
      return;
    case ecChangeParty:
      if (l.Param(0) == 0)
        party->AddMember(operand(1));
      else
        party->RemoveMember(operand(1));
      if (s.Host().Battle) s.Host().Battle->PartyChanged();
      RefreshLeader(s);
      s.World().RefreshPages();
      // Removing a member can leave only dead ones, and this case returns before the check at the
      // end.
      GameOverCheck(s);
      return;
    case ecActorName: party->Actors().Lookup(l.Param(0)).SetName(l.text); return;
    case ecActorTitle: party->Actors().Lookup(l.Param(0)).SetTitle(l.text); return;
    case ecActorGraphic:
      party->Actors().Lookup(l.Param(0)).SetCharSet(l.text, l.Param(1), l.Param(2) != 0);
      RefreshLeader(s);
      return;
    case ecActorFace:
      party->Actors().Lookup(l.Param(0)).SetFace(l.text, l.Param(1));
      // ReloadFace takes a position in the party, not an actor id, hence the search.
      for (int i = 0; i < party->MemberCount(); ++i)
        if (party->MemberId(i) == l.Param(0)) party->ReloadFace(i);
      return;
    default: break;
  }
  for (TLcfgPlayerItem* a : ActorTargets(s, *party, l)) {
    switch (l.code) {
      case ecChangeExp:
        if (l.Param(2) == 0)
          a->GainExp(operand(3), l.Param(5) != 0);
        else
          a->LoseExp(operand(3));
        break;
      case ecChangeLevel:
        if (l.Param(2) == 0)
          a->RaiseLevel(operand(3), l.Param(5) != 0);
        else
          a->LowerLevel(operand(3));
        break;
      case ecChangeParameters: {
        const int32_t kind = l.Param(3);
        if (kind < 0 || kind > 5) break;
        const int32_t amount = operand(4);
        a->ChangeBonus(kind, l.Param(2) == 0 ? amount : -amount);
        break;
      }
      case ecChangeSkills:
        if (l.Param(2) == 0)
          a->LearnSkill(operand(3));
        else
          a->ForgetSkill(operand(3));
        break;
      case ecChangeEquipment:
        if (l.Param(2) == 0) {
          Equip(*party, *a, operand(3));
        } else if (l.Param(3) == 5) {
          // When removing, parameter 3 is the slot itself and not an operand's kind: 5 empties all
          // five slots, 0 to 4 a single one.
          for (int slot = 0; slot < 5; ++slot) a->Unequip(slot);
        } else if (l.Param(3) >= 0 && l.Param(3) < 5) {
          a->Unequip(l.Param(3));
        }
        break;
      case ecChangeHP:
        if (l.Param(2) == 0)
          a->GainHP(operand(3));
        else
          a->LoseHP(operand(3), l.Param(5) != 0);
        break;
      case ecChangeSP:
        if (l.Param(2) == 0)
          a->GainMP(operand(3));
        else
          a->LoseMP(operand(3));
        break;
      case ecChangeState:
        if (l.Param(2) == 0)
          a->AddState(l.Param(3));
        else
          a->RemoveState(l.Param(3));
        break;
      case ecFullRecovery: a->FullRecover(); break;
      case ecSimulatedAttack: {
        // Each share is divided on its own and truncated. With parameters 2 to 4 at 100, 100, 50,
        // defense 80 and spirit 40, this is 100 - 20 - 2 = 78.
        int64_t d = int64_t(l.Param(2)) - int64_t(l.Param(3)) * a->Defense() / 400 -
                    int64_t(l.Param(4)) * a->Spirit() / 800;
        d = std::max<int64_t>(d, 0);
        if (l.Param(5) > 0) {
          // With d at 78 and parameter 5 at 4, c is 31: the draw from Range(0, 31) is shifted down
          // by 15, so the damage spreads around 78.
          const int64_t c = std::max<int64_t>(1, d * l.Param(5) / 10);
          d += GameRandom().Range(0, int32_t(Clamp<int64_t>(c, 0, INT32_MAX))) - c / 2;
        }
        const int32_t dealt = int32_t(Clamp<int64_t>(d, INT32_MIN, INT32_MAX));
        // Written once per target, so with several targets the variable ends up with the last
        // one's damage.
        if (l.Param(6)) rt.System.SetVariable(l.Param(7), dealt);
        a->LoseHP(dealt, true);
        break;
      }
      case ecChangeClass:
        // The arguments do not follow the line's order: parameters 6, 5 and 4 come last, in
        // reverse.
        a->ChangeClass(l.Param(2), l.Param(3), l.Param(6) != 0, l.Param(5), l.Param(4));
        break;
      case ecChangeBattleCommands: a->ChangeBattleCommand(l.Param(2), l.Param(3) == 1); break;
      default: break;
    }
  }
  // Runs after the whole list, so all targets are changed before the party is judged.
  GameOverCheck(s);
}

}  // namespace vsk
