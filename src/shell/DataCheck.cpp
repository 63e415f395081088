#include "shell/DataCheck.h"

#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "common/Cp1252.h"
#include "common/Messages.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/FileLookup.h"
#include "shell/DataScan.h"

namespace vsk {

namespace fs = std::filesystem;

namespace {

// The id of a file named "MapNNNN.lmu" (four digits or more, any case), or 0.
int32_t MapIdOfFileName(const std::string& fileName) {
  const std::string name = FoldCase(fileName);
  if (name.size() < 11 || name.size() > 16 || name.compare(0, 3, "map") != 0 ||
      name.compare(name.size() - 4, 4, ".lmu") != 0)
    return 0;
  int32_t id = 0;
  for (size_t i = 3; i < name.size() - 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    id = id * 10 + (name[i] - '0');
  }
  return id;
}

class TChecker {
 public:
  TChecker(const TRuntimeData& data, std::ostream& out, TSaveChecker saves)
      : data_(data), out_(out), saves_(std::move(saves)) {}

  void Error(const std::string& file, const std::string& record, const std::string& what, const std::string& message) {
    ++errors_;
    out_ << "error: " << file << ": " << record << ": " << what;
    if (!message.empty()) out_ << ": " << message;
    out_ << '\n';
  }
  void Error(const std::string& file, const std::string& record, const EVskError& e) {
    std::string where = e.Context();
    if (where.rfind(file + ": ", 0) == 0) where.erase(0, file.size() + 2);
    Error(file, record, where.empty() ? "cannot be read" : where, e.what());
  }
  void Warning(const std::string& file, const std::string& record, const std::string& what) {
    ++warnings_;
    out_ << "warning: " << file << ": " << record << ": " << what << '\n';
  }

  // Each distinct name is looked up once: a game names the same few
  // graphics from thousands of pages.
  void CheckResources(const std::string& file, const std::vector<TResourceUse>& uses) {
    for (const auto& u : uses) {
      if (u.name.empty() || u.name == kAudioOff) continue;
      const std::string key = u.folder + '\n' + u.name;
      auto [it, fresh] = known_.try_emplace(key, false);
      if (fresh) it->second = data_.FindResourceFile(u.name, u.folder, *u.extensions).Found();
      if (!it->second)
        Warning(file, u.where, u.folder + " \"" + Cp1252ToUtf8(u.name) + "\" is in neither the game nor the run-time package");
    }
  }

  void Run();
  int Status() const { return errors_ ? 1 : 0; }

 private:
  void CheckDatabase();
  void CheckTree(const TLcfMapTree& tree, const std::set<int32_t>& mapFiles);
  void CheckMap(int32_t id, const fs::path& path);

