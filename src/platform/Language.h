#pragma once
// The desktop's language and the player's message catalogues (the files
// msgfmt writes: <folder>/<language>/LC_MESSAGES/vsk_rt.mo). The catalogue
// is read by our own reader, so the language needs no locale generated on
// the machine: the environment names it, and that is enough.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/Translate.h"

namespace vsk {

class TMoCatalogue final : public ITextCatalogue {
 public:
  // Reads a catalogue file (either byte order). Raises EVskError with what
  // is wrong for anything that is not a whole, consistent catalogue.
  static std::shared_ptr<TMoCatalogue> Parse(std::string_view bytes);
  static std::shared_ptr<TMoCatalogue> LoadFromFile(const std::filesystem::path& file);

  const std::string* Find(std::string_view original) const override;
  size_t Size() const { return texts_.size(); }
  const std::unordered_map<std::string, std::string>& Texts() const { return texts_; }

 private:
  std::unordered_map<std::string, std::string> texts_;
};

using TEnvironment = std::function<const char*(const char* name)>;

// The languages to try, best first, as gettext takes them from the
// environment: LANGUAGE (a list split by ':'), then the first set of
// LC_ALL, LC_MESSAGES and LANG; none at all when that locale is C or
// POSIX (LANGUAGE is then passed over, as gettext does). Each entry comes
// with its fallbacks: "pt_BR.UTF-8" gives "pt_BR", "pt"; Chinese names
// its script: zh_TW, zh_HK and zh_MO give "zh_TW", other Chinese "zh_CN".
std::vector<std::string> DesktopLanguages(const TEnvironment& env);

// Where the catalogues are: beside the program in the build tree
// ("locale"), and where `cmake --install` lays them out.
std::vector<std::filesystem::path> CatalogueFolders();

// The catalogue of the first language that has one; none (English) when
// no language fits. A catalogue that cannot be read is reported on stderr
// and passed over.
std::shared_ptr<TMoCatalogue> FindCatalogue(const std::vector<std::string>& languages,
                                            const std::vector<std::filesystem::path>& folders);

// Installs the catalogue of the desktop's language for `Tr`.
void UseDesktopLanguage();

}  // namespace vsk
