// What an action does on the battle scene, on a database made in code:
// skills of a skill subset, troop pages after an actor's action, switch
// items, pop-ups, the lines of skills and items, where actors stop, and
// ranged weapons.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/BattleRules.h"
#include "battle/BattleSceneRig.h"
#include "battle/CodeGlyphs.h"
#include "graphics/GR_System.h"
#include "script/EventCode.h"
#include "script/ScriptRig.h"

namespace vsk {
namespace {

using test::AddTroopPage;
using test::TBattleRig;
using A = TLcfgUnitActItem;

constexpr int32_t kBolt = 20;  // a damage skill of the first skill subset
constexpr int32_t kCure = 21, kDrain = 22;
constexpr int32_t kBlur = 9, kSlip = 10;  // states: attacks miss, HP lost each turn

// A monster that casts `skill` and acts first and often.
void MonsterCasts(TLcfDataBase& db, int32_t skill) {
  TLcfMonsterItem& slime = *db.monsters.Get(1);
  slime.agility = 200;
  TLcfMonsterActItem& cast = *slime.actions.Get(1);
  cast.kind = 1;
  cast.skillId = skill;
}

TLcfSkillItem& AddSkill(TLcfDataBase& db, int32_t id, uint8_t scope, int32_t power) {
  TLcfSkillItem& s = *db.skills.Get(id);
  s.name = "Skill" + std::to_string(id);
  s.scope = scope;
  s.affectHp = 1;
  s.power = power;
  s.variance = 0;
  s.cost = 0;
  return s;
}

TEST(BattleAction, SkillOfASkillSubsetIsANormalSkill) {
  // A game may put every skill under a subset command of its own: such a
  // skill is chosen, aimed and cast like one of type 0.
  struct Case {
    const char* name;
    bool monsterCasts;  // else the hero on auto
  } cases[] = {
      {"a monster casts it at the hero", true},
      {"the auto-battle chooses it and casts it at the monster", false},
  };
  for (const Case& c : cases) {
    TBattleRig rig([&](TLcfDataBase& db) {
      TLcfSkillItem& bolt = *db.skills.Get(kBolt);
      bolt.name = "Bolt";
      bolt.skillType = 4;
      bolt.scope = 0;
      bolt.affectHp = 1;
      bolt.power = 20;
      bolt.variance = 0;
      bolt.cost = 0;
      TLcfMonsterItem& slime = *db.monsters.Get(1);
      slime.defense = 999;  // a plain attack does nothing
      if (c.monsterCasts) {
        slime.agility = 200;
        TLcfMonsterActItem& cast = *slime.actions.Get(1);
        cast.kind = 1;
        cast.skillId = kBolt;
      } else {
        db.actors.Find(1)->autoBattle = 1;
      }
    });
    TLcfgPlayerItem& hero = rig.Actor(1);
    if (!c.monsterCasts) hero.LearnSkill(kBolt);
    rig.battle->Update();  // the start sequence
    TLcfgUnitItem& target = c.monsterCasts ? static_cast<TLcfgUnitItem&>(hero) : rig.Monster(0);
    const int32_t before = target.HP;
    EXPECT_TRUE(rig.RunUntil([&] { return target.HP < before; }, 600)) << c.name;
  }
}

TEST(BattleAction, EveryPopupIsDrawnSoonAfterItsCause) {
  struct Case {
    const char* name;
    std::function<void(TLcfDataBase&)> adjust;
    int32_t heroState;  // 0 none
    bool onHero;        // else on the slime
    int colour;
    const char* text;  // empty: a number
  } cases[] = {
      {"a monster's healing skill on itself",
       [](TLcfDataBase& db) {
         AddSkill(db, kCure, 2, 10);
         MonsterCasts(db, kCure);
         db.monsters.Find(1)->maxHp = 500;
       },
       0, false, kPopupRecovery, ""},
      {"the miss word of an attack that misses",
       [](TLcfDataBase& db) {
         db.monsters.Find(1)->agility = 200;
         db.states.Get(kBlur)->evadeAttacks = 1;
       },
       kBlur, true, kPopupDamage, "Miss"},
      {"a state's HP loss each turn",
       [](TLcfDataBase& db) {
         db.actors.Find(1)->autoBattle = 1;
         db.monsters.Find(1)->actions.Get(1)->basicAction = A::bkDefend;  // nothing else hurts the hero
         TLcfStatusItem& slip = *db.states.Get(kSlip);
         slip.name = "Slip";
         slip.persistence = 1;
         slip.hpChangeAmount = 3;
       },
       kSlip, true, kPopupDamage, ""},
      {"an absorbing skill's damage",
       [](TLcfDataBase& db) {
         AddSkill(db, kDrain, 0, 10).absorb = 1;
         MonsterCasts(db, kDrain);
       },
       0, true, kPopupDamage, ""},
      {"a page's change of the monster's HP",
       [](TLcfDataBase& db) {
         AddTroopPage(db, TLcfBattleEventTrigger::kSwitchA, Script({Line(ecMonsterHP, 0, {0, 1, 0, 7, 0})}))
             .trigger.switchA = 1;
       },
       0, false, kPopupDamage, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBattleRig rig([&](TLcfDataBase& db) {
      db.monsters.Find(1)->defense = 999;
      c.adjust(db);
    });
    rig.rt.System.SetSwitch(1, 1);
    TLcfgPlayerItem& hero = rig.Actor(1);
    if (c.heroState) hero.AddState(c.heroState);
    rig.battle->Update();  // the start sequence
    TLcfgUnitItem& u = c.onHero ? static_cast<TLcfgUnitItem&>(hero) : rig.Monster(0);
    if (c.colour == kPopupRecovery) u.HP = u.MaxHP() / 2;
    // Drawn: the timer within the shown range, with what the cause set.
    auto drawn = [&] {
      return u.popupTimer >= 1 && u.popupTimer <= 127 && u.popupColour == c.colour &&
             (*c.text ? u.popupText == c.text : u.popupText.empty());
    };
    EXPECT_TRUE(rig.RunUntil(drawn, 600)) << c.name;
  }
}

// The smallest rectangle holding every pixel where the boards differ.
TRect Difference(const TKivrelBoard& a, const TKivrelBoard& b) {
  int left = a.Width(), top = a.Height(), right = -1, bottom = -1;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return right < 0 ? TRect{} : Bounds(left, top, right - left + 1, bottom - top + 1);
}

TEST(BattleAction, PopupHopsAboveTheBattlersPosition) {
  // The number stands 18 pixels left of the battler's x and hops above its
  // y, for actors and monsters alike (not half a picture higher).
  test::TCodeGlyphs glyphs;
  for (const bool onHero : {true, false}) {
    SCOPED_TRACE(onHero ? "the hero" : "the slime");
    TBattleRig rig([](TLcfDataBase& db) { db.monsters.Find(1)->defense = 999; });
    rig.rt.SystemGraphic = std::make_unique<TLcfSystemGraphic>(&glyphs);
    TLcfSystemGraphic& graphic = *rig.rt.SystemGraphic;
    TKivrelSheet& system = graphic.System();
    system.SetSize(TLcfSystemGraphic::kSystemWidth, TLcfSystemGraphic::kSystemHeight);
    for (int i = 0; i < 256; ++i) system.Palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
    system.UpdatePalette();
    for (int y = 0; y < system.Height(); ++y)
      for (int x = 0; x < system.Width(); ++x) system.ScanLine(y)[x] = uint8_t(1 + (x * 3 + y) % 200);
    rig.battle->Update();  // the start sequence
    TLcfgUnitItem& u = onHero ? static_cast<TLcfgUnitItem&>(rig.Actor(1)) : rig.Monster(0);
    TKivrelBoard& screen = rig.rt.Display.Board();
    u.popupTimer = 0;
    rig.battle->Draw();
    const TKivrelBoard without = screen;
    u.ShowPopup(42, kPopupDamage);
    u.popupTimer = 100;
    rig.battle->Draw();
    TBattlePopup expected;
    expected.Show(graphic, "42", kPopupDamage, 100);
    TKivrelBoard alone(screen.Width(), screen.Height());
    TKivrelBoard blank(screen.Width(), screen.Height());
    expected.Draw(alone, u.x, u.y);
    const TRect want = Difference(alone, blank);
    ASSERT_GT(want.Width(), 0);
    EXPECT_EQ(Difference(screen, without), want);
  }
}

TEST(BattleAction, HpPageRunsAfterAnActorsAction) {
  // The slime never gets to act: a page on its HP can only run after the
  // hero's strike, which gives the hero as the acting battler.
  struct Case {
    const char* name;
    uint16_t flag;
  } cases[] = {
      {"the monster's HP", TLcfBattleEventTrigger::kMonsterHp},
      {"the actor's HP", TLcfBattleEventTrigger::kActorHp},
  };
  constexpr int32_t kRan = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBattleRig rig([&](TLcfDataBase& db) {
      db.actors.Find(1)->autoBattle = 1;
      db.monsters.Find(1)->agility = 1;
      db.monsters.Find(1)->maxHp = 5000;
      TLcfBattleEventPageItem& page =
          AddTroopPage(db, c.flag, Script({Line(ecControlSwitches, 0, {0, kRan, kRan, 0})}));
      page.trigger.monsterHpMax = 99;  // once hit
      page.trigger.actorHpMax = 100;   // always, but only with an acting battler
    });
    TLcfgPlayerItem& hero = rig.Actor(1);
    hero.agilityModifier = 999;
    ASSERT_TRUE(rig.RunUntil([&] { return hero.turnCounter == 1 && hero.actionStatus == 2; }));
    EXPECT_EQ(rig.rt.System.GetSwitch(kRan), 0) << "before the strike";
    EXPECT_TRUE(rig.RunUntil([&] { return rig.rt.System.GetSwitch(kRan) != 0 || hero.turnCounter > 1; }));
    EXPECT_NE(rig.rt.System.GetSwitch(kRan), 0);
    EXPECT_EQ(rig.Monster(0).turnCounter, 0);
  }
}

constexpr int32_t kFlare = 8;    // a battle animation of ten frames
constexpr int32_t kLever = 20;   // a switch item
constexpr int32_t kScroll = 21;  // a special item that casts the fireball with the skill's name

void AddAnimation(TLcfDataBase& db, int32_t id, int frames) {
  TLcfAnimationItem& a = *db.animations.Get(id);
  a.name = "Animation" + std::to_string(id);
  a.frames.SetCount(frames);
}

// The hero's second command opens the item list; the party holds the
// fixture's items and two more.
void ItemsInBattle(TLcfDataBase& db) {
  db.battle.battleCommands.Find(2)->type = TLcfBattleCMDItem::kItem;
  TLcfItemItem& lever = *db.items.Get(kLever);
  lever.name = "Lever";
  lever.itemType = itSwitch;
  lever.switchId = 7;
  lever.usableInBattle = 1;
  TLcfItemItem& scroll = *db.items.Get(kScroll);
  scroll.name = "Scroll";
  scroll.itemType = itSpecial;
  scroll.skillId = test::kFireball;
  scroll.useMessage = 1;
}

// The hero takes the item command and uses the one item the party holds,
// on himself when it asks for a member.
void UseTheItem(TBattleRig& rig) {
  rig.UseKeys();
  auto entering = [&] { return rig.battle->Phase() == TLcfBattleScene::phActorCommand; };
  ASSERT_TRUE(rig.RunUntil(entering));
  rig.RunUntil([] { return false; }, 10);  // the command window opens
  rig.Tap(test::kVkDown);
  rig.RunUntil([] { return false; }, 2);
  // A press on every other frame, so that each is a new one.
  for (int i = 0; i < 40 && entering(); ++i) {
    if (i % 2 == 0) rig.Tap(test::kVkZ);
    rig.RunUntil([] { return false; }, 1);
  }
  ASSERT_FALSE(entering());
  ASSERT_EQ(rig.Actor(1).action.kind, A::akItem);
}

TEST(BattleAction, LineZeroShowsTheSkillOrItemForItsWaitOnly) {
  // With no key pressed a wait runs to its longest: 30 frames for a skill's
  // name, 40 for an item's.
  struct Case {
    const char* name;
    int32_t item;  // 0: the skill of the actor or the monster
    bool monster;
    const char* line;
    int frames;
  } cases[] = {
      {"an actor's skill shows its name", 0, false, "Fireball", 30},
      {"a monster's skill shows its name", 0, true, "Fireball", 30},
      {"an item shows its name", test::kPotion, false, "Potion", 40},
      {"an item with its skill's message shows the skill's name", kScroll, false, "Fireball", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBattleRig rig([&](TLcfDataBase& db) {
      ItemsInBattle(db);
      TLcfMonsterItem& slime = *db.monsters.Find(1);
      slime.defense = 999;
      slime.maxHp = 5000;
      if (c.monster) {
        slime.maxSp = 99;
        MonsterCasts(db, test::kFireball);
      } else if (!c.item) {
        db.actors.Find(1)->autoBattle = 1;
      }
    });
    TLcfgPlayerItem& hero = rig.Actor(1);
    if (!c.monster && !c.item) hero.LearnSkill(test::kFireball);
    if (c.item) rig.data->PartyInfo.GainItem(c.item, 1);
    std::vector<std::string> lines;  // line 0 on each frame, "" when closed
    rig.EachFrame = [&] {
      const TLcfBattleMessageWindow& w = rig.battle->MessageWindow();
      lines.push_back(w.Exists() ? w.Line(0) : std::string());
    };
    rig.battle->Update();  // the start sequence
    lines.clear();
    if (c.item) UseTheItem(rig);
    // Until line 0 has shown and closed again.
    auto shown = [&] {
      const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
      return std::find(first, lines.end(), std::string()) != lines.end();
    };
    ASSERT_TRUE(rig.RunUntil(shown, 2000));
    const auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
    EXPECT_EQ(*first, c.line);
    EXPECT_EQ(std::find(first, lines.end(), std::string()) - first, c.frames);
  }
}

TEST(BattleAction, SwitchItemTurnsItsSwitchOnAndRunsThePagesAtOnce) {
  constexpr int32_t kRan = 8;
  TBattleRig rig([](TLcfDataBase& db) {
    ItemsInBattle(db);
    db.monsters.Find(1)->defense = 999;
    AddTroopPage(db, TLcfBattleEventTrigger::kSwitchA, Script({Line(ecControlSwitches, 0, {0, kRan, kRan, 0})}))
        .trigger.switchA = 7;
  });
  TLcfgPlayerItem& hero = rig.Actor(1);
  rig.data->PartyInfo.GainItem(kLever, 1);
  bool ranWhileActing = false;
  rig.EachFrame = [&] { ranWhileActing = ranWhileActing || (rig.rt.System.GetSwitch(kRan) && hero.actionStatus == 2); };
  UseTheItem(rig);
  EXPECT_TRUE(rig.RunUntil([&] { return rig.rt.System.GetSwitch(kRan) != 0; }, 600));
  EXPECT_NE(rig.rt.System.GetSwitch(7), 0);
  EXPECT_TRUE(ranWhileActing);
  EXPECT_FALSE(rig.data->PartyInfo.HasItem(kLever));
  EXPECT_FALSE(rig.battle->MessageWindow().Exists());
}

TEST(BattleAction, ActorsSkillTakesEffectWhenItsAnimationHasPlayed) {
  TBattleRig rig([](TLcfDataBase& db) {
    db.actors.Find(1)->autoBattle = 1;
    db.monsters.Find(1)->maxHp = 5000;
    db.monsters.Find(1)->defense = 999;  // the fireball is worth more than an attack
    AddAnimation(db, kFlare, 10);
    db.skills.Find(test::kFireball)->animationId = kFlare;
  });
  rig.Actor(1).LearnSkill(test::kFireball);
  rig.battle->Update();  // the start sequence
  TLcfgMonsterItem& slime = rig.Monster(0);
  const int32_t hp = slime.HP;
  int playingFrames = 0;
  bool hitWhilePlaying = false;
  rig.EachFrame = [&] {
    if (!rig.battle->MonsterAnimation().Running()) return;
    ++playingFrames;
    hitWhilePlaying = hitWhilePlaying || slime.HP < hp;
  };
  ASSERT_TRUE(rig.RunUntil([&] { return slime.HP < hp; }, 600));
  EXPECT_GE(playingFrames, 19);
  EXPECT_FALSE(hitWhilePlaying);
}

TEST(BattleAction, ActorMovingToTheMonsterStopsAtItsEdge) {
  // The slime stands at x 100 in a picture 40 wide: its edges are at x 80
  // and 120. The hero comes from its right or its left.
  struct Case {
    const char* name;
    bool skill;
    uint8_t scope;
    int32_t battleX;  // the hero's place (less 24 in the front row)
    int32_t targetX;  // where the hero goes; its home x when it does not move
  } cases[] = {
      {"a weapon attack from the right", false, 0, 260, 120},
      {"a weapon attack from the left", false, 0, 60, 80},
      {"a skill on one enemy from the right", true, 0, 260, 120},
      {"a skill on one enemy from the left", true, 0, 60, 80},
      {"a skill on all enemies does not move", true, 1, 260, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBattleRig rig([&](TLcfDataBase& db) {
      db.actors.Find(1)->autoBattle = 1;
      db.actors.Find(1)->battleX = c.battleX;
      TLcfMonsterItem& slime = *db.monsters.Find(1);
      slime.defense = 999;
      slime.maxHp = 5000;
      slime.graphicName = "Slime";
      TLcfSkillItem& ball = *db.skills.Find(test::kFireball);
      ball.scope = c.scope;
      ball.battleAnimations.Get(1)->movement = 3;
      db.items.Find(test::kSword)->battleAnimations.Get(1)->movement = 3;
    });
    rig.WritePicture("Monster", "Slime", 40, 30);
    TLcfgPlayerItem& hero = rig.Actor(1);
    if (c.skill)
      hero.LearnSkill(test::kFireball);
    else
      hero.Equip(0, test::kSword);
    rig.battle->Update();  // the start sequence
    ASSERT_EQ(rig.Monster(0).graphic.Width(), 40);
    ASSERT_EQ(rig.Monster(0).x, 100);
    ASSERT_TRUE(rig.RunUntil([&] { return hero.actionStatus == 2 && (hero.pose == 12 || hero.pose == 5); }));
    EXPECT_EQ(hero.targetX, c.targetX < 0 ? hero.homeX : c.targetX);
    EXPECT_EQ(hero.targetY, c.targetX < 0 ? hero.homeY : rig.Monster(0).y);
  }
}

TEST(BattleAction, PageAfterTheLastMonsterFellDoesNotHoldTheVictory) {
  // The hero's strike fells the slime; a page whose conditions still hold
  // starts after it, but no line runs without a living monster. The
  // victory comes all the same (its messages closed by the decision key).
  struct Case {
    const char* name;
    uint16_t flag;
  } cases[] = {
      {"a page on a switch", TLcfBattleEventTrigger::kSwitchA},
      {"a page on the fallen monster's HP", TLcfBattleEventTrigger::kMonsterHp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBattleRig rig([&](TLcfDataBase& db) {
      db.actors.Find(1)->autoBattle = 1;
      db.monsters.Find(1)->maxHp = 1;
      AddTroopPage(db, c.flag, Script({Line(ecControlSwitches, 0, {0, 9, 9, 0})})).trigger.monsterHpMax = 50;
    });
    rig.rt.System.SetSwitch(1, 1);
    rig.UseKeys();
    int frames = 0;
    struct Stalled {};
    rig.EachFrame = [&] {
      rig.keys.down[size_t(test::kVkZ)] = frames % 2 == 0;
      if (++frames > 5000) throw Stalled{};
    };
    try {
      rig.RunUntil([&] { return !rig.results.empty(); }, 5000);
    } catch (const Stalled&) {
      ADD_FAILURE() << "the battle stalled";
    }
    EXPECT_EQ(rig.results, std::vector<int32_t>{brVictory});
  }
}

TEST(BattleAction, RangedWeaponFliesAndStrikesByItsTarget) {
  // Two slimes, at (100, 100) and (60, 130); the hero's bow shoots from
  // the right. Speed 0 flies 40 counts, 20 frames; an arc strikes halfway.
  struct Case {
    const char* name;
    int32_t rangedTarget, trajectory;
    int strikes;      // weapon animations in the hero's first action
    int monstersHit;  // slimes that lost HP
    bool centre;      // the one projectile flies to the middle of both
    int frames;       // from the strike pose to the first animation
  } cases[] = {
      {"one target", 0, 0, 1, 1, false, 20},
      {"the centre of the monsters", 1, 0, 1, 1, true, 20},
      {"every monster at once", 2, 0, 1, 2, false, 20},
      {"each monster in turn", 3, 0, 2, 2, false, 20},
      {"an arc strikes halfway", 0, 1, 1, 1, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBattleRig rig([&](TLcfDataBase& db) {
      db.actors.Find(1)->autoBattle = 1;
      db.monsters.Find(1)->maxHp = 5000;
      TLcfMonGroupMonsterItem& second = *db.troops.Get(1)->members.Get(2);
      second.monsterId = 1;
      second.x = 60;
      second.y = 130;
      AddAnimation(db, kFlare, 2);
      TLcfItemItem& bow = *db.items.Find(test::kSword);
      bow.animationId = kFlare;
      bow.rangedTarget = c.rangedTarget;
      bow.rangedTrajectory = c.trajectory;
      bow.battleAnimations.Get(1)->ranged = 1;
    });
    TLcfgPlayerItem& hero = rig.Actor(1);
    hero.Equip(0, test::kSword);
    ASSERT_TRUE(rig.RunUntil([&] { return hero.pose == 1 && hero.actionStatus == 2; }));
    const std::vector<TBattlePoint> shots = rig.battle->ProjectileTargets(0);
    if (c.rangedTarget == 2) {
      EXPECT_EQ(shots, (std::vector<TBattlePoint>{{100, 100}, {60, 130}}));
    } else if (c.centre) {
      EXPECT_EQ(shots, (std::vector<TBattlePoint>{{80, 115}}));
    } else {
      ASSERT_EQ(shots.size(), 1u);
      EXPECT_TRUE(shots[0] == (TBattlePoint{100, 100}) || shots[0] == (TBattlePoint{60, 130}));
    }
    int frames = 0, strikes = 0;
    bool wasRunning = false;
    ASSERT_TRUE(rig.RunUntil([&] {
      const bool running = rig.battle->MonsterAnimation().Running();
      if (running && !wasRunning) ++strikes;
      if (strikes == 0) ++frames;
      wasRunning = running;
      return hero.actionStatus == 0;
    }));
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(strikes, c.strikes);
    EXPECT_EQ(int(rig.Monster(0).HP < 5000) + int(rig.Monster(1).HP < 5000), c.monstersHit);
  }
}

TEST(BattleAction, MonstersBasicActionSpeaksWithTheGamesWords) {
  struct Case {
    const char* name;
    uint8_t basic;
    const char* line;
  } cases[] = {
      {"defend", A::bkDefend, "Slime braces itself"},
      {"observe", A::bkObserve, "Slime watches"},
      {"charge", A::bkCharge, "Slime gathers its strength"},
      {"escape", A::bkEscape, "Slime runs away"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBattleRig rig([&](TLcfDataBase& db) {
      TLcfVocabulary& words = db.vocabulary;
      words.defending = " braces itself";
      words.observing = " watches";
      words.focus = " gathers its strength";
      words.enemyEscape = " runs away";
      db.monsters.Find(1)->agility = 200;
      db.monsters.Find(1)->actions.Get(1)->basicAction = c.basic;
    });
    std::string seen;
    rig.EachFrame = [&] {
      if (seen.empty() && rig.battle->MessageWindow().Exists()) seen = rig.battle->MessageWindow().Line(0);
    };
    rig.RunUntil([&] { return !seen.empty(); }, 600);
    EXPECT_EQ(seen, c.line);
  }
}

}  // namespace
}  // namespace vsk
