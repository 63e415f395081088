#pragma once
// The event interpreters: a stack of frames, each a copy of a script with
// its next line and one outcome byte per indent, run line by line until a
// line has to wait. The main interpreter runs started map events and
// autostart common events; a regular interpreter runs one parallel script,
// one pass a frame; the battle interpreter runs troop pages.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "field/FieldInterfaces.h"

namespace vsk {

class TGameRuntime;
class IBattleCommands;
class IScriptWorld;
class TLcfgBaseScripter;

class TLcfgCommonEvent;

// A frame; its id is its depth (1 for the bottom).
class TLcfgScriptData : public TCatalogItem {
 public:
  explicit TLcfgScriptData(int32_t id = 0);
  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  void SaveToStream(TMemoryStream& s) const override;
  int MaxChunkId() const override { return 22; }

  // The outcome byte at an indent; none when the script never stored one.
  std::optional<uint8_t> Branch(int32_t indent) const;
  void SetBranch(int32_t indent, uint8_t value);

  TLcfEventScriptList Commands;
  int32_t Index = 0;
  int32_t EventId = 0;
  uint8_t ByKey = 0;
  std::vector<uint8_t> Branches;
  // Tells frames apart for answers that arrive after the frame may be gone;
  // not stored.
  uint64_t Serial = 0;

 private:
  mutable int32_t encodedLength_ = 0;
  mutable std::vector<uint8_t> encoded_;
  int32_t branchLength_ = 0;
};

class TLcfgScriptDataList : public TCatalogOf<TLcfgScriptData> {};

// The script interpreter's services: the runtime, the world of the map and
// the party, and the common events' database scripts (through the runtime).
struct TScriptHost {
  TGameRuntime* Runtime = nullptr;
  IScriptWorld* World = nullptr;
  // The common events that start by themselves when the main interpreter
  // is idle; none in a battle's or a tool's host.
  TLcfgCommonEvent* CommonEvents = nullptr;
  // Carries out a pending teleport now (the main interpreter's 10810);
  // answers whether the map changed.
  std::function<bool()> TeleportNow;
  // The battle answering the battle-only commands; none outside a battle.
  IBattleCommands* Battle = nullptr;
};

// Outcome of the key-input options over a set of buttons.
struct TKeyOptions {
  uint8_t Directions = 0, Decision = 0, Cancel = 0, Numbers = 0, Operators = 0, Shift = 0;
  uint8_t Down = 0, Left = 0, Right = 0, Up = 0;
};
// `held` reads the directions from the input's four-way direction (0, 2, 4,
// 6, 8) instead of the buttons.
int32_t KeyCode(const TKeyOptions& options, uint32_t buttons, bool held, int direction);

class TLcfgBaseScripter : public TCatalogItem {
 public:
  static constexpr int kLineBudget = 10000;
  // Switch and variable ranges count the ids they touch against the frame's
  // line budget, so that a damaged or hostile script of huge ranges cannot
  // hold one frame for seconds: this many ids cost as much as one line.
  static constexpr int kIdsPerLine = 10;
  static constexpr int kMaxDepth = 1000;
  // Outcome bytes are kept for indents below this; a deeper indent from a
  // broken file stores nothing.
  static constexpr int32_t kMaxIndent = 4096;

  explicit TLcfgBaseScripter(TScriptHost& host);
  ~TLcfgBaseScripter() override;

