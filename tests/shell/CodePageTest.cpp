/*
 * Checks how a game's code page is chosen: by an explicit option first, then by a key in an ini
 * file in the game folder, and otherwise by guessing from the game's own text. Sample text is kept
 * as UTF-8, turned into the bytes of a known page by TTextCodec, and stored in a database, a map
 * tree or map files. ChooseGameCodePageFor must then name that page again, and GuessCodePage and
 * PreferCleanReading are also tested directly on plain strings. FillGame supplies the database and
 * tree for the whole-game cases, while the GameCodePageFolder fixture adds a temporary folder with
 * real map files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/TextCodec.h"
#include "shell/GameCodePage.h"

namespace vsk {
namespace {

namespace fs = std::filesystem;

// A game's words in its own language, as a database would hold them: the
// title menu, items with their descriptions, a shopkeeper's line, places.
struct TGameText {
  // Used twice: it picks the codec that encodes the lines, and as decimal text it is the answer
  // the detection must give. The lines must therefore be writable in this page.
  int page;
  const char* language;
  const char* lines;  // UTF-8, one entry per line
};

// Position and page both matter to later tests: the first entry is used as the German game, and
// the Japanese one is looked up by page 932. Two entries share 1252, so a lookup by that page
// would stop at German. No text ends in a newline, so none yields an empty last line.
const TGameText kGames[] = {
    {1252, "German",
     "Neues Spiel\nLaden\nBeenden\nGegenstände\nFähigkeiten\nAusrüstung\nSpeichern\n"
     "Der Händler sagt: „Willkommen in unserer schönen Stadt!“\nHeiltrank\nStellt 50 LP wieder her.\n"
     "Großes Schwert\nÄußerst scharfe Klinge.\nLanghaus außen\nHütte\nMühle\nHöhle\nRäuberhöhle\n"
     "Stärke\nVerteidigung\nGeschwindigkeit\nWillst du wirklich aufhören?\nDer Drache ist erwacht. Ihr müsst fliehen!"},
    {1252, "French",
     "Nouvelle partie\nCharger\nQuitter\nObjets\nCompétences\nÉquipement\nSauvegarder\n"
     "Le marchand dit : « Bienvenue dans notre belle cité ! »\nPotion de soin\nRend 50 PV à un allié.\n"
     "Épée longue\nUne lame forgée à l'ancienne.\nForêt enchantée\nChâteau du roi\nVous avez gagné des pièces d'or !\n"
     "Force\nDéfense\nRapidité\nVoulez-vous vraiment arrêter ?\nLe dragon s'est réveillé. Fuyez, héros !"},
    {1250, "Polish",
     "Nowa gra\nWczytaj\nWyjdź\nPrzedmioty\nUmiejętności\nEkwipunek\nZapisz\n"
     "Kupiec mówi: „Witaj w naszym pięknym mieście!”\nMikstura lecznicza\nPrzywraca 50 PŻ.\nDługi miecz\n"
     "Ostrze wykute przez krasnoludów.\nZaczarowany las\nZamek króla\nZdobyłeś sztuki złota!\nSiła\nObrona\n"
     "Szybkość\nCzy na pewno chcesz wyjść?\nSmok się przebudził. Uciekajcie, bohaterowie!\nŹródło\nŻółć"},
    {1251, "Russian",
     "Новая игра\nЗагрузить\nВыход\nПредметы\nУмения\nСнаряжение\nСохранить\n"
     "Торговец говорит: «Добро пожаловать в наш прекрасный город!»\nЛечебное зелье\nВосстанавливает 50 ОЗ.\n"
     "Длинный меч\nКлинок, выкованный гномами.\nЗачарованный лес\nЗамок короля\nВы получили золото!\nСила\n"
     "Защита\nСкорость\nВы действительно хотите выйти?\nДракон проснулся. Бегите, герои!"},
    {1253, "Greek",
     "Νέο παιχνίδι\nΦόρτωση\nΈξοδος\nΑντικείμενα\nΙκανότητες\nΕξοπλισμός\nΑποθήκευση\n"
     "Ο έμπορος λέει: «Καλώς ήρθες στην όμορφη πόλη μας!»\nΘεραπευτικό φίλτρο\nΑποκαθιστά 50 ΠΖ.\nΜακρύ σπαθί\n"
     "Λεπίδα σφυρηλατημένη από νάνους.\nΜαγεμένο δάσος\nΚάστρο του βασιλιά\nΚέρδισες χρυσά νομίσματα!\nΔύναμη\n"
     "Άμυνα\nΤαχύτητα\nΘέλεις πραγματικά να φύγεις;\nΟ δράκος ξύπνησε. Τρέξτε, ήρωες!"},
    {1254, "Turkish",
     "Yeni oyun\nYükle\nÇıkış\nEşyalar\nYetenekler\nTeçhizat\nKaydet\nTüccar diyor ki: “Güzel şehrimize hoş geldin!”\n"
     "Şifa iksiri\n50 can puanı yeniler.\nUzun kılıç\nCüceler tarafından dövülmüş bir bıçak.\nBüyülü orman\n"
     "Kralın şatosu\nAltın kazandın!\nGüç\nSavunma\nHız\nGerçekten çıkmak istiyor musun?\nEjderha uyandı. Kaçın, kahramanlar!"},
    {1257, "Lithuanian",
     "Naujas žaidimas\nĮkelti\nIšeiti\nDaiktai\nĮgūdžiai\nĮranga\nIšsaugoti\nPirklys sako: „Sveiki atvykę į mūsų gražų miestą!“\n"
     "Gydomasis gėrimas\nAtkuria 50 gyvybės taškų.\nIlgas kardas\nNykštukų nukaltas ašmenys.\nUžburtas miškas\n"
     "Karaliaus pilis\nLaimėjai aukso monetų!\nJėga\nGynyba\nGreitis\nAr tikrai nori išeiti?\nDrakonas pabudo. Bėkite, didvyriai!"},
    {932, "Japanese",
     "はじめから\nつづきから\nシャットダウン\nアイテム\n特技\n装備\nセーブ\n商人「ようこそ、我らの美しい町へ！」\n"
     "回復薬\nＨＰを５０回復する。\n長剣\nドワーフが鍛えた刃。\n魔法の森\n王の城\nゴールド手に入れた！\n攻撃力\n"
     "防御力\n素早さ\n本当に終了しますか？\nドラゴンが目を覚ました。逃げろ、勇者たちよ！\nｶﾀｶﾅ"},
    {936, "simplified Chinese",
     "新游戏\n继续游戏\n退出\n物品\n技能\n装备\n保存\n商人说：“欢迎来到我们美丽的城市！”\n回复药\n恢复50点生命值。\n"
     "长剑\n矮人锻造的刀刃。\n魔法森林\n国王的城堡\n获得了金币！\n力量\n防御\n速度\n真的要退出吗？\n巨龙醒来了。快逃，勇者们！"},
    {950, "traditional Chinese",
     "新遊戲\n繼續遊戲\n離開\n物品\n技能\n裝備\n儲存\n商人說：「歡迎來到我們美麗的城市！」\n回復藥\n恢復50點生命值。\n"
     "長劍\n矮人鍛造的刀刃。\n魔法森林\n國王的城堡\n獲得了金幣！\n力量\n防禦\n速度\n真的要離開嗎？\n巨龍醒來了。快逃，勇者們！"},
    {949, "Korean",
     "새 게임\n불러오기\n종료\n아이템\n기술\n장비\n저장\n상인이 말했다: “우리 아름다운 마을에 오신 것을 환영합니다!”\n"
     "회복약\n체력을 50 회복한다.\n장검\n드워프가 단련한 칼날.\n마법의 숲\n왕의 성\n골드를 얻었다!\n공격력\n"
     "방어력\n민첩성\n정말 종료하시겠습니까?\n용이 깨어났다. 도망쳐라, 용사들이여!"},
};

// Spreads the lines over the places a game keeps text: vocabulary, items
// and their descriptions, skills, actors, a common event's message lines and
// the map tree.
void FillGame(TLcfDataBase& db, TLcfMapTree& tree, const TGameText& g) {
  const TTextCodec codec(g.page);
  std::vector<std::string> lines;
  std::string all = g.lines;
  // Splits at newlines and keeps the last piece, which has no newline after it. For "ab\ncd" the
  // first pass takes 0 to 2 and sets pos to 3; the second finds no newline, so end is 5, "cd" is
  // taken and pos becomes 6, past the size, which ends the loop.
  for (size_t pos = 0; pos <= all.size();) {
    const size_t end = std::min(all.find('\n', pos), all.size());
    lines.push_back(codec.FromUtf8(all.substr(pos, end - pos)));
    pos = end + 1;
  }
  TLcfEventScriptList script;
  int vocabulary = 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& s = lines[i];
    const int id = int(i) + 1;
    switch (i % 6) {
      // Vocabulary ids have gaps: Field gives null for an unused one, so the counter moves on to
      // the next id that exists. It lives outside the loop so that each line gets a field of its
      // own instead of overwriting the last.
      case 0: {
        while (!db.vocabulary.Field(vocabulary)) ++vocabulary;
        *db.vocabulary.Field(vocabulary++) = s;
        break;
      }
      // Get is dereferenced at once here and below, so it has to return an entry even for an id
      // that was not added before.
      case 1: db.items.Get(id)->name = s; break;
      // Uses id - 1 to reach the item named by the line before: index 1 names item 2, and index 2,
      // whose id is 3, describes item 2.
      case 2: db.items.Get(id - 1)->description = s; break;
      case 3: db.skills.Get(id)->name = s; break;
      // The two command codes alternate over the message lines: index 4 gives 10110, index 10
      // gives 20110, index 16 gives 10110 again.
      case 4: script.Append({i % 12 == 4 ? 10110 : 20110, 0, s, {}}); break;
      default: tree.Get(id)->name = s; break;
    }
  }
  // Each script built in these tests ends with an empty command, appended after the last message
  // and before SetScript.
  script.Append({});
  db.commonEvents.Get(1)->SetScript(script);
  // The split loop runs at least once, even for an empty text, so the first element always exists.
  db.actors.Get(1)->name = lines[0];
}

TEST(GameCodePage, DetectsThePageOfEachLanguage) {
  for (const TGameText& g : kGames) {
    TLcfDataBase db;
    TLcfMapTree tree;
    FillGame(db, tree, g);
    // With an empty option and an empty folder path, only the database and the tree are left to
    // decide.
    const TCodePageChoice c = ChooseGameCodePageFor("", {}, &db, &tree);
    EXPECT_EQ(c.Page, std::to_string(g.page)) << g.language << ": " << c.Describe();
    EXPECT_EQ(c.Source, TCodePageSource::Detected);
    EXPECT_FALSE(c.Guess.Fallback) << g.language;
  }
}

TEST(GameCodePage, EveryTextOfTheGameIsInTheSample) {
  TLcfDataBase db;
  TLcfMapTree tree;
  // Each place gets its own short tag, so a failure names the text that was left out. The tags are
  // searched for with their newline, which also proves that texts do not run together in the
  // sample.
  db.actors.Get(1)->title = "T1";
  db.states.Get(2)->name = "S2";
  db.vocabulary.newGame = "V1";
  tree.Get(3)->name = "M3";
  TLcfEventScriptList script;
  script.Append({10110, 0, "Msg", {}});
  script.Append({});
  db.commonEvents.Get(1)->SetScript(script);
  const std::string sample = GameTextSample(&db, &tree);
  for (const char* s : {"T1\n", "S2\n", "V1\n", "M3\n", "Msg\n"}) EXPECT_NE(sample.find(s), std::string::npos) << s;
  // The program's own default names are not the game's text.
  EXPECT_EQ(GameTextSample(nullptr, nullptr), "");
  // Only ASCII was stored above, so any byte from 0x80 up would have to come from a built-in
  // default. The loop variable must be unsigned: where char is signed, such a byte would be
  // negative and pass the comparison.
  for (unsigned char c : GameTextSample(&db, nullptr)) ASSERT_LT(c, 0x80);
}

TEST(GameCodePage, NothingToDecideGivesWesternQuietly) {
  TLcfDataBase db;
  db.vocabulary.newGame = "New Game";
  const TCodePageChoice c = ChooseGameCodePageFor("", {}, &db);
  EXPECT_EQ(c.Page, "1252");
  // Plain ASCII reads the same in all the candidate pages, so 1252 counts here as an answer and
  // not as a fallback. The next test covers the opposite case, with the same page but the flag
  // set.
  EXPECT_FALSE(c.Guess.Fallback);
  EXPECT_EQ(c.Describe(), "1252 (detected: ASCII)");
}

TEST(GameCodePage, AnUnsupportedAnswerFallsBackToWesternAndSaysSo) {
  // UTF-8 is not a page the editor writes in.
  const TCodePageGuess g = GuessCodePage(
      "Gegenst\xC3\xA4nde und F\xC3\xA4higkeiten, M\xC3\xBChle, H\xC3\xB6hle, R\xC3\xA4uberh\xC3\xB6hle, gro\xC3\x9F");
  // The page alone could not be told from a real Western result, so the flag and the detector's
  // own answer must survive next to it.
  EXPECT_EQ(g.CodePage, 1252);
  EXPECT_TRUE(g.Fallback);
  EXPECT_EQ(g.Answer, "UTF-8");
}

TEST(GameCodePage, TheOptionAndTheIniComeFirstAndSaySo) {
  // The process id keeps test processes running at the same time out of each other's folder.
  // Removing the folder first clears what an earlier run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("vsk_cp_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  TLcfDataBase db;
  TLcfMapTree tree;
  FillGame(db, tree, kGames[0]);
  // The database is German, so 932 here and 1251 below can't have come from detection.
  EXPECT_EQ(ChooseGameCodePageFor("932", dir, &db).Describe(), "932 (option --encoding)");
  // The file name is in a different case from the one Describe reports, so on a case-sensitive
  // file system the lookup has to ignore case. The temporary stream is closed at the end of this
  // statement, before the next line reads the file.
  std::ofstream(dir / "vsk_rt.INI") << "[VSK_RT]\nEncoding=1251\n";
  EXPECT_EQ(ChooseGameCodePageFor("", dir, &db).Describe(), "1251 (key Encoding of VSK_RT.ini)");
  // The ini file still says 1251, so this shows the option winning over it. The value is also kept
  // as it was typed, not reduced to 949.
  EXPECT_EQ(ChooseGameCodePageFor("cp949", dir, &db).Page, "cp949");
  // EXPECT failures don't leave the test, so the folder is removed after a mismatch too.
  fs::remove_all(dir);
}

// A few lines of what an author writes: title commands, names, a line of
// talk. The statistical guess alone gets short Big5 text wrong (Western, or
// no answer) and on a whole game may call Big5 or German text Shift-JIS;
// the page that reads the text cleanly decides.
TEST(GameCodePage, ShortTextsReadInThePageTheyReadCleanlyIn) {
  const struct {
    int page;
    const char* text;  // UTF-8
  } cases[] = {
      {932, "はじめから\nつづきから\nおわる\nアレン"},
      {932, "村長：よく来たな、旅の者よ。\n宿屋に泊まりますか？"},
      {936, "开始游戏\n继续游戏\n退出游戏"},
      {936, "李逍遥\n赵灵儿"},
      {949, "새로 시작\n이어하기\n끝내기"},
      {949, "촌장: 잘 왔네, 여행자여.\n여관에 묵으시겠습니까?"},
      {950, "開始遊戲"},
      {950, "李逍遙\n趙靈兒\n林月如"},
      {950, "商店\n購買\n賣出\n離開"},
      {950, "獲得了寶劍"},
      {950, "店小二：客官裡面請！"},
      {1252, "Gespräch mit dem Händler"},
      {1252, "Über die Brücke"},
      {1252, "Você quer descansar? O número é três."},
      {1252, "¿Quieres hablar con el señor?"},
  };
  // A hand-made detector answer, fed to PreferCleanReading for each case: the 932 texts must keep
  // it, and the others must be moved to their own page.
  TCodePageGuess shiftJis;
  shiftJis.CodePage = 932;
  shiftJis.Answer = "SHIFT_JIS";
  for (const auto& c : cases) {
    const std::string text = TTextCodec(c.page).FromUtf8(c.text);
    // The text goes in as the second argument with the first left empty, and further down as the
    // only argument. Both ways must lead to the same page.
    const TCodePageGuess g = GuessCodePage({}, text);
    EXPECT_EQ(g.CodePage, c.page) << c.text << ": answer " << g.Answer;
    EXPECT_FALSE(g.Fallback) << c.text;
    EXPECT_EQ(GuessCodePage(text).CodePage, c.page) << c.text;
    // Had the detector called it Shift-JIS.
    EXPECT_EQ(PreferCleanReading(shiftJis, text).CodePage, c.page) << c.text;
  }
}

// The game folder's maps, the tree listing them, and a database.
class GameCodePageFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // All tests of the fixture in one process share this path, so SetUp empties it and TearDown
    // removes it. The database and tree need no reset, because GoogleTest builds a new fixture
    // object for each test.
    dir = fs::temp_directory_path() / ("vsk_cpf_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // One map per line of `lines` (UTF-8), each an event whose message it is.
  void WriteMaps(int page, const std::vector<std::string>& lines) {
    const TTextCodec codec(page);
    for (size_t i = 0; i < lines.size(); ++i) {
      const int id = int(i) + 1;
      TLcfMap map;
      TLcfEventScriptList script;
      // The same line is stored under both command codes, so it occurs twice in each map.
      script.Append({10110, 0, codec.FromUtf8(lines[i]), {}});
      script.Append({20110, 0, codec.FromUtf8(lines[i]), {}});
      script.Append({});
      map.events.Get(1)->pages.Items(0)->SetScript(script);
      const auto bytes = map.SaveFile();
      char name[32];
      // Pads the id to four digits: the fifth line becomes Map0005.lmu.
      std::snprintf(name, sizeof name, "Map%04d.lmu", id);
      // Binary mode keeps the saved bytes as they are on platforms that would otherwise translate
      // newlines. The temporary stream closes the file at the end of the statement.
      std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
      // The tree entry has the same id as the file just written, so the tree lists the maps that
      // are in the folder.
      tree.Get(id)->nodeType = TLcfMapTreeItem::kMap;
    }
  }
  fs::path dir;
  TLcfDataBase db;
  TLcfMapTree tree;
};

TEST_F(GameCodePageFolder, TheMapsTextOutweighsStockJapaneseWordsOfTheDatabase) {
  // A Western game whose database still holds the stock Japanese words.
  TLcfMapTree unused;
  // Map names go into the throwaway tree, which keeps Japanese names out of the fixture's tree.
  // The result of the search is dereferenced unchecked, so the table must keep an entry for page
  // 932.
  FillGame(db, unused, *std::find_if(std::begin(kGames), std::end(kGames), [](const TGameText& g) { return g.page == 932; }));
  // Establishes the starting point: without map files the database alone gives 932. Otherwise the
  // 1252 expected below would not show that the maps changed the result, so the test stops here if
  // this fails.
  ASSERT_EQ(ChooseGameCodePageFor("", dir, &db, &tree).Page, "932");
  WriteMaps(1252, {"Olá! Você encontrou o número secreto da caverna.", "¿Dónde está el pequeño búho? Mañana.",
                   "Möchtest du mit dem Händler sprechen? Grüße!", "A canção da aldeia é muito antiga.",
                   "Über die Brücke geht es zur Mühle."});
  const TCodePageChoice western = ChooseGameCodePageFor("", dir, &db, &tree);
  EXPECT_EQ(western.Page, "1252") << western.Describe();
  // --encoding and the ini's key still come first.
  EXPECT_EQ(ChooseGameCodePageFor("932", dir, &db, &tree).Page, "932");
  // Written only after the detection and option checks above, since from here on the key decides
  // whenever the option is empty.
  std::ofstream(dir / "VSK_RT.ini") << "[VSK_RT]\nEncoding=932\n";
  EXPECT_EQ(ChooseGameCodePageFor("", dir, &db, &tree).Page, "932");
}

TEST_F(GameCodePageFolder, AJapaneseGameStaysJapanese) {
  TLcfMapTree unused;
  FillGame(db, unused, *std::find_if(std::begin(kGames), std::end(kGames), [](const TGameText& g) { return g.page == 932; }));
  // Here maps and database agree, and the last line mixes half-width katakana into ordinary text,
  // which must not pull the result away from 932.
  WriteMaps(932, {"村長：よく来たな、旅の者よ。", "宿屋に泊まりますか？ゴールドが足りません。", "ここは王の城です。",
                  "ｶﾀｶﾅのなまえ：アレン"});
  const TCodePageChoice c = ChooseGameCodePageFor("", dir, &db, &tree);
  EXPECT_EQ(c.Page, "932") << c.Describe();
  EXPECT_FALSE(c.Guess.Cleaner);
}

TEST_F(GameCodePageFolder, AnOldJapaneseGameInHalfWidthKatakanaStaysJapanese) {
  // Its messages in half-width katakana alone, which other pages read as
  // valid (if meaningless) pairs; its database in full width.
  TLcfMapTree unused;
  FillGame(db, unused, *std::find_if(std::begin(kGames), std::end(kGames), [](const TGameText& g) { return g.page == 932; }));
  // In page 932 a half-width katakana is a single byte from 0xA1 to 0xDF, a range other East Asian
  // pages use for two-byte characters. The first two letters here are B1 B2, which page 936 reads
  // as one Chinese character. Unlike in the Western case above, such maps must not outweigh the
  // database.
  WriteMaps(932, {"ｱｲﾃﾑ ｦ ﾃﾆｲﾚﾀ!", "ﾔﾄﾞﾆ ﾄﾏﾘﾏｽｶ?", "ｿｳﾋﾞ ｦ ｶｴﾏｽｶ?", "ｹﾞｰﾑ ｦ ｵﾜﾘﾏｽｶ?"});
  const TCodePageChoice c = ChooseGameCodePageFor("", dir, &db, &tree);
  EXPECT_EQ(c.Page, "932") << c.Describe();
}

}  // namespace
}  // namespace vsk
