/*
 * Loads a game folder's database, map tree and maps, and reports entries that are broken or point
 * at something absent. RunCheck drives one TChecker through Run, Report and Status in that order:
 * problems are gathered, printed merged, then turned into an exit status. Run's steps depend on
 * each other: the code page is chosen from the database and tree, resource names are looked up
 * only after that, and places on maps wait until the map sizes are known. A file that fails to
 * load becomes an error, and the checks that need its contents are left out.
 */
#include "shell/DataCheck.h"

#include "common/Translate.h"

#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include "common/Cp1252.h"
#include "common/Messages.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/FileLookup.h"
#include "platform/TextCodec.h"
#include "shell/GameCodePage.h"
#include "graphics/ImageFile.h"
#include "graphics/KivrelColorReduce.h"
#include "platform/MovieDecoder.h"
#include "shell/DataScan.h"

namespace vsk {

namespace fs = std::filesystem;

namespace {

// The id of a file named "MapNNNN.lmu" (four digits or more, any case), or 0.
int32_t MapIdOfFileName(const std::string& fileName) {
  const std::string name = FoldCase(fileName);
  // The length bounds allow "map", four to nine digits and ".lmu". Nine digits give at most
  // 999999999, so the sum below cannot overflow an int32_t.
  if (name.size() < 11 || name.size() > 16 || name.compare(0, 3, "map") != 0 ||
      name.compare(name.size() - 4, 4, ".lmu") != 0)
    return 0;
  int32_t id = 0;
  // Only the characters between "map" and ".lmu" are read: "Map0012.lmu" has 11 characters, so i
  // runs from 3 to 6 over "0012" and gives 12. "Map0000.lmu" gives 0, the same answer as a name
  // that is no map, and Run drops both.
  for (size_t i = 3; i < name.size() - 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    id = id * 10 + (name[i] - '0');
  }
  return id;
}

// Problems are gathered, then told once each: the same problem at many
// places (one missing sound named by hundreds of event lines) is one line
// with its count and first places, so the rest of the report stays
// readable.
class TChecker {
 public:
  // The runtime data and the stream are held by reference and must outlive the checker; the two
  // callbacks and the encoding are its own copies.
  TChecker(TRuntimeData& data, std::ostream& out, const std::string& encoding, TKnownCommand knownCommand,
           TSaveChecker saves)
      : data_(data),
        out_(out),
        encoding_(encoding),
        knownCommand_(std::move(knownCommand)),
        saves_(std::move(saves)) {}

  void Error(const std::string& kind, const std::string& file, const std::string& record, const std::string& what,
             const std::string& message) {
    Add(kError, kind, file, record, what, message);
  }
  // For a file that would not load. The exception's context may already start with the file name,
  // which Add puts in front again, so it is cut off here: for file "Map0001.lmu", the context
  // "Map0001.lmu: events" becomes "events".
  void Error(const std::string& file, const std::string& record, const EVskError& e) {
    std::string where = e.Context();
    if (where.rfind(file + ": ", 0) == 0) where.erase(0, file.size() + 2);
    Error(Tr("unreadable file"), file, record, where.empty() ? Tr("cannot be read") : where, e.what());
  }
  void Warning(const std::string& kind, const std::string& file, const std::string& record, const std::string& what) {
    Add(kWarning, kind, file, record, what, "");
  }
  void Note(const std::string& kind, const std::string& file, const std::string& record, const std::string& what) {
    Add(kNote, kind, file, record, what, "");
  }

