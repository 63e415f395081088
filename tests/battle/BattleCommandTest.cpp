// The battle scene's command input with keys pressed: choosing among ready
// members in the status window, the way back to the party command and the
// windows' slides, the small-window setting, the command window giving way
// to the lists and target choices, and the states of the monster aimed at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "battle/BattleSceneRig.h"
#include "input/MultiInput.h"
#include "platform/Keys.h"
#include "script/EventCode.h"
#include "script/ScriptRig.h"

namespace vsk {
namespace {

using test::TBattleRig;
using Scene = TLcfBattleScene;

constexpr int kUp = 38, kRight = 39, kDown = 40;
enum : int32_t { kAttackCommand = 1, kSkillCommand = 2, kDefendCommand = 3 };


// The rig with a keyboard, the hero and actor 2 in the party, and the
// commands attack, skills and defend (then the row entry).
struct TInputRig : TBattleRig {
  explicit TInputRig(int layout, const std::function<void(TLcfDataBase&)>& adjust = {})
      : TBattleRig([&](TLcfDataBase& db) {
          db.battle.layout = layout;
          db.battle.battleCommands.Find(kAttackCommand)->type = TLcfBattleCMDItem::kAttack;
          db.battle.battleCommands.Find(kSkillCommand)->type = TLcfBattleCMDItem::kSkill;
          db.battle.battleCommands.Find(kDefendCommand)->type = TLcfBattleCMDItem::kDefend;
          for (int id = 1; id <= 2; ++id) {
            TLcfPlayerItem& a = *db.actors.Find(id);
            a.battleCommands.ids[0] = kAttackCommand;
            a.battleCommands.ids[1] = kSkillCommand;
            a.battleCommands.ids[2] = kDefendCommand;
            a.battleCommands.ids[3] = 0;
          }
          db.monsters.Find(1)->defense = 999;  // the fight does not end
          if (adjust) adjust(db);
        }) {
    UseKeys();
    // The rest of the window context as the game wires it.
    rt.Windows.SceneId = [this] { return int(rt.System.Scene); };
    rt.Windows.SmallBattleWindows = [this] { return rt.DataBase->battle.smallWindows != 0; };
    data->PartyInfo.AddMember(2);
  }

