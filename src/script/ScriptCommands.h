#pragma once
// The event commands, grouped; each runs with the frame's index already
// past its line and looks the frame up again rather than holding it.
#include <cstdint>
#include <functional>

#include "data/LD_Event.h"

namespace vsk {

class TLcfgBaseScripter;
class TLcfgScriptData;

// A branch's comparison of `a` with `b`: 0 equal, 1 at least, 2 at most,
// 3 above, 4 below, 5 not equal; any other operator is false.
bool CompareByOperator(int32_t op, int64_t a, int64_t b);

struct TScriptCommands {
  // An operand pair: kind 0 the value, 1 the value of that variable, else 0.
  static int32_t Operand(TLcfgBaseScripter& s, int32_t kind, int32_t value);
  static void ForEachTarget(TLcfgBaseScripter& s, const TLcfEventScriptLine& l, const std::function<void(int32_t)>& each);
  static int32_t VariableOperand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void ControlVariables(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void ControlSwitches(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static bool Condition(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  // Writes the outcome of a branch-opening line and skips its body when
  // it does not hold.
  static void Branch(TLcfgBaseScripter& s, const TLcfEventScriptLine& l, bool holds);
  static void Case(TLcfgBaseScripter& s, const TLcfEventScriptLine& l, int32_t expected);
  // Writes an outcome byte of the running frame later, if it still exists.
  static std::function<void(int32_t)> OutcomeSink(TLcfgBaseScripter& s, int32_t indent);
  static void OpenIfClosed(TLcfgBaseScripter& s);
  static int32_t ChoiceCount(const TLcfgScriptData& f, int32_t at, int32_t indent, int32_t cancel);
  static void ShowMessage(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void ShowChoices(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void InputNumber(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void KeyInput(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void JumpToLabel(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void LoopEnd(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void BreakLoop(TLcfgBaseScripter& s);
  static void CallEvent(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void Wait(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void GameOver(TLcfgBaseScripter& s);
  [[noreturn]] static void ReturnToTitle(TLcfgBaseScripter& s);
  static void QuitGame(TLcfgBaseScripter& s);
  static void Audio(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void SystemSettings(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void Inn(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void Teleport(TLcfgBaseScripter& s, int32_t map, int32_t x, int32_t y, int32_t direction);
  static void Positions(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void Movement(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void ScreenCommand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void PictureCommand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void MapSettings(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void SceneCommand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  // The party, its inventory and the actors; then the game-over check.
  static void PartyCommand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
  static void GameOverCheck(TLcfgBaseScripter& s);
  // The commands on the map, its characters, the screen and pictures.
  static void WorldCommand(TLcfgBaseScripter& s, const TLcfEventScriptLine& l);
};

}  // namespace vsk
