// The battle scene as the game wires it, on a database made in code:
// reflected skills, the action queue, the party's flight by event and party
// changes during a battle.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/BattleSceneRig.h"
#include "script/EventCode.h"
#include "script/ScriptRig.h"

namespace vsk {
namespace {

using test::AddTroopPage;
using test::TBattleRig;
using A = TLcfgUnitActItem;

constexpr int32_t kMirror = 9;  // a state that reflects skills

bool Queued(const TLcfBattleScene& battle, TBattlerRef ref) {
  const auto& q = battle.ActionQueue();
  return std::find(q.begin(), q.end(), ref) != q.end();
}

TEST(BattleScene, ReflectedSkillGoesBackOnceEvenWhenBothSidesReflect) {
  struct Case {
    const char* name;
    bool monsterReflects;
  } cases[] = {
      {"a reflecting actor turns the monster's skill on the monster", false},
      {"both reflect: the skill comes back once and stays on the monster", true},
  };
  for (const Case& c : cases) {
    TBattleRig rig([](TLcfDataBase& db) {
      TLcfStatusItem& mirror = *db.states.Get(kMirror);
      mirror.name = "Mirror";
      mirror.priority = 10;
      mirror.persistence = 1;
      mirror.reflectSkills = 1;
      TLcfMonsterItem& slime = *db.monsters.Get(1);
      slime.agility = 200;
      slime.maxSp = 50;
      TLcfMonsterActItem& cast = *slime.actions.Get(1);
      cast.kind = 1;
      cast.skillId = test::kFireball;
    });
    TLcfgPlayerItem& hero = rig.Actor(1);
    hero.AddState(kMirror);
    rig.battle->Update();  // the start sequence
    if (c.monsterReflects) rig.Monster(0).AddState(kMirror);
    const int32_t heroHp = hero.HP;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Monster(0).HP < 50 || hero.HP < heroHp; })) << c.name;
    EXPECT_LT(rig.Monster(0).HP, 50) << c.name;
    EXPECT_EQ(hero.HP, heroHp) << c.name;
    EXPECT_EQ(rig.battle->ResultState(), TLcfBattleScene::rsFighting) << c.name;
  }
}

