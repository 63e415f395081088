/*
 * Replaces English strings with their translations from one word table and converts game text to
 * the language's code page. File names stop at Translate and stay UTF-8, while GameText takes the
 * same translation on into the page, so a record's reference and the file it names agree.
 * LocalizeCatalog and LocalizeRecord call each other to reach text at any depth of nesting.
 */
#include "Localize.h"

#include <map>

#include "data/LD_Event.h"
#include "platform/TextCodec.h"

namespace demo {

namespace {

constexpr TLanguage kLanguages[] = {{"de", 1252}, {"ja", 932}};

struct TWord {
  const char* english;
  const char* german;
  const char* japanese;
};

// Names of files among them ("Elmbrook" is the title picture, the tileset
// and the town's music; "People" the hero's character set): the copies must
// find them under their new names.
constexpr TWord kWords[] = {
    {"Lanterns of Elmbrook", "Die Laternen von Ulmenbrück", "エルムブルックのランタン"},
    {"Elmbrook", "Ulmenbrück", "エルムブルック"},
    {"People", "Bürger", "表示キャラ"},  // 表 ends in the byte of a backslash
    {"HillSky", "Hügelhimmel", "丘の空"},
    {"Lanterns", "Laternenglühen", "ランタン"},
    {"New Game", "Neues Spiel", "はじめから"},
    {"Continue", "Fortführen", "つづきから"},
    {"Quit", "Schließen", "おわる"},
    {"Items", "Gegenstände", "アイテム"},
    {"Skills", "Fähigkeiten", "特技"},
    {"Equip", "Ausrüstung", "装備"},
    {"Save", "Speichern", "セーブ"},
    {"Attack", "Angriff", "攻撃"},
    {"Guard", "Abwehr", "防御"},
    {"Run", "Flucht", "逃げる"},
    {"Status", "Zustand", "ステータス"},
    {"Aren", "Jörn", "アレン"},
    {"Tonic", "Heiltrank", "回復薬"},
    {"Lamp Oil", "Lampenöl", "ランプの油"},
    {"Bronze Sword", "Bronzeschwert", "青銅の剣"},
    {"Oak Staff", "Eichenstab", "樫の杖"},
    {"Leather Vest", "Lederweste", "革のベスト"},
    {"Old Lantern", "Alte Laterne", "古いランタン"},
    {"Poison", "Gift", "毒"},
    {"Sleep", "Schlaf", "睡眠"},
    {"Fallen", "Gefallen", "戦闘不能"},
    {"Dew Slime", "Tauschleim", "しずくスライム"},
    {"Dusk Bat", "Dämmerfledermaus", "たそがれコウモリ"},
    {"Mira's Cottage", "Miras Hütte", "ミラの家"},
    {"Emerald Fields", "Smaragdwiesen", "エメラルド平原"},
    {"Welcome to Elmbrook, traveller.", "„Willkommen in Ulmenbrück, Fremder!“", "ようこそ、エルムブルックへ。"},
    {"Our lanterns have burned for a", "Unsere Laternen brennen seit", "この町のランタンは百年も"},
    {"hundred years. Lately, one by one,", "hundert Jahren. Doch nun erlöschen", "燃え続けてきた。だが近ごろ、"},
    {"they are going dark...", "sie, eine nach der anderen…", "ひとつずつ消えていくのじゃ…"},
    {"Fresh bread from my oven, if you", "Frisches Brot aus meinem Ofen,", "うちのかまどで焼いたパンを"},
    {"ever come by my cottage!", "wenn du bei mir vorbeischaust!", "食べにおいでよ！"},
};

// One codec is built for each code page on first use and kept for later calls; the map lookup
// inserts an empty pointer, which the check then fills.
std::string ToPage(const TLanguage& language, const std::string& utf8) {
  static std::map<int, std::unique_ptr<vsk::TTextCodec>> codecs;
  auto& codec = codecs[language.codePage];
  if (!codec) codec = std::make_unique<vsk::TTextCodec>(language.codePage);
  return codec->FromUtf8(utf8);
}

}  // namespace

// The result points into a static table and stays valid for the whole run; an unknown code gives
// null.
const TLanguage* FindLanguage(const std::string& code) {
  for (const TLanguage& l : kLanguages)
    if (code == l.code) return &l;
  return nullptr;
}

// Matches the whole string, case included, and returns anything not in the table unchanged. The
// column is chosen by code page, with German for everything but 932, so a third language needs a
// change here too.
std::string Translate(const TLanguage& language, const std::string& english) {
  for (const TWord& w : kWords)
    if (english == w.english) return std::string(language.codePage == 932 ? w.japanese : w.german);
  return english;
}

// Meant to be applied once to each string: the result is in code page bytes, which a second pass
// would read as UTF-8.
std::string GameText(const TLanguage& language, const std::string& english) {
  return ToPage(language, Translate(language, english));
}

void LocalizeCatalog(const TLanguage& language, vsk::TCatalog& catalog) {
  for (size_t i = 0; i < catalog.Count(); ++i) LocalizeRecord(language, *catalog.Items(i));
}

void LocalizeRecord(const TLanguage& language, vsk::TCatalogBaseItem& record) {
  if (auto* page = dynamic_cast<vsk::TLcfBaseEventPageItem*>(&record)) {
    vsk::TLcfEventScriptList script;
    // Each line is copied, translated and added to a new list, so the page's own script is not
    // altered while it is being walked.
    for (vsk::TLcfEventScriptLine line : page->script.Lines()) {
      line.text = GameText(language, line.text);
      script.Append(std::move(line));
    }
    page->SetScript(script);
  }
  vsk::TCatalogVarData d;
  for (int id = 1; id <= record.MaxChunkId(); ++id) {
    // Cleared for each id, so a chunk that describes nothing cannot leave the previous one's kind
    // and pointer in place.
    d.Reset();
    record.DescribeChunk(id, d, true);
    switch (d.Kind) {
      case vsk::ckString: {
        auto& s = *static_cast<std::string*>(d.Data);
        s = GameText(language, s);
        break;
      }
      // Nested lists and records recurse, which is how event pages inside a map reach the script
      // step above.
      case vsk::ckList: LocalizeCatalog(language, *static_cast<vsk::TCatalog*>(d.Data)); break;
      case vsk::ckRecord: LocalizeRecord(language, *static_cast<vsk::TCatalogBaseItem*>(d.Data)); break;
      default: break;
    }
  }
}

}  // namespace demo
