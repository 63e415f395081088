/*
 * Exercises TLcfgSystem without a running game: switches and variables, saving and loading,
 * overrides of the database values, and calls for sound and music. FakeDefaults takes the place of
 * the database, and the TSystemServices callbacks write to a log or a counter, so the tests can
 * check which calls were made and in what order. An override that is not set is an empty name or
 * 255, and reading then falls back to the defaults.
 */
#include <gtest/gtest.h>

#include "shell/LGD_System.h"

namespace vsk {
namespace {

class FakeDefaults : public ISystemDefaults {
 public:
  FakeDefaults() {
    // All kinds share one name except battle music, so a test can see that the value it gets
    // belongs to the kind it asked for.
    for (auto& m : music) m.name = "db";
    for (auto& s : sound) s.name = "dbsound";
    battle().name = "Battle1";
  }
  TLcfMusic& battle() { return music[mkBattle]; }
  std::string SystemName() const override { return "System"; }
  std::string System2Name() const override { return "System2"; }
  bool ShowFrame() const override { return false; }
  std::string FrameName() const override { return "Frame"; }
  int32_t MessageStretch() const override { return 0; }
  int32_t FontId() const override { return 0; }
  const TLcfMusic& Music(TMusicKind k) const override { return music[k]; }
  const TLcfSound& Sound(TSoundKind k) const override { return sound[k]; }
  // The default depends on the kind, so reading the wrong kind gives a different number.
  uint8_t Transition(TTransitionKind k) const override { return uint8_t(k + 1); }
  std::array<TLcfMusic, kMusicKinds> music;
  std::array<TLcfSound, kSoundKinds> sound;
};

TEST(SystemState, SwitchesAndVariablesFollowTheirRules) {
  TLcfgSystem s;
  s.SetSwitchCount(100);
  EXPECT_EQ(s.GetSwitch(0), 0);
  // Ids start at 1, so writing 0 or -3 is ignored, while 5000 lies above the count of 100 and
  // makes the list grow. The entries in between read as 0.
  s.SetSwitch(0, 1);
  s.SetSwitch(-3, 1);
  s.SetSwitch(5000, 1);
  EXPECT_EQ(s.SwitchCount(), 5000);
  EXPECT_EQ(s.GetSwitch(5000), 1);
  EXPECT_EQ(s.GetSwitch(4999), 0);
  // Huge ids from a script never allocate.
  s.SetSwitch(2000000000, 1);
  s.SetVariable(100001, 5);
  EXPECT_EQ(s.SwitchCount(), 5000);
  EXPECT_EQ(s.VariableCount(), 0);
  EXPECT_EQ(s.GetVariable(100001), 0);
  s.SetVariable(3, -9);
  EXPECT_EQ(s.GetVariable(3), -9);
  EXPECT_EQ(s.VariableCount(), 3);
}

TEST(SystemState, DefaultsWriteOnlyTheAlwaysWrittenChunks) {
  TLcfgSystem s;
  TLcfgSystem t;
  TMemoryStream in(s.SaveToBytes());
  t.LoadFromStream(in);
  // Loading must lose nothing and add nothing, so a second save gives the same bytes as the first.
  EXPECT_EQ(t.SaveToBytes(), s.SaveToBytes());
  EXPECT_EQ(t.messagePosition, 2);
  EXPECT_EQ(t.lastSaveSlot, 1);
  // The two names differ in meaning: "(OFF)" is a choice of silence, while an empty override means
  // that the database decides.
  EXPECT_EQ(t.currentMusic.name, "(OFF)");
  EXPECT_EQ(t.musicOverrides[mkTitle].name, "");
  EXPECT_EQ(t.transitionOverrides[3], 255);
}

TEST(SystemState, RoundTripKeepsSwitchesVariablesAndOverrides) {
  TLcfgSystem s;
  s.SetSwitch(3, 1);
  s.SetVariable(2, 1234567);
  s.faceName = "Face1";
  s.musicOverrides[mkBattle].name = "Fight";
  s.soundOverrides[skItem].name = "Item";
  s.transitionOverrides[tkBattleEndShow] = 7;
  s.Scene = 5;
  // Loading into a second object makes sure that the values come from the bytes and not from what
  // the first one still holds.
  TLcfgSystem t;
  TMemoryStream in(s.SaveToBytes());
  t.LoadFromStream(in);
  EXPECT_EQ(t.GetSwitch(3), 1);
  EXPECT_EQ(t.GetVariable(2), 1234567);
  EXPECT_EQ(t.faceName, "Face1");
  EXPECT_EQ(t.musicOverrides[mkBattle].name, "Fight");
  EXPECT_EQ(t.soundOverrides[skItem].name, "Item");
  EXPECT_EQ(t.transitionOverrides[tkBattleEndShow], 7);
  EXPECT_EQ(t.Scene, 5);
}

TEST(SystemState, SaveCountsThatDisagreeWithTheirBlocks) {
  // switchCount 6 with a 2-byte block; variableCount far too large.
  TMemoryStream in(std::vector<uint8_t>{31, 1, 6, 32, 2, 1, 1, 33, 4, 0x8F, 0xFF, 0xFF, 0x7F, 34, 4, 9, 0, 0, 0, 0});
  TLcfgSystem s;
  s.LoadFromStream(in);
  EXPECT_EQ(s.SwitchCount(), 6);
  EXPECT_EQ(s.GetSwitch(2), 1);
  // The stored count decides how many switches exist. Switch 6 is in range but has no byte in the
  // block, so it reads 0.
  EXPECT_EQ(s.GetSwitch(6), 0);
  // A count that is too large is cut to the limit before it can size the list, and variables past
  // the end of the block read 0.
  EXPECT_EQ(s.VariableCount(), TLcfgSystem::kMaxSwitchOrVariableId);
  EXPECT_EQ(s.GetVariable(1), 9);
  EXPECT_EQ(s.GetVariable(100000), 0);
}

TEST(SystemState, OverridesEqualToTheDatabaseAreCleared) {
  FakeDefaults db;
  TLcfgSystem s;
  s.SetDefaults(&db);
  // Setting the database's own value stores no override, so the getter below still answers through
  // the defaults.
  s.SetMusic(mkBattle, db.battle());
  EXPECT_EQ(s.musicOverrides[mkBattle].name, "");
  EXPECT_EQ(s.Music(mkBattle).name, "Battle1");
  TLcfMusic other = db.battle();
  // One differing field is enough for the whole entry to be kept as an override.
  other.volume = 80;
  s.SetMusic(mkBattle, other);
  EXPECT_EQ(s.Music(mkBattle).volume, 80);
  // 2 is what FakeDefaults returns for this kind, so the override is reset to 255; 9 differs and
  // is stored.
  s.SetTransition(tkTeleportShow, 2);
  EXPECT_EQ(s.transitionOverrides[tkTeleportShow], 255);
  EXPECT_EQ(s.Transition(tkTeleportShow), 2);
  s.SetTransition(tkTeleportShow, 9);
  EXPECT_EQ(s.Transition(tkTeleportShow), 9);
  s.SetSystemGraphic("System", 0, 0);
  EXPECT_EQ(s.systemNameOverride, "");
  s.SetSystemGraphic("Blue", 1, 1);
  EXPECT_EQ(s.SystemName(), "Blue");
  EXPECT_EQ(s.MessageStretch(), 1);
}

TEST(SystemState, SystemSoundSetterReleasesOldAndCachesNew) {
  FakeDefaults db;
  TLcfgSystem s;
  s.SetDefaults(&db);
  std::vector<std::string> log;
  TSystemServices svc;
  svc.CacheSound = [&](const TLcfSound& x) { log.push_back("cache " + x.name); };
  svc.ReleaseSound = [&](const TLcfSound& x) { log.push_back("release " + x.name); };
  s.SetServices(svc);
  TLcfSound beep;
  beep.name = "Beep";
  s.SetSound(skCursor, beep);
  s.SetSound(skItem, beep);  // not one of the cached interface sounds
  // Without an override the sound in use was the database's, so that one is released before the
  // new one is cached. The item sound leaves no line in the log.
  EXPECT_EQ(log, (std::vector<std::string>{"release dbsound", "cache Beep"}));
}

TEST(SystemState, PlayMusicOnlyAdjustsTheMusicAlreadyPlaying) {
  TLcfgSystem s;
  std::vector<std::string> log;
  TSystemServices svc;
  svc.Resolve = [](const std::string& folder, const std::string& name) -> std::optional<std::filesystem::path> {
    if (name == "Missing") return std::nullopt;
    return std::filesystem::path(folder) / name;
  };
  svc.StartMusic = [&](const std::filesystem::path& p, const TLcfMusic&) { log.push_back("start " + p.string()); };
  svc.AdjustMusic = [&](const TLcfMusic& m) { log.push_back("adjust " + std::to_string(m.volume)); };
  svc.StopMusic = [&] { log.push_back("stop"); };
  svc.FadeOutMusic = [&](int32_t ms) { log.push_back("fade " + std::to_string(ms)); };
  svc.ResetTiming = [&] { log.push_back("timing"); };
  s.SetServices(svc);
  TLcfMusic town;
  town.name = "Town";
  s.PlayMusic(town);
  town.volume = 70;
  s.PlayMusic(town);
  s.StopMusic();
  s.PlayMusic(town);
  s.FadeOutMusic(500);
  s.FadeOutMusic(500);  // already stopped: nothing
  TLcfMusic missing;
  missing.name = "Missing";
  s.PlayMusic(missing);
  // Music starts only when the name changes or after a stop; adjust and timing follow on every
  // call. The second Town call therefore logs just "adjust 70" and "timing", and the one after
  // StopMusic starts again. A fade logs a stop as well. The missing file gets no start but is
  // still adjusted, with its own volume of 100.
  const std::vector<std::string> expected = {
      "start Music/Town", "adjust 100", "timing", "adjust 70", "timing", "stop", "start Music/Town", "adjust 70",
      "timing",           "fade 500",   "stop",   "adjust 100", "timing"};
  EXPECT_EQ(log, expected);
  // Playing clears the stopped mark even if the file was not found.
  EXPECT_EQ(s.musicStopped, 0);
}

TEST(SystemState, SoundOffAndMissingPlayNothing) {
  TLcfgSystem s;
  int played = 0;
  TSystemServices svc;
  // This resolver would accept "(OFF)" as a file name, so a count of 1 shows that the name is
  // caught before the sound is played.
  svc.Resolve = [](const std::string&, const std::string& name) -> std::optional<std::filesystem::path> {
    if (name == "none") return std::nullopt;
    return name;
  };
  svc.PlaySound = [&](const std::filesystem::path&, const TLcfSound&) { ++played; };
  s.SetServices(svc);
  TLcfSound snd;
  s.PlaySound(snd);  // "(OFF)"
  snd.name = "none";
  s.PlaySound(snd);
  snd.name = "ok";
  s.PlaySound(snd);
  EXPECT_EQ(played, 1);
}

}  // namespace
}  // namespace vsk