TEST(BattleScene, ReflectionTurnsTheAimToTheUsersSide) {
  struct Case {
    const char* name;
    TBattleAim aim, reflected;
  } cases[] = {
      {"one actor: the monster that cast it", {A::tkOneActor, 2}, {A::tkOneMonster, 5}},
      {"all actors: all monsters", {A::tkAllActors, 0}, {A::tkAllMonsters, 0}},
      {"one monster: the actor that cast it", {A::tkOneMonster, 3}, {A::tkOneActor, 5}},
      {"all monsters: all actors", {A::tkAllMonsters, 0}, {A::tkAllActors, 0}},
      {"no target stays none", {A::tkNone, 0}, {A::tkNone, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReflectedAim(c.aim, 5), c.reflected) << c.name;
}

TEST(BattleScene, ActorWhoseActionFailsLeavesTheHeadOfTheQueueAtOnce) {
  // The hero on auto chooses its fire spell; a page before its turn takes
  // its MP, so the spell cannot be cast when its turn comes.
  TBattleRig rig([](TLcfDataBase& db) {
    db.actors.Find(1)->autoBattle = 1;
    db.monsters.Find(1)->defense = 999;  // a plain attack would do nothing
    TLcfBattleEventPageItem& page = AddTroopPage(
        db, TLcfBattleEventTrigger::kActorTurn,
        Script({Line(ecChangeSP, 0, {1, 1, 1, 0, 999})}));
    page.trigger.turnActorId = 1;
    page.trigger.actorTurnStart = 1;
  });
  TLcfgPlayerItem& hero = rig.Actor(1);
  hero.LearnSkill(test::kFireball);
  // Its turn comes, the page runs before it, and the spell fails in the same
  // frame: the hero does not start acting and is out of the queue.
  ASSERT_TRUE(rig.RunUntil([&] { return hero.MP == 0; }));
  EXPECT_EQ(hero.turnCounter, 1);
  EXPECT_FALSE(Queued(*rig.battle, {true, 0}));
  EXPECT_EQ(hero.actionStatus, 0);
  EXPECT_EQ(rig.Monster(0).HP, 50);
  // Its gauge fills again and it acts once more.
  EXPECT_TRUE(rig.RunUntil([&] { return hero.turnCounter == 2; }));
}

TEST(BattleScene, PartyFleeingByEventHoldsTheFieldsEventsUntilTheBattleEnds) {
  TBattleRig rig([](TLcfDataBase& db) {
    AddTroopPage(db, TLcfBattleEventTrigger::kSwitchA, Script({Line(ecFlee, 0, {0, 0})})).trigger.switchA = 1;
  });
  rig.rt.System.SetSwitch(1, 1);
  ASSERT_TRUE(rig.MainEventsAllowed());
  rig.battle->Update();  // the start sequence runs the page
  EXPECT_FALSE(rig.MainEventsAllowed());
  EXPECT_EQ(rig.battle->Phase(), TLcfBattleScene::phEscaping);
  rig.RunUntil([] { return false; }, 100);
  EXPECT_EQ(rig.results, std::vector<int32_t>{brEscape});
  EXPECT_NE(rig.rt.System.Scene, kSceneBattle);
  EXPECT_TRUE(rig.MainEventsAllowed());
}

TEST(BattleScene, MemberAddedByEventBecomesABattler) {
  TBattleRig rig([](TLcfDataBase& db) {
    db.actors.Find(1)->autoBattle = 1;
    db.actors.Find(2)->autoBattle = 1;
    db.monsters.Find(1)->defense = 999;  // the fight does not end
    db.actors.Find(2)->battleX = 260;
    db.actors.Find(2)->battleY = 120;
    AddTroopPage(db, TLcfBattleEventTrigger::kSwitchA, Script({Line(ecChangeParty, 0, {0, 0, 2})})).trigger.switchA = 1;
  });
  rig.rt.System.SetSwitch(1, 1);
  TLcfgPlayerItem& second = rig.Actor(2);
  second.comboCommand = 3;
  second.comboCount = 5;
  rig.battle->Update();  // the start sequence runs the page
  ASSERT_EQ(rig.data->PartyInfo.MemberCount(), 2);
  EXPECT_EQ(second.x, 260 - 24);
  EXPECT_EQ(second.y, 120);
  EXPECT_EQ(second.gauge, kHalfGauge);
  EXPECT_EQ(second.comboCommand, 0);
  EXPECT_EQ(second.comboCount, 1);
  ASSERT_EQ(rig.battle->StatusWindow().Rows().size(), 2u);
  EXPECT_EQ(rig.battle->StatusWindow().Rows()[1].Name, second.GetName());
  // Its gauge fills and it acts.
  EXPECT_TRUE(rig.RunUntil([&] { return second.turnCounter >= 1 && second.actionStatus == 2; }));
}

TEST(BattleScene, MemberRemovedByEventLeavesTheBattleCleanly) {
  // The hero is taken away just before its own first action; the second
  // member moves to the first place and the battle goes on with it.
  TBattleRig rig([](TLcfDataBase& db) {
    db.actors.Find(1)->autoBattle = 1;
    db.actors.Find(2)->autoBattle = 1;
    db.monsters.Find(1)->agility = 60;
    db.monsters.Find(1)->defense = 999;
    TLcfBattleEventPageItem& page =
        AddTroopPage(db, TLcfBattleEventTrigger::kActorTurn, Script({Line(ecChangeParty, 0, {1, 0, 1})}));
    page.trigger.turnActorId = 1;
    page.trigger.actorTurnStart = 1;
  });
  rig.data->PartyInfo.AddMember(2);
  TLcfgPlayerItem& hero = rig.Actor(1);
  TLcfgPlayerItem& second = rig.Actor(2);
  rig.battle->Update();
  const int32_t secondX = second.x;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.data->PartyInfo.MemberCount() == 1; }));
  EXPECT_EQ(rig.data->PartyInfo.MemberId(0), 2);
  EXPECT_EQ(hero.actionStatus, 0);
  EXPECT_EQ(second.x, secondX);
  auto onlyMembers = [&] {
    for (TBattlerRef r : rig.battle->ActionQueue())
      if (r.Actor && r.Index != 0) return false;
    for (int p : rig.battle->InputQueue())
      if (p != 0) return false;
    return true;
  };
  EXPECT_TRUE(onlyMembers());
  ASSERT_EQ(rig.battle->StatusWindow().Rows().size(), 1u);
  EXPECT_EQ(rig.battle->StatusWindow().Rows()[0].Name, second.GetName());
  // The monster aims only at who is there, and the second member acts.
  EXPECT_TRUE(rig.RunUntil([&] { return second.actionStatus == 2 && onlyMembers(); }));
  EXPECT_TRUE(rig.RunUntil([&] { return rig.Monster(0).turnCounter >= 2 && onlyMembers(); }));
  EXPECT_EQ(hero.actionStatus, 0);
  EXPECT_EQ(rig.battle->ResultState(), TLcfBattleScene::rsFighting);
}

