/*
 * Gives numbered chunks of the game's records readable names and builds the JSON of the whole
 * database from them. DatabaseToJson loads the database, passes its texts and the codec to
 * HoldProgramTextsIn, then walks the table ids and hands each named table to CatalogToJson or
 * RecordToJson. Field names are found in two steps: FieldNamesOf reduces a C++ type to its bare
 * class name and looks up that class's list, and TFieldNames::Find then picks the name for one
 * chunk id. The lists sit in function-local statics that are built on first use and not changed
 * afterwards, so pointers into them stay good. At each step a null pointer means that there is no
 * name, which callers must test for.
 */
#include "shell/DataNames.h"

#include <cxxabi.h>

#include "data/DataBaseObj.h"
#include "platform/FileLookup.h"
#include "shell/DataDump.h"
#include "shell/GameCodePage.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace vsk {

// Null is an ordinary answer here: the lists have gaps. In the TLcfSound list, for instance, id 1
// gives "name" and id 3 gives "volume", but id 2 gives null, while the same id in TLcfMusic gives
// "fadeIn". For lists from the table below, the pointer returned is a string literal, so the
// caller neither frees it nor needs to copy it.
const char* TFieldNames::Find(int id) const {
  // A plain scan from the front, so the ids need not be sorted, and if an id stood twice in a list
  // the earlier entry would win.
  for (const auto& [chunk, name] : fields)
    if (chunk == id) return name;
  // An empty list also ends here, so a class listed without fields acts, field by field, like a
  // class with no list.
  return nullptr;
}

