/*
 * Resolves a script's movie name and plays the file on the display, absorbing playback errors of
 * one type.
 */
#include "shell/GameMovie.h"

#include "graphics/KivrelDraw.h"
#include "platform/MovieDecoder.h"
#include "shell/RuntimeData.h"

namespace vsk {

void PlayGameMovie(const TRuntimeData& resources, TKivrelDraw& display, const std::string& name, int32_t x, int32_t y,
                   int32_t width, int32_t height) {
  const auto file = ResolveGameResource(resources, "Movie", name);
  if (!file) return;
  // Only EMovieError is caught here; any other exception goes on to the caller.
  try {
    display.PlayMovie(file->string(), x, y, width, height);
  } catch (const EMovieError& e) {
    resources.ReportUnusable("Movie", name, e.what() + (e.Context().empty() ? "" : ": " + e.Context()));
  }
}

}  // namespace vsk
