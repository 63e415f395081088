// The browser build has no media library: every movie is one the player
// cannot decode, which the game reports once and skips, as on a desktop
// without the library.
#include "platform/MovieDecoder.h"

namespace vsk {

std::unique_ptr<IMovieDecoder> OpenMovie(const std::string&) {
  throw EMovieError("DirectShow Error(VFW_E_NO_DECOMPRESSOR)", "movies do not play in the browser");
}

}  // namespace vsk