  const TRuntimeData& data_;
  std::ostream& out_;
  TSaveChecker saves_;
  int errors_ = 0, warnings_ = 0;
  std::map<std::string, bool> known_;
  TLcfDataBase db_;
  bool dbLoaded_ = false;
};

void TChecker::CheckDatabase() {
  const fs::path& game = data_.GameFolder();
  fs::path path = FindEntryNoCase(game, kDataBaseFileName);
  const std::string file = kDataBaseFileName;
  try {
    TMemoryStream s = TMemoryStream::FromFile(path.empty() ? game / kDataBaseFileName : path);
    db_.LoadFromStream(s, file);
    dbLoaded_ = true;
  } catch (const EVskError& e) {
    Error(file, "database", e);
    return;
  }
  std::vector<TResourceUse> uses;
  CollectDatabaseResources(db_, uses);
  CheckResources(file, uses);
}

void TChecker::CheckTree(const TLcfMapTree& tree, const std::set<int32_t>& mapFiles) {
  const std::string file = kMapTreeFileName;
  std::vector<TResourceUse> uses;
  for (const auto& item : tree) {
    const std::string record = "map " + std::to_string(item.Id);
    if (item.nodeType != TLcfMapTreeItem::kRoot && !tree.Find(item.parentId))
      Error(file, record, "parent " + std::to_string(item.parentId) + " is not in the tree", Message(kMsgMap));
    if (item.nodeType == TLcfMapTreeItem::kMap && !mapFiles.count(item.Id))
      Error(file, record, MapFileName(item.Id) + " is missing", Message(kMsgMap));
    if (dbLoaded_)
      for (const auto& e : item.encounters)
        if (!db_.troops.Find(e.troopId))
          Error(file, record + ", encounter " + std::to_string(e.Id), "troop " + std::to_string(e.troopId) + " does not exist",
                Message(kMsgTroop));
    CollectMapTreeItemResources(item, uses);
  }
  const int32_t start = tree.startPosition.partyMapId;
  if (start == 0)
    Error(file, "start position", "no start position for the party", Message(kMsgNoStartPosition));
  else if (!tree.Find(start))
    Error(file, "start position", "party start map " + std::to_string(start) + " is not in the tree", Message(kMsgMap));
  for (int kind = TLcfMapStartPosition::kBoat; kind <= TLcfMapStartPosition::kAirship; ++kind) {
    const int32_t id = tree.startPosition.MapId(kind);
    if (id != 0 && !tree.Find(id))
      Error(file, "start position", "vehicle start map " + std::to_string(id) + " is not in the tree", Message(kMsgMap));
  }
  CheckResources(file, uses);
}

void TChecker::CheckMap(int32_t id, const fs::path& path) {
  const std::string file = path.filename().string();
  TLcfMap map;
  try {
    map.LoadFromFile(path);
    map.SetId(id);
  } catch (const EVskError& e) {
    Error(file, "map " + std::to_string(id), e);
    return;
  }
  if (dbLoaded_ && !db_.chipSets.Find(map.chipSetId))
    Warning(file, "map " + std::to_string(id), "tileset " + std::to_string(map.chipSetId) + " does not exist; tileset 1 is used");
  std::vector<TResourceUse> uses;
  CollectMapResources(map, uses);
  CheckResources(file, uses);
}

void TChecker::Run() {
  const fs::path& game = data_.GameFolder();
  std::error_code ec;
  if (!fs::is_directory(game, ec)) {
    Error(game.string(), "game folder", "is not a folder", "");
    return;
  }
  if (!data_.CanStart())
    Warning(game.string(), "run-time package", "none is set and the game does not carry everything itself");

  // Every map file present, by id.
  std::map<int32_t, fs::path> mapFiles;
  for (fs::directory_iterator it(game, ec), end; !ec && it != end; it.increment(ec)) {
    const int32_t id = MapIdOfFileName(it->path().filename().string());
    if (id > 0) mapFiles.emplace(id, it->path());
  }

  CheckDatabase();

  TLcfMapTree tree;
  const fs::path treePath = FindEntryNoCase(game, kMapTreeFileName);
  try {
    tree.LoadFromFile(treePath.empty() ? game / kMapTreeFileName : treePath);
    std::set<int32_t> ids;
    for (const auto& [id, path] : mapFiles) ids.insert(id);
    CheckTree(tree, ids);
  } catch (const EVskError& e) {
    Error(kMapTreeFileName, "map tree", e);
  }
  for (const auto& [id, path] : mapFiles) CheckMap(id, path);
  if (saves_)
    for (const TCheckProblem& p : saves_()) Error(p.file, p.record, p.what, p.message);
  out_ << errors_ << (errors_ == 1 ? " error, " : " errors, ") << warnings_ << (warnings_ == 1 ? " warning" : " warnings")
       << '\n';
}

}  // namespace

int RunCheck(const TRuntimeData& data, std::ostream& out, const TSaveChecker& saves) {
  TChecker checker(data, out, saves);
  checker.Run();
  return checker.Status();
}

int RunCheck(const fs::path& gameDir, std::ostream& out) {
  TRuntimeDataOptions o;
  o.gameFolder = gameDir;
  return RunCheck(TRuntimeData(o), out);
}

}  // namespace vsk
