/*
 * Runs the player's command line inside the test process and checks its exit status and output for
 * the save check and the save dump. Each test writes real slots through the fixture, runs a
 * command on them, then damages the files and runs it again. Status 0 goes with intact saves and 1
 * with a missing or damaged one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/Player.h"
#include "game/SaveFixture.h"

namespace vsk::test {
namespace {

struct SaveTools : SaveGameFixture {
  // The argument pointers lead into the strings of args, so args must not change once they are
  // collected. The program name goes in first because argument 0 is not an option. Both captures
  // end before the return, which lets the next run start its own.
  int Run(std::vector<std::string> args, std::string& out, std::string& err) {
    args.insert(args.begin(), "vsk_rt");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = RunPlayer(int(argv.size()), argv.data());
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return status;
  }
};

TEST_F(SaveTools, CheckReadsEverySaveAndReportsADamagedOneOnItsOwnLine) {
  std::string out, err;
  save->PartyInfo.GainGold(5);
  ASSERT_TRUE(save->SaveSlot(2));
  ASSERT_TRUE(save->SaveSlot(7));
  EXPECT_EQ(Run({"--game", dir.string(), "--check"}, out, err), 0) << out;
  // Intact saves are not mentioned in the output at all.
  EXPECT_EQ(out.find("Save0"), std::string::npos) << out;

  auto bytes = ReadAll(SlotFile(7));
  bytes.resize(bytes.size() - 4);
  WriteAll(SlotFile(7), bytes);
  // Slot 7 is a save with its tail cut off, while slot 9 is eleven bytes that were never a save.
  // Both must be reported without stopping the check, and slot 2 must stay unmentioned.
  WriteAll(SlotFile(9), {11, 'L', 'c', 'f', 'M', 'a', 'p', 'U', 'n', 'i', 't'});
  EXPECT_EQ(Run({"--game", dir.string(), "--check"}, out, err), 1);
  EXPECT_NE(out.find("error: Save07.lsd: save slot 7: "), std::string::npos) << out;
  EXPECT_NE(out.find("error: Save09.lsd: save slot 9: "), std::string::npos) << out;
  EXPECT_EQ(out.find("Save02.lsd"), std::string::npos) << out;
  EXPECT_NE(out.find("2 errors"), std::string::npos) << out;
}

TEST_F(SaveTools, DumpPrintsEachSectionOfASlotAndRefusesADamagedOne) {
  std::string out, err;
  save->PartyInfo.GainGold(4321);
  rt->System.SetVariable(2, 77);
  ASSERT_TRUE(save->SaveSlot(3));
  // Must succeed before going on, since the JSON parser throws on broken output.
  ASSERT_EQ(Run({"--game", dir.string(), "--dump", "save", "3"}, out, err), 0) << err;
  const auto doc = nlohmann::ordered_json::parse(out);
  EXPECT_EQ(doc["file"], "Save03.lsd");
  ASSERT_EQ(doc["sections"].size(), 15u);
  EXPECT_EQ(doc["sections"][0]["id"], 100);
  EXPECT_EQ(doc["sections"][0]["record"]["leaderName"], "Actor1");
  // Variables count from 1 and the dumped list from 0, so variable 2 is at index 1.
  EXPECT_EQ(doc["sections"][1]["record"]["variables"][1], 77);
  EXPECT_EQ(doc["sections"][9]["object"], "party");
  // Runtime records show their fields by name.
  EXPECT_EQ(doc["sections"][9]["record"]["gold"], 4321);
  EXPECT_EQ(doc["sections"][4]["record"]["MapId"], 1);
  EXPECT_EQ(doc["sections"][4]["record"]["X"], 3);
  EXPECT_EQ(doc["sections"][8]["record"][0]["level"], 1);
  EXPECT_EQ(doc["sections"][3]["record"].size(), 50u);  // the picture slots

  // Slot 4 was never saved, so the message names the slot; for the damaged slot 3 below it names
  // the file.
  EXPECT_EQ(Run({"--game", dir.string(), "--dump", "save", "4"}, out, err), 1);
  EXPECT_NE(err.find("slot 4"), std::string::npos) << err;
  auto bytes = ReadAll(SlotFile(3));
  bytes.resize(bytes.size() / 2);
  WriteAll(SlotFile(3), bytes);
  EXPECT_EQ(Run({"--game", dir.string(), "--dump", "save", "3"}, out, err), 1);
  EXPECT_NE(err.find("Save03.lsd"), std::string::npos) << err;
}

}  // namespace
}  // namespace vsk::test
