/*
 * Runs event scripts line by line on a stack of frames, each with its own commands, position and
 * branch marks. RunMain and RunParallel loop within a line budget and call ExecuteOne, which
 * settles pending waits, checks that the message window is not in the way, moves the index on and
 * carries out the line. A wait that still holds ends the call, and the next call takes up the
 * stored state. The main interpreter looks for new work when its stack is empty, while a parallel
 * one repeats its bottom frame. Stack and wait flags are described as chunks, so a running script
 * can be saved.
 */
#include "script/LGD_Scripter.h"

#include <algorithm>

#include "common/Messages.h"
#include "common/VskError.h"
#include "data/DataBaseObj.h"
#include "input/MultiInput.h"
#include "script/EventCode.h"
#include "script/LGD_CmnEvent.h"
#include "script/ScriptWorld.h"
#include "shell/GameRuntime.h"

namespace vsk {

namespace {
// A world of the interface's own defaults, so that World() can return a reference even when the
// host has none.
IScriptWorld& NoWorld() {
  static IScriptWorld none;
  return none;
}
}  // namespace

// ---------------------------------------------------------------- frames

TLcfgScriptData::TLcfgScriptData(int32_t id) : TCatalogItem(id) {}

void TLcfgScriptData::DescribeChunk(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 1: DescribeInteger(d, encodedLength_, 0); break;
    case 2: DescribeBlock(d, encoded_, reading ? 0 : uint32_t(encoded_.size())); break;
    case 11: DescribeInteger(d, Index, 0); break;
    case 12: DescribeInteger(d, EventId, 0); break;
    case 13: DescribeFlag(d, ByKey, 0); break;
    case 21:
      branchLength_ = int32_t(Branches.size());
      DescribeInteger(d, branchLength_, 0);
      break;
    case 22: DescribeBlock(d, Branches, uint32_t(Branches.size())); break;
    default: break;
  }
}

void TLcfgScriptData::Clear() {
  Commands.Clear();
  Index = EventId = 0;
  ByKey = 0;
  Branches.clear();
  encodedLength_ = branchLength_ = 0;
  encoded_.clear();
}

void TLcfgScriptData::LoadFromStream(TMemoryStream& s) {
  TCatalogItem::LoadFromStream(s);
  // The block's own length counts; a stored length that disagrees with it
  // is not trusted to size anything.
  Commands.Decode(encoded_.data(), encoded_.size());
  encoded_.clear();
  // Only the lower bound needs correcting, as ExecuteOne treats a position past the end as the end
  // line.
  if (Index < 0) Index = 0;
}

void TLcfgScriptData::SaveToStream(TMemoryStream& s) const {
  // Must come before the base call, which writes the length and the block from these members.
  encoded_ = Commands.Encode();
  encodedLength_ = int32_t(encoded_.size());
  TCatalogItem::SaveToStream(s);
  encoded_.clear();
}

std::optional<uint8_t> TLcfgScriptData::Branch(int32_t indent) const {
  if (indent < 0 || size_t(indent) >= Branches.size()) return std::nullopt;
  return Branches[size_t(indent)];
}

void TLcfgScriptData::SetBranch(int32_t indent, uint8_t value) {
  if (indent < 0 || indent >= TLcfgBaseScripter::kMaxIndent) return;
  // Growing fills the gap with 0: setting indent 3 in an empty list makes four entries, the first
  // three 0.
  if (Branches.size() <= size_t(indent)) Branches.resize(size_t(indent) + 1, 0);
  Branches[size_t(indent)] = value;
}

// ---------------------------------------------------------------- keys

