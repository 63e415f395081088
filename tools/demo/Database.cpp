// The database of "Lanterns of Elmbrook": two heroes, their classes,
// skills and gear, the creatures of the fields, the tileset's passage and
// terrain, and every word the game shows.
#include "Database.h"

#include <algorithm>

#include "BattleData.h"
#include "Dungeon.h"
#include "Tiles.h"

namespace demo {
namespace {

using namespace vsk;

// Sets just the name and the volume, so the record's other fields keep the defaults of TLcfSound.
// The name has no folder or extension; DemoMain adds "Sound/" and ".wav" when it writes the file.
TLcfSound Sound(const std::string& name, int volume = 100) {
  TLcfSound s;
  s.name = name;
  s.volume = volume;
  return s;
}

TLcfMusic Music(const std::string& name, int volume = 100) {
  TLcfMusic m;
  m.name = name;
  m.volume = volume;
  return m;
}

// Terrain ids.
enum : int {
  // Numbering starts at 1 and counts up by one, so kTerForest is 2 and kTerCave is 15. The values
  // serve twice, as record ids in BuildTerrains and as the terrain stored for each tile in
  // BuildChipSet. A new id therefore needs a row in the terrain table too.
  kTerGrass = 1,
  kTerForest,
  kTerMountain,
  kTerSea,
  kTerDeepSea,
  kTerRoad,
  kTerFloor,
  kTerSand,
  kTerTallGrass,
  kTerSky,
  kTerSnow,
  kTerSwamp,
  kTerPond,
  kTerWall,
  kTerCave,
};

// Points the player at the pictures, music and sounds by name. These are plain strings that
// nothing here checks against the files: "Lanterns", "Skirmish" and "OpenRoad" must stay the names
// DemoMain gives its .mid files, so a rename has to be made in both places.
void BuildSystem(TLcfDataBase& db) {
  TLcfSystem& s = db.system;
  // The three vehicles share one sheet and are told apart by the index alone: 0 boat, 1 ship, 2
  // airship.
  s.boatName = s.shipName = s.airshipName = "Vehicles";
  s.boatIndex = 0;
  s.shipIndex = 1;
  s.airshipIndex = 2;
  s.titleName = "Elmbrook";
  s.gameOverName = "Grave";
  s.systemName = "Lantern";
  s.system2Name = "Lantern2";
  // The size is written by hand and must match the length of the list below it. The entries are
  // actor ids, 1 for Aren and 2 for Lysa, both filled in by BuildParty.
  s.partySize = 2;
  s.party = {1, 2};
  // Item, skill, equipment, status, row, order, battle wait mode, save.
  s.menuCommands = {1, 2, 3, 5, 6, 7, 8, 4};
  // Taken from the list itself, so adding or dropping a menu command keeps the count right; it is
  // 8 now.
  s.menuCommandCount = static_cast<int32_t>(s.menuCommands.size());
  s.titleMusic = Music("Lanterns");
  s.battleMusic = Music("Skirmish");
  s.victoryMusic = Music("Lanterns", 80);
  s.boatMusic = Music("OpenRoad");
  s.shipMusic = Music("OpenRoad");
  s.airshipMusic = Music("Lanterns");
  s.cursorSound = Sound("Cursor", 80);
  s.decisionSound = Sound("Decision", 80);
  s.cancelSound = Sound("Cancel", 80);
  s.buzzerSound = Sound("Buzzer", 80);
  s.battleStartSound = Sound("BattleStart");
  s.escapeSound = Sound("Escape");
  s.enemyAttackSound = Sound("Slash");
  s.enemyDamageSound = Sound("Hit");
  s.actorDamageSound = Sound("Hit");
  s.evasionSound = Sound("Miss");
  s.enemyDeathSound = Sound("Defeat");
  s.itemSound = Sound("Chime");
  s.battleTestBackdrop = "Meadow";
}

// Many of these entries are pieces of sentences, not whole lines. The spaces at their ends are
// part of the text: " takes " has one on both sides, and trimming it would run the words together.
// Entries such as "Found" or "reached!" carry no space of their own.
void BuildVocabulary(TLcfVocabulary& v) {
  v.specialCombat = "You strike first!";
  v.escapeFailure = "Couldn't get away!";
  v.victory = "Victory!";
  v.defeat = "The lanterns go dark...";
  v.expReceived = "experience gained.";
  v.goldReceivedA = "Found";
  v.goldReceivedB = "";
  v.itemReceived = " found!";
  v.attacking = " attacks!";
  v.enemyCritical = " lands a crushing blow!";
  v.actorCritical = " lands a critical hit!";
  v.defending = " stands guard.";
  v.observing = " watches closely.";
  v.focus = " gathers strength.";
  v.selfDestruct = " bursts!";
  v.enemyEscape = " ran away.";
  v.enemyTransform = " changed shape!";
  v.enemyDamaged = " takes ";
  v.enemyUndamaged = " is unhurt.";
  v.actorDamaged = " takes ";
  v.actorUndamaged = " is unhurt.";
  v.skillFailureA = " misses.";
  v.skillFailureB = " has no effect.";
  v.skillFailureC = " resists.";
  v.dodge = " dodges!";
  v.useItem = " uses ";
  v.hpRecovery = " HP restored.";
  v.parameterIncrease = " rises by ";
  v.parameterDecrease = " falls by ";
  v.enemyHpAbsorbed = " HP drained from ";
  v.actorHpAbsorbed = " HP drained from ";
  v.resistanceIncrease = " resistance up.";
  v.resistanceDecrease = " resistance down.";
  v.levelUp = "reached!";
  v.skillLearned = " learned!";
  v.battleStart = "Monsters draw near!";
  v.miss = "Miss!";
  const char* shopGreetings[3] = {"Welcome to the market!", "Arms and armour, finest in town.",
                                  "Tonics and oils, come in!"};
  // The shops differ in their greeting alone. The bound of 3 must match both the greetings array
  // and the number of shop records in the vocabulary.
  for (int i = 0; i < 3; ++i) {
    TLcfVocabularyShop& sh = v.shops[i];
    sh.greeting = shopGreetings[i];
    sh.regreeting = "Anything else?";
    sh.buyCommand = "Buy";
    sh.sellCommand = "Sell";
    sh.leaveCommand = "Leave";
    sh.buySelect = "What would you like?";
    sh.buyNumber = "How many?";
    sh.purchased = "Thank you kindly!";
    sh.sellSelect = "What will you sell?";
    sh.sellNumber = "How many?";
    sh.sold = "A fair trade.";
  }
  for (int i = 0; i < 2; ++i) {
    TLcfVocabularyInn& inn = v.inns[i];
    // The inn's first line is the greeting, the price and this text.
    inn.greeting1 = "Rest your feet, travellers:";
    // With a price of 10, say, the first line is made of "Rest your feet, travellers:", 10 and " a
    // night.", which is why this piece starts with a space.
    inn.greeting2 = " a night.";
    inn.greeting3 = "Will you stay?";
    inn.acceptCommand = "Stay";
    inn.cancelCommand = "Not now";
  }
  v.possessedItems = "Owned";
  v.equippedItems = "Worn";
  v.currency = "G";
  v.battleFight = "Fight";
  v.battleAuto = "Auto";
  v.battleEscape = "Run";
  v.commandAttack = "Attack";
  v.commandDefend = "Guard";
  v.commandItem = "Items";
  v.commandSkill = "Skills";
  v.menuEquipment = "Equip";
  v.menuSave = "Save";
  v.menuQuit = "Quit";
  v.newGame = "New Game";
  v.continueGame = "Continue";
  v.quitGame = "Quit";
  v.menuStatus = "Status";
  v.menuRow = "Row";
  v.menuOrder = "Order";
  v.waitOn = "Wait On";
  v.waitOff = "Wait Off";
  v.level = "Level";
  v.healthPoints = "HP";
  v.spiritPoints = "SP";
  v.normalStatus = "Fine";
  v.expShort = "E";
  v.levelShort = "Lv";
  v.hpShort = "HP";
  v.spShort = "SP";
  v.spCost = "SP cost";
  v.attack = "Attack";
  v.defense = "Defense";
  v.spirit = "Spirit";
  v.agility = "Agility";
  v.weapon = "Weapon";
  v.shield = "Shield";
  v.armor = "Armour";
  v.helmet = "Helmet";
  v.accessory = "Charm";
  v.saveGameMessage = "Save to which slot?";
  v.loadGameMessage = "Load which slot?";
  v.fileWord = "File";
  v.quitGameMessage = "Return to the title?";
  v.yes = "Yes";
  v.no = "No";
}

// Fills the terrain records from a table with one row for each terrain id. The four flags in a row
// are easy to swap, since all are bool: boat, ship, airship passing over, airship landing. Deep
// Sea reads false, true, true, false, so it admits the ship but not the boat.
void BuildTerrains(TLcfGround& t) {
  struct TRow {
    int id;
    const char* name;
    int encounterRate;
    bool boat, ship, air, land;
    int bush;
    const char* step;
    const char* backdrop;
  };
  // Each row carries its own id, so the rows may stand in any order. Two rows with the same id
  // would write the same record, and the later one would win.
  const TRow rows[] = {
      {kTerGrass, "Grass", 100, false, false, true, true, 0, "", "Meadow"},
      {kTerForest, "Forest", 150, false, false, true, false, 1, "", "Woods"},
      {kTerMountain, "Mountain", 100, false, false, true, false, 0, "", "Peaks"},
      {kTerSea, "Sea", 60, true, true, true, false, 0, "", "Shore"},
      {kTerDeepSea, "Deep Sea", 60, false, true, true, false, 0, "", "Shore"},
      {kTerRoad, "Road", 50, false, false, true, true, 0, "Step", "Meadow"},
      {kTerFloor, "Floor", 0, false, false, false, false, 0, "Step", "Meadow"},
      {kTerSand, "Sand", 80, false, false, true, true, 0, "", "Shore"},
      {kTerTallGrass, "Tall Grass", 200, false, false, true, true, 2, "", "Meadow"},
      {kTerSky, "Sky", 0, false, false, true, false, 0, "", "Meadow"},
      {kTerSnow, "Snow", 120, false, false, true, true, 0, "Step", "Peaks"},
      {kTerSwamp, "Swamp", 150, false, false, true, false, 1, "", "Woods"},
      {kTerPond, "Pond", 0, false, false, true, false, 0, "", "Shore"},
      {kTerWall, "Wall", 0, false, false, false, false, 0, "", "Meadow"},
      // The Hollow's floor, where the wraith's shade is met.
      {kTerCave, "Cave", 100, false, false, false, false, 0, "Step", "Peaks"},
  };
  for (const auto& r : rows) {
    // Get is dereferenced without a test here and throughout the builders, so it has to yield a
    // record for each id used, even one that nothing has filled yet.
    TLcfGroundItem& g = *t.Get(r.id);
    g.name = r.name;
    g.encounterRate = r.encounterRate;
    g.backdropName = r.backdrop;
    g.boatPassable = r.boat;
    g.shipPassable = r.ship;
    g.airshipPassable = r.air;
    g.airshipLanding = r.land;
    g.bushDepth = static_cast<uint8_t>(r.bush);
    // An empty step name skips the assignment and leaves the terrain's footstep sound at its
    // default. "Step" is set at volume 60, below the 80 to 100 of the system sounds.
    if (*r.step) g.footstepSound = Sound(r.step, 60);
  }
  // Battles over the sky draw the sky itself, drifting by, instead of a
  // backdrop picture.
  TLcfGroundItem& sky = *t.Get(kTerSky);
  // Adds to the sky record that the loop has already filled. The "Meadow" backdrop name from its
  // row stays in the record beside the frame name set here.
  sky.backgroundType = 1;
  sky.backFrameName = "HillSky";
  sky.backFrameScrollX = 1;
  sky.backFrameSpeedX = 1;
}

// Gives each tile its terrain and passability, working from broad defaults to exceptions: whole
// ranges are filled first, then single tiles are overwritten. The order matters, because a range
// loop moved below the exceptions would wipe them out.
void BuildChipSet(TLcfChipSet& cs) {
  TLcfChipSetItem& c = *cs.Get(1);
  c.name = "Elmbrook";
  c.graphicName = "Elmbrook";
  constexpr uint8_t kAll = 15, kStar = 16, kCounterFlag = 64;
  // Lower tile kinds: 0..2 water, 3..5 animated, 6..17 terrains, then the
  // plain tiles.
  auto lower = [&](int index, int terrain, uint8_t pass) {
    c.terrainIds[index] = static_cast<uint16_t>(terrain);
    c.lowerPassability[index] = pass;
  };
  lower(0, kTerSea, 0);
  lower(1, kTerPond, 0);
  lower(2, kTerDeepSea, 0);
  lower(3 + kAnimFoam, kTerSea, 0);
  lower(3 + kAnimFire, kTerWall, 0);
  lower(3 + kAnimFountain, kTerRoad, 0);
  // Entry b belongs to kind 6 + b: the first, tall grass, is kind 6 and the last, a road, is kind
  // 17. All of them can be walked on except kAutoHills, which gets 0.
  const int autoTerrain[12] = {kTerTallGrass, kTerRoad,  kTerSand,  kTerForest, kTerMountain, kTerRoad,
                               kTerGrass,     kTerSwamp, kTerFloor, kTerGrass,  kTerSnow,     kTerRoad};
  for (int b = 0; b < 12; ++b) lower(6 + b, autoTerrain[b], b == kAutoHills ? 0 : kAll);
  // Makes all 144 plain tiles walkable grass before the calls below pick out the others. A plain
  // tile added without a call of its own therefore behaves as open grass.
  for (int k = 0; k < 144; ++k) lower(18 + k, kTerGrass, kAll);
  // Plain tile constants count from 0 and are shifted by 18 here, so pass them to this helper and
  // not to lower, which would hit a water, animated or terrain kind for small values.
  auto tile = [&](int k, int terrain, uint8_t pass) { lower(18 + k, terrain, pass); };
  tile(kDirt, kTerRoad, kAll);
  tile(kPaving, kTerRoad, kAll);
  tile(kWoodFloor, kTerFloor, kAll);
  tile(kStoneFloor, kTerFloor, kAll);
  tile(kSkyVoid, kTerSky, 0);
  tile(kVoid, kTerWall, 0);
  tile(kCliffFace, kTerMountain, 0);
  // Blocks walkers like the cliff face above it but carries the sky terrain, whose row lets the
  // airship pass and not land.
  tile(kCliffFoot, kTerSky, 0);
  for (int k : {kRoomWallTop, kRoomWall, kRoomWallBase, kRoofRidgeL, kRoofRidge, kRoofRidgeR, kRoofL, kRoof, kRoofR,
                kRoofChimney, kHouseWall, kHouseWallL, kHouseWallR, kHouseWindow})
    tile(k, kTerWall, 0);
  tile(kHouseDoor, kTerRoad, kAll);
  // kAll is 1 | 2 | 4 | 8, one bit for each direction. The two bridges split it without overlap, 2
  // | 4 = 6 for this one and 1 | 8 = 9 for the next, so neither can be crossed over its sides.
  tile(kBridgeH, kTerRoad, 2 | 4);
  tile(kBridgeV, kTerRoad, 1 | 8);
  // The counter flag stands alone, with none of the four direction bits, so the tile blocks
  // walking while still being marked as a counter.
  tile(kCounter, kTerFloor, kCounterFlag);
  tile(kDoormat, kTerFloor, kAll);
  tile(kTownMarker, kTerRoad, kAll);
  tile(kStairsDown, kTerRoad, kAll);
  // Upper tiles: most things block; tree tops, lamp tops and what hangs on
  // walls are drawn over the characters and let the lower layer decide.
  for (int k = 1; k < 144; ++k) c.upperPassability[k] = kAll;
  // These exceptions must follow the loop that opens the upper tiles. That loop starts at 1, so
  // upper tile 0 keeps its default passability.
  for (int k : {kTreeTrunk, kPineTrunk, kBush, kFlowerBed, kFenceH, kFencePost, kSign, kBarrel, kCrate, kWell,
                kLampPost, kRock, kTable, kBedHead, kBedFoot, kShelfTop, kShelfBottom, kJar, kClock, kPlant, kStall})
    c.upperPassability[k] = 0;
  // The star bit is added to the direction bits and does not replace them: 15 | 16 = 31.
  for (int k : {kTreeTop, kPineTop, kLampTop, kWallWindow, kTuft}) c.upperPassability[k] = kAll | kStar;
  c.upperPassability[kChair] = kAll;
  c.upperPassability[kStool] = kAll;
  c.animationType = 0;
  c.animationSpeed = 0;
  // Called last, so that what it sets is not overwritten by the range loops above. The two terrain
  // ids are handed over because their enum is private to this file.
  SetDungeonPassage(c, kTerWall, kTerCave);
}

// Fills six straight-line curves, one value per level, with level l stored at index l - 1. With
// base 48 and growth 14, level 1 gives 48 and level 10 gives 48 + 14 * 9 = 174. The caps, 9999 for
// the first curve and 999 for the rest, apply before the cast, so large values cannot overflow
// int16_t. Both arrays arrive as pointers, so the compiler does not check that they hold six
// entries.
void Curve(TLcfCurves& c, const int base[6], const int growth[6]) {
  static const int caps[6] = {9999, 999, 999, 999, 999, 999};
  for (int p = 0; p < 6; ++p)
    for (int l = 1; l <= kMaxLevel; ++l)
      c.values[p][l - 1] = static_cast<int16_t>(std::min(caps[p], base[p] + growth[p] * (l - 1)));
}

// A short experience curve: level 2 needs 24, as two of the fields' smallest
// troops give, so the second battle raises the party; then 56, 96, 144 and
// so on, each level 16 + 8 times the last one more. A party at level 8 (the
// battle test's) rises no further on the wraith's 60.
template <class TRecord>
void ExpCurve(TRecord& r) {
  // By the rule above, the step from level 8 to 9 costs 16 + 8 * 8 = 80, which is why the wraith's
  // 60 is not enough. Classes and actors both go through this template, so their curves agree.
  r.expBase = 16;
  r.expInflation = 8;
  r.expCorrection = 0;
}

void BuildParty(TLcfDataBase& db) {
  // Battle commands shared by both heroes.
  const char* names[4] = {"Attack", "Skills", "Guard", "Items"};
  // Runs parallel to the names: entry i of both arrays makes battle command i + 1. Reordering one
  // without the other would put a label on the wrong action.
  const int types[4] = {TLcfBattleCMDItem::kAttack, TLcfBattleCMDItem::kSkill, TLcfBattleCMDItem::kDefend,
                        TLcfBattleCMDItem::kItem};
  for (int i = 0; i < 4; ++i) {
    TLcfBattleCMDItem& cmd = *db.battle.battleCommands.Get(i + 1);
    cmd.name = names[i];
    cmd.type = types[i];
  }
  // Puts command ids 1 to 4 in the first four slots and -1 in the remaining ones. Both classes and
  // both actors use it, so the heroes share one command list.
  auto commands = [](TLcfBattleCommandList& list) {
    for (int i = 0; i < kBattleCommandSlots; ++i) list.ids[i] = i < 4 ? i + 1 : -1;
  };

  // Attributes and states.
  struct TAttr {
    const char* name;
    uint8_t type;
  };
  // Position decides the id: Blade is 1, Light 2 and Shadow 3. The attribute sets of skills and
  // weapons below depend on this order.
  const TAttr attrs[3] = {{"Blade", 0}, {"Light", 1}, {"Shadow", 1}};
  for (int i = 0; i < 3; ++i) {
    TLcfAttribItem& a = *db.attributes.Get(i + 1);
    a.name = attrs[i].name;
    a.attributeType = attrs[i].type;
  }
  {
    TLcfStatusItem& ko = *db.states.Get(1);
    ko.name = "Fallen";
    ko.persistence = 1;
    ko.color = 2;
    ko.priority = 100;
    ko.restriction = 1;
    ko.allyMessage = " has fallen!";
    ko.enemyMessage = " is defeated!";
    TLcfStatusItem& poison = *db.states.Get(2);
    poison.name = "Poison";
    poison.persistence = 1;
    poison.color = 4;
    poison.priority = 40;
    poison.hpChangeType = 1;
    poison.hpChangePercent = 5;
    poison.hpMapSteps = 4;
    poison.hpMapAmount = 1;
    poison.allyMessage = " is poisoned!";
    poison.enemyMessage = " is poisoned!";
    poison.alreadyMessage = " is already poisoned.";
    poison.releaseMessage = " feels better.";
    // Shares restriction 1 with Fallen but, unlike Fallen and Poison, does not set persistence. It
    // has two ways to end: a 40 percent chance of its own and a 100 percent chance on damage.
    TLcfStatusItem& sleep = *db.states.Get(3);
    sleep.name = "Sleep";
    sleep.color = 9;
    sleep.priority = 60;
    sleep.restriction = 1;
    sleep.holdTurns = 2;
    sleep.autoReleaseChance = 40;
    sleep.damageReleaseChance = 100;
    sleep.allyMessage = " falls asleep.";
    sleep.enemyMessage = " falls asleep.";
    sleep.turnMessage = " is fast asleep.";
    sleep.releaseMessage = " wakes up!";
    TLcfStatusItem& dazzle = *db.states.Get(4);
    dazzle.name = "Dazzled";
    dazzle.color = 6;
    dazzle.priority = 30;
    dazzle.holdTurns = 3;
    dazzle.autoReleaseChance = 50;
    dazzle.hitRateFactor = 50;
    dazzle.allyMessage = " is dazzled!";
    dazzle.enemyMessage = " is dazzled!";
    dazzle.releaseMessage = " can see again.";
  }

  // Skills.
  {
    TLcfSkillItem& heal = *db.skills.Get(1);
    heal.name = "Kindle";
    heal.description = "Warm light restores an ally's HP.";
    heal.useMessage1 = " calls on the lantern's warmth!";
    heal.cost = 4;
    // The scopes used in this block, read with the descriptions, are 0 for one foe, 1 for every
    // foe and 3 for an ally.
    heal.scope = 3;
    heal.animationId = 2;
    heal.usableOnField = 1;
    heal.usableInBattle = 1;
    heal.power = 30;
    heal.magicalRate = 5;
    heal.physicalRate = 0;
    heal.affectHp = 1;
    TLcfSkillItem& flare = *db.skills.Get(2);
    flare.name = "Flare";
    flare.description = "A burst of lantern fire at one foe.";
    flare.useMessage1 = " casts Flare!";
    flare.cost = 5;
    flare.scope = 0;
    flare.animationId = 2;
    flare.usableOnField = 0;
    flare.usableInBattle = 1;
    flare.power = 28;
    flare.magicalRate = 6;
    flare.affectHp = 1;
    // A set holds one flag per id, starting from id 1, and the count must equal its length. {0, 1,
    // 0} marks attribute 2, Light. Sweep's set {1} stops after its first flag and marks Blade.
    flare.attributeSetCount = 3;
    flare.attributeSet = {0, 1, 0};
    TLcfSkillItem& cleave = *db.skills.Get(3);
    cleave.name = "Sweep";
    cleave.description = "A wide cut that strikes every foe.";
    cleave.useMessage1 = " sweeps the blade!";
    cleave.cost = 6;
    cleave.scope = 1;
    cleave.animationId = 1;
    cleave.usableOnField = 0;
    cleave.usableInBattle = 1;
    cleave.power = 14;
    cleave.physicalRate = 8;
    cleave.magicalRate = 0;
    cleave.affectHp = 1;
    cleave.attributeSetCount = 1;
    cleave.attributeSet = {1};
    TLcfSkillItem& cure = *db.skills.Get(4);
    cure.name = "Cleanse";
    cure.description = "Cures an ally of poison.";
    cure.useMessage1 = " chants softly.";
    cure.cost = 3;
    cure.scope = 3;
    cure.animationId = 2;
    cure.usableOnField = 1;
    cure.usableInBattle = 1;
    // On an ally the state set cures unless the state-effect flag is set.
    cure.stateEffect = 0;
    // Counted the same way over the states: {0, 1} leaves out state 1, Fallen, and marks state 2,
    // Poison.
    cure.stateSetCount = 2;
    cure.stateSet = {0, 1};
    // Out of the Hollow from the menu, back to its mouth on the fields.
    TLcfSkillItem& homeward = *db.skills.Get(5);
    homeward.name = "Homeward";
    homeward.description = "Leads the party back out of a cave.";
    homeward.skillType = 2;
    homeward.cost = 3;
    homeward.scope = 2;
    homeward.animationId = 0;
    homeward.usableOnField = 1;
    homeward.usableInBattle = 0;
  }

  // Items.
  {
    // Item ids are used as bare numbers elsewhere: the cottage's pantry sells 1, 2 and 7, the
    // monsters drop 1 and 2, and the heroes start with 3, 4 and 5. Renumbering an item means
    // changing those places as well.
    TLcfItemItem& potion = *db.items.Get(1);
    potion.name = "Tonic";
    potion.description = "Restores 50 HP.";
    potion.itemType = 6;
    potion.price = 20;
    potion.hpRecovery = 50;
    potion.usableOnField = 1;
    potion.usableInBattle = 1;
    TLcfItemItem& ether = *db.items.Get(2);
    ether.name = "Lamp Oil";
    ether.description = "Restores 20 SP.";
    ether.itemType = 6;
    ether.price = 80;
    ether.spRecovery = 20;
    ether.usableOnField = 1;
    ether.usableInBattle = 1;
    TLcfItemItem& sword = *db.items.Get(3);
    sword.name = "Bronze Sword";
    sword.description = "A sturdy blade from Bram's forge.";
    sword.itemType = 1;
    sword.price = 120;
    sword.attackBonus = 8;
    sword.hitRate = 92;
    sword.animationId = 1;
    // One flag per actor id, so {1, 0} lets Aren use the sword and not Lysa. The staff has {0, 1}
    // and the vest {1, 1}. A third hero would need a longer set and a higher count.
    sword.actorSetCount = 2;
    sword.actorSet = {1, 0};
    sword.attributeSetCount = 1;
    sword.attributeSet = {1};
    TLcfItemItem& staff = *db.items.Get(4);
    staff.name = "Oak Staff";
    staff.description = "Carved oak with a glass lamp.";
    staff.itemType = 1;
    staff.price = 90;
    staff.attackBonus = 3;
    staff.spiritBonus = 5;
    staff.animationId = 2;
    staff.actorSetCount = 2;
    staff.actorSet = {0, 1};
    TLcfItemItem& vest = *db.items.Get(5);
    vest.name = "Leather Vest";
    vest.description = "Soft leather, oiled against rain.";
    vest.itemType = 3;
    vest.price = 60;
    vest.defenseBonus = 5;
    vest.actorSetCount = 2;
    vest.actorSet = {1, 1};
    TLcfItemItem& lantern = *db.items.Get(6);
    lantern.name = "Old Lantern";
    lantern.description = "Elmbrook's first lantern. It is cold.";
    lantern.itemType = 0;
    lantern.price = 0;
    TLcfItemItem& iron = *db.items.Get(7);
    iron.name = "Iron Sword";
    iron.description = "Heavier than bronze, and keener.";
    iron.itemType = 1;
    iron.price = 200;
    iron.attackBonus = 15;
    iron.hitRate = 90;
    iron.animationId = 1;
    iron.actorSetCount = 2;
    iron.actorSet = {1, 0};
  }

  // Classes and actors.
  const int swordBase[6] = {48, 8, 14, 12, 8, 10}, swordGrowth[6] = {14, 2, 3, 3, 1, 2};
  // The six values follow the order of the swordsman's arrays. Each pair feeds both the class and
  // its hero, so the two cannot drift apart. At level 10 the first curve gives 36 + 9 * 9 = 117
  // for the mage against 174 for the swordsman.
  const int mageBase[6] = {36, 22, 8, 9, 15, 12}, mageGrowth[6] = {9, 5, 2, 2, 3, 2};
  {
    TLcfJobItem& sword = *db.classes.Get(1);
    sword.name = "Swordsman";
    Curve(sword.curves, swordBase, swordGrowth);
    ExpCurve(sword);
    commands(sword.battleCommands);
    // Sets the skill alone, so the entry keeps the default level of a learning record. Entries
    // meant for a certain level, such as Cleanse at 4, set it themselves.
    sword.learning.Get(1)->skillId = 3;
    TLcfJobItem& mage = *db.classes.Get(2);
    mage.name = "Lamplighter";
    Curve(mage.curves, mageBase, mageGrowth);
    ExpCurve(mage);
    commands(mage.battleCommands);
    mage.learning.Get(1)->skillId = 1;
    TLcfLearningItem& flare = *mage.learning.Get(2);
    flare.level = 1;
    flare.skillId = 2;
    TLcfLearningItem& cure = *mage.learning.Get(3);
    cure.level = 4;
    cure.skillId = 4;
  }
  {
    TLcfPlayerItem& aren = *db.actors.Get(1);
    aren.name = "Aren";
    aren.title = "Swordsman";
    aren.charSetName = "People";
    aren.charSetIndex = 0;
    aren.faceName = "Faces";
    aren.faceIndex = 0;
    aren.initialLevel = 1;
    aren.finalLevel = 50;
    aren.classId = 1;
    Curve(aren.curves, swordBase, swordGrowth);
    ExpCurve(aren);
    // Holds item ids by slot: 3, the Bronze Sword, in slot 0 and 5, the Leather Vest, in slot 2.
    // Slot 1 is left at its default.
    aren.initialEquipment[0] = 3;
    aren.initialEquipment[2] = 5;
    commands(aren.battleCommands);
    aren.learning.Get(1)->skillId = 3;
    TLcfPlayerItem& lysa = *db.actors.Get(2);
    lysa.name = "Lysa";
    lysa.title = "Lamplighter";
    lysa.charSetName = "People";
    lysa.charSetIndex = 1;
    lysa.faceName = "Faces";
    lysa.faceIndex = 1;
    lysa.initialLevel = 1;
    lysa.finalLevel = 50;
    lysa.classId = 2;
    lysa.criticalHits = 0;
    Curve(lysa.curves, mageBase, mageGrowth);
    ExpCurve(lysa);
    lysa.initialEquipment[0] = 4;
    lysa.initialEquipment[2] = 5;
    // Lysa gets a battle position of her own, while Aren keeps the default one of an actor record.
    lysa.battleX = 250;
    lysa.battleY = 150;
    commands(lysa.battleCommands);
    lysa.learning.Get(1)->skillId = 1;
    TLcfLearningItem& flare = *lysa.learning.Get(2);
    flare.level = 1;
    flare.skillId = 2;
    TLcfLearningItem& cure = *lysa.learning.Get(3);
    cure.level = 4;
    cure.skillId = 4;
    // Homeward is in Lysa's own list and not in the Lamplighter class's, so the two lists differ
    // by this entry. Keep that in mind when copying one to the other.
    TLcfLearningItem& homeward = *lysa.learning.Get(4);
    homeward.level = 1;
    homeward.skillId = 5;
  }
}

// Fills two monsters, then two troops that refer to them by monster id. Drops are item ids: the
// slime leaves a Tonic (1) and the bat a Lamp Oil (2).
void BuildMonsters(TLcfDataBase& db) {
  TLcfMonsterItem& slime = *db.monsters.Get(1);
  slime.name = "Dew Slime";
  slime.graphicName = "DewSlime";
  slime.maxHp = 30;
  slime.maxSp = 0;
  slime.attack = 12;
  slime.defense = 8;
  slime.spirit = 6;
  slime.agility = 8;
  // The experience curve is tuned to this value: two slimes give 12, so two battles with the first
  // troop reach the 24 needed for level 2.
  slime.exp = 6;
  slime.gold = 8;
  slime.dropItem = 1;
  slime.dropChance = 30;
  slime.actions.Get(1)->rating = 50;
  TLcfMonsterItem& bat = *db.monsters.Get(2);
  bat.name = "Dusk Bat";
  bat.graphicName = "DuskBat";
  bat.maxHp = 24;
  bat.maxSp = 10;
  bat.attack = 15;
  bat.defense = 6;
  bat.spirit = 8;
  bat.agility = 18;
  bat.exp = 8;
  bat.gold = 10;
  bat.dropItem = 2;
  bat.dropChance = 15;
  bat.flying = 1;
  bat.actions.Get(1)->rating = 50;
  // The bat sometimes guards, hanging back in the air.
  TLcfMonsterActItem& guard = *bat.actions.Get(2);
  guard.basicAction = 1;
  guard.rating = 20;

  TLcfMonGroupItem& slimes = *db.troops.Get(1);
  slimes.name = "Two Dew Slimes";
  TLcfMonGroupMonsterItem& a = *slimes.members.Get(1);
  a.monsterId = 1;
  a.x = 116;
  a.y = 124;
  TLcfMonGroupMonsterItem& b = *slimes.members.Get(2);
  b.monsterId = 1;
  b.x = 196;
  b.y = 132;
  TLcfMonGroupItem& mixed = *db.troops.Get(2);
  mixed.name = "Bat and Slime";
  TLcfMonGroupMonsterItem& c = *mixed.members.Get(1);
  c.monsterId = 2;
  c.x = 120;
  // Placed higher on the screen than the slime beside it, 92 against 128, which suits a flying
  // monster.
  c.y = 92;
  TLcfMonGroupMonsterItem& d = *mixed.members.Get(2);
  d.monsterId = 1;
  d.x = 204;
  d.y = 128;
}

// Builds animation 1, Slash, and animation 2, Spark. Skills and weapons refer to them by these
// numbers, so the order of the table matters. Each has ten frames of one cell, a sound on frame 1
// and a flash on frame 3.
void BuildAnimations(TLcfDataBase& db) {
  struct TAnim {
    const char* name;
    const char* graphic;
    const char* sound;
    uint8_t flashScope;
  };
  const TAnim anims[2] = {{"Slash", "Slash", "Slash", 1}, {"Spark", "Spark", "Spark", 2}};
  for (int i = 0; i < 2; ++i) {
    TLcfAnimationItem& an = *db.animations.Get(i + 1);
    an.name = anims[i].name;
    an.graphicName = anims[i].graphic;
    an.position = 1;
    TLcfAnimationTimingItem& sound = *an.timings.Get(1);
    sound.frame = 1;
    sound.sound = Sound(anims[i].sound);
    TLcfAnimationTimingItem& flash = *an.timings.Get(2);
    flash.frame = 3;
    flash.flashScope = anims[i].flashScope;
    flash.flashRed = 31;
    flash.flashGreen = 28;
    flash.flashBlue = 20;
    flash.flashStrength = 16;
    // Two frames per cell of the picture, the last ones fading.
    for (int f = 0; f < 10; ++f) {
      // Frame ids start at 1 while f starts at 0. Halving f shows patterns 0 to 4 for two frames
      // each. Spark also grows from 100 to 136 over the ten frames while Slash stays at 100, and
      // the last two frames, both on pattern 4, get transparency 40.
      TLcfAnimationCellItem& cell = *an.frames.Get(f + 1)->cells.Get(1);
      cell.pattern = f / 2;
      cell.zoom = 100 + (i == 1 ? f * 4 : 0);
      cell.transparency = f >= 8 ? 40 : 0;
    }
  }
}

}  // namespace

// Reset has to come first, since it would discard anything filled in before it. The builders in
// this file write to separate tables and refer to each other's records by number, not by pointer,
// so none of them needs another to have run earlier.
void BuildDatabase(TLcfDataBase& db) {
  db.Reset();
  BuildSystem(db);
  BuildVocabulary(db.vocabulary);
  BuildTerrains(db.terrains);
  BuildChipSet(db.chipSets);
  BuildParty(db);
  BuildMonsters(db);
  BuildAnimations(db);
  BuildBattleData(db);
  const char* switches[] = {"Met the elder", "Lantern found", "Boat unlocked", "Airship unlocked", "Barrel opened"};
  // The 5 is the length of the array above and has to change with it: too low and a new name is
  // dropped, too high and the read runs past the end. Position sets the id, so "Met the elder" is
  // switch 1; add new names at the end to keep the existing ids.
  for (int i = 0; i < 20; ++i) db.switches.Get(i + 1)->name = i < 5 ? switches[i] : "";
  const char* variables[] = {"Lanterns lit", "Steps taken", "Lantern guess", "Die cell", "Die face"};
  // Works like the switches, with its own 5 to keep in step: "Lanterns lit" is variable 1 and "Die
  // face" is variable 5.
  for (int i = 0; i < 20; ++i) db.variables.Get(i + 1)->name = i < 5 ? variables[i] : "";
}

}  // namespace demo