  void DescribeChunk(int id, TCatalogVarData& d, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  int MaxChunkId() const override { return 42; }
  virtual void EndFrame();

  TScriptHost& Host() const { return host_; }
  TGameRuntime& Rt() const;
  // The world of the map and the party (a harmless empty one when none).
  IScriptWorld& World() const;
  bool IsRunning() const { return Stack.Count() > 0; }
  bool IsWaiting() const { return WaitFrames > 0; }
  void Begin(int32_t eventId, const TLcfEventScriptList& commands);
  // A new frame on top; raises the call-depth error past 1000 frames.
  TLcfgScriptData& Push(const TLcfEventScriptList& commands, int32_t eventId = 0);
  TLcfgScriptData* Top() const;
  // Executes or waits on one line; false when the interpreter must wait.
  bool ExecuteOne();
  // The character a command names; raises the missing-event error.
  IMapCharacter& CharacterRef(int32_t code);
  void SkipToSameIndent(int32_t indent);
  // Pushes database common event `id` (missing: 65280); "this event" in it
  // is `eventId`.
  void PushCommonEvent(int32_t id, int32_t eventId = 0);
  // A range of the running line touches `ids` ids besides its first.
  void ChargeIds(int64_t ids) { extraCost_ += ids / kIdsPerLine; }
  // What the last line took of the frame's budget (one, and its ranges);
  // the frame loops read it after each line.
  int TakeLineCost();

  // Fields, in declaration order.
  TLcfgScriptDataList Stack;
  uint8_t WaitMessage = 0;
  uint8_t WaitBattleEscape = 0;
  uint8_t WaitMovement = 0;
  uint8_t WaitKey = 0;
  int32_t KeyVariable = 0;
  TKeyOptions Key;
  int32_t WaitFrames = 0;
  uint8_t WaitDecision = 0;
  uint8_t KeyTimed = 0;
  int32_t KeyTimeVariable = 0;
  int32_t KeyTimeFrames = 0;

  // The last battle's escape, for WaitBattleEscape (not stored).
  bool BattleEscaped = false;
  // The inn's question waits for its answer (not stored).
  bool InnPending = false;
  int32_t InnPrice = 0;
  int32_t InnAnswer = -1;

  // Lines executed since the interpreter was made (tests read the trace).
  std::function<void(const TLcfEventScriptLine& line)> Trace;

 protected:
  // Runs the line's command; the frame's index already points past it.
  void Execute(const TLcfEventScriptLine& line);
  // True while a line runs, so that a nested frame loop (the game-over
  // check runs field updates) cannot run this interpreter again.
  bool executing_ = false;
  bool IsParallel() const { return parallel_; }
  bool parallel_ = false;
  TScriptHost& host_;
  bool MessageShown() const;
  // The runtime's F10 in a test play.
  bool AbortKeyHeld() const;
  // The inn's rest after the answer to stay: the price, then the rest.
  void InnRest(int32_t price);

 private:
  friend struct TScriptCommands;
  uint64_t nextSerial_ = 1;
  std::vector<uint8_t> keyVariableBytes_;
  int64_t extraCost_ = 0;
};

// The main interpreter (save section 113).
class TLcfgScripter : public TLcfgBaseScripter {
 public:
  using TLcfgBaseScripter::TLcfgBaseScripter;
  // The field's frame of scripts.
  void RunMain();
  void LoadFromStream(TMemoryStream& s) override;
  // A save whose map has been saved again since restarts the main
  // interpreter empty; empty always reads the chunks.
  std::function<bool()> SaveMatchesMap;
  // The battle's flag that lets events run (1006 clears it).
  bool EventsAllowed = true;

 private:
  bool FillFromPool();
  bool StartNext();
};

// The interpreter of one parallel script.
class TLcfgRegularScripter : public TLcfgBaseScripter, public IParallelScripter {
 public:
  explicit TLcfgRegularScripter(TScriptHost& host);
  void EndFrame() override;
  void RunParallel() override;
  bool IsRunning() const override { return TLcfgBaseScripter::IsRunning(); }
  void Begin(int32_t eventId, const TLcfEventScriptList& commands) override {
    TLcfgBaseScripter::Begin(eventId, commands);
  }
  void Clear() override { TLcfgBaseScripter::Clear(); }
  TCatalogBaseItem& Record() override { return *this; }
};

// The battle's interpreter of troop pages.
class TLcfgBattleScripter : public TLcfgBaseScripter {
 public:
  using TLcfgBaseScripter::TLcfgBaseScripter;
  void Clear() override;
  void EndFrame() override;
  void ClearPageFlags() { PageDone.fill(0); }
  std::array<uint8_t, 100> PageDone{};
};

}  // namespace vsk
