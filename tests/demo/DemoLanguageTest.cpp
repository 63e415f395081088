// The translated demos show no English: every word a player of the German or
// Japanese game can read has its translation, and each survives the trip
// into the game's code page.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "Game.h"
#include "Localize.h"
#include "platform/TextCodec.h"

namespace {

using namespace demo;

// Script lines with other codes are passed over, so a further command that shows text needs its
// code here and in ScriptTexts.
constexpr int32_t kMessage = 10110, kMessageLine = 20110, kChoice = 20140;

// Message and choice lines of every event page the record holds, at any
// depth (map events, troop pages, common events).
void ScriptTexts(vsk::TCatalogBaseItem& record, const std::function<void(const std::string&)>& add);

// Calls ScriptTexts for its items, which comes back here for every list inside them; hence the
// declaration ahead of both.
void CatalogScriptTexts(vsk::TCatalog& catalog, const std::function<void(const std::string&)>& add) {
  for (size_t i = 0; i < catalog.Count(); ++i) ScriptTexts(*catalog.Items(i), add);
}

// Finds pages without knowing the record types: it takes the lines if the record is itself a page,
// then follows the chunks that are lists or records. A map thus leads to its events, and these to
// their pages.
void ScriptTexts(vsk::TCatalogBaseItem& record, const std::function<void(const std::string&)>& add) {
  if (auto* page = dynamic_cast<vsk::TLcfBaseEventPageItem*>(&record))
    for (const vsk::TLcfEventScriptLine& line : page->script.Lines())
      if (line.code == kMessage || line.code == kMessageLine || line.code == kChoice) add(line.text);
  vsk::TCatalogVarData d;
  for (int id = 1; id <= record.MaxChunkId(); ++id) {
    // A record may leave the descriptor untouched for an id it does not use; without the reset the
    // previous chunk's list would be walked again.
    d.Reset();
    record.DescribeChunk(id, d, true);
    if (d.Kind == vsk::ckList) CatalogScriptTexts(*static_cast<vsk::TCatalog*>(d.Data), add);
    if (d.Kind == vsk::ckRecord) ScriptTexts(*static_cast<vsk::TCatalogBaseItem*>(d.Data), add);
  }
}

// Everything of the English game that reaches the screen, once each.
std::set<std::string> VisibleTexts(TDemoGame& g) {
  std::set<std::string> out;
  auto add = [&](const std::string& s) {
    // Empty fields have nothing to translate and would fail the lookup test for no reason.
    if (!s.empty()) out.insert(s);
  };
  vsk::TLcfDataBase& db = *g.db;
  vsk::TCatalogVarData d;
  for (int id = 1; id <= db.vocabulary.MaxChunkId(); ++id) {
    d.Reset();
    db.vocabulary.DescribeChunk(id, d, true);
    // Data points at the field itself, and Kind tells which type the cast may use.
    if (d.Kind == vsk::ckString) add(*static_cast<std::string*>(d.Data));
  }
  for (const auto& a : db.actors) add(a.name), add(a.title);
  for (const auto& c : db.classes) add(c.name);
  for (const auto& s : db.skills) add(s.name), add(s.description), add(s.useMessage1), add(s.useMessage2);
  for (const auto& i : db.items) add(i.name), add(i.description);
  for (const auto& s : db.states)
    for (const std::string* t : {&s.name, &s.allyMessage, &s.enemyMessage, &s.alreadyMessage, &s.turnMessage,
                                 &s.releaseMessage})
      add(*t);
  for (const auto& m : db.monsters) add(m.name);
  for (const auto& c : db.battle.battleCommands) add(c.name);
  for (const auto& s : db.switches) add(s.name);
  for (const auto& v : db.variables) add(v.name);
  for (const auto& m : *g.tree) add(m.name);
  CatalogScriptTexts(db.commonEvents, add);
  CatalogScriptTexts(db.troops, add);
  for (auto& map : g.maps) ScriptTexts(*map, add);
  return out;
}

TEST(DemoLanguages, EveryVisibleTextIsTranslated) {
  TDemoGame english = BuildGame(nullptr);
  const std::set<std::string> texts = VisibleTexts(english);
  // Guards against a walk that finds too little, since the loop below would pass on an empty set.
  ASSERT_GT(texts.size(), 150u);
  for (const std::string& s : texts) EXPECT_TRUE(KnowsWord(s)) << "no translation of \"" << s << "\"";
}

// GameText gives the bytes in the language's code page and Translate the UTF-8 text. A character
// the page lacks would not come back the same after decoding.
TEST(DemoLanguages, TranslationsFitTheirCodePages) {
  TDemoGame english = BuildGame(nullptr);
  for (const char* code : {"de", "ja"}) {
    const TLanguage& language = *FindLanguage(code);
    vsk::TTextCodec codec(language.codePage);
    for (const std::string& s : VisibleTexts(english))
      EXPECT_EQ(codec.ToUtf8(GameText(language, s)), Translate(language, s)) << code << ": " << s;
  }
}

// The tests above ask the word tables; this one looks into a game built in German. Its strings are
// in the code page, so they are decoded before comparing.
TEST(DemoLanguages, TranslatedGameCarriesTheTranslations) {
  const TLanguage& german = *FindLanguage("de");
  TDemoGame g = BuildGame(&german);
  vsk::TTextCodec codec(german.codePage);
  EXPECT_EQ(codec.ToUtf8(g.db->vocabulary.normalStatus), "Normal");
  EXPECT_EQ(codec.ToUtf8(g.db->classes.Lookup(1).name), "Fechter");
  EXPECT_EQ(codec.ToUtf8(g.db->vocabulary.defense), "Schutz");
}

}  // namespace
