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
    // The seer's cut-scene, the lodger's inn, the barrel and the diary; the
    // text codes stay as they are.
    {"\\C[2]Seer Ilsa\\C[0]: The stars spoke of you,", "\\C[2]Seherin Ilsa\\C[0]: Die Sterne sprachen,", "\\C[2]占い師イルザ\\C[0]：星が告げた"},
    {"\\C[3]\\N[1]\\C[0]. Will you hear them?", "\\C[3]\\N[1]\\C[0], von dir. Hörst du sie?", "\\C[3]\\N[1]\\C[0]よ、聞くかい？"},
    {"Tell me.", "Erzähl.", "聞かせて"},
    {"Not now.", "Nicht jetzt.", "今はいい"},
    {"A lantern for every hearth...", "Eine Laterne für jeden Herd…", "どの家にもランタンを…"},
    {"and one of them lost in the hills.", "und eine ging in den Hügeln verloren.", "ひとつは丘に消えた。"},
    {"How many lanterns still burn?", "Wie viele Laternen brennen noch?", "いくつのランタンが燃えている？"},
    {"\\V[3], you say? The stars say \\C[4]seven\\C[0].", "\\V[3], sagst du? Die Sterne: \\C[4]sieben\\C[0].", "\\V[3]？星は\\C[4]七つ\\C[0]と言う。"},
    {"Go and rest; the road starts at dawn.", "Ruh dich aus; der Weg beginnt im Morgengrauen.", "休みなさい。旅は夜明けから。"},
    {"Then walk in the light, friend.", "Dann geh im Licht, mein Freund.", "では光の中を歩きなさい。"},
    {"Good morning! You look rested.", "Guten Morgen! Du siehst erholt aus.", "おはよう！よく眠れたね。"},
    {"Come back when you are tired.", "Komm wieder, wenn du müde bist.", "疲れたらまたおいで。"},
    {"Rest your feet, travellers:", "Ruht euch aus, Reisende:", "旅の方、"},
    {" a night.", " die Nacht.", "で一泊。"},
    {"Will you stay?", "Bleibt ihr?", "泊まっていくかい？"},
    {"Stay", "Bleiben", "泊まる"},
    {"Not now", "Nicht jetzt", "やめる"},
    {"A diary lies open on the table.", "Ein Tagebuch liegt offen auf dem Tisch.", "机の上に日記がある。"},
    {"Write your journey in it?", "Deine Reise hineinschreiben?", "旅を書き記す？"},
    {"Write", "Schreiben", "書く"},
    {"Leave it", "Liegen lassen", "やめる"},
    {"Under the lid of the old barrel:", "Unter dem Deckel des alten Fasses:", "古いたるの中に"},
    {"The barrel is empty now.", "Das Fass ist jetzt leer.", "たるはもう空っぽだ。"},
};

std::string ToPage(const TLanguage& language, const std::string& utf8) {
  static std::map<int, std::unique_ptr<vsk::TTextCodec>> codecs;
  auto& codec = codecs[language.codePage];
  if (!codec) codec = std::make_unique<vsk::TTextCodec>(language.codePage);
  return codec->FromUtf8(utf8);
}

}  // namespace

const TLanguage* FindLanguage(const std::string& code) {
  for (const TLanguage& l : kLanguages)
    if (code == l.code) return &l;
  return nullptr;
}

std::string Translate(const TLanguage& language, const std::string& english) {
  for (const TWord& w : kWords)
    if (english == w.english) return std::string(language.codePage == 932 ? w.japanese : w.german);
  return english;
}

std::string GameText(const TLanguage& language, const std::string& english) {
  return ToPage(language, Translate(language, english));
}

void LocalizeCatalog(const TLanguage& language, vsk::TCatalog& catalog) {
  for (size_t i = 0; i < catalog.Count(); ++i) LocalizeRecord(language, *catalog.Items(i));
}

void LocalizeRecord(const TLanguage& language, vsk::TCatalogBaseItem& record) {
  if (auto* page = dynamic_cast<vsk::TLcfBaseEventPageItem*>(&record)) {
    vsk::TLcfEventScriptList script;
    for (vsk::TLcfEventScriptLine line : page->script.Lines()) {
      line.text = GameText(language, line.text);
      script.Append(std::move(line));
    }
    page->SetScript(script);
  }
  vsk::TCatalogVarData d;
  for (int id = 1; id <= record.MaxChunkId(); ++id) {
    d.Reset();
    record.DescribeChunk(id, d, true);
    switch (d.Kind) {
      case vsk::ckString: {
        auto& s = *static_cast<std::string*>(d.Data);
        s = GameText(language, s);
        break;
      }
      case vsk::ckList: LocalizeCatalog(language, *static_cast<vsk::TCatalog*>(d.Data)); break;
      case vsk::ckRecord: LocalizeRecord(language, *static_cast<vsk::TCatalogBaseItem*>(d.Data)); break;
      default: break;
    }
  }
}

}  // namespace demo