int32_t KeyCode(const TKeyOptions& o, uint32_t b, bool held, int direction) {
  auto has = [b](int button) { return (b & ButtonBit(button)) != 0; };
  // Later checks overwrite earlier ones, so with several keys pressed the last matching option
  // wins: Decision and Shift together, both enabled, give 5 and then 7.
  int32_t code = 0;
  if (o.Directions) {
    if (held) {
      // Directions 2, 4, 6 and 8 halve to the codes 1 to 4 for down, left, right and up; 0 leaves
      // the code at 0.
      if (direction / 2 > 0) code = direction / 2;
    } else if (has(kBtnUp)) {
      code = 4;
    } else if (has(kBtnRight)) {
      code = 3;
    } else if (has(kBtnLeft)) {
      code = 2;
    } else if (has(kBtnDown)) {
      code = 1;
    }
  }
  if (o.Decision && has(kBtnDecision)) code = 5;
  if (o.Cancel && has(kBtnCancel)) code = 6;
  // Counts down and stops at the first hit, so the highest digit wins: 3 and 7 together give 17.
  if (o.Numbers)
    for (int d = 9; d >= 0; --d)
      if (has(kBtnDigit0 + d)) {
        code = 10 + d;
        break;
      }
  if (o.Operators) {
    if (has(kBtnPeriod))
      code = 24;
    else if (has(kBtnDivide))
      code = 23;
    else if (has(kBtnMultiply))
      code = 22;
    else if (has(kBtnMinus))
      code = 21;
    else if (has(kBtnPlus))
      code = 20;
  }
  if (o.Shift && has(kBtnShift)) code = 7;
  if (o.Down && has(kBtnDown)) code = 1;
  if (o.Left && has(kBtnLeft)) code = 2;
  if (o.Right && has(kBtnRight)) code = 3;
  if (o.Up && has(kBtnUp)) code = 4;
  return code;
}

// ---------------------------------------------------------------- base

TLcfgBaseScripter::TLcfgBaseScripter(TScriptHost& host) : host_(host) {}

TLcfgBaseScripter::~TLcfgBaseScripter() = default;

TGameRuntime& TLcfgBaseScripter::Rt() const {
  if (!host_.Runtime) throw EAssertionFailed("LGD_Scripter");
  return *host_.Runtime;
}

IScriptWorld& TLcfgBaseScripter::World() const { return host_.World ? *host_.World : NoWorld(); }

bool TLcfgBaseScripter::MessageShown() const { return Rt().MessageWindow.Exists(); }

bool TLcfgBaseScripter::AbortKeyHeld() const {
  const TGameRuntime& rt = Rt();
  return rt.Facts.IsTestPlay && rt.AbortEventKeyHeld && rt.AbortEventKeyHeld();
}

void TLcfgBaseScripter::DescribeChunk(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 1: DescribeList(d, Stack); break;
    case 4: DescribeFlag(d, WaitMessage, 0); break;
    case 11: DescribeFlag(d, WaitBattleEscape, 0); break;
    case 13: DescribeFlag(d, WaitMovement, 0); break;
    case 21: DescribeFlag(d, WaitKey, 0); break;
    case 22:
      // One byte while the id fits, as older saves hold it; a larger id as
      // a number, so that it is not cut to its low byte.
      if (reading) {
        // Reading only collects the bytes; LoadFromStream turns them into KeyVariable afterwards.
        DescribeBlock(d, keyVariableBytes_, 0);
      } else if (KeyVariable != 0) {
        TMemoryStream v;
        if (KeyVariable >= 0 && KeyVariable <= 255)
          keyVariableBytes_.assign(1, uint8_t(KeyVariable));
        else {
          v.WriteVarInt(KeyVariable);
          keyVariableBytes_ = v.TakeBytes();
        }
        DescribeBlock(d, keyVariableBytes_, uint32_t(keyVariableBytes_.size()));
      }
      break;
    case 23: DescribeFlag(d, Key.Directions, 0); break;
    case 24: DescribeFlag(d, Key.Decision, 0); break;
    case 25: DescribeFlag(d, Key.Cancel, 0); break;
    case 26: DescribeFlag(d, Key.Numbers, 0); break;
    case 27: DescribeFlag(d, Key.Operators, 0); break;
    case 28: DescribeFlag(d, Key.Shift, 0); break;
    case 31: DescribeInteger(d, WaitFrames, 0); break;
    case 32: DescribeInteger(d, KeyTimeVariable, 0); break;
    case 35: DescribeFlag(d, Key.Down, 0); break;
    case 36: DescribeFlag(d, Key.Left, 0); break;
    case 37: DescribeFlag(d, Key.Right, 0); break;
    case 38: DescribeFlag(d, Key.Up, 0); break;
    case 41: DescribeFlag(d, KeyTimed, 0); break;
    case 42: DescribeFlag(d, WaitDecision, 0); break;
    default: break;
  }
}

// BattleEscaped is left alone here, so EndAll resets it separately.
void TLcfgBaseScripter::Clear() {
  Stack.Clear();
  WaitMessage = WaitBattleEscape = WaitMovement = WaitKey = 0;
  KeyVariable = 0;
  Key = TKeyOptions();
  WaitFrames = 0;
  WaitDecision = KeyTimed = 0;
  KeyTimeVariable = KeyTimeFrames = 0;
  InnPending = false;
  InnPrice = 0;
  InnAnswer = -1;
  keyVariableBytes_.clear();
}

