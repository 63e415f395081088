// The boss troop's pages as its battle runs them: the start page once, the
// call page after every turn while the wraith is low. The slime is called
// once a battle, and again in the next battle.
#include <gtest/gtest.h>

#include <algorithm>

#include "BattleData.h"
#include "Database.h"
#include "script/ScriptRig.h"

namespace {

using namespace vsk;

// The page's lines without its messages, which would wait for a key.
TLcfEventScriptList Unspoken(const TLcfEventScriptList& script) {
  TLcfEventScriptList out;
  for (const TLcfEventScriptLine& l : script.Lines())
    if (l.code != ecShowMessage && l.code != ecMessageLine) out.Append(l);
  return out;
}

TEST(DemoBoss, CallsItsSlimeOncePerBattle) {
  TScriptRig rig;
  demo::BuildDatabase(*rig.rt.DataBase);
  TFakeBattle battle;
  rig.host.Battle = &battle;
  const TLcfMonGroupItem& troop = rig.rt.DataBase->troops.Lookup(demo::kBossTroop);
  const TLcfEventScriptList start = Unspoken(troop.battleEventPages.Find(1)->script);
  const TLcfEventScriptList call = Unspoken(troop.battleEventPages.Find(2)->script);
  auto run = [&](const TLcfEventScriptList& s) {
    rig.main.Push(s);
    ASSERT_GT(rig.RunUntilIdle(), 0);
  };
  auto shown = [&] { return std::count(battle.calls.begin(), battle.calls.end(), "show"); };
  for (int fight = 1; fight <= 2; ++fight) {
    run(start);
    for (int turn = 0; turn < 3; ++turn) run(call);
    EXPECT_EQ(shown(), fight) << "battle " << fight;
  }
}

}  // namespace
