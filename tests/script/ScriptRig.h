/*
 * Gives script tests their common ground: helpers that build script lines, a world and a battle
 * that record calls, and a rig that ties a runtime, a database and the interpreters together.
 * Scripts enter through main.Push or CommonEvent, and RunUntilIdle steps the main interpreter
 * frame by frame. The rig's trace callback collects the texts of tag lines, so a test can read
 * back which lines ran and in what order. The fake world answers from public fields that a test
 * may set beforehand.
 */
#pragma once
// A small runtime for running event scripts built in code: a database with
// common events, the message window on a blank system graphic, and a world
// that records what the scripts asked of it.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "graphics/FrameHost.h"
#include "graphics/GR_System.h"
#include "script/BattleCommands.h"
#include "script/EventCode.h"
#include "script/EventInterpreters.h"
#include "script/LGD_CmnEvent.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptWorld.h"
#include "shell/GameRuntime.h"
#include "graphics/NoFrameHost.h"

namespace vsk {

// Lines: {code, indent, params...}; a tag line is an action-less code whose
// text the trace records.
inline TLcfEventScriptLine Line(int32_t code, int32_t indent = 0, std::vector<int32_t> params = {},
                                std::string text = {}) {
  return TLcfEventScriptLine{code, indent, std::move(text), std::move(params)};
}
// Code 99 is also what the rig's trace callback looks for, so the two places must change together.
inline TLcfEventScriptLine Tag(const std::string& tag, int32_t indent = 0) { return Line(99, indent, {}, tag); }
inline TLcfEventScriptList Script(std::vector<TLcfEventScriptLine> lines, bool end = true) {
  TLcfEventScriptList s;
  for (auto& l : lines) s.Append(std::move(l));
  // A default line closes the script; pass end as false to leave the list without one.
  if (end) s.Append(TLcfEventScriptLine{});
  return s;
}

class TFakeWorld : public IScriptWorld {
 public:
  void RefreshPages() override {
    // Counted before the callback, so onRefresh already sees the new number.
    ++refreshes;
    if (onRefresh) onRefresh();
  }
  // An id counts as active until it is erased, even one that was not set up before.
  bool EventActive(int32_t id) override { return !erased.count(id); }
  void EraseEvent(int32_t id) override { erased.insert(id); }
  int32_t Gold() override { return gold; }
  void GainGold(int32_t n) override { gold += n; }
  // There is no floor: losing 30 from 10 gives -20.
  void LoseGold(int32_t n) override { gold -= n; }
  void InnRest() override { ++rests; }
  int32_t VehicleKind() override { return vehicle; }
  // Checks first, because items[id] on a missing id would insert an entry of 0.
  int32_t ItemCount(int32_t id) override { return items.count(id) ? items[id] : 0; }
  std::optional<TStartedEvent> TakeStartedEvent() override {
    if (!started) return std::nullopt;
    // Copied before the reset, so an event is handed out once and the next call finds nothing
    // until started is set again.
    auto s = started;
    started.reset();
    return s;
  }

  int refreshes = 0;
  std::function<void()> onRefresh;
  std::set<int32_t> erased;
  int32_t gold = 0;
  int rests = 0;
  int32_t vehicle = 0;
  std::map<int32_t, int32_t> items;
  std::optional<TStartedEvent> started;
};

// A battle that records which of its commands the scripts called.
class TFakeBattle : public IBattleCommands {
 public:
  void Flee(int32_t who, int32_t position, bool keep) override {
    calls.push_back("flee " + std::to_string(who) + " " + std::to_string(position) + (keep ? " keep" : ""));
  }
  void SetCombo(int32_t actor, int32_t command, int32_t count) override {
    calls.push_back("combo " + std::to_string(actor) + " " + std::to_string(command) + " " + std::to_string(count));
  }
  void ChangeMonsterHP(int32_t, bool, int32_t, int32_t, bool) override { calls.push_back("hp"); }
  void ChangeMonsterMP(int32_t, bool, int32_t) override { calls.push_back("mp"); }
  void ChangeMonsterState(int32_t, bool, int32_t) override { calls.push_back("state"); }
  void ShowMonster(int32_t) override { calls.push_back("show"); }
  void SetBackdrop(const std::string&) override { calls.push_back("backdrop"); }
  int32_t PlayAnimation(int32_t, int32_t, bool) override {
    calls.push_back("animation");
    return -1;
  }
  bool Condition(int32_t kind, int32_t, int32_t) override {
    calls.push_back("condition " + std::to_string(kind));
    // Whatever the kind, the condition holds, so a script takes its branch.
    return true;
  }
  void EndBattle() override { calls.push_back("end"); }
  int32_t MonsterValue(int32_t position, int32_t what) const override {
    // For position 1, what 0 gives 100 and what 2 gives 300; other positions give 0.
    return position == 1 ? 100 * (what + 1) : 0;
  }
  std::vector<std::string> calls;
};

// Members are built from the ones above them, and host and main are references into interpreters,
// so the order of declaration matters. The trace callback keeps this, so a rig must stay where it
// was built.
struct TScriptRig {
  test::TNoFrameHost display;
  TGameRuntime rt{TCommandLine(), TGameFacts(), display};
  TLcfSystemGraphic graphic;
  TFakeWorld world;
  TLcfgCommonEvent commonEvents;
  TEventInterpreters interpreters{rt, &world, &commonEvents};
  TScriptHost& host = interpreters.Host;
  TLcfgScripter& main = interpreters.Main;
  std::vector<std::string> trace;

  TScriptRig() {
    // Must come before SetLinks, which takes the address of a table inside the database.
    rt.DataBase = std::make_unique<TLcfDataBase>();
    rt.Windows.Graphic = &graphic;
    graphic.System().SetSize(160, 80);
    commonEvents.SetLinks(&rt.DataBase->commonEvents, &rt.System, &interpreters);
    main.Trace = [this](const TLcfEventScriptLine& l) {
      if (l.code == 99) trace.push_back(l.text);
    };
  }
  void CommonEvent(int32_t id, const TLcfEventScriptList& script, uint8_t trigger = TLcfCommonEventItem::kTriggerCall) {
    TLcfCommonEventItem* ev = rt.DataBase->commonEvents.Get(id);
    ev->SetScript(script);
    ev->trigger = trigger;
    // Comes last, when script and trigger are both in place.
    commonEvents.Rebuild();
  }
  std::string Trace() const {
    std::string s;
    for (const auto& t : trace) s += (s.empty() ? "" : " ") + t;
    return s;
  }
  // Frames of the main interpreter until it is idle (at most `limit`).
  int RunUntilIdle(int limit = 100) {
    for (int frame = 1; frame <= limit; ++frame) {
      main.RunMain();
      if (!main.IsRunning()) return frame;
    }
    // Still running after the limit. Frames count from 1, so 0 cannot be mistaken for a frame
    // number.
    return 0;
  }
};

}  // namespace vsk