  // Each distinct name is looked up once: a game names the same few
  // graphics from thousands of pages. Pictures found are opened as the
  // game would open them.
  void CheckResources(const std::string& file, const std::vector<TResourceUse>& uses) {
    for (const auto& u : uses) {
      // An empty name means nothing is chosen, and kAudioOff is a setting rather than a file, so
      // neither is looked up.
      if (u.name.empty() || u.name == kAudioOff) continue;
      // The folder is part of the key because the same name may exist in several folders; the
      // newline keeps the two parts apart.
      const std::string key = u.folder + '\n' + u.name;
      // The answer is kept for names that were not found as well, so a missing file costs one
      // search however often it is named.
      auto [it, fresh] = known_.try_emplace(key);
      if (fresh) {
        it->second.path = data_.FindResourceFile(u.name, u.folder, *u.extensions).path;
        // The address of the extension list tells pictures from other resources, so uses of a
        // picture must point at kPictureExtensions itself and not at a copy of it.
        if (!it->second.path.empty() && u.extensions == &kPictureExtensions) it->second.picture = OpenPicture(it->second.path);
        if (!it->second.path.empty() && u.folder == "Movie") {
          // The player would skip a movie it cannot play: say so here.
          try {
            // The opened movie is dropped at once; only whether opening throws matters here.
            OpenMovie(it->second.path.string());
          } catch (const EMovieError& e) {
            it->second.movieProblem = e.Context().empty() ? e.what() : e.what() + std::string(": ") + e.Context();
          }
        }
      }
      // The lookup is cached but the reporting is not: each use goes through the chain below
      // again, which is how a problem collects its places and its count. One use yields at most
      // one problem, the first that fits.
      const TKnown& k = it->second;
      const std::string shown = u.folder + " \"" + ShownText(u.name) + "\"";
      if (k.path.empty()) {
        Warning(Tr("missing %1", {u.folder}), file, u.where,
                Tr("%1 is in neither the game nor the run-time package", {shown}));
      } else if (!k.picture.problem.empty()) {
        Error(Tr("unreadable picture"), file, u.where,
              Tr("%1 cannot be shown: %2: %3", {shown, Shown(k.path), k.picture.problem}), "");
      } else if (!k.movieProblem.empty()) {
        Warning(Tr("unplayable movie"), file, u.where, Tr("%1 cannot be played (%2)", {shown, k.movieProblem}));
      } else if (k.picture.colors > 255) {
        // `colors` stays 0 for a palette picture, so this concerns true-colour ones only: 255
        // colours pass, 256 bring the note.
        Note(Tr("quantised picture"), file, u.where,
             Tr("%1 (%2) has %3 colours and is reduced to 255",
                {shown, Shown(k.path), std::to_string(k.picture.colors)}));
      }
    }
  }

  void Run();
  void Report();
  // Meaningful once Run has finished. Warnings and notes leave the status at 0.
  int Status() const { return count_[kError] ? 1 : 0; }

 private:
  // The values are indexes into count_ and into the label tables in Report, so a change of order
  // or a new severity has to be made in all of them.
  enum TSeverity { kError, kWarning, kNote };
  struct TProblem {
    TSeverity severity;
    std::string kind, what, message;
    std::vector<std::string> places;  // the first three
    // Counts every place, also those past the three that are kept.
    size_t count = 0;
  };
  struct TPictureCheck {
    std::string problem;  // why it will not load; empty when it loads
    int colors = 0;       // distinct opaque colours of a true-colour picture
  };
  // What one lookup found. An empty path means the resource is in neither place, and then the
  // other two fields keep their defaults.
  struct TKnown {
    std::filesystem::path path;
    TPictureCheck picture;
    std::string movieProblem;  // why a movie will not play; empty when it plays
  };

