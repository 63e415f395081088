#pragma once
// One run of the game: the display, the long-lived objects in their creation
// order, and the main routine under the display's error handling.
#include "shell/CommandLine.h"
#include "shell/GameRuntime.h"

namespace vsk {

class TKivrelDraw;

// Runs the game in `facts.GameFolder`; returns the exit status.
int RunGame(const TCommandLine& cl, const TGameFacts& facts);

// Creates the objects that the game needs, in the order the game relies on
// (input, map tree, current map, database, state, scenes). Raises the error
// of the first data file that cannot be read.
void CreateLongLivedObjects(TGameRuntime& rt);

// Builds the save data with the field scene and the stand-ins of the parts
// still to come, and fills the runtime's hooks to them.
void InstallField(TGameRuntime& rt);

// Gives the display's movies the mixer for their sound and the runtime its
// PlayMovie hook.
void InstallMovies(TGameRuntime& rt, TKivrelDraw& draw);

}  // namespace vsk
