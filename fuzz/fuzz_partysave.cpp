// Fuzz target: the actors' and the party's sections of a save file, read as
// a loaded save reads them and then used: the rules that menus, shops and
// battles run on what was loaded, and a write of both sections again. The
// first byte chooses the section.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "PartyFuzzWorld.h"
#include "common/VskError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vsk::fuzz::TPartyFuzzWorld w;
  try {
    vsk::TMemoryStream s(std::vector<uint8_t>(data + 1, data + size));
    if (data[0] % 2 == 0)
      w.actors->LoadFromStream(s);
    else
      w.party->LoadFromStream(s);
    for (int i = 0; i < w.party->MemberCount(); ++i) {
      vsk::TLcfgPlayerItem& a = *w.party->Member(i);
      a.Attack();
      a.Agility();
      a.TopStates();
      a.GainExp(1000, true);
      a.LowerLevel(1);
      a.Equip(vsk::esWeapon, 1);
      a.Equip(vsk::esArmor, 3);
      a.ChangeClass(1, 0, true, 1, 2);
      a.BuildBattleItems();
      a.StepEffects();
      a.FullRecover();
    }
    w.party->GainItem(2, 5);
    w.party->UseItemCharge(2);
    w.party->UpdateTimers();
    w.party->AverageAgility();
    w.party->FatiguePercent();
    w.actors->SaveToBytes();
    w.party->SaveToBytes();
  } catch (const vsk::EVskError&) {
    // A program error is the expected end of a malformed section.
  }
  return 0;
}
