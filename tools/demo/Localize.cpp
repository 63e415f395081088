/*
 * Turns English game records into German or Japanese ones by walking them and replacing their text
 * in place. LocalizeRecord and LocalizeCatalog call each other down the nesting of lists and
 * records. Each string they meet goes through GameText, which looks up the English in kWords and
 * then encodes the result in the language's code page. The input must still be English UTF-8, so a
 * record is to be walked only once. Names of resources take the same path as dialogue, so one
 * table decides both.
 */
#include "Localize.h"

#include <map>

#include "data/LD_Event.h"
#include "platform/TextCodec.h"

namespace demo {

namespace {

// The code page does two jobs: it picks the codec in ToPage and the column of kWords in Translate.
constexpr TLanguage kLanguages[] = {{"de", 1252}, {"ja", 932}};

// One row of the table, all columns in UTF-8. The English is the key and is compared whole, so
// spaces and full stops count: "Not now" and "Not now." are two rows with different German words.
// Dialogue is keyed by line, not by sentence, so the rows of one speech must be read together:
// "hundred years. Lately, one by one," becomes "hundert Jahren. Doch nun erlöschen". Codes such as
// \V[3] have to stand in each column, as nothing here puts them back.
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
    // The party, its classes, skills and gear.
    {"Lysa", "Lysa", "リサ"},
    {"Swordsman", "Fechter", "剣士"},
    {"Lamplighter", "Lichtmagd", "灯り番"},
    {"Kindle", "Wärmen", "ともしび"},
    {"Warm light restores an ally's HP.", "Warmes Licht heilt einen Gefährten.", "あたたかな光で味方のHPを回復する。"},
    {" calls on the lantern's warmth!", " ruft die Wärme der Laterne!", "はランタンのぬくもりを呼んだ！"},
    {"Flare", "Flamme", "フレア"},
    {"A burst of lantern fire at one foe.", "Laternenfeuer gegen einen Feind.", "敵ひとりにランタンの炎を放つ。"},
    {" casts Flare!", " wirkt Flamme!", "はフレアを唱えた！"},
    {"Sweep", "Rundhieb", "なぎはらい"},
    {"A wide cut that strikes every foe.", "Ein weiter Hieb gegen alle Feinde.", "敵全体をなぎはらう一撃。"},
    {" sweeps the blade!", " schwingt die Klinge!", "は剣をなぎはらった！"},
    {"Cleanse", "Reinigen", "浄化"},
    {"Cures an ally of poison.", "Heilt einen Gefährten von Gift.", "味方ひとりの毒を治す。"},
    {" chants softly.", " singt leise.", "は静かに祈った。"},
    {"Homeward", "Heimweg", "帰り道"},
    {"Leads the party back out of a cave.", "Führt die Gruppe aus einer Höhle.", "洞窟の外へ仲間を導く。"},
    {"Restores 50 HP.", "Stellt 50 HP wieder her.", "HPを50回復する。"},
    {"Restores 20 SP.", "Stellt 20 SP wieder her.", "SPを20回復する。"},
    {"A sturdy blade from Bram's forge.", "Eine feste Klinge aus Brams Schmiede.", "ブラムの鍛冶場の頑丈な剣。"},
    {"Carved oak with a glass lamp.", "Geschnitzte Eiche mit Glaslampe.", "ガラスの灯りがついた樫の杖。"},
    {"Soft leather, oiled against rain.", "Weiches Leder, gegen Regen geölt.", "雨よけの油を塗った柔らかな革。"},
    {"Elmbrook's first lantern. It is cold.", "Ulmenbrücks erste Laterne. Sie ist kalt.", "エルムブルック最初のランタン。冷たい。"},
    {"Iron Sword", "Eisenschwert", "鉄の剣"},
    {"Heavier than bronze, and keener.", "Schwerer als Bronze, und schärfer.", "青銅より重く、鋭い。"},
    // States.
    {" has fallen!", " ist gefallen!", "は倒れた！"},
    {" is defeated!", " ist besiegt!", "をやっつけた！"},
    {" is poisoned!", " ist vergiftet!", "は毒におかされた！"},
    {" is already poisoned.", " ist schon vergiftet.", "はすでに毒におかされている。"},
    {" feels better.", " fühlt sich besser.", "の毒が消えた。"},
    {" falls asleep.", " schläft ein.", "は眠ってしまった。"},
    {" is fast asleep.", " schläft tief.", "はぐっすり眠っている。"},
    {" wakes up!", " wacht auf!", "は目を覚ました！"},
    {"Dazzled", "Geblendet", "目くらみ"},
    {" is dazzled!", " ist geblendet!", "は目がくらんだ！"},
    {" can see again.", " sieht wieder.", "の目が元にもどった。"},
    // The wraith and its battle.
    {"Lantern Wraith", "Laternengeist", "ランタンの亡霊"},
    {"The wraith's flame gutters.", "Die Flamme des Geistes flackert.", "亡霊の炎がゆらめいた。"},
    {"\"Leave my light alone!\"", "„Lasst mein Licht in Ruhe!“", "「わが光に触れるな！」"},
    {"The wraith calls out of the dark!", "Der Geist ruft aus dem Dunkel!", "亡霊が闇から呼びかけた！"},
    {"A cold lantern-light rises from the grass!", "Ein kaltes Laternenlicht steigt aus dem Gras!",
     "草むらから冷たい灯りが立ちのぼる！"},
    {"The cold light is gone.", "Das kalte Licht ist fort.", "冷たい灯りは消えた。"},
    {"You wake by the town lantern.", "Du erwachst bei der Stadtlaterne.", "町のランタンのそばで目覚めた。"},
    {"Someone carried you home...", "Jemand hat dich heimgetragen…", "だれかが運んでくれたらしい…"},
    // The battle's words.
    {"You strike first!", "Ihr greift zuerst an!", "先手を取った！"},
    {"Couldn't get away!", "Flucht misslungen!", "逃げられなかった！"},
    {"Victory!", "Sieg!", "勝利！"},
    {"The lanterns go dark...", "Die Laternen erlöschen…", "ランタンの灯が消えた…"},
    {"experience gained.", "Erfahrung erhalten.", "の経験値を得た。"},
    {"Found", "Gefunden:", "拾ったお金："},
    {" found!", " gefunden!", "を手に入れた！"},
    {" attacks!", " greift an!", "の攻撃！"},
    {" lands a crushing blow!", " trifft vernichtend!", "の痛恨の一撃！"},
    {" lands a critical hit!", " landet einen Volltreffer!", "の会心の一撃！"},
    {" stands guard.", " wehrt ab.", "は身を守っている。"},
    {" watches closely.", " beobachtet genau.", "は様子を見ている。"},
    {" gathers strength.", " sammelt Kraft.", "は力をためている。"},
    {" bursts!", " zerplatzt!", "は自爆した！"},
    {" ran away.", " ist geflohen.", "は逃げ出した。"},
    {" changed shape!", " verwandelt sich!", "は姿を変えた！"},
    {" takes ", " erleidet ", "の受けたダメージ "},
    {" is unhurt.", " bleibt unverletzt.", "はダメージを受けない。"},
    {" misses.", " verfehlt.", "の攻撃ははずれた。"},
    {" has no effect.", " wirkt nicht.", "には効かなかった。"},
    {" resists.", " widersteht.", "は耐えた。"},
    {" dodges!", " weicht aus!", "は身をかわした！"},
    {" uses ", " benutzt ", "が使った："},
    {" HP restored.", " HP geheilt.", " HP回復した。"},
    {" rises by ", " steigt um ", "が上がった："},
    {" falls by ", " sinkt um ", "が下がった："},
    {" HP drained from ", " HP entzogen von ", " HPを吸い取った："},
    {" resistance up.", " Widerstand steigt.", "の耐性が上がった。"},
    {" resistance down.", " Widerstand sinkt.", "の耐性が下がった。"},
    {"reached!", "erreicht!", "に上がった！"},
    {" learned!", " gelernt!", "を覚えた！"},
    {"Monsters draw near!", "Monster nähern sich!", "モンスターが現れた！"},
    {"Miss!", "Daneben!", "ミス！"},
    {"Fight", "Kampf", "戦う"},
    {"Auto", "Auto", "おまかせ"},
    // Shops and the inn.
    {"Welcome to the market!", "Willkommen auf dem Markt!", "市場へようこそ！"},
    {"Anything else?", "Sonst noch etwas?", "ほかにご用は？"},
    {"Buy", "Kaufen", "買う"},
    {"Sell", "Verkaufen", "売る"},
    {"Leave", "Gehen", "やめる"},
    {"What would you like?", "Was darf es sein?", "何にしますか？"},
    {"How many?", "Wie viele?", "いくつにしますか？"},
    {"Thank you kindly!", "Vielen Dank!", "まいどあり！"},
    {"What will you sell?", "Was verkaufst du?", "何を売りますか？"},
    {"A fair trade.", "Ein fairer Handel.", "いい取引でした。"},
    {"Arms and armour, finest in town.", "Waffen und Rüstung, die besten im Ort.", "町いちばんの武器と防具だよ。"},
    {"Tonics and oils, come in!", "Tränke und Öle, herein!", "薬と油、どうぞ！"},
    {"Rest your feet, travellers:", "Ruht euch aus, Reisende:", "旅のお方、ひと晩"},
    {" a night.", " die Nacht.", "です。"},
    {"Will you stay?", "Wollt ihr bleiben?", "泊まりますか？"},
    {"Stay", "Bleiben", "泊まる"},
    {"Not now", "Nicht jetzt", "やめる"},
    // The menus.
    {"Owned", "Besitz", "所持数"},
    {"Worn", "Angelegt", "装備中"},
    {"G", "G", "G"},
    {"Row", "Reihe", "隊列"},
    {"Order", "Reihenfolge", "並び替え"},
    {"Wait On", "Warten an", "ウェイトON"},
    {"Wait Off", "Warten aus", "ウェイトOFF"},
    {"Level", "Stufe", "レベル"},
    {"HP", "HP", "HP"},
    {"SP", "SP", "SP"},
    {"Fine", "Normal", "正常"},
    {"E", "EP", "経験"},
    {"Lv", "Lv", "Lv"},
    {"SP cost", "SP-Kosten", "消費SP"},
    {"Defense", "Schutz", "防御力"},
    {"Spirit", "Geist", "精神力"},
    {"Agility", "Tempo", "素早さ"},
    {"Weapon", "Waffe", "武器"},
    {"Shield", "Schild", "盾"},
    {"Armour", "Rüstung", "鎧"},
    {"Helmet", "Helm", "兜"},
    {"Charm", "Amulett", "装飾品"},
    {"Save to which slot?", "In welchen Platz speichern?", "どこにセーブしますか？"},
    {"Load which slot?", "Welchen Platz laden?", "どれをロードしますか？"},
    {"File", "Stand", "ファイル"},
    {"Return to the title?", "Zurück zum Titel?", "タイトルに戻りますか？"},
    {"Yes", "Ja", "はい"},
    {"No", "Nein", "いいえ"},
    // What the debug screen names.
    {"Met the elder", "Ältesten getroffen", "長老に会った"},
    {"Lantern found", "Laterne gefunden", "ランタン発見"},
    {"Boat unlocked", "Boot frei", "船が使える"},
    {"Airship unlocked", "Luftschiff frei", "飛行船が使える"},
    {"Barrel opened", "Fass geöffnet", "たるを開けた"},
    {"Lanterns lit", "Laternen entzündet", "灯したランタン"},
    {"Steps taken", "Schritte", "歩数"},
    {"Lantern guess", "Laternen geraten", "ランタンの予想"},
    {"Die cell", "Würfelbild", "サイコロの絵"},
    {"Die face", "Augenzahl", "サイコロの目"},
    // Places.
    {"Whispering Grass", "Flüstergras", "ささやきの草原"},
    {"The Hollow", "Die Höhlung", "ほら穴"},
    {"Welcome to Elmbrook, traveller.", "„Willkommen in Ulmenbrück, Fremder!“", "ようこそ、エルムブルックへ。"},
    {"Our lanterns have burned for a", "Unsere Laternen brennen seit", "この町のランタンは百年も"},
    {"hundred years. Lately, one by one,", "hundert Jahren. Doch nun erlöschen", "燃え続けてきた。だが近ごろ、"},
    {"they are going dark...", "sie, eine nach der anderen…", "ひとつずつ消えていくのじゃ…"},
    {"Fresh bread from my oven, if you", "Frisches Brot aus meinem Ofen,", "うちのかまどで焼いたパンを"},
    {"ever come by my cottage!", "wenn du bei mir vorbeischaust!", "食べにおいでよ！"},
    {"The old shrine lies past the", "Der alte Schrein liegt hinter den", "古いほこらは北の丘の"},
    {"northern hills. Take the airship,", "nördlichen Hügeln. Nehmt das Luftschiff,", "向こうにある。飛行船を使いなさい。"},
    {"it waits beside the stair.", "es wartet neben der Treppe.", "階段のそばで待っておる。"},
    {"The ducks won't let me near the", "Die Enten lassen mich nicht an den", "アヒルが池に近よらせて"},
    {"pond. Rude ducks.", "Teich. Freche Enten.", "くれないんだ。いじわるアヒル。"},
    {"The forge has been cold since the", "Die Esse ist kalt, seit die", "ランタンが暗くなってから"},
    {"lanterns dimmed. Bring me a spark,", "Laternen verblassten. Bring mir Glut,", "炉は冷えたままだ。火種をくれたら"},
    {"and I'll make you a blade worth", "und ich schmiede dir eine Klinge,", "名に恥じぬ剣を"},
    {"the name.", "die den Namen verdient.", "打ってやろう。"},
    {"Woof! Woof!", "Wuff! Wuff!", "ワン！ワン！"},
    {"Down the stair: the Emerald Fields.", "Die Treppe hinab: die Smaragdwiesen.", "階段の下：エメラルド平原"},
    {"Mind the slimes.", "Vorsicht vor Schleimen.", "スライムに注意。"},
    {"Brambles! The thorns scratch everyone.", "Dornen! Sie zerkratzen alle.", "いばらだ！トゲが全員をひっかく。"},
    {"\\C[2]Seer Ilsa\\C[0]: The stars spoke of you,", "\\C[2]Seherin Ilsa\\C[0]: Die Sterne nennen dich,",
     "\\C[2]占い師イルサ\\C[0]：星があなたを語った、"},
    {"\\C[3]\\N[1]\\C[0]. Will you hear them?", "\\C[3]\\N[1]\\C[0]. Willst du sie hören?",
     "\\C[3]\\N[1]\\C[0]。聞きますか？"},
    {"Tell me.", "Erzähl.", "聞かせて。"},
    {"A lantern for every hearth...", "Eine Laterne für jeden Herd…", "どの家にもランタンがひとつ…"},
    {"and one of them lost in the hills.", "und eine verloren in den Hügeln.", "そのひとつが丘で失われた。"},
    {"How many lanterns still burn?", "Wie viele Laternen brennen noch?", "まだ燃えるランタンはいくつ？"},
    {"\\V[3], you say? The stars say \\C[4]seven\\C[0].", "\\V[3], sagst du? Die Sterne sagen \\C[4]sieben\\C[0].",
     "\\V[3]？星は\\C[4]七つ\\C[0]と言う。"},
    {"Go and rest; the road starts at dawn.", "Nun ruh dich aus; der Weg wartet.", "休みなさい。旅は夜明けに始まる。"},
    {"Not now.", "Jetzt nicht.", "今はいい。"},
    {"Then walk in the light, friend.", "Dann geh im Licht, Freund.", "では、光の中を歩みなさい。"},
    {"The lantern! Now I can light", "Die Laterne! Nun kann ich den", "ランタンだ！これで広場に"},
    {"the square again.", "Platz wieder erleuchten.", "また灯りをともせる。"},
    {"Mira is out at the square again.", "Mira ist wieder auf dem Platz.", "ミラはまた広場に出かけてるよ。"},
    {"Sit by the fire a while, dear.", "Setz dich ein Weilchen ans Feuer.", "火のそばで少し休んでおいき。"},
    {"Good morning! You look rested.", "Guten Morgen! Ihr seht erholt aus.", "おはよう！よく休めたようだね。"},
    {"Come back when you are tired.", "Kommt wieder, wenn ihr müde seid.", "疲れたらまたおいで。"},
    {"Under the lid of the old barrel:", "Unter dem Deckel des alten Fasses:", "古いたるのふたの下に："},
    {"\\C[6]50 G\\C[0]!", "\\C[6]50 G\\C[0]!", "\\C[6]50 G\\C[0]！"},
    {"The barrel is empty now.", "Das Fass ist jetzt leer.", "たるはもう空っぽだ。"},
    {"A diary lies open on the table.", "Ein Tagebuch liegt offen auf dem Tisch.", "机の上に日記が開いている。"},
    {"Write your journey in it?", "Deine Reise hineinschreiben?", "旅の記録を書きますか？"},
    {"Write", "Schreiben", "書く"},
    {"Leave it", "Lieber nicht", "やめておく"},
    {"You shake the cup and roll...", "Du schüttelst den Becher und würfelst…", "カップを振って、サイコロを転がす…"},
    {"\\C[6]\\V[5]\\C[0]!", "\\C[6]\\V[5]\\C[0]!", "\\C[6]\\V[5]\\C[0]！"},
};

// Re-encodes UTF-8 text, which can change its length in bytes: "Bürger" takes 7 bytes in UTF-8 but
// 6 in page 1252, where ü is the single byte FC, and "回復薬" shrinks from 9 bytes to 6 in page 932.
std::string ToPage(const TLanguage& language, const std::string& utf8) {
  // A walk converts many strings, so the codecs outlive the call and one is made for each code
  // page, not for each string.
  static std::map<int, std::unique_ptr<vsk::TTextCodec>> codecs;
  // Indexing adds a null entry the first time a page is asked for, and the next line fills it.
  // This must be a reference, so that the new codec lands in the map.
  auto& codec = codecs[language.codePage];
  if (!codec) codec = std::make_unique<vsk::TTextCodec>(language.codePage);
  return codec->FromUtf8(utf8);
}

}  // namespace

