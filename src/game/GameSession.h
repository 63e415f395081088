#pragma once
// One run of the game: the display, the long-lived objects in their creation
// order, and the main routine under the display's error handling.
#include "shell/CommandLine.h"
#include "shell/GameRuntime.h"

namespace vsk {

// Runs the game in `facts.GameFolder`; returns the exit status.
int RunGame(const TCommandLine& cl, const TGameFacts& facts);

// Creates the objects that the game needs, in the order the game relies on
// (input, map tree, current map, database, state, scenes). Raises the error
// of the first data file that cannot be read.
void CreateLongLivedObjects(TGameRuntime& rt);

}  // namespace vsk