  // Merges a problem into an earlier one with the same severity, text and message, or starts a new
  // one. If 200 event lines name the same missing sound, the result is one TProblem with count 200
  // and three places.
  void Add(TSeverity severity, const std::string& kind, const std::string& file, const std::string& record,
           const std::string& what, const std::string& message) {
    // Neither the kind, the file nor the record is in the key. Leaving out file and record is what
    // lets one problem span many files; a merged problem keeps the kind it was first told with.
    const std::string key = std::to_string(severity) + '\n' + what + '\n' + message;
    // The index holds a position and not a pointer, because push_back may move the problems in
    // memory.
    auto [it, fresh] = index_.try_emplace(key, problems_.size());
    if (fresh) {
      problems_.push_back({severity, kind, what, message, {}, 0});
      // Raised for a new problem only, so the totals in the report count distinct problems and not
      // places.
      ++count_[severity];
    }
    TProblem& p = problems_[it->second];
    if (p.places.size() < 3) p.places.push_back(file + ": " + record);
    ++p.count;
  }
  // Game text in the page the player reads it in.
  std::string ShownText(const std::string& text) const { return codec_ ? codec_->ToUtf8(text) : Cp1252ToUtf8(text); }
  // A path as the report shows it: inside the game folder, relative to it.
  // Names on disk are already UTF-8 (or raw bytes the folder was unpacked with).
  std::string Shown(const std::filesystem::path& path) const {
    // Compares the paths as text without touching the disk. The result is empty when no relative
    // path can be formed and starts with ".." when the file lies outside the game folder, as in a
    // run-time package; both cases show the full path.
    const fs::path rel = path.lexically_relative(data_.GameFolder());
    return !rel.empty() && rel.native().rfind("..", 0) != 0 ? rel.string() : path.string();
  }
  void LoadDatabase();
  void ChooseCodePage(const TLcfMapTree* tree);
  // `map` and `eventId` when the script is a page of a map's event.
  void CheckScript(const std::string& file, const std::string& where, const TLcfEventScriptList& script,
                   const TLcfMap* map, int32_t eventId);
  static TPictureCheck OpenPicture(const fs::path& path);
  void CheckDatabase();
  void CheckTree(const TLcfMapTree& tree, const std::set<int32_t>& mapFiles);
  void CheckMap(int32_t id, const fs::path& path);
  // A place on a map that is not on it (on an axis the map does not loop):
  // the party stands there unseen and cannot walk back. Judged once every
  // map's size is known.
  void CheckPlacesOnMaps(const TLcfMapTree* tree);

