#pragma once
// The demo in another language, as games are made around the world: every
// name, word and message the table knows is replaced, and the game's text is
// written in the language's code page while the files it names are stored
// under UTF-8 names, as unpacking such a game on Linux leaves them.
#include <memory>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace demo {

struct TLanguage {
  const char* code;  // "de", "ja"
  int codePage;
};

// The language of a code, or none.
const TLanguage* FindLanguage(const std::string& code);

// Whether the table has the word (in every language).
bool KnowsWord(const std::string& english);
// The word in the language (UTF-8); the English word when the table has none.
std::string Translate(const TLanguage& language, const std::string& english);

// Every string of the record and of what it holds, event script lines
// included, translated and converted to the language's code page.
void LocalizeRecord(const TLanguage& language, vsk::TCatalogBaseItem& record);
// The same for each entry of a catalog.
void LocalizeCatalog(const TLanguage& language, vsk::TCatalog& catalog);
// A string of game text: translated, in the language's code page.
std::string GameText(const TLanguage& language, const std::string& english);

}  // namespace demo