void TLcfgBaseScripter::LoadFromStream(TMemoryStream& s) {
  TCatalogItem::LoadFromStream(s);
  // The length tells the two forms apart: one byte is the id itself, as with 200, while 300 comes
  // as a longer coded number. A number that cannot be read gives 0 and does not fail the load.
  if (keyVariableBytes_.size() == 1) {
    KeyVariable = keyVariableBytes_[0];
  } else if (keyVariableBytes_.size() > 1) {
    TMemoryStream v(keyVariableBytes_);
    try {
      KeyVariable = v.ReadVarInt();
    } catch (const EVskError&) {
      KeyVariable = 0;
    }
  }
  keyVariableBytes_.clear();
  // The chunks do not hold serials, so loaded frames get new ones.
  for (TLcfgScriptData& f : Stack) f.Serial = nextSerial_++;
  if (WaitFrames < 0) WaitFrames = 0;
}

void TLcfgBaseScripter::Begin(int32_t eventId, const TLcfEventScriptList& commands) {
  Clear();
  Push(commands, eventId);
}

TLcfgScriptData& TLcfgBaseScripter::Push(const TLcfEventScriptList& commands, int32_t eventId) {
  // Checked before the frame is added: a push at exactly kMaxDepth frames still succeeds, the next
  // one raises the error.
  if (Stack.Count() > size_t(kMaxDepth)) RaiseMessage(kMsgCallDepth, "depth " + std::to_string(Stack.Count()));
  TLcfgScriptData* f = Stack.Get(int32_t(Stack.Count()) + 1);
  f->Clear();
  f->Commands.Assign(commands);
  f->EventId = eventId;
  f->Serial = nextSerial_++;
  return *f;
}

TLcfgScriptData* TLcfgBaseScripter::Top() const {
  return Stack.Count() ? Stack.Items(Stack.Count() - 1) : nullptr;
}

void TLcfgBaseScripter::PushCommonEvent(int32_t id, int32_t eventId) {
  // Checked here as well as in Push, so that calls nested too deep are reported as such before a
  // missing database or record can raise its own error.
  if (Stack.Count() > size_t(kMaxDepth)) RaiseMessage(kMsgCallDepth, "depth " + std::to_string(Stack.Count()));
  TGameRuntime& rt = Rt();
  if (!rt.DataBase) RaiseMessage(kMsgCommonEvent, "id " + std::to_string(id));
  const TLcfCommonEventItem& ev = rt.DataBase->commonEvents.Lookup(id);
  Push(ev.script, eventId);
}

void TLcfgBaseScripter::EndFrame() {
  // Only the bottom frame releases its map event and clears the face. A called script that returns
  // to its caller leaves both as they are. The id must be read before the frame is deleted.
  if (Stack.Count() == 1) {
    const int32_t eventId = Top()->EventId;
    if (eventId != 0) {
      World().EndEventRun(eventId);
      Rt().System.faceName.clear();
      Rt().System.ReloadFace();
    }
  }
  if (TLcfgScriptData* top = Top()) Stack.Delete(top->Id);
  // The waits belong to the interpreter and not to a frame, so those of the ended script must not
  // hold up its caller.
  WaitMessage = WaitMovement = WaitKey = WaitDecision = KeyTimed = 0;
  KeyTimeFrames = WaitFrames = 0;
}

IMapCharacter& TLcfgBaseScripter::CharacterRef(int32_t code) {
  if (code == kRefThisEvent) code = Top() ? Top()->EventId : 0;
  IMapCharacter* c = World().Character(code);
  if (!c) RaiseMessage(kMsgMapEvent, "event " + std::to_string(code));
  return *c;
}

void TLcfgBaseScripter::SkipToSameIndent(int32_t indent) {
  TLcfgScriptData* f = Top();
  if (!f) return;
  // From the line after the current one; without such a line the frame
  // goes to its end.
  const int32_t n = int32_t(f->Commands.Count());
  int32_t i = std::max(f->Index, 0);
  while (i < n && f->Commands.Line(size_t(i)).indent != indent) ++i;
  f->Index = i;
}

int TLcfgBaseScripter::TakeLineCost() {
  // A line costs 1 plus any extra cost, which is used up here: an extra 50 lowers the loop's
  // budget by 51. The cap keeps the result within an int.
  const int64_t cost = 1 + extraCost_;
  extraCost_ = 0;
  return int(std::min<int64_t>(cost, kLineBudget));
}

