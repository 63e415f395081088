/*
 * Fills a database with known values, then connects actors and a party to service callbacks that
 * read and record plain fields. TPartyWorld does this in a fixed order: database, actors, the
 * party over them, then the resets. A test sets fields such as scene to steer the answers the
 * rules get, calls the party or an actor, and reads back what was recorded. The tests' expected
 * numbers follow from the values here, so changing a curve or a bonus changes results there.
 */
#pragma once
// A small database made in code for the party and battler rules: five
// actors with flat curves, two classes, gear of every kind, a few states
// with the usual priorities, two attributes and three skills; and the
// services, with the scene and the lines they received in plain fields.
#include <memory>
#include <string>
#include <vector>

#include "common/Random.h"
#include "data/DataBaseObj.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "shell/LS_Base.h"

namespace vsk::test {

// Item ids of the fixture.
enum : int32_t {
  kPotion = 1,
  kTripleUse = 2,
  kSword = 3,
  kGreatSword = 4,
  kShield = 5,
  kCursedAxe = 6,
  kMail = 7,
  kHelm = 8,
  kRing = 9,
  kPoisonMail = 10,
  kFireSword = 11,
  kGuardRing = 12,
  kCommonItem = 13,
};

// State ids of the fixture.
enum : int32_t {
  kDeath = 1,
  kPoison = 2,
  kWeak = 3,      // halves attack
  kMighty = 4,    // doubles attack
  kSlow = 5,      // halves agility
  kQuick = 6,     // doubles agility
  kSleep = 7,     // cannot act, released by damage
  kBattleOnly = 8 // ends with the battle
};

enum : int32_t { kSlash = 1, kFire = 2 };
enum : int32_t { kHeal = 1, kFireball = 2, kPowerUp = 3 };

// Only max HP and max SP rise with the level index, by 10 and 1 a step: hp 100 gives 100 at index
// 0 and 140 at index 4. The other four stay constant, so a test can work out attack or agility
// without the level.
inline void FlatCurves(TLcfCurves& c, int hp, int mp, int atk, int def, int spi, int agi) {
  for (int l = 0; l < kMaxLevel; ++l) {
    c.values[prMaxHp][l] = int16_t(hp + 10 * l);
    c.values[prMaxSp][l] = int16_t(mp + l);
    c.values[prAttack][l] = int16_t(atk);
    c.values[prDefense][l] = int16_t(def);
    c.values[prSpirit][l] = int16_t(spi);
    c.values[prAgility][l] = int16_t(agi);
  }
}

// The record tables are cleared before they are filled, so ids not made here are absent, and tests
// use some as missing ones, such as actor 7 or item 99.
inline void BuildPartyDataBase(TLcfDataBase& db) {
  db.actors.Clear();
  for (int id = 1; id <= 5; ++id) {
    auto* a = db.actors.Get(id);
    a->name = "Actor" + std::to_string(id);
    a->title = "Title" + std::to_string(id);
    a->charSetName = "Hero";
    a->charSetIndex = id - 1;
    a->faceName = "Faces";
    a->faceIndex = id - 1;
    FlatCurves(a->curves, 100, 20, 100, 40, 50, 50);
    a->battleCommands.ids[0] = 1;
    a->battleCommands.ids[1] = 2;
    a->battleCommands.ids[2] = 0;
  }
  auto& hero = *db.actors.Find(1);
  hero.learning.Get(1)->level = 1, hero.learning.Get(1)->skillId = kHeal;
  hero.learning.Get(2)->level = 3, hero.learning.Get(2)->skillId = kFireball;

  db.classes.Clear();
  for (int id = 1; id <= 2; ++id) {
    auto* c = db.classes.Get(id);
    c->name = "Class" + std::to_string(id);
    // Each class value differs from the actors' own, attack 60 against 100 for instance, so a
    // result shows which curve was used.
    FlatCurves(c->curves, 200, 40, 60, 30, 80, 70);
    c->battleCommands.ids[0] = 3;
    c->battleCommands.ids[1] = 0;
  }
  db.classes.Find(1)->learning.Get(1)->level = 1, db.classes.Find(1)->learning.Get(1)->skillId = kPowerUp;

  db.items.Clear();
  // Returns the entry so the caller can add the fields its kind needs. Each pointer is finished
  // with before the next entry is made, so nothing relies on entries keeping their address while
  // the table grows.
  auto item = [&](int32_t id, const char* name, uint8_t type) {
    auto* i = db.items.Get(id);
    i->name = name;
    i->description = std::string("About ") + name;
    i->itemType = type;
    return i;
  };
  item(kPotion, "Potion", itMedicine)->hpRecovery = 50;
  item(kTripleUse, "Elixir", itMedicine)->uses = 3;
  item(kSword, "Sword", itWeapon)->attackBonus = 10;
  auto* great = item(kGreatSword, "Great Sword", itWeapon);
  great->attackBonus = 30, great->twoHanded = 1;
  item(kShield, "Shield", itShield)->defenseBonus = 5;
  auto* axe = item(kCursedAxe, "Cursed Axe", itWeapon);
  axe->twoHanded = 1, axe->cursed = 1;
  item(kMail, "Mail", itArmor)->defenseBonus = 10;
  item(kHelm, "Helm", itHelmet)->defenseBonus = 3;
  item(kRing, "Ring", itAccessory)->agilityBonus = 7;
  auto* poisonMail = item(kPoisonMail, "Poison Mail", itArmor);
  poisonMail->stateEffect = 1;
  poisonMail->stateSetCount = 2;
  // Set flags are indexed by id minus 1: {0, 1} leaves out id 1 and picks id 2, here kPoison.
  poisonMail->stateSet = {0, 1};
  auto* fire = item(kFireSword, "Fire Sword", itWeapon);
  fire->attributeSetCount = 2;
  fire->attributeSet = {0, 1};
  auto* guard = item(kGuardRing, "Guard Ring", itAccessory);
  guard->stateChance = 100;
  guard->stateSetCount = 2;
  guard->stateSet = {0, 1};
  item(kCommonItem, "Pebble", itCommon);

  db.states.Clear();
  auto state = [&](int32_t id, const char* name, int32_t priority) {
    auto* s = db.states.Get(id);
    s->Clear();
    s->name = name;
    s->priority = priority;
    return s;
  };
  // Priorities rank Dead first, then Poison 50, Sleep 48, the attack pair 45, the agility pair 44
  // and Dazed 40. The two states of a pair share a priority, so neither outranks the other.
  state(kDeath, "Dead", 100);
  auto* poison = state(kPoison, "Poison", 50);
  poison->persistence = 1;
  poison->hpMapSteps = 2, poison->hpMapAmount = 5, poison->hpChangeType = 0;
  auto* weak = state(kWeak, "Weak", 45);
  // parameterEffect 0 halves and 1 doubles the stat flagged beside it: an actor's attack of 100
  // becomes 50 under Weak, 200 under Mighty.
  weak->affectAttack = 1, weak->parameterEffect = 0;
  auto* mighty = state(kMighty, "Mighty", 45);
  mighty->affectAttack = 1, mighty->parameterEffect = 1;
  auto* slow = state(kSlow, "Slow", 44);
  slow->affectAgility = 1, slow->parameterEffect = 0;
  auto* quick = state(kQuick, "Quick", 44);
  quick->affectAgility = 1, quick->parameterEffect = 1;
  auto* sleep = state(kSleep, "Sleep", 48);
  sleep->restriction = 1, sleep->autoReleaseChance = 50, sleep->holdTurns = 2, sleep->damageReleaseChance = 100;
  state(kBattleOnly, "Dazed", 40);

  db.attributes.Clear();
  auto* slash = db.attributes.Get(kSlash);
  slash->name = "Slash";
  slash->attributeType = 0;
  auto* fireAttr = db.attributes.Get(kFire);
  fireAttr->name = "Fire";
  fireAttr->attributeType = 1;

  db.skills.Clear();
  auto* heal = db.skills.Get(kHeal);
  heal->name = "Heal";
  heal->scope = 3, heal->affectHp = 1, heal->power = 30, heal->cost = 5;
  auto* ball = db.skills.Get(kFireball);
  ball->name = "Fireball";
  ball->scope = 0, ball->affectHp = 1, ball->power = 50, ball->cost = 8;
  ball->attributeSetCount = 2, ball->attributeSet = {0, 1};
  auto* power = db.skills.Get(kPowerUp);
  power->name = "Power";
  power->scope = 2, power->affectAttack = 1, power->power = 10, power->usableInBattle = 1;

  db.battle.battleCommands.Clear();
  for (int id = 1; id <= 4; ++id) db.battle.battleCommands.Get(id)->name = "Cmd" + std::to_string(id);

  db.vocabulary.level = "Lv";
  db.vocabulary.levelUp = "up!";
  db.vocabulary.skillLearned = " learned";
  db.vocabulary.miss = "Miss";
  db.vocabulary.currency = "G";
  // Read when the party is reset, so a test may change both after construction and call Reset
  // again.
  db.system.partySize = 2;
  db.system.party = {1, 2};
}

// The services with their effects recorded.
struct TRecordingServices {
  int scene = 0;
  int teleports = 0;
  bool escapePoint = false;
  bool inVehicle = false;
  int condition = 0;
  std::vector<std::string> lines;
  std::vector<std::string> faces;  // "name:index" per load
  int flashes = 0;
  int eventRefreshes = 0;
  int leaderRefreshes = 0;
  std::vector<int> sounds;
  TPartyServices services;