// Compares the whole code, case included: "de" matches, while "DE" and "en" give null. BuildGame
// takes null to mean the English game, so an unknown code passed straight on yields English, not
// an error. The pointer leads into the constant table, so it stays valid for the whole run and the
// caller must not delete it.
const TLanguage* FindLanguage(const std::string& code) {
  // By reference, because the address of the entry is returned; a copy would be gone after the
  // loop.
  for (const TLanguage& l : kLanguages)
    if (code == l.code) return &l;
  return nullptr;
}

// Translate returns its input both for a word without a row and for one that reads the same in the
// language, such as "HP". This tells the two apart: true for "HP", false for "Faces".
bool KnowsWord(const std::string& english) {
  for (const TWord& w : kWords)
    if (english == w.english) return true;
  return false;
}

// Scans from the top and the first match wins, so a second row with the same English would never
// be read. "Guard" gives "Abwehr" for page 1252 and "防御" for page 932.
std::string Translate(const TLanguage& language, const std::string& english) {
  // Any page other than 932 gets the German column, so a further language needs a choice here as
  // well as its column and its entry in kLanguages.
  for (const TWord& w : kWords)
    if (english == w.english) return std::string(language.codePage == 932 ? w.japanese : w.german);
  // Names without a row, like "Elder Tobin", pass through, so a gap in the table shows up as
  // English text and not as an error.
  return english;
}

