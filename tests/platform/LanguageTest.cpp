/*
 * Checks how message catalogues are parsed, how the language is picked from the environment and
 * what the translated texts say. The parser is fed catalogues that MakeMo builds in memory, whole
 * or with one 32-bit word patched by Put32, so it needs no prepared file. The later tests go
 * through FindCatalogue and make its result current with SetTextCatalogue. Tr and Message read
 * that shared choice, so a test that sets it has to clear it again at its end.
 */
#include "platform/Language.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>

#include "common/Messages.h"
#include "common/Translate.h"
#include "common/Utf8.h"
#include "shell/CommandLine.h"
#include "common/VskError.h"

namespace vsk {
namespace {

namespace fs = std::filesystem;

// Writes v in the machine's own byte order. The string grows with zeros when the word would end
// past it, so the same call lays out a new header and patches a finished catalogue.
void Put32(std::string& s, size_t at, uint32_t v) {
  if (s.size() < at + 4) s.resize(at + 4, '\0');
  std::memcpy(s.data() + at, &v, 4);
}

// A catalogue as msgfmt lays it out: header, the two tables, the strings.
std::string MakeMo(const std::vector<std::pair<std::string, std::string>>& entries) {
  const uint32_t n = uint32_t(entries.size());
  // The header is seven 32-bit words, and each table holds a length and an offset per text, 8
  // bytes. Three entries put the originals at 28, the translations at 52 and the first string at
  // 76.
  const uint32_t originals = 28, translations = originals + 8 * n;
  std::string s;
  Put32(s, 0, 0x950412de);
  Put32(s, 4, 0);
  Put32(s, 8, n);
  Put32(s, 12, originals);
  Put32(s, 16, translations);
  Put32(s, 20, 0);
  Put32(s, 24, 0);
  // Both tables get their full size before any string is appended, so s.size() is the true file
  // offset of the next string.
  s.resize(translations + 8 * n, '\0');
  for (int table = 0; table < 2; ++table)
    for (uint32_t i = 0; i < n; ++i) {
      const std::string& text = table == 0 ? entries[i].first : entries[i].second;
      const uint32_t at = uint32_t(s.size());
      s += text;
      s += '\0';
      // The stored length leaves out the NUL that follows the text in the file.
      Put32(s, (table == 0 ? originals : translations) + 8 * i, uint32_t(text.size()));
      Put32(s, (table == 0 ? originals : translations) + 8 * i + 4, at);
    }
  return s;
}

TEST(Catalogue, FindsTranslationsInEitherByteOrder) {
  const std::string mo = MakeMo({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Name", "名前"}, {"Cancel", "Abbrechen"}});
  auto c = TMoCatalogue::Parse(mo);
  ASSERT_NE(c->Find("Name"), nullptr);
  EXPECT_EQ(*c->Find("Name"), "名前");
  EXPECT_EQ(c->Find("Title"), nullptr);
  EXPECT_EQ(c->Find(""), nullptr);  // the header is no text
  EXPECT_EQ(c->Size(), 2u);
  // The same catalogue written on a machine of the other byte order.
  std::string swapped = mo;
  // The header and two tables of three entries take 28 + 16 * 3 = 76 bytes, all of them 32-bit
  // words. The strings after them are plain bytes and stay as they are.
  for (size_t at = 0; at < 28 + 16 * 3; at += 4) std::reverse(swapped.begin() + long(at), swapped.begin() + long(at) + 4);
  EXPECT_EQ(*TMoCatalogue::Parse(swapped)->Find("Cancel"), "Abbrechen");
}

TEST(Catalogue, MalformedFilesEndInAClearError) {
  const std::string good = MakeMo({{"Name", "Nom"}});
  auto with = [&good](size_t at, uint32_t v) {
    std::string s = good;
    Put32(s, at, v);
    return s;
  };
  // With one entry the originals table is at 28, the translations table at 36 and "Name" at 44. A
  // length of 5 takes in the NUL, so the byte after the text is the N of "Nom". A length of
  // 0xFFFFFFF0 added to 44 in 32 bits would wrap to 28, inside the file, so the bounds check must
  // not wrap.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"short header", good.substr(0, 10)},
      {"wrong magic", with(0, 0x12345678)},
      {"unknown revision", with(4, 0x20000)},
      {"count past the end", with(8, 0x10000000)},
      {"huge count", with(8, 0xFFFFFFFF)},
      {"originals table outside", with(12, 0xFFFFFFF0)},
      {"translations table outside", with(16, uint32_t(good.size()))},
      {"text offset outside", with(28 + 4, 0xFFFFFFFF)},
      {"text length outside", with(28, 0xFFFFFFF0)},
      {"text without its NUL", with(28, 5)},
      {"cut in the strings", good.substr(0, good.size() - 2)},
  };
  for (const auto& [what, bytes] : cases) EXPECT_THROW(TMoCatalogue::Parse(bytes), EVskError) << what;
}

TEST(Language, FromTheEnvironment) {
  using TEnv = std::map<std::string, std::string>;
  // LC_ALL goes before LC_MESSAGES, and that before LANG. The LANGUAGE list comes ahead of the
  // locale, its empty parts are skipped, and a regional name is followed by its bare language.
  // Chinese names end as zh_CN or zh_TW: "zh:zh_TW" beside zh_SG gives each of them once.
  const std::pair<TEnv, std::vector<std::string>> cases[] = {
      {{}, {}},
      {{{"LANG", "C"}}, {}},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, {}},  // LANGUAGE counts only beside a real locale
      {{{"LANG", "POSIX"}}, {}},
      {{{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, {"fr_FR", "fr"}},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "es_ES@euro"}}, {"es_ES", "es"}},
      {{{"LANG", "ja_JP.UTF-8"}, {"LANGUAGE", "pt_BR:ko"}}, {"pt_BR", "pt", "ko", "ja_JP", "ja"}},
      {{{"LANG", "zh_HK.UTF-8"}}, {"zh_TW"}},
      {{{"LANG", "zh_SG.UTF-8"}, {"LANGUAGE", "zh:zh_TW"}}, {"zh_CN", "zh_TW"}},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "::"}}, {"en_US", "en"}},
  };
  for (const auto& [env, want] : cases) {
    // Answers as getenv does, with nullptr for an unset name; the strings belong to the case and
    // outlive the call.
    const auto got = DesktopLanguages([&env = env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(got, want) << (env.count("LANG") ? env.at("LANG") : "(no LANG)");
  }
}

// The catalogues the build writes: every language has one, French gives the
// original texts word for word, and a language without one is English.
TEST(Language, BuiltCataloguesAndTheirFallback) {
  const auto folders = CatalogueFolders();
  for (const char* lang : {"en", "fr", "de", "es", "pt", "ja", "zh_CN", "zh_TW", "ko"})
    EXPECT_NE(FindCatalogue({lang}, folders), nullptr) << lang;
  SetTextCatalogue(FindCatalogue({"fr_FR", "fr"}, folders));
  EXPECT_EQ(Message(kMsgActor), "Un script d'évènement fait référence à un héros qui n'existe pas.");
  EXPECT_EQ(Tr("OK"), "Ok");
  EXPECT_EQ(Tr("Cancel"), "Annuler");
  EXPECT_EQ(Tr("Fore"), "Avt");
  EXPECT_EQ(Tr("Back"), "Fond");
  EXPECT_EQ(Tr("Double attack"), "Attaque double");
  EXPECT_EQ(Tr("a text no catalogue has"), "a text no catalogue has");
  // Pose names are data, the same in every language.
  EXPECT_EQ(DefaultPoseName(5), "Blessé");
  // French is still current here, so these checks also show that the old catalogue gives way.
  SetTextCatalogue(FindCatalogue({"xx_YY", "xx"}, folders));
  EXPECT_EQ(Tr("Cancel"), "Cancel");
  EXPECT_EQ(Message(kMsgActor), "An event script refers to a hero that does not exist.");
  SetTextCatalogue(nullptr);
}

// Every catalogue translates every text the English one lists (none falls
// back to English unnoticed), and the status view's row word fits its four
// half cells in every language.
TEST(Language, EveryCatalogueIsWholeAndFits) {
  const auto folders = CatalogueFolders();
  const auto english = FindCatalogue({"en"}, folders);
  ASSERT_NE(english, nullptr);
  for (const TOptionHelp& o : OptionHelp()) EXPECT_NE(english->Find(o.Meaning), nullptr) << o.Name;
  for (const char* lang : {"fr", "de", "es", "pt", "ja", "zh_CN", "zh_TW", "ko"}) {
    const auto c = FindCatalogue({lang}, folders);
    ASSERT_NE(c, nullptr) << lang;
    for (const auto& [original, text] : english->Texts()) {
      const std::string* t = c->Find(original);
      EXPECT_TRUE(t && !t->empty()) << lang << ": " << original;
    }
    for (const char* row : {"Fore", "Back"}) {
      const std::string text = *c->Find(row);
      int halfCells = 0;
      // NextCodePoint moves pos on, so the loop has no step of its own. Two wide characters fill
      // the four half cells, as do the four letters of "Back".
      for (size_t pos = 0; pos < text.size();) halfCells += IsWideCodePoint(NextCodePoint(text, pos)) ? 2 : 1;
      EXPECT_LE(halfCells, 4) << lang << ": " << text;
    }
  }
}

TEST(Language, AnUnreadableCatalogueIsPassedOver) {
  const fs::path root = fs::temp_directory_path() / ("vsk_locale_" + std::to_string(::getpid()));
  fs::create_directories(root / "de" / "LC_MESSAGES");
  fs::create_directories(root / "fr" / "LC_MESSAGES");
  // The broken file belongs to the language asked for first, so the search has to report it and go
  // on to French.
  std::ofstream(root / "de" / "LC_MESSAGES" / "vsk_rt.mo") << "not a catalogue";
  std::ofstream(root / "fr" / "LC_MESSAGES" / "vsk_rt.mo", std::ios::binary) << MakeMo({{"Cancel", "Annuler"}});
  testing::internal::CaptureStderr();
  auto c = FindCatalogue({"de", "fr"}, {root});
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(*c->Find("Cancel"), "Annuler");
  EXPECT_NE(err.find("not a message catalogue"), std::string::npos) << err;
  fs::remove_all(root);
}

}  // namespace
}  // namespace vsk