  TRuntimeData& data_;
  std::ostream& out_;
  std::string encoding_;
  TKnownCommand knownCommand_;
  // Borrowed from Run, where the tree is a local variable; null outside Run and when the tree did
  // not load, and then teleport targets are not looked up in it.
  const TLcfMapTree* tree_ = nullptr;
  // Null until ChooseCodePage has run; text shown before that is read as 1252.
  std::unique_ptr<TTextCodec> codec_;
  std::vector<TProblem> problems_;
  std::map<std::string, size_t> index_;
  size_t count_[3] = {0, 0, 0};
  // Shared by the database, the tree and all maps, so a graphic named in each of them is opened
  // once.
  std::map<std::string, TKnown> known_;
  TSaveChecker saves_;
  TLcfDataBase db_;
  // Has to be tested before db_ is used: after a failed load db_ may be empty or half filled, and
  // everything looked up in it would seem missing.
  bool dbLoaded_ = false;
  struct TMapSize {
    int32_t width, height;
    bool loopX, loopY;
  };
  // Holds only the maps that loaded; a place on another map is not judged.
  std::map<int32_t, TMapSize> mapSizes_;
  struct TPlace {
    std::string file, where;
    int32_t mapId, x, y;
  };
  // Teleports met while scripts are read. Their target may be a map that comes later, so
  // CheckPlacesOnMaps goes through them at the end.
  std::vector<TPlace> teleports_;
};

// Loads the picture fully and keeps only the verdict. A usable palette picture returns both fields
// at their defaults.
TChecker::TPictureCheck TChecker::OpenPicture(const fs::path& path) {
  TPictureCheck c;
  try {
    TKivrelBitmap bitmap;
    LoadImageFile(bitmap, path);
    if (bitmap.TrueColor()) {
      // A true-colour picture is accepted whatever its count; CheckResources decides whether the
      // number deserves a note.
      c.colors = CountOpaqueColors(bitmap);
    } else if (bitmap.BitsPerPixel() != 8 || !bitmap.HasPixels()) {
      c.problem = Tr(kMsgInvalidPicture) + " (" +
                  Tr("%1 bits per pixel, not a 256-colour or true-colour picture",
                     {std::to_string(bitmap.BitsPerPixel())}) +
                  ")";
    }
  } catch (const EVskError& e) {
    c.problem = e.what();
    std::string where = e.Context();
    const std::string file = path.string();
    // The report names the path already, so a leading path and the ": " after it are removed from
    // the context. A context of just the path leaves nothing, and no brackets are added.
    if (where.rfind(file, 0) == 0) where.erase(0, file.size());
    if (where.rfind(": ", 0) == 0) where.erase(0, 2);
    if (!where.empty()) c.problem += " (" + where + ")";
  } catch (const std::bad_alloc&) {
    // Running out of memory over one picture becomes that picture's problem, so the rest of the
    // game is still checked.
    c.problem = Tr("too large to load");
  }
  return c;
}

void TChecker::Report() {
  // The report is the player's own text, in the user's language; only the
  // places keep the names the editor gives its files and records.
  const std::string kLabel[] = {Tr("error"), Tr("warning"), Tr("note")};
  // Indexed by TSeverity, as kLabel is.
  const std::string kByKind[] = {Tr("errors by kind:"), Tr("warnings by kind:"), Tr("notes by kind:")};
  // Problems come in the order they were first found, with the severities mixed. A problem with
  // one place starts with that place; one with several starts with its text and ends with the
  // places.
  for (const TProblem& p : problems_) {
    out_ << kLabel[p.severity] << ": ";
    if (p.count == 1) {
      out_ << p.places[0] << ": " << p.what;
      if (!p.message.empty()) out_ << ": " << p.message;
    } else {
      out_ << p.what;
      if (!p.message.empty()) out_ << ": " << p.message;
      out_ << " (" << Tr("%1 places:", {std::to_string(p.count)}) << " ";
      for (size_t i = 0; i < p.places.size(); ++i) out_ << (i ? "; " : "") << p.places[i];
      // With a count of 5 the three kept places are followed by "; ...)"; with 2 or 3 the list is
      // complete and is simply closed.
      out_ << (p.count > p.places.size() ? "; ...)" : ")");
    }
    out_ << '\n';
  }
  // Singular and plural are separate texts for Tr, since a translation cannot be made by adding an
  // ending. Zero takes the plural.
  auto plural = [](size_t n, const char* one, const char* many) { return std::to_string(n) + " " + Tr(n == 1 ? one : many); };
  out_ << plural(count_[kError], "error", "errors") << ", " << plural(count_[kWarning], "warning", "warnings");
  if (count_[kNote]) out_ << ", " << plural(count_[kNote], "note", "notes");
  out_ << '\n';
  // By kind, in the order each kind first came up.
  for (TSeverity sev : {kError, kWarning, kNote}) {
    // The map sorts by name, so the order of first appearance is kept in a list beside it.
    std::vector<std::string> order;
    std::map<std::string, std::pair<size_t, size_t>> byKind;  // problems, places
    for (const TProblem& p : problems_) {
      if (p.severity != sev) continue;
      auto [it, fresh] = byKind.try_emplace(p.kind, 0, 0);
      if (fresh) order.push_back(p.kind);
      ++it->second.first;
      it->second.second += p.count;
    }
    if (order.empty()) continue;
    out_ << kByKind[sev] << " ";
    for (size_t i = 0; i < order.size(); ++i) {
      const auto [problems, places] = byKind[order[i]];
      out_ << (i ? ", " : "") << problems << " " << order[i];
      // The places are told only when they add something: two problems at five places in all give
      // "2 KIND (5 places)", two at one place each just "2 KIND".
      if (places != problems) out_ << " (" << Tr("%1 places", {std::to_string(places)}) << ")";
    }
    out_ << '\n';
  }
}

// A failure is recorded and the check goes on, with dbLoaded_ left false to switch off the
// comparisons against database records.
void TChecker::LoadDatabase() {
  const fs::path& game = data_.GameFolder();
  try {
    db_.LoadFromFile(game);
    dbLoaded_ = true;
  } catch (const EVskError& e) {
    Error(kDataBaseFileName, "database", e);
  }
}

// Resource names are looked up in the page the player would read them in,
// so the checker chooses it as the player does and says which it took.
void TChecker::ChooseCodePage(const TLcfMapTree* tree) {
  // A database or tree that did not load is passed as null, so that its contents do not influence
  // the choice.
  const TCodePageChoice choice = ChooseGameCodePageFor(encoding_, data_.GameFolder(), dbLoaded_ ? &db_ : nullptr, tree);
  try {
    // Goes straight to the stream, ahead of everything Report prints. If the codec cannot be built
    // the line is not written, and the warning below takes its place.
    codec_ = std::make_unique<TTextCodec>(choice.Page);
    out_ << Tr("code page:") << " " << choice.Describe() << '\n';
  } catch (const EVskError& e) {
    Warning(Tr("code page"), choice.Page, "code page", Tr("%1; the text is read as 1252", {e.what()}));
    codec_ = std::make_unique<TTextCodec>(1252);
  }
  if (choice.Guess.Fallback)
    Warning(Tr("code page"), kDataBaseFileName, "text", Tr("its code page was not recognised; it is read as 1252"));
  // Hands the page to the resource lookup as well. This has to happen before the first
  // CheckResources, whose answers are cached and would not be looked up again.
  data_.SetCodePage(codec_->Name());
}

void TChecker::CheckDatabase() {
  if (!dbLoaded_) return;
  const std::string file = kDataBaseFileName;
  std::vector<TResourceUse> uses;
  CollectDatabaseResources(db_, uses);
  CheckResources(file, uses);
  // Records that name other records: the game stops with the missing-record
  // message when an actor learns such a skill or a battle meets such a monster.
  auto learning = [&](const char* table, int32_t id, const TCatalogOf<TLcfLearningItem>& list) {
    // Serves actors and classes alike; `table` and `id` only name the record in the report.
    for (const auto& entry : list)
      if (!db_.skills.Find(entry.skillId))
        Error(Tr("missing skill"), file, std::string(table) + " " + std::to_string(id) + ", learning " +
                                             std::to_string(entry.Id),
              Tr("skill %1 does not exist", {std::to_string(entry.skillId)}), Message(kMsgSkill));
  };
  for (const auto& actor : db_.actors) learning("actors", actor.Id, actor.learning);
  for (const auto& job : db_.classes) learning("classes", job.Id, job.learning);
  for (const auto& troop : db_.troops)
    for (const auto& member : troop.members)
      if (!db_.monsters.Find(member.monsterId))
        Error(Tr("missing monster"), file,
              "troops " + std::to_string(troop.Id) + ", members " + std::to_string(member.Id),
              Tr("monster %1 does not exist", {std::to_string(member.monsterId)}), Message(kMsgMonster));
  std::vector<TScriptUse> scripts;
  CollectDatabaseScripts(db_, scripts);
  // Scripts in the database belong to no map, hence the null map and event 0: their calls of map
  // events cannot be resolved and are passed over.
  for (const TScriptUse& s : scripts) CheckScript(file, s.where, *s.script, nullptr, 0);
}

namespace {
// Command codes whose targets the checker follows (the editor's numbers).
constexpr int32_t kCodeCallCommonEvent = 1005;
constexpr int32_t kCodeTeleport = 10810;
constexpr int32_t kCodeCallEvent = 12330;
// Stands where an event id is expected and means the event whose page holds the script.
constexpr int32_t kRefThisEvent = 10005;
}  // namespace

// Goes through one script line by line. Calls and unknown codes are judged at once; teleport
// targets are looked up in the tree here, but their coordinates are stored for later.
void TChecker::CheckScript(const std::string& file, const std::string& where, const TLcfEventScriptList& script,
                           const TLcfMap* map, int32_t eventId) {
  auto commonEvent = [&](int32_t id, const std::string& place) {
    // Says nothing when the database did not load, since every call would then look broken.
    if (dbLoaded_ && !db_.commonEvents.Find(id))
      Warning(Tr("missing common event"), file, place,
              Tr("calls common event %1, which does not exist", {std::to_string(id)}));
  };
  for (size_t i = 0; i < script.Count(); ++i) {
    const TLcfEventScriptLine& line = script.Line(i);
    const std::string place = where + ", line " + std::to_string(i + 1);
    // The line that closes a block sits at the opener's indent right after
    // the deeper body; editors write many codes there, and it does nothing.
    const bool blockEnd = i > 0 && script.Line(i - 1).indent > line.indent;
    // Without a knownCommand callback no code is judged. The block-end exception applies to this
    // test only; the switch below still sees the line.
    if (knownCommand_ && !blockEnd && !knownCommand_(line.code))
      Warning(Tr("unknown command"), file, place,
              Tr("command code %1 is not one the player knows; it is skipped", {std::to_string(line.code)}));
    switch (line.code) {
      case kCodeCallCommonEvent: commonEvent(line.Param(0), place); break;
      case kCodeTeleport: {
        const int32_t id = line.Param(0);
        const TLcfMapTreeItem* target = tree_ ? tree_->Find(id) : nullptr;
        // The id must be in the tree as a map; the root or any other kind of node is no target. A
        // target that fails is not stored, so it gets no second warning about its coordinates.
        // Without a tree the place is stored unjudged.
        if (tree_ && (!target || target->nodeType != TLcfMapTreeItem::kMap))
          Warning(Tr("missing map"), file, place,
                  Tr("teleports to map %1, which is not in the map tree", {std::to_string(id)}));
        else
          teleports_.push_back({file, place, id, line.Param(1), line.Param(2)});
        break;
      }
      case kCodeCallEvent: {
        // Kind 0 a common event, 1 a map event and page, 2 both from
        // variables (not known before the game runs).
        if (line.Param(0) == 0) {
          commonEvent(line.Param(1), place);
        } else if (line.Param(0) == 1 && map) {
          // Inside event 7 a call of event 10005, page 2 is checked as event 7, page 2; any other
          // number is taken as the id itself.
          const int32_t id = line.Param(1) == kRefThisEvent ? eventId : line.Param(1);
          const int32_t page = line.Param(2);
          const TLcfEventItem* ev = map->events.Find(id);
          if (!ev)
            Warning(Tr("missing event"), file, place,
                    Tr("calls event %1, which is not on map %2", {std::to_string(id), std::to_string(map->Id)}));
          else if (!ev->pages.Find(page))
            Warning(Tr("missing event"), file, place,
                    Tr("calls page %1 of event %2, which has no such page", {std::to_string(page), std::to_string(id)}));
        }
        break;
      }
      default: break;
    }
  }
}

// `mapFiles` holds the ids of the map files found in the folder. The resources of all entries are
// collected first and looked up together at the end.
void TChecker::CheckTree(const TLcfMapTree& tree, const std::set<int32_t>& mapFiles) {
  const std::string file = kMapTreeFileName;
  std::vector<TResourceUse> uses;
  for (const auto& item : tree) {
    const std::string record = "map " + std::to_string(item.Id);
    // The root is exempt because it has no parent to find.
    if (item.nodeType != TLcfMapTreeItem::kRoot && !tree.Find(item.parentId))
      Error(Tr("map tree"), file, record, Tr("parent %1 is not in the tree", {std::to_string(item.parentId)}),
            Message(kMsgMap));
    // Only nodes of type kMap have a file of their own, so other nodes are not asked for one.
    if (item.nodeType == TLcfMapTreeItem::kMap && !mapFiles.count(item.Id))
      Error(Tr("missing map file"), file, record, Tr("%1 is missing", {MapFileName(item.Id)}), Message(kMsgMap));
    if (dbLoaded_)
      for (const auto& e : item.encounters)
        if (!db_.troops.Find(e.troopId))
          Error(Tr("missing troop"), file, record + ", encounter " + std::to_string(e.Id),
                Tr("troop %1 does not exist", {std::to_string(e.troopId)}), Message(kMsgTroop));
    CollectMapTreeItemResources(item, uses);
  }
  const int32_t start = tree.startPosition.partyMapId;
  // Map 0 means that no start was set, which is a different error from a start on a map that is
  // not in the tree.
  if (start == 0)
    Error(Tr("start position"), file, "start position", Tr("no start position for the party"),
          Message(kMsgNoStartPosition));
  else if (!tree.Find(start))
    Error(Tr("start position"), file, "start position",
          Tr("party start map %1 is not in the tree", {std::to_string(start)}), Message(kMsgMap));
  // Relies on the vehicle kinds being consecutive values from kBoat to kAirship.
  for (int kind = TLcfMapStartPosition::kBoat; kind <= TLcfMapStartPosition::kAirship; ++kind) {
    const int32_t id = tree.startPosition.MapId(kind);
    // Unlike the party, a vehicle may go without a start position, so 0 is no error here.
    if (id != 0 && !tree.Find(id))
      Error(Tr("start position"), file, "start position",
            Tr("vehicle start map %1 is not in the tree", {std::to_string(id)}), Message(kMsgMap));
  }
  CheckResources(file, uses);
}

void TChecker::CheckMap(int32_t id, const fs::path& path) {
  const std::string file = path.filename().string();
  TLcfMap map;
  try {
    map.LoadFromFile(path);
    // The id comes from the file name; CheckScript prints it in its messages about missing events.
    map.SetId(id);
  } catch (const EVskError& e) {
    Error(file, "map " + std::to_string(id), e);
    // Leaves no entry in mapSizes_, so teleports to this map bring no further warnings.
    return;
  }
  if (map.generatorEnabled)
    if (auto problem = GeneratorSizeProblem(map.width, map.height))
      Warning(Tr("map too small to generate"), file, "map " + std::to_string(id), *problem);
  // Recorded for each map that loaded, for CheckPlacesOnMaps. A nonzero loop value counts as
  // looping.
  mapSizes_[id] = {map.width, map.height, map.lowerLayer.loopX != 0, map.lowerLayer.loopY != 0};
  if (dbLoaded_ && !db_.chipSets.Find(map.chipSetId))
    Warning(Tr("missing tileset"), file, "map " + std::to_string(id),
            db_.chipSets.Find(1)
                ? Tr("tileset %1 does not exist; tileset 1 is used", {std::to_string(map.chipSetId)})
                : Tr("tileset %1 does not exist, nor tileset 1: the map is drawn without tiles",
                     {std::to_string(map.chipSetId)}));
  std::vector<TResourceUse> uses;
  CollectMapResources(map, uses);
  CheckResources(file, uses);
  for (const auto& ev : map.events)
    for (const auto& page : ev.pages)
      CheckScript(file, "event " + std::to_string(ev.Id) + ", page " + std::to_string(page.Id), page.script, &map, ev.Id);
}

// Needs mapSizes_ and teleports_ complete, so it runs after the last CheckMap. `off` returns the
// text of the complaint, or nothing when the place is fine or the map's size is unknown.
void TChecker::CheckPlacesOnMaps(const TLcfMapTree* tree) {
  auto off = [&](int32_t mapId, int32_t x, int32_t y) -> std::optional<std::string> {
    const auto it = mapSizes_.find(mapId);
    if (it == mapSizes_.end()) return std::nullopt;
    const TMapSize& m = it->second;
    // Each axis passes if it loops or the coordinate lies in 0 to size - 1. On a map of 20 by 15
    // without loops, (19, 14) is on the map and (20, 14) is off; if it loops in x, (20, 14) passes
    // too.
    if ((m.loopX || (x >= 0 && x < m.width)) && (m.loopY || (y >= 0 && y < m.height))) return std::nullopt;
    return Tr("(%1, %2) is outside map %3, which is %4 by %5 cells",
              {std::to_string(x), std::to_string(y), std::to_string(mapId), std::to_string(m.width),
               std::to_string(m.height)});
  };
  for (const TPlace& t : teleports_)
    if (auto why = off(t.mapId, t.x, t.y)) Warning(Tr("place off the map"), t.file, t.where, Tr("teleports to %1", {*why}));
  if (!tree) return;
  for (int kind = TLcfMapStartPosition::kParty; kind <= TLcfMapStartPosition::kAirship; ++kind) {
    const TLcfMapStartPosition& start = tree->startPosition;
    // No position was set; CheckTree has already reported that where it matters.
    if (start.MapId(kind) == 0) continue;
    if (auto why = off(start.MapId(kind), start.StartX(kind), start.StartY(kind)))
      Warning(Tr("place off the map"), kMapTreeFileName, "start position", Tr("starts at %1", {*why}));
  }
}

void TChecker::Run() {
  const fs::path& game = data_.GameFolder();
  std::error_code ec;
  if (!fs::is_directory(game, ec)) {
    Error(Tr("game folder"), game.string(), "game folder", Tr("is not a folder"), "");
    // Nothing can be read, so this error is the whole report.
    return;
  }
  if (!data_.CanStart())
    Warning(Tr("run-time package"), game.string(), "run-time package",
            Tr("none is set and the game does not carry everything itself"));

  // Every map file present, by id.
  std::map<int32_t, fs::path> mapFiles;
  // With the error code, a folder that cannot be listed ends the loop instead of throwing.
  for (fs::directory_iterator it(game, ec), end; !ec && it != end; it.increment(ec)) {
    const int32_t id = MapIdOfFileName(it->path().filename().string());
    // Sorted by id, so maps are checked in number order whatever order the folder lists them in.
    // For two names with the same id, such as Map0001.lmu and MAP0001.LMU, the first one met is
    // kept.
    if (id > 0) mapFiles.emplace(id, it->path());
  }

  LoadDatabase();
  TLcfMapTree tree;
  bool treeLoaded = false;
  const fs::path treePath = FindEntryNoCase(game, kMapTreeFileName);
  try {
    // If no entry matches in any case, the plain name is tried, so that a failure is told by the
    // loader.
    tree.LoadFromFile(treePath.empty() ? game / kMapTreeFileName : treePath);
    treeLoaded = true;
  } catch (const EVskError& e) {
    Error(kMapTreeFileName, "map tree", e);
  }
  ChooseCodePage(treeLoaded ? &tree : nullptr);
  // Set before CheckDatabase, because scripts in the database can teleport as well.
  tree_ = treeLoaded ? &tree : nullptr;
  CheckDatabase();
  if (treeLoaded) {
    std::set<int32_t> ids;
    for (const auto& [id, path] : mapFiles) ids.insert(id);
    CheckTree(tree, ids);
  }
  // Goes by the files and not by the tree, so a map that the tree does not list is checked too.
  for (const auto& [id, path] : mapFiles) CheckMap(id, path);
  CheckPlacesOnMaps(treeLoaded ? &tree : nullptr);
  // `tree` ends with this function, so the pointer is cleared before it would dangle.
  tree_ = nullptr;
  if (saves_)
    for (const TCheckProblem& p : saves_()) Error(Tr("damaged save"), p.file, p.record, p.what, p.message);
}

}  // namespace

int RunCheck(const TRuntimeDataOptions& options, std::ostream& out, const std::string& encoding,
             const TKnownCommand& knownCommand, const TSaveChecker& saves) {
  // The data is built afresh from the options because the checker sets a code page on it.
  TRuntimeData data(options);
  TChecker checker(data, out, encoding, knownCommand, saves);
  checker.Run();
  checker.Report();
  return checker.Status();
}

// Takes only the options of `data`, so the caller's object keeps its own code page.
int RunCheck(const TRuntimeData& data, std::ostream& out) { return RunCheck(data.Options(), out); }

int RunCheck(const fs::path& gameDir, std::ostream& out) {
  TRuntimeDataOptions o;
  o.gameFolder = gameDir;
  return RunCheck(o, out);
}

}  // namespace vsk