  // One main-loop frame with a key pressed at its start and held through it.
  void Frame(int vk = 0) {
    if (vk) keys.down[size_t(vk)] = true;
    rt.Input->Sample();
    rt.Input->Update();
    battle->Update();
    keys.down.reset();
    rt.Input->Sample();
  }
  bool RunUntil(const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames && !done(); ++i) Frame();
    return done();
  }
  // Started, Fight chosen (outside the traditional layout), and both members
  // ready to take a command.
  void ToBothReady() {
    battle->Update();
    if (rt.DataBase->battle.layout != blTraditional) Frame(kVkReturn);
    ASSERT_TRUE(RunUntil([&] { return battle->InputQueue().size() == 2; }));
    Frame();
  }
  // The member under the status cursor taken and its command window ready.
  void TakeMember() {
    Frame(kVkReturn);
    ASSERT_EQ(battle->Phase(), Scene::phActorCommand);
    ASSERT_TRUE(RunUntil([&] { return battle->ActorCommandWindow().IsActive(); }, 20));
  }
};

const int kChoosingLayouts[] = {blAlternative, blGauge};

TEST(BattleCommands, StatusWindowChoosesAmongReadyMembersAndCancelLeadsBackToThePartyCommand) {
  for (int layout : kChoosingLayouts) {
    TInputRig rig(layout);
    rig.ToBothReady();
    const auto& status = rig.battle->StatusWindow();
    const auto& command = rig.battle->ActorCommandWindow();
    // Nobody is taken without a decision: the cursor rests on the first
    // ready member, whose commands show without taking input, and it flashes.
    rig.Frame();
    EXPECT_EQ(rig.battle->Phase(), Scene::phRunning) << layout;
    ASSERT_TRUE(status.CursorShown) << layout;
    const int first = rig.battle->InputQueue().front();
    EXPECT_EQ(status.Cursor, first) << layout;
    EXPECT_TRUE(command.Exists()) << layout;
    EXPECT_FALSE(command.InputEnabled) << layout;
    EXPECT_GT(rig.data->PartyInfo.Member(first)->flashStrength, 0) << layout;
    // Up and down go round the ready members.
    rig.Frame(kDown);
    EXPECT_EQ(status.Cursor, 1 - first) << layout;
    rig.Frame(kUp);
    EXPECT_EQ(status.Cursor, first) << layout;
    rig.Frame(kDown);
    // A decision takes the member under the cursor.
    rig.TakeMember();
    EXPECT_TRUE(command.InputEnabled) << layout;
    rig.Frame(kVkReturn);  // attack: the monster to aim at
    EXPECT_EQ(rig.battle->Phase(), Scene::phActorCommand) << layout;
    rig.Frame(kVkReturn);
    EXPECT_EQ(rig.battle->Phase(), Scene::phRunning) << layout;
    EXPECT_EQ(rig.battle->LastCommandActor(), 2 - first) << layout;
    // The other member: taken, then given back; it stays unchosen until a
    // second cancel opens the party command.
    ASSERT_TRUE(rig.RunUntil([&] { return status.CursorShown && status.Cursor == first; }, 20)) << layout;
    rig.TakeMember();
    rig.Frame(kVkEscape);
    for (int i = 0; i < 5; ++i) rig.Frame();
    EXPECT_EQ(rig.battle->Phase(), Scene::phRunning) << layout;
    EXPECT_FALSE(command.InputEnabled) << layout;
    rig.Frame(kVkEscape);
    EXPECT_EQ(rig.battle->Phase(), Scene::phPartyCommand) << layout;
    EXPECT_TRUE(rig.battle->PartyCommandWindow().IsActive()) << layout;
    EXPECT_TRUE(rig.battle->PartyCommandWindow().InputEnabled) << layout;
  }
}

TEST(BattleCommands, WindowsSlideLeftForTheFightAndBackForThePartyCommand) {
  struct Case {
    int layout;
    bool commandSlides;  // the actor command stands in the sliding row
  } cases[] = {{blAlternative, true}, {blGauge, false}};
  for (const Case& c : cases) {
    TInputRig rig(c.layout);
    std::vector<std::array<int, 3>> frames;
    rig.battle->Update();  // the start
    rig.host.OnWait = [&] {
      const auto& command = rig.battle->ActorCommandWindow();
      frames.push_back({rig.battle->PartyCommandWindow().X, rig.battle->StatusWindow().X,
                        command.Exists() ? command.X : 999});
    };
    rig.Frame(kVkReturn);
    ASSERT_GE(frames.size(), 9u);
    for (int i = 1; i <= 9; ++i) {
      EXPECT_EQ(frames[size_t(i - 1)][0], -8 * i - 4) << c.layout << " frame " << i;
      EXPECT_EQ(frames[size_t(i - 1)][1], 72 - 8 * i) << c.layout << " frame " << i;
    }
    EXPECT_EQ(rig.battle->StatusWindow().X, 0);
    EXPECT_EQ(rig.battle->StatusWindow().Width, 244);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.battle->ActorCommandWindow().Exists(); }));
    frames.clear();
    rig.Frame(kVkEscape);
    ASSERT_EQ(frames.size(), 9u) << c.layout;
    for (int n = 8; n >= 0; --n) {
      const auto& f = frames[size_t(8 - n)];
      EXPECT_EQ(f[0], -8 * n) << c.layout << " n " << n;
      EXPECT_EQ(f[1], 76 - 8 * n) << c.layout << " n " << n;
      EXPECT_EQ(f[2], c.commandSlides ? 320 - 8 * n : 999) << c.layout << " n " << n;
    }
    EXPECT_EQ(rig.battle->Phase(), Scene::phPartyCommand);
    EXPECT_FALSE(rig.battle->ActorCommandWindow().Exists());
    // Fight again: the first ready member's commands come in from the right
    // in the alternative layout.
    frames.clear();
    rig.Frame(kVkReturn);
    ASSERT_GE(frames.size(), 9u);
    for (int i = 1; i <= 9; ++i)
      EXPECT_EQ(frames[size_t(i - 1)][2], c.commandSlides ? 316 - 8 * i : 999) << c.layout << " frame " << i;
  }
}