// Battle animations of the given numbers of frames, without pictures.
void AddAnimation(TLcfDataBase& db, int32_t id, int frames) {
  TLcfAnimationItem& a = *db.animations.Get(id);
  a.name = "Animation" + std::to_string(id);
  a.frames.SetCount(frames);
}

constexpr int32_t kSwordAnimation = 5, kFireSwordAnimation = 6, kSlashAnimation = 7;

// The hero on auto with a weapon whose battler data `adjust` sets; the slime
// cannot be hurt, so the fight goes on.
TBattleRig WeaponRig(const std::function<void(TLcfCBADataItem&)>& adjust, bool twoWeapons = false) {
  return TBattleRig([&](TLcfDataBase& db) {
    db.actors.Find(1)->autoBattle = 1;
    db.actors.Find(1)->twoWeapons = twoWeapons ? 1 : 0;
    db.monsters.Find(1)->defense = 999;
    AddAnimation(db, kSwordAnimation, 2);
    AddAnimation(db, kFireSwordAnimation, 2);
    AddAnimation(db, kSlashAnimation, 10);
    TLcfItemItem& sword = *db.items.Find(test::kSword);
    sword.animationId = kSwordAnimation;
    adjust(*sword.battleAnimations.Get(1));
    db.items.Find(test::kFireSword)->animationId = kFireSwordAnimation;
  });
}

TEST(BattleScene, StrikeComesWhenTheProjectileArrivesOrTheStrikeAnimationEnds) {
  // Frames from the strike pose to the weapon's animation on the monster:
  // 60 counts for a plain weapon, the flight time of a projectile (speed
  // clamped to 0..2: 40, 80 or 120 counts), the strike animation's frames
  // shown twice, less two; the counter grows by 2 a frame.
  struct Case {
    const char* name;
    std::function<void(TLcfCBADataItem&)> data;
    int frames;
  } cases[] = {
      {"a plain weapon", [](TLcfCBADataItem&) {}, 30},
      {"a projectile at speed 0", [](TLcfCBADataItem& d) { d.ranged = 1; }, 20},
      {"a projectile at speed 1", [](TLcfCBADataItem& d) { d.ranged = 1, d.rangedSpeed = 1; }, 40},
      {"a projectile at speed 2", [](TLcfCBADataItem& d) { d.ranged = 1, d.rangedSpeed = 2; }, 60},
      {"a projectile faster than 0 flies as 0", [](TLcfCBADataItem& d) { d.ranged = 1, d.rangedSpeed = -5; }, 20},
      {"a projectile slower than 2 flies as 2", [](TLcfCBADataItem& d) { d.ranged = 1, d.rangedSpeed = 9; }, 60},
      {"a ten-frame animation instead of the weapon",
       [](TLcfCBADataItem& d) { d.strikeDisplay = 1, d.battleAnimationId = kSlashAnimation; }, 18},
  };
  for (const Case& c : cases) {
    TBattleRig rig = WeaponRig(c.data);
    TLcfgPlayerItem& hero = rig.Actor(1);
    hero.Equip(0, test::kSword);
    ASSERT_TRUE(rig.RunUntil([&] { return hero.pose == 1 && hero.actionStatus == 2; })) << c.name;
    int frames = 0;
    ASSERT_TRUE(rig.RunUntil([&] {
      if (rig.battle->MonsterAnimation().Running()) return true;
      ++frames;
      return false;
    })) << c.name;
    EXPECT_EQ(frames, c.frames) << c.name;
    EXPECT_EQ(rig.battle->MonsterAnimation().AnimationId(), kSwordAnimation) << c.name;
  }
}