// Returns true when a line was carried out and false when the script must stop for this call. A
// wait that still holds returns before the index moves, so the same check is made again next time.
bool TLcfgBaseScripter::ExecuteOne() {
  TGameRuntime& rt = Rt();
  TLcfMessageWindow& window = rt.MessageWindow;
  if (WaitBattleEscape) {
    WaitBattleEscape = 0;
    // An escape ends the current frame; otherwise the script goes on within this same call.
    if (BattleEscaped) {
      BattleEscaped = false;
      EndFrame();
      return false;
    }
  }
  if (InnPending) {
    if (MessageShown()) return false;
    // Cleared before the rest, so that one answer is acted on once.
    InnPending = false;
    if (InnAnswer == 0) InnRest(InnPrice);
  }
  if (WaitMovement) {
    if (World().AnyRouteRunning()) return false;
    WaitMovement = 0;
  }
  if (WaitKey) {
    if (MessageShown()) return false;
    const int32_t code = KeyCode(Key, rt.Input ? rt.Input->Triggered() : 0, false, 0);
    // Written on each call, even with 0, so that event pages depending on the variable follow
    // while the script waits.
    rt.System.SetVariable(KeyVariable, code);
    World().RefreshPages();
    if (code == 0) return false;
    WaitKey = 0;
    // 90 counted frames give 15, which is tenths of a second at 60 frames per second.
    if (KeyTimed) rt.System.SetVariable(KeyTimeVariable, KeyTimeFrames / 6);
  }
  if (WaitDecision) {
    if (MessageShown()) return false;
    const uint32_t t = rt.Input ? rt.Input->Triggered() : 0;
    // The decision key ends this wait even when Key does not include it; other keys count only if
    // their option is set.
    if (!(t & ButtonBit(kBtnDecision)) && KeyCode(Key, t, false, 0) == 0) return false;
    WaitDecision = 0;
  }
  TLcfgScriptData* frame = Top();
  if (!frame) throw EAssertionFailed("LGD_Scripter");
  // A script whose last line is not the end line ends as if it were there.
  TLcfEventScriptLine line;
  if (frame->Index >= 0 && size_t(frame->Index) < frame->Commands.Count()) line = frame->Commands.Line(size_t(frame->Index));
  switch (line.code) {
    case ecShowMessage:
    case ecMessageOptions:
    case ecFaceGraphic:
    case ecShowChoices:
    case ecInputNumber:
      // These commands need not wait until an earlier message has closed completely: a window that
      // is already closing and was shown before lets them pass.
      if (window.Exists() && !(window.ClosingStep > 0 && window.ShownBefore())) return false;
      break;
    case ecBattle:
    case ecShop:
    case ecNameInput:
    case ecTeleport:
    case ecGoToMemorized:
    case ecEraseScreen:
    case ecShowScreen:
    case ecShowPicture:
    case ecMovePicture:
    case ecErasePicture:
    case ecPlayMovie:
    case ecOpenSave:
    case ecOpenLoad:
    case ecOpenMenu:
    case ecGameOver:
    case ecReturnToTitle:
    case ecQuitGame:
      // Here even a closing window holds the line back until it no longer exists.
      if (MessageShown()) return false;
      break;
    default: break;
  }
  // Moved on before the line runs, because SkipToSameIndent searches from the next line and a
  // caller must resume behind its call.
  ++frame->Index;
  if (Trace) Trace(line);
  executing_ = true;
  // Resets the flag even when Execute throws; if it stayed set, RunMain and RunParallel would
  // return at once from then on.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{executing_};
  Execute(line);
  return true;
}

// ---------------------------------------------------------------- main

void TLcfgScripter::LoadFromStream(TMemoryStream& s) {
  if (!SaveMatchesMap || SaveMatchesMap()) {
    TLcfgBaseScripter::LoadFromStream(s);
    return;
  }
  Clear();
  // The chunks are read and dropped, so that the stream moves on as usual.
  TLcfgScripter skipped(host_);
  skipped.TCatalogItem::LoadFromStream(s);
}