TEST(BattleCommands, SmallWindowsStandTwelveLowerAndSixtyEightHigh) {
  struct Case {
    int layout;
    int commandX, commandY;
  } cases[] = {{blTraditional, 28, 172}, {blAlternative, 244, 172}, {blGauge, 0, 92}};
  for (const Case& c : cases) {
    TInputRig rig(c.layout, [](TLcfDataBase& db) { db.battle.smallWindows = 1; });
    rig.battle->Update();
    auto expectSmall = [&](const TLcfWindow& w, const char* name) {
      EXPECT_EQ(w.Height, 68) << c.layout << " " << name;
      EXPECT_EQ(w.ItemHeight, c.layout == blGauge && &w == &rig.battle->StatusWindow() ? 52 : 15)
          << c.layout << " " << name;
      EXPECT_EQ(w.TopMargin, 3) << c.layout << " " << name;
    };
    EXPECT_EQ(rig.battle->StatusWindow().Y, 172) << c.layout;
    expectSmall(rig.battle->StatusWindow(), "status");
    if (c.layout == blTraditional) {
      EXPECT_EQ(rig.battle->MonsterWindow().Y, 172);
      expectSmall(rig.battle->MonsterWindow(), "monsters");
    } else {
      EXPECT_EQ(rig.battle->PartyCommandWindow().Y, 172) << c.layout;
      expectSmall(rig.battle->PartyCommandWindow(), "party command");
    }
    rig.ToBothReady();
    const TLcfCommandWindow2& command = rig.battle->ActorCommandWindow();
    ASSERT_TRUE(command.Exists()) << c.layout;
    EXPECT_EQ(command.X, c.commandX) << c.layout;
    EXPECT_EQ(command.Y, c.commandY) << c.layout;
    expectSmall(command, "actor command");
  }
}

TEST(BattleCommands, CommandWindowGivesWayToListsAndTargetsAndComesBackOnItsCommand) {
  struct Case {
    const char* name;
    int cursor;  // the command chosen: 0 attack, 1 skills
    int list;    // the list it opens
  } cases[] = {{"attack: the monster to aim at", 0, 0}, {"skills: the skill list", 1, 1}};
  for (int layout : {int(blTraditional), int(blAlternative), int(blGauge)})
    for (const Case& c : cases) {
      TInputRig rig(layout);
      rig.ToBothReady();
      if (layout != blTraditional) rig.TakeMember();
      ASSERT_TRUE(rig.RunUntil([&] { return rig.battle->ActorCommandWindow().IsActive(); }, 20));
      if (c.cursor == 1) rig.Frame(kDown);
      rig.Frame(kVkReturn);
      EXPECT_EQ(rig.battle->SubWindow(), c.list) << layout << " " << c.name;
      EXPECT_FALSE(rig.battle->ActorCommandWindow().Exists()) << layout << " " << c.name;
      for (int i = 0; i < 3; ++i) rig.Frame();
      EXPECT_FALSE(rig.battle->ActorCommandWindow().Exists()) << layout << " " << c.name;
      rig.Frame(kVkEscape);
      EXPECT_EQ(rig.battle->SubWindow(), 0) << layout << " " << c.name;
      ASSERT_TRUE(rig.battle->ActorCommandWindow().Exists()) << layout << " " << c.name;
      EXPECT_TRUE(rig.battle->ActorCommandWindow().InputEnabled) << layout << " " << c.name;
      EXPECT_EQ(rig.battle->ActorCommandWindow().Cursor, c.cursor) << layout << " " << c.name;
      EXPECT_EQ(rig.battle->Phase(), Scene::phActorCommand) << layout << " " << c.name;
    }
}

