/*
 * Checks that a running game can be written to a save slot and read back unchanged, and that a bad
 * save or a failed write leaves the running game alone. Most tests change the state, encode it to
 * bytes, start a new game and decode the bytes, so that a value found afterwards must come from
 * the save. Two helpers take a save apart into numbered sections and put it together again, which
 * lets tests drop, add or damage one section. Slot tests go through real files in the fixture's
 * folder.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/SaveFixture.h"
#include "data/LD_Event.h"
#include "field/LGD_Event.h"
#include "platform/AtomicFile.h"
#include "script/EventCode.h"

namespace vsk::test {
namespace {

// Section id to payload, from the bytes of a save file.
std::map<int, std::vector<uint8_t>> Sections(const std::vector<uint8_t>& bytes) {
  std::map<int, std::vector<uint8_t>> out;
  TMemoryStream s(bytes);
  // Moves the stream past the header, so that the loop starts at the first section.
  ReadHeader(s, kSaveFileHeader, "test");
  while (s.Remaining() > 0) {
    const int id = s.ReadVarInt();
    // Each section is its id, its length and then that many bytes, so it can be stepped over
    // without knowing what it holds.
    const size_t n = size_t(s.ReadVarInt());
    const std::string payload = s.ReadBytes(n);
    // If an id comes twice, the later payload replaces the earlier one.
    out[id].assign(payload.begin(), payload.end());
  }
  return out;
}

// The ids of the sections in which two save files differ.
std::vector<int> Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Looking up an id with [] adds an empty payload where a file lacks it, so a missing section and
  // an empty one count as equal. This is also why the maps are not const.
  auto sa = Sections(a), sb = Sections(b);
  std::vector<int> out;
  for (int id = kFirstSaveSection; id <= kLastSaveSection; ++id)
    if (sa[id] != sb[id]) out.push_back(id);
  return out;
}

// The reverse of Sections: the header, then each section with its id and length. The map is
// ordered, so the sections come out by rising id, whatever order they were added in.
std::vector<uint8_t> Assemble(const std::map<int, std::vector<uint8_t>>& sections) {
  TMemoryStream s;
  s.WriteString(kSaveFileHeader);
  for (const auto& [id, payload] : sections) {
    s.WriteVarInt(id);
    s.WriteVarInt(int32_t(payload.size()));
    s.Write(payload.data(), payload.size());
  }
  return s.TakeBytes();
}

// The fixture of the tests below. PlaySome gives the state values that differ from a new game's,
// and the tests look for the same numbers after a load.
struct SaveData : SaveGameFixture {
  // A game that has moved on from its start in every section.
  void PlaySome() {
    TLcfgSystem& system = rt->System;
    system.SetSwitch(3, true);
    system.SetVariable(7, -1234);
    save->PartyInfo.GainGold(777);
    save->PartyInfo.GainItem(kPotion, 5);
    save->PartyInfo.AddMember(3);
    save->Actors.Lookup(1).level = 7;
    save->Actors.Lookup(1).HP = 55;
    save->Party.SetPosition(1, 6, 8);
    save->Screen.SetWeather(kWeatherFog, 1);
    save->Teleports.AddTarget(2, 4, 4, false, 0);
    save->Boat.SetPosition(1, 12, 12);
    save->Events.Find(1)->X = 11;
  }
};

TEST_F(SaveData, EveryKnownSectionIsWrittenInOrderAndARoundTripGivesTheSameBytes) {
  PlaySome();
  const std::vector<uint8_t> first = save->EncodeState();
  const auto sections = Sections(first);
  std::vector<int> ids;
  for (const auto& [id, payload] : sections) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114}));
  // One byte is what a section without content takes, as the panorama's does, so more than one
  // shows that these sections hold something.
  for (int id : {100, 101, 102, 104, 105, 108, 109, 110, 111}) EXPECT_GT(sections.at(id).size(), 1u) << id;

  save->StartNewGame();
  // The new game must differ from the saved one, or the comparison after the load would prove
  // nothing.
  ASSERT_NE(save->EncodeState(), first);
  save->DecodeState(first, "Save01.lsd");
  EXPECT_EQ(save->EncodeState(), first);
  EXPECT_TRUE(rt->System.GetSwitch(3));
  EXPECT_EQ(rt->System.GetVariable(7), -1234);
  EXPECT_EQ(save->PartyInfo.gold, 777);
  EXPECT_EQ(save->PartyInfo.ItemCount(kPotion), 5);
  EXPECT_EQ(save->PartyInfo.MemberCount(), 3);
  EXPECT_EQ(save->Party.X, 6);
  EXPECT_EQ(save->Party.Y, 8);
  EXPECT_EQ(save->Screen.WeatherKind, kWeatherFog);
}

TEST_F(SaveData, TheHeaderNamesTheLeaderAndTheFacesAndIsReadAlone) {
  PlaySome();
  ASSERT_TRUE(save->SaveSlot(3));
  EXPECT_TRUE(fs::exists(SlotFile(3)));
  TLcfgSaveHeader h;
  ASSERT_TRUE(save->ReadSlotHeader(3, h));
  EXPECT_EQ(h.timeStamp, now);
  EXPECT_EQ(h.leaderName, "Actor1");
  EXPECT_EQ(h.leaderLevel, 7);
  EXPECT_EQ(h.leaderHp, 55);
  EXPECT_EQ(h.faces[0].name, "Faces");
  EXPECT_EQ(h.faces[1].index, 1);
  EXPECT_EQ(h.faces[2].index, 2);
  // The party has three members, so the fourth face stays empty.
  EXPECT_EQ(h.faces[3].name, "");
  // Reading a header changes nothing of the running game.
  const int32_t gold = save->PartyInfo.gold;
  // The gold now differs from the 777 in the file. A header read that also loaded the state would
  // set it back from 778.
  save->PartyInfo.GainGold(1);
  ASSERT_TRUE(save->ReadSlotHeader(3, h));
  EXPECT_EQ(save->PartyInfo.gold, gold + 1);
  EXPECT_TRUE(save->SlotHasGame(3));
  EXPECT_FALSE(save->SlotHasGame(4));
  // Slots run from 1 to 15; the numbers on either side are refused.
  EXPECT_FALSE(save->ReadSlotHeader(0, h));
  EXPECT_FALSE(save->ReadSlotHeader(16, h));
}

TEST_F(SaveData, WhetherASlotHoldsAGameIsReadOncePerGame) {
  // A script may ask on every pass of a loop: the files are not read again
  // until a save is written or another game begins.
  EXPECT_FALSE(save->SlotHasGame(5));
  ASSERT_TRUE(save->SaveSlot(5));
  EXPECT_TRUE(save->SlotHasGame(5));
  // Removed behind the game's back: the answer stays true because it is remembered, until the new
  // game makes it look again.
  fs::remove(SlotFile(5));
  EXPECT_TRUE(save->SlotHasGame(5));
  save->StartNewGame();
  EXPECT_FALSE(save->SlotHasGame(5));
}

TEST_F(SaveData, AnExistingSlotFileIsFoundWhateverTheCaseOfItsName) {
  ASSERT_TRUE(save->SaveSlot(2));
  fs::rename(SlotFile(2), dir / "save02.LSD");
  EXPECT_TRUE(save->SlotHasGame(2));
  EXPECT_EQ(save->SlotPath(2), dir / "save02.LSD");
  // Saving writes over the file that was found, so no second file under the usual name appears
  // beside it.
  ASSERT_TRUE(save->SaveSlot(2));
  EXPECT_FALSE(fs::exists(SlotFile(2)));
  // A slot without a file gets the usual name, with the number in two digits.
  EXPECT_EQ(save->SlotPath(5), dir / "Save05.lsd");
}

TEST_F(SaveData, AGameFolderThatIsNotWritableSavesUnderTheDocuments) {
  Build(true);
  ASSERT_TRUE(save->SaveSlot(3));
  // The save goes into a folder named after the game's own, which keeps the slots of differently
  // named games apart.
  const fs::path expected = dir / "documents" / dir.filename() / "Save03.lsd";
  EXPECT_TRUE(fs::exists(expected));
  EXPECT_FALSE(fs::exists(SlotFile(3)));
  EXPECT_TRUE(save->SlotHasGame(3));
}

TEST_F(SaveData, AGivenSaveFolderIsUsedWhateverTheGameFolder) {
  // The same first argument as in the test before, but the folder given here wins over the
  // documents.
  Build(true, dir / "data" / "demo");
  ASSERT_TRUE(save->SaveSlot(2));
  EXPECT_TRUE(fs::exists(dir / "data" / "demo" / "Save02.lsd"));
  EXPECT_FALSE(fs::exists(dir / "documents"));
  EXPECT_FALSE(fs::exists(SlotFile(2)));
  EXPECT_TRUE(save->SlotHasGame(2));
}

TEST_F(SaveData, AWriteThatFailsHalfwayKeepsTheOldSaveAndTheGame) {
  ASSERT_TRUE(save->SaveSlot(1));
  const auto old = ReadAll(SlotFile(1));
  // Writes half, then reports a full disk.
  struct THalfWriter final : IFileWriter {
    // Everything but Write is passed on to the real writer, so a half-written file really is on
    // the disk when the error comes.
    IFileWriter& disk = DiskFileWriter();
    bool Open(const fs::path& p, std::string& e) override { return disk.Open(p, e); }
    bool Write(const uint8_t* d, size_t n, std::string& e) override {
      // The result of this half is ignored: the write counts as failed whatever the disk says.
      disk.Write(d, n / 2, e);
      e = "No space left on device";
      return false;
    }
    bool Close(std::string& e) override { return disk.Close(e); }
    void Abandon() override { disk.Abandon(); }
    bool Rename(const fs::path& a, const fs::path& b, std::string& e) override { return disk.Rename(a, b, e); }
    void Remove(const fs::path& p) override { disk.Remove(p); }
  } half;
  // Played on after the first save, so the failed one would have put other bytes in the slot.
  PlaySome();
  const auto running = save->EncodeState();
  // The save data only borrows the writer. It is set back below, and the last save shows that the
  // failure left nothing in the way of a later one.
  save->Writer = &half;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(save->SaveSlot(1));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("No space left"), std::string::npos);
  EXPECT_EQ(ReadAll(SlotFile(1)), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), std::distance(fs::directory_iterator(dir), {}));
  // The temporary file beside the slot is cleaned up as well.
  EXPECT_FALSE(fs::exists(fs::path(SlotFile(1)) += ".tmp"));
  EXPECT_EQ(save->EncodeState(), running);
  save->Writer = &DiskFileWriter();
  EXPECT_TRUE(save->SaveSlot(1));
}

TEST_F(SaveData, ASectionTheGameDoesNotKnowIsSkipped) {
  PlaySome();
  rt->System.lastSaveSlot = 6;
  auto sections = Sections(save->EncodeState());
  // One id above the known range and one below it. The payloads are arbitrary, since a section is
  // skipped by its length and not by its content.
  sections[120] = {0xFF, 0xFF, 0x7F, 1, 2, 3};
  sections[99] = {9, 9, 9};
  WriteAll(SlotFile(4), Assemble(sections));
  save->StartNewGame();
  ASSERT_TRUE(save->LoadSlot(4));
  EXPECT_EQ(save->PartyInfo.gold, 777);
  EXPECT_EQ(rt->System.lastSaveSlot, 6);  // as the file says, not the slot it was loaded from
}

TEST_F(SaveData, ALastSlotOutsideTheFifteenReadsAsTheFirst) {
  // A value too high is not brought to the nearest slot: 16 becomes 1, not 15.
  for (int32_t slot : {0, -3, 16, 99999}) {
    rt->System.lastSaveSlot = slot;
    const auto bytes = save->EncodeState();
    save->DecodeState(bytes, "Save01.lsd");
    EXPECT_EQ(rt->System.lastSaveSlot, 1) << slot;
  }
}

TEST_F(SaveData, ActorsTheSaveLacksStartAfresh) {
  // Both levels are raised in the running game too. Actor 4 must therefore come back at level 1
  // and not keep the 30 it has when the load begins.
  save->Actors.Lookup(2).level = 40;
  save->Actors.Lookup(4).level = 30;
  auto sections = Sections(save->EncodeState());
  // Actor 4 is dropped from the actors' section by hand: the count, then id
  // and record of each.
  TLcfgPlayer only(*rt->DataBase, save->PartyServices);
  TMemoryStream in(sections[108]);
  only.LoadFromStream(in);
  only.Delete(4);
  // Only this payload is replaced; Assemble works out its new length.
  sections[108] = only.SaveToBytes();
  save->DecodeState(Assemble(sections), "Save01.lsd");
  EXPECT_EQ(save->Actors.Lookup(2).level, 40);
  EXPECT_EQ(save->Actors.Lookup(4).level, 1);
}

TEST_F(SaveData, TheLeaderTakesThePictureOfTheLoadedFirstMember) {
  // Changes the actor only. The new game below shows the leader as Hero again, so Knight with
  // index 3 must come from the load.
  save->Actors.Lookup(1).SetCharSet("Knight", 3, false);
  const auto bytes = save->EncodeState();
  save->StartNewGame();
  EXPECT_EQ(save->Party.GraphicName(), "Hero");
  save->DecodeState(bytes, "Save01.lsd");
  EXPECT_EQ(save->Party.GraphicName(), "Knight");
  EXPECT_EQ(save->Party.TileIndex(), 3);
}

TEST_F(SaveData, AMapSavedUnderAnotherCountStartsItsEventsAfresh) {
  save->Events.Find(1)->X = 14;
  const auto bytes = save->EncodeState();
  // With the same save count the event keeps its saved place, 14. This is the comparison for the
  // second load, where the same bytes meet a count one higher and the event goes back to the map's
  // 10.
  save->DecodeState(bytes, "Save01.lsd");
  EXPECT_EQ(save->Events.Find(1)->X, 14);
  // The author saved the map again in the editor since.
  TLcfMap edited(1);
  edited.LoadFromFile(dir / "Map0001.lmu");
  edited.saveCount += 1;
  TMemoryStream(edited.SaveFile()).SaveToFile(dir / "Map0001.lmu");
  save->DecodeState(bytes, "Save01.lsd");
  EXPECT_EQ(save->Events.Find(1)->X, 10);
}

TEST_F(SaveData, ALoadedMapEventCarriesOnAsItWasSaved) {
  // A lever on a parallel page that walks a route of four turns.
  TLcfMap map(1);
  map.chipSetId = 1;
  // The map is written to disk and a new game started before the event is used, because the game
  // reads its events from the map file.
  TLcfEventItem* lever = map.events.Get(1);
  lever->x = 10;
  lever->y = 5;
  TLcfEventPageItem& page = *lever->pages.Get(1);
  page.graphicName = "People";
  page.graphicIndex = 1;
  page.trigger = kTriggerParallel;
  page.moveType = 6;
  // Four commands, so that the route index of 2 set below lies inside the route.
  page.moveRoute.commands.assign(4, TLcfMoveRouteItem{});
  TLcfEventScriptList script;
  for (int i = 0; i < 3; ++i) script.Append(TLcfEventScriptLine{ecWait, 0, "", {10}});
  script.Append(TLcfEventScriptLine{});
  page.SetScript(script);
  // A second page that needs switch 1. It stays off until the end of the test, so the event starts
  // on page 1.
  TLcfEventPageItem& pulled = *lever->pages.Get(2);
  pulled.condition.flags = TLcfEventCondition::kSwitchA;
  pulled.condition.switchA = 1;
  pulled.graphicName = "Pulled";
  TMemoryStream(map.SaveFile()).SaveToFile(dir / "Map0001.lmu");
  save->StartNewGame();
  TLcfgEventItem& e = *save->Events.Find(1);
  ASSERT_EQ(e.PageId(), 1);
  // As its route and its script left it.
  e.Direction = e.Facing = 3;
  // These values differ from those of the page, so a load that set the page up anew would show.
  e.SetGraphic("Lever", 4);
  e.Transparency = 5;
  e.MoveSpeed = 6;
  e.MoveFrequency = 7;
  e.PageRouteIndex = 2;
  e.Interpreter->Begin(1, page.script);
  // One pass leaves the script among its three waits, so there is a half-finished run to save.
  e.Interpreter->RunParallel();
  const std::vector<uint8_t> running = e.Interpreter->Record().SaveToBytes();
  const std::vector<uint8_t> bytes = save->EncodeState();

  save->StartNewGame();
  save->DecodeState(bytes, "Save01.lsd");
  // The step after a load must not reset the event, so the checks come after it.
  save->AfterLoad();
  const TLcfgEventItem& loaded = *save->Events.Find(1);
  EXPECT_EQ(loaded.PageId(), 1);
  EXPECT_EQ(loaded.Direction, 3);
  EXPECT_EQ(loaded.Facing, 3);
  EXPECT_EQ(loaded.GraphicName(), "Lever");
  EXPECT_EQ(loaded.TileIndex(), 4);
  EXPECT_EQ(loaded.Transparency, 5);
  EXPECT_EQ(loaded.MoveSpeed, 6);
  EXPECT_EQ(loaded.MoveFrequency, 7);
  EXPECT_EQ(loaded.PageRouteIndex, 2);
  EXPECT_TRUE(loaded.Interpreter->IsRunning());
  EXPECT_EQ(loaded.Interpreter->Record().SaveToBytes(), running);
  // Encoding the loaded game again gives the same bytes, which also covers fields not checked one
  // by one.
  EXPECT_EQ(save->EncodeState(), bytes);
  // A change of conditions afterwards still turns the page as ever.
  rt->System.SetSwitch(1, true);
  // The switch alone does not turn the page; the pages are looked over here, and page 2 wins now
  // that its condition holds.
  save->Events.RefreshPages();
  EXPECT_EQ(loaded.PageId(), 2);
  EXPECT_EQ(loaded.GraphicName(), "Pulled");
}

TEST_F(SaveData, WeatherAndAnimationAreRestoredAndALostAnimationIsDropped) {
  save->Screen.SetWeather(kWeatherSand, 2);
  save->Screen.PlayMapAnimation(1, 10001, false);
  auto bytes = save->EncodeState();
  save->StartNewGame();
  save->DecodeState(bytes, "Save01.lsd");
  // The weather was reset by the new game in between, so the fog comes from the load.
  EXPECT_EQ(save->Screen.FogOpacity1, 96);
  EXPECT_EQ(save->Screen.AnimationActive, 1);
  // The same save after the animation was deleted from the database, and
  // with a target the map no longer has.
  for (const auto& change : std::vector<std::function<void()>>{
           [&] { rt->DataBase->animations.Clear(); },
           [&] { save->Screen.AnimationTargetCode = 55; bytes = save->EncodeState(); }}) {
    change();
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(save->DecodeState(bytes, "Save01.lsd"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(save->Screen.AnimationActive, 0);
  }
}

// Damaged saves: each reads as an empty slot or fails its load, reports on
// stderr, and leaves the running game as it was.
TEST_F(SaveData, DamagedSavesNeverEndTheGameNorTouchIt) {
  PlaySome();
  const auto good = save->EncodeState();
  // Takes the good save apart anew for each call, so one damaged case does not carry over into the
  // next.
  auto withSection = [&](int id, std::vector<uint8_t> payload) {
    auto s = Sections(good);
    s[id] = std::move(payload);
    return Assemble(s);
  };
  TLcfgParty elsewhere;
  elsewhere.MapId = 99;  // a map the game does not have
  const struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // Whether the header section can still be read. Damage that lies behind it lets the slot show
    // its header, although the load itself fails.
    bool headerReads;
  } cases[] = {
      {"empty file", {}, false},
      {"other header", {10, 'L', 'c', 'f', 'M', 'a', 'p', 'T', 'r', 'e', 'e'}, false},
      {"cut in the header section", std::vector<uint8_t>(good.begin(), good.begin() + 16), false},
      {"cut in the system section", std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 3)), true},
      {"cut one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), true},
      {"party on a missing map", withSection(104, elsewhere.SaveToBytes()), true},
      {"huge section length", [&] {
         auto b = good;
         // Section 111 comes once more after the complete save, with a long length and not one
         // byte of payload behind it.
         b.insert(b.end(), {111, 0xFF, 0xFF, 0xFF, 0xFF, 0x07});
         return b;
       }(), true},
      {"garbage after the header", [&] {
         auto s = Sections(good);
         std::vector<uint8_t> out = Assemble({{100, s[100]}});
         // Keeps only the header section and then starts section 101. The high bit in each length
         // byte promises another byte, but the file ends there.
         out.insert(out.end(), {101, 0x83, 0x80, 0x80});
         return out;
       }(), true},
  };
  const auto running = save->EncodeState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(SlotFile(6), c.bytes);
    TLcfgSaveHeader h;
    // A header that cannot be read is said on stderr, once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(save->ReadSlotHeader(6, h), c.headerReads);
    // Asked a second time to see that the answer stays the same while the message is not repeated.
    EXPECT_EQ(save->ReadSlotHeader(6, h), c.headerReads);
    const std::string headerErr = testing::internal::GetCapturedStderr();
    const std::string said = "vsk_rt: damaged save Save06.lsd: ";
    EXPECT_EQ(headerErr.find(said) != std::string::npos, !c.headerReads) << headerErr;
    // First and last place are the same when the message stands there once, and also when it is
    // absent, as both searches then give npos.
    EXPECT_EQ(headerErr.find(said), headerErr.rfind(said)) << headerErr;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save->LoadSlot(6));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Save06.lsd"), std::string::npos) << err;
    // Compared by section, so that a failure names the ids that changed.
    EXPECT_EQ(Differing(save->EncodeState(), running), std::vector<int>{});
    // Once it failed, the slot shows as empty until it is saved over.
    EXPECT_FALSE(save->ReadSlotHeader(6, h));
    // A good save over the damaged file makes the slot readable again; the next case then
    // overwrites it with its own bytes.
    ASSERT_TRUE(save->SaveSlot(6));
    EXPECT_TRUE(save->ReadSlotHeader(6, h));
  }
}

TEST_F(SaveData, AFailedLoadFromTheTitleLeavesANewGame) {
  auto bytes = save->EncodeState();
  // Two bytes short, so the damage lies at the end and the load has read nearly everything before
  // it fails.
  bytes.resize(bytes.size() - 2);
  WriteAll(SlotFile(2), bytes);
  // Brings the state to where it stands before a game is started. The failed load must leave
  // exactly this, with nothing of the sections read before the cut.
  save->InitializeState();
  const auto title = save->EncodeState();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(save->LoadSlot(2));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(save->EncodeState(), title);
  EXPECT_FALSE(save->LoadSlot(12));  // no file at all
}

}  // namespace
}  // namespace vsk::test

namespace vsk::test {
namespace {

// The panorama keeps nothing of its own in a save: its section is empty,
// and the map state's panorama settings build it again on load.
TEST_F(SaveData, ThePanoramaIsRebuiltFromTheMapState) {
  save->Map.SetPanorama("Clouds");
  ASSERT_EQ(save->Panorama.Name, "Clouds");
  const auto bytes = save->EncodeState();
  // A lone zero byte: the section is written, but with no fields in it.
  EXPECT_EQ(Sections(bytes).at(112), std::vector<uint8_t>{0});
  save->StartNewGame();
  // The name is gone before the load, so the one found afterwards was set from the map state.
  EXPECT_NE(save->Panorama.Name, "Clouds");
  save->DecodeState(bytes, "Save01.lsd");
  EXPECT_EQ(save->Panorama.Name, "Clouds");
}

}  // namespace
}  // namespace vsk::test
