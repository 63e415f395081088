#pragma once
// Where the game's resources come from: the game folder, the shared run-time
// package, the full-package flag, the user's documents folder.
//
// Names from data files and saves are made safe before anything touches the
// file system: a name is split on "\" and "/"; an absolute name, a drive
// prefix, a NUL byte, an empty, "." or ".." component, or an over-long name
// is never looked up (it is not found). The rest resolves ignoring case
// inside its sub-folder of the game folder or of the package, and nowhere
// else.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/ResourceLocator.h"
#include "shell/CommandLine.h"

namespace vsk {

class TTextCodec;
class TFolderIndex;
struct TCodePageRules;

// Registry key and value that name the run-time package; kept in the
// player's settings file under the same names.
inline const char kRuntimePackageKey[] = "Software\\Talmoray\\VSK2003";
inline const char kRuntimePackageValue[] = "RuntimePackagePath";

struct TRuntimeDataOptions {
  std::filesystem::path gameFolder;
  std::string rtpOverride;              // --rtp DIR: used instead of the setting
  bool noRtp = false;                   // --no-rtp
  std::filesystem::path settingsFile;   // empty: SettingsFilePath()
  std::filesystem::path documentsFolder;  // empty: the desktop's documents folder
  std::ostream* report = nullptr;       // where --no-rtp reports; null: stderr
};

class TRuntimeData : public IResourceLocator {
 public:
  explicit TRuntimeData(TRuntimeDataOptions options);
  TRuntimeData(const TRuntimeData&) = delete;
  TRuntimeData& operator=(const TRuntimeData&) = delete;

  ~TRuntimeData() override;
  const TRuntimeDataOptions& Options() const { return options_; }
  const std::filesystem::path& GameFolder() const { return options_.gameFolder; }
  // The code page of the game's text (a page number or an iconv name, as
  // --encoding takes it); 1252 until set. Names from the data files are in
  // it, while the file system holds UTF-8 names: a name is converted, then
  // found ignoring case as the editor's file system does it ("MÜHLE" finds
  // "Mühle.png"); when that finds nothing its bytes as they stand are tried
  // (folders unpacked without converting their names are found by the
  // first try too, their names read in the same page).
  void SetCodePage(const std::string& page);
  const TTextCodec& Codec() const { return *codec_; }

  // Read afresh at every call: --rtp, else the setting, else a folder "RTP"
  // in the game folder (which is then written to the setting). Empty when
  // none is known, or with --no-rtp.
  std::filesystem::path RuntimePackageFolder() const;
  // "FullPackageFlag" of section "VSK_RT" in the game's "VSK_RT.ini": set
  // when it reads as a non-zero integer.
  bool IsFullPackage() const;
  // The start-up check: the game may start without a package only when it
  // carries everything itself, or when --no-rtp asks for it.
  bool CanStart() const;
  // The user's documents folder (the save fallback when the game folder is
  // read-only).
  std::filesystem::path PersonalFolder() const;

  TResourceFile FindResourceFile(const std::string& name, const std::string& subFolder,
                                 const TExtensionList& extensions) const override;
  // The file `name` resolves to inside `subFolder` of `root` (the game folder
  // or the package), or empty. Each folder's listing is read once and kept:
  // resource folders do not change while a game runs. (Saves are not looked
  // up here.)
  std::filesystem::path FindInFolder(const std::filesystem::path& root, const std::string& name,
                                     const std::string& subFolder, const TExtensionList& extensions) const;

  bool NoRuntimePackage() const override { return options_.noRtp; }
  void ReportMissing(const std::string& subFolder, const std::string& name) const override;
  void ReportRefused(const std::string& subFolder, const std::string& name) const override;
  std::string ShownName(const std::string& name) const override;
  // A file that was found but cannot be used (a movie the media library
  // cannot play): told once per folder and name, like the others.
  void ReportUnusable(const std::string& subFolder, const std::string& name, const std::string& why) const;

 private:
  std::filesystem::path SettingsFile() const;
  // Tells the user once per folder and name.
  void ReportOnce(const std::string& subFolder, const std::string& name, const char* what, const char* why) const;
  // A name's components as the game spells them and in UTF-8, or none when
  // the name may not be looked up.
  struct TNamePart {
    std::string raw, utf8;
  };
  std::optional<std::vector<TNamePart>> NameParts(const std::string& name) const;
  std::filesystem::path FindPart(const std::filesystem::path& dir, const TNamePart& part, const std::string& suffix,
                                 bool wantFile) const;

  TRuntimeDataOptions options_;
  std::unique_ptr<TTextCodec> codec_;
  std::unique_ptr<TFolderIndex> index_;
  mutable std::set<std::string> reported_;
};

// The line under the missing-package message: how to play on without the
// package, or how to name one.
std::string NoPackageHint(const std::filesystem::path& settingsFile);

// "no game in DIR: VSK_RT.ldb not found" when the folder holds no game
// database (in any case of its name); none when it does.
std::optional<std::string> NoGameInFolder(const std::filesystem::path& folder);

// The options that --rtp and --no-rtp give, for the game in `gameFolder`.
TRuntimeDataOptions RuntimeDataOptionsFor(const TCommandLine& options, const std::filesystem::path& gameFolder);

// The components of a name from a data file, or none when it may not be
// looked up. A name is split on "\" and "/" between characters of its code
// page only: in the double-byte pages the second byte of a character may be
// 0x5C ("ソ" is 0x83 0x5C), which is no folder separator.
std::optional<std::vector<std::string>> SafeNameComponents(const std::string& name);
std::optional<std::vector<std::string>> SafeNameComponents(const std::string& name, const TCodePageRules& rules);

// The game's resource service: `name` in `folder` with that folder's
// extensions (sounds, music, movies, else pictures). A name that is not found, or
// may not be looked up, is reported once and nothing comes back, so the
// game carries on silent.
std::optional<std::filesystem::path> ResolveGameResource(const IResourceLocator& locator, const std::string& folder,
                                                         const std::string& name);

// True when the file starts with "RIFF"; false when it does not or cannot
// be read.
bool IsRiffFile(const std::filesystem::path& path);

}  // namespace vsk