bool TLcfgScripter::FillFromPool() {
  TGameRuntime& rt = Rt();
  TLcfMessageWindow& window = rt.MessageWindow;
  if (window.Exists() && window.ClosingStep != 1) return false;
  rt.System.eventMessage = 0;
  window.OpenMessage();
  // An empty text separates messages. From A, B, empty, C the window gets A and B, the empty text
  // is used up and C stays for the next window; leading empty texts are skipped.
  while (rt.MessagePool.Count() > 0 && window.LineCount() <= 3) {
    const std::string line = rt.MessagePool.TakeFirst();
    if (!line.empty())
      window.AddLine(line);
    else if (window.LineCount() > 0)
      break;
  }
  if (window.LineCount() == 0)
    window.Close();
  else
    WaitMessage = 1;
  return true;
}

// Both a common event and a map event may be pushed in one call. The map event then lies on top
// and runs first.
bool TLcfgScripter::StartNext() {
  TGameRuntime& rt = Rt();
  if (const TLcfgCommonEventItem* ready = host_.CommonEvents ? host_.CommonEvents->FirstAutostartReady() : nullptr)
    if (const TLcfCommonEventItem* def = ready->Definition()) {
      Push(def->script, 0);
      rt.System.faceName.clear();
      rt.System.ReloadFace();
    }
  if (auto started = World().TakeStartedEvent(); started && started->Commands) {
    TLcfgScriptData& f = Push(*started->Commands, started->Id);
    f.ByKey = started->ByKey ? 1 : 0;
    rt.System.faceName.clear();
    rt.System.ReloadFace();
  }
  return IsRunning();
}

void TLcfgScripter::RunMain() {
  if (!EventsAllowed || executing_) return;
  TGameRuntime& rt = Rt();
  TLcfMessageWindow& window = rt.MessageWindow;
  for (int budget = kLineBudget; budget > 0; budget -= TakeLineCost()) {
    // Stands before the abort key, so that key takes effect only after the wait. A wait of 3 makes
    // three passes return here.
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (AbortKeyHeld()) {
      if (IsRunning()) {
        window.Close();
        World().EndLeaderRoute();
        // Ends only the top frame; its callers end on later calls while the key stays held.
        EndFrame();
      }
      return;
    }
    if (rt.MessagePool.Count() > 0) {
      FillFromPool();
      return;
    }
    if (!IsRunning() && !StartNext()) return;
    // A fully open window stops the script. Once it is closing, lines may run, and ExecuteOne
    // holds back those that need it gone.
    if (window.Exists() && window.ClosingStep == 0) return;
    if (World().PartyInTransit()) return;
    if (KeyTimed) ++KeyTimeFrames;
    if (!ExecuteOne() || rt.System.Scene != 0) return;
  }
}

// ---------------------------------------------------------------- parallel

TLcfgRegularScripter::TLcfgRegularScripter(TScriptHost& host) : TLcfgBaseScripter(host) { parallel_ = true; }

void TLcfgRegularScripter::EndFrame() {
  if (Stack.Count() < 2) {
    // The bottom frame stays on the stack and starts again from its first line, which makes a
    // parallel script repeat.
    if (TLcfgScriptData* bottom = Top()) bottom->Index = 0;
    return;
  }
  TLcfgBaseScripter::EndFrame();
}

void TLcfgRegularScripter::RunParallel() {
  if (executing_ || !TLcfgBaseScripter::IsRunning()) return;
  TGameRuntime& rt = Rt();
  for (int budget = kLineBudget; budget > 0; budget -= TakeLineCost()) {
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    // Unlike the main interpreter, this one runs on beside an open window unless it waits for a
    // message itself.
    if (WaitMessage && MessageShown()) return;
    WaitMessage = 0;
    if (KeyTimed) ++KeyTimeFrames;
    if (!ExecuteOne() || !TLcfgBaseScripter::IsRunning()) return;
    const TLcfgScriptData* top = Top();
    // The line just run may have erased its own event or called up another scene.
    if (!World().EventActive(top->EventId) || rt.System.Scene != 0) return;
    // Back at the start of the only frame: the next round waits for the next call instead of using
    // up the budget.
    if (Stack.Count() <= 1 && Stack.Items(0)->Index == 0) return;
  }
}

// ---------------------------------------------------------------- battle

void TLcfgBattleScripter::EndFrame() {
  TLcfgBaseScripter::EndFrame();
  // Runs after called frames too, not only after the last one.
  if (Rt().Input) Rt().Input->Flush();
}

void TLcfgBattleScripter::Clear() {
  TLcfgBaseScripter::Clear();
  // Begin calls Clear, so starting a script that way resets the page flags as well.
  ClearPageFlags();
}

}  // namespace vsk
