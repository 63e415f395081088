#pragma once
// The movie command's way to the display: the name a script gives, looked
// up in the game's "Movie" folder and played on the board.
#include <cstdint>
#include <string>

namespace vsk {

class TKivrelDraw;
class TRuntimeData;

// A name that is not found or may not be looked up, or a file that cannot be
// played, is told once and returns at once, so that the script goes on as
// after the movie.
void PlayGameMovie(const TRuntimeData& resources, TKivrelDraw& display, const std::string& name, int32_t x, int32_t y,
                   int32_t width, int32_t height);

}  // namespace vsk