TEST(BattleCommands, TraditionalListsShowOverTheMonsterListAndUnderTheirTargetWindows) {
  TInputRig rig(blTraditional);
  rig.Actor(1).LearnSkill(test::kFireball);
  rig.Actor(1).MP = 99;
  rig.ToBothReady();
  ASSERT_EQ(rig.battle->Phase(), Scene::phActorCommand);
  rig.Frame(kDown);
  rig.Frame(kVkReturn);  // skills
  ASSERT_EQ(rig.battle->SubWindow(), 1);
  for (int i = 0; i < 10; ++i) rig.Frame();
  EXPECT_FALSE(rig.battle->MonsterListShown());
  EXPECT_FALSE(rig.battle->TargetStatusShown());
  rig.Frame(kVkReturn);  // Heal: a member to choose
  EXPECT_TRUE(rig.battle->TargetStatusShown());
  EXPECT_FALSE(rig.battle->MonsterListShown());
  rig.Frame(kVkEscape);
  EXPECT_FALSE(rig.battle->TargetStatusShown());
  rig.Frame(kRight);
  rig.Frame(kVkReturn);  // Fireball: a monster to aim at
  EXPECT_TRUE(rig.battle->MonsterListShown());
  rig.Frame(kVkEscape);
  EXPECT_FALSE(rig.battle->MonsterListShown());
  EXPECT_EQ(rig.battle->SubWindow(), 1);
}

TEST(BattleCommands, MonsterAimedAtShowsUpToFiveOfItsStatesInTheirColours) {
  TInputRig rig(blAlternative, [](TLcfDataBase& db) {
    for (int id = 2; id <= 7; ++id) {
      TLcfStatusItem& s = *db.states.Get(id);
      s.name = "S" + std::to_string(id);
      s.priority = 50 + id;  // none outranks another
      s.color = id;
    }
    TLcfMonGroupMonsterItem& second = *db.troops.Get(1)->members.Get(2);
    second.monsterId = 1;
    second.x = 200;
    second.y = 100;
  });
  rig.ToBothReady();
  for (int id = 2; id <= 7; ++id) rig.Monster(0).AddState(id);
  rig.TakeMember();
  rig.Frame(kVkReturn);  // attack
  rig.Frame();
  const TLcfBattleMessageWindow& states = rig.battle->StateWindow();
  ASSERT_TRUE(states.Exists());
  const std::vector<std::pair<std::string, int>> expected = {{"S7", 7}, {"S6", 6}, {"S5", 5}, {"S4", 4}, {"S3", 3}};
  EXPECT_EQ(states.States(), expected);
  // The other slime has none: no state line.
  rig.Frame(kDown);
  rig.Frame();
  EXPECT_EQ(rig.battle->MonsterWindow().SelectedTroopIndex(), 1);
  EXPECT_FALSE(states.Exists());
  rig.Frame(kUp);
  rig.Frame();
  EXPECT_TRUE(states.Exists());
}

