/*
 * Checks that interpreters and common events can be written to bytes and read back, including
 * records that are out of date or damaged. The restored state goes into a newly built object
 * sharing the rig's host or database, so matching values must have come from the bytes. Where it
 * matters, the restored interpreter is then run to show that its state is usable, not just
 * readable.
 */
#include <gtest/gtest.h>

#include "common/VskError.h"
#include "ScriptRig.h"

namespace vsk {
namespace {

std::vector<uint8_t> Saved(const TLcfgBaseScripter& s) { return s.SaveToBytes(); }

void Load(TLcfgBaseScripter& s, std::vector<uint8_t> bytes) {
  TMemoryStream in(std::move(bytes));
  s.LoadFromStream(in);
}

TEST(ScripterSave, FramesAndWaitsRoundTrip) {
  TScriptRig rig;
  rig.main.Push(Script({Tag("a"), Tag("b")}), 7);
  TLcfgScriptData& top = rig.main.Push(Script({Line(ecWait, 2, {5}, "w")}));
  // The reference is to the frame just pushed, on top of the one for event 7, so these settings
  // must come back in the second frame only.
  top.Index = 1;
  top.SetBranch(2, 1);
  top.ByKey = 1;
  rig.main.WaitFrames = 12;
  rig.main.WaitMessage = 1;
  rig.main.KeyVariable = 300;  // larger than a byte
  rig.main.Key.Numbers = 1;
  rig.main.Key.Up = 1;
  rig.main.KeyTimeVariable = 9;
  rig.main.KeyTimed = 1;

  TLcfgScripter loaded(rig.host);
  Load(loaded, Saved(rig.main));
  ASSERT_EQ(loaded.Stack.Count(), 2u);
  EXPECT_EQ(loaded.Stack.Items(0)->EventId, 7);
  EXPECT_EQ(loaded.Stack.Items(0)->Commands, rig.main.Stack.Items(0)->Commands);
  const TLcfgScriptData& t = *loaded.Top();
  EXPECT_EQ(t.Id, 2);
  EXPECT_EQ(t.Index, 1);
  EXPECT_EQ(t.ByKey, 1);
  // Setting branch 2 grew the list to three entries, with zeros for the indents below it.
  EXPECT_EQ(t.Branches, (std::vector<uint8_t>{0, 0, 1}));
  EXPECT_EQ(t.Commands.Line(0).text, "w");
  EXPECT_EQ(loaded.WaitFrames, 12);
  EXPECT_EQ(loaded.WaitMessage, 1);
  EXPECT_EQ(loaded.KeyVariable, 300);
  EXPECT_EQ(loaded.Key.Numbers, 1);
  EXPECT_EQ(loaded.Key.Up, 1);
  EXPECT_EQ(loaded.KeyTimeVariable, 9);
  EXPECT_EQ(loaded.KeyTimed, 1);
  // Saving the copy again must give the same bytes, which also covers saved fields that no line
  // above names.
  EXPECT_EQ(Saved(loaded), Saved(rig.main));
}

TEST(ScripterSave, KeyVariableIsAByteWhenItFits) {
  TScriptRig rig;
  for (int32_t id : {5, 255, 256, 100000}) {
    rig.main.KeyVariable = id;
    const std::vector<uint8_t> bytes = Saved(rig.main);
    // Chunk 1 (the empty stack), then chunk 22.
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes[3], 22);
    // Up to 255 the number is a plain byte. 255 would take two bytes as a variable-length integer,
    // so the chunk's length is what tells the two forms apart.
    EXPECT_EQ(bytes[4], id <= 255 ? 1 : VarIntSize(id)) << id;
    TLcfgScripter loaded(rig.host);
    Load(loaded, bytes);
    EXPECT_EQ(loaded.KeyVariable, id);
  }
  // An older save's single byte.
  TLcfgScripter loaded(rig.host);
  // In a variable-length integer the high bit of 0xC8 would announce another byte; with a chunk
  // length of 1 it is simply 200.
  Load(loaded, {22, 1, 0xC8, 0});
  EXPECT_EQ(loaded.KeyVariable, 200);
}

TEST(ScripterSave, TheMainInterpreterRestartsEmptyAfterTheMapWasSavedAgain) {
  TScriptRig rig;
  rig.main.Push(Script({Tag("a")}), 3);
  rig.main.WaitFrames = 4;
  const auto bytes = Saved(rig.main);
  TLcfgScripter loaded(rig.host);
  // Stands for a map that changed after the save, where the stored place in its scripts no longer
  // applies.
  loaded.SaveMatchesMap = [] { return false; };
  TMemoryStream in(bytes);
  in.WriteByte(0x55);  // what follows the record in a save
  in.Seek(0);
  loaded.LoadFromStream(in);
  EXPECT_FALSE(loaded.IsRunning());
  EXPECT_EQ(loaded.WaitFrames, 0);
  // The dropped record must still be read to its end, or the next part of the save would start at
  // the wrong byte.
  EXPECT_EQ(in.Position(), bytes.size());
}

TEST(ScripterSave, CommonEventsKeepTheirParallelPlace) {
  TScriptRig rig;
  rig.CommonEvent(1, Script({Tag("x"), Line(ecWait, 0, {1}), Tag("y")}), TLcfCommonEventItem::kTriggerParallel);
  rig.CommonEvent(2, Script({}));
  ASSERT_EQ(rig.commonEvents.Count(), 2u);
  // One frame runs the first tag and enters the wait, so the index rests on the third line. A wait
  // of 1 is 6 frames, of which this frame used one, leaving 5.
  rig.commonEvents.UpdateParallel();
  const auto bytes = rig.commonEvents.SaveToBytes();
  TLcfgCommonEvent loaded;
  // The copy is linked to the same database, which supplies the scripts of the two common events.
  loaded.SetLinks(&rig.rt.DataBase->commonEvents, &rig.rt.System, &rig.interpreters);
  TMemoryStream in(bytes);
  loaded.LoadFromStream(in);
  ASSERT_EQ(loaded.Count(), 2u);
  auto* scripter = dynamic_cast<TLcfgRegularScripter*>(loaded.Item(0).Interpreter.get());
  ASSERT_NE(scripter, nullptr);
  ASSERT_TRUE(scripter->IsRunning());
  EXPECT_EQ(scripter->Top()->Index, 2);
  EXPECT_EQ(scripter->WaitFrames, 5);
}

TEST(ScripterSave, MalformedRecords) {
  TScriptRig rig;
  rig.main.Push(Script({Tag("a")}));
  const std::vector<uint8_t> good = Saved(rig.main);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool fails;
  } cases[] = {
      {"empty", {}, true},
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)), true},
      // One frame whose script block ends inside a line.
      {"bad script", {1, 7, 1, 1, 2, 2, 0xCE, 0x7E, 0, 0}, true},
      // A frame with a negative index and a huge branch length.
      {"bad index", {1, 12, 1, 1, 11, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 21, 1, 0x7F, 0, 0}, false},
      {"frame count larger than the data", {1, 3, 0x8F, 0xFF, 0x7F, 0}, false},
      {"key variable of garbage", {22, 3, 0xFF, 0xFF, 0xFF, 0}, false},
      {"negative wait", {31, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0}, false},
  };
  for (const Case& c : cases) {
    TLcfgScripter loaded(rig.host);
    try {
      Load(loaded, c.bytes);
      // A load that returns must belong to a case marked as harmless. Only EReadError is caught,
      // so another kind of exception fails the test.
      EXPECT_FALSE(c.fails) << c.name;
    } catch (const EReadError&) {
      EXPECT_TRUE(c.fails) << c.name;
    }
    // Whatever was read runs without reading outside its lines.
    loaded.Trace = rig.main.Trace;
    if (!c.fails) {
      // The negative wait in the table must have been brought up to 0 or more by the load.
      EXPECT_GE(loaded.WaitFrames, 0) << c.name;
      for (int i = 0; i < 3; ++i) loaded.RunMain();
    }
  }
}

}  // namespace
}  // namespace vsk
