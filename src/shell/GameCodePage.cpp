#include "shell/GameCodePage.h"

#include "common/Messages.h"
#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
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

}  // namespace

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
  return ChooseCodePageFrom(option, iniValue, GameTextSample(dataBase, mapTree));
}

}  // namespace vsk
