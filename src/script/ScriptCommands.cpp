// Event commands: messages and input, switches and variables, the flow of a
// script, and the commands that only talk to the system state.
#include <algorithm>

#include "common/Clamp.h"
#include "common/Messages.h"
#include "common/Random.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "graphics/FrameHost.h"
#include "input/MultiInput.h"
#include "script/BattleCommands.h"
#include "script/EventCode.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommands.h"
#include "script/ScriptWorld.h"
#include "shell/GameRuntime.h"
#include "shell/LS_Base.h"

namespace vsk {

namespace {
// Variables hold at most seven digits of either sign. ControlVariables works in 64 bits and cuts
// the result to these bounds before storing, so 9999999 plus 5 stays 9999999.
constexpr int64_t kVariableMin = -9999999;
constexpr int64_t kVariableMax = 9999999;
constexpr int32_t kMaxId = TLcfgSystem::kMaxSwitchOrVariableId;

int32_t ClampToInt(int64_t v) { return int32_t(Clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
}  // namespace

bool CompareByOperator(int32_t op, int64_t a, int64_t b) {
  switch (op) {
    case 0: return a == b;
    case 1: return a >= b;
    case 2: return a <= b;
    case 3: return a > b;
    case 4: return a < b;
    case 5: return a != b;
    default: return false;
  }
}

// Resolves an operand: kind 0 is the value itself, kind 1 the content of the variable with that
// id. An unknown kind gives 0, so a gold change with one changes nothing.
int32_t TScriptCommands::Operand(TLcfgBaseScripter& s, int32_t kind, int32_t value) {
  if (kind == 0) return value;
  if (kind == 1) return s.Rt().System.GetVariable(value);
  return 0;
}

// Calls `each` once for every id the line addresses: one id, an inclusive range, or the one id
// held in a variable. An unknown mode calls nothing, and so does a range whose end lies below its
// start.
void TScriptCommands::ForEachTarget(TLcfgBaseScripter& s, const TLcfEventScriptLine& l,
                                    const std::function<void(int32_t)>& each) {
  switch (l.Param(0)) {
    case 0: each(l.Param(1)); break;
    case 1: {
      // A range is cut to the ids that can exist before its loop runs.
      const int64_t lo = std::max<int64_t>(l.Param(1), -kMaxId);
      const int64_t hi = std::min<int64_t>(l.Param(2), kMaxId);
      // The first id is covered by the line's own cost. A range from 1 to 101 charges 100 further
      // ids, which adds 10 lines to the frame's budget.
      if (hi > lo) s.ChargeIds(hi - lo);
      for (int64_t id = lo; id <= hi; ++id) each(int32_t(id));
      break;
    }
    case 2: each(s.Rt().System.GetVariable(l.Param(1))); break;
    default: break;
  }
}

// Works out the right-hand side of a variable command from parameters 4 (the source) to 6.
// ControlVariables calls it again for every target id, so it has to read the current state each
// time. Unknown sources and selectors give 0.
int32_t TScriptCommands::VariableOperand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TGameRuntime& rt = s.Rt();
  IScriptWorld& w = s.World();
  const int32_t a = l.Param(5), b = l.Param(6);
  switch (l.Param(4)) {
    case 0: return a;
    case 1: return rt.System.GetVariable(a);
    // Goes through two variables: if variable `a` holds 7 and variable 7 holds 42, the result is
    // 42.
    case 2: return rt.System.GetVariable(rt.System.GetVariable(a));
    // The bounds are sorted first, so a line that gives 10 and 3 draws from 3 to 10. Each id of a
    // range gets its own draw.
    case 3: return GameRandom().Range(std::min(a, b), std::max(a, b));
    case 4: return b == 0 ? w.ItemCount(a) : b == 1 ? w.EquippedCount(a) : 0;
    case 5: return w.ActorValue(a, b);
    case 6: {
      // "This event" stands for the event of the top frame, so the code is replaced by that id
      // before the world is asked. Without a frame the code is passed on as it is.
      const int32_t ref = a == kRefThisEvent && s.Top() ? s.Top()->EventId : a;
      // The lookup comes before the selector, so a missing event raises its error even when the
      // value is then read from the world.
      IMapCharacter& c = s.CharacterRef(ref);
      switch (b) {
        case 0: return w.CharacterMapId(ref);
        case 1: return c.CellX();
        case 2: return c.CellY();
        case 3: {
          // Turns facings 0 to 3 into the digits of a numeric keypad: up 8, right 6, down 2, left
          // 4. Facing 1 therefore stores 6, and a facing outside the table stores 0.
          static constexpr int32_t kPad[4] = {8, 6, 2, 4};
          const int32_t f = w.Facing(ref);
          return f >= 0 && f < 4 ? kPad[f] : 0;
        }
        case 4: return c.ScreenX();
        case 5: return c.ScreenY();
        default: return 0;
      }
    }
    case 7:
      switch (a) {
        case 0: return w.Gold();
        case 1: return w.TimerSeconds(0);
        case 2: return w.PartySize();
        case 3: return rt.System.saveCount;
        case 4:
        case 5:
        case 6:
        // Selectors 4 to 7 map to battle counters 0 to 3.
        case 7: return w.BattleCount(a - 4);
        case 8: return rt.System.Services().MusicPosition ? rt.System.Services().MusicPosition() : 0;
        case 9: return w.TimerSeconds(1);
        default: return 0;
      }
    case 8: return s.Host().Battle ? s.Host().Battle->MonsterValue(a, b) : 0;  // 0 outside a battle
    default: return 0;
  }
}

// Applies one operation to every target id in ascending order. An id late in a range sees what the
// earlier ones wrote, so an operand variable inside the range can change while the loop runs.
void TScriptCommands::ControlVariables(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TLcfgSystem& sys = s.Rt().System;
  const int32_t op = l.Param(3);
  ForEachTarget(s, l, [&](int32_t id) {
    const int64_t cur = sys.GetVariable(id);
    int64_t o = VariableOperand(s, l);
    int64_t v;
    switch (op) {
      case 0: v = o; break;
      case 1: v = cur + o; break;
      case 2: v = cur - o; break;
      // Both factors fit in 32 bits, so the product cannot overflow the 64-bit value before it is
      // clamped.
      case 3: v = cur * o; break;
      // A zero divisor counts as 1: division then leaves the variable as it was, and the remainder
      // below becomes 0. Both round toward zero, so -7 by 2 gives -3 with remainder -1.
      case 4: v = cur / (o == 0 ? 1 : o); break;
      case 5: v = cur % (o == 0 ? 1 : o); break;
      // Leaves only the callback, so an unknown operation stores nothing for this id.
      default: return;
    }
    sys.SetVariable(id, int32_t(Clamp(v, kVariableMin, kVariableMax)));
  });
  // Pages are refreshed once after the whole range, not for each id, so page conditions are not
  // checked against a half-written range.
  s.World().RefreshPages();
}

// Operation 0 turns the targets on, 1 turns them off and 2 flips each by its own state. Any other
// value leaves them alone.
void TScriptCommands::ControlSwitches(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TLcfgSystem& sys = s.Rt().System;
  const int32_t op = l.Param(3);
  ForEachTarget(s, l, [&](int32_t id) {
    if (op == 0)
      sys.SetSwitch(id, 1);
    else if (op == 1)
      sys.SetSwitch(id, 0);
    else if (op == 2)
      sys.SetSwitch(id, sys.GetSwitch(id) ? 0 : 1);
  });
  s.World().RefreshPages();
}

// Answers a conditional line: parameter 0 picks the kind of test, and 1 to 3 are read according to
// it. Unknown kinds and unknown comparisons are false, which sends the script to its Else arm.
bool TScriptCommands::Condition(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TGameRuntime& rt = s.Rt();
  IScriptWorld& w = s.World();
  const int32_t p1 = l.Param(1), p2 = l.Param(2), p3 = l.Param(3);
  switch (l.Param(0)) {
    case 0: return p2 == 0 ? rt.System.GetSwitch(p1) != 0 : rt.System.GetSwitch(p1) == 0;
    case 1: {
      // The right side is a constant when parameter 2 is 0, otherwise the content of variable
      // `p3`.
      const int32_t with = p2 == 0 ? p3 : rt.System.GetVariable(p3);
      return CompareByOperator(l.Param(4), rt.System.GetVariable(p1), with);
    }
    case 2:
    case 10: {
      const int32_t t = w.TimerSeconds(l.Param(0) == 2 ? 0 : 1);
      return p2 == 0 ? t >= p1 : p2 == 1 ? t <= p1 : false;
    }
    case 3: return p2 == 0 ? w.Gold() >= p1 : p2 == 1 ? w.Gold() <= p1 : false;
    case 4: {
      // Equipped copies count as owned, so an item that was moved from the bag to an actor still
      // passes.
      const bool has = w.ItemCount(p1) + w.EquippedCount(p1) > 0;
      return p2 == 0 ? has : p2 == 1 ? !has : false;
    }
    case 5:
      switch (p2) {
        case 0: return w.ActorInParty(p1);
        case 1: return w.ActorName(p1) == l.text;
        case 2: return w.ActorValue(p1, 0) >= p3;
        case 3: return w.ActorValue(p1, 2) >= p3;
        case 4: return w.ActorKnowsSkill(p1, p3);
        case 5: return w.ActorEquips(p1, p3);
        case 6: return w.ActorHasState(p1, p3);
        default: return false;
      }
    case 6: {
      const int32_t ref = p1 == kRefThisEvent && s.Top() ? s.Top()->EventId : p1;
      // Called only for its missing-event error; the facing itself comes from the world.
      s.CharacterRef(ref);
      return p2 >= 0 && p2 <= 3 && w.Facing(ref) == p2;
    }
    case 7: return w.VehicleKind() - 1 == p1;
    case 8: return s.Top() && s.Top()->ByKey != 0;
    case 9: return rt.System.Services().MusicHasLooped && rt.System.Services().MusicHasLooped();
    case 11: return rt.AnySaveHoldsGame();  // newer editor versions
    default: return false;
  }
}

// Records the result of a test for the arms at this indent. A failed test leaves 1, which the Else
// line matches later. A passed test ends with 255, which no arm expects, so Else is skipped once
// the first arm has run.
void TScriptCommands::Branch(TLcfgBaseScripter& s, const TLcfEventScriptLine& l, bool holds) {
  TLcfgScriptData* f = s.Top();
  if (!f) return;
  f->SetBranch(l.indent, holds ? 0 : 1);
  if (!holds)
    s.SkipToSameIndent(l.indent);
  else
    f->SetBranch(l.indent, 255);
}

// Decides whether an arm runs by comparing the stored outcome with the arm's number. With outcome
// 1, arm 0 is skipped, arm 1 runs and stores 255, and arm 2 is skipped. An indent with no stored
// outcome skips every arm.
void TScriptCommands::Case(TLcfgBaseScripter& s, const TLcfEventScriptLine& l, int32_t expected) {
  TLcfgScriptData* f = s.Top();
  if (!f) return;
  const std::optional<uint8_t> stored = f->Branch(l.indent);
  if (stored && *stored == expected) {
    f->SetBranch(l.indent, 255);
  } else {
    s.SkipToSameIndent(l.indent);
  }
}

// Makes the callback that delivers a later answer as an outcome byte. It keeps the frame's serial
// instead of a pointer and searches the stack when the answer comes, so an answer for a frame that
// has ended is dropped. The interpreter itself is held by pointer and must outlive the callback.
std::function<void(int32_t)> TScriptCommands::OutcomeSink(TLcfgBaseScripter& s, int32_t indent) {
  TLcfgScriptData* f = s.Top();
  const uint64_t serial = f ? f->Serial : 0;
  TLcfgBaseScripter* self = &s;
  return [self, serial, indent](int32_t value) {
    // Only while the frame that asked still exists.
    for (TLcfgScriptData& frame : self->Stack)
      if (frame.Serial == serial) frame.SetBranch(indent, uint8_t(value));
  };
}

// A window that is already closing counts as closed and is opened anew. One that is still open is
// left alone, so choices or a number input go below the text it shows.
void TScriptCommands::OpenIfClosed(TLcfgBaseScripter& s) {
  TGameRuntime& rt = s.Rt();
  if (!rt.MessageWindow.Exists() || rt.MessageWindow.ClosingStep > 0) {
    rt.System.eventMessage = 1;
    rt.MessageWindow.OpenMessage();
  }
}

// Counts the choices to be shown, starting at line `at`. Deeper lines belong to the bodies of the
// arms and are passed over; a shallower line, or another command at the same indent, ends the
// list.
int32_t TScriptCommands::ChoiceCount(const TLcfgScriptData& f, int32_t at, int32_t indent, int32_t cancel) {
  int32_t count = 0;
  for (size_t i = size_t(std::max(at, 0)); i < f.Commands.Count(); ++i) {
    const TLcfEventScriptLine& c = f.Commands.Line(i);
    if (c.indent < indent) break;
    if (c.indent > indent) continue;
    if (c.code != ecChoiceCase) break;
    ++count;
  }
  // With cancel type 5 the last arm handles the cancel and is not shown, so five case lines count
  // as four choices.
  if (cancel == 5 && count > 0) --count;
  return count;
}

// Fills the window from the case lines that follow and leaves them in the script, where they run
// as arms once the answer is in. It needs a top frame whose index is already past the choice line.
void TScriptCommands::ShowChoices(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TLcfMessageWindow& window = s.Rt().MessageWindow;
  OpenIfClosed(s);
  window.CancelChoice = uint8_t(Clamp(l.Param(0), 0, 255));
  TLcfgScriptData& f = *s.Top();
  for (size_t i = size_t(std::max(f.Index, 0)); i < f.Commands.Count(); ++i) {
    const TLcfEventScriptLine& c = f.Commands.Line(i);
    if (c.indent < l.indent) break;
    if (c.indent > l.indent) continue;
    // Only arms numbered 0 to 3 are offered. A higher number, such as a separate cancel arm, ends
    // the list.
    if (c.code != ecChoiceCase || c.Param(0) > 3) break;
    window.AddChoiceLine(c.text);
  }
  // The answer lands in the outcome byte of this indent, where Case compares it with each arm's
  // number.
  window.AnswerSink = OutcomeSink(s, l.indent);
  s.WaitMessage = 1;
}

void TScriptCommands::InputNumber(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  OpenIfClosed(s);
  s.Rt().MessageWindow.SetNumberInput(l.Param(0), l.Param(1));
  s.WaitMessage = 1;
}

// Shows a text and its continuation lines in one window. A choice or number input that follows
// directly is run from here too if it fits, so that the player sees it together with the text.
void TScriptCommands::ShowMessage(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TGameRuntime& rt = s.Rt();
  TLcfMessageWindow& window = rt.MessageWindow;
  rt.System.eventMessage = 1;
  window.OpenMessage();
  window.AddLine(l.text);
  TLcfgScriptData& f = *s.Top();
  // Continuation lines are consumed here by moving the index, so the interpreter does not meet
  // them as commands of their own.
  while (size_t(f.Index) < f.Commands.Count() && f.Commands.Line(size_t(f.Index)).code == ecMessageLine) {
    window.AddLine(f.Commands.Line(size_t(f.Index)).text);
    ++f.Index;
  }
  s.WaitMessage = 1;
  if (size_t(f.Index) >= f.Commands.Count()) return;
  // Copies: the next command may change the frame's list no more than any
  // other command, but it is run from here.
  const TLcfEventScriptLine next = f.Commands.Line(size_t(f.Index));
  // Counting starts after the choice line itself. Three text lines and two choices need room for
  // five; if they do not fit, the choice line stays in place and runs later in its own window.
  if (next.code == ecShowChoices &&
      ChoiceCount(f, f.Index + 1, next.indent, next.Param(0)) + window.LineCount() <= TLcfMessageWindow::kMaxLines) {
    // The index has to move first: ShowChoices scans from it and would stop at once on the choice
    // line itself.
    ++f.Index;
    ShowChoices(s, next);
  } else if (next.code == ecInputNumber && window.LineCount() < TLcfMessageWindow::kMaxLines) {
    ++f.Index;
    InputNumber(s, next);
  }
}

// Reads one of several layouts, told apart by the parameter count. Up to 5 there are only
// directions, decision and cancel; 6 to 9 add numbers, operators and timing; 10 has shift and
// single directions instead; 11 or more has both groups.
void TScriptCommands::KeyInput(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TGameRuntime& rt = s.Rt();
  const int32_t n = l.paramCount();
  TKeyOptions k;
  k.Directions = l.Param(2) != 0;
  k.Decision = l.Param(3) != 0;
  k.Cancel = l.Param(4) != 0;
  int32_t timeVariable = 0;
  bool timed = false;
  if (n > 5) {
    if (n <= 9 || n >= 11) {
      k.Numbers = l.Param(5) != 0;
      k.Operators = l.Param(6) != 0;
      timeVariable = l.Param(7);
      timed = l.Param(8) != 0;
    }
    if (n >= 10) {
      // The shift group starts at 5 when it replaces the number group and at 9 when it follows it.
      // Down is thus parameter 6 in a line of 10 and parameter 10 in a longer one.
      const int32_t b = n == 10 ? 5 : 9;
      // These layouts name each direction separately, so the combined flag read from parameter 2
      // is dropped.
      k.Directions = 0;
      k.Shift = l.Param(b) != 0;
      k.Down = l.Param(b + 1) != 0;
      k.Left = l.Param(b + 2) != 0;
      k.Right = l.Param(b + 3) != 0;
      k.Up = l.Param(b + 4) != 0;
    }
    // All four single directions together are the same as the combined flag and are folded into
    // it.
    if (k.Down && k.Left && k.Right && k.Up) {
      k.Down = k.Left = k.Right = k.Up = 0;
      k.Directions = 1;
    }
  }
  s.Key = k;
  s.KeyVariable = l.Param(0);
  s.KeyTimeVariable = timeVariable;
  s.KeyTimed = timed;
  if (timed) s.KeyTimeFrames = 0;
  if (l.Param(1)) {
    s.WaitKey = 1;
    if (rt.Input) rt.Input->Update();
  } else {
    // Without waiting, the keys held now decide the code, which is stored at once. With no input
    // device, no button and no direction count as held.
    const int32_t code = KeyCode(k, rt.Input ? rt.Input->Held() : 0, true, rt.Input ? rt.Input->Direction() : 0);
    rt.System.SetVariable(s.KeyVariable, code);
    s.World().RefreshPages();
  }
}

// Searches the whole script from its top, so jumps go backward as well as forward, and the first
// of several equal labels wins. If there is none, the script goes on with the next line.
void TScriptCommands::JumpToLabel(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TLcfgScriptData& f = *s.Top();
  for (size_t i = 0; i < f.Commands.Count(); ++i) {
    const TLcfEventScriptLine& c = f.Commands.Line(i);
    if (c.code == ecLabel && c.Param(0) == l.Param(0)) {
      f.Index = int32_t(i) + 1;
      return;
    }
  }
}

void TScriptCommands::LoopEnd(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TLcfgScriptData& f = *s.Top();
  for (int32_t i = f.Index - 2; i >= 0; --i) {
    const TLcfEventScriptLine& c = f.Commands.Line(size_t(i));
    if (c.code == ecLoop && c.indent == l.indent) {
      f.Index = i + 1;
      return;
    }
  }
}

void TScriptCommands::BreakLoop(TLcfgBaseScripter& s) {
  TLcfgScriptData& f = *s.Top();
  const int32_t n = int32_t(f.Commands.Count());
  while (f.Index < n) {
    const int32_t code = f.Commands.Line(size_t(f.Index)).code;
    // The end line is not consumed, so it still runs and closes the frame.
    if (code == ecEnd) return;
    ++f.Index;
    if (code == ecLoopEnd) return;
  }
}

void TScriptCommands::CallEvent(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TGameRuntime& rt = s.Rt();
  int32_t kind = l.Param(0), id = l.Param(1), page = l.Param(2);
  if (kind == 0) {
    // Shared common events that move, place and animate "this event" are
    // written for the map event that calls them: the called frame keeps the
    // caller's event.
    s.PushCommonEvent(id, s.Top() ? s.Top()->EventId : 0);
    return;
  }
  // Here the parameters are variable ids that hold the event and the page. "This event" is
  // resolved only afterwards, so a variable may hold that code as well.
  if (kind == 2) {
    id = rt.System.GetVariable(id);
    page = rt.System.GetVariable(page);
  } else if (kind != 1) {
    return;
  }
  if (id == kRefThisEvent) id = s.Top() ? s.Top()->EventId : 0;
  if (!rt.Map) RaiseMessage(kMsgMapEvent, "event " + std::to_string(id));
  const TLcfEventItem& ev = rt.Map->events.Lookup(id);
  const TLcfEventPageItem& p = ev.pages.Lookup(page);
  // The new frame carries the called event's id, so "this event" inside it means the called event
  // and not the caller.
  s.Push(p.script, id);
}

void TScriptCommands::Wait(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  if (l.paramCount() > 1 && l.Param(1) != 0) {
    s.WaitDecision = 1;
    if (s.Rt().Input) s.Rt().Input->Update();
  } else {
    // One unit is six frames: 10 waits 60 frames, and 0 still waits one. The product is formed in
    // 64 bits and cut, so 400000000 gives 2147483647 instead of overflowing.
    s.WaitFrames = std::max(1, ClampToInt(int64_t(l.Param(0)) * 6));
  }
}

void TScriptCommands::GameOver(TLcfgBaseScripter& s) {
  TGameRuntime& rt = s.Rt();
  rt.System.PlayMusic(rt.System.Music(mkGameOver));
  // The scene to fade is picked before the current scene is changed below; anything but a battle
  // fades the field.
  const int scene = rt.System.Scene == kSceneBattle ? kSceneBattle : kSceneField;
  if (TLcfScene* sc = rt.Scene(scene)) sc->FadeOut(3);
  rt.System.Scene = kSceneGameOver;
}

// Asks the current scene to quit, or the runtime's quit hook if there is no scene. With neither,
// an exception unwinds out of the interpreter.
void TScriptCommands::QuitGame(TLcfgBaseScripter& s) {
  TGameRuntime& rt = s.Rt();
  if (TLcfScene* scene = rt.Scene(rt.System.Scene))
    scene->QuitGame();
  else if (rt.RequestQuit)
    rt.RequestQuit();
  else
    throw EKivrelDrawAbort();
  // Nothing more of the script runs: the program ends at the frame's end.
  s.WaitFrames = 1;
}

void TScriptCommands::ReturnToTitle(TLcfgBaseScripter& s) {
  TGameRuntime& rt = s.Rt();
  // The sound has to stop before the throw, as nothing after it in this command runs.
  if (rt.StopAllAudio) rt.StopAllAudio();
  throw EKivrelDrawReset();
}

void TScriptCommands::Audio(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TLcfgSystem& sys = s.Rt().System;
  switch (l.code) {
    case ecPlayMusic: {
      TLcfMusic m;
      m.name = l.text;
      m.fadeIn = l.Param(0);
      m.volume = l.Param(1);
      m.tempo = l.Param(2);
      m.balance = l.Param(3);
      sys.PlayMusic(m);
      break;
    }
    case ecFadeOutMusic: sys.FadeOutMusic(l.Param(0)); break;
    case ecMemorizeMusic: sys.memorizedMusic = sys.currentMusic; break;
    case ecPlayMemorizedMusic:
      // The memorized copy itself loses its fade-in, so the music comes back at once now and on
      // later replays.
      sys.memorizedMusic.fadeIn = 0;
      sys.PlayMusic(sys.memorizedMusic);
      break;
    case ecPlaySound: {
      TLcfSound snd;
      snd.name = l.text;
      snd.volume = l.Param(0);
      snd.tempo = l.Param(1);
      snd.balance = l.Param(2);
      // A sound that means "off" stops all the sounds playing instead of starting one.
      if (snd.IsOff()) {
        if (sys.Services().StopAllSounds) sys.Services().StopAllSounds();
      } else {
        sys.PlaySound(snd);
      }
      break;
    }
    default: break;
  }
}

void TScriptCommands::SystemSettings(TLcfgBaseScripter& s, const TLcfEventScriptLine& l) {
  TLcfgSystem& sys = s.Rt().System;
  // A selector outside its table changes nothing.
  switch (l.code) {
    case ecSystemMusic: {
      const int32_t which = l.Param(0);
      if (which < 0 || which > 6) return;
      TLcfMusic m;
      m.name = l.text;
      m.fadeIn = l.Param(1);
      m.volume = l.Param(2);
      m.tempo = l.Param(3);
      m.balance = l.Param(4);
      // Selectors 0 to 6 are added to the battle music's kind, so those seven kinds must stay
      // consecutive in the enum.
      sys.SetMusic(TMusicKind(mkBattle + which), m);
      break;
    }
    case ecSystemSound: {
      const int32_t which = l.Param(0);
      if (which < 0 || which >= kSoundKinds) return;
      TLcfSound snd;
      snd.name = l.text;
      snd.volume = l.Param(1);
      snd.tempo = l.Param(2);
      snd.balance = l.Param(3);
      sys.SetSound(TSoundKind(which), snd);
      break;
    }
    case ecSystemGraphic: sys.SetSystemGraphic(l.text, l.Param(0), l.Param(1)); break;
    case ecTransitions: {
      const int32_t which = l.Param(0);
      if (which < 0 || which >= kTransitionKinds) return;
      sys.SetTransition(TTransitionKind(which), uint8_t(l.Param(1)));
      break;
    }
    case ecTeleportAllowed: sys.teleportAllowed = uint8_t(l.Param(0) != 0); break;
    case ecEscapeAllowed: sys.escapeAllowed = uint8_t(l.Param(0) != 0); break;
    case ecSaveAllowed: sys.saveAllowed = uint8_t(l.Param(0) != 0); break;
    case ecMenuAllowed: sys.menuAllowed = uint8_t(l.Param(0) != 0); break;
    default: break;
  }
}

// Sends a line to its handler. Since the index is already past the line, handlers that scan ahead
// start at the index, and those that jump simply overwrite it.
void TLcfgBaseScripter::Execute(const TLcfEventScriptLine& l) {
  using C = TScriptCommands;
  TGameRuntime& rt = Rt();
  TLcfgSystem& sys = rt.System;
  switch (l.code) {
    case ecEnd: EndFrame(); break;
    case ecCallCommonEvent: PushCommonEvent(l.Param(0)); break;
    case ecShowMessage: C::ShowMessage(*this, l); break;
    case ecMessageOptions:
      sys.messageTransparent = l.Param(0);
      sys.messagePosition = l.Param(1);
      sys.messageAvoidHero = uint8_t(l.Param(2) != 0);
      sys.messageKeepEvents = uint8_t(l.Param(3) != 0);
      break;
    case ecFaceGraphic:
      sys.faceName = l.text;
      sys.faceIndex = l.Param(0);
      sys.faceRight = l.Param(1);
      sys.faceFlipped = uint8_t(l.Param(2) != 0);
      sys.ReloadFace();
      break;
    case ecShowChoices: C::ShowChoices(*this, l); break;
    case ecInputNumber: C::InputNumber(*this, l); break;
    case ecControlSwitches: C::ControlSwitches(*this, l); break;
    case ecControlVariables: C::ControlVariables(*this, l); break;
    case ecTimer: {
      // Only 1 picks the second timer; any other value means the first.
      const int32_t timer = l.Param(5) == 1 ? 1 : 0;
      if (l.Param(0) == 0)
        World().SetTimer(timer, C::Operand(*this, l.Param(1), l.Param(2)));
      else if (l.Param(0) == 1)
        World().StartTimer(timer, l.Param(3) != 0, l.Param(4) != 0);
      else if (l.Param(0) == 2)
        World().StopTimer(timer);
      World().RefreshPages();
      break;
    }
    case ecChangeGold: {
      const int32_t amount = C::Operand(*this, l.Param(1), l.Param(2));
      if (l.Param(0) == 0)
        World().GainGold(amount);
      else
        World().LoseGold(amount);
      break;
    }
    case ecKeyInput: C::KeyInput(*this, l); break;
    case ecWait: C::Wait(*this, l); break;
    // The test is evaluated first, so an error it raises leaves the outcome byte untouched.
    case ecConditional: C::Branch(*this, l, C::Condition(*this, l)); break;
    case ecChoiceCase: C::Case(*this, l, l.Param(0)); break;
    // Battles, shops and inns share one numbering: 0 for victory, a purchase or a stay, 1 for
    // escape, no purchase or leaving, and 2 for defeat. Else uses 1 as well, matching what Branch
    // stores.
    case ecVictory:
    case ecShopBought:
    case ecInnStayed: C::Case(*this, l, 0); break;
    case ecEscape:
    case ecShopNothing:
    case ecInnLeft:
    case ecElse:
    case ecBattleElse: C::Case(*this, l, 1); break;
    case ecDefeat: C::Case(*this, l, 2); break;
    case ecJumpToLabel: C::JumpToLabel(*this, l); break;
    case ecLoopEnd: C::LoopEnd(*this, l); break;
    case ecBreakLoop: C::BreakLoop(*this); break;
    case ecEndEventProcessing: EndFrame(); break;
    case ecEraseEvent:
      // Frames without a map event carry id 0 and have nothing to erase.
      if (Top() && Top()->EventId != 0) World().EraseEvent(Top()->EventId);
      break;
    case ecCallEvent: C::CallEvent(*this, l); break;
    case ecComment: {
      TLcfgScriptData& f = *Top();
      while (size_t(f.Index) < f.Commands.Count() && f.Commands.Line(size_t(f.Index)).code == ecCommentLine) ++f.Index;
      break;
    }
    case ecGameOver: C::GameOver(*this); break;
    case ecReturnToTitle: C::ReturnToTitle(*this); break;
    case ecQuitGame: C::QuitGame(*this); break;
    case ecPlayMusic:
    case ecFadeOutMusic:
    case ecMemorizeMusic:
    case ecPlayMemorizedMusic:
    case ecPlaySound: C::Audio(*this, l); break;
    case ecSystemMusic:
    case ecSystemSound:
    case ecSystemGraphic:
    case ecTransitions:
    case ecTeleportAllowed:
    case ecEscapeAllowed:
    case ecSaveAllowed:
    case ecMenuAllowed: C::SystemSettings(*this, l); break;
    default:
      // The battle gets the first try at every code not handled above; what it does not take goes
      // to the world commands.
      if (!RunBattleCommand(*this, host_.Battle, l)) C::WorldCommand(*this, l);
      break;
  }
}

}  // namespace vsk