// The lookup has to come first, because its result is the UTF-8 text that needs converting. Text
// without a row is converted too.
std::string GameText(const TLanguage& language, const std::string& english) {
  return ToPage(language, Translate(language, english));
}

// Entries are changed where they stand, so their number and order stay the same. An empty catalog
// is left as it is.
void LocalizeCatalog(const TLanguage& language, vsk::TCatalog& catalog) {
  for (size_t i = 0; i < catalog.Count(); ++i) LocalizeRecord(language, *catalog.Items(i));
}

// Works from the description a record gives of its own chunks, so the event page is the only type
// that needs code of its own here. Fields are not told apart: a string that names a file is
// treated like one that is spoken, and its new name is whatever kWords holds.
void LocalizeRecord(const TLanguage& language, vsk::TCatalogBaseItem& record) {
  // A page's script lines are handled apart from the chunk walk below. For other record types the
  // cast gives null and the block is skipped.
  if (auto* page = dynamic_cast<vsk::TLcfBaseEventPageItem*>(&record)) {
    vsk::TLcfEventScriptList script;
    // Each line is a copy, so the page's script stays untouched while it is read. Only the text
    // changes; the other fields and the order of the lines carry over.
    for (vsk::TLcfEventScriptLine line : page->script.Lines()) {
      line.text = GameText(language, line.text);
      script.Append(std::move(line));
    }
    // The page takes the new script in one step, after the last line is done.
    page->SetScript(script);
  }
  // Each call has its own description, so a nested record does not disturb the loop of the record
  // that holds it.
  vsk::TCatalogVarData d;
  for (int id = 1; id <= record.MaxChunkId(); ++id) {
    // Clears what the previous id left. Otherwise an id the record does not fill in could still
    // look like the string before it, which would then be translated and converted twice.
    d.Reset();
    record.DescribeChunk(id, d, true);
    // The casts below rest on Kind alone: Data carries no type of its own, so a kind that did not
    // fit its pointer would go unnoticed and the wrong sort of object would be changed.
    switch (d.Kind) {
      case vsk::ckString: {
        // A reference into the record, so that the assignment changes the record itself and not a
        // copy.
        auto& s = *static_cast<std::string*>(d.Data);
        s = GameText(language, s);
        break;
      }
      // Lists and nested records lead back into this method, so one call on the outermost record
      // reaches strings at any depth.
      case vsk::ckList: LocalizeCatalog(language, *static_cast<vsk::TCatalog*>(d.Data)); break;
      case vsk::ckRecord: LocalizeRecord(language, *static_cast<vsk::TCatalogBaseItem*>(d.Data)); break;
      // Chunks of other kinds keep their values.
      default: break;
    }
  }
}

}  // namespace demo