namespace {
using TNameList = std::vector<std::pair<int, const char*>>;

// Takes the first list by value on purpose: the append below works on a copy, so the static list
// from CharacterNames stays as it was and can serve as the base for several classes. With its 39
// shared entries, TLcfgEventItem adds 4 and gets 43, and TLcfgShip adds 5 and gets 44.
TNameList Joined(TNameList a, const TNameList& b) {
  // The shared entries stay in front of the class's own. As Find stops at the first match, a class
  // entry that reused a shared id would be hidden by the shared one, so class-specific entries
  // need ids that the shared list does not use.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The save chunks every map character shares: the party leader, the
// vehicles and the map's events.
const TNameList& CharacterNames() {
  // A static inside the function, not at namespace scope, because the initializer of Table calls
  // this function: the list is certain to be built by the time it is copied there. The shared ids
  // end at 85 and the additions made in Table start at 101, so the two parts do not collide.
  static const TNameList names = {
      {1, "Active"}, {11, "MapId"}, {12, "X"}, {13, "Y"}, {21, "Direction"}, {22, "Facing"}, {23, "AnimFrame"},
      {24, "Transparency"}, {31, "RemainingStep"}, {32, "MoveFrequency"}, {33, "Layer"}, {34, "OverlapForbidden"},
      {35, "AnimType"}, {36, "DirectionFix"}, {37, "MoveSpeed"}, {41, "ForcedRoute"}, {42, "RouteForced"},
      {43, "RouteIndex"}, {44, "RouteDone"}, {46, "Hidden"}, {47, "RouteThrough"}, {48, "AnimPaused"},
      {51, "Through"}, {52, "StopCount"}, {53, "AnimCount"}, {54, "MaxStopCount"}, {61, "Jumping"},
      {62, "JumpBeginX"}, {63, "JumpBeginY"}, {71, "Paused"}, {72, "Flying"}, {73, "GraphicName"},
      {74, "GraphicIndex"}, {75, "Processed"}, {81, "FlashRed"}, {82, "FlashGreen"}, {83, "FlashBlue"},
      {84, "FlashLevel"}, {85, "FlashFrames"}};
  // Returned by reference to avoid a copy per call; Joined makes the copies that are changed.
  return names;
}

// Field names of the database records and of the saved runtime records, by
// class and chunk id.
const std::map<std::string, TFieldNames>& Table() {
  // The key must equal what FieldClassName returns: the class name without namespace, in exact
  // case. Renaming a class without changing its key raises no error; the lookup just finds nothing
  // and the fields lose their names. The class has to be part of the lookup because ids are
  // reused: 101 is "Started" in TLcfgEventItem, "Boarding" in TLcfgParty and "Kind" in TLcfgShip.
  // The names are meant as JSON keys, so changing one changes the output that tools and tests
  // read. A dot, as in "shop1.greeting", is simply part of the string; no code here splits it.
  static const std::map<std::string, TFieldNames> table = {
    {"TLcfgEventItem", {Joined(CharacterNames(), {{101, "Started"}, {102, "PageRouteIndex"}, {103, "StartedByKey"}, {108, "Interpreter"}})}},
    {"TLcfgParty", {Joined(CharacterNames(), {{101, "Boarding"}, {102, "Aboard"}, {103, "VehicleKind"}, {104, "Leaving"}, {105, "SpeedOnFoot"}, {108, "MenuRequested"}, {111, "CameraFollows"}, {112, "AnchorX"}, {113, "AnchorY"}, {114, "TargetAnchorX"}, {115, "TargetAnchorY"}, {121, "ScrollSpeed"}, {124, "EncounterTotal"}, {125, "EncounterPending"}, {131, "MapSaveCount"}, {132, "DatabaseSaveCount"}})}},
    {"TLcfgShip", {Joined(CharacterNames(), {{101, "Kind"}, {106, "Ascent"}, {107, "Descent"}, {111, "GraphicOverride"}, {112, "GraphicOverrideIndex"}})}},
    {"TLcfgMap", {{{1, "DisplayX"}, {2, "DisplayY"}, {3, "EncounterSteps"}, {5, "ChipSetId"}, {11, "Events"}, {21, "LowerSubstitution"}, {22, "UpperSubstitution"}, {32, "PanoramaName"}, {33, "PanoramaLoopX"}, {34, "PanoramaLoopY"}, {35, "PanoramaAutoX"}, {36, "PanoramaSpeedX"}, {37, "PanoramaAutoY"}, {38, "PanoramaSpeedY"}}}},
    {"TLcfgTeleportItem", {{{1, "TargetMap"}, {2, "TargetX"}, {3, "TargetY"}, {4, "SetsSwitch"}, {5, "SwitchId"}}}},
    {"TLcfgPartyInfo", {{{1, "memberCount"}, {2, "members"}, {11, "itemEntryCount"}, {12, "itemIds"}, {13, "itemCounts"}, {14, "itemUses"}, {21, "gold"}, {23, "timer1Frames"}, {24, "timer1Running"}, {25, "timer1Visible"}, {26, "timer1RunsInBattle"}, {27, "timer2Frames"}, {28, "timer2Running"}, {29, "timer2Visible"}, {30, "timer2RunsInBattle"}, {32, "battleCount"}, {33, "defeatCount"}, {34, "escapeCount"}, {35, "victoryCount"}, {41, "turnCount"}, {42, "stepCount"}}}},
    {"TLcfgPlayerItem", {{{1, "name"}, {2, "title"}, {11, "charSetName"}, {12, "charSetIndex"}, {13, "charSetTransparency"}, {21, "faceName"}, {22, "faceIndex"}, {31, "level"}, {32, "exp"}, {33, "maxHPBonus"}, {34, "maxMPBonus"}, {41, "attackBonus"}, {42, "defenseBonus"}, {43, "spiritBonus"}, {44, "agilityBonus"}, {51, "skillCount"}, {52, "skills"}, {61, "equipment"}, {71, "HP"}, {72, "MP"}, {80, "battleCommands"}, {81, "stateCount"}, {82, "stateTurns"}, {83, "customCommands"}, {90, "classId"}, {91, "row"}, {92, "twoWeapons"}, {93, "lockEquipment"}, {94, "autoBattle"}, {95, "superGuard"}, {96, "battlerAnimation"}}}},
    {"TLcfSystem", {{{10, "editorValue"}, {11, "boatName"}, {12, "shipName"}, {13, "airshipName"}, {14, "boatIndex"}, {15, "shipIndex"}, {16, "airshipIndex"}, {17, "titleName"}, {18, "gameOverName"}, {19, "systemName"}, {20, "system2Name"}, {21, "partySize"}, {22, "party"}, {26, "menuCommandCount"}, {27, "menuCommands"}, {31, "titleMusic"}, {32, "battleMusic"}, {33, "victoryMusic"}, {34, "innMusic"}, {35, "boatMusic"}, {36, "shipMusic"}, {37, "airshipMusic"}, {38, "gameOverMusic"}, {41, "cursorSound"}, {42, "decisionSound"}, {43, "cancelSound"}, {44, "buzzerSound"}, {45, "battleStartSound"}, {46, "escapeSound"}, {47, "enemyAttackSound"}, {48, "enemyDamageSound"}, {49, "actorDamageSound"}, {50, "evasionSound"}, {51, "enemyDeathSound"}, {52, "itemSound"}, {61, "teleportEraseTransition"}, {62, "teleportShowTransition"}, {63, "battleStartEraseTransition"}, {64, "battleStartShowTransition"}, {65, "battleEndEraseTransition"}, {66, "battleEndShowTransition"}, {71, "messageStretch"}, {72, "fontId"}, {81, "selectedCondition"}, {82, "selectedActor"}, {84, "battleTestBackdrop"}, {85, "battleTestParty"}, {91, "saveCount"}, {94, "battleTestTerrain"}, {95, "battleTestFormation"}, {96, "battleTestCondition"}, {97, "equipmentByClass"}, {98, "battleTestAltTerrain"}, {99, "showFrame"}, {100, "frameName"}, {101, "invertAnimations"}}}},
    {"TLcfMusic", {{{1, "name"}, {2, "fadeIn"}, {3, "volume"}, {4, "tempo"}, {5, "balance"}}}},
    {"TLcfSound", {{{1, "name"}, {3, "volume"}, {4, "tempo"}, {5, "balance"}}}},
    {"TLcfTestPlayerItem", {{{1, "actorId"}, {2, "level"}, {11, "weaponId"}, {12, "shieldId"}, {13, "armorId"}, {14, "helmetId"}, {15, "accessoryId"}}}},
    {"TLcfChipSetItem", {{{1, "name"}, {2, "graphicName"}, {3, "terrainIds"}, {4, "lowerPassability"}, {5, "upperPassability"}, {11, "animationType"}, {12, "animationSpeed"}}}},
    {"TLcfGroundItem", {{{1, "name"}, {2, "damage"}, {3, "encounterRate"}, {4, "backdropName"}, {5, "boatPassable"}, {6, "shipPassable"}, {7, "airshipPassable"}, {9, "airshipLanding"}, {11, "bushDepth"}, {15, "footstepSound"}, {16, "footstepOnDamage"}, {17, "backgroundType"}, {21, "backFrameName"}, {22, "backFrameScrollX"}, {23, "backFrameScrollY"}, {24, "backFrameSpeedX"}, {25, "backFrameSpeedY"}, {30, "frontFrameEnabled"}, {31, "frontFrameName"}, {32, "frontFrameScrollX"}, {33, "frontFrameScrollY"}, {34, "frontFrameSpeedX"}, {35, "frontFrameSpeedY"}, {40, "specialBattles"}, {41, "firstStrikeRate"}, {42, "backAttackRate"}, {43, "surroundRate"}, {44, "pincerRate"}, {45, "gridLocation"}, {46, "gridTop"}, {47, "gridElongation"}, {48, "gridInclination"}}}},
    {"TLcfPlayerItem", {{{1, "name"}, {2, "title"}, {3, "charSetName"}, {4, "charSetIndex"}, {5, "charSetTransparent"}, {7, "initialLevel"}, {8, "finalLevel"}, {9, "criticalHits"}, {10, "criticalChance"}, {15, "faceName"}, {16, "faceIndex"}, {21, "twoWeapons"}, {22, "lockEquipment"}, {23, "autoBattle"}, {24, "superGuard"}, {31, "curves"}, {41, "expBase"}, {42, "expInflation"}, {43, "expCorrection"}, {51, "initialEquipment"}, {56, "unarmedAnimation"}, {57, "classId"}, {58, "editorValue58"}, {59, "battleX"}, {60, "battleY"}, {62, "battlerAnimation"}, {63, "learning"}, {64, "editorValue64"}, {66, "renameSkillCommand"}, {67, "skillCommandName"}, {71, "stateRankCount"}, {72, "stateRanks"}, {73, "attributeRankCount"}, {74, "attributeRanks"}, {80, "battleCommands"}}}},
    {"TLcfJobItem", {{{1, "name"}, {2, "secondText"}, {21, "twoWeapons"}, {22, "lockEquipment"}, {23, "autoBattle"}, {24, "superGuard"}, {31, "curves"}, {41, "expBase"}, {42, "expInflation"}, {43, "expCorrection"}, {62, "battlerAnimation"}, {63, "learning"}, {71, "stateRankCount"}, {72, "stateRanks"}, {73, "attributeRankCount"}, {74, "attributeRanks"}, {80, "battleCommands"}}}},
    {"TLcfLearningItem", {{{1, "level"}, {2, "skillId"}}}},
    {"TLcfSkillItem", {{{1, "name"}, {2, "description"}, {3, "useMessage1"}, {4, "useMessage2"}, {7, "failureMessage"}, {8, "skillType"}, {9, "costType"}, {10, "costPercent"}, {11, "cost"}, {12, "scope"}, {13, "switchId"}, {14, "animationId"}, {16, "sound"}, {18, "usableOnField"}, {19, "usableInBattle"}, {20, "stateEffect"}, {21, "physicalRate"}, {22, "magicalRate"}, {23, "variance"}, {24, "power"}, {25, "hitRate"}, {31, "affectHp"}, {32, "affectSp"}, {33, "affectAttack"}, {34, "affectDefense"}, {35, "affectSpirit"}, {36, "affectAgility"}, {37, "absorb"}, {38, "ignoreDefense"}, {39, "skillFlag39"}, {41, "stateSetCount"}, {42, "stateSet"}, {43, "attributeSetCount"}, {44, "attributeSet"}, {45, "affectAttributeDefense"}, {49, "battlerAnimation"}, {50, "battleAnimations"}}}},
    {"TLcfItemItem", {{{1, "name"}, {2, "description"}, {3, "itemType"}, {5, "price"}, {6, "uses"}, {11, "attackBonus"}, {12, "defenseBonus"}, {13, "spiritBonus"}, {14, "agilityBonus"}, {15, "twoHanded"}, {16, "spCost"}, {17, "hitRate"}, {18, "criticalBonus"}, {20, "animationId"}, {21, "preemptive"}, {22, "dualAttack"}, {23, "attackAll"}, {24, "ignoreEvasion"}, {25, "preventCritical"}, {26, "raiseEvasion"}, {27, "halfSpCost"}, {28, "noTerrainDamage"}, {29, "cursed"}, {31, "entireParty"}, {32, "hpRecoveryPercent"}, {33, "hpRecovery"}, {34, "spRecoveryPercent"}, {35, "spRecovery"}, {37, "fieldOnly"}, {38, "deadOnly"}, {41, "maxHpGain"}, {42, "maxSpGain"}, {43, "attackGain"}, {44, "defenseGain"}, {45, "spiritGain"}, {46, "agilityGain"}, {51, "useMessage"}, {53, "skillId"}, {55, "switchId"}, {57, "usableOnField"}, {58, "usableInBattle"}, {61, "actorSetCount"}, {62, "actorSet"}, {63, "stateSetCount"}, {64, "stateSet"}, {65, "attributeSetCount"}, {66, "attributeSet"}, {67, "stateChance"}, {68, "stateEffect"}, {69, "weaponAnimation"}, {70, "battleAnimations"}, {71, "useSkill"}, {72, "classSetCount"}, {73, "classSet"}, {75, "rangedTrajectory"}, {76, "rangedTarget"}}}},
    {"TLcfAttribItem", {{{1, "name"}, {2, "attributeType"}, {11, "rateA"}, {12, "rateB"}, {13, "rateC"}, {14, "rateD"}, {15, "rateE"}}}},
    {"TLcfStatusItem", {{{1, "name"}, {2, "persistence"}, {3, "color"}, {4, "priority"}, {5, "restriction"}, {11, "rateA"}, {12, "rateB"}, {13, "rateC"}, {14, "rateD"}, {15, "rateE"}, {21, "holdTurns"}, {22, "autoReleaseChance"}, {23, "damageReleaseChance"}, {30, "parameterEffect"}, {31, "affectAttack"}, {32, "affectDefense"}, {33, "affectSpirit"}, {34, "affectAgility"}, {35, "hitRateFactor"}, {36, "evadeAttacks"}, {37, "reflectSkills"}, {38, "lockEquipment"}, {39, "battlerAnimation"}, {41, "limitPhysical"}, {42, "physicalLimit"}, {43, "limitMagical"}, {44, "magicalLimit"}, {45, "hpChangeType"}, {46, "spChangeType"}, {51, "allyMessage"}, {52, "enemyMessage"}, {53, "alreadyMessage"}, {54, "turnMessage"}, {55, "releaseMessage"}, {61, "hpChangePercent"}, {62, "hpChangeAmount"}, {63, "hpMapSteps"}, {64, "hpMapAmount"}, {65, "spChangePercent"}, {66, "spChangeAmount"}, {67, "spMapSteps"}, {68, "spMapAmount"}}}},
    {"TLcfMonsterItem", {{{1, "name"}, {2, "graphicName"}, {3, "hue"}, {4, "maxHp"}, {5, "maxSp"}, {6, "attack"}, {7, "defense"}, {8, "spirit"}, {9, "agility"}, {10, "transparent"}, {11, "exp"}, {12, "gold"}, {13, "dropItem"}, {14, "dropChance"}, {21, "criticalHits"}, {22, "criticalChance"}, {26, "missesOften"}, {28, "flying"}, {31, "stateRankCount"}, {32, "stateRanks"}, {33, "attributeRankCount"}, {34, "attributeRanks"}, {42, "actions"}}}},
    {"TLcfMonsterActItem", {{{1, "kind"}, {2, "basicAction"}, {3, "skillId"}, {4, "transformInto"}, {5, "conditionType"}, {6, "conditionA"}, {7, "conditionB"}, {8, "conditionSwitch"}, {9, "switchOn"}, {10, "switchOnId"}, {11, "switchOff"}, {12, "switchOffId"}, {13, "rating"}}}},
    {"TLcfMonGroupItem", {{{1, "name"}, {2, "members"}, {3, "autoAlignment"}, {4, "terrainSetCount"}, {5, "terrainSet"}, {6, "randomAppearance"}, {11, "battleEventPages"}}}},
    {"TLcfMonGroupMonsterItem", {{{1, "monsterId"}, {2, "x"}, {3, "y"}, {4, "invisible"}}}},
    {"TLcfBattleEventPageItem", {{{2, "trigger"}, {11, "scriptSize"}, {12, "scriptBytes"}}}},
    {"TLcfBattleEventTrigger", {{{1, "flags"}, {2, "switchA"}, {3, "switchB"}, {4, "variableId"}, {5, "variableValue"}, {6, "turnInterval"}, {7, "turnStart"}, {8, "fatigueMin"}, {9, "fatigueMax"}, {10, "monsterIndex"}, {11, "monsterHpMin"}, {12, "monsterHpMax"}, {13, "actorId"}, {14, "actorHpMin"}, {15, "actorHpMax"}, {16, "turnMonsterIndex"}, {17, "monsterTurnInterval"}, {18, "monsterTurnStart"}, {19, "turnActorId"}, {20, "actorTurnInterval"}, {21, "actorTurnStart"}, {22, "commandActorId"}, {23, "commandId"}}}},
    {"TLcfAnimationItem", {{{1, "name"}, {2, "graphicName"}, {3, "large"}, {6, "timings"}, {9, "scope"}, {10, "position"}, {12, "frames"}}}},
    {"TLcfAnimationPatternItem", {{{1, "cells"}}}},
    {"TLcfAnimationTimingItem", {{{1, "frame"}, {2, "sound"}, {3, "flashScope"}, {4, "flashRed"}, {5, "flashGreen"}, {6, "flashBlue"}, {7, "flashStrength"}, {8, "shakeScope"}}}},
    {"TLcfAnimationCellItem", {{{1, "visible"}, {2, "pattern"}, {3, "x"}, {4, "y"}, {5, "zoom"}, {6, "red"}, {7, "green"}, {8, "blue"}, {9, "saturation"}, {10, "transparency"}}}},
    {"TLcfBattle", {{{2, "autoPlacement"}, {4, "defeatHandling"}, {6, "battleOption6"}, {7, "layout"}, {9, "battleOption9"}, {10, "battleCommands"}, {15, "defeatHandling"}, {16, "defeatCommonEvent"}, {20, "smallWindows"}, {24, "translucentWindows"}, {25, "defeatTeleport"}, {26, "defeatMap"}, {27, "defeatX"}, {28, "defeatY"}, {29, "defeatDirection"}}}},
    {"TLcfBattleCMDItem", {{{1, "name"}, {2, "type"}}}},
    {"TLcfCBADataItem", {{{2, "battlerOption2"}, {3, "strikeDisplay"}, {4, "weaponIndex"}, {5, "movement"}, {6, "afterImage"}, {7, "extraStrikes"}, {8, "ranged"}, {9, "rangedWeaponIndex"}, {12, "rangedSpeed"}, {13, "battleAnimationId"}, {14, "pose"}}}},
    {"TLcfAnimation2Item", {{{1, "name"}, {2, "speed"}, {10, "poses"}, {11, "weapons"}}}},
    {"TLcfBattleMyCharacterItem", {{{1, "name"}, {2, "graphicName"}, {3, "index"}, {4, "poseKind"}, {5, "battleAnimationId"}}}},
    {"TLcfCBAWeaponItem", {{{1, "name"}, {2, "graphicName"}, {3, "index"}}}},
    {"TLcfVocabulary", {{{2, "specialCombat"}, {4, "escapeFailure"}, {5, "victory"}, {6, "defeat"}, {7, "expReceived"}, {8, "goldReceivedA"}, {9, "goldReceivedB"}, {10, "itemReceived"}, {11, "attacking"}, {12, "enemyCritical"}, {13, "actorCritical"}, {14, "defending"}, {15, "observing"}, {16, "focus"}, {17, "selfDestruct"}, {18, "enemyEscape"}, {19, "enemyTransform"}, {20, "enemyDamaged"}, {21, "enemyUndamaged"}, {22, "actorDamaged"}, {23, "actorUndamaged"}, {24, "skillFailureA"}, {25, "skillFailureB"}, {26, "skillFailureC"}, {27, "dodge"}, {28, "useItem"}, {29, "hpRecovery"}, {30, "parameterIncrease"}, {31, "parameterDecrease"}, {32, "enemyHpAbsorbed"}, {33, "actorHpAbsorbed"}, {34, "resistanceIncrease"}, {35, "resistanceDecrease"}, {36, "levelUp"}, {37, "skillLearned"}, {38, "battleStart"}, {39, "miss"}, {41, "shop1.greeting"}, {42, "shop1.regreeting"}, {43, "shop1.buyCommand"}, {44, "shop1.sellCommand"}, {45, "shop1.leaveCommand"}, {46, "shop1.buySelect"}, {47, "shop1.buyNumber"}, {48, "shop1.purchased"}, {49, "shop1.sellSelect"}, {50, "shop1.sellNumber"}, {51, "shop1.sold"}, {54, "shop2.greeting"}, {55, "shop2.regreeting"}, {56, "shop2.buyCommand"}, {57, "shop2.sellCommand"}, {58, "shop2.leaveCommand"}, {59, "shop2.buySelect"}, {60, "shop2.buyNumber"}, {61, "shop2.purchased"}, {62, "shop2.sellSelect"}, {63, "shop2.sellNumber"}, {64, "shop2.sold"}, {67, "shop3.greeting"}, {68, "shop3.regreeting"}, {69, "shop3.buyCommand"}, {70, "shop3.sellCommand"}, {71, "shop3.leaveCommand"}, {72, "shop3.buySelect"}, {73, "shop3.buyNumber"}, {74, "shop3.purchased"}, {75, "shop3.sellSelect"}, {76, "shop3.sellNumber"}, {77, "shop3.sold"}, {80, "inn1.greeting1"}, {81, "inn1.greeting2"}, {82, "inn1.greeting3"}, {83, "inn1.acceptCommand"}, {84, "inn1.cancelCommand"}, {85, "inn2.greeting1"}, {86, "inn2.greeting2"}, {87, "inn2.greeting3"}, {88, "inn2.acceptCommand"}, {89, "inn2.cancelCommand"}, {92, "possessedItems"}, {93, "equippedItems"}, {95, "currency"}, {101, "battleFight"}, {102, "battleAuto"}, {103, "battleEscape"}, {104, "commandAttack"}, {105, "commandDefend"}, {106, "commandItem"}, {107, "commandSkill"}, {108, "menuEquipment"}, {110, "menuSave"}, {112, "menuQuit"}, {114, "newGame"}, {115, "continueGame"}, {117, "quitGame"}, {118, "menuStatus"}, {119, "menuRow"}, {120, "menuOrder"}, {121, "waitOn"}, {122, "waitOff"}, {123, "level"}, {124, "healthPoints"}, {125, "spiritPoints"}, {126, "normalStatus"}, {127, "expShort"}, {128, "levelShort"}, {129, "hpShort"}, {130, "spShort"}, {131, "spCost"}, {132, "attack"}, {133, "defense"}, {134, "spirit"}, {135, "agility"}, {136, "weapon"}, {137, "shield"}, {138, "armor"}, {139, "helmet"}, {140, "accessory"}, {146, "saveGameMessage"}, {147, "loadGameMessage"}, {148, "fileWord"}, {151, "quitGameMessage"}, {152, "yes"}, {153, "no"}}}},
    {"TLcfCommonEventItem", {{{1, "name"}, {11, "trigger"}, {12, "switchCondition"}, {13, "switchId"}}}},
    {"TLcfgSaveHeader", {{{1, "timeStamp"}, {11, "leaderName"}, {12, "leaderLevel"}, {13, "leaderHp"}, {21, "face1Name"}, {22, "face1Index"}, {23, "face2Name"}, {24, "face2Index"}, {25, "face3Name"}, {26, "face3Index"}, {27, "face4Name"}, {28, "face4Index"}}}},
    {"TLcfgSystem", {{{1, "Scene"}, {11, "FrameCount"}, {21, "systemNameOverride"}, {22, "messageStretchOverride"}, {23, "fontIdOverride"}, {31, "switchCount"}, {32, "switches"}, {33, "variableCount"}, {34, "variables"}, {41, "messageTransparent"}, {42, "messagePosition"}, {43, "messageAvoidHero"}, {44, "messageKeepEvents"}, {51, "faceName"}, {52, "faceIndex"}, {53, "faceRight"}, {54, "faceFlipped"}, {55, "eventMessage"}, {61, "musicStopped"}, {71, "titleMusic"}, {72, "battleMusic"}, {73, "victoryMusic"}, {74, "innMusic"}, {75, "currentMusic"}, {76, "vehicleMusic"}, {77, "beforeBattleMusic"}, {78, "memorizedMusic"}, {79, "boatMusic"}, {80, "shipMusic"}, {81, "airshipMusic"}, {82, "gameOverMusic"}, {91, "cursorSound"}, {92, "decisionSound"}, {93, "cancelSound"}, {94, "buzzerSound"}, {95, "battleStartSound"}, {96, "escapeSound"}, {97, "enemyAttackSound"}, {98, "enemyDamageSound"}, {99, "actorDamageSound"}, {100, "evasionSound"}, {101, "enemyDeathSound"}, {102, "itemSound"}, {111, "teleportEraseTransition"}, {112, "teleportShowTransition"}, {113, "battleStartEraseTransition"}, {114, "battleStartShowTransition"}, {115, "battleEndEraseTransition"}, {116, "battleEndShowTransition"}, {121, "teleportAllowed"}, {122, "escapeAllowed"}, {123, "saveAllowed"}, {124, "menuAllowed"}, {125, "battleBackdropOverride"}, {131, "saveCount"}, {132, "lastSaveSlot"}, {140, "battleWait"}}}},
    {"TLcfSwitchItem", {{{1, "name"}}}},
    {"TLcfVariableItem", {{{1, "name"}}}},
  };
  // The map lives until the program ends and is const, so FieldNamesOf can hand out pointers to
  // its entries without any ownership passing to the caller.
  return table;
}

}  // namespace

// Turns a run-time type into a key for Table. The name in type_info is mangled under the ABI that
// cxxabi.h belongs to, so it is demangled first and then cut after the last "::". A class
// vsk::TLcfMusic has the mangled name "N3vsk9TLcfMusicE", which demangles to "vsk::TLcfMusic"; the
// last "::" is at index 3, and the text from index 5 on is "TLcfMusic". Classes of the same name
// in different namespaces therefore share one key.
std::string FieldClassName(const std::type_info& type) {
  int status = 0;
  // With a null output buffer, __cxa_demangle allocates the result with malloc, so it must be
  // released with free and not with delete. The unique_ptr does that on each way out, also if
  // building the string below throws, and it does not call free when the result is null.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  // If demangling fails, the raw mangled name is used, so the function still returns some text.
  // Such a name matches no key in Table, and the caller then sees a class without field names
  // instead of an error.
  std::string full = status == 0 && name ? name.get() : type.name();
  const size_t colon = full.rfind("::");
  // The 2 skips both colons. A class in the global namespace has no "::" and must be returned
  // whole; npos is tested first because adding 2 to it would wrap round to 1 and cut off the first
  // letter.
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

// Finds the list for exactly the type given; a derived class does not get the names of its base,
// since only its own class name is looked up. Pass typeid of the object and not of a pointer to
// it: a pointer type demangles with a trailing "*" and matches no key. For a polymorphic class,
// typeid of a reference yields the actual class of the record.
const TFieldNames* FieldNamesOf(const std::type_info& type) {
  // The name is demangled afresh on each call, with the allocations that takes, so for many fields
  // of one record it pays to fetch the list once and call Find on it repeatedly.
  auto it = Table().find(FieldClassName(type));
  // Table returns the same static map each time, which is why the iterator from the line above may
  // be compared with this end().
  return it == Table().end() ? nullptr : &it->second;
}

// Serves both as the JSON key of a database table and as the filter for the dump: DatabaseToJson
// leaves out any id for which this returns null. The names must stay distinct, because two ids
// with one name would write to the same key and the later one would replace the earlier.
const char* DatabaseTableName(int chunkId) {
  switch (chunkId) {
    case 11: return "actors";
    case 12: return "skills";
    case 13: return "items";
    case 14: return "monsters";
    case 15: return "troops";
    case 16: return "terrains";
    case 17: return "attributes";
    case 18: return "states";
    case 19: return "battleAnimations";
    case 20: return "tilesets";
    case 21: return "vocabulary";
    case 22: return "system";
    case 23: return "switches";
    case 24: return "variables";
    case 25: return "commonEvents";
    case 29: return "battleSettings";
    case 30: return "classes";
    case 32: return "battlerAnimations";
    // Ids between the named ones, such as 26 to 28 and 31, also end here and so do not appear in
    // the dump.
    default: return nullptr;
  }
}

// Takes the game's folder, not the path of a database file. Nothing is caught here, so an
// exception from loading or converting reaches the caller and no partial result is returned. The
// JSON value owns its contents, keys included, so it can outlive the local database it was made
// from.
nlohmann::ordered_json DatabaseToJson(const std::filesystem::path& gameFolder, const TTextCodec& codec) {
  TLcfDataBase db;
  db.LoadFromFile(gameFolder);
  // The one place where the codec is used, so the choice of code page can affect the dump only
  // through this call. It has to come after loading, which fills db, and before the loop, which
  // reads the records out of it.
  HoldProgramTextsIn(db, codec);
  // Started as an object because a default-constructed JSON value is null: if no table were found,
  // the result would be written as "null" and not as "{}".
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // The bounds only need to enclose the ids known to DatabaseTableName, which run from 11 to 32; a
  // table with an id above 99 would need a higher limit. The ordered JSON type keeps insertion
  // order, so the rising ids fix the order of the keys: "actors" (11) comes first and
  // "battlerAnimations" (32) last.
  for (int id = 1; id <= 99; ++id) {
    const char* name = DatabaseTableName(id);
    // Must come before the lines below, which use the name as a key and cannot do so with a null
    // pointer.
    if (!name) continue;
    // A table may be a list of records or one single record, and the id alone does not tell which,
    // so both lookups are tried and a null result means not this kind. The key is touched only
    // inside the condition, since indexing with a new key would insert a null entry; an id that
    // neither lookup knows thus leaves no trace in the output.
    if (const TCatalog* list = db.CatalogTable(id)) out[name] = CatalogToJson(*list);
    // Writes to the same key as the line above, so an id should answer to one of the two lookups
    // only; if both gave a result, the single record would replace the list.
    if (const TCatalogBaseItem* record = db.RecordTable(id)) out[name] = RecordToJson(*record);
  }
  return out;
}

}  // namespace vsk
