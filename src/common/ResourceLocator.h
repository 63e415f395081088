#pragma once
// How game code turns a resource name from the data files into a file.
//
// The lookup itself lives in the shell (TRuntimeData); pictures, music and
// sounds reach it through this interface so that lower layers need not know
// the shell, and tests can hand them a locator of their own.
#include <filesystem>
#include <string>
#include <vector>

namespace vsk {

using TExtensionList = std::vector<std::string>;

// Extension lists, tried in this order.
inline const TExtensionList kPictureExtensions = {"bmp", "png", "xyz"};
inline const TExtensionList kMusicExtensions = {"mid", "wav", "mp3", "ogg"};
inline const TExtensionList kSoundExtensions = {"wav", "ogg"};
inline const TExtensionList kMovieExtensions = {"avi", "mpg"};

struct TResourceFile {
  // The file found; empty when the name is empty or was not found. A name
  // that is not found is never opened as it stands: it would be relative to
  // the working folder, which is neither the game nor the package.
  std::filesystem::path path;
  std::string name;  // the name as the data gave it
  // The name may not be looked up at all: it would reach outside the game's
  // folders (absolute, a drive, "..", a NUL byte, over-long).
  bool refused = false;

  bool Found() const { return !path.empty(); }
};

class IResourceLocator {
 public:
  virtual ~IResourceLocator() = default;
  // Looks in `subFolder` of the game folder, then of the run-time package,
  // with each extension in order.
  virtual TResourceFile FindResourceFile(const std::string& name, const std::string& subFolder,
                                         const TExtensionList& extensions) const = 0;
  // --no-rtp: a resource that cannot be found is replaced (an empty sheet,
  // silence) instead of failing; ReportMissing tells the user once per name.
  virtual bool NoRuntimePackage() const = 0;
  virtual void ReportMissing(const std::string& subFolder, const std::string& name) const = 0;
  // A refused name is treated as nothing (an empty picture, silence) rather
  // than as a missing file, so that a damaged or hostile name never ends the
  // game; the user is told once.
  virtual void ReportRefused(const std::string& subFolder, const std::string& name) const {
    ReportMissing(subFolder, name);
  }
  // A name from the data as a message shows it: read in the game's code
  // page, as UTF-8 fit for a terminal.
  virtual std::string ShownName(const std::string& name) const { return name; }
};

}  // namespace vsk
