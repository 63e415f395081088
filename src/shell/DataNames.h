#pragma once
// Names of the fields of the database records, for the JSON dump: the
// chunk descriptions say where each field lives but not what it is called.
#include <filesystem>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vsk {

class TTextCodec;

struct TFieldNames {
  std::vector<std::pair<int, const char*>> fields;
  const char* Find(int id) const;
};

// The names of a record class's chunks, or none for a class without a table.
const TFieldNames* FieldNamesOf(const std::type_info& type);

// The dump's name of a top-level database chunk, or none.
const char* DatabaseTableName(int chunkId);

// A record class's own name, without its namespace.
std::string FieldClassName(const std::type_info& type);

// Every table of the game's database, by table name; the texts the player
// itself puts into records are held in `codec`'s page as the game's are.
nlohmann::ordered_json DatabaseToJson(const std::filesystem::path& gameFolder, const TTextCodec& codec);

}  // namespace vsk
