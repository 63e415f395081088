#include "BattleData.h"

#include "MapPlans.h"

namespace demo {
namespace {

using namespace vsk;

enum : int32_t {
  kCmdMessage = 10110,
  kCmdMessageLine = 20110,
  kCmdShowMonster = 13150,
  kCmdSwitch = 10210,
  kCmdBattle = 10710,
  kCmdIf = 12010,
  kCmdBlockEnd = 10,
  kCmdEnd = 0,
};

TLcfEventScriptLine Line(int32_t code, std::string text = {}, std::vector<int32_t> params = {}, int32_t indent = 0) {
  TLcfEventScriptLine l;
  l.code = code;
  l.indent = indent;
  l.text = std::move(text);
  l.params = std::move(params);
  return l;
}

void Settings(TLcfDataBase& db) {
  TLcfBattle& b = db.battle;
  // The gauge layout with the battlers placed by the terrain's grid.
  b.layout = 2;
  b.autoPlacement = 1;
  // Falling in the wild brings the party back to the town square; the
  // common event tells what happened.
  b.defeatHandling = 1;
  b.defeatTeleport = 1;
  b.defeatMap = kMapTown;
  b.defeatX = 16;
  b.defeatY = 13;
  b.defeatDirection = 2;
  b.defeatCommonEvent = kDefeatCommonEvent;
  TLcfCommonEventItem& rescue = *db.commonEvents.Get(kDefeatCommonEvent);
  rescue.name = "Rescued";
  rescue.trigger = TLcfCommonEventItem::kTriggerCall;
  TLcfEventScriptList s;
  s.Append(Line(kCmdMessage, "You wake by the town lantern."));
  s.Append(Line(kCmdMessageLine, "Someone carried you home..."));
  s.Append(Line(kCmdEnd));
  rescue.SetScript(s);

  TLcfBattleCMDItem& run = *db.battle.battleCommands.Get(kRunCommand);
  run.name = "Run";
  run.type = TLcfBattleCMDItem::kEscape;
  for (TLcfJobItem& job : db.classes) job.battleCommands.ids[kRunCommand - 1] = kRunCommand;
  for (TLcfPlayerItem& actor : db.actors) actor.battleCommands.ids[kRunCommand - 1] = kRunCommand;
}

// Poses in set order: standing, right hand, left hand, skill, fallen, hurt,
// afflicted, guarding, walking left and right, victory, item. The picture
// holds them row by row; weapons are the sword, the staff and its spark.
void BattlerSets(TLcfDataBase& db) {
  const char* pictures[2] = {"Aren", "Lysa"};
  for (int a = 0; a < 2; ++a) {
    TLcfAnimation2Item& set = *db.battlerAnimations.Get(a + 1);
    set.name = pictures[a];
    set.speed = 8;
    for (int p = 0; p < 12; ++p) {
      TLcfBattleMyCharacterItem& pose = *set.poses.Items(size_t(p));
      pose.graphicName = pictures[a];
      pose.index = p;
      pose.poseKind = 0;
    }
    const char* weapons[3] = {"Sword", "Staff", "Spark"};
    for (int w = 0; w < 3; ++w) {
      TLcfCBAWeaponItem& weapon = *set.weapons.Items(size_t(w));
      weapon.name = weapons[w];
      weapon.graphicName = "Arms";
      weapon.index = w;
    }
    db.actors.Get(a + 1)->battlerAnimation = a + 1;
  }
}

// How each hero performs every skill and wields every weapon.
void BattlerData(TLcfDataBase& db) {
  for (TLcfSkillItem& skill : db.skills)
    for (int32_t actor = 1; actor <= 2; ++actor) {
      TLcfCBADataItem& d = *skill.battleAnimations.Get(actor);
      d.pose = 3;
      d.movement = skill.Id == 3 && actor == 1 ? 1 : 0;  // Aren steps into the sweep
      d.afterImage = d.movement ? 1 : 0;
      d.weaponIndex = -1;
    }
  for (int32_t id : {3, 4}) {
    TLcfItemItem& weapon = db.items.Lookup(id);
    for (int32_t actor = 1; actor <= 2; ++actor) {
      TLcfCBADataItem& d = *weapon.battleAnimations.Get(actor);
      d.strikeDisplay = 0;
      d.weaponIndex = id == 3 ? 0 : 1;
      if (id == 3) {
        // The sword runs up to its target, trailing after-images.
        d.movement = 3;
        d.afterImage = 1;
      } else {
        // The staff throws a spark in an arc from where its bearer stands.
        d.movement = 0;
        d.ranged = 1;
        d.rangedWeaponIndex = 2;
        d.rangedSpeed = 0;
        d.battleAnimationId = 2;
      }
    }
  }
}

void Boss(TLcfDataBase& db) {
  TLcfMonsterItem& wraith = *db.monsters.Get(kWraith);
  wraith.name = "Lantern Wraith";
  wraith.graphicName = "Wraith";
  wraith.maxHp = 150;
  wraith.maxSp = 40;
  wraith.attack = 24;
  wraith.defense = 12;
  wraith.spirit = 18;
  wraith.agility = 14;
  wraith.exp = 60;
  wraith.gold = 120;
  wraith.dropItem = 2;
  wraith.dropChance = 100;
  wraith.flying = 1;
  wraith.actions.Get(1)->rating = 50;
  TLcfMonsterActItem& flare = *wraith.actions.Get(2);
  flare.kind = 1;
  flare.skillId = 2;
  flare.rating = 45;
  // Every third turn it gathers its flame.
  TLcfMonsterActItem& focus = *wraith.actions.Get(3);
  focus.basicAction = 4;
  focus.conditionType = 2;
  focus.conditionA = 3;
  focus.conditionB = 2;
  focus.rating = 55;

  TLcfMonGroupItem& troop = *db.troops.Get(kBossTroop);
  troop.name = "Wraith of the Point";
  TLcfMonGroupMonsterItem& boss = *troop.members.Get(1);
  boss.monsterId = kWraith;
  boss.x = 110;
  boss.y = 110;
  TLcfMonGroupMonsterItem& helper = *troop.members.Get(2);
  helper.monsterId = 1;
  helper.x = 190;
  helper.y = 150;
  helper.invisible = 1;

  // Its shade haunts the Hollow: met at random there, too strong for a new
  // party, and the fall it brings is survived (back to the town square).
  TLcfMonGroupItem& shade = *db.troops.Get(kShadeTroop);
  shade.name = "Shade in the Hollow";
  TLcfMonGroupMonsterItem& haunt = *shade.members.Get(1);
  haunt.monsterId = kWraith;
  haunt.x = 130;
  haunt.y = 110;

  // At the start the wraith speaks; at half its HP it calls the slime.
  TLcfBattleEventPageItem& start = *troop.battleEventPages.Get(1);
  start.trigger.flags = TLcfBattleEventTrigger::kTurn;
  start.trigger.turnInterval = 0;
  start.trigger.turnStart = 0;
  TLcfEventScriptList s;
  s.Append(Line(kCmdSwitch, "", {0, kWraithCalledSwitch, kWraithCalledSwitch, 1}));
  s.Append(Line(kCmdMessage, "The wraith's flame gutters."));
  s.Append(Line(kCmdMessageLine, "\"Leave my light alone!\""));
  s.Append(Line(kCmdEnd));
  start.SetScript(s);
  TLcfBattleEventPageItem& call = *troop.battleEventPages.Get(2);
  call.trigger.flags = TLcfBattleEventTrigger::kMonsterHp;
  call.trigger.monsterIndex = 0;
  call.trigger.monsterHpMin = 0;
  call.trigger.monsterHpMax = 50;
  // The page may run again after every turn while the wraith is that low;
  // the switch, cleared by the start page, lets it call only once.
  s.Clear();
  s.Append(Line(kCmdIf, "", {0, kWraithCalledSwitch, 1}));
  s.Append(Line(kCmdMessage, "The wraith calls out of the dark!", {}, 1));
  s.Append(Line(kCmdShowMonster, "", {1}, 1));
  s.Append(Line(kCmdSwitch, "", {0, kWraithCalledSwitch, kWraithCalledSwitch, 0}, 1));
  s.Append(Line(kCmdBlockEnd));
  s.Append(Line(kCmdEnd));
  call.SetScript(s);
}

void TestParty(TLcfDataBase& db) {
  TLcfSystem& s = db.system;
  s.battleTestParty.Clear();
  struct TMember {
    int32_t actor, level, weapon, armor;
  };
  const TMember members[2] = {{1, 8, 3, 5}, {2, 8, 4, 5}};
  for (const TMember& m : members) {
    TLcfTestPlayerItem& t = *s.battleTestParty.Add();
    t.actorId = m.actor;
    t.level = m.level;
    t.weaponId = m.weapon;
    t.armorId = m.armor;
  }
  s.battleTestTerrain = 1;
  s.battleTestFormation = 0;
  s.battleTestCondition = 0;
}

}  // namespace

void AddBossEvent(int mapId, TLcfMap& map) {
  if (mapId != kMapField) return;
  // A cold light on the grass west of the stair: stepping on it calls the
  // wraith. There is no running from it, and falling to it ends the game;
  // once beaten, its light is gone for good.
  TLcfEventItem& ev = *map.events.Get(map.events.LastId() + 1);
  ev.name = "Cold light";
  ev.x = kBossX;
  ev.y = kBossY;
  TLcfEventPageItem& first = *ev.pages.Get(1);
  first.trigger = 1;
  first.layer = 0;
  TLcfEventScriptList s;
  s.Append(Line(kCmdMessage, "A cold lantern-light rises from the grass!"));
  s.Append(Line(kCmdBattle, "", {0, kBossTroop, 0, 0, 0, 0, 0}));
  s.Append(Line(kCmdMessage, "The cold light is gone."));
  s.Append(Line(kCmdSwitch, "", {0, kWraithSwitch, kWraithSwitch, 0}));
  s.Append(Line(kCmdEnd));
  first.SetScript(s);
  TLcfEventPageItem& gone = *ev.pages.Get(2);
  gone.layer = 0;
  gone.condition.flags = TLcfEventCondition::kSwitchA;
  gone.condition.switchA = kWraithSwitch;
}

void BuildBattleData(TLcfDataBase& db) {
  Settings(db);
  BattlerSets(db);
  BattlerData(db);
  Boss(db);
  TestParty(db);
}

}  // namespace demo