TEST(BattleScene, StrikePoseDrawnAsAnimationStrikesWhenItHasPlayed) {
  // The hero's strike pose is a ten-frame battle animation of its set: the
  // strike waits until its counter, from 0 on the first frame it shows,
  // reaches twice its frame count less two.
  struct Case {
    const char* name;
    int poseKind;
    int frames;
  } cases[] = {
      {"a pose cut from a picture strikes after 60 counts", 0, 30},
      {"a pose drawn as a ten-frame animation", 1, 19},
  };
  for (const Case& c : cases) {
    TBattleRig rig([&](TLcfDataBase& db) {
      db.actors.Find(1)->autoBattle = 1;
      db.actors.Find(1)->battlerAnimation = 1;
      db.monsters.Find(1)->defense = 999;
      AddAnimation(db, kSlashAnimation, 10);
      TLcfAnimation2Item& set = *db.battlerAnimations.Get(1);
      TLcfBattleMyCharacterItem& strike = set.Pose(1);
      strike.poseKind = c.poseKind;
      strike.battleAnimationId = kSlashAnimation;
    });
    TLcfgPlayerItem& hero = rig.Actor(1);
    ASSERT_TRUE(rig.RunUntil([&] { return hero.pose == 1 && hero.actionStatus == 2; })) << c.name;
    int frames = 0;
    ASSERT_TRUE(rig.RunUntil([&] {
      if (rig.battle->MonsterAnimation().Running()) return true;
      ++frames;
      return false;
    })) << c.name;
    EXPECT_EQ(frames, c.frames) << c.name;
  }
}

TEST(BattleScene, HurtPoseEndsOnTheCycleOrWhenItsAnimationHasPlayed) {
  // The hero waits in the command window (no auto-battle), stands and is hit
  // on a frame of his cycle; he turns back to the pose he was in only for a
  // strike, a skill or the way back, else to standing.
  struct Case {
    const char* name;
    int poseKind;
    uint8_t before;
    uint8_t after;
    int minFrames, maxFrames;
  } cases[] = {
      {"a cut pose ends on the next 60 counts of the cycle", 0, kPoseStanding, kPoseStanding, 1, 30},
      {"the way back is taken up again", 0, 13, 13, 1, 30},
      {"running away is not: standing", 0, 16, kPoseStanding, 1, 30},
      {"a pose drawn as a forty-frame animation lasts until it has played", 1, kPoseStanding, kPoseStanding, 78, 80},
  };
  for (const Case& c : cases) {
    TBattleRig rig([&](TLcfDataBase& db) {
      db.actors.Find(1)->battlerAnimation = 1;
      db.monsters.Find(1)->defense = 999;
      db.monsters.Find(1)->attack = 0;
      AddAnimation(db, kSlashAnimation, 40);
      TLcfBattleMyCharacterItem& hurt = db.battlerAnimations.Get(1)->Pose(5);
      hurt.poseKind = c.poseKind;
      hurt.battleAnimationId = kSlashAnimation;
    });
    TLcfgPlayerItem& hero = rig.Actor(1);
    ASSERT_TRUE(rig.RunUntil([&] { return hero.gauge > 0 && hero.pose == kPoseStanding; })) << c.name;
    rig.battle->Update();
    hero.pose = c.before;
    hero.DamageEffects(5);
    ASSERT_EQ(hero.pose, 8) << c.name;
    int frames = 0;
    ASSERT_TRUE(rig.RunUntil([&] {
      if (hero.pose != 8) return true;
      ++frames;
      return false;
    })) << c.name;
    EXPECT_EQ(hero.pose, c.after) << c.name;
    EXPECT_GE(frames, c.minFrames) << c.name;
    EXPECT_LE(frames, c.maxFrames) << c.name;
  }
}

