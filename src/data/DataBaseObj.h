#pragma once
// The database file: every table of the game that is not a map, read once
// at start-up and read-only afterwards.
#include <filesystem>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"

namespace vsk {

inline const std::string kDataBaseFileName = "VSK_RT.ldb";
inline const std::string kDataBaseHeader = "LcfDataBase";

// Top-level chunk ids of the database file.
enum TDataBaseChunk : int {
  dbActors = 11,
  dbSkills = 12,
  dbItems = 13,
  dbMonsters = 14,
  dbTroops = 15,
  dbTerrains = 16,
  dbAttributes = 17,
  dbStates = 18,
  dbAnimations = 19,
  dbChipSets = 20,
  dbVocabulary = 21,
  dbSystem = 22,
  dbSwitches = 23,
  dbVariables = 24,
  dbCommonEvents = 25,
  dbBattle = 29,
  dbClasses = 30,
  dbBattlerAnimations = 32,
};

class TLcfDataBase {
 public:
  TLcfDataBase();
  TLcfDataBase(const TLcfDataBase&) = delete;
  TLcfDataBase& operator=(const TLcfDataBase&) = delete;

  // Every table back to its initial state: one default entry per catalog,
  // default records.
  void Reset();

  // Reads `gameFolder`/VSK_RT.ldb. A missing file raises the file error, a
  // wrong header message 65295, a truncated table a read error (with the
  // table's chunk id and byte offset in the context).
  void LoadFromFile(const std::filesystem::path& gameFolder);
  void LoadFromStream(TMemoryStream& s, const std::string& fileName = kDataBaseFileName);

  // Writes the file in the same encoding: the header, then every table in
  // chunk id order. Rank lists are first shortened as the editor does.
  void SaveToStream(TMemoryStream& s);
  void SaveToFile(const std::filesystem::path& gameFolder);
  std::vector<uint8_t> SaveToBytes();

  // The table behind a top-level chunk id (catalog or record); none for ids
  // that name no table.
  TCatalog* CatalogTable(int chunkId);
  TCatalogBaseItem* RecordTable(int chunkId);
  const TCatalog* CatalogTable(int chunkId) const { return const_cast<TLcfDataBase*>(this)->CatalogTable(chunkId); }
  const TCatalogBaseItem* RecordTable(int chunkId) const {
    return const_cast<TLcfDataBase*>(this)->RecordTable(chunkId);
  }

  // Tables, in their creation order.
  TLcfPlayer actors;
  TLcfSkill skills;
  TLcfItem items;
  TLcfMonster monsters;
  TLcfMonGroup troops;
  TLcfGround terrains;
  TLcfAttrib attributes;
  TLcfStatus states;
  TLcfAnimation animations;
  TLcfChipSet chipSets;
  TLcfVocabulary vocabulary;
  TLcfSystem system;
  TLcfSwitch switches;
  TLcfVariable variables;
  TLcfCommonEvent commonEvents;
  TLcfJob classes;
  TLcfAnimation2 battlerAnimations;
  TLcfBattle battle;
};

}  // namespace vsk
