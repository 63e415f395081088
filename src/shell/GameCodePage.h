#pragma once
// The code page a game's text is read in: --encoding, else key "Encoding" of
// section "VSK_RT" in the game's ini, else a guess from all of the game's
// text, the author's own text in the maps weighed first. The player,
// --check and --dump make the same choice.
#include <filesystem>
#include <string>

#include "platform/TextCodec.h"

namespace vsk {

class TLcfDataBase;
class TLcfMapTree;

// Every name, description, word and event line of the database (common
// events included) and every map name of the tree, one per line.
std::string GameTextSample(const TLcfDataBase* dataBase, const TLcfMapTree* mapTree);

// What the author wrote in the common events and the maps of the tree
// (messages, choices, actor names and titles, event names), one per line;
// the maps are read until there is enough of it.
std::string GameOwnText(const std::filesystem::path& gameFolder, const TLcfDataBase* dataBase,
                        const TLcfMapTree* mapTree);

// The player's own default texts in the database's records (the names of a
// battler set's first poses) are written in UTF-8 when a record is made;
// once the game's page is known they are held in it like every other text.
void HoldProgramTextsIn(TLcfDataBase& dataBase, const TTextCodec& codec);

TCodePageChoice ChooseGameCodePageFor(const std::string& option, const std::filesystem::path& gameFolder,
                                      const TLcfDataBase* dataBase, const TLcfMapTree* mapTree = nullptr);
inline std::string ChooseGameCodePage(const std::string& option, const std::filesystem::path& gameFolder,
                                      const TLcfDataBase* dataBase) {
  return ChooseGameCodePageFor(option, gameFolder, dataBase).Page;
}

}  // namespace vsk