TEST(BattleScene, TwoWeaponsStrikeByTurnsEachWithItsAnimation) {
  struct Case {
    const char* name;
    bool twoWeapons;
    std::vector<std::pair<int, int32_t>> strikes;  // pose and animation of each strike
  } cases[] = {
      {"one weapon strikes once", false, {{1, kSwordAnimation}}},
      {"two weapons: the weapon slot, then the shield slot", true,
       {{1, kSwordAnimation}, {2, kFireSwordAnimation}}},
  };
  for (const Case& c : cases) {
    TBattleRig rig = WeaponRig([](TLcfCBADataItem&) {}, c.twoWeapons);
    TLcfgPlayerItem& hero = rig.Actor(1);
    hero.Equip(0, test::kSword);
    if (c.twoWeapons) hero.Equip(1, test::kFireSword);
    std::vector<std::pair<int, int32_t>> strikes;
    bool wasRunning = false;
    ASSERT_TRUE(rig.RunUntil([&] {
      const TLcfgBattleAnimation& animation = rig.battle->MonsterAnimation();
      if (animation.Running() && !wasRunning) strikes.push_back({hero.pose, animation.AnimationId()});
      wasRunning = animation.Running();
      return hero.turnCounter == 2;
    })) << c.name;
    EXPECT_EQ(strikes, c.strikes) << c.name;
  }
}

TEST(BattleScene, TimerThatRunsInBattleEndsItAndNoOtherCounts) {
  struct Case {
    const char* name;
    int timer;
    bool runsInBattle;
    bool ends;
  } cases[] = {
      {"timer 1 running in battle ends it at 0 seconds", 0, true, true},
      {"so does timer 2", 1, true, true},
      {"a timer of the field waits for the battle's end", 0, false, false},
  };
  for (const Case& c : cases) {
    TBattleRig rig([](TLcfDataBase& db) { db.monsters.Find(1)->defense = 999; });
    TLcfgPartyInfo& party = rig.data->PartyInfo;
    party.SetTimer(c.timer, 2);
    party.StartTimer(c.timer, true, c.runsInBattle);
    rig.battle->Update();
    const int32_t before = party.Timer(c.timer).frames;
    // 2 seconds stop at 59 frames left, 61 frames after they were set.
    rig.RunUntil([] { return false; }, 200);
    if (c.ends) {
      EXPECT_EQ(rig.results, std::vector<int32_t>{brEnded}) << c.name;
      EXPECT_NE(rig.rt.System.Scene, kSceneBattle) << c.name;
      EXPECT_FALSE(party.Timer(c.timer).running) << c.name;
    } else {
      EXPECT_TRUE(rig.results.empty()) << c.name;
      EXPECT_EQ(party.Timer(c.timer).frames, before) << c.name;
      EXPECT_TRUE(party.Timer(c.timer).running) << c.name;
    }
  }
}

TEST(BattleScene, TerrainThatDrawsItsOwnBackgroundShowsItsFrameLayers) {
  struct Case {
    const char* name;
    int32_t terrainId;
    int backgroundType;
    bool backdropCommand;  // 13210 names a backdrop during the battle
    bool layers;
  } cases[] = {
      {"a terrain with frame layers", 1, 1, false, true},
      {"a terrain with a backdrop picture", 1, 0, false, false},
      {"no terrain", 0, 1, false, false},
      {"a backdrop named by an event replaces the layers", 1, 1, true, false},
  };
  for (const Case& c : cases) {
    TBattleRig rig([&](TLcfDataBase& db) {
      TLcfGroundItem& terrain = *db.terrains.Get(1);
      terrain.backgroundType = c.backgroundType;
      terrain.frontFrameEnabled = 1;
      terrain.backFrameScrollX = 1;
      terrain.backFrameSpeedX = 2;
    });
    rig.rt.BattleTest.terrainId = c.terrainId;
    rig.battle->Update();
    if (c.backdropCommand) rig.battle->SetBackdrop("");
    rig.battle->Update();
    rig.battle->Draw();
    EXPECT_EQ(rig.battle->TerrainBackground(), c.layers) << c.name;
  }
}

}  // namespace
}  // namespace vsk