TEST(BattleCommands, EndTextsShowNoChoiceCursor) {
  // The party falls (or the last monster does) while a member's command or
  // target is being chosen: the end's texts show no cursor in the status
  // window, no monster list cursor and no command window.
  struct Case {
    const char* name;
    int layout;
    bool partyFalls;     // else the monster falls: the victory
    bool aimAtAMember;   // the traditional layout's member cursor: a target
  } cases[] = {
      {"defeat, alternative: the member under the cursor", blAlternative, true, false},
      {"defeat, gauge: the member under the cursor", blGauge, true, false},
      {"defeat, traditional: a member aimed at", blTraditional, true, true},
      {"victory, gauge: the member under the cursor", blGauge, false, false},
      {"victory, traditional: a member aimed at", blTraditional, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TInputRig rig(c.layout, [](TLcfDataBase& db) { db.vocabulary.defeat = "Defeated."; });
    rig.Actor(1).LearnSkill(test::kHeal);
    rig.Actor(1).MP = 99;
    rig.ToBothReady();
    if (c.layout != blTraditional) {
      ASSERT_TRUE(rig.battle->StatusWindow().CursorShown);
    } else if (c.aimAtAMember) {
      rig.Frame(kDown);
      rig.Frame(kVkReturn);  // skills
      rig.Frame(kVkReturn);  // Heal: a member to choose
      ASSERT_TRUE(rig.battle->TargetStatusShown());
      ASSERT_TRUE(rig.battle->StatusWindow().CursorShown);
    }
    if (c.partyFalls)
      for (int id = 1; id <= 2; ++id) rig.Actor(id).AddState(kDeathState);
    else
      rig.Monster(0).AddState(kDeathState);
    const int ending = c.partyFalls ? Scene::rsDefeat : Scene::rsVictory;
    int endFrames = 0, cursorFrames = 0;
    struct Seen {};
    rig.EachFrame = [&] {
      const TLcfBattleScene& b = *rig.battle;
      if (b.ResultState() != ending || !rig.rt.MessageWindow.Exists()) return;
      if (b.StatusWindow().CursorShown || b.MonsterWindow().CursorShown || b.ActorCommandWindow().Exists() ||
          b.SubWindow() != 0)
        ++cursorFrames;
      if (++endFrames == 30) throw Seen{};
    };
    try {
      rig.RunUntil([] { return false; }, 400);
    } catch (const Seen&) {
    }
    EXPECT_EQ(endFrames, 30);
    EXPECT_EQ(cursorFrames, 0);
  }
}

TEST(BattleCommands, TraditionalMonsterListNamesTheLivingMonstersAtAllTimes) {
  // A second slime; the first falls while nobody is choosing a target.
  TInputRig rig(blTraditional, [](TLcfDataBase& db) {
    TLcfMonGroupMonsterItem& second = *db.troops.Get(1)->members.Get(2);
    second.monsterId = 1;
    second.x = 200;
    second.y = 100;
  });
  rig.battle->Update();
  rig.Frame();
  ASSERT_EQ(rig.battle->MonsterWindow().Monsters().size(), 2u);
  rig.Monster(0).AddState(kDeathState);
  rig.Frame();
  const std::vector<TBattleMonsterEntry> living = {{"Slime", 1}};
  EXPECT_EQ(rig.battle->MonsterWindow().Monsters(), living);
  EXPECT_EQ(rig.battle->Phase(), Scene::phRunning);
}

TEST(BattleCommands, GaugeLayoutHandsTheStatusWindowEachMembersFace) {
  for (int layout : {int(blAlternative), int(blGauge)}) {
    TInputRig rig(layout);
    rig.battle->Update();
    const auto& rows = rig.battle->StatusWindow().Rows();
    ASSERT_EQ(rows.size(), 2u);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(rows[size_t(i)].Face, layout == blGauge ? &rig.data->PartyInfo.FaceSheet(i) : nullptr) << layout;
  }
}

TEST(BattleCommands, TraditionalLayoutOpensItsWindowsOnlyOnceTheStartPagesRan) {
  TInputRig rig(blTraditional, [](TLcfDataBase& db) {
    test::AddTroopPage(db, TLcfBattleEventTrigger::kSwitchA, Script({Line(ecWait, 0, {10})})).trigger.switchA = 1;
    db.vocabulary.battleStart = "Monsters!";
  });
  rig.rt.System.SetSwitch(1, 1);
  int frames = 0, windows = 0;
  rig.host.OnWait = [&] {
    ++frames;
    const TLcfBattleScene& b = *rig.battle;
    if (b.StatusWindow().Exists() || b.MonsterWindow().Exists() || b.ActorCommandWindow().Exists() ||
        b.PartyCommandWindow().Exists() || b.SubWindow() != 0)
      ++windows;
  };
  rig.battle->Update();  // the start: its line, then the page's second of waiting
  EXPECT_GE(frames, 60);
  EXPECT_EQ(windows, 0);
  EXPECT_TRUE(rig.battle->StatusWindow().Exists());
  EXPECT_TRUE(rig.battle->MonsterWindow().Exists());
  EXPECT_FALSE(rig.battle->PartyCommandWindow().Exists());
}

}  // namespace
}  // namespace vsk
