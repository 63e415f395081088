#include "shell/GameCodePage.h"

#include "common/Messages.h"
#include "common/VskError.h"
#include "data/DataBaseObj.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/FileLookup.h"
#include "platform/Settings.h"

namespace vsk {

namespace {

// The default names of the battlers' first poses are the program's own
// words, in UTF-8, wherever the database left them: they say nothing of the
// game's page.
bool IsProgramDefault(const std::string& s) {
  for (int i = 0; i < 12; ++i)
    if (s == DefaultPoseName(i)) return true;
  return false;
}

// The strings of a record and of everything it holds.
void CollectText(const TCatalogBaseItem& record, std::string& out) {
  if (const auto* page = dynamic_cast<const TLcfBaseEventPageItem*>(&record))
    for (const TLcfEventScriptLine& line : page->script.Lines())
      if (!line.text.empty()) out.append(line.text).push_back('\n');
  auto* self = const_cast<TCatalogBaseItem*>(&record);
  TCatalogVarData d;
  for (int id = 1; id <= record.MaxChunkId(); ++id) {
    d.Reset();
    self->DescribeChunk(id, d, false);
    switch (d.Kind) {
      case ckString: {
        const auto& s = *static_cast<const std::string*>(d.Data);
        if (!s.empty() && !IsProgramDefault(s)) out.append(s).push_back('\n');
        break;
      }
      // Lists and records are followed to any depth, so text in nested records reaches the sample
      // too.
      case ckList: {
        const auto& list = *static_cast<const TCatalog*>(d.Data);
        for (size_t i = 0; i < list.Count(); ++i) CollectText(*list.Items(i), out);
        break;
      }
      case ckRecord: CollectText(*static_cast<const TCatalogBaseItem*>(d.Data), out); break;
      default: break;
    }
  }
}

// The lines of a script that carry what the author wrote for the player:
// messages, choices, actors' new names and titles (the editor's codes).
bool IsAuthorsText(int32_t code) {
  switch (code) {
    case 10110:  // message
    case 20110:  // its further lines
    case 10140:  // choices
    case 20140:  // a choice's case
    case 10610:  // actor's name
    case 10620:  // actor's title
      return true;
    default: return false;
  }
}

void AppendAuthorsText(const TLcfBaseEventPageItem& page, std::string& out) {
  for (const TLcfEventScriptLine& line : page.script.Lines())
    if (IsAuthorsText(line.code) && !line.text.empty()) out.append(line.text).push_back('\n');
}

// Enough of the maps' text to judge by; a game of hundreds of maps need not
// be read whole before its title shows.
constexpr size_t kOwnTextBytes = 256 * 1024, kOwnTextNonAscii = 16 * 1024;
constexpr int kOwnTextMaps = 200;

}  // namespace

void HoldProgramTextsIn(TLcfDataBase& dataBase, const TTextCodec& codec) {
  for (size_t i = 0; i < dataBase.battlerAnimations.Count(); ++i) {
    TLcfAnimation2Item& set = *dataBase.battlerAnimations.Items(i);
    for (size_t p = 0; p < set.poses.Count() && p < 12; ++p) {
      std::string& name = set.poses.Items(p)->name;
      if (name == DefaultPoseName(int(p))) name = codec.FromUtf8(name);
    }
  }
}

std::string GameOwnText(const std::filesystem::path& gameFolder, const TLcfDataBase* dataBase,
                        const TLcfMapTree* mapTree) {
  std::string out;
  if (dataBase)
    for (size_t i = 0; i < dataBase->commonEvents.Count(); ++i) AppendAuthorsText(*dataBase->commonEvents.Items(i), out);
  if (!mapTree || gameFolder.empty()) return out;
  int maps = 0;
  size_t nonAscii = 0;
  for (const auto& item : *mapTree) {
    if (out.size() >= kOwnTextBytes || nonAscii >= kOwnTextNonAscii || maps >= kOwnTextMaps) break;
    if (item.nodeType != TLcfMapTreeItem::kMap) continue;
    ++maps;
    const size_t before = out.size();
    TLcfMap map;
    try {
      map.LoadMap(gameFolder, item.Id);
    } catch (const EVskError&) {
      continue;  // the player and --check report it where the map is used
    }
    for (size_t e = 0; e < map.events.Count(); ++e) {
      const TLcfEventItem& event = *map.events.Items(e);
      if (!event.name.empty()) out.append(event.name).push_back('\n');
      for (size_t p = 0; p < event.pages.Count(); ++p) AppendAuthorsText(*event.pages.Items(p), out);
    }
    for (size_t i = before; i < out.size(); ++i) nonAscii += static_cast<unsigned char>(out[i]) >= 0x80;
  }
  return out;
}

// Either pointer may be null and then adds nothing; with both null the sample is empty.
std::string GameTextSample(const TLcfDataBase* dataBase, const TLcfMapTree* mapTree) {
  std::string out;
  if (dataBase) {
    for (int id = 1; id <= dbBattlerAnimations; ++id) {
      if (const TCatalog* table = dataBase->CatalogTable(id))
        for (size_t i = 0; i < table->Count(); ++i) CollectText(*table->Items(i), out);
      else if (const TCatalogBaseItem* record = dataBase->RecordTable(id))
        CollectText(*record, out);
    }
  }
  if (mapTree)
    for (const auto& item : *mapTree)
      if (!item.name.empty()) out.append(item.name).push_back('\n');
  return out;
}

TCodePageChoice ChooseGameCodePageFor(const std::string& option, const std::filesystem::path& gameFolder,
                                      const TLcfDataBase* dataBase, const TLcfMapTree* mapTree) {
  TSettingsStore ini;
  if (!gameFolder.empty()) {
    const auto file = FindEntryNoCase(gameFolder, "VSK_RT.ini");
    if (!file.empty()) ini.LoadFromFile(file);
  }
  const std::string iniValue = ini.Get("VSK_RT", "Encoding", "");
  // The sample is gathered only when it will be read.
  if (!option.empty() || !iniValue.empty()) return ChooseCodePageFrom(option, iniValue, {});
  return ChooseCodePageFrom(option, iniValue, GameTextSample(dataBase, mapTree),
                            GameOwnText(gameFolder, dataBase, mapTree));
}

}  // namespace vsk