  // The callbacks capture this, so the object must stay where it was built: those in a copy would
  // still use the first one's fields. They read the fields at call time, which lets a test switch
  // scene between two questions.
  TRecordingServices() {
    services.SceneId = [this] { return scene; };
    services.TeleportAllowed = [] { return true; };
    services.EscapeAllowed = [] { return true; };
    services.TeleportTargetCount = [this] { return teleports; };
    services.EscapePointSet = [this] { return escapePoint; };
    services.InVehicle = [this] { return inVehicle; };
    services.BattleCondition = [this] { return condition; };
    services.AddMessageLine = [this](const std::string& l) { lines.push_back(l); };
    services.FlashScreen = [this](int, int, int, double, int) { ++flashes; };
    services.LoadFace = [this](TKivrelSheet&, const std::string& n, int i) {
      faces.push_back(n + ":" + std::to_string(i));
    };
    services.RefreshMapEvents = [this] { ++eventRefreshes; };
    services.RefreshLeader = [this] { ++leaderRefreshes; };
    services.PlaySystemSound = [this](int k) { sounds.push_back(k); };
  }
};

// The database, the services, the actors and the party, wired as the save
// data wires them, at the new-game state.
struct TPartyWorld {
  TLcfDataBase db;
  TRecordingServices rec;
  std::unique_ptr<TLcfgPlayer> actors;
  std::unique_ptr<TLcfgPartyInfo> party;

  TPartyWorld() {
    BuildPartyDataBase(db);
    actors = std::make_unique<TLcfgPlayer>(db, rec.services);
    party = std::make_unique<TLcfgPartyInfo>(db, *actors, rec.services);
    // The party's reset also loads the faces of its first two members, so rec.faces already holds
    // two entries when a test begins.
    actors->Reset();
    party->Reset();
    // Seeding here gives each world the same run of random numbers, whatever earlier tests drew.
    GameRandom().Seed(1);
  }
  TLcfgPlayerItem& Actor(int32_t id) { return actors->Lookup(id); }
};

}  // namespace vsk::test
