/*
 * Reads and writes the whole game database as a header followed by chunks, each an id, a byte
 * length and that table's content. The id picks the table through CatalogTable or RecordTable, and
 * the table object does its own decoding and encoding. Loading follows the order found in the
 * data, while resetting and saving walk one fixed id list.
 */
#include "data/DataBaseObj.h"

#include "platform/FileLookup.h"

namespace vsk {

namespace {
// Ascending by id, which is the order saving writes. A table whose id is absent here would be
// neither reset nor saved, though loading could still fill it.
constexpr int kTableIds[] = {dbActors,    dbSkills,       dbItems,  dbMonsters,  dbTroops,    dbTerrains,
                             dbAttributes, dbStates,      dbAnimations, dbChipSets, dbVocabulary, dbSystem,
                             dbSwitches,  dbVariables,    dbCommonEvents, dbBattle, dbClasses,  dbBattlerAnimations};
}  // namespace

TLcfDataBase::TLcfDataBase() {
  battle.SetTerrains(&terrains);
  Reset();
}

// No id is known to both this and RecordTable, so callers try this one first and take null from
// both as an id without a table.
TCatalog* TLcfDataBase::CatalogTable(int chunkId) {
  switch (chunkId) {
    case dbActors: return &actors;
    case dbSkills: return &skills;
    case dbItems: return &items;
    case dbMonsters: return &monsters;
    case dbTroops: return &troops;
    case dbTerrains: return &terrains;
    case dbAttributes: return &attributes;
    case dbStates: return &states;
    case dbAnimations: return &animations;
    case dbChipSets: return &chipSets;
    case dbSwitches: return &switches;
    case dbVariables: return &variables;
    case dbCommonEvents: return &commonEvents;
    case dbClasses: return &classes;
    case dbBattlerAnimations: return &battlerAnimations;
    default: return nullptr;
  }
}

TCatalogBaseItem* TLcfDataBase::RecordTable(int chunkId) {
  switch (chunkId) {
    case dbVocabulary: return &vocabulary;
    case dbSystem: return &system;
    case dbBattle: return &battle;
    default: return nullptr;
  }
}

void TLcfDataBase::Reset() {
  for (int id : kTableIds) {
    if (TCatalog* c = CatalogTable(id)) {
      c->SetCount(1);
    } else if (TCatalogBaseItem* r = RecordTable(id)) {
      r->Clear();
    }
  }
}

void TLcfDataBase::LoadFromFile(const std::filesystem::path& gameFolder) {
  // Found ignoring case like every other file of the game: the start-up
  // check and --check already take "vsk_rt.LDB" for the database.
  std::filesystem::path path = FindEntryNoCase(gameFolder, kDataBaseFileName);
  if (path.empty()) path = gameFolder / kDataBaseFileName;
  TMemoryStream s = TMemoryStream::FromFile(path);
  LoadFromStream(s, kDataBaseFileName);
}

void TLcfDataBase::LoadFromStream(TMemoryStream& s, const std::string& fileName) {
  // Tables the data leaves out must hold defaults, not what an earlier load put there.
  Reset();
  ReadHeader(s, kDataBaseHeader, fileName);
  while (s.Remaining() > 0) {
    const size_t chunkStart = s.Position();
    int32_t id = 0;
    try {
      id = s.ReadVarInt();
      const uint32_t length = uint32_t(s.ReadVarInt());
      // The length is compared as unsigned, so a negative one becomes huge and is refused here
      // too.
      if (length > s.Remaining())
        throw EReadError("Stream read error", "chunk is " + std::to_string(length) + " bytes long but only " +
                                                  std::to_string(s.Remaining()) + " remain");
      const size_t end = s.Position() + length;
      {
        TMemoryStream::LimitScope scope(s, end);
        if (TCatalog* c = CatalogTable(id)) {
          c->LoadFromStream(s);
        } else if (TCatalogBaseItem* r = RecordTable(id)) {
          r->LoadFromStream(s);
        }
        // Any other id (editors write empty chunks 26, 27, 28, 31) is skipped.
      }
      // Whatever the table consumed, the next chunk starts at end: content at byte 100 with length
      // 40 resumes at 140.
      s.Seek(end);
    } catch (EVskError& e) {
      // The id is still 0 when reading the id itself failed. The bare throw keeps the error's own
      // type, such as EReadError.
      e.AddContext(fileName + ": table " + std::to_string(id) + " at byte " + std::to_string(chunkStart));
      throw;
    }
  }
}

void TLcfDataBase::SaveToStream(TMemoryStream& s) {
  const int32_t stateCount = int32_t(states.Count());
  const int32_t attributeCount = int32_t(attributes.Count());
  // Shortening changes the records in memory, not just the output, so saving cannot be const.
  for (auto& a : actors) a.ShortenRanks(stateCount, attributeCount);
  for (auto& c : classes) c.ShortenRanks(stateCount, attributeCount);
  for (auto& m : monsters) m.ShortenRanks(stateCount, attributeCount);

  s.WriteString(kDataBaseHeader);
  for (int id : kTableIds) {
    // Encoded into its own buffer first, because the length has to be written ahead of the
    // content.
    std::vector<uint8_t> bytes;
    if (TCatalog* c = CatalogTable(id)) {
      bytes = c->SaveToBytes();
    } else if (TCatalogBaseItem* r = RecordTable(id)) {
      bytes = r->SaveToBytes();
    }
    s.WriteVarInt(id);
    s.WriteVarInt(int32_t(bytes.size()));
    s.Write(bytes.data(), bytes.size());
  }
}

std::vector<uint8_t> TLcfDataBase::SaveToBytes() {
  TMemoryStream s;
  SaveToStream(s);
  return s.TakeBytes();
}

void TLcfDataBase::SaveToFile(const std::filesystem::path& gameFolder) {
  TMemoryStream s;
  SaveToStream(s);
  s.SaveToFile(gameFolder / kDataBaseFileName);
}

}  // namespace vsk
